#include "player/widget/vora_video_view.h"

#include "platform/graphics_warm_up.h"
#include "player/control/player_engine.h"
#include "player/widget/video_drawing_warm_up.h"
#include "tools/log.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QWindow>

namespace {

// How long before a frame's display time it is painted: the window's composition and swap follow
// the paint in the same turn.
constexpr qint64 kPresentLeadUs = 3000;
// A display time further ahead than this is not trusted (a seek, a clock jump): paint at once.
constexpr qint64 kLongestWaitUs = 250000;

void* procAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

VoraVideoView::VoraVideoView(QWidget* parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("VoraVideoView"));
    setAccessibleName(QStringLiteral("视频画面"));
    // The letter-box bars and the picture before the first frame are black.
    setAutoFillBackground(false);
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        if (!m_framePending || !m_render) return;
        // Hidden meanwhile: no paint would come, and mpv would wait for this frame.
        if (isExposedOnScreen()) update();
        else skipFrame();
    });
    connect(this, &QOpenGLWidget::frameSwapped, this, &VoraVideoView::onFrameSwapped);
    // Compiling what the first video draws with would hold the UI thread for over a hundred
    // milliseconds in the first paint with a software rasteriser: it is done on a worker (at once,
    // where the start has not done it already) while the page starts, and drawing waits for it.
    if (!player::videoDrawingWarmUpDone()) {
        m_drawingReady = false;
        QTimer::singleShot(kLongestDrawingHoldMs, this, &VoraVideoView::startDrawing);
        [](QPointer<VoraVideoView> self) -> QCoro::Task<void> {
            auto warm = player::warmUpVideoDrawing();
            co_await warm;
            if (self) self->startDrawing();
        }(this);
    }
}

void VoraVideoView::startDrawing()
{
    if (m_drawingReady) return;
    m_drawingReady = true;
    update();
}

VoraVideoView::~VoraVideoView()
{
    releaseRenderContext();
    // The base class destroys the GL context after this part of the object is gone.
    disconnect(m_contextHook);
    // The window draws directly again once its last video view has gone.
    platform::videoViewLeft(this);
}

void VoraVideoView::attach(mpv_handle* handle)
{
    // A leaving view holds its core itself until its context is freed: its output letting go of
    // it does not make it wait for the core's video output.
    if (handle == m_handle || m_leaving) return;
    releaseRenderContext();
    m_handle = handle;
    // GL already up (the view was shown before the core came): make the context now.
    if (m_handle && context() && context()->isValid()) createRenderContext();
}

void VoraVideoView::initializeGL()
{
    // A new GL context (first show, or after moving to another window): the old render
    // context went with the old GL context, see the aboutToBeDestroyed hook below.
    disconnect(m_contextHook);
    m_contextHook =
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VoraVideoView::releaseRenderContext);
    if (m_handle && !m_render) createRenderContext();
}

void VoraVideoView::createRenderContext()
{
    // A core is attached, so the engine that made it is loaded: this does not wait.
    m_engine = engine::load();
    if (!m_engine) return;
    makeCurrent();
    const int error = m_engine->createRenderContext(&m_render, m_handle, &procAddress, nullptr);
    doneCurrent();
    if (error < 0) {
        m_render = nullptr;
        Log::e(QStringLiteral("VoraVideoView: render context failed: %1").arg(m_engine->errorText(error)));
        return;
    }
    // Called on one of mpv's threads: only post to the UI thread. The context is freed (and
    // the callback cleared) before this object goes, and Qt drops posts to a deleted object.
    m_engine->setUpdateCallback(
        m_render,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<VoraVideoView*>(self), &VoraVideoView::onMpvUpdate,
                                      Qt::QueuedConnection);
        },
        this);
    Q_EMIT renderContextReady();
}

void VoraVideoView::releaseRenderContext()
{
    if (!m_render) return;
    // mpv frees its GL objects here: the view's own GL context must be current.
    const bool haveGl = context() && context()->isValid();
    if (haveGl) makeCurrent();
    m_engine->setUpdateCallback(m_render, nullptr, nullptr);
    m_engine->freeRenderContext(m_render);
    m_render = nullptr;
    m_hasFrame = false;
    m_framePending = false;
    m_swapOwed = false;
    m_frameTimer.stop();
    if (haveGl) doneCurrent();
}

void VoraVideoView::leave(QCoro::Task<int> outputStopped, std::shared_ptr<void> core)
{
    if (m_leaving) return;
    QWidget* top = window();
    if (!canLeave()) {
        releaseRenderContext();
        return;
    }
    m_leaving = true;
    m_heldCore = std::move(core);
    // Out of the page, which goes now; the same window keeps the GL context. Hidden, the frames
    // still handed over are taken without drawing, so the output can stop.
    setParent(top);
    hide();
    QTimer::singleShot(kLongestOutputStopMs, this, &VoraVideoView::finishLeaving);
    [](QPointer<VoraVideoView> self, QCoro::Task<int> stopped) -> QCoro::Task<void> {
        co_await stopped;
        if (self) self->finishLeaving();
    }(this, std::move(outputStopped));
}

bool VoraVideoView::canLeave() const
{
    const QWidget* top = window();
    return m_render && top != this && top->isVisible();
}

void VoraVideoView::finishLeaving()
{
    if (m_left) return;
    m_left = true;
    QElapsedTimer clock;
    clock.start();
    // The output has stopped, so this no longer waits for it (past the bound it may, as at once).
    releaseRenderContext();
    Log::d(QStringLiteral("VoraVideoView: render context freed after leaving (%1 ms)").arg(clock.elapsed()));
    // Only now may the core go.
    m_heldCore.reset();
    deleteLater();
}

bool VoraVideoView::isExposedOnScreen() const
{
    const QWidget* top = window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    return isVisible() && handle && handle->isExposed() && !top->isMinimized();
}

void VoraVideoView::onMpvUpdate()
{
    if (!m_render) return;
    // Once per update callback: it tells whether mpv has a frame for us.
    if (!m_engine->takeUpdate(m_render)) return;
    m_hasFrame = true;
    if (!isExposedOnScreen()) {
        // Not on screen: paintGL will not run, so consume the frame here without drawing.
        skipFrame();
        return;
    }
    m_framePending = true;
    // Painted when mpv wants it shown, not earlier: rendering never waits for that moment itself.
    qint64 waitUs = 0;
    if (const std::optional<qint64> due = m_handle ? m_engine->nextFrameDueUs(m_render) : std::nullopt)
        waitUs = *due - m_engine->timeUs(m_handle) - kPresentLeadUs;
    if (waitUs >= 1000 && waitUs <= kLongestWaitUs) {
        m_frameTimer.start(int(waitUs / 1000));
        return;
    }
    m_frameTimer.stop();
    update();
}

void VoraVideoView::skipFrame()
{
    m_framePending = false;
    m_frameTimer.stop();
    if (!context() || !context()->isValid()) return;
    makeCurrent();
    m_engine->render(m_render, {.framebuffer = int(defaultFramebufferObject()), .width = 1, .height = 1, .skip = true});
    // Nothing reaches the screen: the frame counts as swapped at once.
    m_engine->reportSwap(m_render);
    ++m_swapsReported;
    doneCurrent();
    ++m_framesSkipped;
}

void VoraVideoView::onFrameSwapped()
{
    if (!m_render || !m_swapOwed) return;
    m_swapOwed = false;
    m_engine->reportSwap(m_render);
    ++m_swapsReported;
}

void VoraVideoView::paintGL()
{
    if (!m_render || !m_drawingReady) {
        // Nothing attached yet, or drawing not ready yet: plain black. A frame waiting stays
        // pending and is drawn once drawing is ready.
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const bool newFrame = m_framePending;
    m_framePending = false;
    m_frameTimer.stop();
    const qreal ratio = devicePixelRatioF();
    m_engine->render(m_render, {.framebuffer = int(defaultFramebufferObject()),
                                .width = int(width() * ratio),
                                .height = int(height() * ratio),
                                .flipY = true});
    // A frame mpv handed over is reported once the window has swapped it onto the screen.
    if (newFrame) m_swapOwed = true;
    // Until mpv hands over its first frame it draws black; only real frames are counted.
    if (!m_hasFrame) return;
    ++m_framesDrawn;
    if (m_framesDrawn == 1) Q_EMIT firstFrameDrawn();
    Q_EMIT frameDrawn();
}
