/*
 * Paints a paging strip: a horizontal shadow gradient over the whole widget, plus an arrow placed
 * 24 pixels in from the outer edge and centred vertically. The arrow asset switches to its red
 * variant while Pressable reports the pointer over it, and presses reach the tap callback through
 * Pressable.
 */
#include "views/project/shadow_arrow.h"

#include "views/project/app_assets.h"

#include <QPainter>

ShadowArrow::ShadowArrow(ShadowArrowDirection direction, std::function<void()> onTap, QWidget* parent)
    : Pressable<QWidget>(std::move(onTap), parent), m_direction(direction)
{
    setFixedWidth(kWidth);
    setAccessibleName(direction == ShadowArrowDirection::left ? QStringLiteral("向左翻页") : QStringLiteral("向右翻页"));
}

QString ShadowArrow::currentImage() const
{
    const bool left = m_direction == ShadowArrowDirection::left;
    if (isHovered()) return left ? QStringLiteral("assets/images/arrow_left_red.png") : QStringLiteral("assets/images/arrow_right_red.png");
    return left ? QStringLiteral("assets/images/arrow_left.png") : QStringLiteral("assets/images/arrow_right.png");
}

void ShadowArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool left = m_direction == ShadowArrowDirection::left;
    // Transparent at the inner edge, 30 % black at the outer edge.
    QLinearGradient gradient(left ? QPointF(width(), 0) : QPointF(0, 0), left ? QPointF(0, 0) : QPointF(width(), 0));
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 0x4C));
    painter.fillRect(rect(), gradient);

    const QPixmap arrow = AppAssets::pixmap(currentImage(), {}, devicePixelRatioF());
    // The logical size is used so the arrow is placed in logical pixels, whatever the pixmap's
    // device pixel ratio.
    const QSizeF size = arrow.deviceIndependentSize();
    const qreal x = left ? 24 : width() - 24 - size.width();
    painter.drawPixmap(QPointF(x, (height() - size.height()) / 2), arrow);
}
