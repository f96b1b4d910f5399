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
    f.setPixelSize(qMax(1, qRound(fontSize)));
    if (fontWeight) f.setWeight(*fontWeight);
    setFont(f);
    setAccessibleName(m_text);
    setAttribute(Qt::WA_Hover);
}

void HoverText::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void HoverText::setNormalColor(const QColor& color)
{
    if (color == m_normalColor) return;
    m_normalColor = color;
    update();
}

void HoverText::setFontSize(qreal pixels)
{
    QFont f = font();
    f.setPixelSize(qMax(1, qRound(pixels)));
    setFont(f);
    updateGeometry();
    update();
}

void HoverText::setMaxLines(std::optional<int> lines)
{
    m_maxLines = lines ? std::optional<int>(qMax(1, *lines)) : std::nullopt;
    updateGeometry();
    update();
}

void HoverText::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QStringList HoverText::layoutLines(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (m_maxLines && int(lines.size()) + 1 == *m_maxLines) {
            // The last allowed line takes the rest, cut when it overflows.
            lines << metrics.elidedText(m_text.mid(line.textStart()), m_overflow, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QStringList HoverText::shownLines() const { return layoutLines(width()); }

QSize HoverText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height() * (m_maxLines.value_or(1)));
}

int HoverText::heightForWidth(int width) const
{
    return qMax(1, int(layoutLines(width).size())) * QFontMetrics(font()).height();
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
    painter.setFont(font());
    const QStringList lines = shownLines();
    const int lineHeight = QFontMetrics(font()).height();
    const int total = int(lines.size()) * lineHeight;
    int top = 0;
    if (m_alignment & Qt::AlignVCenter) top = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom) top = height() - total;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        painter.drawText(QRect(0, top, width(), lineHeight), int(horizontal | Qt::AlignVCenter), line);
        top += lineHeight;
    }
}
