#include "platform/graphics_warm_up.h"

#include "tools/log.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroThread>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#if defined(VORA_HAVE_GLX)
#include <GL/glx.h>
#include <QtGui/qguiapplication_platform.h>
#endif

namespace platform {

namespace {

// The running warm-up, for callers that come while it runs.
class WarmUpRun : public QObject {
    Q_OBJECT
public:
    bool done = false;
    bool contextMade = false;
Q_SIGNALS:
    void finished();
};

WarmUpRun* warmUpState = nullptr;

// The window has not asked for a repaint for this long: it idles.
constexpr int kQuietMs = 300;
// A window that keeps repainting (an animation) is not waited for longer than this.
constexpr int kLongestQuietWaitMs = 4000;

const char* const kPrimerName = "videoCompositionPrimer";

bool onScreen(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return window->isVisible() && !window->isMinimized() && handle && handle->isExposed();
}

bool composesWithOpenGL(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->surfaceType() == QSurface::OpenGLSurface;
}

// Tells when a window is on screen and idle: no repaint asked for kQuietMs (or, repainting all
// along, for kLongestQuietWaitMs), checked again until it is exposed. Tells too (from a timer,
// never from the window's destructor) when the window has gone.
class QuietWatch : public QObject {
    Q_OBJECT
public:
    explicit QuietWatch(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
        m_since.start();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &QuietWatch::check);
        m_timer.start(kQuietMs);
    }
    ~QuietWatch() override
    {
        if (m_window) m_window->removeEventFilter(this);
    }

Q_SIGNALS:
    void ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest && m_since.elapsed() < kLongestQuietWaitMs)
            m_timer.start(kQuietMs);
        return false;
    }

private:
    void check()
    {
        if (!m_window || onScreen(m_window)) {
            Q_EMIT ready();
            return;
        }
        m_timer.start(kQuietMs);
    }

    QPointer<QWidget> m_window;
    QTimer m_timer;
    QElapsedTimer m_since;
};

QCoro::Task<void> untilQuiet(QWidget* window)
{
    QuietWatch watch(window);
    co_await qCoro(&watch, &QuietWatch::ready);
}

// The toolkit replaces the window's native window when the first OpenGL widget joins it; the
// new one starts out in the plain state and without the focus.
void switchToOpenGL(QWidget* window)
{
    const Qt::WindowStates states = window->windowState() & ~Qt::WindowActive;
    const bool active = window->isActiveWindow();
    auto* primer = new QOpenGLWidget;
    primer->setObjectName(QLatin1String(kPrimerName));
    primer->setAttribute(Qt::WA_TransparentForMouseEvents);
    primer->hide();
    primer->setParent(window);
    if (QWindow* handle = window->windowHandle(); handle && handle->windowStates() != states)
        handle->setWindowStates(states);
    if (active) window->activateWindow();
}

// Runs `work` on a thread of its own; the event loop runs on meanwhile. A quitting application
// waits for the thread before it tears the display down.
QCoro::Task<void> onWorker(std::function<void()> work)
{
    QThread* thread = QThread::create(std::move(work));
    const QMetaObject::Connection quitting =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
    thread->start();
    auto finished = qCoro(thread).waitForFinished();
    co_await finished;
    QObject::disconnect(quitting);
    delete thread;
}

#if defined(VORA_HAVE_GLX)
// The toolkit's X display when it draws OpenGL through GLX there; null otherwise.
Display* glxDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return nullptr;
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (!integration.isEmpty() && integration != "xcb_glx") return nullptr;
    return x11->display();
}
#endif

QCoro::Task<void> run()
{
#if defined(VORA_HAVE_GLX)
    Display* display = glxDisplay();
    if (!display) co_return;
    // The first GLX call on the display loads the driver.
    // (Tasks are named before they are awaited: this compiler mishandles temporaries there.)
    auto loadDriver = onWorker([display] { glXQueryExtensionsString(display, DefaultScreen(display)); });
    co_await loadDriver;
    // Surfaces are made on the UI thread: cheap now. The first context is made on a worker.
    QOffscreenSurface surface;
    surface.create();
    if (!surface.isValid()) co_return;
    bool made = false;
    auto firstContext = onWorker([&surface, &made] {
        QOpenGLContext context;
        made = context.create() && context.makeCurrent(&surface);
        if (made) context.doneCurrent();
    });
    co_await firstContext;
    if (warmUpState) warmUpState->contextMade = made;
    Log::d(made ? QStringLiteral("OpenGL warmed up") : QStringLiteral("OpenGL warm-up made no context"));
#else
    co_return;
#endif
}

} // namespace

QCoro::Task<void> warmUpGraphics()
{
    // Waiters resume from the event loop after the signal, so the object stays for the process.
    if (WarmUpRun* state = warmUpState) {
        if (!state->done) co_await qCoro(state, &WarmUpRun::finished);
        co_return;
    }
    WarmUpRun* state = warmUpState = new WarmUpRun;
    state->setParent(qApp);
    auto work = run();
    co_await work;
    state->done = true;
    Q_EMIT state->finished();
}

bool openGLWarmedUp() { return warmUpState && warmUpState->done && warmUpState->contextMade; }

QCoro::Task<void> prepareVideoComposition(QWidget* window)
{
    const QPointer<QWidget> target(window ? window->window() : nullptr);
    if (!target) co_return;
    auto warmUp = warmUpGraphics();
    co_await warmUp;
    if (!target || !openGLWarmedUp() || composesWithOpenGL(target)) co_return;
    auto quiet = untilQuiet(target);
    co_await quiet;
    // A video view may have joined meanwhile.
    if (!target || composesWithOpenGL(target) || !onScreen(target)) co_return;
    QElapsedTimer clock;
    clock.start();
    switchToOpenGL(target);
    Log::d(QStringLiteral("window composes with OpenGL (%1 ms)").arg(clock.elapsed()));
}

} // namespace platform

#include "graphics_warm_up.moc"
