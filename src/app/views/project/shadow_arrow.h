#pragma once

#include "views/project/pressable.h"

#include <QWidget>
#include <functional>

enum class ShadowArrowDirection { left, right };

// A 100-pixel strip at one end of a horizontal list, darkening towards the edge, with an arrow
// that turns red under the pointer. A press anywhere on it runs `onTap`.
class ShadowArrow : public Pressable<QWidget> {
    Q_OBJECT
public:
    ShadowArrow(ShadowArrowDirection direction, std::function<void()> onTap, QWidget* parent = nullptr);

    QString currentImage() const;
    QSize sizeHint() const override { return QSize(kWidth, 100); }

    static constexpr int kWidth = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShadowArrowDirection m_direction;
};
