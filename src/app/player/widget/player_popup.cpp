#include "player/widget/player_popup.h"

#include <QEvent>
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
    popup->m_panel = panel;
    panel->setParent(popup);
    panel->setGeometry(panelRect);
    popup->show();
    popup->raise();
    panel->show();
    return popup;
}

void PlayerPopup::dismiss()
{
    if (m_dismissed) return;
    m_dismissed = true;
    hide();
    Q_EMIT closed();
    deleteLater();
}

void PlayerPopup::mousePressEvent(QMouseEvent* event)
{
    if (m_panel && m_panel->geometry().contains(event->position().toPoint())) return;
    event->accept();
    dismiss();
}

bool PlayerPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
