/*
 * Paints a text in one of two colours by hover state, wrapping it to the widget's width and
 * cutting the last allowed line with the elide mode. The constructor turns the size into whole
 * pixels and turns hover tracking on. sizeHint asks for the one-line width and as many line
 * heights as maxLines.
 */
#include "views/project/hover_text.h"

#include <QPainter>
#include <QTextLayout>

HoverText::HoverText(QColor normalColor, QColor hoverColor, QString text, qreal fontSize,
                     std::optional<QFont::Weight> fontWeight, std::optional<int> maxLines, Qt::TextElideMode overflow,
                     QWidget* parent)
    : QWidget(parent), m_normalColor(normalColor), m_hoverColor(hoverColor), m_text(std::move(text)), m_maxLines(maxLines),
      m_overflow(overflow)
{
    QFont f = font();
    // A size of 14.6 rounds to 15 px.
    f.setPixelSize(qRound(fontSize));
    if (fontWeight) f.setWeight(*fontWeight);
    setFont(f);
    setAccessibleName(m_text);
    setAttribute(Qt::WA_Hover);
}

QSize HoverText::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With no maxLines the hint is one line high, while painting still wraps without a limit.
    return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height() * (m_maxLines.value_or(1)));
}

void HoverText::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void HoverText::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void HoverText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(currentColor());
    const QFontMetrics metrics(font());
    // Lay the text out in lines; the last allowed line is cut with the overflow mode.
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    int y = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width());
        ++lines;
        const bool last = m_maxLines && lines == *m_maxLines;
        // The last allowed line is elided only when text remains past it: the rest from that
        // line's start, cut to the width.
        if (last && line.textStart() + line.textLength() < m_text.size()) {
            const QString rest = m_text.mid(line.textStart());
            painter.drawText(QPoint(0, y + metrics.ascent()), metrics.elidedText(rest, m_overflow, width()));
            break;
        }
        painter.drawText(QPoint(0, y + metrics.ascent()), m_text.mid(line.textStart(), line.textLength()));
        // Lines step by the font's height, not by each laid-out line's own height.
        y += metrics.height();
        // The last allowed line held all its text, but no further lines are drawn.
        if (last) break;
    }
    layout.endLayout();
}
