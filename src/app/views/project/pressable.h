#pragma once

#include <QEnterEvent>
#include <QMouseEvent>
#include <functional>
#include <utility>

// A widget of type `Base` that runs `onPress` on a left press, shows the pointing hand and knows
// whether the pointer is over it, repainting as that changes. Every press is taken, so none
// falls through to what lies below.
template <class Base>
class Pressable : public Base {
public:
    template <class... Args>
    explicit Pressable(std::function<void()> onPress, Args&&... args)
        : Base(std::forward<Args>(args)...), m_onPress(std::move(onPress))
    {
        this->setCursor(Qt::PointingHandCursor);
    }

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        Base::enterEvent(event);
        m_hovered = true;
        this->update();
    }
    void leaveEvent(QEvent* event) override
    {
        Base::leaveEvent(event);
        m_hovered = false;
        this->update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && m_onPress) m_onPress();
    }

private:
    std::function<void()> m_onPress;
    bool m_hovered = false;
};
