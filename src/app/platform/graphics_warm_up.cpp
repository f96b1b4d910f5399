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
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSysInfo>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#if defined(VORA_HAVE_GLX)
#include <GL/glx.h>
#include <QtGui/qguiapplication_platform.h>
// Xlib's event names clash with the toolkit's.
#undef Expose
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
// The cover goes at the latest after this long, whatever the new native window did.
constexpr int kLongestCoverMs = 2000;

const char* const kPrimerName = "videoCompositionPrimer";
const char* const kCoverName = "videoCompositionCover";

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

// Tells when a window is on screen and idle: no repaint asked for kQuietMs, checked again until
// it is exposed. A window that keeps repainting is waited for as long as it does: the change is
// never made in the middle of a scroll or an animation. Tells too (from a timer, never from the
// window's destructor) when the window has gone.
class QuietWatch : public QObject {
    Q_OBJECT
public:
    explicit QuietWatch(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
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
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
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
};

QCoro::Task<void> untilQuiet(QWidget* window)
{
    QuietWatch watch(window);
    co_await qCoro(&watch, &QuietWatch::ready);
}

#if defined(VORA_HAVE_GLX)
// The toolkit's X display; null when it does not run on X11.
Display* xDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
#endif

// Sends what is queued on the X connection and waits until the server has handled it.
void syncDisplay()
{
#if defined(VORA_HAVE_GLX)
    if (Display* display = xDisplay()) XSync(display, False);
#endif
}

// Makes `picture` the X window's background: the server then fills any part of the window that
// comes into view with it at once, without waiting for the client to repaint. Windows of other
// pixel formats keep painting it only through the toolkit.
void setServerBackground(QWidget* widget, const QPixmap& picture)
{
#if defined(VORA_HAVE_GLX)
    Display* display = xDisplay();
    if (!display || picture.isNull()) return;
    const auto window = static_cast<Window>(widget->winId());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->c_class != TrueColor || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0x00ff00 || visual->blue_mask != 0x0000ff)
        return;
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    XImage* rows = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(image.bits()),
                                unsigned(width), unsigned(height), 32, int(image.bytesPerLine()));
    if (!rows) return;
    // The rows are 32-bit words in this machine's order; Xlib converts them to the server's.
    rows->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    const Pixmap background = XCreatePixmap(display, window, unsigned(width), unsigned(height), 24);
    GC gc = XCreateGC(display, background, 0, nullptr);
    XPutImage(display, background, gc, rows, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    rows->data = nullptr; // the rows belong to `image`
    XDestroyImage(rows);
    XSetWindowBackgroundPixmap(display, window, background);
    // The window holds its own reference to the background.
    XFreePixmap(display, background);
    XClearWindow(display, window);
#else
    Q_UNUSED(widget);
    Q_UNUSED(picture);
#endif
}

// The window's picture in a top-level of its own, exactly over it, while the toolkit replaces
// the window's native window: until the new one is on screen and has drawn, the viewer would see
// black (or the desktop) there. The X server itself fills the cover with the picture, so it is
// never seen empty either. It takes neither the focus nor input: clicks go through to the window.
// It goes on the turn after the window's first paint in its new native window, or after
// kLongestCoverMs, and the window repaints in that turn.
class SwitchCover : public QWidget {
public:
    explicit SwitchCover(QWidget* window)
        // (The X11 plugin adds "stays on top" to a tool tip's flags and, when they lacked it,
        // replaces the native window when it is shown, losing its input shape: it is given here.)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowTransparentForInput),
          m_window(window), m_picture(window->grab())
    {
        setObjectName(QLatin1String(kCoverName));
        setWindowTitle(QLatin1String(kCoverName));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->geometry());
        m_cap.setSingleShot(true);
        connect(&m_cap, &QTimer::timeout, this, [this] {
            Log::d(QStringLiteral("the window's new native window did not paint in time: its cover goes"));
            remove();
        });
        m_shown.start();
    }
    ~SwitchCover() override { unwatch(); }

    // Puts the picture on screen over the window.
    void showOver()
    {
        create();
        setServerBackground(this, m_picture);
        show();
        raise();
        syncDisplay();
    }

    // From now on, waits for the window's new native window to paint. That window was mapped
    // above the cover: the cover goes back on top.
    void watch()
    {
        raise();
        syncDisplay();
        m_cap.start(kLongestCoverMs);
        if (!m_window) {
            remove();
            return;
        }
        m_handle = m_window->windowHandle();
        m_window->installEventFilter(this);
        if (m_handle) m_handle->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_picture); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_handle && watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed())
            m_exposed = true;
        if (watched == m_window && m_exposed && !m_removing &&
            (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)) {
            m_removing = true;
            QTimer::singleShot(0, this, &SwitchCover::remove);
        }
        return false;
    }

private:
    void unwatch()
    {
        if (m_window) m_window->removeEventFilter(this);
        if (m_handle) m_handle->removeEventFilter(this);
    }

    // What the window drew under the cover was clipped away: it draws again as soon as the
    // cover is off, in this turn. Until then the screen keeps the cover's picture there.
    void remove()
    {
        Log::d(QStringLiteral("window cover removed after %1 ms").arg(m_shown.elapsed()));
        unwatch();
        m_cap.stop();
        hide();
        if (m_window && m_window->isVisible()) m_window->repaint();
        syncDisplay();
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QPixmap m_picture;
    QTimer m_cap;
    QElapsedTimer m_shown;
    bool m_exposed = false;
    bool m_removing = false;
};

// The toolkit replaces the window's native window when the first OpenGL widget joins it; the
// new one starts out in the plain state and without the focus.
void switchToOpenGL(QWidget* window)
{
    const Qt::WindowStates states = window->windowState() & ~Qt::WindowActive;
    const bool active = window->isActiveWindow();
    // Owned by itself: it deletes itself once the new native window has painted.
    auto* cover = new SwitchCover(window);
    cover->showOver();
    auto* primer = new QOpenGLWidget;
    primer->setObjectName(QLatin1String(kPrimerName));
    primer->setAttribute(Qt::WA_TransparentForMouseEvents);
    primer->hide();
    primer->setParent(window);
    if (QWindow* handle = window->windowHandle(); handle && handle->windowStates() != states)
        handle->setWindowStates(states);
    if (active) window->activateWindow();
    cover->watch();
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
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (!integration.isEmpty() && integration != "xcb_glx") return nullptr;
    return xDisplay();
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
    composeForVideo(target);
}

void composeForVideo(QWidget* host)
{
    QWidget* window = host ? host->window() : nullptr;
    if (!window || composesWithOpenGL(window) || !onScreen(window)) return;
    QElapsedTimer clock;
    clock.start();
    switchToOpenGL(window);
    Log::d(QStringLiteral("window composes with OpenGL (%1 ms)").arg(clock.elapsed()));
}

} // namespace platform

#include "graphics_warm_up.moc"
