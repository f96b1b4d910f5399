/*
 * Player flavours of the shared hover widgets. The text and the image button take taps through a
 * PlayerGestureDector and forward them to m_onTap. The image button draws its assets through
 * PlayerImages at the screen's pixel ratio. While it has focus it paints its hover image over the
 * full button. The size hints come from font metrics.
 */
#include "player/widget/player_hover_views.h"

#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_images.h"

#include <QPainter>

PlayerHoverText::PlayerHoverText(const QString& text, QWidget* parent)
    : HoverText(Qt::white, kPlayerAccent, text, 14, std::nullopt, 1, Qt::ElideRight, parent)
{
    setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* gestures = new PlayerGestureDector(this);
    // m_onTap is read when the tap happens, so a setOnTap made after construction still applies.
    gestures->onTap = [this] {
        if (m_onTap) m_onTap();
    };
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize PlayerHoverText::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The hint is one pixel wider than the text: a 40-pixel advance gives 41.
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

QSize PlayerHoverText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The minimum is the ellipsis alone, so right elision can shrink the text down to "…".
    return {metrics.horizontalAdvance(QStringLiteral("…")) + 1, metrics.height()};
}

PlayerHoverImageButton::PlayerHoverImageButton(const QString& image, const QString& hoverImage, QSize size,
                                               QWidget* parent)
    : HoverIconButton(image, hoverImage, QMargins(), std::nullopt, {}, {}, {}, parent)
{
    setIconBox(size);
    auto* gestures = new PlayerGestureDector(this);
    gestures->onTap = [this] {
        if (m_onTap) m_onTap();
    };
    // The gesture wrapper takes every press, so the button's own click comes from keys only.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) m_onTap();
    });
}

QPixmap PlayerHoverImageButton::iconPixmap(const QString& asset, const QSize& size) const
{
    // Drawn at the widget's pixel ratio so the image stays sharp on scaled screens.
    return PlayerImages::pixmap(asset, size, devicePixelRatioF());
}

void PlayerHoverImageButton::paintEvent(QPaintEvent* event)
{
    if (!hasFocus()) {
        HoverIconButton::paintEvent(event);
        return;
    }
    // No insets: the image fills the button.
    QPainter painter(this);
    // Files are scaled keeping their aspect ratio, so a file image can be narrower or shorter than
    // the button.
    painter.drawPixmap(QPoint(0, 0), iconPixmap(shownImage(), size()));
}

void PlayerHoverImageButton::focusInEvent(QFocusEvent* event)
{
    HoverIconButton::focusInEvent(event);
    // The drawn image depends on hasFocus, so a focus change must repaint.
    update();
}

void PlayerHoverImageButton::focusOutEvent(QFocusEvent* event)
{
    HoverIconButton::focusOutEvent(event);
    update();
}

PlayerHoverIcon::PlayerHoverIcon(const QString& glyph, const QColor& normal, const QColor& hover, int pixelSize,
                                 QWidget* parent)
    : HoverText(normal, hover, glyph, pixelSize, std::nullopt, 1, Qt::ElideNone, parent)
{
    setTextAlignment(Qt::AlignCenter);
}

QSize PlayerHoverIcon::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Two pixels of slack beyond the glyph's advance.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
}
