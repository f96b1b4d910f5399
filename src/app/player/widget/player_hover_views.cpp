#include "player/widget/player_hover_views.h"

#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_images.h"
#include "tools/log.h"

#include <QPainter>
#include <QTextLayout>

namespace {
const QString kTextName = QStringLiteral("PlayerHoverText");
const QString kButtonName = QStringLiteral("PlayerHoverImageButton");
} // namespace

PlayerHoverText::PlayerHoverText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_Hover);
    setAccessibleName(text);
    setFontSize(14);
    auto* gestures = new PlayerGestureDector(this);
    gestures->onTap = [this] {
        if (m_onTap) m_onTap();
    };
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PlayerHoverText::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void PlayerHoverText::setFontSize(qreal pixels)
{
    QFont f = font();
    f.setPixelSize(qMax(1, qRound(pixels)));
    setFont(f);
    updateGeometry();
    update();
}

void PlayerHoverText::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PlayerHoverText::setColor(const QColor& color)
{
    if (color == m_color) return;
    m_color = color;
    update();
}

void PlayerHoverText::setMaxLines(int lines)
{
    m_maxLines = qMax(1, lines);
    updateGeometry();
    update();
}

QStringList PlayerHoverText::layoutLines(int width) const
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
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest, cut with an ellipsis when it overflows.
            lines << metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QStringList PlayerHoverText::shownLines() const { return layoutLines(width()); }

QSize PlayerHoverText::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int natural = metrics.horizontalAdvance(m_text) + 1;
    return {natural, metrics.height()};
}

QSize PlayerHoverText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("…")) + 1, metrics.height()};
}

int PlayerHoverText::heightForWidth(int width) const
{
    return qMax(1, int(layoutLines(width).size())) * QFontMetrics(font()).height();
}

void PlayerHoverText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(shownColor());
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

void PlayerHoverText::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    Log::d(kTextName + QStringLiteral(": onEnter()...") + QStringLiteral("true"));
    update();
    QWidget::enterEvent(event);
}

void PlayerHoverText::leaveEvent(QEvent* event)
{
    m_hovered = false;
    Log::d(kTextName + QStringLiteral(": onExit()...") + QStringLiteral("false"));
    update();
    QWidget::leaveEvent(event);
}

PlayerHoverImageButton::PlayerHoverImageButton(const QString& image, const QString& hoverImage, QSize size,
                                               QWidget* parent)
    : QWidget(parent), m_image(image), m_hoverImage(hoverImage), m_size(size)
{
    setFixedSize(size);
    setAttribute(Qt::WA_Hover);
    auto* gestures = new PlayerGestureDector(this);
    gestures->onTap = [this] {
        if (m_onTap) m_onTap();
    };
}

void PlayerHoverImageButton::setImages(const QString& image, const QString& hoverImage)
{
    if (image == m_image && hoverImage == m_hoverImage) return;
    m_image = image;
    m_hoverImage = hoverImage;
    update(); // the hovered flag stays: the pointer is still where it was
}

void PlayerHoverImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap pixmap = PlayerImages::pixmap(shownImage(), m_size, devicePixelRatioF());
    painter.drawPixmap(QPoint(0, 0), pixmap);
}

void PlayerHoverImageButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    Log::d(kButtonName + QStringLiteral(": onEnter()...true,imageWidth:") + QString::number(m_size.width()));
    update();
    QWidget::enterEvent(event);
}

void PlayerHoverImageButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    Log::d(kButtonName + QStringLiteral(": onExit()...false"));
    update();
    QWidget::leaveEvent(event);
}

PlayerHoverIcon::PlayerHoverIcon(const QString& glyph, const QColor& normal, const QColor& hover, int pixelSize,
                                 QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_normal(normal), m_hover(hover)
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
    setAttribute(Qt::WA_Hover);
}

QSize PlayerHoverIcon::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_glyph) + 2, metrics.height()};
}

void PlayerHoverIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(shownColor());
    painter.drawText(rect(), Qt::AlignCenter, m_glyph);
}

void PlayerHoverIcon::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PlayerHoverIcon::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}
