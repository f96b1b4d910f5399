#include "views/home/channel_block.h"

#include "tools/log.h"
#include "view_models/channel_view_model.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_focus_view.h"
#include "views/home/home_widgets.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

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
    QPointer<ChannelViewModel> model(m);
    QPointer<QWidget> where(context);
    return [model, where, b, i] {
        if (model && where) model->clickChannelBlockContent(where, b, i);
    };
}

// The VIP mark before block titles on the VIP channel.
void paintVipMark(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath crown;
    crown.moveTo(r.left(), r.bottom());
    crown.lineTo(r.left(), r.top() + r.height() * 0.3);
    crown.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.6);
    crown.lineTo(r.center().x(), r.top());
    crown.lineTo(r.right() - r.width() * 0.3, r.top() + r.height() * 0.6);
    crown.lineTo(r.right(), r.top() + r.height() * 0.3);
    crown.lineTo(r.right(), r.bottom());
    crown.closeSubpath();
    p.fillPath(crown, HomeColors::gold);
    p.restore();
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
    int x = 24;
    const QRect text(0, 24, width(), 28);
    if (m_vip) {
        paintVipMark(p, QRectF(x, text.top() + 6, 22, 16));
        x += 22 + 4;
    }
    p.setFont(homeFont(20, 500));
    p.setPen(Qt::white);
    p.drawText(text.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

// An arrow strip over a row; it reports clicks.
class ArrowStrip : public QWidget {
public:
    ArrowStrip(bool left, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_left(left), m_onClick(std::move(onClick))
    {
        setAccessibleName(left ? QStringLiteral("上一页") : QStringLiteral("下一页"));
        setCursor(Qt::PointingHandCursor);
        hide();
    }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintShadowArrow(p, rect(), m_left);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onClick) m_onClick();
    }
private:
    bool m_left;
    std::function<void()> m_onClick;
};

ChannelHorizontalList::ChannelHorizontalList(ChannelViewModel* model, int block, ChannelHorizontalItemType type,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("channelHorizontalList"));
    const bool landscape = type == ChannelHorizontalItemType::horizontal;
    m_cardWidth = landscape ? 211 : 166;
    m_rowHeight = landscape ? 166 : 268;
    setFixedHeight(m_rowHeight + 12);
    m_strip = new QWidget(this);
    m_pager = new HorizontalPager(this);
    const int n = model->blockContentCount(block);
    for (int i = 0; i < n; ++i) {
        auto* card = new ChannelBlockCard(cardOf(model, block, i, landscape ? 16.0 / 9.0 : 0.75),
                                          tapOf(model, block, i, this), m_strip);
        m_cards.push_back(card);
    }
    placeCards();
    m_left = new ArrowStrip(true, [this] { pageLeft(); }, this);
    m_right = new ArrowStrip(false, [this] { pageRight(); }, this);
    connect(m_pager, &HorizontalPager::offsetChanged, this, [this](int offset) { m_strip->move(-offset, 0); });
}

void ChannelHorizontalList::placeCards()
{
    const int contentWidth = 17 * 2 + int(m_cards.size()) * (m_cardWidth + 14);
    m_strip->setGeometry(-m_pager->offset(), 0, contentWidth, m_rowHeight);
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(17 + 7 + int(i) * (m_cardWidth + 14), 0, m_cardWidth, m_rowHeight);
    m_pager->setContentWidth(contentWidth);
}

void ChannelHorizontalList::resizeEvent(QResizeEvent*)
{
    m_pager->setContentWidth(m_strip->width());
    const int arrowHeight = m_rowHeight - 47;
    m_left->setGeometry(0, 0, 100, arrowHeight);
    m_right->setGeometry(width() - 100, 0, 100, arrowHeight);
}

void ChannelHorizontalList::_checkPageControlState()
{
    m_hideLeft = m_pager->offset() <= 0;
    m_hideRight = m_pager->offset() >= m_pager->maxOffset();
    m_left->setVisible(!m_hideLeft);
    m_right->setVisible(!m_hideRight);
    if (!m_hideLeft) m_left->raise();
    if (!m_hideRight) m_right->raise();
}

void ChannelHorizontalList::enterEvent(QEnterEvent*) { _checkPageControlState(); }

void ChannelHorizontalList::leaveEvent(QEvent*)
{
    m_hideLeft = m_hideRight = true;
    m_left->hide();
    m_right->hide();
}

void ChannelHorizontalList::pageRight()
{
    Log::d(QStringLiteral("点击下一页"));
    const int step = width() > 0 ? width() : 300;
    QPointer<ChannelHorizontalList> self(this);
    m_pager->animateTo(qMin(m_pager->offset() + step, m_pager->maxOffset()), [self] {
        if (self) self->_checkPageControlState();
    });
}

void ChannelHorizontalList::pageLeft()
{
    Log::d(QStringLiteral("点击上一页"));
    const int step = width() > 0 ? width() : 300;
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
    connect(m_pager, &HorizontalPager::offsetChanged, this, qOverload<>(&QWidget::update));
}

QRect ChannelFilterEntrance::chipRect(int i) const
{
    return QRect(17 + 7 + i * (104 + 14) - m_pager->offset(), 24, 104, 40);
}

QRect ChannelFilterEntrance::leftArrowRect() const { return QRect(0, 24, 100, 40); }
QRect ChannelFilterEntrance::rightArrowRect() const { return QRect(width() - 100, 24, 100, 40); }

void ChannelFilterEntrance::resizeEvent(QResizeEvent*)
{
    m_pager->setContentWidth(17 * 2 + m_model->blockContentCount(m_block) * (104 + 14));
}

int ChannelFilterEntrance::chipAt(const QPoint& at) const
{
    for (int i = 0; i < m_model->blockContentCount(m_block); ++i)
        if (chipRect(i).contains(at)) return i;
    return -1;
}

void ChannelFilterEntrance::checkArrows()
{
    m_showLeft = m_pager->offset() != 0;
    m_showRight = m_pager->offset() < m_pager->maxOffset();
    update();
}

void ChannelFilterEntrance::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = m_model->blockContentCount(m_block);
    p.setFont(homeFont(15));
    for (int i = 0; i < n; ++i) {
        const QRect chip = chipRect(i);
        if (chip.right() < 0 || chip.left() > width()) continue;
        const bool hovered = i == m_hovered;
        QPainterPath path;
        path.addRoundedRect(chip, 4, 4);
        p.fillPath(path, QColor(255, 255, 255, 0x14));
        const QString title = m_model->blockContentTitle(m_block, i);
        const QFontMetrics fm(p.font());
        const bool filter = m_model->isBlockContentFilterEntrance(m_block, i);
        const int iconWidth = filter ? 14 + 4 : 0;
        const int total = iconWidth + fm.horizontalAdvance(title);
        int x = chip.center().x() - total / 2;
        const QColor colour = hovered ? HomeColors::accent : QColor(Qt::white);
        if (filter) {
            // The funnel icon, red while hovered.
            QPainterPath funnel;
            const double y = chip.center().y() - 7;
            funnel.moveTo(x, y);
            funnel.lineTo(x + 14, y);
            funnel.lineTo(x + 8.5, y + 7);
            funnel.lineTo(x + 8.5, y + 14);
            funnel.lineTo(x + 5.5, y + 12);
            funnel.lineTo(x + 5.5, y + 7);
            funnel.closeSubpath();
            p.fillPath(funnel, colour);
            x += iconWidth;
        }
        p.setPen(colour);
        p.drawText(QRect(x, chip.top(), total, chip.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    if (m_showLeft) paintShadowArrow(p, leftArrowRect(), true);
    if (m_showRight) paintShadowArrow(p, rightArrowRect(), false);
}

void ChannelFilterEntrance::enterEvent(QEnterEvent*) { checkArrows(); }

void ChannelFilterEntrance::leaveEvent(QEvent*)
{
    m_showLeft = m_showRight = false;
    m_hovered = -1;
    update();
}

void ChannelFilterEntrance::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const bool onArrow = (m_showLeft && leftArrowRect().contains(at)) || (m_showRight && rightArrowRect().contains(at));
    const int chip = onArrow ? -1 : chipAt(at);
    setCursor(chip >= 0 || onArrow ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (chip != m_hovered) {
        m_hovered = chip;
        update();
    }
}

void ChannelFilterEntrance::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    if (m_showLeft && leftArrowRect().contains(at)) return pageLeft();
    if (m_showRight && rightArrowRect().contains(at)) return pageRight();
    const int chip = chipAt(at);
    if (chip >= 0) m_model->clickChannelBlockContent(this, m_block, chip);
}

void ChannelFilterEntrance::pageRight()
{
    Log::d(QStringLiteral("点击下一页"));
    const int step = width() > 0 ? width() : 300;
    QPointer<ChannelFilterEntrance> self(this);
    m_pager->animateTo(qMin(m_pager->offset() + step, m_pager->maxOffset()), [self] {
        if (self) self->checkArrows();
    });
}

void ChannelFilterEntrance::pageLeft()
{
    Log::d(QStringLiteral("点击上一页"));
    const int step = width() > 0 ? width() : 300;
    QPointer<ChannelFilterEntrance> self(this);
    m_pager->animateTo(qMax(m_pager->offset() - step, 0), [self] {
        if (self) self->checkArrows();
    });
}

std::vector<QWidget*> ChannelBlock::channelBlockSliver(ChannelViewModel* model, int b, QWidget* parent)
{
    const QString style = model->blockContentStyle(b);
    if (style == QLatin1String("63")) return {new ChannelFilterEntrance(model, b, parent)};
    const int n = model->blockContentCount(b);
    if (n == 0) return {};
    if (style == QLatin1String("723")) return {new ChannelFocusView(model, b, parent)};
    std::vector<QWidget*> out;
    const QString title = model->blockTitle(b);
    if (!title.isEmpty()) out.push_back(new ChannelBlockTitleView(title, model->isVipChannel(), parent));
    if (style == QLatin1String("724") || style == QLatin1String("725")) {
        out.push_back(new ChannelHorizontalList(model, b,
                                                style == QLatin1String("724") ? ChannelHorizontalItemType::horizontal
                                                                              : ChannelHorizontalItemType::vertical,
                                                parent));
        return out;
    }
    const bool landscape = style != QLatin1String("727");
    auto* grid = new ChannelCardGrid(landscape ? 219 : 180, landscape ? 1.2710843373493976 : 0.6194029850746269, parent);
    for (int i = 0; i < n; ++i)
        grid->addCard(new ChannelBlockCard(cardOf(model, b, i, landscape ? 16.0 / 9.0 : 0.75), tapOf(model, b, i, grid)));
    out.push_back(grid);
    return out;
}
