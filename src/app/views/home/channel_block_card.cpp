/*
 * Builds poster cards and the grid that places them. A card stacks three children on itself: the
 * network picture, a badge layer sized to the same rectangle, and the title text. The card paints
 * the subtitle itself and decides taps from its own press and release, because the picture and
 * badge layer both let the pointer through. The badge layer reads the card's hover and press
 * flags, so each change of those flags is followed by an update of that layer. The grid takes over
 * the cards added to it, derives columns and cell size from its width, and sets its own minimum
 * height.
 */
#include "views/home/channel_block_card.h"

#include "tools/hex_color.h"
#include "views/project/hover_text.h"
#include "views/project/key_focus.h"
#include "views/project/theme.h"
#include "views/project/vora_placeholder_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Fixed rows below the picture; any height left over is split three quarters above the title and
// one quarter above the subtitle.
constexpr int kTitleHeight = 22, kSubtitleHeight = 18;

// The layers above the picture: the corner badges, the bottom band with its text and the
// press and hover feedback. It lets the pointer through to the card.
class CardBadges : public QWidget {
public:
    explicit CardBadges(ChannelBlockCard* card) : QWidget(card), m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ChannelCardData& data = m_card->data();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect pic = rect();
        QPainterPath clip;
        clip.addRoundedRect(pic, 4, 4);
        p.setClipPath(clip);

        const QFont badgeFont = Theme::font(12);
        const QFontMetrics bfm(badgeFont);
        p.setFont(badgeFont);
        auto badge = [&](const QString& text, const QColor& colour, bool left) {
            // Six pixels of padding either side of the text, so 30 pixels of text give a 42-pixel
            // badge; the height is always 20.
            const int w = bfm.horizontalAdvance(text) + 12;
            const QRect r = left ? QRect(0, 0, w, 20) : QRect(pic.width() - w, 0, w, 20);
            // Only the inner bottom corner is rounded.
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            path.addRoundedRect(r, 4, 4);
            // With winding fill, the top-half rectangle squares both top corners and the 6-pixel
            // strip squares the outer bottom corner.
            path.addRect(QRect(r.left(), r.top(), w, 10));
            path.addRect(left ? QRect(r.left(), r.top(), 6, 20) : QRect(r.right() - 5, r.top(), 6, 20));
            p.fillPath(path, colour);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, text);
        };
        // A missing, empty or unparseable colour keeps the membership colour.
        if (data.leftCornerText && !data.leftCornerText->isEmpty()) {
            QColor colour = Theme::membership;
            if (data.leftCornerColorHex && !data.leftCornerColorHex->isEmpty()) {
                const QColor parsed = HexColor::fromHex(*data.leftCornerColorHex);
                if (parsed.isValid()) colour = parsed;
            }
            badge(*data.leftCornerText, colour, true);
        }
        if (data.extendText && !data.extendText->isEmpty()) badge(*data.extendText, Theme::accent, false);
        if (data.rightCornerText && !data.rightCornerText->isEmpty()) {
            // A 30-pixel band at the bottom, fading from transparent to half-opaque black behind
            // the bottom-right text.
            const QRect band(0, pic.bottom() - 29, pic.width(), 30);
            QLinearGradient g(band.topLeft(), band.bottomLeft());
            g.setColorAt(0, QColor(0, 0, 0, 0));
            g.setColorAt(1, QColor(0, 0, 0, 0x7F));
            p.fillRect(band, g);
            p.setPen(Qt::white);
            p.drawText(pic.adjusted(0, 0, -4, -4), Qt::AlignRight | Qt::AlignBottom, *data.rightCornerText);
        }
        // Drawn last, over the badges: a faint white veil under the pointer, twice as strong while
        // pressed.
        if (m_card->isPictureHovered()) p.fillRect(pic, QColor(255, 255, 255, m_card->isPressed() ? 40 : 20));
    }

private:
    ChannelBlockCard* m_card;
};

} // namespace

ChannelBlockCard::ChannelBlockCard(ChannelCardData data, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("channelBlockCard"));
    // Keyboard activation calls the same tap handler; an empty handler makes it do nothing.
    KeyFocus::makeControl(this, m_data.title, [this] {
        if (m_onTap) m_onTap();
    });
    // Reached by Tab and the arrows only: a press leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::setRingRadius(this, 4);
    if (!m_data.subtitle.isEmpty()) setAccessibleDescription(m_data.subtitle);
    setMouseTracking(true);
    m_picture = VoraNetworkImage::network(m_data.imageURL, BoxFit::cover, std::nullopt, std::nullopt, this);
    m_picture->setCornerRadius(4);
    // The picture ignores the pointer so the card itself gets the moves and presses over it.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badges = new CardBadges(this);
    m_title = new HoverText(Theme::white, Theme::accent, m_data.title, 15, QFont::Medium, 1, Qt::ElideRight, this);
    m_title->setCursor(Qt::PointingHandCursor);
}

QRect ChannelBlockCard::pictureRect() const
{
    // The height follows the width and aspect ratio: a 320-pixel card at 16:9 gets a 180-pixel
    // picture.
    return QRect(0, 0, width(), int(std::round(width() / m_data.imageAspectRatio)));
}

QRect ChannelBlockCard::titleRect() const
{
    const int pic = pictureRect().height();
    // With a 240-pixel card and a 180-pixel picture, 20 pixels are left and the title row starts
    // at 195.
    const int rest = qMax(0, height() - pic - kTitleHeight - kSubtitleHeight);
    // Only as wide as the text: the rest of the line is not a tap target.
    const int textWidth = m_title->sizeHint().width();
    return QRect(0, pic + rest * 3 / 4, qMin(width(), textWidth), kTitleHeight);
}

void ChannelBlockCard::resizeEvent(QResizeEvent*)
{
    m_picture->setGeometry(pictureRect());
    m_badges->setGeometry(pictureRect());
    const QRect title = titleRect();
    // The text is drawn from the top of its box; centre its line in the title row.
    const int lineHeight = QFontMetrics(m_title->font()).height();
    // A 22-pixel row holding a 20-pixel line puts the text 1 pixel below the row's top.
    m_title->setGeometry(title.left(), title.top() + (title.height() - lineHeight) / 2, title.width(), lineHeight);
}

void ChannelBlockCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect pic = pictureRect();
    const int rest = qMax(0, height() - pic.height() - kTitleHeight - kSubtitleHeight);
    // Continuing the example, the subtitle starts at 180 + 15 + 22 + 5 = 222; integer division can
    // leave this a pixel short of the card's bottom.
    const QRect sub(0, pic.height() + rest * 3 / 4 + kTitleHeight + rest / 4, width(), kSubtitleHeight);
    p.setFont(Theme::font(13));
    p.setPen(Theme::secondaryText);
    p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_data.subtitle, Qt::ElideRight, sub.width()));
}

bool ChannelBlockCard::tappable(const QPoint& at) const
{
    // Uses the title widget's actual geometry, so the subtitle and the gaps never tap the card.
    return pictureRect().contains(at) || m_title->geometry().contains(at);
}

void ChannelBlockCard::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const bool overPicture = pictureRect().contains(at);
    // Cursor and repaint change only when the pointer crosses the picture's edge.
    if (overPicture != m_hoverPicture) {
        m_hoverPicture = overPicture;
        setCursor(overPicture ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_badges->update();
    }
}

void ChannelBlockCard::leaveEvent(QEvent*)
{
    // Leaving drops the press too, so a release that follows a leave does not tap.
    m_hoverPicture = m_pressed = false;
    m_badges->update();
}

void ChannelBlockCard::mousePressEvent(QMouseEvent* e)
{
    // Only a left press inside a tappable area arms the tap.
    m_pressed = e->button() == Qt::LeftButton && tappable(e->position().toPoint());
    m_badges->update();
}

void ChannelBlockCard::mouseReleaseEvent(QMouseEvent* e)
{
    // A tap needs the press and the release both inside a tappable area; the flag is cleared
    // before the handler runs.
    const bool tap = m_pressed && e->button() == Qt::LeftButton && tappable(e->position().toPoint());
    m_pressed = false;
    m_badges->update();
    if (tap && m_onTap) m_onTap();
}

ChannelCardGrid::ChannelCardGrid(int maxCellWidth, double cellAspectRatio, QWidget* parent)
    : QWidget(parent), m_maxCellWidth(maxCellWidth), m_cellAspectRatio(cellAspectRatio)
{
    setObjectName(QStringLiteral("channelCardGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred); // the layout gives it its height for its width
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChannelCardGrid::addCard(ChannelBlockCard* card)
{
    // The grid becomes the card's parent and so owns it.
    card->setParent(this);
    m_cards.push_back(card);
    card->show();
    layoutCards();
    updateGeometry();
}

void ChannelCardGrid::clearCards()
{
    // Deletion is deferred to the event loop; the list is emptied at once.
    for (ChannelBlockCard* c : m_cards) c->deleteLater();
    m_cards.clear();
    updateGeometry();
}

int ChannelCardGrid::columns(int innerWidth, int maxCellWidth)
{
    // A zero or negative width still gives one column.
    if (innerWidth <= 0) return 1;
    // Rounded up, so cells shrink rather than leave space: 886 pixels with a 200-pixel maximum
    // gives 886 / 214 = 4.14, so 5 columns.
    return qMax(1, int(std::ceil(double(innerWidth) / double(maxCellWidth + kColumnGap))));
}

double ChannelCardGrid::cellWidth(int innerWidth, int maxCellWidth)
{
    const int cols = columns(innerWidth, maxCellWidth);
    // For that example, (886 - 4 × 14) / 5 = 166 pixels per cell.
    return (innerWidth - (cols - 1) * kColumnGap) / double(cols);
}

int ChannelCardGrid::heightForWidth(int width) const
{
    const int inner = width - 2 * kSide;
    const int cols = columns(inner, m_maxCellWidth);
    const int rows = (count() + cols - 1) / cols;
    // No cards means no height at all, not even the bottom padding.
    if (rows == 0) return 0;
    const double cellHeight = cellWidth(inner, m_maxCellWidth) / m_cellAspectRatio;
    // Seven 166-pixel cells at 16:9 in 5 columns make 2 rows: 2 × 93.4 + 20 rounds up to 207, plus
    // 12 gives 219.
    return int(std::ceil(rows * cellHeight + (rows - 1) * kRowGap)) + kBottom;
}

// The hint assumes an 886-pixel inner width.
QSize ChannelCardGrid::sizeHint() const { return QSize(886 + 2 * kSide, heightForWidth(886 + 2 * kSide)); }

void ChannelCardGrid::resizeEvent(QResizeEvent*) { layoutCards(); }

void ChannelCardGrid::layoutCards()
{
    // As the page of a scroll area it has no layout to ask for its height for its width.
    setMinimumHeight(heightForWidth(width()));
    const int inner = width() - 2 * kSide;
    const int cols = columns(inner, m_maxCellWidth);
    const double w = cellWidth(inner, m_maxCellWidth), h = w / m_cellAspectRatio;
    for (size_t i = 0; i < m_cards.size(); ++i) {
        const int row = int(i) / cols, col = int(i) % cols;
        // Positions are kept in floating point and rounded per card, so rounding does not pile up
        // across columns.
        m_cards[i]->setGeometry(QRectF(kSide + col * (w + kColumnGap), row * (h + kRowGap), w, h).toRect());
    }
}
