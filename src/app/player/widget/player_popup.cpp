/*
 * Puts a panel on a transparent child that covers the whole window and closes on a press outside
 * the panel or on Esc. open builds this barrier, reparents the panel into it and records what had
 * the keyboard. takeKeyboard moves the keyboard into the panel. While the keyboard is inside,
 * event, keyPressEvent and focusNextPrevChild keep Esc and Tab in the pop-up. dismiss hands the
 * keyboard back, hides the pop-up, emits closed and schedules its deletion. The window's resize
 * events, seen through the event filter, keep the barrier the window's size.
 */
#include "player/widget/player_popup.h"

#include "views/project/key_focus.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

PlayerPopup::PlayerPopup(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("PlayerPopup"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this); // follow the window's size
}

PlayerPopup* PlayerPopup::open(QWidget* anchor, QWidget* panel, const QRect& panelRect)
{
    QWidget* window = anchor ? anchor->window() : nullptr;
    if (!window || !panel) return nullptr;
    auto* popup = new PlayerPopup(window); // owned by the window until dismissed
    // Read before the panel shows, so it is what had the keyboard when the pop-up opened; it may
    // be null, and dismiss then clears the focus instead.
    popup->m_opener = QApplication::focusWidget();
    popup->m_panel = panel;
    panel->setParent(popup);
    panel->setGeometry(panelRect);
    popup->show();
    popup->raise();
    panel->show();
    return popup;
}

void PlayerPopup::takeKeyboard(QWidget* first)
{
    if (first && !m_dismissed && isAncestorOf(first)) first->setFocus(Qt::TabFocusReason);
}

bool PlayerPopup::holdsFocus() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused);
}

void PlayerPopup::dismiss()
{
    if (m_dismissed) return;
    // Set before anything else, so a closed() handler that calls dismiss again returns at once.
    m_dismissed = true;
    // Before hiding: a hidden focus would otherwise go on to whatever Qt finds next.
    if (holdsFocus()) {
        if (m_opener && m_opener->isVisible()) m_opener->setFocus(Qt::OtherFocusReason);
        else clearFocus();
    }
    hide();
    Q_EMIT closed();
    // Deferred because dismiss can run inside this pop-up's own mouse or key handler, which must
    // not delete its object mid-call.
    deleteLater();
}

void PlayerPopup::mousePressEvent(QMouseEvent* event)
{
    // The panel's geometry is in the barrier's coordinates, so a press the panel passed up
    // unhandled is ignored rather than closing the pop-up.
    if (m_panel && m_panel->geometry().contains(event->position().toPoint())) return;
    event->accept();
    dismiss();
}

bool PlayerPopup::event(QEvent* event)
{
    // Esc is the pop-up's while it has the keyboard, ahead of any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && holdsFocus()) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PlayerPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PlayerPopup::focusNextPrevChild(bool next)
{
    // Tab goes round the panel's controls and stays in the pop-up.
    const QList<QWidget*> stops = m_panel ? KeyFocus::stopsIn(m_panel) : QList<QWidget*>();
    KeyFocus::moveRound(stops, stops.indexOf(QApplication::focusWidget()), next);
    return true;
}

bool PlayerPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
