#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <coroutine>
#include <memory>

class QVariantAnimation;
class QWindow;

// How a route comes in and what it leaves visible below it.
struct RouteOptions {
    enum class Transition { None, SlideFromRight, SlideFromBottom };
    Transition transition = Transition::SlideFromRight;
    int openMs = 200;
    int closeMs = 200;
    // A transparent route is drawn over the page below it, which stays visible.
    bool transparent = false;
    // Painted over the page below a transparent route (dialogs dim it).
    QColor barrierColor = Qt::transparent;
    // A press on the barrier outside the content pops the route with no result.
    bool barrierDismissible = false;
    // The page is centred at its own size instead of filling the route (dialogs).
    bool centred = false;
    // Esc pops a transparent route (dialogs, sheets, pickers), as dialogs close on the desktop;
    // a route that must be answered turns it off. Opaque pages keep Esc for themselves.
    bool escapeDismissible = true;

    static RouteOptions page() { return {}; }
    static RouteOptions dialog();
    static RouteOptions transparentPage(Transition transition, int openMs, int closeMs);
};

namespace navigator_detail {
// What a pushed route hands back once popped; awaited by push-and-wait.
struct ResultState {
    bool done = false;
    QVariant value;
    std::coroutine_handle<> waiter;
    void complete(const QVariant& result);
};
struct ResultAwaiter {
    std::shared_ptr<ResultState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    QVariant await_resume() const { return state->value; }
};
class RouteFrame;
} // namespace navigator_detail

// The frame's stack of pages and, above them, its overlay entries (pop-ups, toasts). Every
// route and entry is a child widget of this one, filling it; nothing opens a window of its own.
// The bottom route is never popped.
//
// The keyboard belongs to the top route, as it would to a modal window: a route takes the focus
// when it comes on top (the control it last had, else its first field, else its first control),
// Tab and Shift+Tab go round inside it, Enter presses its focused button, and a covered route
// (or one sliding out) gets no focus and no key until it is on top again. A control disabled
// while it has the keyboard (登录 while its request runs) passes it on, and gets it back once it
// is enabled again, unless the viewer has moved it meanwhile; so does the control a route had
// when it comes back on top with that control hidden for a while (its page reloading).
class Navigator final : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator of the frame that holds `from` (a page, a dialog or an overlay entry);
    // null outside any frame.
    static Navigator* of(const QWidget* from);

    // Takes ownership of `page` and shows it above the current top.
    void push(QWidget* page, RouteOptions options = {});
    // As push; yields the value the route is popped with (an invalid value when it is
    // removed without one). The caller must not rely on anything it captured still living.
    QCoro::Task<QVariant> pushAndWait(QWidget* page, RouteOptions options = {});
    // Swaps the route that holds `inside` for `page`, in its place (the routes above it stay) and
    // without an opening animation; the old route's waiter gets `result`. Nothing is swapped, and
    // `page` is deleted, when that route is leaving or has left, or is the bottom route, which is
    // never retired.
    bool replace(const QWidget* inside, QWidget* page, QVariant result = {}, RouteOptions options = {});
    // Whether replace() would swap the route that holds `inside`.
    bool canReplace(const QWidget* inside) const { return indexOf(inside) > 0; }
    // Pops the top route with `result`; false when only the bottom route is left.
    bool pop(QVariant result = {});
    // Pops the route that holds `inside` when it is the top route.
    static bool popFrom(const QWidget* inside, QVariant result = {});

    // A modal dialog: `content` centred over a dimmed barrier; yields the value it is popped with.
    static QCoro::Task<QVariant> showDialog(const QWidget* context, QWidget* content, RouteOptions options = RouteOptions::dialog());

    int depth() const { return int(m_routes.size()); }
    QWidget* page(int index) const;
    QWidget* top() const { return depth() ? page(depth() - 1) : nullptr; }
    bool isOpening(const QWidget* page) const;
    // Whether the keyboard is `control`'s: it has the window's focus, or it was disabled while it
    // had it and the focus is still where it went on to.
    static bool keyboardIsWith(const QWidget* control);

    // Overlay entries: child widgets above every route, placed by their owner; deleting one
    // removes it.
    void insertEntry(QWidget* entry);

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class navigator_detail::RouteFrame;

    // Adds a route on top, or at `at` below the top.
    navigator_detail::RouteFrame* addRoute(QWidget* page, const RouteOptions& options, bool animate, qsizetype at = -1);
    // The place in the stack of the route that holds `inside`; -1 when none does (it has left, or
    // is sliding out).
    qsizetype indexOf(const QWidget* inside) const;
    void retire(navigator_detail::RouteFrame* route, const QVariant& result, bool animate);
    void restack();
    void updateVisibility();

    // Focus: the top route's control to give the keyboard to, and the move of Tab inside it.
    void focusTop();
    void refocusTopLater();
    bool moveFocusInTop(bool next);
    // A control of the top route enabled (or shown) again after it lost the keyboard by being
    // disabled (or hidden).
    void controlEnabled(QWidget* control);
    // A widget inside a route other than the top one (covered, or sliding out).
    bool isCovered(const QWidget* widget) const;
    // Follows the window's focus object, which moves without a focus-in event while the window
    // is inactive.
    void watchFocusObject();

    QList<navigator_detail::RouteFrame*> m_routes;
    bool m_restacking = false;
    bool m_refocusQueued = false;
    QPointer<QWindow> m_watchedWindow;
};
