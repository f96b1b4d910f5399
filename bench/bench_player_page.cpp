#include "bench_figures.h"
#include "base/service_config.h"
#include "base/video_code_str.h"
#include "platform/graphics_warm_up.h"
#include "platform/memory_policy.h"
#include "player/control/media_player_helper.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_video_view.h"
#include "player/widget/video_drawing_warm_up.h"
#include "preparation_watch.h"
#include "standin_server.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <map>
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
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <mpv/client.h>
#include <mpv/render_gl.h>

// The player page against libmpv alone in a bare QOpenGLWidget, each side in processes of its own
// on the same 1080p clip from the stand-in service (on a thread of its own, as a remote service),
// in alternating rounds; every figure is printed as the median and worst of the rounds:
// (a) time to the first frame: the page from enterInPlayerPage (its pipeline's local round trips
//     included), the bare side from an already shown window, making its view and core and
//     loading the file as soon as its render context exists. Both sides on two paths: the window
//     prepared for OpenGL composition while the viewer was away, before the clock starts (the
//     preparation's two turns timed apart), and the window not prepared at all (the viewer
//     entered the page before being away), where the entry makes the window compose itself;
//     the OpenGL driver is warmed up on both, and the prepared page has its video's drawing
//     warmed up as the client's start does; every child starts with an empty shader cache in
//     the driver, as on a viewer's first start;
// (b) the UI thread's turns (how late a 1 ms timer comes): while entering the page (until
//     the first frame), during 10 s of steady playback, and while leaving it (ten leaves);
// (c) resident memory after 10 s of playback, and after each of ten entries into the page;
// (d) frames black on screen across a quality switch, judged from what the X server shows;
// (e) what one update of the window costs, from the update request to the flush (a small label
//     redrawn, as an animation redraws, and the page on top redrawn whole), before any video, while the window composes with OpenGL
//     for the page's video (paused), and after the page has left and the window draws directly
//     again; and that the window keeps its native window throughout.
//   bench_player_page            runs the children and prints the figures and targets
//   bench_player_page --child X  measures one side (X = bare, bare-unprepared, page,
//                                page-unprepared, entries or native) and prints "key=value" lines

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
    explicit BareView(mpv_handle* core) : m_core(core)
    {
        connect(this, &QOpenGLWidget::frameSwapped, this, [this] { swapped(); });
    }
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
        // The documented way not to hold the UI thread: no wait for the frame's display time.
        int block = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_render, params);
        if (frame) m_owed = true;
        if (frame && !m_seen) {
            m_seen = true;
            if (onFirstFrame) onFirstFrame();
        }
    }
    void swapped()
    {
        if (m_render && m_owed) mpv_render_context_report_swap(m_render);
        m_owed = false;
    }

private:
    mpv_handle* m_core;
    mpv_render_context* m_render = nullptr;
    bool m_seen = false;
    bool m_owed = false;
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

// BENCH_TURN_LOG=1: every turn over 16 ms goes to stderr as "TURN start end ms cpu ms" (start and
// end on the monotonic clock in seconds, as `perf record -k CLOCK_MONOTONIC` stamps its samples,
// then the turn's length and the UI thread's processor time in it), each probe's start as
// "START t": a profile's samples can then be laid against the turns they fell in.
bool logTurns()
{
    static const bool on = qEnvironmentVariableIsSet("BENCH_TURN_LOG");
    return on;
}

double monotonicS()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times the UI thread's turns with a 1 ms precise timer: a tick that comes late by more than its
// interval waited behind a turn that long. Counted: ticks, the longest wait, waits over 16, 50
// and 150 ms, and the time spent in waits over 16 ms.
struct TurnProbe {
    QElapsedTimer clock;
    double offsetS = 0;
    double lastCpuMs = 0;
    QTimer timer;
    qint64 lastNs = -1, startNs = 0, spanNs = 0;
    int turns = 0, over16 = 0, over50 = 0, over150 = 0;
    qint64 longestNs = 0, over16Ns = 0;
    // Called with each turn's length (the wait behind it), after it is counted.
    std::function<void(qint64)> onTurn;
    TurnProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        if (lastNs >= 0) {
            const qint64 ns = std::max<qint64>(0, now - lastNs - 1000000);
            ++turns;
            longestNs = std::max(longestNs, ns);
            if (ns > 16000000) {
                if (logTurns())
                    std::fprintf(stderr, "TURN %.6f %.6f %.1f cpu %.1f\n", (now - ns) / 1e9 + offsetS, now / 1e9 + offsetS,
                                 ns / 1e6, threadCpuMs() - lastCpuMs);
                ++over16;
                over16Ns += ns;
            }
            if (ns > 50000000) ++over50;
            if (ns > 150000000) ++over150;
            if (onTurn) onTurn(ns);
        }
        lastNs = now;
        if (logTurns()) lastCpuMs = threadCpuMs();
    }
    void start()
    {
        if (!clock.isValid()) {
            clock.start();
            offsetS = monotonicS() - clock.nsecsElapsed() / 1e9;
        }
        if (logTurns()) std::fprintf(stderr, "START %.6f\n", monotonicS());
        lastNs = -1;
        startNs = clock.nsecsElapsed();
        timer.start();
        tick();
    }
    void stop()
    {
        tick();
        timer.stop();
        spanNs += clock.nsecsElapsed() - startNs;
    }
    void print(const char* name) const
    {
        std::printf("%s_turns=%d\n%s_longest_ms=%.1f\n%s_over16=%d\n%s_over50=%d\n%s_over150=%d\n%s_over16_share=%.4f\n",
                    name, turns, name, double(longestNs) / 1e6, name, over16, name, over50, name, over150, name,
                    spanNs > 0 ? double(over16Ns) / double(spanNs) : 0.0);
    }
};

// Runs the event loop (blocking between events, so that its turns can be timed) until `until`
// holds, checked every 5 ms, or `ms` have passed.
void runUntil(int ms, const std::function<bool()>& until = {})
{
    if (until && until()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (until && until()) loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (until) poll.start(5);
    loop.exec();
}

// Prepares a shown window for video as the client prepares its main window once it shows: the
// graphics warmed up, then (with `prepare`) the window prepared for OpenGL composition while the
// viewer is away (no input here), and a moment for its next frames. The preparation's turns go to
// `preparing`; when each of its two steps came (from the start of the preparation) and the turn
// each ran in are printed. Without `prepare` only the graphics are warmed up: the first video view
// makes the window compose itself, as when the viewer enters a page before being away. Returns
// whether the window has what it composes with (and composes with it: never, before a video).
bool prepareForVideo(QWidget* window, bool prepare, TurnProbe* preparing = nullptr)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed()) QApplication::processEvents();
    QApplication::processEvents();
    QCoro::waitFor(platform::warmUpGraphics());
    if (prepare) {
        TurnProbe own;
        TurnProbe& probe = preparing ? *preparing : own;
        probe.start();
        PreparationWatch watch(window, probe.clock);
        const qint64 fromMs = probe.clock.elapsed();
        probe.onTurn = [&watch](qint64 ns) { watch.tick(ns); };
        QCoro::waitFor(platform::prepareVideoComposition(window));
        runUntil(1000);
        probe.stop();
        probe.onTurn = nullptr;
        std::printf("prepare_ready_at_ms=%lld\nprepare_ready_turn_ms=%.1f\nprepare_present_at_ms=%lld\n"
                    "prepare_present_turn_ms=%.1f\nprepare_present_paints=%d\n",
                    watch.readyAtMs < 0 ? -1LL : (long long)(watch.readyAtMs - fromMs), watch.readyTurnNs / 1e6,
                    watch.presentedAtMs < 0 ? -1LL : (long long)(watch.presentedAtMs - fromMs),
                    watch.presentTurnNs / 1e6, watch.presentPaints);
    }
    std::printf("composing_before_video=%d\n", platform::composesWithOpenGL(window) ? 1 : 0);
    return platform::videoCompositionReady(window);
}

// What one update of a window costs, as the toolkit makes it: a widget is marked for update and
// the window's update request that follows is handled at once (its widgets painted and the
// window flushed to the screen, through OpenGL while it composes with it), each update timed on
// its own. Two widgets: a small label on top of the window (what an animation redraws) and the
// page on top (the whole content, its video view included while the player page is in). An
// update that painted nothing is not counted. The medians go out as "<state>_label_ms" and
// "<state>_page_ms" ("-1": nothing was painted).
class UpdateCost : public QObject {
public:
    UpdateCost(Navigator& navigator) : m_navigator(navigator), m_label(new QLabel(&navigator))
    {
        m_label->setAutoFillBackground(true);
        m_label->setGeometry(24, navigator.height() - 72, 320, 40);
        m_label->show();
        qApp->installEventFilter(this);
    }
    void measure(const char* state)
    {
        m_label->raise();
        runUntil(300);
        const double label = timeUpdates(m_label, 200, [this](int i) { m_label->setText(QStringLiteral("更新 %1").arg(i)); });
        const double page = timeUpdates(m_navigator.top(), 40, [](int) {});
        std::printf("%s_label_ms=%.3f\n%s_page_ms=%.3f\n%s_composing=%d\n", state, label, state, page, state,
                    platform::composesWithOpenGL(&m_navigator) ? 1 : 0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == m_painting) ++m_paints;
        return false;
    }

private:
    double timeUpdates(QWidget* widget, int count, const std::function<void(int)>& change)
    {
        std::vector<double> times;
        QElapsedTimer clock;
        m_painting = widget;
        for (int i = 0; i < count; ++i) {
            // Whatever else was pending goes first.
            QCoreApplication::sendPostedEvents(&m_navigator, QEvent::UpdateRequest);
            change(i);
            widget->update();
            m_paints = 0;
            clock.start();
            QCoreApplication::sendPostedEvents(&m_navigator, QEvent::UpdateRequest);
            const double ms = clock.nsecsElapsed() / 1e6;
            if (m_paints > 0) times.push_back(ms);
            if (i % 10 == 0) QApplication::processEvents();
        }
        m_painting = nullptr;
        if (times.empty()) return -1;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    Navigator& m_navigator;
    QLabel* m_label;
    QWidget* m_painting = nullptr;
    int m_paints = 0;
};

// libmpv alone, from an already shown window without a video view, prepared for video as the
// page's window is (the OpenGL driver loaded, the window composing with OpenGL); the clock runs
// from making the core and the view, and the file loads as soon as the render context exists.
int childBare(bool prepare)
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
    window.show();
    const bool composing = prepareForVideo(&window, prepare);
    TurnProbe entry;
    entry.start();
    clock.start();
    // As the page does before its video view joins the window.
    platform::composeForVideo(&window);
    mpv_handle* core = makeCore();
    auto* bare = new BareView(core);
    bare->onFirstFrame = [&] { firstFrameMs = clock.elapsed(); };
    bare->onReady = [&] { mpv_command_async(core, 0, command); };
    layout->addWidget(bare);
    bare->show();
    runUntil(60000, [&] { return firstFrameMs >= 0; });
    entry.stop();
    TurnProbe playing;
    playing.start();
    QTimer::singleShot(kPlayMs, qApp, &QApplication::quit);
    QApplication::exec();
    playing.stop();
    std::printf("first_frame_ms=%lld\nrss_kib=%ld\nprepared=%d\n", firstFrameMs, residentKiB(), composing ? 1 : 0);
    entry.print("entry");
    playing.print("play");
    std::fflush(stdout);
    delete bare; // the render context goes before the core
    mpv_terminate_destroy(core);
    return 0;
}

// The other design, for comparison: mpv's own video output (vo=gpu) drawing from its own threads
// into a native child window of an already shown window; the UI thread draws nothing of the video.
int childNative()
{
    auto server = startService();
    if (!server) return 1;
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) QApplication::processEvents();
    QApplication::processEvents();
    const QByteArray clip = ((*server)->origin() + QStringLiteral("/clips/clip_1080.mkv")).toUtf8();
    TurnProbe entry;
    entry.start();
    QElapsedTimer clock;
    clock.start();
    auto* video = new QWidget;
    video->setAttribute(Qt::WA_NativeWindow);
    video->setAttribute(Qt::WA_DontCreateNativeAncestors);
    layout->addWidget(video);
    video->show();
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* core = mpv_create();
    const QByteArray wid = QByteArray::number(qulonglong(video->winId()));
    for (const auto& [name, value] : {std::pair{"config", "no"}, {"vo", "gpu"}, {"ao", "null"}, {"input-default-bindings", "no"},
                                      {"osc", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}, {"loop-file", "inf"},
                                      {"wid", wid.constData()}, {"gpu-sw", "yes"}})
        mpv_set_option_string(core, name, value);
    mpv_initialize(core);
    const char* command[] = {"loadfile", clip.constData(), nullptr};
    mpv_command_async(core, 0, command);
    qint64 firstFrameMs = -1;
    runUntil(60000, [&] {
        // The output is up and the clock runs: the first frame is on screen.
        int configured = 0;
        double position = -1;
        if (mpv_get_property(core, "vo-configured", MPV_FORMAT_FLAG, &configured) >= 0 && configured &&
            mpv_get_property(core, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0 && position > 0)
            firstFrameMs = clock.elapsed();
        return firstFrameMs >= 0;
    });
    entry.stop();
    TurnProbe playing;
    playing.start();
    runUntil(kPlayMs);
    playing.stop();
    std::printf("first_frame_ms=%lld\nrss_kib=%ld\n", firstFrameMs, residentKiB());
    entry.print("entry");
    playing.print("play");
    std::fflush(stdout);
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

// The picture region of the page as the X server shows it: what was presented, not a fresh render.
QImage presented(VoraVideoView* view)
{
    QWidget* top = view->window();
    QScreen* screen = top->screen();
    const QPoint at = view->mapTo(top, QPoint(0, 0));
    return screen->grabWindow(top->winId(), at.x(), at.y(), view->width(), view->height()).toImage();
}

// The page is entered from the home page, whose (Chinese) text is on screen by then; the window
// is shown and prepared for video as the client does once its window shows, as the bare side's
// window is. The preparation's turns are timed apart: they are not the entry's.
QLabel* showHome(Navigator& navigator, bool prepare = true, TurnProbe* preparing = nullptr, bool* prepared = nullptr)
{
    navigator.resize(1280, 720);
    auto* home = new QLabel(QStringLiteral("首页 电视剧 电影 综艺 动漫 纪录片"));
    // Opaque, as the client's pages are (they fill their background): the window's own content
    // is then never painted, only the pages over it.
    home->setAutoFillBackground(true);
    navigator.push(home, {RouteOptions::Transition::None});
    // As the client's window is made (on Wayland it composes with OpenGL from the start).
    platform::composeWithOpenGLFromTheStart(&navigator);
    navigator.show();
    const bool ready = prepareForVideo(&navigator, prepare, preparing);
    // Then, as the client's start does once the viewer is away again, the video's drawing.
    if (prepare) QCoro::waitFor(player::warmUpVideoDrawing());
    if (prepared) *prepared = ready;
    return home;
}

// The page entered from a prepared window (`prepare`) or from one not prepared at all; the
// latter measures the entry and the update costs only.
int childPage(bool prepare)
{
    auto server = startService();
    if (!server) return 1;
    Navigator navigator;
    TurnProbe preparing;
    bool composing = false;
    QLabel* home = showHome(navigator, prepare, &preparing, &composing);
    const WId nativeWindow = navigator.internalWinId();
    UpdateCost updates(navigator);
    updates.measure("home");

    QElapsedTimer clock;
    qint64 firstFrameMs = -1;
    TurnProbe entry;
    entry.start();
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
    runUntil(60000, [&] {
        if (!screen && (screen = page->playerView()->screen()))
            QObject::connect(screen->videoView(), &VoraVideoView::firstFrameDrawn, [&] { firstFrameMs = clock.elapsed(); });
        return firstFrameMs >= 0;
    });
    entry.stop();
    if (!screen || firstFrameMs < 0) {
        std::printf("error=no first frame\n");
        return 1;
    }
    const qint64 pipelineMs = pipeline.at;
    std::printf("first_frame_ms=%lld\npipeline_ms=%lld\ncomposing_with_video=%d\n", firstFrameMs, pipelineMs,
                platform::composesWithOpenGL(&navigator) ? 1 : 0);
    entry.print("entry");
    // The window's update costs while it composes for the video (paused: the decoder's threads
    // would take the processor from the measure), and after the page has gone.
    QPointer<VoraPlayerPage> shown(page);
    const auto updateCostsAround = [&] {
        if (mpv_handle* core = screen->mediaPlayerHelper()->player() ? screen->mediaPlayerHelper()->player()->core() : nullptr)
            mpv_set_property_string(core, "pause", "yes");
        updates.measure("video");
        navigator.pop();
        runUntil(60000, [&] { return !shown && MpvPlayer::liveCount() == 0 && !platform::composesWithOpenGL(&navigator); });
        runUntil(500);
        updates.measure("after");
        std::printf("window_replaced=%d\n", navigator.internalWinId() != nativeWindow ? 1 : 0);
    };
    if (!prepare) {
        updateCostsAround();
        std::fflush(stdout);
        return 0;
    }
    TurnProbe playing;
    playing.start();
    QEventLoop loop;
    QTimer::singleShot(kPlayMs, &loop, &QEventLoop::quit);
    loop.exec();
    playing.stop();
    const long rss = residentKiB();
    mpv_handle* core = screen->mediaPlayerHelper()->player() ? screen->mediaPlayerHelper()->player()->core() : nullptr;
    double avsync = 0;
    int64_t dropped = 0, delayed = 0;
    if (core) {
        mpv_get_property(core, "avsync", MPV_FORMAT_DOUBLE, &avsync);
        mpv_get_property(core, "frame-drop-count", MPV_FORMAT_INT64, &dropped);
        mpv_get_property(core, "vo-delayed-frame-count", MPV_FORMAT_INT64, &delayed);
    }

    // A quality switch while playing: what the screen shows is sampled until the new stream has
    // been in place for a second.
    int samples = 0, black = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        ++samples;
        if (!showsPicture(presented(screen->videoView()))) ++black;
    });
    bool swapped = false;
    QEventLoop switching;
    QObject::connect(screen, &VoraPlayerScreen::switchSwapped, [&] {
        swapped = true;
        QTimer::singleShot(1000, &switching, &QEventLoop::quit);
    });
    PlayerViewModel* vm = page->scope().viewModel;
    std::printf("# playing %s at quality %d\n", qPrintable(vm->playItem->playUrl), int(vm->codeType));
    // The clip loops every 10 s: back to its start, so the new stream has time to catch up.
    auto rewind = screen->mediaPlayerHelper()->seekTo(1000, true);
    runUntil(10000, [&] {
        return vm->lastPlayerValue && vm->lastPlayerValue->position >= 2000 && vm->lastPlayerValue->position < 5000;
    });
    sampler.start(16);
    const bool started = vm->switchBiterateCode(VideoCodeType::VIDEO_CODE_720P);
    QTimer::singleShot(60000, &switching, &QEventLoop::quit);
    if (started) switching.exec();
    sampler.stop();
    std::printf("rss_kib=%ld\nswitch_done=%d\nswitch_samples=%d\n"
                "switch_black=%d\navsync_ms=%.1f\ndropped=%lld\ndelayed=%lld\n",
                rss, swapped ? 1 : 0, samples, black, avsync * 1000.0, (long long)dropped, (long long)delayed);
    std::printf("prepared=%d\n", composing ? 1 : 0);
    preparing.print("prepare");
    playing.print("play");
    updateCostsAround();
    std::fflush(stdout);
    return 0;
}

// Ten entries into the page, each playing two seconds and closed again: resident memory after
// each close, the cores made and destroyed, and the turns of every entry.
int childEntries()
{
    auto server = startService();
    if (!server) return 1;
    Navigator navigator;
    QLabel* home = showHome(navigator);
    const auto spin = [](int ms, const std::function<bool()>& until = {}) { runUntil(ms, until); };
    TurnProbe entries, first, leaving;
    for (int i = 1; i <= 10; ++i) {
        TurnProbe& probe = i == 1 ? first : entries;
        probe.start();
        PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"), QStringLiteral("2"));
        QPointer<VoraPlayerPage> page = qobject_cast<VoraPlayerPage*>(navigator.top());
        if (!page) return 1;
        bool drawn = false;
        spin(60000, [&] {
            VoraPlayerScreen* screen = page->playerView()->screen();
            drawn = screen && screen->videoView()->framesDrawn() > 0;
            return drawn;
        });
        probe.stop();
        if (!drawn) {
            std::printf("error=entry %d drew no frame\n", i);
            return 1;
        }
        spin(2000);
        // The leave: from the back step until the page and its cores are gone.
        leaving.start();
        navigator.pop();
        spin(60000, [&] { return !page && MpvPlayer::liveCount() == 0; });
        leaving.stop();
        spin(500);
        std::printf("rss_after_%d_kib=%ld\n", i, residentKiB());
    }
    std::printf("cores_made=%d\ncores_destroyed=%d\n", MpvPlayer::madeCount(), MpvPlayer::destroyedCount());
    first.print("first");
    entries.print("entries");
    leaving.print("leave");
    std::fflush(stdout);
    return 0;
}

QMap<QString, double> runChild(const QString& program, const QString& side)
{
    // Each child starts with an empty shader cache in the driver, as a new viewer's first start
    // does: what its first video compiles is then counted where it falls.
    QTemporaryDir shaderCache;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"), shaderCache.path());
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--child"), side});
    process.waitForFinished(300000);
    QMap<QString, double> figures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith('#') || line.startsWith("error")) std::printf("%s %s\n", qPrintable(side), line.constData());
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
        // The client's sides run with the client's own memory policy, as the launcher sets it.
        const bool client = args.at(2).startsWith(QLatin1String("page")) || args.at(2) == QLatin1String("entries");
        if (client) platform::applyMemoryPolicy();
        if (args.at(2) == QLatin1String("page")) return childPage(true);
        if (args.at(2) == QLatin1String("page-unprepared")) return childPage(false);
        if (args.at(2) == QLatin1String("entries")) return childEntries();
        if (args.at(2) == QLatin1String("native")) return childNative();
        if (args.at(2) == QLatin1String("bare-unprepared")) return childBare(false);
        return childBare(true);
    }

    constexpr int kRounds = 3;
    std::map<std::string, Series> bare, page, bareCold, pageCold;
    const auto keep = [](std::map<std::string, Series>& into, const QMap<QString, double>& figures) {
        for (auto it = figures.begin(); it != figures.end(); ++it) into[it.key().toStdString()].add(it.value());
        return figures;
    };
    for (int round = 0; round < kRounds; ++round) {
        const auto b = keep(bare, runChild(app.applicationFilePath(), QStringLiteral("bare")));
        const auto p = keep(page, runChild(app.applicationFilePath(), QStringLiteral("page")));
        const auto bc = keep(bareCold, runChild(app.applicationFilePath(), QStringLiteral("bare-unprepared")));
        const auto pc = keep(pageCold, runChild(app.applicationFilePath(), QStringLiteral("page-unprepared")));
        std::printf("# round %d: first frame prepared page %.0f ms bare %.0f ms, unprepared page %.0f ms bare %.0f ms; "
                    "longest entry turn prepared page %.1f ms, unprepared page %.1f ms; preparation turns %.1f and %.1f "
                    "ms; label update home %.2f / video %.2f / after %.2f ms (unprepared %.2f / %.2f / %.2f ms)\n",
                    round + 1, p.value("first_frame_ms"), b.value("first_frame_ms"), pc.value("first_frame_ms"),
                    bc.value("first_frame_ms"), p.value("entry_longest_ms"), pc.value("entry_longest_ms"),
                    p.value("prepare_ready_turn_ms"), p.value("prepare_present_turn_ms"), p.value("home_label_ms"),
                    p.value("video_label_ms"), p.value("after_label_ms"), pc.value("home_label_ms"),
                    pc.value("video_label_ms"), pc.value("after_label_ms"));
        std::fflush(stdout);
    }
    const auto entries = runChild(app.applicationFilePath(), QStringLiteral("entries"));
    const auto native = runChild(app.applicationFilePath(), QStringLiteral("native"));
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };

    std::printf("player page vs libmpv alone in a bare QOpenGLWidget, 1080p, %d alternating rounds (median / worst):\n",
                kRounds);
    std::printf("(a) first frame, window prepared: page %.0f / %.0f ms (of which the pipeline's local round trips %.0f "
                "ms), bare %.0f / %.0f ms; ratio %.2f\n",
                page["first_frame_ms"].median(), page["first_frame_ms"].worst(), page["pipeline_ms"].median(),
                bare["first_frame_ms"].median(), bare["first_frame_ms"].worst(),
                ratio(page["first_frame_ms"].median(), bare["first_frame_ms"].median()));
    std::printf("    window not prepared (the entry makes it compose): page %.0f / %.0f ms (pipeline %.0f ms), bare %.0f / "
                "%.0f ms; ratio %.2f; the unprepared page's first frame costs %+.0f ms over the prepared one's "
                "(medians)\n",
                pageCold["first_frame_ms"].median(), pageCold["first_frame_ms"].worst(), pageCold["pipeline_ms"].median(),
                bareCold["first_frame_ms"].median(), bareCold["first_frame_ms"].worst(),
                ratio(pageCold["first_frame_ms"].median(), bareCold["first_frame_ms"].median()),
                pageCold["first_frame_ms"].median() - page["first_frame_ms"].median());
    std::printf("(b) entering, longest UI-thread turn: page %.1f / %.1f ms, bare %.1f / %.1f ms; turns over 50 ms: page "
                "%.0f / %.0f\n",
                page["entry_longest_ms"].median(), page["entry_longest_ms"].worst(), bare["entry_longest_ms"].median(),
                bare["entry_longest_ms"].worst(), page["entry_over50"].median(), page["entry_over50"].worst());
    std::printf("    window not prepared: page %.1f / %.1f ms, bare %.1f / %.1f ms; turns over 50 ms: page %.0f / %.0f\n",
                pageCold["entry_longest_ms"].median(), pageCold["entry_longest_ms"].worst(),
                bareCold["entry_longest_ms"].median(), bareCold["entry_longest_ms"].worst(),
                pageCold["entry_over50"].median(), pageCold["entry_over50"].worst());
    std::printf("    of a session's ten entries, longest turn: the first %.1f ms, the other nine %.1f ms\n",
                entries.value(QStringLiteral("first_longest_ms")), entries.value(QStringLiteral("entries_longest_ms")));
    std::printf("    leaving the page (ten leaves, until its cores are gone): longest turn %.1f ms; turns over 50 ms %.0f, "
                "over 16 ms %.0f\n",
                entries.value(QStringLiteral("leave_longest_ms")), entries.value(QStringLiteral("leave_over50")),
                entries.value(QStringLiteral("leave_over16")));
    std::printf("    target: no turn over 150 ms while entering, first entry (prepared or not) included: target %s\n",
                verdict(page["entry_longest_ms"].worst() <= 150 && pageCold["entry_longest_ms"].worst() <= 150 &&
                        entries.value("first_over150") == 0 && entries.value("entries_over150") == 0));
    const auto count = [](const Series& series) {
        double n = 0;
        for (double d : series.v) n += d;
        return n;
    };
    // A step not seen in a round is left out of its figures and counted; it misses the target.
    const auto seenSteps = [](const std::map<std::string, Series>& side, const char* at, const char* turn) {
        struct Seen {
            Series at, turn;
            int missing = 0;
        } out;
        const auto ats = side.find(at), turns = side.find(turn);
        if (ats == side.end() || turns == side.end()) return out;
        for (size_t i = 0; i < ats->second.v.size() && i < turns->second.v.size(); ++i) {
            if (ats->second.v[i] < 0) {
                ++out.missing;
                continue;
            }
            out.at.add(ats->second.v[i]);
            out.turn.add(turns->second.v[i]);
        }
        return out;
    };
    const auto stepText = [](const auto& seen) {
        if (seen.at.v.empty()) return std::string("not seen");
        char text[200];
        std::snprintf(text, sizeof text, "%.0f / %.0f ms after the preparation began, its turn %.1f / %.1f ms%s",
                      seen.at.median(), seen.at.worst(), seen.turn.median(), seen.turn.worst(),
                      seen.missing ? " (not seen in some rounds)" : "");
        return std::string(text);
    };
    const auto ready = seenSteps(page, "prepare_ready_at_ms", "prepare_ready_turn_ms");
    const auto presented = seenSteps(page, "prepare_present_at_ms", "prepare_present_turn_ms");
    const auto bareReady = seenSteps(bare, "prepare_ready_at_ms", "prepare_ready_turn_ms");
    const auto barePresented = seenSteps(bare, "prepare_present_at_ms", "prepare_present_turn_ms");
    std::printf("    before the click, the window prepared for OpenGL composition while the viewer is away (in %.0f of %d "
                "rounds; composing before the video in %.0f): step 1 (what it composes with) %s; step 2 (presented once) "
                "%s, widgets painted in its turn %.0f / %.0f (none expected: it presents the content as it stands); the "
                "longest turn meanwhile %.1f / %.1f ms; the bare side's window was prepared the same way before its "
                "clock (in %.0f of %d rounds; step 1 %s; step 2 %s)\n",
                count(page["prepared"]), kRounds, count(page["composing_before_video"]), stepText(ready).c_str(),
                stepText(presented).c_str(), page["prepare_present_paints"].median(),
                page["prepare_present_paints"].worst(), page["prepare_longest_ms"].median(),
                page["prepare_longest_ms"].worst(), count(bare["prepared"]), kRounds, stepText(bareReady).c_str(),
                stepText(barePresented).c_str());
    const int stepsMissing = ready.missing + presented.missing + bareReady.missing + barePresented.missing;
    std::printf("    target: each turn of the preparation under 50 ms (a step not seen misses it; %d not seen): target "
                "%s\n",
                stepsMissing,
                verdict(stepsMissing == 0 && ready.turn.worst() < 50 && presented.turn.worst() < 50 &&
                        bareReady.turn.worst() < 50 && barePresented.turn.worst() < 50));
    std::printf("(b) playing 10 s, longest turn: page %.1f / %.1f ms, bare %.1f / %.1f ms; turns over 16 ms: page %.0f "
                "(worst %.0f) taking %.2f %% of the time (worst %.2f %%), bare %.0f taking %.2f %%\n",
                page["play_longest_ms"].median(), page["play_longest_ms"].worst(), bare["play_longest_ms"].median(),
                bare["play_longest_ms"].worst(), page["play_over16"].median(), page["play_over16"].worst(),
                100.0 * page["play_over16_share"].median(), 100.0 * page["play_over16_share"].worst(),
                bare["play_over16"].median(), 100.0 * bare["play_over16_share"].median());
    // "At most 2 % over 16 ms" is judged as time: the share of the 10 s spent in turns over 16 ms.
    const bool playingMet = page["play_longest_ms"].worst() <= 50 && page["play_over16_share"].worst() <= 0.02;
    std::printf("    target: no turn over 50 ms, at most 2 %% (of the time) in turns over 16 ms: target %s\n",
                verdict(playingMet));
    std::printf("    A/V: avsync %.1f ms, frames dropped %.0f, delayed %.0f (page, medians)\n", page["avsync_ms"].median(),
                page["dropped"].median(), page["delayed"].median());
    std::printf("    the other design, mpv's own output in a native child window (one run): longest turn %.1f ms "
                "playing, %.0f turns over 16 ms (%.2f %% of the time), %.1f ms entering; first frame %.0f ms; "
                "resident %.0f KiB\n",
                native.value("play_longest_ms"), native.value("play_over16"), 100.0 * native.value("play_over16_share"),
                native.value("entry_longest_ms"), native.value("first_frame_ms"), native.value("rss_kib"));
    const double memRatio = ratio(page["rss_kib"].median(), bare["rss_kib"].median());
    std::printf("(c) resident after 10 s of 1080p: page %.0f / %.0f KiB, bare %.0f / %.0f KiB; ratio %.2f (target <= 1.3): "
                "target %s\n",
                page["rss_kib"].median(), page["rss_kib"].worst(), bare["rss_kib"].median(), bare["rss_kib"].worst(),
                memRatio, verdict(memRatio <= 1.3));
    QStringList after;
    for (int i = 1; i <= 10; ++i) after << QString::number(entries.value(QStringLiteral("rss_after_%1_kib").arg(i)) / 1024.0, 'f', 0);
    const double growthMb =
        (entries.value(QStringLiteral("rss_after_10_kib")) - entries.value(QStringLiteral("rss_after_1_kib"))) / 1024.0;
    std::printf("(c) resident after each of ten entries (MB): %s; tenth - first %.1f MB (target <= 30): target %s; cores "
                "made %.0f, destroyed %.0f\n",
                qPrintable(after.join(QStringLiteral(" "))), growthMb,
                verdict(entries.contains(QStringLiteral("rss_after_10_kib")) && growthMb <= 30),
                entries.value(QStringLiteral("cores_made")), entries.value(QStringLiteral("cores_destroyed")));
    std::printf("(d) quality switch 1080P -> 720P: swapped in %.0f of %d rounds; presented samples black: median %.0f, worst "
                "%.0f of %.0f (target 0): target %s\n",
                count(page["switch_done"]),
                kRounds, page["switch_black"].median(), page["switch_black"].worst(), page["switch_samples"].median(),
                verdict(page["switch_black"].worst() == 0 && page["switch_done"].median() > 0));
    // (e) The window's update costs; "after" is judged against "home" within the noise of such
    // short measures: at most half as much again, or a quarter of a millisecond more.
    const auto updateLine = [&count](const char* path, std::map<std::string, Series>& side) {
        std::printf("    %s: a label redrawn %.2f / %.2f ms before any video, %.2f / %.2f ms while composing for the "
                    "video, %.2f / %.2f ms after it left; the page on top redrawn %.2f / %.2f, %.2f / %.2f (its video view "
                    "included), %.2f / %.2f ms; "
                    "composing with OpenGL: with the video in %.0f of %zu rounds, before %.0f, after %.0f; native window "
                    "replaced in %.0f\n",
                    path, side["home_label_ms"].median(), side["home_label_ms"].worst(), side["video_label_ms"].median(),
                    side["video_label_ms"].worst(), side["after_label_ms"].median(), side["after_label_ms"].worst(),
                    side["home_page_ms"].median(), side["home_page_ms"].worst(), side["video_page_ms"].median(),
                    side["video_page_ms"].worst(), side["after_page_ms"].median(), side["after_page_ms"].worst(),
                    count(side["video_composing"]), side["video_composing"].v.size(), count(side["home_composing"]),
                    count(side["after_composing"]), count(side["window_replaced"]));
    };
    std::printf("(e) one update of the window, from the update request to the flush (medians of 200 label and 40 page "
                "redraws a state; median / worst round):\n");
    updateLine("window prepared", page);
    updateLine("window not prepared", pageCold);
    const auto backToBefore = [](std::map<std::string, Series>& side, const char* what) {
        const double before = side[std::string("home_") + what].median();
        return side[std::string("after_") + what].median() <= std::max(1.5 * before, before + 0.25);
    };
    std::printf("    target: after the video has left, an update costs what it cost before (within noise), the window "
                "draws directly again and keeps its native window: target %s\n",
                verdict(backToBefore(page, "label_ms") && backToBefore(page, "page_ms") &&
                        backToBefore(pageCold, "label_ms") && backToBefore(pageCold, "page_ms") &&
                        count(page["after_composing"]) == 0 && count(pageCold["after_composing"]) == 0 &&
                        count(page["window_replaced"]) == 0 && count(pageCold["window_replaced"]) == 0));
    return 0;
}
