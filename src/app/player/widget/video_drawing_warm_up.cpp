#include "player/widget/video_drawing_warm_up.h"

#include "platform/graphics_warm_up.h"
#include "platform/memory_policy.h"
#include "platform/once_per_process.h"
#include "player/control/mpv_player.h"
#include "player/control/player_engine.h"
#include "tools/log.h"

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSize>
#include <QSurfaceFormat>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace player {
namespace {

// An HD picture in the service's pixel format, made by the engine's own filters: no file, no
// network.
const char* const kSample = "av://lavfi:testsrc2=size=1920x1080:rate=25,format=yuv420p";
// A view smaller than the picture (the windowed page: the picture scaled) and one of its size
// (full screen on an HD screen: drawn as it is).
const QSize kDrawnSizes[] = {QSize(1280, 720), QSize(1920, 1080)};
// The first frame comes within a few hundred milliseconds; a busy machine gets plenty more.
constexpr auto kFrameWait = std::chrono::seconds(10);

// The warm-up, once begun; and whether it drew.
platform::OncePerProcess* warmUpRun = nullptr;
bool warmUpDrew = false;

void* procAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(QByteArray(name))) : nullptr;
}

// Signalled by the engine's render thread whenever there is something new to draw.
struct Updates {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
};

// On the worker, with `surface` made on the UI thread: true once a frame was drawn at every size.
bool drawSample(QOffscreenSurface* surface, const QSurfaceFormat& format,
                const QList<QPair<QByteArray, QByteArray>>& extra)
{
    engine::PlayerEngine* engine = engine::load();
    if (!engine) return false;
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(surface)) return false;
    mpv_handle* core = MpvPlayer::makeDetachedCore(extra);
    if (!core) {
        context.doneCurrent();
        return false;
    }
    bool drew = false;
    mpv_render_context* render = nullptr;
    if (engine->createRenderContext(&render, core, &procAddress, nullptr) >= 0) {
        Updates updates;
        engine->setUpdateCallback(
            render,
            [](void* data) {
                auto* u = static_cast<Updates*>(data);
                {
                    std::lock_guard guard(u->lock);
                    ++u->count;
                }
                u->changed.notify_all();
            },
            &updates);
        engine->commandAsync(core, 0, {QStringLiteral("loadfile"), QLatin1String(kSample)});
        const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
        int seen = 0;
        bool frame = false;
        while (!frame) {
            {
                std::unique_lock guard(updates.lock);
                if (!updates.changed.wait_until(guard, deadline, [&] { return updates.count > seen; })) break;
                seen = updates.count;
            }
            frame = engine->takeUpdate(render);
        }
        if (frame) {
            // As the video view's own framebuffer is made (see QOpenGLWidget).
            QOpenGLFramebufferObjectFormat fboFormat;
            fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            fboFormat.setInternalTextureFormat(GL_RGBA8);
            drew = true;
            for (const QSize& size : kDrawnSizes) {
                QOpenGLFramebufferObject target(size, fboFormat);
                if (!target.isValid()) {
                    drew = false;
                    break;
                }
                engine->render(render, {.framebuffer = int(target.handle()),
                                        .width = size.width(),
                                        .height = size.height(),
                                        .flipY = true});
                context.functions()->glFinish();
            }
        }
        engine->setUpdateCallback(render, nullptr, nullptr);
        engine->freeRenderContext(render);
    }
    context.doneCurrent();
    engine->terminate(core);
    return drew;
}

} // namespace

namespace {

QCoro::Task<void> warmUp()
{
    auto graphics = platform::warmUpGraphics();
    co_await graphics;
    if (!platform::openGLWarmedUp()) co_return;
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // Surfaces are made on the UI thread.
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!surface.isValid()) co_return;
    const auto extra = MpvPlayer::extraOptions();
    QElapsedTimer clock;
    clock.start();
    bool drew = false;
    auto drawing = platform::onOwnThread([&surface, &format, &extra, &drew] { drew = drawSample(&surface, format, extra); });
    co_await drawing;
    warmUpDrew = drew;
    Log::d(drew ? QStringLiteral("video drawing warmed up (%1 ms)").arg(clock.elapsed())
                : QStringLiteral("video drawing not warmed up"));
    // The sample's frames and buffers go back to the system.
    platform::releaseFreedMemorySoon();
}

} // namespace

QCoro::Task<void> warmUpVideoDrawing()
{
    auto once = platform::OncePerProcess::of(warmUpRun)->run(warmUp);
    co_await once;
}

bool videoDrawingWarmUpDone() { return warmUpRun && warmUpRun->isDone(); }

bool videoDrawingWarmedUp() { return warmUpDrew; }

} // namespace player

