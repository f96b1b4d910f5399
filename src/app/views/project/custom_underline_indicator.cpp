/*
 * Computes and paints a fixed-width underline centred at the bottom of a tab rectangle after
 * direction-aware insets, and blends two indicators for animation. indicatorRect holds the shared
 * geometry, and both getClipPath and paint derive from it.
 */
#include "views/project/custom_underline_indicator.h"

#include <QPainter>

QMarginsF DirectionalInsets::resolve(Qt::LayoutDirection direction) const
{
    // In right-to-left text, start falls on the right, so the two horizontal insets swap: start 4
    // and end 8 become left 8 and right 4.
    return direction == Qt::RightToLeft ? QMarginsF(end, top, start, bottom) : QMarginsF(start, top, end, bottom);
}

CustomUnderlineTabIndicator::CustomUnderlineTabIndicator(BorderSide borderSide, DirectionalInsets insets,
                                                         Qt::PenCapStyle strokeCap, qreal width)
    : m_borderSide(borderSide), m_insets(insets), m_strokeCap(strokeCap), m_width(width)
{
}

std::optional<CustomUnderlineTabIndicator> CustomUnderlineTabIndicator::lerp(const CustomUnderlineTabIndicator* a,
                                                                             const CustomUnderlineTabIndicator* b, qreal t)
{
    if (!a || !b) return std::nullopt;
    // A linear blend: t of 0 gives a's value and t of 1 gives b's. For example, border widths 2
    // and 4 at t 0.5 give 3.
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    const QColor ca = a->m_borderSide.color, cb = b->m_borderSide.color;
    BorderSide side{QColor::fromRgbF(float(mix(ca.redF(), cb.redF())), float(mix(ca.greenF(), cb.greenF())),
                                     float(mix(ca.blueF(), cb.blueF())), float(mix(ca.alphaF(), cb.alphaF()))),
                    mix(a->m_borderSide.width, b->m_borderSide.width)};
    const DirectionalInsets& ia = a->m_insets;
    const DirectionalInsets& ib = b->m_insets;
    DirectionalInsets insets{mix(ia.start, ib.start), mix(ia.top, ib.top), mix(ia.end, ib.end), mix(ia.bottom, ib.bottom)};
    return CustomUnderlineTabIndicator(side, insets);
}

std::optional<CustomUnderlineTabIndicator> CustomUnderlineTabIndicator::lerpFrom(const CustomUnderlineTabIndicator* a,
                                                                                 qreal t) const
{
    return lerp(a, this, t);
}

std::optional<CustomUnderlineTabIndicator> CustomUnderlineTabIndicator::lerpTo(const CustomUnderlineTabIndicator* b,
                                                                               qreal t) const
{
    return lerp(this, b, t);
}

QRectF CustomUnderlineTabIndicator::indicatorRect(const QRectF& tab, Qt::LayoutDirection direction) const
{
    const QRectF inner = tab.marginsRemoved(m_insets.resolve(direction));
    // The line is centred horizontally in the inset box, sits on its bottom edge and is as tall as
    // the pen width. For example, an inset box from x 0 to 100 with width 20 spans x 40 to 60.
    const qreal centre = (inner.left() + inner.right()) / 2;
    return QRectF(QPointF(centre - m_width / 2, inner.bottom() - m_borderSide.width), QPointF(centre + m_width / 2, inner.bottom()));
}

QPainterPath CustomUnderlineTabIndicator::getClipPath(const QRectF& tab, Qt::LayoutDirection direction) const
{
    QPainterPath path;
    path.addRect(indicatorRect(tab, direction));
    return path;
}

void CustomUnderlineTabIndicator::paint(QPainter* painter, const QRectF& tab, Qt::LayoutDirection direction) const
{
    const qreal half = m_borderSide.width / 2;
    // A pen is stroked centred on its path, so shrinking the rectangle by half the pen width on
    // every side keeps the stroke inside it. With width 2, the line runs along bottom minus 1 and
    // covers the last two pixel rows, and the default square cap extends each end by that same
    // half width.
    const QRectF line = indicatorRect(tab, direction).adjusted(half, half, -half, -half);
    painter->save();
    painter->setPen(QPen(m_borderSide.color, m_borderSide.width, Qt::SolidLine, m_strokeCap));
    painter->drawLine(line.bottomLeft(), line.bottomRight());
    painter->restore();
}
