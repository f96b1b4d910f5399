/*
 * Paints a row of play-history cards by hand and scrolls it through a HorizontalPager whose offset
 * shifts every card's rect. Mouse hover and clicks find cards with cardAt, and the hover arrows
 * page to the target that UserPageViewModel::stripTarget gives. The keyboard moves m_focus;
 * setItems keeps it in range across reloads, nameAfterFocus reports it to screen readers, and
 * keepFocusInView scrolls it into sight. Pressing a card, or activating the focused one, calls
 * m_onClick with its index.
 */
#include "views/mine/history_strip.h"

#include "view_models/history_sheet_view_model.h"
#include "view_models/user_page_view_model.h"
#include "views/home/horizontal_pager.h"
#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/shadow_arrow.h"
#include "views/project/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>

namespace {
// Drawn centred on a card while its cover picture is not loaded.
const QString kPlaceholder = QStringLiteral("assets/images/image_placeholder_logo.png");
// The unplayed part of each card's progress line.
const QColor kTrack = QColor(0xFF, 0xFF, 0xFF, 0x33);
} // namespace

HistoryStrip::HistoryStrip(QWidget* parent) : QWidget(parent), m_covers(this, QSize(kCardWidth, kImageHeight))
{
    setObjectName(QStringLiteral("historyStrip"));
    setFixedHeight(kHeight);
    // Tracking gives mouseMoveEvent hover updates with no button held.
    setMouseTracking(true);
    // A button named after the card the keyboard is on: Enter, Space or a screen reader's press
    // plays that card.
    KeyFocus::makeControl(this, QStringLiteral("播放记录"), [this] {
        // -1 means no card is focused.
        if (m_focus < 0 || !m_onClick) return;
        auto onClick = m_onClick; // playing may reload the strip
        onClick(m_focus);
    });
    KeyFocus::setOwnRing(this);
    m_pager = new HorizontalPager(this);
    // Cards are painted at the pager's offset, so every offset change needs a repaint.
    connect(m_pager, &HorizontalPager::offsetChanged, this, [this] { update(); });
    m_left = new ShadowArrow(ShadowArrowDirection::left, [this] { page(false); }, this);
    m_left->setObjectName(QStringLiteral("stripLeftArrow"));
    m_right = new ShadowArrow(ShadowArrowDirection::right, [this] { page(true); }, this);
    m_right->setObjectName(QStringLiteral("stripRightArrow"));
    // The arrows stay hidden until the pointer enters; see enterEvent.
    m_left->hide();
    m_right->hide();
}

void HistoryStrip::setItems(std::vector<OVCloudRecordItemModel> items)
{
    m_items = std::move(items);
    // Hover and focus indexes refer to the previous list, so hover is cleared and focus is
    // clamped.
    m_hovered = -1;
    m_pager->setContentWidth(contentWidth());
    // A reload keeps the keyboard's place as far as the new list reaches.
    m_focus = m_items.empty() ? -1 : std::clamp(m_focus, 0, int(m_items.size()) - 1);
    // With a focus of 7 and a new list of 5, the focus becomes 4; a focus of -1 with a non-empty
    // list becomes 0.
    nameAfterFocus();
    update();
}

void HistoryStrip::setFocusedIndex(int index)
{
    // Out-of-range indexes are ignored and leave the focus where it was.
    if (m_items.empty() || index < 0 || index >= int(m_items.size())) return;
    m_focus = index;
    nameAfterFocus();
    keepFocusInView();
    update();
}

void HistoryStrip::nameAfterFocus()
{
    const QString title = m_focus >= 0 ? m_items[size_t(m_focus)].title.value_or(QString()) : QString();
    // The strip's own label is the fallback name when nothing is focused or the title is empty.
    // The description counts from 1, so focus 2 of 10 reads 3/10.
    setAccessibleName(title.isEmpty() ? QStringLiteral("播放记录") : title);
    setAccessibleDescription(m_focus >= 0 ? QStringLiteral("播放记录 %1/%2").arg(m_focus + 1).arg(m_items.size())
                                          : QString());
}

void HistoryStrip::keepFocusInView()
{
    // Nothing to do without a focus or before the strip has a width.
    if (m_focus < 0 || width() <= 0) return;
    const QRect box = cardRect(m_focus);
    int target = m_pager->offset();
    // right() is inclusive, so a card whose right() is width + 29 raises the offset by 30 and ends
    // flush with the edge, while a card at left -40 lowers it by 40 to sit at 0.
    if (box.left() < 0) target += box.left();
    else if (box.right() >= width()) target += box.right() + 1 - width();
    else return;
    QPointer<HistoryStrip> self(this);
    // Clamping keeps the target within the scrollable range. After the animation the arrows are
    // refreshed only while the pointer is over the strip, since leaveEvent hides them otherwise.
    m_pager->animateTo(std::clamp(target, 0, m_pager->maxOffset()), [self] {
        if (self && self->underMouse()) self->checkPageControlState();
    });
}

void HistoryStrip::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The first keyboard entry into a non-empty strip starts at the first card.
    if (m_focus < 0 && !m_items.empty()) m_focus = 0;
    nameAfterFocus();
    // The window coming back, or a click, leaves the row where the viewer put it.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
        keepFocusInView();
    update();
}

void HistoryStrip::keyPressEvent(QKeyEvent* event)
{
    const int last = int(m_items.size()) - 1;
    int to = -1;
    // Only no modifier or the keypad one counts, so Shift or Ctrl with an arrow goes to the page.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_focus >= 0) {
        switch (event->key()) {
        case Qt::Key_Left: to = m_focus > 0 ? m_focus - 1 : -1; break;
        case Qt::Key_Right: to = m_focus < last ? m_focus + 1 : -1; break;
        // Home on the first card and End on the last also give -1 and pass the key to the page.
        case Qt::Key_Home: to = m_focus > 0 ? 0 : -1; break;
        case Qt::Key_End: to = m_focus < last ? last : -1; break;
        default: break;
        }
    }
    if (to < 0) {
        // Up, Down and a move past either end are the page's.
        event->ignore();
        return;
    }
    event->accept();
    setFocusedIndex(to);
}

int HistoryStrip::contentWidth() const
{
    // An empty list has no width at all, not even margins. Three cards give 2 margins, 3 card
    // widths and 2 gaps.
    if (m_items.empty()) return 0;
    return 2 * kMargin + int(m_items.size()) * kCardWidth + (int(m_items.size()) - 1) * kGap;
}

QRect HistoryStrip::cardRect(int index) const
{
    // Each rect is the full strip height, picture plus title, shifted left by the pager offset.
    return QRect(kMargin + index * (kCardWidth + kGap) - m_pager->offset(), 0, kCardWidth, kHeight);
}

int HistoryStrip::cardAt(const QPoint& point) const
{
    // Inverts cardRect in x only, so any y counts. If cards were 200 wide with 20 gaps, x = 430
    // would give index 1 with 210 left over; that is past 200, so it falls in the gap and gives
    // -1.
    const int x = point.x() + m_pager->offset() - kMargin;
    if (x < 0) return -1;
    const int index = x / (kCardWidth + kGap);
    if (index >= int(m_items.size()) || x - index * (kCardWidth + kGap) >= kCardWidth) return -1;
    return index;
}

void HistoryStrip::checkPageControlState()
{
    // The left arrow shows only once scrolled away from the start, the right one only while more
    // remains.
    m_left->setVisible(m_pager->offset() > 0);
    m_right->setVisible(m_pager->offset() < m_pager->maxOffset());
}

void HistoryStrip::page(bool right)
{
    const int target = UserPageViewModel::stripTarget(right, m_pager->offset(), m_pager->maxOffset(), width());
    QPointer<HistoryStrip> self(this);
    // The QPointer guards against the strip being deleted before the animation finishes.
    m_pager->animateTo(target, [self] {
        if (self) self->checkPageControlState();
    });
}

void HistoryStrip::resizeEvent(QResizeEvent*)
{
    // Over the pictures only, clear of the titles.
    m_left->setGeometry(0, 0, ShadowArrow::kWidth, kHeight - 50);
    m_right->setGeometry(width() - ShadowArrow::kWidth, 0, ShadowArrow::kWidth, kHeight - 50);
    m_pager->setContentWidth(contentWidth());
}

// On entry the arrows appear according to the current offset.
void HistoryStrip::enterEvent(QEnterEvent*) { checkPageControlState(); }

void HistoryStrip::leaveEvent(QEvent*)
{
    m_left->hide();
    m_right->hide();
    // Clearing the hover drops the accent title colour once the pointer leaves.
    m_hovered = -1;
    update();
}

void HistoryStrip::mouseMoveEvent(QMouseEvent* event)
{
    const int at = cardAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another card or gap.
    if (at == m_hovered) return;
    m_hovered = at;
    setCursor(at >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void HistoryStrip::mousePressEvent(QMouseEvent* event)
{
    // Accepted even on a gap, so presses never reach the parent.
    event->accept();
    const int at = cardAt(event->position().toPoint());
    if (at >= 0) {
        // Any button moves the keyboard focus to the pressed card, but only the left button plays
        // it.
        m_focus = at;
        nameAfterFocus();
    }
    if (event->button() == Qt::LeftButton && at >= 0 && m_onClick) m_onClick(at);
}

void HistoryStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < int(m_items.size()); ++i) {
        const QRect box = cardRect(i);
        // Cards left of the view are skipped, and drawing stops at the first card past the right
        // edge, since later ones lie further right.
        if (box.right() < 0) continue;
        if (box.left() > width()) break;
        const auto& item = m_items[size_t(i)];
        const QRect image(box.topLeft(), QSize(kCardWidth, kImageHeight));
        QPainterPath rounded;
        rounded.addRoundedRect(image, 4, 4);
        painter.save();
        // Clipping to the rounded rect rounds the corners of the background, the cover and the
        // progress line.
        painter.setClipPath(rounded);
        painter.fillRect(image, Theme::imageBackground);
        const QImage loaded = m_covers.picture(HistorySheetViewModel::pictureUrl(item));
        if (!loaded.isNull()) {
            painter.drawImage(image.topLeft(), loaded);
        } else {
            const QSize natural = AppAssets::naturalSize(kPlaceholder);
            // The placeholder fits within 64 by 32 keeping its shape, or is exactly 64 by 32 if
            // its natural size is unknown, and is centred on the picture.
            const QSize logo = natural.isValid() ? natural.scaled(QSize(64, 32), Qt::KeepAspectRatio) : QSize(64, 32);
            painter.drawPixmap(QRect(image.center() - QPoint(logo.width() / 2, logo.height() / 2), logo),
                               AppAssets::pixmap(kPlaceholder, logo, devicePixelRatioF()));
        }
        // QRect's bottom() is inclusive, so starting at bottom() - 2 with a height of 3 covers the
        // picture's last three rows.
        const QRectF track(image.left(), image.bottom() - 2, image.width(), 3);
        painter.fillRect(track, kTrack);
        const qreal fill = HistorySheetViewModel::progress(item.htime, item.vtime);
        // The accent part's width is the progress fraction of the track, so a progress of 0.25
        // fills a quarter.
        painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * fill, track.height())), Theme::accent);
        painter.restore();
        // The ring goes round the whole card, title included, and only when KeyFocus says it
        // should show.
        if (i == m_focus && KeyFocus::ringShown(this)) KeyFocus::paintRing(painter, box, 4);
        QFont font = Theme::font(14);
        painter.setFont(font);
        painter.setPen(i == m_hovered ? Theme::accent : Theme::white);
        const QRect title(box.left(), image.bottom() + 8, kCardWidth, 22);
        // Long titles are cut to the card width with a trailing ellipsis.
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(item.title.value_or(QString()), Qt::ElideRight, title.width()));
    }
}
