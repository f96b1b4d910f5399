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
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
}

QSize HoverIconButton::iconBox() const
{
    if (m_iconBox) return *m_iconBox;
    const int side = qCeil(m_iconSize);
    return QSize(side, side);
}

QSize HoverIconButton::sizeHint() const
{
    const QSize box = iconBox();
    return QSize(box.width() + m_insets.left() + m_insets.right(), box.height() + m_insets.top() + m_insets.bottom());
}

void HoverIconButton::setImages(const QString& image, const QString& hoverImage)
{
    if (image == m_image && hoverImage == m_hoverImage) return;
    m_image = image;
    m_hoverImage = hoverImage;
    update();
}

void HoverIconButton::setIconBox(const QSize& box)
{
    m_iconBox = box;
    setFixedSize(sizeHint());
    update();
}

QPixmap HoverIconButton::iconPixmap(const QString& asset, const QSize& size) const
{
    return AppAssets::pixmap(asset, size, devicePixelRatioF());
}

void HoverIconButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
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
    painter.drawPixmap(QPoint(m_insets.left(), m_insets.top()), iconPixmap(currentImage(), iconBox()));
}
