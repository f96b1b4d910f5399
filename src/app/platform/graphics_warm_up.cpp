#include "platform/graphics_warm_up.h"

#include "tools/log.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroThread>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>
#include <functional>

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
Q_SIGNALS:
    void finished();
};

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
    Log::d(made ? QStringLiteral("OpenGL warmed up") : QStringLiteral("OpenGL warm-up made no context"));
#else
    co_return;
#endif
}

} // namespace

QCoro::Task<void> warmUpGraphics()
{
    // Waiters resume from the event loop after the signal, so the object stays for the process.
    static WarmUpRun* state = nullptr;
    if (state) {
        if (!state->done) co_await qCoro(state, &WarmUpRun::finished);
        co_return;
    }
    state = new WarmUpRun;
    state->setParent(qApp);
    auto work = run();
    co_await work;
    state->done = true;
    Q_EMIT state->finished();
}

} // namespace platform

#include "graphics_warm_up.moc"
