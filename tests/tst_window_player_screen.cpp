#include "base/video_code_str.h"
#include "player/control/media_player_helper.h"
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_paywall_views.h"
#include "player/widget/player_status_views.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_video_view.h"
#include "test_env.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kMember = R"({"uid":"228374615","isvip":1,"vipinfo":[{"vipType":"1","uinfo":"u-77"}]})";
const QString kNonMember = R"({"uid":"228374615","isvip":0,"vipinfo":[]})";
constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers

QMutex logMutex;
QStringList logLines;

bool logged(const QString& line)
{
    const QMutexLocker lock(&logMutex);
    return logLines.contains(line);
}

} // namespace

// What the viewer sees of the player screen around quality switches, errors and the next video,
// on a real display with the stand-in's clips.
class TestWindowPlayerScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<Navigator> nav;
    QPointer<QWidget> home;

    // Opens a page and waits until its main player plays and has drawn a frame.
    VoraPlayerScreen* play(const QString& vid, VoraPlayerPage** pageOut, const QString& pid = QStringLiteral("10058421"))
    {
        PlayerPageHelper::enterInPlayerPage(home, vid, pid, QStringLiteral("2"));
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait);
            QTRY_VERIFY_WITH_TIMEOUT((screen = page->playerView()->screen()), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(screen->videoView() && screen->videoView()->framesDrawn() > 0, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(
                screen->mediaPlayerHelper() && screen->mediaPlayerHelper()->value().isPlaying, kWait);
        }();
        *pageOut = page;
        return QTest::currentTestFailed() ? nullptr : screen;
    }
    static void signIn(const QString& profile)
    {
        if (profile.isEmpty()) Storages::remove("userCenterUserInfo");
        else Storages::setString("userCenterUserInfo", profile);
    }
    static QString bottomTip(VoraPlayerPage* page)
    {
        auto* tip = qobject_cast<PlayerOverlayBottomTips*>(page->scope().uiController->bottomOverlay());
        return tip ? tip->tips() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        server = testenv::startStandinForPlayback();
        QVERIFY(server);
        // Lines come from worker threads too (the history store).
        Log::setSink([](Log::Level, const QString& line) {
            const QMutexLocker lock(&logMutex);
            logLines << line;
            fprintf(stderr, "%s\n", qPrintable(line)); // the log still shows with a failure
        });
    }
    void init()
    {
        testenv::resetPreferences();
        signIn(QString());
        nav = testenv::shownNavigator({960, 540}, home);
        QVERIFY(nav);
    }
    void cleanup()
    {
        nav.reset();
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }

    // A quality switch made while paused swaps the new stream in paused: the picture stays still
    // and the play button still says "play"; pressing it plays the new stream.
    void qualitySwitchWhilePausedStaysPaused()
    {
        signIn(kMember);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"), &page);
        QVERIFY(screen);
        PlayerViewModel* vm = page->scope().viewModel;
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();
        const QString playImage = QStringLiteral("assets/images/vora_play_btn.png");

        QTest::mouseClick(bar->playPauseButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!main->value().isPlaying, kWait);
        QSignalSpy swapped(screen, &VoraPlayerScreen::switchSwapped);
        QVERIFY(vm->switchBiterateCode(VideoCodeType::VIDEO_CODE_720P));
        QTRY_COMPARE_WITH_TIMEOUT(swapped.size(), 1, kWait);
        QCOMPARE(vm->codeType, VideoCodeType::VIDEO_CODE_720P);

        // The new stream took over a little ahead (it ran to be ready); from then on it stands,
        // for longer than a playing stream needs to report two new whole seconds.
        QTest::qWait(1000);
        const qint64 pausedAt = main->value().position;
        QTest::qWait(2500);
        QVERIFY(!main->value().isPlaying);
        QVERIFY2(main->value().position - pausedAt < 1000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(pausedAt).arg(main->value().position)));
        QCOMPARE(bar->playPauseButton()->shownImage(), playImage);

        QTest::mouseClick(bar->playPauseButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(main->value().isPlaying, kWait);
        const qint64 resumedAt = main->value().position;
        QTRY_VERIFY_WITH_TIMEOUT(main->value().position >= resumedAt + 1000, kWait);
        QVERIFY(bar->playPauseButton()->shownImage() != playImage);
    }

    // A main-player error shows the error overlay over the picture and records the error; an
    // error event without an error takes the overlay away again.
    void mainPlayerErrorShowsTheErrorOverlay()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"), &page);
        QVERIFY(screen);
        VoraPlayerUIController* ui = page->scope().uiController;
        VideoPlayerValue failed = screen->mediaPlayerHelper()->value();
        failed.errorDescription = QStringLiteral("loading failed");
        screen->onError(failed);
        auto* error = qobject_cast<VoraPlayerError*>(ui->errorOverlay());
        QVERIFY(error);
        QCOMPARE(screen->playerView()->shownOverlay(), error);
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), kWait);
        QCOMPARE(page->scope().viewModel->playItem->error, OvPlayMPErrorType::OvMPErrorMovieAvailableCoreError);

        VideoPlayerValue fine = screen->mediaPlayerHelper()->value();
        fine.errorDescription.reset();
        screen->onError(fine);
        QVERIFY(!ui->errorOverlay());
        QCOMPARE(page->scope().viewModel->playItem->error, OvPlayMPErrorType::OvMPErrorNone);
    }

    // A failed quality switch says so on the screen for 3 s, whichever way it fails; the video
    // plays on at the old quality.
    void switchFailureTipOnTheScreen_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<VideoCodeType>("code");
        QTest::addColumn<bool>("secondPlayerFails");
        QTest::addColumn<QString>("tip");
        QTest::newRow("second player fails") << kMember << VideoCodeType::VIDEO_CODE_720P << true
                                             << QStringLiteral("切换至 超清 720P 失败，请稍后再试！");
        QTest::newRow("refused for a non-member") << kNonMember << VideoCodeType::VIDEO_CODE_1080P << false
                                                  << QStringLiteral("切换至 蓝光 1080P 失败，请稍后再试！");
    }
    void switchFailureTipOnTheScreen()
    {
        QFETCH(QString, user);
        QFETCH(VideoCodeType, code);
        QFETCH(bool, secondPlayerFails);
        QFETCH(QString, tip);
        signIn(user);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"), &page);
        QVERIFY(screen);
        // The clip is short and its end replaces the page with the next video: slowed down, it
        // plays on while the tip comes and goes, however loaded the machine.
        QVERIFY(!QCoro::waitFor(screen->mediaPlayerHelper()->setPlaybackSpeed(0.25)).has_value());
        const QPointer<VoraPlayerPage> alive(page);
        PlayerViewModel* vm = page->scope().viewModel;
        const VideoCodeType before = vm->codeType;
        QVERIFY(vm->switchBiterateCode(code));
        if (secondPlayerFails) {
            QTRY_VERIFY_WITH_TIMEOUT(screen->switchtPlayerHelper(), kWait);
            VideoPlayerValue failed = screen->switchtPlayerHelper()->value();
            failed.errorDescription = QStringLiteral("loading failed");
            screen->onError(failed);
        }
        QTRY_COMPARE_WITH_TIMEOUT(bottomTip(page), tip, kWait);
        QCOMPARE(screen->playerView()->shownOverlay(), page->scope().uiController->bottomOverlay());
        QVERIFY(!vm->isSwitchingCode);
        QCOMPARE(vm->codeType, before);
        QVERIFY(screen->mediaPlayerHelper()->value().isPlaying);
        QTRY_VERIFY_WITH_TIMEOUT(!alive || bottomTip(page) != tip, kWait); // gone after its 3 s
        QVERIFY2(alive, "the page was replaced before the tip went");
    }

    // The screen is rebuilt on every notification of its view model: after a refused switch the
    // validity strip of a bought video comes back once the failure tip has gone.
    void rebuildShowsTheValidityStripAgain()
    {
        signIn(kNonMember);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"), &page);
        QVERIFY(screen);
        VoraPlayerUIController* ui = page->scope().uiController;
        const auto strip = [ui] { return qobject_cast<PlayerOverlayBottom*>(ui->bottomOverlay()); };
        QVERIFY(strip());
        QCOMPARE(strip()->tipStyle(), TipsStyle::LookValidDaysStype);
        QTRY_VERIFY_WITH_TIMEOUT(!ui->bottomOverlay(), kWait); // its 5 s

        QVERIFY(page->scope().viewModel->switchBiterateCode(VideoCodeType::VIDEO_CODE_1080P));
        QTRY_VERIFY_WITH_TIMEOUT(!bottomTip(page).isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(strip(), kWait);
        QCOMPARE(strip()->tipStyle(), TipsStyle::LookValidDaysStype);
        QVERIFY(!ui->isHiddenControlBar());
    }

    // Leaving for a video of another album hands the playing quality, speed and volume to the
    // page that replaces this one: at the end of the video from the player's value, from the
    // next button from the last kept value (normal speed and the new player's own volume when
    // none was kept yet).
    void nextVideoOfAnotherAlbumCarriesTheSettings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("volume");
        QTest::newRow("end of the video") << "end" << 1.25 << 30.0;
        QTest::newRow("next button") << "button" << 1.25 << 30.0;
        QTest::newRow("next button, nothing kept yet") << "button-fresh" << 1.0 << -1.0;
    }
    void nextVideoOfAnotherAlbumCarriesTheSettings()
    {
        QFETCH(QString, how);
        signIn(kMember);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("27730001"), &page, QStringLiteral("10086521"));
        QVERIFY(screen);
        PlayCardVideoModel* card = page->scope().cardModel;
        PlayerViewModel* vm = page->scope().viewModel;
        QTRY_VERIFY_WITH_TIMEOUT(card->nextInfo() != nullptr, kWait);
        // The next video is in another album.
        card->nextInfo()->pid = QStringLiteral("20990001");
        card->nextInfo()->vid = QStringLiteral("31415926");
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        auto speed = main->setPlaybackSpeed(1.25);
        main->setVolume(30);
        QTRY_VERIFY_WITH_TIMEOUT(vm->lastPlayerValue && vm->lastPlayerValue->playbackSpeed == 1.25 &&
                                     vm->lastPlayerValue->volume == 30.0,
                                 kWait);
        const VideoCodeType playing = vm->codeType;
        {
            const QMutexLocker lock(&logMutex);
            logLines.clear();
        }
        if (how == QLatin1String("end")) {
            QTRY_VERIFY_WITH_TIMEOUT(main->value().duration > 0, kWait);
            auto seek = main->seekTo(main->value().duration - 800, false);
        } else {
            if (how == QLatin1String("button-fresh")) vm->lastPlayerValue.reset();
            QTest::mouseClick(screen->playerView()->controlBar()->nextButton(), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(nav->top() != page, kWait);
        auto* replaced = qobject_cast<VoraPlayerPage*>(nav->top());
        QVERIFY(replaced);
        QCOMPARE(replaced->property("vid").toString(), QStringLiteral("31415926"));
        const std::shared_ptr<VoraPlayNextInfo> handed = replaced->scope().viewModel->nextInfo;
        QVERIFY(handed);
        QTEST(handed->speed, "speed");
        QTEST(handed->volume, "volume");
        QCOMPARE(handed->codeType, playing);
        if (how != QLatin1String("end"))
            QVERIFY(logged(QStringLiteral("ReziVevidozUdedovov:播放下一集...vid:31415926,pid:20990001")));
    }
};

QTEST_MAIN(TestWindowPlayerScreen)
#include "tst_window_player_screen.moc"
