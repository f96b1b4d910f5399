/*
 * Filters the target's mouse events into tap and horizontal-drag callbacks. A left press arms
 * m_pressed and stores the global point, moves decide whether a drag starts, and the release ends
 * the drag or reports a tap. Handled events return true, so the target never sees them.
 */
#include "player/widget/player_gesture_dector.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

PlayerGestureDector::PlayerGestureDector(QWidget* target) : QObject(target), m_target(target)
{
    target->setCursor(Qt::PointingHandCursor);
    target->installEventFilter(this);
}

bool PlayerGestureDector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target) return false;
    // A handler may delete the target (a tap that closes a page): stop touching it then.
    QPointer<QObject> alive(this);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // no double tap: the second press is a press of its own
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons pass through to the target.
        if (mouse->button() != Qt::LeftButton) return false;
        m_pressed = true;
        m_dragging = false;
        m_pressAt = mouse->globalPosition().toPoint();
        if (onTapDown) onTapDown(m_pressAt);
        return true;
    }
    case QEvent::MouseMove: {
        // A move with no held press passes through.
        if (!m_pressed) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->globalPosition().toPoint();
        if (!m_dragging) {
            const QPoint moved = at - m_pressAt;
            // For example, with a drag distance of 10: a move of (12, 5) starts a drag, while (12,
            // 15) does not, because the vertical part is larger.
            if (std::abs(moved.x()) < QApplication::startDragDistance() || std::abs(moved.x()) <= std::abs(moved.y()))
                return true;
            m_dragging = true;
            if (onHorizontalDragStart) onHorizontalDragStart(at);
            // If the start handler deleted the target, the update is skipped.
            if (!alive) return true;
        }
        if (onHorizontalDragUpdate) onHorizontalDragUpdate(at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release with no press seen here passes through.
        if (mouse->button() != Qt::LeftButton || !m_pressed) return false;
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            if (onHorizontalDragEnd) onHorizontalDragEnd();
        } else if (m_target->rect().contains(mouse->position().toPoint())) {
            if (onTap) onTap();
        }
        return true;
    }
    default:
        return false;
    }
}
