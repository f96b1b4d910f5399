/*
 * Keeps the application's single main window in a function-local QPointer and offers static
 * operations on it; each operation does nothing while there is no window. MainWindow turns close,
 * state, activation and resize events into calls on the registered WindowListeners through notify.
 * waitUntilReadyToShow applies the options in a later event-loop turn before running its ready
 * step. Dragging goes through the platform WindowDrag service, gated by a shared movable flag.
 */
#include "platform/window_manager.h"

#include "platform/graphics_warm_up.h"
#include "platform/platform_services.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <vector>

namespace {

std::vector<WindowListener*>& listeners()
{
    static std::vector<WindowListener*> list;
    return list;
}

// Calls `op` on each listener registered when the event came, skipping any that left meanwhile.
template <typename Op>
void notify(Op op)
{
    // Copied first, because a callback that adds or removes a listener would otherwise invalidate
    // the loop's iterators.
    const std::vector<WindowListener*> snapshot = listeners();
    for (WindowListener* listener : snapshot) {
        const auto& live = listeners();
        // Checked against the live list for each listener, so one removed by an earlier callback
        // is not called afterwards.
        if (std::find(live.begin(), live.end(), listener) != live.end()) op(listener);
    }
}

class MainWindow final : public QWidget {
public:
    MainWindow()
    {
        setObjectName(QStringLiteral("mainWindow"));
        // The process ends with its last window; the window goes with it.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Where the window could not take OpenGL later without a new native window.
        platform::composeWithOpenGLFromTheStart(this);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Listeners hear of the close before it is accepted, and so before WA_DeleteOnClose
        // deletes the window.
        notify([](WindowListener* l) { l->onWindowClose(); });
        event->accept();
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            const Qt::WindowStates before = change->oldState();
            // Only the move into the minimised state is reported; leaving it has no listener call.
            if (isMinimized() && !(before & Qt::WindowMinimized))
                notify([](WindowListener* l) { l->onWindowMinimize(); });
            // Compares the new state with oldState, so a change that leaves this flag alone
            // reports nothing. For example, a window that was maximised and still is, after only
            // being minimised, gets no maximise call.
            if (isMaximized() != bool(before & Qt::WindowMaximized)) {
                if (isMaximized()) notify([](WindowListener* l) { l->onWindowMaximize(); });
                else notify([](WindowListener* l) { l->onWindowUnmaximize(); });
            }
            if (isFullScreen() != bool(before & Qt::WindowFullScreen)) {
                if (isFullScreen()) notify([](WindowListener* l) { l->onWindowEnterFullScreen(); });
                else notify([](WindowListener* l) { l->onWindowLeaveFullScreen(); });
            }
        }
        QWidget::changeEvent(event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) notify([](WindowListener* l) { l->onWindowFocus(); });
        if (event->type() == QEvent::WindowDeactivate) notify([](WindowListener* l) { l->onWindowBlur(); });
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        notify([](WindowListener* l) { l->onWindowResize(); });
    }
};

QPointer<QWidget>& mainWindow()
{
    // The QPointer goes null when the window deletes itself on close. That is how window() returns
    // null afterwards and every operation becomes a no-op.
    static QPointer<QWidget> window;
    return window;
}

void applyOptions(QWidget* window, const WindowOptions& options)
{
    window->setWindowTitle(options.title);
    window->setMinimumSize(options.minimumSize);
    window->resize(options.size);
    // Only ever adds the frameless flag; a false titleBarHidden leaves any earlier setting as it
    // is.
    if (options.titleBarHidden) window->setWindowFlag(Qt::FramelessWindowHint, true);
    // Before the first show: a translucent surface cannot be asked for later.
    window->setAttribute(Qt::WA_TranslucentBackground, options.backgroundColor.alpha() < 255);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, options.backgroundColor);
    window->setPalette(palette);
    if (options.center) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centres a rectangle of the requested size on the primary screen's available area,
            // frame not counted. For example, 1000×600 on an available 1920×1040 at the origin
            // gives a top-left of (460, 220). Without a primary screen the position is left alone.
            QRect frame(QPoint(), options.size);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
}

} // namespace

QCoro::Task<void> WindowManager::ensureInitialized()
{
    // After a close the pointer is null again, so a later call creates a fresh window.
    if (!mainWindow()) mainWindow() = new MainWindow(); // deletes itself on close
    co_return;
}

QWidget* WindowManager::window() { return mainWindow(); }

void WindowManager::setContent(std::unique_ptr<QWidget> content)
{
    QWidget* window = mainWindow();
    // Without a window, the unique_ptr still owns the content and deletes it on return.
    if (!window || !content) return;
    window->layout()->addWidget(content.release()); // the window is its parent now
}

void WindowManager::waitUntilReadyToShow(const WindowOptions& options, std::function<QCoro::Task<void>()> ready)
{
    QWidget* window = mainWindow();
    if (!window) return;
    // The window is the context, so the call is dropped if the window is deleted first. The
    // options are captured by value because the caller's reference may not last until the timer
    // fires.
    QTimer::singleShot(0, window, [window, options, ready = std::move(ready)] {
        applyOptions(window, options);
        if (ready) ready(); // runs on its own
    });
}

QCoro::Task<void> WindowManager::show()
{
    if (QWidget* window = mainWindow()) window->show();
    co_return;
}

QCoro::Task<void> WindowManager::focus()
{
    if (QWidget* window = mainWindow()) {
        window->raise();
        window->activateWindow();
    }
    co_return;
}

QSize WindowManager::getSize()
{
    const QWidget* window = mainWindow();
    return window ? window->size() : QSize();
}

void WindowManager::setSize(const QSize& size)
{
    if (QWidget* window = mainWindow()) window->resize(size);
}

namespace {
bool& movable()
{
    static bool value = true;
    return value;
}
} // namespace

// Short-circuits: while the window is not movable, the platform layer is never asked.
bool WindowManager::startDragging() { return movable() && platform::Services::windowDrag().startDragging(mainWindow()); }

void WindowManager::setMovable(bool value) { movable() = value; }

bool WindowManager::isMovable() { return movable(); }

bool WindowManager::isMaximized()
{
    const QWidget* window = mainWindow();
    return window && window->isMaximized();
}

QCoro::Task<void> WindowManager::maximize()
{
    if (QWidget* window = mainWindow()) window->showMaximized();
    co_return;
}

QCoro::Task<void> WindowManager::unmaximize()
{
    // Only a maximised window is restored; a normal or minimised one is left alone.
    if (QWidget* window = mainWindow(); window && window->isMaximized()) window->showNormal();
    co_return;
}

bool WindowManager::isFullScreen()
{
    const QWidget* window = mainWindow();
    return window && window->isFullScreen();
}

QCoro::Task<void> WindowManager::setFullScreen(bool fullScreen)
{
    QWidget* window = mainWindow();
    // Returns early when the window is already in the asked state, because the XOR below always
    // flips the flag.
    if (!window || window->isFullScreen() == fullScreen) co_return;
    // Through the state flags, so that a maximised window returns maximised.
    window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
    co_return;
}

QCoro::Task<void> WindowManager::setTitleBarHidden(bool hidden)
{
    QWidget* window = mainWindow();
    if (!window || window->windowFlags().testFlag(Qt::FramelessWindowHint) == hidden) co_return;
    // Read before the flag change, since changing the flags hides the window.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::FramelessWindowHint, hidden);
    if (shown) window->show(); // changing the flags hides a window
    co_return;
}

bool WindowManager::fullScreenIsMaximize()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}


void WindowManager::addListener(WindowListener* listener)
{
    // Null and duplicates are ignored, so each listener gets at most one call per event.
    if (listener && std::find(listeners().begin(), listeners().end(), listener) == listeners().end())
        listeners().push_back(listener);
}

// Removing a listener that is not registered does nothing.
void WindowManager::removeListener(WindowListener* listener) { std::erase(listeners(), listener); }
