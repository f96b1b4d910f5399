#include "player/control/media_player_helper.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_video_view.h"
#include "test_env.h"
#include "views/project/navigator.h"

#include <QPointer>
#include <QTest>

namespace {
constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers
constexpr int kEntries = 10;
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
        server = testenv::startStandin();
        QVERIFY(server);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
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
};

QTEST_MAIN(TestWindowPlayerEntries)
#include "tst_window_player_entries.moc"
