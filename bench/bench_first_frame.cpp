#include "base/service_config.h"
#include "base/video_code_str.h"
#include "player/control/media_player_helper.h"
#include "player/viewmodel/play_viewmodel.h"
#include "standin_server.h"
#include "tools/storages.h"

#include <mpv/client.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

// Time from PlayerViewModel::startProcess for a free video to the first decoded frame (libmpv's
// playback restart after loadfile), through the whole pipeline against the stand-in service, as
// a ratio to libmpv alone loading the same final clip address in the same run. Both sides create
// their core inside the measured time. Medians of several runs are printed.

namespace {

template <typename Signal, typename Obj> bool waitFor(Obj* obj, Signal signal, int timeoutMs = 30000)
{
    QEventLoop loop;
    QObject::connect(obj, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pipeline and the adapter, as the player page drives them.
double throughPipeline(QString* url)
{
    QElapsedTimer t;
    t.start();
    PlayerViewModel vm(QString("31415926"), QString("10058421"), QString("2"), 0, nullptr);
    vm.startProcess();
    if (vm.state != PlayerProcessState::PLAY_CALLPALY_STATE && !waitFor(&vm, &PlayerViewModel::changed)) return -1;
    if (vm.playItem->playUrl.isEmpty()) return -1;
    *url = vm.playItem->playUrl;
    MediaPlayerHelper helper(*url, "mediaPlayerHelper", 1.0);
    bool restarted = false;
    QEventLoop loop;
    QObject::connect(&helper, &MediaPlayerHelper::playbackRestarted, &loop, [&] {
        restarted = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    auto init = helper.init();
    QCoro::waitFor(init);
    auto open = helper.open();
    auto play = helper.play();
    if (!restarted) loop.exec();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QCoro::waitFor(helper.stop());
    return restarted ? ms : -1;
}

// libmpv alone: a core with the same options loading the final address.
double libmpvAlone(const QString& url)
{
    QElapsedTimer t;
    t.start();
    MpvPlayer player(false);
    bool restarted = false;
    QEventLoop loop;
    QObject::connect(&player, &MpvPlayer::playbackRestart, &loop, [&] {
        restarted = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // The core is made (on a worker) inside the measured time, as on the other side.
    if (!QCoro::waitFor(player.start())) return -1;
    auto unpause = player.setProperty("pause", false);
    auto load = player.command({"loadfile", url});
    if (!restarted) loop.exec();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return restarted ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName("Vora");
    QCoreApplication::setApplicationName("VoraDesktopBench");
    QStandardPaths::setTestModeEnabled(true);
    MpvPlayer::extraOptions() = {{"ao", "null"}};

    standin::Server server;
    if (!server.listen()) {
        std::fprintf(stderr, "bench_first_frame: cannot start the stand-in\n");
        return 1;
    }
    ServiceConfig::instance().reload(
        server.writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    QCoro::waitFor(Storages::getInstance());
    // A member who prefers 1080P: the pipeline lands on the 1920x1080 clip.
    Storages::setString("userCenterUserInfo", R"({"uid":"228374615","isvip":1,"vipinfo":[{"vipType":"1","uinfo":""}]})");
    VideoCodeStr::setDefaultBitrateOfPlay(VideoCodeType::VIDEO_CODE_1080P);

    constexpr int kRuns = 15;
    std::vector<double> pipeline, alone;
    QString url;
    throughPipeline(&url); // warm-up: server time, device id, caches of the first request
    for (int i = 0; i < kRuns; ++i) {
        const double a = throughPipeline(&url);
        const double b = libmpvAlone(url);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_first_frame: run %d failed\n", i);
            return 1;
        }
        pipeline.push_back(a);
        alone.push_back(b);
    }
    if (!url.contains(QLatin1String("clip_1080"))) {
        std::fprintf(stderr, "bench_first_frame: the member's 1080P clip was not chosen (%s)\n", qPrintable(url));
        return 1;
    }
    const double p = median(pipeline), m = median(alone);
    std::printf("clip: %s\n", qPrintable(url));
    std::printf("pipeline to first frame: %.1f ms median, %.1f ms worst (%d alternating runs)\n", p,
                *std::max_element(pipeline.begin(), pipeline.end()), kRuns);
    std::printf("libmpv alone:            %.1f ms median, %.1f ms worst\n", m, *std::max_element(alone.begin(), alone.end()));
    std::printf("ratio:                   %.2f\n", p / m);
    std::printf("pipeline minus libmpv:   %.1f ms (the four local round trips and the client's work)\n", p - m);
    Storages::remove("userCenterUserInfo");
    return 0;
}
