/*
 * Lays out a sheet's cards in sections and paints them all in one widget, and handles hover,
 * clicks and keyboard focus over them. setSections works out each section's top into
 * m_sectionTops, and cardRect, cardAt, paintEvent and totalHeight all place cards from those tops.
 * Focus is a (section, index) pair that setSections keeps valid for each new list. Every change of
 * focus goes through nameAfterFocus, so a screen reader hears the current card, and keyPressEvent
 * and focusInEvent also scroll it into view. A mouse click and Enter or Space both pass the card's
 * `item` to m_onClick.
 */
#include "views/mine/sheet_card_grid.h"

#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <limits>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kPlaceholder = QStringLiteral("assets/images/image_placeholder_logo.png");
// Laid over the whole picture while editing, under the check icon.
const QColor kVeil = QColor(0, 0, 0, 0x99);
// The faint track of the progress bar; the played part is drawn over it in the accent colour.
const QColor kTrack = QColor(0xFF, 0xFF, 0xFF, 0x33);
constexpr int kRadius = 4;

} // namespace

// The cover cache is built with the card's picture size, which is the size paintCard draws a
// loaded picture at.
SheetCardGrid::SheetCardGrid(int cardHeight, QWidget* parent)
    : QWidget(parent), m_cardHeight(cardHeight), m_covers(this, QSize(kCardWidth, kImageHeight))
{
    setObjectName(QStringLiteral("sheetCardGrid"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // No sections exist yet, so focus is (-1, -1) and the widget is announced as the list itself.
    nameAfterFocus();
    setFocusPolicy(Qt::StrongFocus);
    KeyFocus::setOwnRing(this);
    // The height is fixed by setSections to totalHeight, and heightForWidth reports the same value
    // for any width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Each section's top is its heading, if any, plus whole rows of cards with one kRowGap between
// rows. For example, with a card height of 170, one headed section of 7 cards takes 44 + 3 rows ×
// 170 + 2 gaps = 556, so the tops are {0, 556}.
void SheetCardGrid::setSections(std::vector<SheetSection> sections, bool editing)
{
    m_sections = std::move(sections);
    m_editing = editing;
    m_sectionTops.clear();
    // A list without a heading keeps some room above its first row.
    int top = !m_sections.empty() && m_sections.front().heading.isEmpty() ? 20 : 0;
    for (const auto& section : m_sections) {
        m_sectionTops.push_back(top);
        if (!section.heading.isEmpty()) top += kHeadingHeight;
        // Rounds up so a part-filled last row still counts: 7 cards make 3 rows.
        const int rows = (int(section.cards.size()) + kColumns - 1) / kColumns;
        top += rows * m_cardHeight + std::max(0, rows - 1) * kRowGap;
    }
    // A closing entry marks where the last section ends, so sectionTop(s + 1) is valid for every
    // section.
    m_sectionTops.push_back(top);
    // A new list (the next page, a deletion) keeps the keyboard's place as far as it reaches.
    if (m_sections.empty()) {
        m_focus = {-1, -1};
    } else if (m_focus.first >= 0) {
        // Clamps the old focus into the new list. For example, (1, 5) becomes (1, 2) when section
        // 1 now has 3 cards, and moves back past empty sections to the nearest earlier one that
        // has cards.
        int s = std::min(m_focus.first, int(m_sections.size()) - 1);
        while (s > 0 && m_sections[size_t(s)].cards.empty()) --s;
        const int count = int(m_sections[size_t(s)].cards.size());
        // Focus is cleared only when every section up to the first is empty.
        m_focus = count ? std::pair(s, std::min(m_focus.second, count - 1)) : std::pair(-1, -1);
    }
    nameAfterFocus();
    // A fixed height lets an enclosing scroll area size its range to the whole list.
    setFixedHeight(totalHeight());
    updateGeometry();
    update();
}

// Leaves 20 pixels below the last row.
int SheetCardGrid::totalHeight() const { return m_sectionTops.empty() ? 0 : m_sectionTops.back() + 20; }

QSize SheetCardGrid::sizeHint() const
{
    // Three columns with their gaps and both margins: 78 + 606 + 36 = 720 wide.
    return QSize(2 * kMargin + kColumns * kCardWidth + (kColumns - 1) * kColumnGap, totalHeight());
}

int SheetCardGrid::heightForWidth(int) const { return totalHeight(); }

// The caller must pass 0 to sections().size(), the last being the closing entry; there is no
// bounds check.
int SheetCardGrid::sectionTop(int section) const { return m_sectionTops[size_t(section)]; }

QRect SheetCardGrid::cardRect(int section, int index) const
{
    // Callers pass (-1, -1) for no card and get an empty rect, which the update and ensureVisible
    // paths treat as nothing to do.
    if (section < 0 || section >= int(m_sections.size())) return {};
    if (index < 0 || index >= int(m_sections[size_t(section)].cards.size())) return {};
    int top = sectionTop(section);
    if (!m_sections[size_t(section)].heading.isEmpty()) top += kHeadingHeight;
    const int row = index / kColumns, column = index % kColumns;
    // The grid keeps its margins and centres in a wider panel.
    const int left = std::max(kMargin, (width() - (kColumns * kCardWidth + (kColumns - 1) * kColumnGap)) / 2);
    return QRect(left + column * (kCardWidth + kColumnGap), top + row * (m_cardHeight + kRowGap), kCardWidth,
                 m_cardHeight);
}

// Finds the section whose band holds the y coordinate, works out the row by division, then checks
// each column's rect. A point in a gap, in a heading or past the end of a short row therefore
// finds no card.
std::pair<int, int> SheetCardGrid::cardAt(const QPoint& point) const
{
    for (int s = 0; s < int(m_sections.size()); ++s) {
        if (point.y() < sectionTop(s) || point.y() >= sectionTop(s + 1)) continue;
        int top = sectionTop(s);
        if (!m_sections[size_t(s)].heading.isEmpty()) top += kHeadingHeight;
        if (point.y() < top) return {-1, -1};
        const int row = (point.y() - top) / (m_cardHeight + kRowGap);
        for (int column = 0; column < kColumns; ++column) {
            const int index = row * kColumns + column;
            if (cardRect(s, index).contains(point)) return {s, index};
        }
        return {-1, -1};
    }
    return {-1, -1};
}

QStringList SheetCardGrid::lines() const
{
    QStringList out;
    for (const auto& section : m_sections) {
        if (!section.heading.isEmpty()) out << section.heading;
        for (const auto& card : section.cards) out << card.title;
    }
    return out;
}

void SheetCardGrid::nameAfterFocus()
{
    // A screen reader hears the focused card as a button, and while editing as a check box
    // checked when the card is chosen for deletion.
    const SheetCard* card =
        m_focus.first < 0 ? nullptr : &m_sections[size_t(m_focus.first)].cards[size_t(m_focus.second)];
    // Only a card chosen for deletion in edit mode reports as checked.
    const bool checked = card && m_editing && card->selected;
    const QAccessible::Role role = !card ? QAccessible::List : m_editing ? QAccessible::CheckBox : QAccessible::Button;
    KeyFocus::setAccessible(this, role, [checkable = card && m_editing, checked](QAccessible::State& s) {
        s.checkable = checkable;
        s.checked = checked;
    });
    // Reports a change of the checked state only when it differs from the last one reported, so
    // repeated calls do not announce it again.
    if (checked != m_toldChecked) {
        m_toldChecked = checked;
        QAccessible::State changed;
        changed.checked = true;
        KeyFocus::tellStates(this, changed);
    }
    if (!card) {
        setAccessibleName(QStringLiteral("视频列表"));
        setAccessibleDescription(QString());
        return;
    }
    setAccessibleName(card->title);
    QStringList about;
    if (card->detail) about << *card->detail;
    if (m_editing) about << (card->selected ? QStringLiteral("已选中") : QStringLiteral("未选中"));
    setAccessibleDescription(about.join(QLatin1Char(' ')));
}

void SheetCardGrid::setFocusedCard(std::pair<int, int> card)
{
    // The old box is taken before focus moves so both the old and the new ring get repainted.
    const QRect before = cardRect(m_focus.first, m_focus.second);
    m_focus = card;
    nameAfterFocus();
    keepFocusInView();
    update(before);
    update(cardRect(m_focus.first, m_focus.second));
}

void SheetCardGrid::keepFocusInView()
{
    const QRect box = cardRect(m_focus.first, m_focus.second);
    if (box.isEmpty()) return;
    // Only the scroll area that holds this grid directly is asked to scroll; other ancestors are
    // passed over.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || area->widget() != this) continue;
        // The card and a little of what is around it, its heading when it starts a section.
        const bool firstRow = m_focus.second < kColumns && !m_sections[size_t(m_focus.first)].heading.isEmpty();
        const QRect wanted = box.adjusted(0, firstRow ? -kHeadingHeight : -8, 0, 8);
        area->ensureVisible(wanted.center().x(), wanted.center().y(), wanted.width() / 2, wanted.height() / 2);
        return;
    }
}

// Scores every other card and keeps the lowest score. Left and Right take only cards on the same
// row top strictly on that side, so a move never leaves its row. Up and Down compare tops across
// all sections, so they do cross from one section into the next.
std::pair<int, int> SheetCardGrid::cardTowards(int key) const
{
    const QRect from = cardRect(m_focus.first, m_focus.second);
    std::pair<int, int> best{-1, -1};
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        for (int i = 0; i < int(m_sections[size_t(s)].cards.size()); ++i) {
            if (std::pair(s, i) == m_focus) continue;
            const QRect r = cardRect(s, i);
            qint64 along = 0, across = 0;
            switch (key) {
            case Qt::Key_Left:
            case Qt::Key_Right:
                // Along the row only; the end of a row is the end of the way.
                if (r.top() != from.top()) continue;
                if (key == Qt::Key_Left ? r.left() >= from.left() : r.left() <= from.left()) continue;
                along = std::abs(r.left() - from.left());
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (key == Qt::Key_Up ? r.top() >= from.top() : r.top() <= from.top()) continue;
                along = std::abs(r.top() - from.top());
                across = std::abs(r.left() - from.left());
                break;
            default:
                // Any key other than an arrow finds no card.
                return {-1, -1};
            }
            // The nearest row first, then the card most in line (the last of a shorter row).
            const qint64 score = along * 100000 + across;
            if (score < bestScore) {
                bestScore = score;
                best = {s, i};
            }
        }
    }
    return best;
}

void SheetCardGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Gaining focus with no focused card starts at the first card of the first section that has
    // cards.
    if (m_focus.first < 0) {
        for (int s = 0; s < int(m_sections.size()); ++s)
            if (!m_sections[size_t(s)].cards.empty()) {
                m_focus = {s, 0};
                break;
            }
    }
    nameAfterFocus();
    keepFocusInView();
    update();
}

void SheetCardGrid::keyPressEvent(QKeyEvent* event)
{
    std::pair<int, int> to{-1, -1};
    // Keypad keys count as unmodified; any other modifier leaves the key to the parent.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_focus.first >= 0) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            to = cardTowards(event->key());
            break;
        case Qt::Key_Home:
            for (int s = 0; s < int(m_sections.size()) && to.first < 0; ++s)
                if (!m_sections[size_t(s)].cards.empty()) to = {s, 0};
            break;
        case Qt::Key_End:
            for (int s = int(m_sections.size()) - 1; s >= 0 && to.first < 0; --s)
                if (!m_sections[size_t(s)].cards.empty()) to = {s, int(m_sections[size_t(s)].cards.size()) - 1};
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            event->accept();
            // A held key acts once, not at every repeat.
            if (event->isAutoRepeat() || !m_onClick) return;
            auto onClick = m_onClick; // the sheet may change the grid meanwhile
            onClick(m_sections[size_t(m_focus.first)].cards[size_t(m_focus.second)].item);
            return;
        }
        default:
            break;
        }
    }
    // Ignoring the key when the focus cannot move, for example Home on the first card, lets the
    // parent handle it.
    if (to.first < 0 || to == m_focus) {
        event->ignore();
        return;
    }
    event->accept();
    setFocusedCard(to);
}

void SheetCardGrid::mouseMoveEvent(QMouseEvent* event)
{
    const auto at = cardAt(event->position().toPoint());
    // Only the card left and the card entered are repainted, and nothing when the pointer stays
    // over the same card.
    if (at == m_hovered) return;
    const QRect before = cardRect(m_hovered.first, m_hovered.second);
    m_hovered = at;
    update(before);
    update(cardRect(at.first, at.second));
}

void SheetCardGrid::leaveEvent(QEvent*)
{
    const QRect before = cardRect(m_hovered.first, m_hovered.second);
    m_hovered = {-1, -1};
    update(before);
}

void SheetCardGrid::mousePressEvent(QMouseEvent* event)
{
    // Every press is accepted, so none reach the parent.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const auto at = cardAt(event->position().toPoint());
    // A click moves the keyboard focus to the card without scrolling; only the old ring's box is
    // repainted here.
    if (at.first >= 0) {
        update(cardRect(m_focus.first, m_focus.second));
        m_focus = at;
        nameAfterFocus();
    }
    if (at.first < 0 || !m_onClick) return;
    m_onClick(m_sections[size_t(at.first)].cards[size_t(at.second)].item);
}

void SheetCardGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect visible = event->rect();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        // Sections wholly outside the exposed area are skipped.
        if (sectionTop(s + 1) < visible.top() || sectionTop(s) > visible.bottom()) continue;
        const auto& section = m_sections[size_t(s)];
        if (!section.heading.isEmpty()) {
            const QRect heading(kMargin, sectionTop(s), width() - 2 * kMargin, kHeadingHeight);
            if (heading.intersects(visible)) {
                painter.setPen(Theme::white);
                painter.setFont(Theme::font(16, QFont::Medium));
                painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, section.heading);
            }
        }
        for (int i = 0; i < int(section.cards.size()); ++i) {
            const QRect box = cardRect(s, i);
            if (box.bottom() < visible.top()) continue;
            // Cards run top to bottom, so once one starts below the exposed area the rest of the
            // section does too.
            if (box.top() > visible.bottom()) break;
            paintCard(painter, section.cards[size_t(i)], box, m_hovered == std::pair(s, i));
            if (m_focus == std::pair(s, i) && KeyFocus::ringShown(this))
                KeyFocus::paintRing(painter, box.adjusted(-4, -4, 4, 0), kRadius + 2);
        }
    }
}

void SheetCardGrid::paintCard(QPainter& painter, const SheetCard& card, const QRect& box, bool hovered)
{
    const QRect image(box.topLeft(), QSize(kCardWidth, kImageHeight));
    QPainterPath rounded;
    rounded.addRoundedRect(image, kRadius, kRadius);
    painter.save();
    // The clip rounds the picture, the progress bar and the edit veil to the same corners.
    painter.setClipPath(rounded);
    painter.fillRect(image, Theme::imageBackground);
    const QImage loaded = m_covers.picture(card.imageUrl);
    if (!loaded.isNull()) {
        painter.drawImage(image.topLeft(), loaded);
    } else {
        const QSize natural = AppAssets::naturalSize(kPlaceholder);
        // The placeholder logo is fitted into 80 × 40 keeping its aspect ratio, or drawn at 80 ×
        // 40 when its size is unknown.
        const QSize logo = natural.isValid() ? natural.scaled(QSize(80, 40), Qt::KeepAspectRatio) : QSize(80, 40);
        const QRect at(image.center() - QPoint(logo.width() / 2, logo.height() / 2), logo);
        painter.drawPixmap(at, AppAssets::pixmap(kPlaceholder, logo, devicePixelRatioF()));
    }
    if (card.progress) {
        // A 3-pixel bar along the bottom edge of the picture. For example, a progress of 0.5 fills
        // 101 of the 202 pixels.
        const QRectF track(image.left(), image.bottom() - 2, image.width(), 3);
        painter.fillRect(track, kTrack);
        painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * *card.progress, track.height())), Theme::accent);
    }
    if (m_editing) {
        painter.fillRect(image, kVeil);
        const QString check = card.selected ? QStringLiteral("assets/images/cselect.png")
                                            : QStringLiteral("assets/images/uncselect.png");
        // A 19-pixel icon placed 12 pixels in from the picture's top-right corner.
        painter.drawPixmap(QRect(image.right() + 1 - 12 - 19, image.top() + 12, 19, 19),
                           AppAssets::pixmap(check, QSize(19, 19), devicePixelRatioF()));
    }
    // Restoring removes the clip before the title and detail are drawn below the picture.
    painter.restore();

    QFont titleFont = Theme::font(15);
    painter.setFont(titleFont);
    painter.setPen(hovered ? Theme::accent : Theme::white);
    // The title starts 9 pixels below the picture and is cut with an ellipsis at the card's width.
    const QRect titleBox(box.left(), image.bottom() + 9, box.width(), 22);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, titleBox.width()));
    if (card.detail) {
        QFont detailFont = Theme::font(12);
        painter.setFont(detailFont);
        painter.setPen(Theme::secondaryText);
        const QRect detailBox(box.left(), titleBox.bottom() + 4, box.width(), 18);
        painter.drawText(detailBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(detailFont).elidedText(*card.detail, Qt::ElideRight, detailBox.width()));
    }
}
