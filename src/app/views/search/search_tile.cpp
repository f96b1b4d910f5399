/*
 * Implements the callback-drawn pieces of the search screens: a button that tracks pointer-over
 * and hands its drawing to a stored painter, a mouse-transparent overlay drawn the same way, a
 * rounded panel in the dialog colour, and two paint helpers for elided text and the membership
 * mark. Each paint event sets the painter's hints and passes it to the callback, so the callback
 * decides everything that is drawn.
 */
#include "views/search/search_tile.h"

#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

SearchTile::SearchTile(const QString& text, Painter painter, std::function<void()> onClick, QWidget* parent)
    : QAbstractButton(parent), m_painter(std::move(painter))
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click must not take the focus from the search field.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The click callback is connected only when one is given; a tile without one still emits
    // clicked.
    if (onClick) connect(this, &QAbstractButton::clicked, this, std::move(onClick));
}

void SearchTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_painter) m_painter(painter, *this);
}

void SearchTile::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The flag is set before update() so the repaint it schedules already sees the new mark;
    // onHover is optional and runs after.
    m_hovered = true;
    update();
    if (onHover) onHover(true);
}

void SearchTile::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
    if (onHover) onHover(false);
}

SearchOverlay::SearchOverlay(Painter painter, QWidget* parent) : QWidget(parent), m_painter(std::move(painter))
{
    // Mouse events pass through to the widget below, so an overlay on a picture leaves the
    // picture's owner to take clicks and hover.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SearchOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_painter) m_painter(painter, *this);
}

SearchPanel::SearchPanel(qreal radius, QWidget* parent) : QWidget(parent), m_radius(radius) {}

void SearchPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(box, Theme::dialogPanel);
}

namespace SearchPaint {

void elided(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& colour,
            Qt::Alignment alignment)
{
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

void vipMark(QPainter& painter, const QRect& cell)
{
    // right() is one less than the right edge, so +1 - 20 puts the 20-wide mark flush with the
    // cell's right side; a cell spanning x 0 to 127 gives a mark at x 108 to 127.
    const QRect mark(cell.right() + 1 - 20, cell.top(), 20, 12);
    // The painter's device pixel ratio is passed with the size so the asset is fetched for the
    // resolution being painted.
    painter.drawPixmap(mark, AppAssets::pixmap(QStringLiteral("assets/images/vip_icon.png"), mark.size(),
                                               painter.device()->devicePixelRatioF()));
}

} // namespace SearchPaint
