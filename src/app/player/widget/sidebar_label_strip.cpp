/*
 * Builds the pagers' strip of page labels: a fixed-size sideways scroll area holding one label per
 * text, with two chevrons after it from five labels on. Each label is a keyboard stop whose tap,
 * Enter or Space calls onLabelClicked with its index. The chevrons scroll the area by kStep
 * through an animation of its scroll bar's value. Changes of the bar's range and the end of each
 * animation refresh the chevrons' grey state, so it follows the offset the bar actually settles
 * at.
 */
#include "player/widget/sidebar_label_strip.h"

#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/sidebar_helper.h"
#include "tools/log.h"
#include "views/project/key_focus.h"
#include "views/project/theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

// A chevron: grey while the strip sits at its end, white otherwise, red under the pointer.
class StripArrow : public QWidget {
public:
    StripArrow(bool right, QWidget* parent) : QWidget(parent), m_right(right)
    {
        setFixedSize(24, 30);
        setAccessibleName(right ? QStringLiteral("向右") : QStringLiteral("向左"));
        auto* gestures = new PlayerGestureDector(this);
        // Taps are forwarded only while onTap is set, so an arrow without a handler ignores them.
        gestures->onTap = [this] {
            if (onTap) onTap();
        };
    }
    std::function<void()> onTap;
    void setAtEnd(bool atEnd)
    {
        m_atEnd = atEnd;
        update();
    }
    bool atEnd() const { return m_atEnd; }

protected:
    void enterEvent(QEnterEvent*) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hovered = false;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover wins over the end state: an arrow at its end still turns red under the pointer.
        const QColor c = m_hovered ? Theme::accent : m_atEnd ? Theme::mutedText : Theme::white;
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF mid(width() / 2.0, height() / 2.0);
        // dx flips the chevron: for the right one the tip is 3 pixels right of the centre and both
        // arms start 3 left of it, 6 above and 6 below, a '>' 6 wide and 12 tall.
        const qreal dx = m_right ? 3 : -3;
        p.drawLine(mid + QPointF(-dx, -6), mid + QPointF(dx, 0));
        p.drawLine(mid + QPointF(dx, 0), mid + QPointF(-dx, 6));
    }

private:
    bool m_right;
    bool m_atEnd = false;
    bool m_hovered = false;
};

SidebarLabelStrip::SidebarLabelStrip(const QStringList& labels, int current, Style style, QWidget* parent)
    : QWidget(parent), m_texts(labels), m_current(current)
{
    setObjectName(QStringLiteral("SidebarLabelStrip"));
    // The same five-label threshold as stripWidth, so the arrows appear exactly when the area
    // narrows.
    const bool many = labels.size() >= 5;
    setFixedHeight(labels.isEmpty() ? 0 : 30);
    // With no labels m_area stays null: offset() is then 0, isOnLastScreen is true and scrollTo
    // does nothing.
    if (labels.isEmpty()) return;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, so the content keeps its natural width and can be wider than the area, which
    // is what makes it scroll.
    m_area->setWidgetResizable(false);
    // The labels are the stops; the keyboard's label is scrolled into view (the arrows at the
    // end are the pointer's way to the others).
    m_area->setFocusPolicy(Qt::NoFocus);
    // With arrows the area is 238 wide and the two 24-wide arrows bring the row to 286, the width
    // of the strip without arrows.
    m_area->setFixedSize(stripWidth(), 30);
    m_area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* labelsRow = new QHBoxLayout(content);
    const bool years = style == Style::Years;
    labelsRow->setContentsMargins(years && !many ? 14 : 0, 0, years && many ? 14 : 0, 0);
    labelsRow->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* label = new PlayerHoverText(labels.at(i), content);
        label->setObjectName(QStringLiteral("pageLabel"));
        label->setAccessibleName(labels.at(i));
        label->setFont(Theme::font(15));
        label->setMaxLines(2);
        label->setColor(i == m_current ? Theme::accent : Theme::white);
        const Qt::Alignment align = years && !many ? (Qt::AlignLeft | Qt::AlignTop) : Qt::AlignCenter;
        label->setTextAlignment(align);
        // The label fits its text: for a 60-pixel text, 62 wide in Years and 62 + 2 × 14 = 90 in
        // Pages.
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(labels.at(i)) + 2;
        const int pad = years ? 0 : 14;
        label->setContentsMargins(pad, 0, pad, 0);
        label->setFixedSize(textWidth + 2 * pad, 30);
        // i is captured by value, so each label reports its own index.
        const auto click = [this, i] {
            if (onLabelClicked) onLabelClicked(i);
        };
        label->setOnTap(click);
        SidebarHelper::makeStop(label, labels.at(i), click);
        labelsRow->addWidget(label);
        if (years) labelsRow->addSpacing(20);
        m_labels << label;
    }
    // The content is sized before it goes into the non-resizable area, otherwise it would have no
    // width to scroll through.
    content->adjustSize();
    m_area->setWidget(content);
    SidebarHelper::paintPanel(m_area);
    SidebarHelper::paintPanel(m_area->viewport());
    SidebarHelper::paintPanel(content);
    row->addWidget(m_area);
    if (many) {
        m_left = new StripArrow(false, this);
        m_right = new StripArrow(true, this);
        m_left->onTap = [this] { scrollLeft(); };
        m_right->onTap = [this] { scrollRight(); };
        row->addWidget(m_left);
        row->addWidget(m_right);
    }
    // The stretch keeps the area and arrows packed at the left.
    row->addStretch(1);
    KeyFocus::moveWithArrows(this);
    // The bar's maximum is known only once the content is laid out, so the chevrons are refreshed
    // again when the range changes.
    connect(m_area->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateScrollerState(); });
    updateScrollerState();
}

int SidebarLabelStrip::stripWidth() const
{
    return m_texts.size() >= 5 ? 238 : 286;
}

int SidebarLabelStrip::offset() const
{
    return m_area ? m_area->horizontalScrollBar()->value() : 0;
}

void SidebarLabelStrip::setCurrent(int index)
{
    m_current = index;
    // An index outside the labels leaves every label white and scrolls nowhere.
    for (int i = 0; i < m_labels.size(); ++i) m_labels[i]->setColor(i == index ? Theme::accent : Theme::white);
    // The current label comes into view.
    if (m_area && index >= 0 && index < m_labels.size()) m_area->ensureWidgetVisible(m_labels[index], 0, 0);
    updateScrollerState();
}

bool SidebarLabelStrip::isOnFirstScreen() const
{
    return offset() == 0;
}

bool SidebarLabelStrip::isOnLastScreen() const
{
    return !m_area || offset() >= m_area->horizontalScrollBar()->maximum();
}

void SidebarLabelStrip::scrollRight()
{
    const bool last = isOnLastScreen();
    Log::d(QStringLiteral(" 向右滑,isLast:") + (last ? QStringLiteral("true") : QStringLiteral("false")));
    // Example: at offset 100 with maximum 150 the target is 180, which scrollTo clamps to 150.
    if (!last) scrollTo(std::max(0, offset() + kStep));
}

void SidebarLabelStrip::scrollLeft()
{
    const bool first = isOnFirstScreen();
    Log::d(QStringLiteral(" 向左滑,isFirst:") + (first ? QStringLiteral("true") : QStringLiteral("false")));
    // At offset 50 the target would be −30 and is clamped to 0.
    if (!first) scrollTo(std::max(0, offset() - kStep));
}

void SidebarLabelStrip::scrollTo(int target)
{
    if (!m_area) return;
    QScrollBar* bar = m_area->horizontalScrollBar();
    // A running animation is stopped first, and the new one starts from the bar's current value,
    // so a second tap continues from where the strip is.
    if (m_animation) m_animation->stop();
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kScrollMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(bar->value());
    // Clamped to the maximum so the animation never drives the bar past its end.
    animation->setEndValue(std::min(target, bar->maximum()));
    connect(animation, &QPropertyAnimation::finished, this, [this] { updateScrollerState(); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SidebarLabelStrip::updateScrollerState()
{
    if (m_left) m_left->setAtEnd(isOnFirstScreen());
    if (m_right) m_right->setAtEnd(isOnLastScreen());
}
