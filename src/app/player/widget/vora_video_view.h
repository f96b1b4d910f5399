#pragma once

#include <QCoro/QCoroTask>
#include <QOpenGLWidget>
#include <QTimer>
#include <memory>

struct mpv_handle;
struct mpv_render_context;
namespace engine {
class PlayerEngine;
}

// The picture of one player: an OpenGL view that owns the core's render context. The core
// must be created with vo=libmpv and be attached before the first file loads; the render
// context is made in initializeGL (or at attach time when GL is already up) and must be freed
// (releaseRenderContext, or destroying the view) before the core is destroyed.
//
// mpv letter-boxes the picture into the whole view on black, so the view keeps the video's
// aspect at any size. While the window is minimised or the view is hidden the frames are still
// consumed (without drawing), otherwise playback would stall on a full frame queue.
//
// The UI thread never waits for mpv's clock: a frame is rendered without blocking, at the time
// mpv wants it shown (a precise timer up to that moment), and every swap of a frame is reported
// back so mpv keeps audio and video in step.
class VoraVideoView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit VoraVideoView(QWidget* parent = nullptr);
    ~VoraVideoView() override;

    // Not owned. Attaching another core frees the context made for the previous one first.
    // The longest the process's first video view stays black, from its making, while what it draws
    // with is compiled on a worker (see warmUpVideoDrawing); then it draws (and compiles) all the same.
    static constexpr int kLongestDrawingHoldMs = 1500;

    void attach(mpv_handle* handle);
    mpv_handle* handle() const { return m_handle; }
    // Frees the render context with this view's GL context current. Safe to call twice.
    void releaseRenderContext();
    bool hasRenderContext() const { return m_render != nullptr; }

    // The longest a leaving view waits for its core's video output to stop (see leave).
    static constexpr int kLongestOutputStopMs = 2000;
    // Lets the render context go without the UI thread waiting: freed while the core's video
    // output runs, it waits for the output to stop, and the output waits for this thread to take
    // its frame. `outputStopped` is the core dropping its output on its own threads (done once
    // stopped). The view leaves its parent for its window, hidden, takes the frames still handed
    // over, frees the context once the output has stopped (after kLongestOutputStopMs at the
    // latest), lets `core` go and deletes itself; `core` keeps the core alive until then. Without
    // a shown window to wait in, the context is freed at once and the view stays where it is.
    void leave(QCoro::Task<int> outputStopped, std::shared_ptr<void> core);
    // Whether leave would wait in the window (a render context, and a shown window to wait in).
    bool canLeave() const;
    bool isLeaving() const { return m_leaving; }

    // Frames drawn into the view, and frames consumed without drawing while not exposed.
    int framesDrawn() const { return m_framesDrawn; }
    int framesSkipped() const { return m_framesSkipped; }
    // Frames whose swap was reported to mpv.
    int swapsReported() const { return m_swapsReported; }

Q_SIGNALS:
    void firstFrameDrawn();
    void frameDrawn();
    // A render context exists for the attached core: its file may load now.
    void renderContextReady();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void createRenderContext();
    void finishLeaving();
    // Drawing is ready (see m_drawingReady): the frame waiting is drawn.
    void startDrawing();
    void onMpvUpdate();
    void onFrameSwapped();
    void skipFrame();
    bool isExposedOnScreen() const;

    QMetaObject::Connection m_contextHook;
    mpv_handle* m_handle = nullptr;
    // The engine that made the render context; set with it.
    engine::PlayerEngine* m_engine = nullptr;
    mpv_render_context* m_render = nullptr;
    QTimer m_frameTimer;
    // Whether frames are drawn: not before what the process's first video draws with has been
    // compiled on a worker (see warmUpVideoDrawing), for at most kLongestDrawingHoldMs.
    bool m_drawingReady = true;
    bool m_hasFrame = false;
    // mpv handed over a frame that is not rendered yet / rendered but not swapped yet.
    bool m_framePending = false;
    bool m_swapOwed = false;
    int m_framesDrawn = 0;
    int m_framesSkipped = 0;
    int m_swapsReported = 0;
    // Leaving (see leave): the core held until the render context is freed.
    bool m_leaving = false;
    bool m_left = false;
    std::shared_ptr<void> m_heldCore;
};
