#include "player/widget/vora_video_view.h"

#include "platform/graphics_warm_up.h"
#include "tools/log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>
#include <mpv/client.h>
#include <mpv/render_gl.h>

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
    if (handle == m_handle) return;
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
    makeCurrent();
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int error = mpv_render_context_create(&m_render, m_handle, params);
    doneCurrent();
    if (error < 0) {
        m_render = nullptr;
        Log::e(QStringLiteral("VoraVideoView: render context failed: %1").arg(QString::fromUtf8(mpv_error_string(error))));
        return;
    }
    // Called on one of mpv's threads: only post to the UI thread. The context is freed (and
    // the callback cleared) before this object goes, and Qt drops posts to a deleted object.
    mpv_render_context_set_update_callback(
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
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
    m_hasFrame = false;
    m_framePending = false;
    m_swapOwed = false;
    m_frameTimer.stop();
    if (haveGl) doneCurrent();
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
    if (!(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME)) return;
    m_hasFrame = true;
    if (!isExposedOnScreen()) {
        // Not on screen: paintGL will not run, so consume the frame here without drawing.
        skipFrame();
        return;
    }
    m_framePending = true;
    // Painted when mpv wants it shown, not earlier: rendering never waits for that moment itself.
    mpv_render_frame_info info{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    qint64 waitUs = 0;
    if (m_handle && mpv_render_context_get_info(m_render, query) >= 0 &&
        (info.flags & MPV_RENDER_FRAME_INFO_PRESENT) && !(info.flags & MPV_RENDER_FRAME_INFO_REDRAW) &&
        info.target_time > 0)
        waitUs = info.target_time - mpv_get_time_us(m_handle) - kPresentLeadUs;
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
    int skip = 1;
    int block = 0;
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), 1, 1, 0};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_render, params);
    // Nothing reaches the screen: the frame counts as swapped at once.
    mpv_render_context_report_swap(m_render);
    ++m_swapsReported;
    doneCurrent();
    ++m_framesSkipped;
}

void VoraVideoView::onFrameSwapped()
{
    if (!m_render || !m_swapOwed) return;
    m_swapOwed = false;
    mpv_render_context_report_swap(m_render);
    ++m_swapsReported;
}

void VoraVideoView::paintGL()
{
    if (!m_render) {
        // Nothing attached yet: plain black.
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const bool newFrame = m_framePending;
    m_framePending = false;
    m_frameTimer.stop();
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    int flipY = 1;
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_render, params);
    // A frame mpv handed over is reported once the window has swapped it onto the screen.
    if (newFrame) m_swapOwed = true;
    // Until mpv hands over its first frame it draws black; only real frames are counted.
    if (!m_hasFrame) return;
    ++m_framesDrawn;
    if (m_framesDrawn == 1) Q_EMIT firstFrameDrawn();
    Q_EMIT frameDrawn();
}
