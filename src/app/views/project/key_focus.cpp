#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"

#include "views/project/theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <algorithm>
#include <limits>

namespace KeyFocus {
namespace {

const char* const kOwnRing = "vora_ownFocusRing";
const char* const kRingRadius = "vora_focusRingRadius";
const char* const kBackKeysReach = "vora_backKeysReach";

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isActivationKey(const QKeyEvent* key)
{
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
}

// The outline over the focused control: a child of it, above its own children, that lets every
// press through. Screen readers skip it.
class FocusRingWidget final : public QWidget {
public:
    explicit FocusRingWidget(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    qreal radius = 4;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintRing(painter, rect(), radius);
    }
};

class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* ringAccessible(const QString& className, QObject* object)
{
    Q_UNUSED(className); // the outline has no meta-object of its own: it is known by its name
    if (!object || object->objectName() != QLatin1String("focusRing")) return nullptr;
    auto* ring = dynamic_cast<FocusRingWidget*>(object);
    return ring ? new HiddenAccessible(ring) : nullptr;
}

// What a control is for a screen reader: held by the control, read by its interface on each ask.
class ControlTraits final : public QObject {
public:
    static constexpr const char* kName = "vora_controlTraits";
    explicit ControlTraits(QWidget* w) : QObject(w) { setObjectName(QLatin1String(kName)); }
    QAccessible::Role role = QAccessible::Button;
    std::function<void(QAccessible::State&)> states;
    std::function<void()> showMenu;
    std::function<void()> activate;
};

ControlTraits* traitsOf(const QObject* object)
{
    return dynamic_cast<ControlTraits*>(
        object->findChild<QObject*>(QLatin1String(ControlTraits::kName), Qt::FindDirectChildrenOnly));
}

class ControlAccessible final : public QAccessibleWidget {
public:
    explicit ControlAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        const ControlTraits* traits = traitsOf(object());
        if (!traits) return QAccessible::Client;
        return traits->role == QAccessible::Button && state().hasPopup ? QAccessible::ButtonMenu : traits->role;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const ControlTraits* traits = traitsOf(object()); traits && traits->states) traits->states(s);
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        const ControlTraits* traits = traitsOf(object());
        if (traits && (traits->activate || qobject_cast<QAbstractButton*>(widget()))) names << pressAction();
        if (traits && traits->showMenu && state().hasPopup) names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        const ControlTraits* traits = traitsOf(object());
        if (traits && name == pressAction()) {
            // Either may delete the control: run copies.
            if (auto activate = traits->activate) activate();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
        } else if (traits && name == showMenuAction() && traits->showMenu) {
            auto show = traits->showMenu;
            show();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

QAccessibleInterface* controlAccessible(const QString& className, QObject* object)
{
    Q_UNUSED(className); // known by what it holds, whatever its class
    auto* w = qobject_cast<QWidget*>(object);
    return w && traitsOf(w) ? new ControlAccessible(w) : nullptr;
}

ControlTraits* traitsFor(QWidget* w)
{
    static const bool installed = [] {
        QAccessible::installFactory(controlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    if (ControlTraits* traits = traitsOf(w)) return traits;
    auto* traits = new ControlTraits(w);
    // An interface made before (a label names itself as it is built) knew nothing of it.
    QAccessibleInterface* had = QAccessible::queryAccessibleInterface(w);
    if (had && !dynamic_cast<ControlAccessible*>(had))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(had));
    return traits;
}

class ArrowMover;

// Watches the keyboard mode and the focus for the whole application, and keeps the outline on
// the focused control.
class Controller final : public QObject {
public:
    explicit Controller(QApplication* app) : QObject(app)
    {
        app->installEventFilter(this);
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now, true); });
        QAccessible::installFactory(ringAccessible);
    }
    ~Controller() override
    {
        if (m_ring) delete m_ring.data();
    }

    static Controller* instance()
    {
        static QPointer<Controller> controller;
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!controller && app) controller = new Controller(app);
        return controller;
    }

    bool keyboard = false;

    void setKeyboard(bool on)
    {
        if (keyboard == on) return;
        keyboard = on;
        follow(QApplication::focusWidget(), false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Every key the viewer presses reaches the filter once per widget it passes; the
            // first is enough.
            if (!keyboard && !isModifierKey(static_cast<QKeyEvent*>(event)->key())) setKeyboard(true);
            if (arrowsOfButton(watched, static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            if (keyboard) setKeyboard(false);
            break;
        case QEvent::ShortcutOverride: {
            // A button outlined on the keyboard takes Enter and Space before a page's shortcut
            // for the same key (the player's Space) does.
            auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (keyboard && button && button == QApplication::focusWidget() && button->isEnabled() &&
                isActivationKey(key))
                key->accept();
            break;
        }
        case QEvent::Resize:
        case QEvent::ChildAdded:
            if (watched == m_target && m_ring && m_ring->parent() == m_target) place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Qt's buttons take the arrow keys themselves and move along the focus chain: inside rows
    // and grids (moveWithArrows) those decide first, innermost first, and a key none of them
    // moves with is left alone rather than taken along the chain.
    static bool arrowsOfButton(QObject* watched, QKeyEvent* key);

    void follow(QWidget* now, bool focusMoved)
    {
        if (m_ownRingTarget) m_ownRingTarget->update();
        m_ownRingTarget = nullptr;
        m_target = now;
        const bool shown = keyboard && now;
        if (!shown || now->property(kOwnRing).toBool()) {
            if (m_ring) m_ring->hide();
            if (shown) {
                m_ownRingTarget = now;
                now->update();
            }
            if (shown && focusMoved) bringIntoView(now);
            return;
        }
        if (!m_ring) m_ring = new FocusRingWidget(now);
        else if (m_ring->parent() != now) m_ring->setParent(now);
        const QVariant radius = now->property(kRingRadius);
        m_ring->radius = radius.isValid() ? radius.toReal() : 4;
        place();
        if (focusMoved) bringIntoView(now);
    }

    void place()
    {
        m_ring->setGeometry(m_target->rect());
        m_ring->raise();
        m_ring->show();
    }

    QPointer<FocusRingWidget> m_ring;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ownRingTarget;
};

bool takesTab(const QWidget* w, const QWidget* within)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
           w->isVisibleTo(within);
}

QRect rectIn(const QWidget* w, const QWidget* container)
{
    return QRect(w->mapTo(container, QPoint(0, 0)), w->size());
}

// The distance between two ranges (0 when they overlap).
int gap(int aFrom, int aTo, int bFrom, int bTo)
{
    if (bFrom > aTo) return bFrom - aTo;
    if (aFrom > bTo) return aFrom - bTo;
    return 0;
}

// The nearest stop from `from` in the direction of `key`: the nearest line that way first, then
// the one most in line with `from`.
QWidget* nearest(const QList<QWidget*>& stops, const QRect& from, int key, const QWidget* container,
                 const QWidget* current)
{
    QWidget* best = nullptr;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    const QPoint c = from.center();
    for (QWidget* w : stops) {
        if (w == current) continue;
        const QRect r = rectIn(w, container);
        const QPoint rc = r.center();
        qint64 along = 0, across = 0, centres = 0;
        switch (key) {
        case Qt::Key_Right:
            if (rc.x() <= c.x() || r.left() < from.center().x()) continue;
            along = std::max(0, r.left() - from.right());
            across = gap(from.top(), from.bottom(), r.top(), r.bottom());
            centres = std::abs(rc.y() - c.y());
            break;
        case Qt::Key_Left:
            if (rc.x() >= c.x() || r.right() > from.center().x()) continue;
            along = std::max(0, from.left() - r.right());
            across = gap(from.top(), from.bottom(), r.top(), r.bottom());
            centres = std::abs(rc.y() - c.y());
            break;
        case Qt::Key_Down:
            if (rc.y() <= c.y() || r.top() < from.center().y()) continue;
            along = std::max(0, r.top() - from.bottom());
            across = gap(from.left(), from.right(), r.left(), r.right());
            centres = std::abs(rc.x() - c.x());
            break;
        case Qt::Key_Up:
            if (rc.y() >= c.y() || r.bottom() > from.center().y()) continue;
            along = std::max(0, from.top() - r.bottom());
            across = gap(from.left(), from.right(), r.left(), r.right());
            centres = std::abs(rc.x() - c.x());
            break;
        default:
            return nullptr;
        }
        // In line beats near: a stop beside `from` is taken before a nearer one a row off.
        const qint64 score = (across > 0 ? 1'000'000 + across * 1000 : 0) + along * 1000 + centres;
        if (score < bestScore) {
            bestScore = score;
            best = w;
        }
    }
    return best;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

class ArrowMover final : public QObject {
public:
    explicit ArrowMover(QWidget* container) : QObject(container), m_container(container)
    {
        container->installEventFilter(this);
    }

    // Whether `event` moved the focus (or, as a ShortcutOverride, would): as if it reached the
    // container.
    bool take(QEvent* event) { return eventFilter(m_container, event); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_container) return false;
        const bool override = event->type() == QEvent::ShortcutOverride;
        if (!override && event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (focused != m_container && !m_container->isAncestorOf(focused))) return false;
        // Page shortcuts on the same keys (the player's arrows) keep them while the viewer is
        // not moving through this container on the keyboard.
        if (override && !keyboardMode()) return false;
        QWidget* target = targetFor(key->key(), focused);
        if (!target) return false;
        key->accept();
        if (!override) target->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget* targetFor(int key, QWidget* focused) const
    {
        const QList<QWidget*> stops = stopsIn(m_container);
        if (stops.isEmpty()) return nullptr;
        switch (key) {
        case Qt::Key_Home:
            return stops.first() == focused ? nullptr : stops.first();
        case Qt::Key_End:
            return stops.last() == focused ? nullptr : stops.last();
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // From a stop's own child (a field's button) the stop counts.
            const QWidget* from = focused;
            while (from != m_container && !stops.contains(const_cast<QWidget*>(from))) from = from->parentWidget();
            return nearest(stops, rectIn(from, m_container), key, m_container, from);
        }
        default:
            return nullptr;
        }
    }

    QWidget* m_container;
};

// The back keys of one page. Their shortcuts sit on the widget they reach over (the page's route,
// else the page itself), built again whenever the page shows, as it may have moved meanwhile (a
// page opened over a channel is put into the home page's stack after it is made); they are live
// only while the page shows, so that of the pages a route holds only the shown one answers.
class BackKeys final : public QObject {
public:
    BackKeys(QWidget* page, std::function<void()> back, std::function<void()> escape)
        : QObject(page), m_page(page), m_back(std::move(back)), m_escape(std::move(escape))
    {
        page->installEventFilter(this);
        bind();
    }
    ~BackKeys() override { unbind(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_page && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            bind();
        return false;
    }

private:
    void unbind()
    {
        for (const QPointer<QShortcut>& shortcut : std::as_const(m_shortcuts)) delete shortcut.data();
        m_shortcuts.clear();
    }

    void bind()
    {
        QWidget* reach = m_page;
        for (QWidget* w = m_page; w; w = w->parentWidget())
            if (w->property(kBackKeysReach).toBool()) {
                reach = w;
                break;
            }
        if (reach != m_reach || m_shortcuts.isEmpty()) {
            unbind();
            m_reach = reach;
            add(QKeySequence(Qt::Key_Escape), m_escape ? m_escape : m_back);
            add(QKeySequence(Qt::Key_Backspace), m_back);
            add(QKeySequence(Qt::ALT | Qt::Key_Left), m_back);
        }
        for (const QPointer<QShortcut>& shortcut : std::as_const(m_shortcuts))
            if (shortcut) shortcut->setEnabled(m_page->isVisible());
    }

    void add(const QKeySequence& keys, const std::function<void()>& action)
    {
        auto* shortcut = new QShortcut(keys, m_reach);
        // Only while the focus is inside what the page reaches over; a control that uses the key
        // takes it first.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, this, [action] {
            // Going back may delete the page, and the shortcut with it: call a copy.
            auto run = action;
            run();
        });
        m_shortcuts.append(shortcut);
    }

    QWidget* m_page;
    QPointer<QWidget> m_reach;
    std::function<void()> m_back;
    std::function<void()> m_escape;
    QList<QPointer<QShortcut>> m_shortcuts;
};

bool Controller::arrowsOfButton(QObject* watched, QKeyEvent* key)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !isArrowKey(key->key())) return false;
    bool inside = false;
    for (QWidget* p = button->parentWidget(); p; p = p->parentWidget()) {
        for (QObject* child : p->children()) {
            auto* mover = dynamic_cast<ArrowMover*>(child); // no meta-object of its own
            if (!mover) continue;
            inside = true;
            if (mover->take(key)) return true;
        }
    }
    if (inside) key->accept();
    return inside;
}

} // namespace

bool ringShown(const QWidget* w)
{
    return w && w->hasFocus() && keyboardMode();
}

void paintRing(QPainter& painter, const QRectF& rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::accent, kRingWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kRingWidth / 2.0;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    if (radius > 0)
        painter.drawRoundedRect(r, std::max<qreal>(0, radius - inset), std::max<qreal>(0, radius - inset));
    else
        painter.drawRect(r);
    painter.restore();
}

void setRingRadius(QWidget* w, qreal radius)
{
    w->setProperty(kRingRadius, radius);
}

void setOwnRing(QWidget* w)
{
    w->setProperty(kOwnRing, true);
}

void makeControl(QWidget* w, const QString& name, std::function<void()> activate)
{
    Controller::instance();
    traitsFor(w)->activate = activate;
    w->setFocusPolicy(Qt::StrongFocus);
    w->setAccessibleName(name);

    class Activator final : public QObject {
    public:
        Activator(QWidget* w, std::function<void()> activate) : QObject(w), m_activate(std::move(activate))
        {
            w->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (!isActivationKey(key) || watched != parent()) return false;
            if (event->type() == QEvent::ShortcutOverride) {
                // Ahead of a page's shortcut for Space or Enter, while the viewer is on the keyboard.
                if (!keyboardMode()) return false;
                key->accept();
                return true;
            }
            key->accept();
            if (!key->isAutoRepeat() && m_activate) {
                // The activation may delete the control (a page replaced): call a copy.
                auto activate = m_activate;
                activate();
            }
            return true;
        }

    private:
        std::function<void()> m_activate;
    };
    new Activator(w, std::move(activate));
}

void setAccessible(QWidget* w, QAccessible::Role role, std::function<void(QAccessible::State&)> states,
                   std::function<void()> showMenu)
{
    ControlTraits* traits = traitsFor(w);
    traits->role = role;
    traits->states = std::move(states);
    traits->showMenu = std::move(showMenu);
}

void tellStates(QWidget* w, QAccessible::State changed)
{
    if (!QAccessible::isActive()) return;
    QAccessibleStateChangeEvent event(w, changed);
    QAccessible::updateAccessibility(&event);
}

void moveWithArrows(QWidget* container)
{
    Controller::instance();
    new ArrowMover(container);
}

void setBackKeysReach(QWidget* w)
{
    w->setProperty(kBackKeysReach, true);
}

void backKeys(QWidget* page, std::function<void()> back, std::function<void()> escape)
{
    new BackKeys(page, std::move(back), std::move(escape));
}

void moveRound(const QList<QWidget*>& stops, qsizetype at, bool next)
{
    const qsizetype count = stops.size();
    if (count == 0) return;
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

QList<QWidget*> stopsIn(const QWidget* container)
{
    QList<QWidget*> stops;
    for (QWidget* w : container->findChildren<QWidget*>())
        if (takesTab(w, container)) stops.append(w);
    std::stable_sort(stops.begin(), stops.end(), [container](QWidget* a, QWidget* b) {
        const QRect ra = rectIn(a, container), rb = rectIn(b, container);
        return std::pair(ra.top(), ra.left()) < std::pair(rb.top(), rb.left());
    });
    return stops;
}

void bringIntoView(QWidget* w)
{
    // Innermost first: a paged row shows its card before the page scrolls to the row.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* keeper = dynamic_cast<KeepInView*>(p)) keeper->keepInView(w);
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 8, 8);
    }
}

void setKeyboardMode(bool on)
{
    if (auto* c = Controller::instance()) c->setKeyboard(on);
}

bool keyboardMode()
{
    auto* c = Controller::instance();
    return c && c->keyboard;
}

} // namespace KeyFocus
