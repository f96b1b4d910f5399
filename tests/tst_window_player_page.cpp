#include "base/user_info_server.h"
#include "platform/graphics_warm_up.h"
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
#include "player/widget/player_popup.h"
#include "player/widget/player_status_views.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_progress_bar.h"
#include "player/widget/vora_video_view.h"
#include "endpoints_player.h"
#include "test_env.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QImage>
#include <mpv/client.h>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

const QString kMember = R"({"uid":"228374615","isvip":1,"vipinfo":[{"vipType":"1","uinfo":"u-77"}]})";
const QString kNonMember = R"({"uid":"228374615","isvip":0,"vipinfo":[]})";
constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers

// Whether most of the middle of a frame carries picture (the clips are bright test patterns).
bool showsPicture(const QImage& frame)
{
    if (frame.isNull()) return false;
    int lit = 0, total = 0;
    for (int y = frame.height() / 4; y < frame.height() * 3 / 4; y += 8)
        for (int x = frame.width() / 4; x < frame.width() * 3 / 4; x += 8) {
            ++total;
            if (qGray(frame.pixel(x, y)) > 24) ++lit;
        }
    return total > 0 && lit * 2 > total;
}

// Records the main player's events after the screen has seen them.
struct EventLog : VoraPlayerListener {
    QList<qint64> positions;
    int playingTrue = 0;
    void onPosition(const VideoPlayerValue& v) override { positions << v.position; }
    void onPlaying(const VideoPlayerValue& v) override { playingTrue += v.isPlaying ? 1 : 0; }
};

// Keeps a listener on a player for one test step. It is removed again when the step ends, also
// when a check fails midway, and the player is not touched once the screen has freed it.
class Listening {
public:
    Listening(MediaPlayerHelper* helper, VoraPlayerListener* listener) : m_helper(helper), m_listener(listener)
    {
        if (m_helper) m_helper->addVoraListener(m_listener);
    }
    ~Listening()
    {
        if (m_helper) m_helper->removeVoraListener(m_listener);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    QPointer<MediaPlayerHelper> m_helper;
    VoraPlayerListener* m_listener;
};

// The cloud uploads of single history rows of the sample video the stand-in received (a page
// of an earlier case may still be saving its own).
QList<standin::Request> cloudAdds(const standin::Server& server)
{
    QList<standin::Request> out;
    for (const auto& r : server.requestsTo(QStringLiteral("/android/dynamic.php")))
        if (r.queryValue(QStringLiteral("act")) == QLatin1String("add") &&
            r.queryValue(QStringLiteral("vid")) == QLatin1String("31415926"))
            out << r;
    return out;
}

// How many playback reports of one stage ("ac") for the sample video the stand-in received.
int playReports(const standin::Server& server, const QString& stage)
{
    int count = 0;
    for (const auto& r : server.requestsTo(QStringLiteral("/pl/")))
        if (r.queryValue(QStringLiteral("ac")) == stage &&
            r.queryValue(QStringLiteral("vid")) == QLatin1String("31415926"))
            ++count;
    return count;
}

// Every local history row, newest first.
std::vector<VideoPlayerRecord> historyRows() { return QCoro::waitFor(VideoPlayerRecord::queryAllRows()).value(); }

// The rows of one video (a clip that ends moves on to the next video, which saves rows of its own).
std::vector<VideoPlayerRecord> historyRowsOf(const QString& vid)
{
    std::vector<VideoPlayerRecord> rows = historyRows();
    std::erase_if(rows, [&vid](const VideoPlayerRecord& r) { return r.vid != vid; });
    return rows;
}

QString describe(const std::vector<VideoPlayerRecord>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << QStringLiteral("%1/%2 offset %3 duration %4").arg(r.movie_id, r.vid).arg(r.offset).arg(r.duration);
    return QString::number(rows.size()) + QStringLiteral(" rows: ") + out.join(QStringLiteral("; "));
}

// A client of its own on a player's core, to read the core's state while the player lets go of
// it: the core ends only once this client has gone too.
class CoreWatch {
public:
    explicit CoreWatch(const MediaPlayerHelper* helper)
        : m_client(helper && helper->player() && helper->player()->core()
                       ? mpv_create_client(helper->player()->core(), "watch")
                       : nullptr)
    {
    }
    ~CoreWatch()
    {
        if (m_client) mpv_destroy(m_client);
    }
    CoreWatch(const CoreWatch&) = delete;
    CoreWatch& operator=(const CoreWatch&) = delete;

    bool isValid() const { return m_client; }
    // Paused: the core's audio output has stopped.
    bool paused() const
    {
        int flag = 0;
        return m_client && mpv_get_property(m_client, "pause", MPV_FORMAT_FLAG, &flag) >= 0 && flag;
    }
    // Whether what was asked of the core so far pauses it before its file ends (where it would
    // pause by itself): the core is watched on its own threads while this one runs no event (no
    // page goes, no answer comes meanwhile).
    bool pausesBeforeTheNextEvent() const
    {
        const QDeadlineTimer deadline(kWait);
        while (!paused() || atTheEnd()) {
            if (deadline.hasExpired() || atTheEnd()) return false;
            QThread::msleep(5);
        }
        return true;
    }

private:
    bool atTheEnd() const
    {
        int flag = 0;
        return m_client && mpv_get_property(m_client, "eof-reached", MPV_FORMAT_FLAG, &flag) >= 0 && flag;
    }

    mpv_handle* m_client;
};

} // namespace

// The player page on a real display: the stand-in's clips played by libmpv into the page.
class TestWindowPlayerPage : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<Navigator> nav;
    QPointer<QWidget> home;
    std::optional<PlayHistoryOffset> historyRow;

    VoraPlayerPage* open(const QString& vid, const QString& pid = QStringLiteral("10058421"))
    {
        PlayerPageHelper::enterInPlayerPage(home, vid, pid, QStringLiteral("2"));
        VoraPlayerPage* page = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait); }();
        return page;
    }
    static VoraPlayerScreen* screenOf(VoraPlayerPage* page)
    {
        VoraPlayerScreen* screen = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((screen = page->playerView()->screen()), kWait); }();
        return screen;
    }
    // Opens a page and waits until its main player runs and has drawn a frame.
    VoraPlayerScreen* play(const QString& vid, VoraPlayerPage** pageOut = nullptr,
                           const QString& pid = QStringLiteral("10058421"))
    {
        VoraPlayerPage* page = open(vid, pid);
        if (pageOut) *pageOut = page;
        if (!page) return nullptr;
        VoraPlayerScreen* screen = screenOf(page);
        if (!screen) return nullptr;
        const QPointer<VoraPlayerScreen> alive(screen);
        bool ready = false;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(alive && alive->videoView()->framesDrawn() > 0, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(alive && alive->mediaPlayerHelper() && alive->mediaPlayerHelper()->value().isPlaying,
                                     kWait);
            ready = true;
        }();
        return ready ? alive.data() : nullptr;
    }
    // Reads and writes the real local history (the cases above stub the player's lookup).
    [[nodiscard]] auto useRealHistory()
    {
        auto stub = PlayerSeams::instance().historyOffset;
        VideoPlayerRecordUtils::installHooks();
        QCoro::waitFor(DatabaseHelper::instance().deleteAllLocalData());
        return qScopeGuard([stub] { PlayerSeams::instance().historyOffset = stub; });
    }
    static void signIn(const QString& profile)
    {
        if (profile.isEmpty()) Storages::remove("userCenterUserInfo");
        else Storages::setString("userCenterUserInfo", profile);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        server = testenv::startStandin();
        QVERIFY(server);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
        PlayerSeams::instance().historyOffset = [this](QString, QString,
                                                       QString) -> QCoro::Task<std::optional<PlayHistoryOffset>> {
            co_return historyRow;
        };
    }
    void init()
    {
        // Each case starts from its own settings: no quality chosen by an earlier one, say.
        testenv::resetPreferences();
        historyRow.reset();
        signIn(QString());
        server->clearRequests();
        nav = testenv::shownNavigator({960, 540}, home);
        QVERIFY(nav);
    }
    void cleanup()
    {
        nav.reset();
        // Every core made by the test is gone once its page is.
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }

    // The OpenGL warm-up runs once: a caller that comes while it runs waits for the same run. (The
    // cases below then make their video views in a process whose driver is loaded.)
    void graphicsWarmUpRunsOnce()
    {
        const auto warmUp = [](bool& done) -> QCoro::Task<void> {
            co_await platform::warmUpGraphics();
            done = true;
        };
        bool first = false, second = false, later = false;
        auto a = warmUp(first);
        auto b = warmUp(second);
        QVERIFY(!second || first); // the second caller never finishes before the run
        QTRY_VERIFY_WITH_TIMEOUT(first && second, kWait);
        auto c = warmUp(later);
        QVERIFY(later); // nothing left to wait for
    }

    // The first frame shows real pixels; playback starts at the history offset, and the
    // position is saved to the local history while it plays.
    void firstFrameHistoryOffsetAndSaves()
    {
        historyRow = PlayHistoryOffset{QStringLiteral("31415926"), QStringLiteral("10058421"), 4, {}};
        VoraPlayerPage* page = open(QStringLiteral("31415926"));
        QVERIFY(page);
        VoraPlayerScreen* screen = screenOf(page);
        QVERIFY(screen);
        QVERIFY(!screen->isInited() || screen->mediaPlayerHelper());
        EventLog events;
        const Listening listening(screen->mediaPlayerHelper(), &events);
        QTRY_VERIFY_WITH_TIMEOUT(screen->videoView()->framesDrawn() > 2, kWait);
        QVERIFY(screen->isInited());
        QVERIFY(showsPicture(screen->videoView()->grabFramebuffer()));

        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(events.positions.begin(), events.positions.end(),
                                             [](qint64 p) { return p >= 1000; }),
                                 kWait);
        const auto firstMoved = *std::find_if(events.positions.begin(), events.positions.end(),
                                              [](qint64 p) { return p >= 1000; });
        QVERIFY2(firstMoved >= 4000, qPrintable(QString::number(firstMoved)));

        HistoryRecords rows;
        QTRY_VERIFY_WITH_TIMEOUT(
            (rows = QCoro::waitFor(VideoPlayerRecordUtils::instance().getLocalRecord(QStringLiteral("10058421"),
                                                                                      QStringLiteral("180001")))) &&
                !rows->empty() && rows->front().offset >= 5,
            kWait);
    }

    // A resume point within the file's last 10 s, at its end or past it plays the video from
    // its beginning and on in the same page, whatever length the play information gives (the
    // stand-in's "m-longer" says it lasts far longer than its clip); an earlier one is kept.
    void resumePointAtTheEndPlaysFromTheBeginning_data()
    {
        QTest::addColumn<QString>("vid");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("fromTheBeginning");
        const int clip = standin::clipSeconds();
        QTest::newRow("past the file's end") << "m-longer" << clip + 15 << true;
        QTest::newRow("at the file's end") << "m-longer" << clip << true;
        QTest::newRow("in the file's last 10 s") << "m-longer" << clip - 5 << true;
        QTest::newRow("in the last 10 s, lengths agreeing") << "31415926" << clip - 5 << true;
        QTest::newRow("earlier in the file") << "m-longer" << clip - 14 << false;
    }
    void resumePointAtTheEndPlaysFromTheBeginning()
    {
        QFETCH(QString, vid);
        QFETCH(int, offset);
        QFETCH(bool, fromTheBeginning);
        historyRow = PlayHistoryOffset{vid, QStringLiteral("10058421"), offset, {}};
        VoraPlayerPage* page = nullptr;
        const QPointer<VoraPlayerScreen> screen = play(vid, &page);
        QVERIFY(screen);
        const QPointer<VoraPlayerPage> alive(page);
        const QPointer<MediaPlayerHelper> main(screen->mediaPlayerHelper());
        const qint64 expected = fromTheBeginning ? 2000 : qint64(offset + 2) * 1000;
        QTRY_VERIFY_WITH_TIMEOUT(!alive || nav->top() != alive || !main || main->value().position >= expected, kWait);
        QVERIFY2(alive && nav->top() == alive, "the page was left");
        QVERIFY(main && main->value().isPlaying);
        if (fromTheBeginning)
            QVERIFY2(main->value().position < qint64(standin::clipSeconds() - 10) * 1000,
                     qPrintable(QString::number(main->value().position)));
    }

    // A catalogue card whose play answer names another album than the card: playing it keeps
    // one history row, its position and length set from its first write on; opening the card
    // again starts there.
    void historyOneRowAndResume()
    {
        const auto restore = useRealHistory();
        // 远星方舟2 of the channel page.
        const QString vid = QStringLiteral("17500321"), pid = QStringLiteral("330087");
        // Every row seen while the video plays: none may record nothing (no length).
        std::vector<VideoPlayerRecord> empty;
        const auto noteEmptyRows = [&] {
            for (const auto& r : historyRows())
                if (r.duration <= 0) empty.push_back(r);
        };
        VoraPlayerPage* page = nullptr;
        QPointer<VoraPlayerScreen> screen = play(vid, &page, pid);
        QVERIFY(screen);
        QCOMPARE(page->scope().viewModel->playItem->playInfo->albumInfo->pid.value_or(QString()),
                 QStringLiteral("10058421"));
        QTRY_VERIFY_WITH_TIMEOUT((noteEmptyRows(), screen && screen->mediaPlayerHelper() &&
                                                       screen->mediaPlayerHelper()->value().position >= 5000),
                                 kWait);
        QVERIFY(nav->pop());
        QTRY_VERIFY_WITH_TIMEOUT(!screen, kWait);
        QVERIFY2(empty.empty(), qPrintable(describe(empty)));

        // The save at closing lands on the one row.
        std::vector<VideoPlayerRecord> rows;
        QTRY_VERIFY2_WITH_TIMEOUT(((rows = historyRowsOf(vid)), !rows.empty() && rows.front().offset >= 5),
                                  qPrintable(describe(rows)), kWait);
        QVERIFY2(rows.size() == 1, qPrintable(describe(rows)));
        const VideoPlayerRecord row = rows.front();
        QCOMPARE(row.movie_id, pid);
        QCOMPARE(row.vid, vid);
        QCOMPARE(row.videoKey, QStringLiteral("180001"));
        QVERIFY2(std::abs(row.duration - standin::clipSeconds()) <= 1, qPrintable(describe(rows))); // the clip's length

        EventLog events;
        VoraPlayerPage* again = open(vid, pid);
        QVERIFY(again);
        VoraPlayerScreen* second = screenOf(again);
        QVERIFY(second);
        QTRY_VERIFY_WITH_TIMEOUT(second->mediaPlayerHelper(), kWait);
        const Listening listening(second->mediaPlayerHelper(), &events);
        QTRY_VERIFY_WITH_TIMEOUT(!events.positions.isEmpty() && events.positions.last() >= 1000, kWait);
        const auto firstMoved = *std::find_if(events.positions.begin(), events.positions.end(),
                                              [](qint64 p) { return p >= 1000; });
        QVERIFY2(firstMoved >= row.offset * 1000, qPrintable(QString::number(firstMoved)));
        QVERIFY2(historyRowsOf(vid).size() == 1, qPrintable(describe(historyRows())));
    }

    // Pausing, closing the page and closing the window each save the row and upload it for a
    // signed-in user.
    void historyUploadsOnPauseAndTeardown_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("pause") << "pause";
        QTest::newRow("page closed") << "page";
        QTest::newRow("window closed") << "window";
    }
    void historyUploadsOnPauseAndTeardown()
    {
        QFETCH(QString, trigger);
        const auto restore = useRealHistory();
        signIn(kMember);
        QPointer<VoraPlayerScreen> screen = play(QStringLiteral("31415926"));
        QVERIFY(screen);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        QTRY_VERIFY_WITH_TIMEOUT(main->value().position >= 2000, kWait);
        // Saves while playing stay local.
        QVERIFY(cloudAdds(*server).isEmpty());
        if (trigger == QLatin1String("pause")) {
            auto pause = main->pause();
        } else if (trigger == QLatin1String("page")) {
            QVERIFY(nav->pop());
        } else {
            screen->onWindowClose();
        }
        QTRY_COMPARE_WITH_TIMEOUT(cloudAdds(*server).size(), 1, kWait);
        const standin::Request add = cloudAdds(*server).first();
        QCOMPARE(add.queryValue(QStringLiteral("vid")), QStringLiteral("31415926"));
        QCOMPARE(add.queryValue(QStringLiteral("pid")), QStringLiteral("10058421"));
        QVERIFY2(add.queryValue(QStringLiteral("htime")).toInt() >= 2, qPrintable(add.queryValue(QStringLiteral("htime"))));
        QTRY_VERIFY_WITH_TIMEOUT(!historyRows().empty() && historyRows().front().offset >= 2, kWait);
        // Nothing of this page is left on the way to the next case: a paused page's closing uploads too.
        if (trigger == QLatin1String("pause")) {
            QVERIFY(nav->pop());
            QTRY_COMPARE_WITH_TIMEOUT(cloudAdds(*server).size(), 2, kWait);
        }
        if (trigger != QLatin1String("page")) return;
        // The page falls silent as it slides out, which is no pause of the viewer's: once it has
        // gone and every history save asked for before another video's first one is done (saves
        // run one after another), its closing's upload is still the only one, and it reported no
        // pause (a resume report, and a time report besides its closing's). The closing's own
        // time and end reports get out though the page is gone before they are sent.
        QTRY_VERIFY_WITH_TIMEOUT(!screen, kWait);
        QVERIFY(play(QStringLiteral("27730001"), nullptr, QStringLiteral("10086521")));
        QTRY_VERIFY_WITH_TIMEOUT(!historyRowsOf(QStringLiteral("27730001")).empty(), kWait);
        QCOMPARE(cloudAdds(*server).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(playReports(*server, QStringLiteral("end")), 1, kWait);
        QCOMPARE(playReports(*server, QStringLiteral("resume")), 0);
        QCOMPARE(playReports(*server, QStringLiteral("time")), 1);
    }

    // Clicks on the bar pause, seek and change the speed of the real player.
    void controlBarDrivesThePlayer()
    {
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"));
        QVERIFY(screen);
        // The page closes itself at the clip's end: a slow machine must not get there first.
        const QPointer<MediaPlayerHelper> main = screen->mediaPlayerHelper();
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();

        // On a loaded machine a click can come before the page is ready for it: it is clicked
        // again while the player still plays (or pauses) as before, never twice after an answer.
        const auto toggleTo = [&](bool playing) {
            for (int attempt = 0; attempt < 5 && main && main->value().isPlaying != playing; ++attempt) {
                QTest::mouseClick(bar->playPauseButton(), Qt::LeftButton);
                (void)QTest::qWaitFor([&] { return !main || main->value().isPlaying == playing; }, 5000);
            }
            return main && main->value().isPlaying == playing;
        };
        QVERIFY(toggleTo(false));
        QVERIFY(toggleTo(true));

        VideoProgressBar* progress = bar->progressBar();
        QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(progress->width() * 4 / 10, progress->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(main->value().position >= 10000, kWait);

        for (int attempt = 0; attempt < 3 && main && !bar->speedMenu(); ++attempt) {
            QTest::mouseClick(bar->speedButton(), Qt::LeftButton, {}, QPoint(3, bar->speedButton()->height() / 2));
            (void)QTest::qWaitFor([&] { return !main || bar->speedMenu(); }, 5000);
        }
        QVERIFY2(main && bar->speedMenu(), "the speed menu did not open");
        auto* row = bar->speedMenu()->findChild<PlayerHoverText*>(QStringLiteral("speed_1.5"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(3, row->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(!main || main->value().playbackSpeed == 1.5, kWait);
        QVERIFY2(main, "the clip ended before the speed was chosen");
    }

    // A preview stops at its length behind the membership overlay; pressing play pauses again.
    void previewStopsAtTryTime()
    {
        signIn(kNonMember);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("p-member-short"), &page);
        QVERIFY(screen);
        VoraPlayerUIController* ui = page->scope().uiController;
        // While the preview runs: the strip with the preview length, the bar shown.
        auto* strip = qobject_cast<PlayerOverlayBottom*>(ui->bottomOverlay());
        QVERIFY(strip);
        QVERIFY(strip->tipStyle() == TipsStyle::TakeALookOpenVipStyle || strip->tipStyle() == TipsStyle::OpenVipStyle);

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PlayerPaywallOverlay*>(ui->centerOverlay()), kWait);
        QCOMPARE(qobject_cast<PlayerPaywallOverlay*>(ui->centerOverlay())->kind(), PlayerPaywallOverlay::Kind::OpenVip);
        QVERIFY(page->scope().viewModel->playItem->playAuthItem.noTrial.value_or(false));
        QVERIFY(ui->isHiddenControlBar());
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        QTRY_VERIFY_WITH_TIMEOUT(!main->value().isPlaying, kWait);
        QVERIFY(main->value().position < 5000);
        QVERIFY(screen->playerView()->shownOverlay() == ui->centerOverlay());

        EventLog events;
        const Listening listening(main, &events);
        auto task = main->play();
        QTRY_VERIFY_WITH_TIMEOUT(events.playingTrue > 0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!main->value().isPlaying, kWait);
    }

    // A quality switch plays the new stream muted under the picture and swaps it in: no black
    // frame on screen across the swap, the volume comes back, and the new quality is current.
    void qualitySwitchShowsNoBlackFrame()
    {
        signIn(kMember);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"), &page);
        QVERIFY(screen);
        PlayerViewModel* vm = page->scope().viewModel;
        screen->mediaPlayerHelper()->setVolume(40);
        QTRY_COMPARE_WITH_TIMEOUT(vm->lastPlayerValue ? vm->lastPlayerValue->volume : -1.0, 40.0, kWait);

        int grabs = 0, black = 0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            // Only a view that is on screen with its GL set up shows anything: grabbing another
            // one would set it up from here, outside its own paint cycle.
            auto* view = screen->videoView();
            if (!view || !view->isVisible() || !view->isValid()) return;
            ++grabs;
            if (!showsPicture(view->grabFramebuffer())) ++black;
        });
        sampler.start(40);
        // The old picture gives way without the UI thread waiting for its core's video output:
        // at the swap it is still leaving with its render context, and goes once the output has
        // stopped.
        const QPointer<VoraVideoView> old = screen->videoView();
        bool oldLeftWithContext = false;
        connect(screen, &VoraPlayerScreen::switchSwapped, this, [&] {
            oldLeftWithContext = old && old->isLeaving() && old->hasRenderContext() && !old->isVisible() &&
                                 screen->videoView() != old;
        });
        QSignalSpy swapped(screen, &VoraPlayerScreen::switchSwapped);
        QVERIFY(vm->switchBiterateCode(VideoCodeType::VIDEO_CODE_720P));
        QTRY_VERIFY_WITH_TIMEOUT(screen->switchtPlayerHelper(), kWait);
        QCOMPARE(screen->canShowDelayTips(), false);
        QTRY_COMPARE_WITH_TIMEOUT(swapped.size(), 1, kWait);
        QVERIFY(oldLeftWithContext);
        QTest::qWait(600);
        sampler.stop();
        QVERIFY(grabs > 5);
        QCOMPARE(black, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!old, kWait);

        QCOMPARE(vm->codeType, VideoCodeType::VIDEO_CODE_720P);
        QVERIFY(!vm->isSwitchingCode);
        QVERIFY(vm->playItem->playUrl.contains(QStringLiteral("clip_720")) ||
                screen->mediaPlayerHelper()->dataSource().contains(QStringLiteral("720")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().volume, 40.0, kWait);
        auto* tip = qobject_cast<PlayerOverlayBottomTips*>(page->scope().uiController->bottomOverlay());
        QVERIFY(tip);
        QCOMPARE(tip->tips(), QStringLiteral("已为您切换至 超清 720P"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->canShowDelayTips(), kWait);
    }

    // Signing in during a preview asks for the same video again inside the page, and the new
    // main player keeps the speed and volume of the old one.
    void signInRequestsAgainInPlace()
    {
        signIn(kNonMember);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(QStringLiteral("p-member"), &page);
        QVERIFY(screen);
        QCOMPARE(screen->mainPlayersMade(), 1);
        auto speed = screen->mediaPlayerHelper()->setPlaybackSpeed(1.5);
        screen->mediaPlayerHelper()->setVolume(30);
        QTRY_COMPARE_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().playbackSpeed, 1.5, kWait);

        signIn(kMember);
        UserInfoServer::_methodCallHandler(QStringLiteral("login_sucess"), JsonValue());
        QTRY_COMPARE_WITH_TIMEOUT(screen->mainPlayersMade(), 2, kWait);
        QCOMPARE(nav->top(), page);
        QCOMPARE(page->playerView()->screen(), screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, kWait);
        QCOMPARE(screen->mediaPlayerHelper()->value().playbackSpeed, 1.5);
        QCOMPARE(screen->mediaPlayerHelper()->value().volume, 30.0);
    }

    // Losing the connection shows the side panel's no-network page; any reachable kind of
    // connection, wired included, brings the common page back.
    void connectivityPicksTheSidePanelPage()
    {
        VoraPlayerPage* page = open(QStringLiteral("31415926"));
        QVERIFY(page);
        VoraPlayerScreen* screen = screenOf(page);
        QVERIFY(screen);
        VoraSidebarNotifier* sidebar = page->scope().sidebarNotifier;
        for (const char* type : {"wifi", "ethernet", "mobile", "other"}) {
            screen->onNetTypeChanged(QStringLiteral("none"));
            QCOMPARE(sidebar->style, SidebarStyle::Nonet);
            screen->onNetTypeChanged(QString::fromLatin1(type));
            QCOMPARE(sidebar->style, SidebarStyle::CommonStyle);
        }
    }

    // A failed play attempt shows the error view; its retry runs the attempt again in the page.
    void errorViewRetries()
    {
        VoraPlayerPage* page = open(QStringLiteral("u-none"));
        QVERIFY(page);
        QPointer<QWidget> first;
        QTRY_VERIFY_WITH_TIMEOUT((first = page->playerView()->statusView()), kWait);
        auto* error = qobject_cast<VoraPlayerError*>(first.data());
        QVERIFY(error);
        QVERIFY(!page->playerView()->screen());
        const int before = server->requestsTo(QStringLiteral("/play")).size();
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(server->requestsTo(QStringLiteral("/play")).size() > before, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VoraPlayerError*>(page->playerView()->statusView()), kWait);
        QVERIFY(!first);
    }

    // Closing the page or the window while playing tears the players down once.
    void teardownWhilePlaying()
    {
        VoraPlayerScreen* screen = play(QStringLiteral("31415926"));
        QVERIFY(screen);
        QVERIFY(MpvPlayer::liveCount() >= 1);
        screen->onWindowClose();
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);

        QPointer<VoraPlayerScreen> second = play(QStringLiteral("31415926"));
        QVERIFY(second);
        QVERIFY(nav->pop());
        QTRY_VERIFY_WITH_TIMEOUT(!second, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }

    // Leaving the page does not wait for the core's video output to stop: the picture leaves the
    // page with its render context, waits in the window until the core has dropped the output,
    // and goes; then the core. The page replaced by the next one and the window going while the
    // page slides out tear down as safely.
    void leavingDoesNotWaitForTheVideoOutput_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("pictureWaits");
        QTest::newRow("back") << QStringLiteral("back") << true;
        QTest::newRow("replaced") << QStringLiteral("replaced") << true;
        QTest::newRow("window goes") << QStringLiteral("window goes") << false;
        QTest::newRow("back while loading") << QStringLiteral("loading") << false;
    }
    void leavingDoesNotWaitForTheVideoOutput()
    {
        QFETCH(QString, how);
        QFETCH(bool, pictureWaits);
        VoraPlayerPage* page = nullptr;
        QPointer<VoraPlayerScreen> screen;
        if (how == QLatin1String("loading")) {
            page = open(QStringLiteral("31415926"));
            QVERIFY(page);
        } else {
            screen = play(QStringLiteral("31415926"), &page);
            QVERIFY(screen);
        }
        QPointer<VoraVideoView> picture = screen ? screen->videoView() : nullptr;
        bool leftWithContext = false;
        if (screen)
            connect(screen, &QObject::destroyed, this, [&] {
                leftWithContext = picture && picture->hasRenderContext() && picture->isLeaving() &&
                                  picture->parentWidget() == picture->window();
            });
        if (how == QLatin1String("replaced")) QVERIFY(nav->replace(page, new QWidget));
        else QVERIFY(nav->pop());
        if (how == QLatin1String("window goes")) nav.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!screen, kWait);
        QCOMPARE(leftWithContext, pictureWaits);
        QTRY_VERIFY_WITH_TIMEOUT(!picture, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }

    // A video the viewer leaves falls silent at once, as on pause, while its core winds down on its
    // own threads: the page going back or replaced and another video chosen in the page (its core
    // is paused in the same turn, before the page slides out or goes and before the new video's
    // address comes), and the stream left by a quality switch.
    void leftVideoFallsSilent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back") << QStringLiteral("back");
        QTest::newRow("replaced") << QStringLiteral("replaced");
        QTest::newRow("another video in the page") << QStringLiteral("in page");
        QTest::newRow("quality switch") << QStringLiteral("quality");
    }
    void leftVideoFallsSilent()
    {
        QFETCH(QString, how);
        if (how == QLatin1String("quality")) signIn(kMember);
        VoraPlayerPage* page = nullptr;
        QPointer<VoraPlayerScreen> screen = play(QStringLiteral("31415926"), &page);
        QVERIFY(screen);
        auto watch = std::make_unique<CoreWatch>(screen->mediaPlayerHelper());
        QVERIFY(watch->isValid());
        QVERIFY(!watch->paused());
        if (how != QLatin1String("quality")) {
            if (how == QLatin1String("back")) QVERIFY(nav->pop());
            else if (how == QLatin1String("replaced")) QVERIFY(nav->replace(page, new QWidget));
            else page->scope().viewModel->switchWideoWith(QStringLiteral("31415926"), QStringLiteral("10058421"));
            // Silent at once: before the page slides out or goes, before the new address comes.
            QVERIFY(watch->pausesBeforeTheNextEvent());
            QVERIFY(screen);
            QCOMPARE(screen->mainPlayersMade(), 1);
            if (how == QLatin1String("in page")) {
                QTRY_VERIFY_WITH_TIMEOUT(!screen || screen->mainPlayersMade() == 2, kWait);
                QVERIFY(screen);
            }
        } else {
            QSignalSpy swapped(screen.data(), &VoraPlayerScreen::switchSwapped);
            // The quality chosen last carries on: to another one.
            PlayerViewModel* vm = page->scope().viewModel;
            const VideoCodeType other = vm->codeType == VideoCodeType::VIDEO_CODE_720P ? VideoCodeType::VIDEO_CODE_SD
                                                                                        : VideoCodeType::VIDEO_CODE_720P;
            QVERIFY(vm->switchBiterateCode(other));
            QTRY_COMPARE_WITH_TIMEOUT(swapped.size(), 1, kWait);
            QVERIFY(screen->mediaPlayerHelper()->value().isPlaying);
        }
        QTRY_VERIFY_WITH_TIMEOUT(watch->paused(), kWait);
        // The new video plays on.
        if (screen && how != QLatin1String("back") && how != QLatin1String("replaced"))
            QTRY_VERIFY_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, kWait);
        watch.reset();
    }

    // The end of a video hands over to the next one: in the page for the same album, or by
    // replacing the page for another album.
    void completionHandsOver()
    {
        VoraPlayerPage* page = nullptr;
        // The first episode of the sample card: its next episode is in the same album.
        VoraPlayerScreen* screen = play(QStringLiteral("27730001"), &page, QStringLiteral("10086521"));
        QVERIFY(screen);
        PlayCardVideoModel* card = page->scope().cardModel;
        QTRY_VERIFY_WITH_TIMEOUT(card->nextInfo() != nullptr, kWait);
        const VoraPlayNextInfo next = *card->nextInfo();
        auto speed = screen->mediaPlayerHelper()->setPlaybackSpeed(1.25);
        QTRY_COMPARE_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().playbackSpeed, 1.25, kWait);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        QTRY_VERIFY_WITH_TIMEOUT(main->value().duration > 0, kWait);
        auto seek = main->seekTo(main->value().duration - 800, false);
        if (next.pid == QStringLiteral("10086521")) {
            QTRY_COMPARE_WITH_TIMEOUT(screen->mainPlayersMade(), 2, kWait);
            QCOMPARE(page->scope().viewModel->vid.value_or(QString()), next.vid);
            QTRY_COMPARE_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().playbackSpeed, 1.25, kWait);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(nav->top() != page, kWait);
            auto* replaced = qobject_cast<VoraPlayerPage*>(nav->top());
            QVERIFY(replaced);
            QCOMPARE(nav->depth(), 2);
            QCOMPARE(replaced->property("vid").toString(), next.vid);
            QCOMPARE(replaced->scope().viewModel->nextInfo->speed, 1.25);
        }
    }
};

QTEST_MAIN(TestWindowPlayerPage)
#include "tst_window_player_page.moc"
