#include "base/player_seams.h"
#include "player/control/media_player_helper.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_video_view.h"
#include "player/viewmodel/play_card_video_model.h"
#include "held_animations.h"
#include "test_env.h"
#include "tools/log.h"
#include "views/project/navigator.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <optional>

namespace {
constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers
constexpr int kEntries = 10;

// A video whose next episode belongs to another album: its end replaces the page.
const QString kVid = QStringLiteral("27730001");
const QString kPid = QStringLiteral("10058421");

// Presses 打开主界面 on `page`, as the viewer clicks it.
bool pressBack(VoraPlayerPage* page)
{
    if (!page) return false;
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("backHome")))
        if (w->isVisibleTo(page)) {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            return true;
        }
    return false;
}

// The visible 打开主界面 of `page` and its centre in the window, where the viewer points.
QWidget* backOf(VoraPlayerPage* page)
{
    if (!page) return nullptr;
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("backHome")))
        if (w->isVisibleTo(page)) return w;
    return nullptr;
}

// Runs what the event loop holds now (a queued swap among it) and returns once it has.
void runQueued()
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(ran);
}
} // namespace

// Entering and leaving the player page again and again leaves nothing of it behind: every core
// made is destroyed, and the page, its screen and its video view go with it.
class TestWindowPlayerEntries : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        server = testenv::startStandinForPlayback();
        QVERIFY(server);
    }

    void tenEntriesLeaveNoCore()
    {
        Navigator nav;
        nav.resize(960, 540);
        auto* home = new QWidget;
        nav.push(home, {RouteOptions::Transition::None});
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        const int madeBefore = MpvPlayer::madeCount();
        const int destroyedBefore = MpvPlayer::destroyedCount();

        for (int i = 0; i < kEntries; ++i) {
            PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"),
                                                QStringLiteral("2"));
            QPointer<VoraPlayerPage> page;
            QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav.top())), kWait);
            QPointer<VoraPlayerScreen> screen;
            QTRY_VERIFY_WITH_TIMEOUT((screen = page->playerView()->screen()), kWait);
            QPointer<VoraVideoView> video(screen->videoView());
            QTRY_VERIFY_WITH_TIMEOUT(video && video->framesDrawn() > 0, kWait);
            QVERIFY(MpvPlayer::liveCount() >= 1);

            QVERIFY(nav.pop());
            QTRY_VERIFY_WITH_TIMEOUT(!page && !screen && !video, kWait);
            QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
        }
        const int made = MpvPlayer::madeCount() - madeBefore;
        QVERIFY(made >= kEntries);
        QCOMPARE(MpvPlayer::destroyedCount() - destroyedBefore, made);
        QCOMPARE(nav.top(), home);
    }

    // 打开主界面 always brings the viewer home, however the page's end and its replacement by
    // the next episode's page fall around it: a swap asked for a page that is leaving (or has
    // left) does nothing, and the home page's route is never retired. The slides are held
    // where a step needs them, so the race is tried at the same point on any machine.
    //   hold     the animations stand still from here
    //   enter    the player page opens (halfway in when held) and plays
    //   back     打开主界面 on the player page the viewer last saw on top
    //   back-on-request  打开主界面 once the page has asked for the next page, before the swap
    //   end      the clip plays to its end; the next page is asked for and the request handled
    //            (a page left already has fallen silent: it asks for nothing)
    //   release  the animations run on
    //   down     the mouse goes down on 打开主界面 of the player page on top (through the window,
    //            as the viewer's press comes)
    //   gone     the page pressed on is destroyed
    //   up       the mouse comes up where it went down
    void backAlwaysBringsTheViewerHome_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("the clip ends while back slides the page out")
            << QStringList{"enter", "hold", "back", "end", "release"};
        QTest::newRow("back as the page asks for the next one")
            << QStringList{"enter", "hold", "back-on-request", "end", "release"};
        QTest::newRow("back just after the replacement") << QStringList{"enter", "end", "back"};
        QTest::newRow("two backs in a row as the clip ends")
            << QStringList{"enter", "hold", "back", "back", "end", "release"};
        QTest::newRow("the clip ends while the page slides in")
            << QStringList{"hold", "enter", "end", "back", "release"};
        QTest::newRow("pressed before the replacement, released after")
            << QStringList{"enter", "down", "end", "up"};
        QTest::newRow("pressed before the replacement, released once the page is gone")
            << QStringList{"enter", "down", "end", "gone", "up"};
    }
    void backAlwaysBringsTheViewerHome()
    {
        QFETCH(QStringList, steps);
        Navigator nav;
        nav.resize(960, 540);
        QPointer<QWidget> home = new QWidget;
        nav.push(home, {RouteOptions::Transition::None});
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));

        std::optional<HeldAnimations> held;
        QPointer<VoraPlayerPage> seen; // the player page the viewer last saw on top
        bool backPressed = false;
        std::atomic<int> asked = 0;
        std::atomic<bool> backOnRequest = false;
        bool pressedOnRequest = false;
        Log::setSink([&](Log::Level, const QString& line) {
            fprintf(stderr, "%s\n", qPrintable(line)); // the log still shows with a failure
            if (!line.contains(QStringLiteral("gotoNextEpisode"))) return;
            ++asked;
            // The page asks for the next one right after this line: a press queued now comes
            // before the swap.
            if (backOnRequest.exchange(false))
                QMetaObject::invokeMethod(
                    qApp, [&] { pressedOnRequest = pressBack(seen); }, Qt::QueuedConnection);
        });
        const auto restoreLog = qScopeGuard([] { Log::setSink({}); });
        QPointer<VoraPlayerPage> pressed; // the page the mouse went down on
        QPoint pressedAt;

        for (const QString& step : std::as_const(steps)) {
            if (step == "hold") {
                held.emplace();
            } else if (step == "enter") {
                PlayerPageHelper::enterInPlayerPage(home, kVid, kPid, QStringLiteral("2"));
                QVERIFY(seen = qobject_cast<VoraPlayerPage*>(nav.top()));
                if (held) {
                    QTRY_VERIFY(held->isRunning());
                    held->step(100);
                    QWidget* route = seen->parentWidget();
                    QVERIFY2(route->x() > 0 && route->x() < nav.width(), "halfway in");
                    QVERIFY(nav.isOpening(seen));
                }
                QPointer<VoraPlayerScreen> screen;
                QTRY_VERIFY_WITH_TIMEOUT((screen = seen->playerView()->screen()), kWait);
                QTRY_VERIFY_WITH_TIMEOUT(screen->videoView() && screen->videoView()->framesDrawn() > 0, kWait);
                QTRY_VERIFY_WITH_TIMEOUT(seen->scope().cardModel->nextInfo(), kWait);
                QVERIFY(seen->scope().cardModel->nextInfo()->pid != kPid);
            } else if (step == "back" || step == "back-on-request") {
                if (auto* top = qobject_cast<VoraPlayerPage*>(nav.top())) seen = top;
                backPressed = true;
                if (step == "back") QVERIFY(pressBack(seen));
                else backOnRequest = true;
            } else if (step == "end") {
                QVERIFY(seen);
                MediaPlayerHelper* main = seen->playerView()->screen()->mediaPlayerHelper();
                QTRY_VERIFY_WITH_TIMEOUT(main->value().duration > 0, kWait);
                const int before = asked;
                auto seek = main->seekTo(main->value().duration - 400, false);
                if (backPressed && !steps.contains("back-on-request")) QVERIFY(main->isSilenced());
                else QTRY_VERIFY_WITH_TIMEOUT(asked > before, kWait);
                runQueued(); // the swap, and a press queued before it
                QVERIFY(!backOnRequest);
                if (steps.contains("back-on-request")) QVERIFY(pressedOnRequest);
                if (backPressed) {
                    // Asked for a page that is leaving: nothing is swapped.
                    QCOMPARE(nav.top(), home.data());
                    QCOMPARE(nav.findChildren<VoraPlayerPage*>(), QList<VoraPlayerPage*>{seen.data()});
                } else {
                    auto* next = qobject_cast<VoraPlayerPage*>(nav.top());
                    QVERIFY(next && next != seen);
                    QCOMPARE(nav.depth(), 2);
                    QCOMPARE(nav.page(0), home.data());
                }
            } else if (step == "release") {
                held.reset();
            } else if (step == "down") {
                pressed = qobject_cast<VoraPlayerPage*>(nav.top());
                QWidget* back = backOf(pressed);
                QVERIFY(back);
                pressedAt = back->mapTo(&nav, back->rect().center());
                QTest::mousePress(nav.windowHandle(), Qt::LeftButton, {}, pressedAt);
                QCOMPARE(nav.top(), pressed.data()); // nothing happens before the release
            } else if (step == "gone") {
                QTRY_VERIFY_WITH_TIMEOUT(!pressed, kWait);
            } else if (step == "up") {
                QTest::mouseRelease(nav.windowHandle(), Qt::LeftButton, {}, pressedAt);
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }

        // Home, with its own page, and nothing of the player left.
        QTRY_VERIFY_WITH_TIMEOUT(nav.findChildren<VoraPlayerPage*>().isEmpty(), kWait);
        QVERIFY(home);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top(), home.data());
        QVERIFY(home->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }
};

QTEST_MAIN(TestWindowPlayerEntries)
#include "tst_window_player_entries.moc"
