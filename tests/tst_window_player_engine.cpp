#include "log_capture.h"
#include "player/control/media_player_helper.h"
#include "player/control/player_engine.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_status_views.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_video_view.h"
#include "test_env.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

namespace {

constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers

bool logged(const LogCapture& log, const QString& part)
{
    for (const QString& line : log.lines())
        if (line.contains(part)) return true;
    return false;
}

// The file of the loaded library that holds `symbol`.
QString libraryOf(void* symbol)
{
    Dl_info info{};
    return dladdr(symbol, &info) && info.dli_fname ? QString::fromLocal8Bit(info.dli_fname) : QString();
}

} // namespace

// The player engine (libmpv) lives in a library of its own that the application opens when the
// player needs it. Once loaded it stays for the process: the cases that load it run in processes
// of their own, so that every case, in whatever order, starts with none loaded.
class TestWindowPlayerEngine : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<Navigator> nav;
    QPointer<QWidget> home;
    QTemporaryDir scratch;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        QVERIFY(scratch.isValid());
        server = testenv::startStandin();
        QVERIFY(server);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
        QVERIFY(!engine::loaded());
    }
    void cleanup()
    {
        nav.reset();
        engine::setLibraryPath(QString());
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }

    // The launcher and the App library start without libmpv: none of its libraries is needed
    // before the window shows.
    void startNeedsNoLibmpv()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(VORA_LAUNCHER_PATH)});
        QVERIFY(ldd.waitForFinished(kWait));
        const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(needed.contains(QStringLiteral("libQt6Widgets")), qPrintable(needed));
        QVERIFY2(!needed.contains(QStringLiteral("not found")), qPrintable(needed));
        QVERIFY2(!needed.contains(QStringLiteral("libmpv")), qPrintable(needed));
        QVERIFY2(!needed.contains(QStringLiteral("libavcodec")), qPrintable(needed));
    }

    // An engine library that is missing, is no library, or is another library altogether: the
    // core is not made, the reason is logged and given, and the next load tries again.
    void unusableEngineFailsClearly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing/libPlayerEngine.so")
                                 << QStringLiteral("the player engine could not be loaded");
        QTest::newRow("not a library") << QStringLiteral("text/libPlayerEngine.so")
                                       << QStringLiteral("the player engine could not be loaded");
        // Another library (the toolkit's): it loads, but has no engine entry.
        QTest::newRow("no entry") << QString() << QStringLiteral("the player engine has no entry");
        // The engine library of another interface version (built from the same source): its entry
        // is there, and must not hand out an engine to be called through the wrong table.
        QTest::newRow("another interface version") << QStringLiteral(VORA_OTHER_INTERFACE_ENGINE_PATH)
                                                   << QStringLiteral("the player engine is of another build");
    }
    void unusableEngineFailsClearly()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QString path = file.isEmpty()                  ? libraryOf(reinterpret_cast<void*>(&qVersion))
                       : QDir::isAbsolutePath(file) ? file
                                                    : scratch.filePath(file);
        QVERIFY(!path.isEmpty());
        if (file.startsWith(QLatin1String("text/"))) {
            QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("text")));
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a shared library\n");
        }
        engine::setLibraryPath(path);
        LogCapture log;
        MpvPlayer player(true);
        QVERIFY(!QCoro::waitFor(player.start()));
        QVERIFY(!player.isValid());
        QVERIFY2(player.startError().startsWith(reason), qPrintable(player.startError()));
        QVERIFY2(logged(log, reason), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(!engine::loaded());
        QCOMPARE(engine::loadError(), player.startError());
        // Requests of a player without a core fail at once with the player's own error.
        QCOMPARE(QCoro::waitFor(player.command({QStringLiteral("stop")})), engine::kErrorUninitialized);
        QVERIFY(!MpvPlayer::errorText(engine::kErrorUninitialized).isEmpty());
        QCOMPARE(MpvPlayer::madeCount(), 0);
    }

    // Without its engine the player page shows its error view, and says why in the log; with the
    // engine found again (beside the App library, here in the build tree) the next entry plays.
    void playerPageWithoutEngineShowsItsError()
    {
        VORA_RUN_IN_OWN_PROCESS();
        QVERIFY2(!engine::loaded(), "the engine was loaded before the case began");
        nav = testenv::shownNavigator({960, 540}, home);
        QVERIFY(nav);
        engine::setLibraryPath(scratch.filePath(QStringLiteral("missing/libPlayerEngine.so")));
        LogCapture log;
        PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"),
                                            QStringLiteral("2"));
        QPointer<VoraPlayerPage> page;
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait);
        const auto errorShown = [&]() -> QWidget* {
            return page && page->scope().uiController ? page->scope().uiController->errorOverlay() : nullptr;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(errorShown(), page ? "no error view" : "the page went", kWait);
        auto* error = qobject_cast<VoraPlayerError*>(errorShown());
        QVERIFY(error);
        QTRY_VERIFY(error->isVisible());
        QVERIFY(logged(log, QStringLiteral("the player engine could not be loaded")));
        QVERIFY(logged(log, QStringLiteral("player could not start")));
        QCOMPARE(MpvPlayer::madeCount(), 0);

        nav->pop();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kWait);
        engine::setLibraryPath(QString());
        PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"),
                                            QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait);
        QTRY_VERIFY2_WITH_TIMEOUT(!page || page->playerView()->screen(), "no player screen", kWait);
        QVERIFY2(page, "the page went");
        const QPointer<VoraPlayerScreen> screen(page->playerView()->screen());
        QTRY_VERIFY_WITH_TIMEOUT(screen && screen->videoView()->framesDrawn() > 0, kWait);
        QVERIFY(!errorShown());
        QVERIFY(engine::loaded());
        QVERIFY(engine::loadError().isEmpty());
        QVERIFY(logged(log, QStringLiteral("player engine loaded (libmpv client API")));
    }

    // Every core the engine makes keeps its stream read-ahead, and what it keeps behind, within
    // the stated bounds (libmpv's own would let each player hold about 200 MiB).
    void coresBoundTheirReadAhead()
    {
        VORA_RUN_IN_OWN_PROCESS();
        engine::PlayerEngine* engine = engine::load();
        QVERIFY(engine);
        mpv_handle* core = engine->create();
        QVERIFY(core);
        const auto destroy = qScopeGuard([&] { engine->terminate(core); });
        QVERIFY(engine->initialize(core) >= 0);
        engine->observe(core, "demuxer-max-bytes", engine::Format::Int64);
        engine->observe(core, "demuxer-max-back-bytes", engine::Format::Int64);
        QMap<QString, qint64> seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (engine::Event e = engine->nextEvent(core); e.type != engine::Event::Type::None; e = engine->nextEvent(core))
                    if (e.type == engine::Event::Type::PropertyChange && e.value.isValid())
                        seen.insert(e.name, e.value.toLongLong());
                return seen.size() == 2;
            }(),
            kWait);
        QCOMPARE(seen.value(QStringLiteral("demuxer-max-bytes")), engine::kDemuxerReadAheadBytes);
        QCOMPARE(seen.value(QStringLiteral("demuxer-max-back-bytes")), engine::kDemuxerKeptBehindBytes);
    }
};

QTEST_MAIN(TestWindowPlayerEngine)
#include "tst_window_player_engine.moc"
