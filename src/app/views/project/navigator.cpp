#include "views/project/navigator.h"

#include "views/project/key_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QWindow>

namespace navigator_detail {

void ResultState::complete(const QVariant& result)
{
    if (done) return;
    done = true;
    value = result;
    if (!waiter) return;
    // Resume once the popping code has returned, never inside it.
    const std::coroutine_handle<> handle = std::exchange(waiter, {});
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

// One route: the page it shows, the barrier painted below a transparent page, and the value
// its waiter gets.
class RouteFrame final : public QWidget {
public:
    RouteFrame(QWidget* page, const RouteOptions& options, QWidget* parent)
        : QWidget(parent), m_page(page), m_options(options), m_result(std::make_shared<ResultState>())
    {
        setObjectName(QStringLiteral("route"));
        // A page's back keys answer from anywhere in its route, as the keyboard cannot leave it.
        KeyFocus::setBackKeysReach(this);
        page->setParent(this);
        if (!options.transparent) {
            setAutoFillBackground(true); // an opaque page hides what lies below even mid-slide
        }
        layoutPage();
        page->show();
    }

    QWidget* page() const { return m_page; }
    const RouteOptions& options() const { return m_options; }
    std::shared_ptr<ResultState> result() const { return m_result; }

    bool opening = false;
    bool closing = false;
    QPointer<QVariantAnimation> animation;
    // The control that had the keyboard when a route came over this one.
    QPointer<QWidget> savedFocus;
    // The control that was disabled while it had the keyboard (a link while its request runs,
    // say), and where the focus went on to: while it stays there, the route still counts it as
    // the disabled control's, which gets it back once the route is on top again.
    QPointer<QWidget> disabledFocus;
    QPointer<QWidget> disabledFocusWentTo;

    void layoutPage()
    {
        if (!m_page) return;
        if (m_options.centred) {
            const QSize size = m_page->size().isValid() && m_page->testAttribute(Qt::WA_Resized)
                ? m_page->size()
                : m_page->sizeHint();
            m_page->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        } else {
            m_page->setGeometry(rect());
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layoutPage();
    }

    void paintEvent(QPaintEvent*) override
    {
        if (m_options.barrierColor.alpha() == 0) return;
        QPainter(this).fillRect(rect(), m_options.barrierColor);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        const bool onBarrier = !m_page || !m_page->geometry().contains(event->position().toPoint());
        if (onBarrier && m_options.barrierDismissible && !closing) Navigator::popFrom(m_page);
    }

    // Reached by every key the page leaves alone.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter and the keypad's Enter press the focused button, as Space does (Qt's buttons take
        // Enter only inside a dialog window, and no route is one).
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !closing) {
            auto* button = qobject_cast<QAbstractButton*>(window()->focusWidget());
            if (button && isAncestorOf(button) && button->isEnabled()) {
                event->accept();
                if (!event->isAutoRepeat()) button->click();
                return;
            }
        }
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_options.transparent &&
            m_options.escapeDismissible && !closing && m_page) {
            event->accept();
            Navigator::popFrom(m_page);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    // Tab from anywhere inside the route: the navigator keeps it inside the top route.
    bool focusNextPrevChild(bool next) override
    {
        auto* navigator = qobject_cast<Navigator*>(parentWidget());
        return navigator ? navigator->moveFocusInTop(next) : QWidget::focusNextPrevChild(next);
    }

private:
    QPointer<QWidget> m_page;
    RouteOptions m_options;
    std::shared_ptr<ResultState> m_result;
};

} // namespace navigator_detail

using navigator_detail::RouteFrame;

RouteOptions RouteOptions::dialog()
{
    RouteOptions options;
    options.transition = Transition::None;
    options.openMs = options.closeMs = 0;
    options.transparent = true;
    options.barrierColor = QColor(0, 0, 0, 0x8A);
    options.centred = true;
    return options;
}

RouteOptions RouteOptions::transparentPage(Transition transition, int openMs, int closeMs)
{
    RouteOptions options;
    options.transition = transition;
    options.openMs = openMs;
    options.closeMs = closeMs;
    options.transparent = true;
    return options;
}

namespace {

// Whether Tab stops at `w`, as Qt's own traversal decides it (all controls, or only text
// controls where the platform says so).
bool takesTabFocus(const QWidget* w, const QWidget* within)
{
    const bool allControls = QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
    const Qt::FocusPolicy wanted = allControls ? Qt::TabFocus : Qt::StrongFocus;
    return !w->focusProxy() && (w->focusPolicy() & wanted) == wanted && w->isEnabled() &&
           w->isVisibleTo(within);
}

bool holds(const QWidget* route, const QWidget* w) { return w && (w == route || route->isAncestorOf(w)); }

} // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    // Qt's modality works on windows only and every route here is a child widget; the focus and
    // key events of covered routes are stopped on their way in instead.
    qApp->installEventFilter(this);
}

Navigator::~Navigator()
{
    qApp->removeEventFilter(this);
    // The window outlives the navigator, and its focus moves while the pages below are deleted.
    if (m_watchedWindow) disconnect(m_watchedWindow, nullptr, this, nullptr);
    // Waiters of routes that go with the frame are never resumed: what they would come back
    // to is being destroyed.
    for (RouteFrame* route : std::as_const(m_routes)) route->result()->waiter = {};
}

Navigator* Navigator::of(const QWidget* from)
{
    for (const QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return navigator;
        if (auto* child = w->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly)) return child;
    }
    return nullptr;
}

QWidget* Navigator::page(int index) const
{
    return index >= 0 && index < m_routes.size() ? m_routes.at(index)->page() : nullptr;
}

bool Navigator::isOpening(const QWidget* page) const
{
    for (RouteFrame* route : m_routes)
        if (route->page() == page) return route->opening;
    return false;
}

bool Navigator::keyboardIsWith(const QWidget* control)
{
    if (!control) return false;
    const QWidget* focused = control->window()->focusWidget();
    if (focused == control) return true;
    Navigator* navigator = of(control);
    if (!navigator) return false;
    for (RouteFrame* route : std::as_const(navigator->m_routes))
        if (route->disabledFocus == control) return focused && route->disabledFocusWentTo == focused;
    return false;
}

qsizetype Navigator::indexOf(const QWidget* inside) const
{
    for (qsizetype i = 0; i < m_routes.size(); ++i)
        if (holds(m_routes.at(i), inside)) return i;
    return -1;
}

RouteFrame* Navigator::addRoute(QWidget* page, const RouteOptions& options, bool animate, qsizetype at)
{
    const bool onTop = at < 0 || at >= m_routes.size();
    const bool covering = onTop && !m_routes.isEmpty();
    if (covering) {
        // What the covered route had, for when it is on top again. The window's focus widget
        // rather than the application's: the same while the window is active, and still known
        // while it is not.
        RouteFrame* below = m_routes.last();
        QWidget* focused = window()->focusWidget();
        QWidget* had = holds(below, focused) ? focused : below->focusWidget();
        // A control disabled while the request that opens this route runs lost the focus to the
        // next one before now: the focus is still the disabled control's.
        if (below->disabledFocus && had == below->disabledFocusWentTo) had = below->disabledFocus;
        below->savedFocus = had;
    }
    auto* route = new RouteFrame(page, options, this);
    route->setGeometry(rect());
    if (onTop) m_routes.append(route);
    else m_routes.insert(at, route);
    route->show();
    restack();

    const int ms = options.openMs;
    if (animate && onTop && ms > 0 && options.transition != RouteOptions::Transition::None && isVisible()) {
        route->opening = true;
        auto* animation = new QVariantAnimation(route);
        route->animation = animation;
        const bool fromBottom = options.transition == RouteOptions::Transition::SlideFromBottom;
        animation->setStartValue(fromBottom ? QPoint(0, height()) : QPoint(width(), 0));
        animation->setEndValue(QPoint(0, 0));
        animation->setDuration(ms);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        route->move(animation->startValue().toPoint());
        connect(animation, &QVariantAnimation::valueChanged, route, [route](const QVariant& v) { route->move(v.toPoint()); });
        connect(animation, &QVariantAnimation::finished, this, [this, route = QPointer<RouteFrame>(route)] {
            if (!route) return;
            route->opening = false;
            route->move(0, 0);
            updateVisibility();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    updateVisibility();
    // The first page gets the window's own initial focus; any later one takes the keyboard.
    if (covering) focusTop();
    Q_EMIT routesChanged();
    return route;
}

void Navigator::push(QWidget* page, RouteOptions options)
{
    if (!page) return;
    addRoute(page, options, /*animate=*/true);
}

QCoro::Task<QVariant> Navigator::pushAndWait(QWidget* page, RouteOptions options)
{
    if (!page) co_return QVariant();
    RouteFrame* route = addRoute(page, options, /*animate=*/true);
    // A named awaiter: g++ 12 mishandles temporaries with members inside a co_await expression.
    navigator_detail::ResultAwaiter awaiter{route->result()};
    QVariant result = co_await awaiter;
    co_return result;
}

bool Navigator::replace(const QWidget* inside, QWidget* page, QVariant result, RouteOptions options)
{
    if (!page) return false;
    // Asked for by the page being replaced, often a moment after it asked (its clip's end, say):
    // the viewer may have left it since, and the route on top is then another page's.
    const qsizetype at = indexOf(inside);
    if (at < 1) {
        delete page;
        return false;
    }
    RouteFrame* old = m_routes.takeAt(at);
    addRoute(page, options, /*animate=*/false, at);
    retire(old, result, /*animate=*/false);
    return true;
}

bool Navigator::pop(QVariant result)
{
    // The bottom route stays.
    if (m_routes.size() < 2) return false;
    retire(m_routes.takeLast(), result, /*animate=*/true);
    return true;
}

bool Navigator::popFrom(const QWidget* inside, QVariant result)
{
    Navigator* navigator = of(inside);
    if (!navigator || navigator->depth() < 2) return false;
    for (const QWidget* w = inside; w; w = w->parentWidget())
        if (w == navigator->top()) return navigator->pop(std::move(result));
    return false;
}

void Navigator::retire(RouteFrame* route, const QVariant& result, bool animate)
{
    route->closing = true;
    if (route->animation) route->animation->stop();
    route->result()->complete(result);
    // The route now on top takes the keyboard back, before this one hides and Qt would pass the
    // focus on by itself.
    focusTop();

    const RouteOptions& options = route->options();
    const int ms = options.closeMs;
    if (animate && ms > 0 && options.transition != RouteOptions::Transition::None && isVisible()) {
        auto* animation = new QVariantAnimation(route);
        const bool toBottom = options.transition == RouteOptions::Transition::SlideFromBottom;
        animation->setStartValue(route->pos());
        animation->setEndValue(toBottom ? QPoint(0, height()) : QPoint(width(), 0));
        animation->setDuration(ms);
        animation->setEasingCurve(QEasingCurve::InCubic);
        connect(animation, &QVariantAnimation::valueChanged, route, [route](const QVariant& v) { route->move(v.toPoint()); });
        connect(animation, &QVariantAnimation::finished, route, [route] { route->deleteLater(); });
        route->setAttribute(Qt::WA_TransparentForMouseEvents);
        route->raise(); // slides out above the page it uncovers
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        route->hide();
        route->deleteLater();
    }
    updateVisibility();
    restack();
    Q_EMIT routesChanged();
}

void Navigator::insertEntry(QWidget* entry)
{
    if (!entry) return;
    entry->setParent(this);
    entry->show();
    entry->raise();
}

void Navigator::restack()
{
    // Routes in stack order, then every other child (entries, toasts and routes sliding out)
    // in its own order above them.
    m_restacking = true;
    QList<QWidget*> others;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        auto* route = dynamic_cast<RouteFrame*>(w);
        if (!route || !m_routes.contains(route)) others.append(w);
    }
    for (RouteFrame* route : std::as_const(m_routes)) route->raise();
    for (QWidget* w : std::as_const(others)) w->raise();
    m_restacking = false;
}

void Navigator::updateVisibility()
{
    // From the top down, routes stay visible until the first opaque one that is in place.
    bool covered = false;
    for (int i = int(m_routes.size()) - 1; i >= 0; --i) {
        RouteFrame* route = m_routes.at(i);
        route->setVisible(!covered);
        if (!route->options().transparent && !route->opening) covered = true;
    }
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QObject* child : children())
        if (auto* route = dynamic_cast<RouteFrame*>(child)) route->setGeometry(rect());
}

void Navigator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchFocusObject();
}

void Navigator::watchFocusObject()
{
    QWindow* handle = window()->windowHandle();
    if (!handle || handle == m_watchedWindow) return;
    if (m_watchedWindow) disconnect(m_watchedWindow, nullptr, this, nullptr);
    m_watchedWindow = handle;
    // A covered page that takes the focus while the window is inactive gets no focus-in event,
    // yet it would hold the window's focus widget, which the keys reach once it is active again.
    connect(handle, &QWindow::focusObjectChanged, this, [this](QObject* object) {
        if (object && object->isWidgetType() && isCovered(static_cast<QWidget*>(object))) refocusTopLater();
    });
}

void Navigator::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildRemoved) {
        // A route whose frame is deleted from outside leaves the stack, and what it covered shows.
        for (int i = 0; i < m_routes.size(); ++i)
            if (static_cast<QObject*>(m_routes.at(i)) == event->child()) {
                const bool wasTop = i == m_routes.size() - 1;
                m_routes.removeAt(i);
                updateVisibility();
                if (wasTop) focusTop();
                Q_EMIT routesChanged();
                break;
            }
    }
}

void Navigator::focusTop()
{
    if (m_routes.isEmpty()) return;
    RouteFrame* route = m_routes.last();
    const auto usable = [route](QWidget* w) {
        return holds(route, w) && w->isEnabled() && w->isVisibleTo(route);
    };
    // What it had when it was covered, else what it last had, else its first field, else its
    // first control, else the route itself (so that keys still reach it, Esc among them).
    QWidget* target = std::exchange(route->savedFocus, nullptr);
    // What it had, hidden for now (its page reloading after a sign-in that a control of it
    // opened): the keyboard goes on meanwhile, and comes back once it shows, as it does to a
    // control disabled while it had it.
    QPointer<QWidget> hidden =
        target && holds(route, target) && target->isEnabled() && !target->isVisibleTo(route) ? target : nullptr;
    if (!usable(target)) target = route->focusWidget();
    if (!usable(target)) {
        target = nullptr;
        for (QWidget* w = route->nextInFocusChain(); w && w != route; w = w->nextInFocusChain()) {
            if (!route->isAncestorOf(w) || !takesTabFocus(w, route)) continue;
            if (w->testAttribute(Qt::WA_InputMethodEnabled)) {
                target = w;
                break;
            }
            if (!target) target = w;
        }
    }
    if (!target) target = route;
    if (window()->focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
    if (hidden) {
        route->disabledFocus = hidden;
        route->disabledFocusWentTo = window()->focusWidget();
    }
}

void Navigator::refocusTopLater()
{
    if (m_refocusQueued) return;
    m_refocusQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refocusQueued = false;
            focusTop();
        },
        Qt::QueuedConnection);
}

bool Navigator::moveFocusInTop(bool next)
{
    if (m_routes.isEmpty()) return false;
    RouteFrame* route = m_routes.last();
    // Tab order is the window's focus chain; only its part inside the route counts, and it wraps.
    QWidget* focused = window()->focusWidget();
    QWidget* start = holds(route, focused) ? focused : route;
    // Qt moves the focus on from a control that is being disabled through here too.
    const bool disabling = start != route && !start->isEnabled();
    route->disabledFocus = disabling ? start : nullptr;
    for (QWidget* w = next ? start->nextInFocusChain() : start->previousInFocusChain(); w && w != start;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (route->isAncestorOf(w) && takesTabFocus(w, route)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            route->disabledFocusWentTo = w;
            return true;
        }
    }
    // Nothing else to go to: the focus stays where it is, inside the route.
    if (!holds(route, focused)) route->setFocus(Qt::OtherFocusReason);
    route->disabledFocusWentTo = window()->focusWidget();
    return true;
}

bool Navigator::isCovered(const QWidget* widget) const
{
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->parentWidget() != this) continue;
        const auto* route = dynamic_cast<const RouteFrame*>(w);
        return route && (m_routes.isEmpty() || route != m_routes.last());
    }
    return false;
}

void Navigator::controlEnabled(QWidget* control)
{
    if (m_routes.isEmpty() || !control->isEnabled()) return;
    RouteFrame* route = m_routes.last();
    if (route->disabledFocus != control) return;
    // 登录 enabled once its request is refused, say: the keyboard comes back to it from where it
    // went when it was disabled, unless the viewer has moved it since.
    const bool untouched = route->disabledFocusWentTo && window()->focusWidget() == route->disabledFocusWentTo;
    route->disabledFocus = nullptr;
    route->disabledFocusWentTo = nullptr;
    if (untouched && control->isVisibleTo(route)) control->setFocus(Qt::OtherFocusReason);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (watched->isWidgetType()) controlEnabled(static_cast<QWidget*>(watched));
        return false;
    }
    if (event->type() == QEvent::Show) {
        // A control that lost the keyboard while hidden shows again.
        QWidget* awaited = m_routes.isEmpty() ? nullptr : m_routes.last()->disabledFocus.data();
        if (awaited && watched->isWidgetType() && awaited->isVisible() &&
            (watched == awaited || static_cast<QWidget*>(watched)->isAncestorOf(awaited)))
            controlEnabled(awaited);
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType() || !isCovered(static_cast<QWidget*>(watched))) return false;
    // A covered page asked for the keyboard (a deferred setFocus, say) or a key was aimed at it:
    // it gets neither, and the top route takes the focus back.
    refocusTopLater();
    return true;
}

QCoro::Task<QVariant> Navigator::showDialog(const QWidget* context, QWidget* content, RouteOptions options)
{
    Navigator* navigator = of(context);
    if (!navigator) {
        delete content;
        co_return QVariant();
    }
    QVariant result = co_await navigator->pushAndWait(content, options);
    co_return result;
}
