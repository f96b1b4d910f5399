#include "views/mine/sheet_card_grid.h"

#include "views/project/app_assets.h"
#include "views/project/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kPlaceholder = QStringLiteral("assets/images/image_placeholder_logo.png");
const QColor kVeil = QColor(0, 0, 0, 0x99);
const QColor kTrack = QColor(0xFF, 0xFF, 0xFF, 0x33);
constexpr int kRadius = 4;

} // namespace

SheetCardGrid::SheetCardGrid(int cardHeight, QWidget* parent)
    : QWidget(parent), m_cardHeight(cardHeight), m_covers(this, QSize(kCardWidth, kImageHeight))
{
    setObjectName(QStringLiteral("sheetCardGrid"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("视频列表"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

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
        const int rows = (int(section.cards.size()) + kColumns - 1) / kColumns;
        top += rows * m_cardHeight + std::max(0, rows - 1) * kRowGap;
    }
    m_sectionTops.push_back(top);
    setFixedHeight(totalHeight());
    updateGeometry();
    update();
}

int SheetCardGrid::totalHeight() const { return m_sectionTops.empty() ? 0 : m_sectionTops.back() + 20; }

QSize SheetCardGrid::sizeHint() const
{
    return QSize(2 * kMargin + kColumns * kCardWidth + (kColumns - 1) * kColumnGap, totalHeight());
}

int SheetCardGrid::heightForWidth(int) const { return totalHeight(); }

int SheetCardGrid::sectionTop(int section) const { return m_sectionTops[size_t(section)]; }

QRect SheetCardGrid::cardRect(int section, int index) const
{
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

void SheetCardGrid::mouseMoveEvent(QMouseEvent* event)
{
    const auto at = cardAt(event->position().toPoint());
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
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const auto at = cardAt(event->position().toPoint());
    if (at.first < 0 || !m_onClick) return;
    m_onClick(m_sections[size_t(at.first)].cards[size_t(at.second)].item);
}

void SheetCardGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect visible = event->rect();
    for (int s = 0; s < int(m_sections.size()); ++s) {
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
            if (box.top() > visible.bottom()) break;
            paintCard(painter, section.cards[size_t(i)], box, m_hovered == std::pair(s, i));
        }
    }
}

void SheetCardGrid::paintCard(QPainter& painter, const SheetCard& card, const QRect& box, bool hovered)
{
    const QRect image(box.topLeft(), QSize(kCardWidth, kImageHeight));
    QPainterPath rounded;
    rounded.addRoundedRect(image, kRadius, kRadius);
    painter.save();
    painter.setClipPath(rounded);
    painter.fillRect(image, Theme::imageBackground);
    const QImage loaded = m_covers.picture(card.imageUrl);
    if (!loaded.isNull()) {
        painter.drawImage(image.topLeft(), loaded);
    } else {
        const QSize natural = AppAssets::naturalSize(kPlaceholder);
        const QSize logo = natural.isValid() ? natural.scaled(QSize(80, 40), Qt::KeepAspectRatio) : QSize(80, 40);
        const QRect at(image.center() - QPoint(logo.width() / 2, logo.height() / 2), logo);
        painter.drawPixmap(at, AppAssets::pixmap(kPlaceholder, logo, devicePixelRatioF()));
    }
    if (card.progress) {
        const QRectF track(image.left(), image.bottom() - 2, image.width(), 3);
        painter.fillRect(track, kTrack);
        painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * *card.progress, track.height())), Theme::accent);
    }
    if (m_editing) {
        painter.fillRect(image, kVeil);
        const QString check = card.selected ? QStringLiteral("assets/images/cselect.png")
                                            : QStringLiteral("assets/images/uncselect.png");
        painter.drawPixmap(QRect(image.right() + 1 - 12 - 19, image.top() + 12, 19, 19),
                           AppAssets::pixmap(check, QSize(19, 19), devicePixelRatioF()));
    }
    painter.restore();

    QFont titleFont = Theme::font(15);
    painter.setFont(titleFont);
    painter.setPen(hovered ? Theme::accent : Theme::white);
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
