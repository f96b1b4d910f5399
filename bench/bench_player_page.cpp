#include "base/service_config.h"
#include "base/video_code_str.h"
#include "platform/graphics_warm_up.h"
#include "player/control/media_player_helper.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_video_view.h"
#include "standin_server.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>
#include <mpv/render_gl.h>

// The player page against a bare QOpenGLWidget drawing libmpv alone, each in a process of its own
// on the same 1080p clip from the stand-in service (on a thread of its own, as a remote service):
// (a) time to the first frame drawn (the page from enterInPlayerPage, through its pipeline's local
// round trips), (b) resident memory after 10 s of playback, (c) black frames seen across a quality
// switch and the longest stall of the UI thread while playing.
//
// The reference for (a) starts where the page does: a shown window without a video view, in a
// process that has loaded the OpenGL driver as the client does at start-up; its clock covers
// making the view and the core. A second bare run, whose view, GL and core are up before its
// clock, is printed for comparison.
//   bench_player_page            runs the children and prints the figures and ratios
//   bench_player_page --child X  measures one side (X = bare, bare-loaded or page) and prints
//                                "key=value" lines

namespace {

constexpr int kPlayMs = 10000;

mpv_handle* makeCore()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* core = mpv_create();
    for (const auto& [name, value] : {std::pair{"config", "no"}, {"vo", "libmpv"}, {"ao", "null"},
                                      {"input-default-bindings", "no"}, {"osc", "no"}, {"ytdl", "no"},
                                      {"load-scripts", "no"}, {"gpu-hwdec-interop", "no"}, {"loop-file", "inf"}})
        mpv_set_option_string(core, name, value);
    mpv_initialize(core);
    return core;
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// libmpv alone in the plainest GL widget.
class BareView : public QOpenGLWidget {
public:
    explicit BareView(mpv_handle* core) : m_core(core) {}
    ~BareView() override
    {
        makeCurrent();
        if (m_render) mpv_render_context_free(m_render);
        doneCurrent();
    }
    std::function<void()> onFirstFrame;
    std::function<void()> onReady;

protected:
    void initializeGL() override
    {
        mpv_opengl_init_params gl{[](void*, const char* name) -> void* {
                                      return reinterpret_cast<void*>(
                                          QOpenGLContext::currentContext()->getProcAddress(name));
                                  },
                                  nullptr};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_create(&m_render, m_core, params);
        mpv_render_context_set_update_callback(
            m_render,
            [](void* self) {
                QMetaObject::invokeMethod(static_cast<BareView*>(self), [self] { static_cast<BareView*>(self)->update(); },
                                          Qt::QueuedConnection);
            },
            this);
        if (onReady) onReady();
    }
    void paintGL() override
    {
        const bool frame = mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * devicePixelRatioF()),
                           int(height() * devicePixelRatioF()), 0};
        int flip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_render, params);
        if (frame && !m_seen) {
            m_seen = true;
            if (onFirstFrame) onFirstFrame();
        }
    }

private:
    mpv_handle* m_core;
    mpv_render_context* m_render = nullptr;
    bool m_seen = false;
};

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

// The stand-in on a free port, on a thread of its own (the UI thread of the page above all must
// not be the one serving the clip's bytes), with a member who prefers 1080P, so the page plays
// the 1080p clip.
std::unique_ptr<standin::ServerThread> startService()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktopBench"));
    QStandardPaths::setTestModeEnabled(true);
    auto server = std::make_unique<standin::ServerThread>();
    if (!server->start()) return nullptr;
    ServiceConfig::instance().reload(
        (*server)->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    QCoro::waitFor(Storages::getInstance());
    Storages::setString("userCenterUserInfo", R"({"uid":"228374615","isvip":1,"vipinfo":[{"vipType":"1","uinfo":"u-77"}]})");
    VideoCodeStr::setDefaultBitrateOfPlay(VideoCodeType::VIDEO_CODE_1080P);
    return server;
}

// The longest gap between turns of a 1 ms timer is the longest stall of the UI thread.
struct StallProbe {
    qint64 longest = 0;
    QElapsedTimer tick;
    QTimer timer;
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (tick.isValid()) longest = std::max(longest, tick.elapsed() - 1);
            tick.restart();
        });
    }
    void start() { timer.start(1); }
    void stop() { timer.stop(); }
};

// libmpv alone. `fromScratch`: like the page, from a shown window without a video view, with the
// OpenGL driver loaded as the client loads it at start-up; the clock runs from making the core
// and the view. Otherwise the view, its GL and the core are all up before the clock starts, and
// only libmpv's own load to first frame is timed.
int childBare(bool fromScratch)
{
    auto server = startService();
    if (!server) return 1;
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    const QByteArray clip = ((*server)->origin() + QStringLiteral("/clips/clip_1080.mkv")).toUtf8();
    const char* command[] = {"loadfile", clip.constData(), nullptr};
    QElapsedTimer clock;
    qint64 firstFrameMs = -1;
    mpv_handle* core = nullptr;
    BareView* bare = nullptr;
    const auto makeView = [&] {
        core = makeCore();
        bare = new BareView(core);
        bare->onFirstFrame = [&] { firstFrameMs = clock.elapsed(); };
        layout->addWidget(bare);
    };
    if (!fromScratch) makeView();
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) QApplication::processEvents();
    QApplication::processEvents();
    if (fromScratch) {
        QCoro::waitFor(platform::warmUpGraphics());
        clock.start();
        makeView();
        // The file loads once the render context exists, as in the page.
        bare->onReady = [&] { mpv_command_async(core, 0, command); };
        bare->show();
    } else {
        clock.start();
        mpv_command(core, command);
    }
    while (firstFrameMs < 0 && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    StallProbe stalls;
    stalls.start();
    QTimer::singleShot(kPlayMs, qApp, &QApplication::quit);
    QApplication::exec();
    std::printf("first_frame_ms=%lld\nrss_kib=%ld\nlongest_stall_ms=%lld\n", firstFrameMs, residentKiB(), stalls.longest);
    std::fflush(stdout);
    delete bare; // the render context goes before the core
    mpv_terminate_destroy(core);
    return 0;
}

// Marks when the page's player area gets its screen: the pipeline has produced the stream
// address (the screen is built in the same turn, so the area's own signal handlers can't be
// overtaken; its first child event can).
class ScreenWatch : public QObject {
public:
    ScreenWatch(PlayerViewModel* vm, const QElapsedTimer& clock) : m_vm(vm), m_clock(clock) {}
    qint64 at = -1;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (at < 0 && event->type() == QEvent::ChildAdded && !m_vm->playItem->playUrl.isEmpty()) at = m_clock.elapsed();
        return false;
    }

private:
    PlayerViewModel* m_vm;
    const QElapsedTimer& m_clock;
};

int childPage()
{
    auto server = startService();
    if (!server) return 1;
    Navigator navigator;
    navigator.resize(1280, 720);
    // The page is entered from the home page, whose (Chinese) text is on screen by then.
    auto* home = new QLabel(QStringLiteral("首页 电视剧 电影 综艺 动漫 纪录片"));
    navigator.push(home, {RouteOptions::Transition::None});
    navigator.show();
    while (!navigator.windowHandle() || !navigator.windowHandle()->isExposed()) QApplication::processEvents();
    QApplication::processEvents();
    // What the client does once its window shows (the bare side's window is up before its clock too).
    QCoro::waitFor(platform::warmUpGraphics());

    QElapsedTimer clock;
    qint64 firstFrameMs = -1;
    clock.start();
    PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"), QStringLiteral("2"));
    auto* page = qobject_cast<VoraPlayerPage*>(navigator.top());
    if (!page) {
        std::printf("error=no page\n");
        return 1;
    }
    ScreenWatch pipeline(page->scope().viewModel, clock);
    page->playerView()->installEventFilter(&pipeline);
    VoraPlayerScreen* screen = nullptr;
    while (clock.elapsed() < 60000) {
        if (!screen && (screen = page->playerView()->screen()))
            QObject::connect(screen->videoView(), &VoraVideoView::firstFrameDrawn, [&] { firstFrameMs = clock.elapsed(); });
        if (firstFrameMs >= 0) break;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    if (!screen || firstFrameMs < 0) {
        std::printf("error=no first frame\n");
        return 1;
    }
    const qint64 pipelineMs = pipeline.at;
    StallProbe stalls;
    stalls.start();
    QEventLoop playing;
    QTimer::singleShot(kPlayMs, &playing, &QEventLoop::quit);
    playing.exec();
    stalls.stop();
    const long rss = residentKiB();

    // A quality switch while playing: every frame on screen is sampled until the new stream
    // has been in place for a second.
    int samples = 0, black = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        ++samples;
        if (!showsPicture(screen->videoView()->grabFramebuffer())) ++black;
    });
    bool swapped = false;
    QEventLoop switching;
    QObject::connect(screen, &VoraPlayerScreen::switchSwapped, [&] {
        swapped = true;
        QTimer::singleShot(1000, &switching, &QEventLoop::quit);
    });
    sampler.start(16);
    PlayerViewModel* vm = page->scope().viewModel;
    std::printf("# playing %s at quality %d\n", qPrintable(vm->playItem->playUrl), int(vm->codeType));
    // The clip loops every 10 s: back to its start, so the new stream has time to catch up.
    auto rewind = screen->mediaPlayerHelper()->seekTo(1000, true);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 10000 &&
           !(vm->lastPlayerValue && vm->lastPlayerValue->position >= 2000 && vm->lastPlayerValue->position < 5000))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const bool started = vm->switchBiterateCode(VideoCodeType::VIDEO_CODE_720P);
    QTimer::singleShot(60000, &switching, &QEventLoop::quit);
    if (started) switching.exec();
    sampler.stop();
    std::printf("first_frame_ms=%lld\npipeline_ms=%lld\nrss_kib=%ld\nlongest_stall_ms=%lld\nswitch_done=%d\n"
                "switch_samples=%d\nswitch_black=%d\n",
                firstFrameMs, pipelineMs, rss, stalls.longest, swapped ? 1 : 0, samples, black);
    std::fflush(stdout);
    return 0;
}

QMap<QString, double> runChild(const QString& program, const QString& side)
{
    QProcess process;
    process.start(program, {QStringLiteral("--child"), side});
    process.waitForFinished(120000);
    QMap<QString, double> figures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith('#')) std::printf("%s %s\n", qPrintable(side), line.constData());
        else if (line.contains('=')) figures.insert(QString::fromLatin1(line.split('=').first()), line.split('=').last().toDouble());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::printf("bench_player_page: needs a display (run under xvfb-run)\n");
        return 0;
    }
    const QStringList args = app.arguments();
    if (args.size() > 2 && args.at(1) == QLatin1String("--child")) {
        std::setlocale(LC_NUMERIC, "C");
        MpvPlayer::extraOptions() = {{"ao", "null"}, {"loop-file", "inf"}};
        if (args.at(2) == QLatin1String("page")) return childPage();
        return childBare(args.at(2) == QLatin1String("bare"));
    }

    const auto bare = runChild(app.applicationFilePath(), QStringLiteral("bare"));
    const auto loaded = runChild(app.applicationFilePath(), QStringLiteral("bare-loaded"));
    const auto page = runChild(app.applicationFilePath(), QStringLiteral("page"));
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double bareFirst = bare.value("first_frame_ms"), pageFirst = page.value("first_frame_ms");
    const double pipeline = page.value("pipeline_ms");
    std::printf("(a) enterInPlayerPage to first frame: page %.0f ms (of which %.0f ms the pipeline's local round "
                "trips), bare libmpv making its view and core %.0f ms; ratio %.2f, without the round trips %.2f "
                "(target <= 1.2)\n",
                pageFirst, pipeline, bareFirst, ratio(pageFirst, bareFirst), ratio(pageFirst - pipeline, bareFirst));
    std::printf("    for reference, bare libmpv with its view, GL and core up before the clock: %.0f ms (page without "
                "the round trips: %.2f of it)\n",
                loaded.value("first_frame_ms"), ratio(pageFirst - pipeline, loaded.value("first_frame_ms")));
    std::printf("(b) resident after %d s of 1080p: page %.0f KiB, bare %.0f KiB, ratio %.2f (target <= 1.3)\n",
                kPlayMs / 1000, page.value("rss_kib"), bare.value("rss_kib"), ratio(page.value("rss_kib"), bare.value("rss_kib")));
    std::printf("(c) quality switch 1080P -> 720P: %s, %.0f frames sampled, %.0f black (target 0)\n",
                page.value("switch_done") > 0 ? "swapped" : "NOT swapped", page.value("switch_samples"),
                page.value("switch_black"));
    std::printf("(c) longest UI-thread stall while playing: page %.0f ms, bare %.0f ms (target <= 16 ms)\n",
                page.value("longest_stall_ms"), bare.value("longest_stall_ms"));
    return 0;
}
