#include "platform/graphics_warm_up.h"

#include "platform/memory_policy.h"
#include "platform/once_per_process.h"
#include "tools/log.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPluginLoader>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Whether a window flushes through OpenGL, and what with, is the toolkit's own business: there is
// no public interface to make its native window compose with OpenGL in place.
#include <QtGui/private/qrhi_p.h>
#include <QtGui/private/qwindow_p.h>
#include <QtGui/qpa/qplatformbackingstore.h>
#include <QtWidgets/private/qwidget_p.h>

#if defined(VORA_HAVE_GLX)
#include <GL/glx.h>
#include <QtGui/qguiapplication_platform.h>
// Xlib's event names clash with the toolkit's.
#undef Expose
#undef KeyPress
#undef KeyRelease
#endif

namespace platform {

namespace {

// The warm-up, once begun; and whether it made a context.
OncePerProcess* warmUpRun = nullptr;
bool warmUpMadeContext = false;
// When the warm-up began (steady clock ticks, 0 before), set before it waits for anything.
std::atomic<std::chrono::steady_clock::rep> warmUpBeganTicks{0};

// The window has not asked for a repaint for this long: it idles.
constexpr int kQuietMs = 300;
// The viewer has not touched the application for this long: they are away, not pausing between
// two steps of a scroll.
constexpr int kAwayMs = 2000;

const char* const kPrimerName = "videoCompositionPrimer";
// Set on a window once it has presented through OpenGL.
const char* const kPresentedName = "_vora_presentedThroughOpenGL";
// Set on a window whose composition has been compiled ahead of its first video (or is being).
const char* const kCompilingName = "_vora_compositionCompiling";
// Set on a window once it has composed a video's picture, or a stand-in for one (see
// presentOverPictureOnce).
const char* const kPictureStateCompiledName = "_vora_pictureStateCompiled";
// Set on a window whose composition for a video is being made ready ahead of the video.
const char* const kComposingAheadName = "_vora_composingAhead";
// Set on a window whose native window was made for OpenGL, drawing directly all the same.
const char* const kMadeForOpenGLName = "_vora_madeForOpenGL";

bool onScreen(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return window->isVisible() && !window->isMinimized() && handle && handle->isExposed();
}

// Whether the window's native window exists (the toolkit has created it).
bool hasNativeWindow(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->handle();
}

QRhi* backingStoreRhi(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    return store && store->handle() ? store->handle()->rhi() : nullptr;
}

// The largest image of the window's content, in bytes: the window filling its screen.
long long largestImageBytes(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen) return 0;
    const QSize pixels = screen->size() * screen->devicePixelRatio();
    return 4LL * pixels.width() * pixels.height();
}

// What composing with OpenGL copies at each flush is kept warm meanwhile (see
// holdWindowSizedBlocks).
void holdWhileComposing(const QWidget* window, bool on) { holdWindowSizedBlocks(on ? largestImageBytes(window) : 0); }

// The toolkit marks each widget on the way from a window down to an OpenGL widget it ever held, and
// takes a marked window to compose with OpenGL for good: mapped again (restored, back from another
// workspace), a window drawing directly then presents nothing and shows what the desktop left
// there. Once the OpenGL widgets have gone the marks go too; one that joins later marks its way
// anew (as do any others drawn through a texture that are left).
void clearTextureMarks(QWidget* window)
{
    QWidgetPrivate::get(window)->textureChildSeen = 0;
    const QList<QWidget*> inside = window->findChildren<QWidget*>();
    for (QWidget* widget : inside)
        if (widget->window() == window) QWidgetPrivate::get(widget)->textureChildSeen = 0;
    for (QWidget* widget : inside)
        if (widget->window() == window && QWidgetPrivate::get(widget)->renderToTexture)
            QWidgetPrivate::get(widget)->setTextureChildSeen();
}

// Whether the window flushes its content through OpenGL, or directly.
void setComposing(QWidget* window, bool on)
{
    QWidgetPrivate::get(window)->usesRhiFlush = on;
    if (!on) clearTextureMarks(window);
    holdWhileComposing(window, on);
}

// When the viewer last gave the application any input.
class InputClock : public QObject {
public:
    static InputClock& instance()
    {
        static auto* clock = [] {
            auto* made = new InputClock;
            made->setParent(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *clock;
    }
    qint64 sinceInput() const { return m_last.elapsed(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::InputMethod:
            m_last.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    InputClock() { m_last.start(); }
    QElapsedTimer m_last;
};

// Tells when the viewer is away from a window that is on screen: no input to the application for
// kAwayMs, and no repaint asked for kQuietMs. Checked again until both hold; a window that keeps
// repainting, or a viewer who keeps scrolling with pauses, is waited for as long as they do.
// Tells too (from a timer, never from the window's destructor) when the window has gone.
class AwayWatch : public QObject {
    Q_OBJECT
public:
    explicit AwayWatch(QWidget* window) : m_window(window)
    {
        InputClock::instance();
        window->installEventFilter(this);
        m_sinceRepaint.start();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &AwayWatch::check);
        m_timer.start(kQuietMs);
    }
    ~AwayWatch() override
    {
        if (m_window) m_window->removeEventFilter(this);
    }

Q_SIGNALS:
    void ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) m_sinceRepaint.start();
        return false;
    }

private:
    void check()
    {
        if (!m_window) {
            Q_EMIT ready();
            return;
        }
        const qint64 away = InputClock::instance().sinceInput();
        if (onScreen(m_window) && m_sinceRepaint.elapsed() >= kQuietMs && away >= kAwayMs) {
            Q_EMIT ready();
            return;
        }
        const qint64 left = qMax(kQuietMs - m_sinceRepaint.elapsed(), kAwayMs - away);
        m_timer.start(int(qBound<qint64>(20, left, qint64(kAwayMs))));
    }

    QPointer<QWidget> m_window;
    QElapsedTimer m_sinceRepaint;
    QTimer m_timer;
};

QCoro::Task<void> untilAway(QWidget* window)
{
    AwayWatch watch(window);
    co_await qCoro(&watch, &AwayWatch::ready);
}

// Whether the window's native window was made for OpenGL (see composeWithOpenGLFromTheStart).
bool madeForOpenGL(const QWidget* window) { return window->property(kMadeForOpenGLName).toBool(); }

// What the toolkit draws with OpenGL through.
enum class GlStack { Unsupported, Glx, XcbEgl, Wayland };

GlStack glStack()
{
    if (!qGuiApp) return GlStack::Unsupported;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return GlStack::Wayland;
    if (platform != QLatin1String("xcb")) return GlStack::Unsupported;
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (integration == "xcb_egl") return GlStack::XcbEgl;
    if (integration.isEmpty() || integration == "xcb_glx") return GlStack::Glx;
    return GlStack::Unsupported;
}

#if defined(VORA_HAVE_GLX)
// The toolkit's X display; null when it does not run on X11.
Display* xDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The toolkit's X display when it draws OpenGL through GLX there; null otherwise.
Display* glxDisplay() { return glStack() == GlStack::Glx ? xDisplay() : nullptr; }
#endif

// Whether OpenGL can draw into the window's own native window.
// - GLX: its visual is one that GLX renders windows of (an X server's default visual is, as a rule).
// - EGL, on X11 and on Wayland: only a native window the toolkit made for OpenGL (see
//   composeWithOpenGLFromTheStart). One made for drawing directly has no EGL surface and cannot
//   be given one: the toolkit would replace it.
bool openGLCanDrawInto(QWidget* window)
{
    if (!hasNativeWindow(window)) return false;
    switch (glStack()) {
    case GlStack::XcbEgl:
    case GlStack::Wayland:
        return madeForOpenGL(window) && window->windowHandle()->surfaceType() == QSurface::OpenGLSurface;
    case GlStack::Glx:
        break;
    case GlStack::Unsupported:
        return false;
    }
#if defined(VORA_HAVE_GLX)
    Display* display = glxDisplay();
    if (!display) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, static_cast<Window>(window->winId()), &attributes)) return false;
    const VisualID visual = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, XScreenNumberOfScreen(attributes.screen), &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        int id = 0;
        int drawables = 0;
        int render = 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id);
        glXGetFBConfigAttrib(display, configs[i], GLX_DRAWABLE_TYPE, &drawables);
        glXGetFBConfigAttrib(display, configs[i], GLX_RENDER_TYPE, &render);
        found = VisualID(id) == visual && (drawables & GLX_WINDOW_BIT) && (render & GLX_RGBA_BIT);
    }
    if (configs) XFree(configs);
    return found;
#else
    return false;
#endif
}

// Gives the window's backing store what it composes with OpenGL with, on the window's own native
// window: the toolkit would otherwise replace that native window with a new one, which the desktop
// sees as a window closed and another opened (the focus and the stacking taken, input to the old
// one lost). The window goes on drawing directly until a video view joins it.
bool makeReady(QWidget* window)
{
    if (backingStoreRhi(window)) return true;
    if (!hasNativeWindow(window) || !openGLCanDrawInto(window)) return false;
    QWindow* handle = window->windowHandle();
    // Only the toolkit's record of the surface changes: it then has no reason to replace it.
    handle->setSurfaceType(QSurface::OpenGLSurface);
    window->backingStore()->handle()->setRhiConfig(QPlatformBackingStoreRhiConfig(QPlatformBackingStoreRhiConfig::OpenGL));
    if (backingStoreRhi(window)) return true;
    handle->setSurfaceType(QSurface::RasterSurface);
    Log::d(QStringLiteral("the window cannot compose with OpenGL in its own native window"));
    return false;
}

// Presents the window's current content once through OpenGL, as it stands (nothing is painted
// again), and goes on drawing it directly: what its first video view would otherwise pay on its
// way to the screen (the swap chain, the compositor's pipelines) is paid now.
void presentOnce(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (composesWithOpenGL(window) || !backingStoreRhi(window) || !store) return;
    QPlatformTextureList noTextures;
    // Blended as the toolkit composes the window (a translucent one is), so that this is the state
    // its own flushes draw in.
    const auto result =
        store->handle()->rhiFlush(window->windowHandle(), window->devicePixelRatio(), QRegion(window->rect()), QPoint(),
                                  &noTextures, window->testAttribute(Qt::WA_TranslucentBackground));
    if (result == QPlatformBackingStore::FlushSuccess) window->setProperty(kPresentedName, true);
}

// Presents the window's content once more through OpenGL, over a stand-in for the picture of a
// video view in `host`: the toolkit draws a video view's picture unblended, a state of its own
// whose driver code a software rasteriser compiles at its first use. The stand-in has the
// picture's format, its sides are powers of two where the host's are (the driver's code depends
// on that too), and it is the colour the composition clears to, under the host's opaque content:
// what reaches the screen is the content as it stands.
void presentOverPictureOnce(QWidget* window, QWidget* host)
{
    QBackingStore* store = window->backingStore();
    QRhi* rhi = backingStoreRhi(window);
    if (!store || !rhi || composesWithOpenGL(window) || window->property(kPictureStateCompiledName).toBool()) return;
    const qreal ratio = window->devicePixelRatio();
    const QRect where(host->mapTo(window, QPoint()), host->size());
    const QSize pixels = where.size() * ratio;
    if (pixels.isEmpty()) return;
    std::unique_ptr<QRhiTexture> picture(rhi->newTexture(QRhiTexture::RGBA8, pixels, 1, QRhiTexture::RenderTarget));
    if (!picture->create()) return;
    const bool translucent = window->testAttribute(Qt::WA_TranslucentBackground);
    QImage fill(pixels, QImage::Format_RGBA8888_Premultiplied);
    fill.fill(translucent ? Qt::transparent : Qt::black);
    QRhiCommandBuffer* commands = nullptr;
    if (rhi->beginOffscreenFrame(&commands) != QRhi::FrameOpSuccess) return;
    QRhiResourceUpdateBatch* upload = rhi->nextResourceUpdateBatch();
    upload->uploadTexture(picture.get(), fill);
    commands->resourceUpdate(upload);
    rhi->endOffscreenFrame();
    QPlatformTextureList textures;
    // The part of it on screen (all of it): an empty one is not drawn at all.
    textures.appendTexture(host, picture.get(), where, QRect(QPoint(), where.size()));
    const auto result = store->handle()->rhiFlush(window->windowHandle(), ratio, QRegion(window->rect()), QPoint(),
                                                  &textures, translucent);
    if (result == QPlatformBackingStore::FlushSuccess) window->setProperty(kPictureStateCompiledName, true);
}

// A hidden OpenGL widget that never draws: the toolkit makes a window holding one compose with
// OpenGL, and keeps it so.
void addPrimer(QWidget* window)
{
    auto* primer = new QOpenGLWidget;
    primer->setObjectName(QLatin1String(kPrimerName));
    primer->setAttribute(Qt::WA_TransparentForMouseEvents);
    primer->hide();
    primer->setParent(window);
}

// Tells when the toolkit has made the window's native window (the window shows).
class NativeWindowWatch : public QObject {
    Q_OBJECT
public:
    explicit NativeWindowWatch(QWidget* window) : QObject(window) { window->installEventFilter(this); }

Q_SIGNALS:
    void made();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent() &&
            static_cast<QWidget*>(watched)->testAttribute(Qt::WA_WState_Created)) {
            watched->removeEventFilter(this);
            Q_EMIT made();
        }
        return false;
    }
};

// Where the window's own native window cannot take OpenGL, the toolkit replaces it when the first
// OpenGL widget joins the window; the new one starts out in the plain state and without the focus.
void replaceNativeWindow(QWidget* window)
{
    const Qt::WindowStates states = window->windowState() & ~Qt::WindowActive;
    const bool active = window->isActiveWindow();
    addPrimer(window);
    if (QWindow* handle = window->windowHandle(); handle && handle->windowStates() != states)
        handle->setWindowStates(states);
    if (active) window->activateWindow();
}

// A backing store of its own over an image, for a window that is never shown: only its composition
// through OpenGL is used.
class ScratchBackingStore : public QPlatformBackingStore {
public:
    ScratchBackingStore(QWindow* window, QImage::Format format) : QPlatformBackingStore(window), m_format(format) {}
    QPaintDevice* paintDevice() override { return &m_image; }
    void flush(QWindow*, const QRegion&, const QPoint&) override {}
    void resize(const QSize& size, const QRegion&) override
    {
        m_image = QImage(size, m_format);
        m_image.fill(Qt::white);
    }
    QImage toImage() const override { return m_image; }

private:
    QImage::Format m_format;
    QImage m_image;
};

// A window's first presentation through OpenGL compiles what the toolkit composes with: its
// shaders, and the driver's code for them in the state it draws them in. With a software
// rasteriser that is about half of that presentation's time, on the UI thread. Here the same
// composition runs on a worker, into a window of the same kind and size that is never shown: the
// toolkit's program cache and the driver's shader cache (both on disk, keyed on the shaders and the
// state) then hold what the window's own first presentation needs, and its first with a video.
// Where an OpenGL context cannot be made on a worker without a window of its own (no pixel buffers:
// the toolkit would make a window off the UI thread), nothing is done.
QCoro::Task<void> compileCompositionOnWorker(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !store || !store->handle() || !openGLCanDrawInto(window)) co_return;
    // A window that has composed before holds what its compositor compiled.
    if (backingStoreRhi(window)) co_return;
    {
        QOffscreenSurface probe;
        probe.setFormat(handle->requestedFormat());
        probe.create();
        if (!probe.handle()) co_return;
    }
    const QImage current = store->handle()->toImage();
    if (current.isNull()) co_return;
    QElapsedTimer clock;
    clock.start();
    // Made as the window's own native window was: for drawing directly and then told OpenGL (see
    // makeReady), or for OpenGL from the start (see composeWithOpenGLFromTheStart).
    auto scratch = std::make_unique<QWindow>(handle->screen());
    scratch->setFormat(handle->requestedFormat());
    scratch->setSurfaceType(madeForOpenGL(window) ? QSurface::OpenGLSurface : QSurface::RasterSurface);
    scratch->resize(handle->size());
    scratch->create();
    scratch->setSurfaceType(QSurface::OpenGLSurface);
    // The toolkit composes only a window that has been exposed; this one never shows.
    qt_window_private(scratch.get())->receivedExpose = true;
    // A translucent window's content is blended as it is composed: another pipeline state.
    const bool translucent = window->testAttribute(Qt::WA_TranslucentBackground);
    const QImage::Format format = current.format();
    const QSize pixels = current.size();
    const qreal ratio = current.devicePixelRatio();
    QWindow* const target = scratch.get();
    QThread* const ui = QThread::currentThread();
    bool presented = false;
    auto compile = onOwnThread(
        [target, format, pixels, ratio, translucent, ui, &presented] {
            {
                ScratchBackingStore scratchStore(target, format);
                scratchStore.setRhiConfig(QPlatformBackingStoreRhiConfig(QPlatformBackingStoreRhiConfig::OpenGL));
                if (QRhi* rhi = scratchStore.rhi()) {
                    scratchStore.resize(pixels, QRegion());
                    const QRegion whole(QRect(QPoint(), pixels / ratio));
                    QPlatformTextureList noTextures;
                    presented = scratchStore.rhiFlush(target, ratio, whole, QPoint(), &noTextures, translucent) ==
                                QPlatformBackingStore::FlushSuccess;
                    // Then as with a video view in it (see presentOverPictureOnce): a picture of the
                    // view's format under the content, whose state is the other one the window's first
                    // composition with a video compiles.
                    const QSize picturePixels = pixels / 2;
                    std::unique_ptr<QRhiTexture> picture(
                        rhi->newTexture(QRhiTexture::RGBA8, picturePixels, 1, QRhiTexture::RenderTarget));
                    if (presented && picture->create()) {
                        const QRect where(QPoint(), picturePixels / ratio);
                        QPlatformTextureList withPicture;
                        withPicture.appendTexture(nullptr, picture.get(), where, QRect(QPoint(), where.size()));
                        presented = scratchStore.rhiFlush(target, ratio, whole, QPoint(), &withPicture, translucent) ==
                                    QPlatformBackingStore::FlushSuccess;
                    }
                }
            }
            target->moveToThread(ui);
        },
        // The backing store watches its window from the thread it works on.
        target);
    co_await compile;
    Log::d(presented ? QStringLiteral("composition compiled on a worker (%1 ms)").arg(clock.elapsed())
                     : QStringLiteral("composition could not be compiled on a worker"));
}

// The toolkit's plugins for OpenGL on X11, read (and the one for `stack` loaded) here, on a
// worker. The toolkit looks for them as its first OpenGL surface is made: it maps each file to
// read it and loads the one it uses. On the UI thread that is a wait on the library loader's lock
// and on the process's memory map whenever another thread is loading a library meanwhile. The
// loaders keep what they read (they go to `ui`): the toolkit's own search then finds the files
// read and its plugin loaded.
std::vector<std::unique_ptr<QPluginLoader>> readX11OpenGLPlugins(GlStack stack, QThread* ui)
{
    std::vector<std::unique_ptr<QPluginLoader>> loaders;
    const QString key = stack == GlStack::Glx ? QStringLiteral("xcb_glx") : QStringLiteral("xcb_egl");
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QFileInfoList files = QDir(folder + QLatin1String("/xcbglintegrations")).entryInfoList(QDir::Files);
        for (const QFileInfo& file : files) {
            auto loader = std::make_unique<QPluginLoader>(file.absoluteFilePath());
            const QJsonArray keys = loader->metaData().value(QLatin1String("MetaData")).toObject().value(
                QLatin1String("Keys")).toArray();
            if (keys.contains(key)) loader->load();
            loader->moveToThread(ui);
            loaders.push_back(std::move(loader));
        }
    }
    return loaders;
}

QCoro::Task<void> run()
{
    const GlStack stack = glStack();
    if (stack == GlStack::Unsupported) co_return;
#if !defined(VORA_HAVE_GLX)
    if (stack == GlStack::Glx) co_return;
#endif
    // On a worker: the toolkit's OpenGL plugin on X11, and with GLX the driver, which the first
    // GLX call on the display loads. (With EGL the toolkit loaded the driver as it started, on X11
    // and on Wayland alike; on Wayland its OpenGL plugin too.)
    // (Tasks are named before they are awaited: this compiler mishandles temporaries there.)
    std::vector<std::unique_ptr<QPluginLoader>> plugins;
    if (stack != GlStack::Wayland) {
        QThread* const ui = QThread::currentThread();
#if defined(VORA_HAVE_GLX)
        Display* const display = glxDisplay();
#endif
        auto load = onOwnThread([&] {
            plugins = readX11OpenGLPlugins(stack, ui);
#if defined(VORA_HAVE_GLX)
            if (display) glXQueryExtensionsString(display, DefaultScreen(display));
#endif
        });
        co_await load;
    }
    // Surfaces are made on the UI thread: cheap now. The first context is made on a worker.
    QOffscreenSurface surface;
    surface.create();
    // The toolkit holds what it found from here on.
    plugins.clear();
    if (!surface.isValid()) co_return;
    bool made = false;
    auto firstContext = onOwnThread([&surface, &made] {
        QOpenGLContext context;
        made = context.create() && context.makeCurrent(&surface);
        if (made) context.doneCurrent();
    });
    co_await firstContext;
    warmUpMadeContext = made;
    Log::d(made ? QStringLiteral("OpenGL warmed up") : QStringLiteral("OpenGL warm-up made no context"));
}

} // namespace

QCoro::Task<void> warmUpGraphics()
{
    if (warmUpBeganTicks.load() == 0)
        warmUpBeganTicks.store(std::chrono::steady_clock::now().time_since_epoch().count());
    auto once = OncePerProcess::of(warmUpRun)->run(run);
    co_await once;
}

bool openGLWarmedUp() { return warmUpRun && warmUpRun->isDone() && warmUpMadeContext; }

bool graphicsWarmUpBegun() { return warmUpBeganTicks.load() != 0; }

std::optional<std::chrono::steady_clock::time_point> graphicsWarmUpBeganAt()
{
    const auto ticks = warmUpBeganTicks.load();
    if (ticks == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks));
}

QCoro::Task<void> prepareVideoComposition(QWidget* window)
{
    const QPointer<QWidget> target(window ? window->window() : nullptr);
    if (!target) co_return;
    auto warmUp = warmUpGraphics();
    co_await warmUp;
    if (!target || !openGLWarmedUp()) co_return;
    // What the window's first presentation would compile, compiled on a worker first.
    auto awayFirst = untilAway(target);
    co_await awayFirst;
    if (!target || composesWithOpenGL(target) || !onScreen(target)) co_return;
    if (!target->property(kCompilingName).toBool()) {
        target->setProperty(kCompilingName, true);
        auto compile = compileCompositionOnWorker(target);
        co_await compile;
    }
    // Two short turns, each while the viewer is away.
    for (int step = 0; step < 2; ++step) {
        auto away = untilAway(target);
        co_await away;
        // A video view may have joined meanwhile.
        if (!target || composesWithOpenGL(target) || !onScreen(target)) co_return;
        QElapsedTimer clock;
        clock.start();
        if (step == 0) {
            // The toolkit makes two OpenGL contexts here, the first only to learn the format: what
            // the first frees, the second takes again from the heap rather than from new mappings.
            holdWhileComposing(target, true);
            const bool ready = makeReady(target);
            holdWhileComposing(target, false);
            if (!ready) co_return;
            Log::d(QStringLiteral("window ready to compose with OpenGL (%1 ms)").arg(clock.elapsed()));
        } else {
            presentOnce(target);
            Log::d(QStringLiteral("window presented once through OpenGL (%1 ms)").arg(clock.elapsed()));
        }
    }
}

void composeAheadOfVideo(QWidget* host)
{
    QWidget* top = host ? host->window() : nullptr;
    if (!top || top == host || !openGLWarmedUp() || composesWithOpenGL(top) ||
        top->property(kPictureStateCompiledName).toBool() || top->property(kComposingAheadName).toBool())
        return;
    top->setProperty(kComposingAheadName, true);
    [](QPointer<QWidget> window, QPointer<QWidget> host) -> QCoro::Task<void> {
        // Whether the next step is still the window's to take: a video view that has joined
        // meanwhile made it compose, and its own flushes compile the rest.
        const auto stillAhead = [&window, &host] {
            return window && host && host->window() == window && !composesWithOpenGL(window) && onScreen(window);
        };
        const auto clearMark = qScopeGuard([&window] {
            if (window) window->setProperty(kComposingAheadName, QVariant());
        });
        // Each step in a turn of its own: the entry's own work, and the viewer's input, come between.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!stillAhead()) co_return;
        QElapsedTimer clock;
        if (!backingStoreRhi(window)) {
            clock.start();
            holdWhileComposing(window, true);
            const bool ready = makeReady(window);
            holdWhileComposing(window, false);
            if (!ready) co_return;
            Log::d(QStringLiteral("window ready to compose with OpenGL ahead of its video (%1 ms)")
                       .arg(clock.elapsed()));
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!stillAhead()) co_return;
        }
        if (!presentedThroughOpenGL(window)) {
            clock.start();
            presentOnce(window);
            Log::d(QStringLiteral("window presented once through OpenGL ahead of its video (%1 ms)")
                       .arg(clock.elapsed()));
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!stillAhead()) co_return;
        }
        clock.start();
        presentOverPictureOnce(window, host);
        if (window->property(kPictureStateCompiledName).toBool())
            Log::d(QStringLiteral("window presented over a stand-in for its video's picture (%1 ms)")
                       .arg(clock.elapsed()));
    }(top, host);
}

void composeForVideo(QWidget* host)
{
    QWidget* window = host ? host->window() : nullptr;
    // A window the toolkit has not made yet is made composing with OpenGL once it holds a video.
    if (!window || !hasNativeWindow(window) || composesWithOpenGL(window)) return;
    QElapsedTimer clock;
    clock.start();
    // From here on the window composes, one way or the other (and see the preparation's first step).
    holdWhileComposing(window, true);
    if (makeReady(window)) {
        setComposing(window, true);
        window->setProperty(kPictureStateCompiledName, true);
        Log::d(QStringLiteral("window composes with OpenGL (%1 ms)").arg(clock.elapsed()));
        return;
    }
    replaceNativeWindow(window);
    Log::d(QStringLiteral("window composes with OpenGL in a new native window (%1 ms)").arg(clock.elapsed()));
}

bool composesWithOpenGL(const QWidget* window) { return window && QWidgetPrivate::get(window)->usesRhiFlush; }

bool presentedThroughOpenGL(const QWidget* window) { return window && window->property(kPresentedName).toBool(); }

void composeWithOpenGLFromTheStart(QWidget* window)
{
    const GlStack stack = glStack();
    if (!window || !window->isWindow() || (stack != GlStack::XcbEgl && stack != GlStack::Wayland)) return;
    if (window->testAttribute(Qt::WA_WState_Created)) {
        Log::d(QStringLiteral("the window exists already: its first video view gives it a new native window"));
        return;
    }
    // The primer makes the toolkit make the native window for OpenGL; once it is made, the primer
    // goes and the window draws directly, as any other.
    addPrimer(window);
    auto* watch = new NativeWindowWatch(window);
    // Once the show is over.
    QObject::connect(watch, &NativeWindowWatch::made, window, [window, watch] {
        watch->deleteLater();
        delete window->findChild<QOpenGLWidget*>(QLatin1String(kPrimerName), Qt::FindDirectChildrenOnly);
        const QWindow* handle = window->windowHandle();
        if (!handle || handle->surfaceType() != QSurface::OpenGLSurface) return;
        window->setProperty(kMadeForOpenGLName, true);
        if (!window->findChildren<QOpenGLWidget*>().isEmpty()) return;
        setComposing(window, false);
        window->update();
        Log::d(QStringLiteral("native window made for OpenGL; the window draws directly"));
    }, Qt::QueuedConnection);
}

bool videoCompositionReady(QWidget* window) { return window && backingStoreRhi(window); }

void videoViewLeft(QWidget* host)
{
    QWidget* window = host ? host->window() : nullptr;
    if (!window) return;
    // After the view has gone: a view on its way out (deleted later) calls again from its own end.
    QTimer::singleShot(0, window, [window] {
        if (!composesWithOpenGL(window) || !backingStoreRhi(window)) return;
        // A window whose native window was replaced for OpenGL (the fallback) keeps composing.
        if (window->findChild<QOpenGLWidget*>(QLatin1String(kPrimerName))) return;
        if (!window->findChildren<QOpenGLWidget*>().isEmpty()) return;
        setComposing(window, false);
        window->update();
        Log::d(QStringLiteral("window draws directly again"));
    });
}

QCoro::Task<void> untilViewerAway(QWidget* window)
{
    const QPointer<QWidget> target(window);
    if (!target) co_return;
    co_await untilAway(target);
}

} // namespace platform

#include "graphics_warm_up.moc"
