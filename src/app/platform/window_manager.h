#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Receives the main window's events; every operation does nothing unless overridden.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onWindowClose() {}
    virtual void onWindowMinimize() {}
    virtual void onWindowFocus() {}
    virtual void onWindowBlur() {}
    virtual void onWindowResize() {}
    virtual void onWindowMaximize() {}
    virtual void onWindowUnmaximize() {}
    virtual void onWindowEnterFullScreen() {}
    virtual void onWindowLeaveFullScreen() {}
};

struct WindowOptions {
    QSize size;
    QSize minimumSize;
    bool center = true;
    QString title;
    bool titleBarHidden = false;
    // Shows through wherever the content does not paint.
    QColor backgroundColor = Qt::transparent;
};

// The desktop window manager of the client's one main window: options, show and focus,
// size, dragging, and the window's events for its listeners.
class WindowManager {
public:
    // Creates the main window (hidden). Later calls do nothing.
    static QCoro::Task<void> ensureInitialized();
    // The main window; null before ensureInitialized and once it has closed.
    static QWidget* window();
    // Puts `content` into the main window, which owns it from then on.
    static void setContent(std::unique_ptr<QWidget> content);

    // Applies `options` once the event loop runs, then calls `ready` (the show step).
    static void waitUntilReadyToShow(const WindowOptions& options, std::function<QCoro::Task<void>()> ready);
    static QCoro::Task<void> show();
    static QCoro::Task<void> focus();
    static QSize getSize();
    static void setSize(const QSize& size);
    // Starts moving the window with the pointer (through the platform's drag layer); refused
    // while the window is not movable.
    static bool startDragging();
    // Whether the window may be moved (not while a text field in its title area is focused).
    static void setMovable(bool movable);
    static bool isMovable();

    // Maximise and full screen of the main window; each state change also reaches the listeners.
    static bool isMaximized();
    static QCoro::Task<void> maximize();
    static QCoro::Task<void> unmaximize();
    static bool isFullScreen();
    static QCoro::Task<void> setFullScreen(bool fullScreen);
    // Hidden: no system title bar (the frameless window draws its own).
    static QCoro::Task<void> setTitleBarHidden(bool hidden);
    // True on Windows, where the player's full screen is a maximised window without title bar.
    static bool fullScreenIsMaximize();

    // Listeners are not owned; a listener removes itself before it goes.
    static void addListener(WindowListener* listener);
    static void removeListener(WindowListener* listener);
};
