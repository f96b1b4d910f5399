/*
 * Paints a fixed-size text button as one rounded path: the fill, then an optional 1-pixel outline,
 * then the text centred over the whole widget. The Look is copied in at construction and read on
 * every paint. Its size, font and focus-ring radius are applied only once, in the constructor.
 */
#include "views/project/painted_button.h"

#include "views/project/key_focus.h"

#include <QPainter>
#include <QPainterPath>

PaintedButton::PaintedButton(const QString& text, const Look& look, QWidget* parent)
    : QAbstractButton(parent), m_look(look)
{
    setText(text);
    setAccessibleName(text);
    setFont(look.font);
    setFixedSize(look.size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::setRingRadius(this, look.radius);
}

QSize PaintedButton::sizeHint() const { return m_look.size; }

void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With an outline, the shape is inset by half a pixel. This puts the 1-pixel pen on whole
    // pixels inside the widget, so the outline is not cut off at the edges.
    const qreal inset = m_look.outline.isValid() ? 0.5 : 0.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(box, m_look.radius, m_look.radius);

    QBrush fill = m_look.fill;
    // A linear gradient is rebuilt to run from the box's left edge to its right edge, keeping only
    // its colour stops, so its own end points are ignored. Plain colours and other gradient types
    // are used as given.
    if (const QGradient* gradient = fill.gradient(); gradient && gradient->type() == QGradient::LinearGradient) {
        QLinearGradient across(box.topLeft(), box.topRight());
        across.setStops(gradient->stops());
        fill = QBrush(across);
    }
    painter.fillPath(shape, fill);
    if (m_look.outline.isValid()) {
        painter.setPen(QPen(m_look.outline, 1));
        painter.drawPath(shape);
    }
    painter.setPen(m_look.textColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
