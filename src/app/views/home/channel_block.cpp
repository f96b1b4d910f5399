/*
 * Builds the widgets for one channel block and runs the horizontally paged rows inside them.
 * channelBlockSliver chooses by the block's style code: a row of filter chips, a focus view, an
 * optional title over a horizontal card row, or a card grid. The card row slides a strip holding
 * the cards by the HorizontalPager offset. The chip row paints its chips itself and places a
 * ChipStop at each chip's rect. Both rows show shadow arrows only while the pointer is over them
 * and step one full width per arrow press. keepInView animates the pager just far enough to show a
 * given card or stop whole.
 */
#include "views/home/channel_block.h"

#include "tools/log.h"
#include "view_models/channel_view_model.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_focus_view.h"
#include "views/home/key_stops.h"
#include "views/home/horizontal_pager.h"
#include "views/project/app_assets.h"
#include "views/project/shadow_arrow.h"
#include "views/project/theme.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>

namespace {

// Gathers the display fields of content i of block b; the aspect ratio comes from the caller's
// layout.
ChannelCardData cardOf(ChannelViewModel* m, int b, int i, double aspect)
{
    return ChannelCardData{aspect,
                           m->blockContentImageURL(b, i),
                           m->blockContentTitle(b, i),
                           m->blockContentSubTitle(b, i),
                           m->blockContentLeftCornerText(b, i),
                           m->blockContentLeftCornerColorHex(b, i),
                           m->blockContentExtendText(b, i),
                           m->blockContentRightCornerText(b, i)};
}

std::function<void()> tapOf(ChannelViewModel* m, int b, int i, QWidget* context)
{
    // Both guards make a tap do nothing once the model or the context widget is destroyed.
    QPointer<ChannelViewModel> model(m);
    QPointer<QWidget> where(context);
    return [model, where, b, i] {
        if (model && where) model->clickChannelBlockContent(where, b, i);
    };
}

} // namespace

ChannelBlockTitleView::ChannelBlockTitleView(const QString& title, bool vip, QWidget* parent)
    : QWidget(parent), m_title(title), m_vip(vip)
{
    setObjectName(QStringLiteral("channelBlockTitleView"));
    setAccessibleName(title);
    setFixedHeight(66);
}

void ChannelBlockTitleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The text rect starts at 0 and is shifted by x, so the title starts 24 px in, or 4 px after
    // the VIP mark.
    int x = 24;
    const QRect text(0, 24, width(), 28);
    if (m_vip) {
        const QPixmap mark = AppAssets::pixmap(QStringLiteral("assets/images/vip_title_icon.png"), {}, devicePixelRatioF());
        const QSizeF size = mark.deviceIndependentSize();
        // Centres the mark on the title line, one pixel lower.
        p.drawPixmap(QPointF(x, text.center().y() - size.height() / 2 + 1), mark);
        x += int(size.width()) + 4;
    }
    p.setFont(Theme::font(20, 500));
    p.setPen(Qt::white);
    p.drawText(text.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

ChannelHorizontalList::ChannelHorizontalList(ChannelViewModel* model, int block, ChannelHorizontalItemType type,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("channelHorizontalList"));
    // Landscape rows use 211×166 cards, portrait rows 166×268; the widget is 12 px taller than the
    // cards.
    const bool landscape = type == ChannelHorizontalItemType::horizontal;
    m_cardWidth = landscape ? 211 : 166;
    m_rowHeight = landscape ? 166 : 268;
    setFixedHeight(m_rowHeight + 12);
    // Cards are children of m_strip, so paging moves only the strip.
    m_strip = new QWidget(this);
    m_pager = new HorizontalPager(this);
    const int n = model->blockContentCount(block);
    for (int i = 0; i < n; ++i) {
        auto* card = new ChannelBlockCard(cardOf(model, block, i, landscape ? 16.0 / 9.0 : 0.75),
                                          tapOf(model, block, i, this), m_strip);
        m_cards.push_back(card);
    }
    placeCards();
    m_left = new ShadowArrow(ShadowArrowDirection::left, [this] { pageLeft(); }, this);
    m_right = new ShadowArrow(ShadowArrowDirection::right, [this] { pageRight(); }, this);
    // The arrows stay hidden until the pointer enters.
    m_left->hide();
    m_right->hide();
    connect(m_pager, &HorizontalPager::offsetChanged, this, [this](int offset) { m_strip->move(-offset, 0); });
    // Left and Right along the row, Home and End to its ends.
    KeyFocus::moveWithArrows(this);
}

namespace {
// Left and Right that the row's own stops did not take: the row ends there, and the focus
// stays rather than jumping to a row above or below that reaches further.
bool endOfRow(QKeyEvent* e)
{
    // The keypad modifier is ignored, so keypad arrows count as plain.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right);
}
} // namespace

void ChannelHorizontalList::keyPressEvent(QKeyEvent* e)
{
    // Accepting stops the key from reaching the parent, which would move focus to another row.
    if (endOfRow(e)) return e->accept();
    QWidget::keyPressEvent(e);
}

void ChannelHorizontalList::placeCards()
{
    // A 17 px margin at each end, then each card plus a 14 px gap. Example: five landscape cards
    // give 34 + 5 × 225 = 1159. The first card starts at 24, half a gap inside the margin.
    const int contentWidth = 17 * 2 + int(m_cards.size()) * (m_cardWidth + 14);
    m_strip->setGeometry(-m_pager->offset(), 0, contentWidth, m_rowHeight);
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(17 + 7 + int(i) * (m_cardWidth + 14), 0, m_cardWidth, m_rowHeight);
    m_pager->setContentWidth(contentWidth);
}

void ChannelHorizontalList::resizeEvent(QResizeEvent*)
{
    m_pager->setContentWidth(m_strip->width());
    // The arrows are 100 px wide at each edge and stop 47 px above the bottom of the cards.
    const int arrowHeight = m_rowHeight - 47;
    m_left->setGeometry(0, 0, 100, arrowHeight);
    m_right->setGeometry(width() - 100, 0, 100, arrowHeight);
}

void ChannelHorizontalList::_checkPageControlState()
{
    // The left arrow hides at offset 0, the right one at the largest offset; raising keeps a shown
    // arrow above the strip.
    m_hideLeft = m_pager->offset() <= 0;
    m_hideRight = m_pager->offset() >= m_pager->maxOffset();
    m_left->setVisible(!m_hideLeft);
    m_right->setVisible(!m_hideRight);
    if (!m_hideLeft) m_left->raise();
    if (!m_hideRight) m_right->raise();
}

void ChannelHorizontalList::enterEvent(QEnterEvent*) { _checkPageControlState(); }

namespace {
// The offset that shows [left, right) of a row's content whole inside a view `width` wide with
// `margin` at its ends; the offset as it is when it shows already.
int offsetShowing(int offset, int left, int right, int width, int margin)
{
    // Example: offset 0, card [450, 661), width 600, margin 24. 661 exceeds 576, so the offset
    // becomes 661 − 600 + 24 = 85. A card left of the margin can give a negative offset; callers
    // clamp it.
    if (left - offset < margin) return left - margin;
    if (right - offset > width - margin) return right - width + margin;
    return offset;
}
} // namespace

void ChannelHorizontalList::keepInView(QWidget* w)
{
    const QRect card = w->geometry();
    // Only cards placed directly in the strip are handled, and nothing happens before the row has
    // a width. right() + 1 turns QRect's inclusive right edge into an exclusive one.
    if (w->parentWidget() != m_strip || width() <= 0) return;
    const int to = qBound(0, offsetShowing(m_pager->offset(), card.left(), card.right() + 1, width(), 24),
                          m_pager->maxOffset());
    if (to == m_pager->offset()) return;
    QPointer<ChannelHorizontalList> self(this);
    m_pager->animateTo(to, [self] {
        // The arrows are the pointer's: they show only under it.
        if (self && self->underMouse()) self->_checkPageControlState();
    });
}

void ChannelHorizontalList::leaveEvent(QEvent*)
{
    m_hideLeft = m_hideRight = true;
    m_left->hide();
    m_right->hide();
}

void ChannelHorizontalList::pageRight()
{
    Log::d(QStringLiteral("点击下一页"));
    // A page is one full width; kFallbackStep is used while the width is zero. The target is
    // clamped to [0, maxOffset].
    const int step = width() > 0 ? width() : HorizontalPager::kFallbackStep;
    QPointer<ChannelHorizontalList> self(this);
    m_pager->animateTo(qMin(m_pager->offset() + step, m_pager->maxOffset()), [self] {
        if (self) self->_checkPageControlState();
    });
}

void ChannelHorizontalList::pageLeft()
{
    Log::d(QStringLiteral("点击上一页"));
    const int step = width() > 0 ? width() : HorizontalPager::kFallbackStep;
    QPointer<ChannelHorizontalList> self(this);
    m_pager->animateTo(qMax(m_pager->offset() - step, 0), [self] {
        if (self) self->_checkPageControlState();
    });
}

ChannelFilterEntrance::ChannelFilterEntrance(ChannelViewModel* model, int block, QWidget* parent)
    : QWidget(parent), m_model(model), m_block(block)
{
    setObjectName(QStringLiteral("channelFilterEntrance"));
    setFixedHeight(64);
    setMouseTracking(true);
    m_pager = new HorizontalPager(this);
    // The chips are painted, so every offset change needs a repaint.
    connect(m_pager, &HorizontalPager::offsetChanged, this, qOverload<>(&QWidget::update));
    m_leftArrow = new ShadowArrow(ShadowArrowDirection::left, [this] { pageLeft(); }, this);
    m_rightArrow = new ShadowArrow(ShadowArrowDirection::right, [this] { pageRight(); }, this);
    m_leftArrow->hide();
    m_rightArrow->hide();
    for (int i = 0; i < model->blockContentCount(block); ++i) {
        QPointer<ChannelViewModel> chipModel(model);
        // The guard keeps a press on a stop from reaching a destroyed model.
        auto* stop = new ChipStop(model->blockContentTitle(block, i), [this, chipModel, block, i] {
            if (chipModel) chipModel->clickChannelBlockContent(this, block, i);
        }, this);
        stop->lower(); // under the arrows
        m_stops.push_back(stop);
    }
    // The stops follow the painted chips on every offset change.
    connect(m_pager, &HorizontalPager::offsetChanged, this, &ChannelFilterEntrance::placeStops);
    placeStops();
    KeyFocus::moveWithArrows(this);
}

void ChannelFilterEntrance::keyPressEvent(QKeyEvent* e)
{
    if (endOfRow(e)) return e->accept();
    QWidget::keyPressEvent(e);
}

void ChannelFilterEntrance::placeStops()
{
    for (size_t i = 0; i < m_stops.size(); ++i) m_stops[i]->setGeometry(chipRect(int(i)));
}

void ChannelFilterEntrance::keepInView(QWidget* w)
{
    const auto it = std::find(m_stops.begin(), m_stops.end(), w);
    if (it == m_stops.end() || width() <= 0) return;
    // chipRect already subtracts the offset; adding it back gives content coordinates, as card
    // geometry has in the strip.
    const QRect chip = chipRect(int(it - m_stops.begin())).translated(m_pager->offset(), 0);
    const int to = qBound(0, offsetShowing(m_pager->offset(), chip.left(), chip.right() + 1, width(), 24),
                          m_pager->maxOffset());
    if (to == m_pager->offset()) return;
    QPointer<ChannelFilterEntrance> self(this);
    m_pager->animateTo(to, [self] {
        if (self && self->underMouse()) self->checkArrows();
    });
}

QRect ChannelFilterEntrance::chipRect(int i) const
{
    // Chip i starts at content x 24 + i × 118 and is 104×40 at y 24. Example: i = 2 at offset 100
    // gives x = 160.
    return QRect(17 + 7 + i * (104 + 14) - m_pager->offset(), 24, 104, 40);
}

QRect ChannelFilterEntrance::leftArrowRect() const { return QRect(0, 24, 100, 40); }
QRect ChannelFilterEntrance::rightArrowRect() const { return QRect(width() - 100, 24, 100, 40); }

void ChannelFilterEntrance::resizeEvent(QResizeEvent*)
{
    m_leftArrow->setGeometry(leftArrowRect());
    m_rightArrow->setGeometry(rightArrowRect());
    // Content width uses the same 17 px margins and 104 + 14 per chip as chipRect.
    m_pager->setContentWidth(17 * 2 + m_model->blockContentCount(m_block) * (104 + 14));
    placeStops();
}

int ChannelFilterEntrance::chipAt(const QPoint& at) const
{
    // Searches in view coordinates; the gaps and margins return -1.
    for (int i = 0; i < m_model->blockContentCount(m_block); ++i)
        if (chipRect(i).contains(at)) return i;
    return -1;
}

void ChannelFilterEntrance::checkArrows()
{
    // Unlike the card row, the left arrow shows for any nonzero offset.
    m_showLeft = m_pager->offset() != 0;
    m_showRight = m_pager->offset() < m_pager->maxOffset();
    m_leftArrow->setVisible(m_showLeft);
    m_rightArrow->setVisible(m_showRight);
    update();
}

void ChannelFilterEntrance::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = m_model->blockContentCount(m_block);
    p.setFont(Theme::font(15));
    for (int i = 0; i < n; ++i) {
        const QRect chip = chipRect(i);
        // Chips wholly outside the view are not painted.
        if (chip.right() < 0 || chip.left() > width()) continue;
        const bool hovered = i == m_hovered;
        QPainterPath path;
        path.addRoundedRect(chip, 4, 4);
        p.fillPath(path, QColor(255, 255, 255, 0x14));
        const QString title = m_model->blockContentTitle(m_block, i);
        const QFontMetrics fm(p.font());
        const bool filter = m_model->isBlockContentFilterEntrance(m_block, i);
        // Filter-entrance chips get a 14 px icon and a 4 px gap, centred with the title as one
        // unit. Example: a 60 px title gives total 78, starting 39 px left of the chip centre.
        const int iconWidth = filter ? 14 + 4 : 0;
        const int total = iconWidth + fm.horizontalAdvance(title);
        int x = chip.center().x() - total / 2;
        const QColor colour = hovered ? Theme::accent : QColor(Qt::white);
        if (filter) {
            const QPixmap icon = AppAssets::pixmap(hovered ? QStringLiteral("assets/images/filter_icon_red.png")
                                                           : QStringLiteral("assets/images/filter_icon.png"),
                                                   {}, devicePixelRatioF());
            p.drawPixmap(QPointF(x, chip.center().y() - icon.deviceIndependentSize().height() / 2), icon);
            x += iconWidth;
        }
        p.setPen(colour);
        p.drawText(QRect(x, chip.top(), total, chip.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
}

void ChannelFilterEntrance::enterEvent(QEnterEvent*) { checkArrows(); }

void ChannelFilterEntrance::leaveEvent(QEvent*)
{
    m_showLeft = m_showRight = false;
    m_leftArrow->hide();
    m_rightArrow->hide();
    // Leaving also clears the hover so no chip stays highlighted.
    m_hovered = -1;
    update();
}

void ChannelFilterEntrance::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const int chip = chipAt(at);
    setCursor(chip >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (chip != m_hovered) {
        m_hovered = chip;
        update();
    }
}

void ChannelFilterEntrance::mouseReleaseEvent(QMouseEvent* e)
{
    // Acts on a left-button release over a chip, wherever the press began.
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    const int chip = chipAt(at);
    if (chip >= 0) m_model->clickChannelBlockContent(this, m_block, chip);
}

void ChannelFilterEntrance::pageRight()
{
    Log::d(QStringLiteral("点击下一页"));
    const int step = width() > 0 ? width() : HorizontalPager::kFallbackStep;
    QPointer<ChannelFilterEntrance> self(this);
    m_pager->animateTo(qMin(m_pager->offset() + step, m_pager->maxOffset()), [self] {
        if (self) self->checkArrows();
    });
}

void ChannelFilterEntrance::pageLeft()
{
    Log::d(QStringLiteral("点击上一页"));
    const int step = width() > 0 ? width() : HorizontalPager::kFallbackStep;
    QPointer<ChannelFilterEntrance> self(this);
    m_pager->animateTo(qMax(m_pager->offset() - step, 0), [self] {
        if (self) self->checkArrows();
    });
}

std::vector<QWidget*> ChannelBlock::channelBlockSliver(ChannelViewModel* model, int b, QWidget* parent)
{
    const QString style = model->blockContentStyle(b);
    // Style "63" returns the chip row even for a block with no content; every other style returns
    // nothing for an empty block.
    if (style == QLatin1String("63")) return {new ChannelFilterEntrance(model, b, parent)};
    const int n = model->blockContentCount(b);
    if (n == 0) return {};
    // Style "723" gets a focus view without a title.
    if (style == QLatin1String("723")) return {new ChannelFocusView(model, b, parent)};
    std::vector<QWidget*> out;
    const QString title = model->blockTitle(b);
    // The title appears only when non-empty, with the VIP mark for VIP channels.
    if (!title.isEmpty()) out.push_back(new ChannelBlockTitleView(title, model->isVipChannel(), parent));
    // "724" is a landscape row, "725" a portrait one.
    if (style == QLatin1String("724") || style == QLatin1String("725")) {
        out.push_back(new ChannelHorizontalList(model, b,
                                                style == QLatin1String("724") ? ChannelHorizontalItemType::horizontal
                                                                              : ChannelHorizontalItemType::vertical,
                                                parent));
        return out;
    }
    // Every other style becomes a grid: portrait for "727", landscape otherwise.
    const bool landscape = style != QLatin1String("727");
    auto* grid = new ChannelCardGrid(landscape ? 219 : 180, landscape ? 1.2710843373493976 : 0.6194029850746269, parent);
    for (int i = 0; i < n; ++i)
        grid->addCard(new ChannelBlockCard(cardOf(model, b, i, landscape ? 16.0 / 9.0 : 0.75), tapOf(model, b, i, grid)));
    out.push_back(grid);
    return out;
}
