#include "player/control/media_player_helper.h"
#include "endpoints_player.h"
#include "test_env.h"

#include <mpv/client.h>

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

namespace {
// Records every event with the snapshot it carried.
struct Recorder : VoraPlayerListener {
    // Events in arrival order, each with the name the tests search for and the snapshot it
    // carried.
    QList<QPair<QString, VideoPlayerValue>> events;
    // Runs after the event is appended, so inside it events.last() is the event that triggered it;
    // an empty function means no hook.
    std::function<void(const QString&)> hook;
    void add(const char* name, const VideoPlayerValue& v) {
        events.append({QString::fromLatin1(name), v});
        // Called synchronously from the listener callback, so whatever the hook does happens while
        // the helper is still dispatching.
        if (hook) hook(QString::fromLatin1(name));
    }
    QStringList names() const {
        QStringList n;
        for (const auto& e : events) n << e.first;
        return n;
    }
    // Rebuilds the name list on every call; the counts are over everything recorded since the last
    // clear.
    int count(const QString& name) const { return names().count(name); }
    void onCompleted(const VideoPlayerValue& v) override { add("completed", v); }
    void onPosition(const VideoPlayerValue& v) override { add("position", v); }
    void onPlaying(const VideoPlayerValue& v) override { add("playing", v); }
    void onError(const VideoPlayerValue& v) override { add("error", v); }
    // The recorded name is the string eventsAndSnapshot looks up verbatim, so the two must stay
    // identical.
    void onPrepare(const VideoPlayerValue& v) override { add("repare", v); }
    void onBuffering(const VideoPlayerValue& v) override { add("buffering", v); }
    void onInit(const VideoPlayerValue& v) override { add("init", v); }
    void onSeek(const VideoPlayerValue& v) override { add("seek", v); }
    void onSize(const VideoPlayerValue& v) override { add("size", v); }
};

// Returns -1 when the helper has no player or the player has no core, for example after
// setNewHelper has taken the player away.
double mpvDouble(MediaPlayerHelper& h, const char* name) {
    double v = -1;
    if (h.player() && h.player()->core()) mpv_get_property(h.player()->core(), name, MPV_FORMAT_DOUBLE, &v);
    return v;
}
} // namespace

class TestMediaPlayer : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    QString clip(const char* name) const { return server->origin() + "/clips/" + name + ".mkv"; }

    // init, open and play as the player screen does, waiting until the first position.
    void start(MediaPlayerHelper& h, Recorder& r) {
        // The listener is added before init, so the "init" event is the first one recorded.
        h.addVoraListener(&r);
        QCoro::waitFor(h.init());
        QCoro::waitFor(h.open());
        QCoro::waitFor(h.play());
        QTRY_VERIFY_WITH_TIMEOUT(h.value().isPrepare && h.value().isPlaying, 20000);
    }

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        // The null audio output lets every core play without a sound device.
        MpvPlayer::extraOptions() = {{"ao", "null"}};
    }

    void valueSemantics() {
        VideoPlayerValue a;
        VideoPlayerValue b = a;
        b.buffer = 5000; // never compared
        QCOMPARE(a, b);
        // Equal values must hash alike, and a copied default value hashes like a fresh one.
        QCOMPARE(qHash(a), qHash(VideoPlayerValue{}));
        VideoPlayerValue withMarker = a;
        withMarker.errorDescription = kDefaultErrorDescription;
        // The marker string takes part in equality but does not count as an error.
        QVERIFY(withMarker != a);
        QVERIFY(!withMarker.hasError());
        // The marker keeps the old message; an absent one clears it.
        const VideoPlayerValue failed = a.copyWith({.errorDescription = std::optional<QString>("boom")});
        QVERIFY(failed.hasError());
        QCOMPARE(failed.copyWith({.errorDescription = std::optional<QString>(kDefaultErrorDescription)}).errorDescription,
                 std::optional<QString>("boom"));
        QCOMPARE(failed.copyWith({.errorDescription = std::optional<QString>()}).errorDescription, std::nullopt);
        // Only the prefix and suffix are pinned; the position and other middle fields are free.
        QVERIFY(a.toString().startsWith("VideoPlayerValue(duration: 0:00:00.000000, size: Size(0.0, 0.0), position: "));
        QVERIFY(a.toString().endsWith(", buffer: 0:00:00.000000, errorDescription: null)"));
    }

    void eventsAndSnapshot() {
        MediaPlayerHelper h(clip("clip_360"), "mediaPlayerHelper", 1.0);
        Recorder r;
        start(h, r);
        // Two positions guarantee that prepare, playing and position have all been seen before the
        // order is checked.
        QTRY_VERIFY_WITH_TIMEOUT(r.count("position") >= 2, 20000);
        const QStringList names = r.names();
        QCOMPARE(names.first(), QString("init"));
        // Prepared once, and "playing" only after it, before any position.
        QCOMPARE(r.count("repare"), 1);
        const int prepare = names.indexOf("repare");
        // "playing" must directly follow the single prepare event.
        QCOMPARE(names.indexOf("playing"), prepare + 1);
        QVERIFY(names.indexOf("position") > prepare);
        const VideoPlayerValue v = h.value();
        QVERIFY(v.isInit && v.isInitialized && v.isPrepare && v.isPlaying);
        QCOMPARE(v.currTag, std::optional<QString>("mediaPlayerHelper"));
        QVERIFY2(std::abs(v.duration - standin::clipSeconds() * 1000) <= 1000, qPrintable(QString::number(v.duration)));
        QCOMPARE(v.size, QSizeF(640, 360));
        QCOMPARE(v.volume, 100.0);
        // Positions arrive at most once per whole second once past the first.
        qint64 lastSecond = -1;
        for (const auto& [name, value] : r.events) {
            // Positions under 1000 ms are skipped; e.g. reports at 1200 and 1900 both give second
            // 1 and would fail the strict comparison below.
            if (name != "position" || value.position < 1000) continue;
            QVERIFY(value.position / 1000 > lastSecond);
            lastSecond = value.position / 1000;
        }
        QCoro::waitFor(h.stop());
    }

    void seekSpeedPause() {
        MediaPlayerHelper h(clip("clip_360"), "mediaPlayerHelper", 1.0);
        Recorder r;
        start(h, r);
        QTRY_VERIFY_WITH_TIMEOUT(h.value().duration > 0, 20000);
        const qint64 duration = h.value().duration;

        // target goes to seekTo, user is its second argument, landed is where the player must end
        // up, and seekEvent says whether a "seek" event is expected.
        struct Case { qint64 target; bool user; qint64 landed; bool seekEvent; };
        // A plain seek, one past the end that clamps to the duration, one below zero that clamps
        // to 0, and a non-user seek that sends no event.
        for (const Case c : {Case{5000, true, 5000, true}, Case{duration + 5000, true, duration, true},
                             Case{-3000, true, 0, true}, Case{3000, false, 3000, false}}) {
            // Cleared for each case, so the counts below belong to this seek alone.
            r.events.clear();
            r.hook = [&](const QString& name) {
                // The seek event goes out before the player moves, carrying the target.
                if (name == "seek") QCOMPARE(r.events.last().second.wantseekto, c.landed);
            };
            QCoro::waitFor(h.seekTo(c.target, c.user));
            // The hook holds a reference to this iteration's c, so it is removed before c goes out
            // of scope.
            r.hook = nullptr;
            QCOMPARE(r.count("seek"), c.seekEvent ? 1 : 0);
            if (c.user) QCOMPARE(h.value().wantseekto, c.landed);
            // time-pos is in seconds; the 1500 ms tolerance allows for playback moving on after
            // the seek lands.
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(mpvDouble(h, "time-pos") * 1000 - c.landed) < 1500, 10000);
        }

        for (double bad : {0.0, -1.0}) {
            // Zero and negative speeds return an error value and leave the speed at 1.0.
            const auto error = QCoro::waitFor(h.setPlaybackSpeed(bad));
            QVERIFY(error);
            QCOMPARE(h.value().playbackSpeed, 1.0);
        }
        QCOMPARE(QCoro::waitFor(h.setPlaybackSpeed(1.25)), std::nullopt);
        QCOMPARE(h.value().playbackSpeed, 1.25);
        // An exact comparison holds because 1.25 is exactly representable as a double.
        QCOMPARE(mpvDouble(h, "speed"), 1.25);

        // A slow machine may have let the seek to the end finish the clip, which pauses it.
        if (!h.value().isPlaying) QCoro::waitFor(h.play());
        QTRY_VERIFY_WITH_TIMEOUT(h.value().isPlaying, 10000);
        r.events.clear();
        QCoro::waitFor(h.pause());
        QTRY_VERIFY_WITH_TIMEOUT(!h.value().isPlaying, 10000);
        QVERIFY(r.count("playing") >= 1);
        // The last event after a pause must carry isPlaying false.
        QVERIFY(!r.events.last().second.isPlaying);
        // play toggles back.
        QCoro::waitFor(h.play());
        QTRY_VERIFY_WITH_TIMEOUT(h.value().isPlaying, 10000);
        QCoro::waitFor(h.stop());
    }

    void volumeIsPercentEverywhere() {
        // The level carried over from the previous video reaches libmpv when the new one opens.
        MediaPlayerHelper h(clip("clip_360"), "mediaPlayerHelper", 1.0, 30);
        QCOMPARE(h.value().volume, 30.0);
        Recorder r;
        start(h, r);
        QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(h, "volume"), 30.0, 10000);
        // Each pair is the level given and the level applied: fractions are kept, and values are
        // clamped to 0..100, so 250 becomes 100 and -4 becomes 0.
        for (const auto& [given, applied] : QList<QPair<double, double>>{{55, 55}, {0.3, 0.3}, {250, 100}, {-4, 0}}) {
            h.setVolume(given);
            QCOMPARE(h.value().volume, applied);
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(mpvDouble(h, "volume") - applied) < 0.01, 10000);
        }
        QCoro::waitFor(h.stop());
    }

    void aLaterVolumeIsNotUndoneByTheReportOfAnEarlierOne() {
        // A level set a moment after another: the core's report of the first, arriving after the
        // second was set, must not bring the first back.
        MediaPlayerHelper h(clip("clip_360"), "mediaPlayerHelper", 1.0);
        Recorder r;
        start(h, r);
        QList<double> seen; // the adapter's level after each change
        QList<double> reported; // the core's reports
        // h is the context object, so the connection is dropped when the helper is destroyed.
        connect(&h, &MediaPlayerHelper::valueChanged, &h, [&] { seen << h.value().volume; });
        connect(h.player(), &MpvPlayer::propertyChanged, &h, [&](const QString& name, const QVariant& v) {
            if (name == QLatin1String("volume") && v.isValid()) reported << v.toDouble();
        });
        for (const auto& [first, second] : QList<QPair<double, double>>{{85, 75}, {65, 55}, {45, 35}}) {
            h.setVolume(first);
            // The core has taken the first level (its report is on its way) before the second comes.
            QDeadlineTimer limit(10000);
            while (mpvDouble(h, "volume") != first && !limit.hasExpired()) QThread::msleep(5);
            QCOMPARE(mpvDouble(h, "volume"), first);
            h.setVolume(second);
            // Cleared only after the second level is set, so seen holds only changes that come
            // afterwards.
            seen.clear();
            // The core reports in order: any report of the first level comes before the second's.
            QTRY_VERIFY_WITH_TIMEOUT(reported.contains(second), 10000);
            QVERIFY2(!seen.contains(first), qPrintable(QStringLiteral("went back to %1").arg(first)));
            QCOMPARE(h.value().volume, second);
        }
        QCoro::waitFor(h.stop());
    }

    void volumeSetWhileTheCoreIsMadeIsApplied() {
        // The volume bar may move while the core is still being made on its worker: the level
        // reaches libmpv once the core is up, and the core's first report does not undo it.
        MediaPlayerHelper h(clip("clip_360"), "mediaPlayerHelper", 1.0, -1);
        Recorder r;
        h.addVoraListener(&r);
        // The task is held and not yet awaited, so setVolume below runs while the core is still
        // being made.
        QCoro::Task<VideoOutput*> init = h.init();
        h.setVolume(40);
        QCoro::waitFor(std::move(init));
        QCoro::waitFor(h.open());
        QCoro::waitFor(h.play());
        QTRY_VERIFY_WITH_TIMEOUT(h.value().isPrepare && h.value().isPlaying, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(h, "volume"), 40.0, 10000);
        // Both the core and the snapshot must end at 40, not at a level the core first reports.
        QTRY_COMPARE_WITH_TIMEOUT(h.value().volume, 40.0, 10000);
        QCoro::waitFor(h.stop());
    }

    // Each row is an address that is not a network one, including a local file, a bare path, a
    // generated source and a subprocess protocol.
    void onlyNetworkAddressesLoad_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/hostname";
        QTest::newRow("bare path") << "/etc/hostname";
        QTest::newRow("lavfi source") << "av://lavfi:testsrc";
        QTest::newRow("subprocess protocol") << "ytdl://example";
    }
    void onlyNetworkAddressesLoad() {
        QFETCH(QString, address);
        MediaPlayerHelper h(address, "mediaPlayerHelper", 1.0);
        Recorder r;
        h.addVoraListener(&r);
        QCoro::waitFor(h.init());
        QCoro::waitFor(h.open());
        // The address is refused during open: exactly one error, checked with no waiting.
        QCOMPARE(r.count("error"), 1);
        QVERIFY(h.value().hasError());
        // Nothing was loaded, so the core has no path and libmpv returns a null string.
        char* path = mpv_get_property_string(h.player()->core(), "path");
        QVERIFY(!path);
        mpv_free(path);
        QCoro::waitFor(h.stop());
    }

    void failedStreamReportsError() {
        MediaPlayerHelper h(server->origin() + "/clips/missing.mkv", "mediaPlayerHelper", 1.0);
        Recorder r;
        h.addVoraListener(&r);
        QCoro::waitFor(h.init());
        QCoro::waitFor(h.open());
        // A stream that fails on the network reports its error later, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(r.count("error"), 1, 20000);
        QVERIFY(h.value().hasError());
        QCoro::waitFor(h.stop());
    }

    void completion() {
        // untimed makes the core run without pacing to the clock, so the clip reaches its end
        // quickly; the option is reset after start.
        MpvPlayer::extraOptions() = {{"ao", "null"}, {"untimed", "yes"}};
        MediaPlayerHelper h(clip("clip_360"), "mediaPlayerHelper", 1.0);
        Recorder r;
        start(h, r);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
        QTRY_COMPARE_WITH_TIMEOUT(r.count("completed"), 1, 30000);
        QVERIFY(h.value().isCompleted);
        QCoro::waitFor(h.stop());
    }

    void stopAndDisposeWhileEventsFlow_data() {
        QTest::addColumn<bool>("useStop");
        QTest::newRow("dispose") << false;
        QTest::newRow("stop") << true;
    }
    void stopAndDisposeWhileEventsFlow() {
        QFETCH(bool, useStop);
        MpvPlayer::extraOptions() = {{"ao", "null"}, {"untimed", "yes"}};
        Recorder r;
        // Held by pointer so the helper can be destroyed midway, after it has been released.
        auto h = std::make_unique<MediaPlayerHelper>(clip("clip_360"), "mediaPlayerHelper", 1.0);
        start(*h, r);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
        QSignalSpy changed(h.get(), &MediaPlayerHelper::valueChanged);
        // Released from inside an event, while libmpv keeps reporting.
        bool released = false;
        // Releases on the first position event only; released keeps later events from doing it
        // again.
        r.hook = [&](const QString& name) {
            if (name != "position" || released) return;
            released = true;
            if (useStop) {
                // The stop task is not awaited, so the release runs while libmpv is still sending
                // events.
                auto t = h->stop();
                Q_UNUSED(t);
            } else {
                h->dispose();
            }
        };
        // After release the counts freeze: 300 ms later there are neither more listener events nor
        // more valueChanged signals.
        QTRY_VERIFY_WITH_TIMEOUT(h->isReleased(), 20000);
        const int seen = r.events.size();
        const int changes = changed.size();
        QVERIFY(!h->value().isInitialized);
        QTest::qWait(300);
        QCOMPARE(r.events.size(), seen);
        QCOMPARE(changed.size(), changes);
        // r is declared before h, so it outlives the helper, and destroying the helper must send
        // it nothing either.
        h.reset();
        QTest::qWait(100);
        QCOMPARE(r.events.size(), seen);
    }

    void swapTakesOverTheSecondPlayer() {
        MediaPlayerHelper main(clip("clip_360"), "mediaPlayerHelper", 1.0);
        Recorder mainEvents;
        start(main, mainEvents);
        MediaPlayerHelper second(clip("clip_720"), "switchtPlayerHelper", 1.0);
        Recorder secondEvents;
        start(second, secondEvents);
        second.setVolume(0);
        // The main adapter takes the second's player: its data source becomes the 720 clip and the
        // second is left with no player.
        QCoro::waitFor(main.setNewHelper(&second));
        QCOMPARE(main.dataSource(), clip("clip_720"));
        QVERIFY(!second.player());
        mainEvents.events.clear();
        // The second adapter's count is kept, to prove it receives nothing after the hand-over.
        const int secondSeen = secondEvents.events.size();
        // A non-user seek, which sends no seek event, gets position reports flowing again.
        QCoro::waitFor(main.seekTo(1000, false));
        QTRY_VERIFY_WITH_TIMEOUT(mainEvents.count("position") >= 1, 20000);
        // Reports of the taken player now carry the main adapter's tag and reach only its listeners.
        QCOMPARE(mainEvents.events.last().second.currTag, std::optional<QString>("mediaPlayerHelper"));
        QCOMPARE(secondEvents.events.size(), secondSeen);
        main.setVolume(80);
        // The main adapter's volume now drives the taken core, overriding the 0 set through the
        // second.
        QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(main, "volume"), 80.0, 10000);
        QCoro::waitFor(main.stop());
        // stop must still be callable on the adapter whose player was taken.
        QCoro::waitFor(second.stop());
    }
};

QTEST_MAIN(TestMediaPlayer)
#include "tst_media_player.moc"
