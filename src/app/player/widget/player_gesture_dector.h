#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

// The player's tap-and-drag wrapper: gives the wrapped widget the hand cursor and reports a tap,
// the tap-down point and horizontal drags (start, update, end). No double tap, long press or
// vertical drag. A drag starts once the pointer has moved further across than the platform's
// drag distance (and more across than down); a press released before that is a tap.
class PlayerGestureDector : public QObject {
    Q_OBJECT
public:
    // Attaches to `target` (also its parent, so it goes with it).
    explicit PlayerGestureDector(QWidget* target);

    std::function<void()> onTap;
    std::function<void(QPoint globalPosition)> onTapDown;
    std::function<void(QPoint globalPosition)> onHorizontalDragStart;
    std::function<void(QPoint globalPosition)> onHorizontalDragUpdate;
    std::function<void()> onHorizontalDragEnd;

    // A left press on the target is held (its release has not come yet).
    bool isPressed() const { return m_pressed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
};
