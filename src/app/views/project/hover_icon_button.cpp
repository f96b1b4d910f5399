/*
 * Draws one of two asset pixmaps at the inset offset, switching between them on enter and leave,
 * and sizes itself as the icon side plus its insets. The pointer state lives in m_hovered, which
 * currentImage reads at paint time.
 */
#include "views/project/hover_icon_button.h"

#include "views/project/app_assets.h"

#include <QPainter>

HoverIconButton::HoverIconButton(QString image, QString hoverImage, std::optional<QMargins> iconInsets,
                                 std::optional<qreal> iconSize, std::function<void()> onPressed,
                                 std::function<void()> onEnter, std::function<void()> onExit, QWidget* parent)
    : QAbstractButton(parent), m_image(std::move(image)), m_hoverImage(std::move(hoverImage)),
      m_insets(iconInsets.value_or(QMargins(kDefaultInset, kDefaultInset, kDefaultInset, kDefaultInset))),
      m_iconSize(iconSize.value_or(kDefaultIconSize)), m_onEnter(std::move(onEnter)), m_onExit(std::move(onExit))
{
    setCursor(Qt::PointingHandCursor);
    // The keyboard never reaches it.
    setFocusPolicy(Qt::NoFocus);
    // Relies on m_iconSize and m_insets being set by the initialiser list; the defaults give 24 +
    // 8 + 8 = 40 square.
    setFixedSize(sizeHint());
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
}

QSize HoverIconButton::sizeHint() const
{
    // A fractional size rounds up, so 20.5 gives a side of 21.
    const int side = qCeil(m_iconSize);
    return QSize(side + m_insets.left() + m_insets.right(), side + m_insets.top() + m_insets.bottom());
}

void HoverIconButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    // The repaint is queued before the callback runs, so it draws the hover image.
    update();
    if (m_onEnter) m_onEnter();
}

void HoverIconButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
    if (m_onExit) m_onExit();
}

void HoverIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = qCeil(m_iconSize);
    const QPixmap icon = AppAssets::pixmap(currentImage(), QSize(side, side), devicePixelRatioF());
    painter.drawPixmap(QPoint(m_insets.left(), m_insets.top()), icon);
}
