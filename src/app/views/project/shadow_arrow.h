#pragma once

#include <QWidget>
#include <functional>

enum class ShadowArrowDirection { left, right };

// A 100-pixel strip at one end of a horizontal list, darkening towards the edge, with an arrow
// that turns red under the pointer. A press anywhere on it runs `onTap`.
class ShadowArrow : public QWidget {
    Q_OBJECT
public:
    ShadowArrow(ShadowArrowDirection direction, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QString currentImage() const;
    QSize sizeHint() const override { return QSize(kWidth, 100); }

    static constexpr int kWidth = 100;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ShadowArrowDirection m_direction;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};
