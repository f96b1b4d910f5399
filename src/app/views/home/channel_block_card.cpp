#include "views/home/channel_block_card.h"

#include "tools/hex_color.h"
#include "views/home/home_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

ChannelBlockCard::ChannelBlockCard(ChannelCardData data, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("channelBlockCard"));
    setAccessibleName(m_data.title);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QRect ChannelBlockCard::pictureRect() const
{
    return QRect(0, 0, width(), int(std::round(width() / m_data.imageAspectRatio)));
}

namespace {
constexpr int kTitleHeight = 22, kSubtitleHeight = 18;
}

QRect ChannelBlockCard::titleRect() const
{
    const int pic = pictureRect().height();
    const int rest = qMax(0, height() - pic - kTitleHeight - kSubtitleHeight);
    return QRect(0, pic + rest * 3 / 4, width(), kTitleHeight);
}

void ChannelBlockCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect pic = pictureRect();
    const QSize want = pic.size() * devicePixelRatioF();
    if (m_requested != want && !m_data.imageURL.isEmpty()) {
        m_requested = want;
        m_image = HomeImages::cached(m_data.imageURL, want);
        if (m_image.isNull())
            HomeImages::load(m_data.imageURL, want, this, [this](const QImage& image) {
                m_image = image;
                update();
            });
    }
    QPainterPath clip;
    clip.addRoundedRect(pic, 4, 4);
    p.save();
    p.setClipPath(clip);
    paintCover(p, pic, m_image);

    const QFont badgeFont = homeFont(12);
    const QFontMetrics bfm(badgeFont);
    p.setFont(badgeFont);
    auto badge = [&](const QString& text, const QColor& colour, bool left) {
        const int w = bfm.horizontalAdvance(text) + 12;
        const QRect r = left ? QRect(0, 0, w, 20) : QRect(pic.width() - w, 0, w, 20);
        QPainterPath path;
        // Only the inner bottom corner is rounded.
        path.addRoundedRect(r, 4, 4);
        path.addRect(left ? QRect(r.left(), r.top(), w, 10) : QRect(r.left(), r.top(), w, 10));
        path.addRect(left ? QRect(r.left(), r.top(), 6, 20) : QRect(r.right() - 5, r.top(), 6, 20));
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, colour);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    };
    if (m_data.leftCornerText && !m_data.leftCornerText->isEmpty()) {
        QColor colour = HomeColors::gold;
        if (m_data.leftCornerColorHex && !m_data.leftCornerColorHex->isEmpty()) {
            const QColor parsed = HexColor::fromHex(*m_data.leftCornerColorHex);
            if (parsed.isValid()) colour = parsed;
        }
        badge(*m_data.leftCornerText, colour, true);
    }
    if (m_data.extendText && !m_data.extendText->isEmpty()) badge(*m_data.extendText, HomeColors::accent, false);
    if (m_data.rightCornerText && !m_data.rightCornerText->isEmpty()) {
        const QRect band(0, pic.bottom() - 29, pic.width(), 30);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 0x7F));
        p.fillRect(band, g);
        p.setPen(Qt::white);
        p.drawText(pic.adjusted(0, 0, -4, -4), Qt::AlignRight | Qt::AlignBottom, *m_data.rightCornerText);
    }
    if (m_hoverPicture) p.fillRect(pic, QColor(255, 255, 255, m_pressed ? 40 : 20));
    p.restore();

    const QRect title = titleRect();
    p.setFont(homeFont(15, 500));
    p.setPen(m_hoverTitle ? HomeColors::accent : QColor(Qt::white));
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_data.title, Qt::ElideRight, title.width()));
    const int rest = qMax(0, height() - pic.height() - kTitleHeight - kSubtitleHeight);
    const QRect sub(0, title.bottom() + 1 + rest / 4, width(), kSubtitleHeight);
    p.setFont(homeFont(13));
    p.setPen(HomeColors::grey);
    p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_data.subtitle, Qt::ElideRight, sub.width()));
}

bool ChannelBlockCard::tappable(const QPoint& at) const
{
    if (pictureRect().contains(at)) return true;
    const QRect title = titleRect();
    const int textWidth = QFontMetrics(homeFont(15, 500)).horizontalAdvance(m_data.title);
    return title.adjusted(0, 0, -(title.width() - qMin(title.width(), textWidth)), 0).contains(at);
}

void ChannelBlockCard::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    const bool overPicture = pictureRect().contains(at);
    const bool overTitle = !overPicture && tappable(at);
    if (overPicture != m_hoverPicture || overTitle != m_hoverTitle) {
        m_hoverPicture = overPicture;
        m_hoverTitle = overTitle;
        setCursor(overPicture || overTitle ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ChannelBlockCard::leaveEvent(QEvent*)
{
    m_hoverPicture = m_hoverTitle = m_pressed = false;
    update();
}

void ChannelBlockCard::mousePressEvent(QMouseEvent* e)
{
    m_pressed = e->button() == Qt::LeftButton && tappable(e->position().toPoint());
    update();
}

void ChannelBlockCard::mouseReleaseEvent(QMouseEvent* e)
{
    const bool tap = m_pressed && e->button() == Qt::LeftButton && tappable(e->position().toPoint());
    m_pressed = false;
    update();
    if (tap && m_onTap) m_onTap();
}

ChannelCardGrid::ChannelCardGrid(int maxCellWidth, double cellAspectRatio, QWidget* parent)
    : QWidget(parent), m_maxCellWidth(maxCellWidth), m_cellAspectRatio(cellAspectRatio)
{
    setObjectName(QStringLiteral("channelCardGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChannelCardGrid::addCard(ChannelBlockCard* card)
{
    card->setParent(this);
    m_cards.push_back(card);
    card->show();
    layoutCards();
    updateGeometry();
}

void ChannelCardGrid::clearCards()
{
    for (ChannelBlockCard* c : m_cards) c->deleteLater();
    m_cards.clear();
    updateGeometry();
}

int ChannelCardGrid::columns(int innerWidth, int maxCellWidth)
{
    if (innerWidth <= 0) return 1;
    return qMax(1, int(std::ceil(double(innerWidth) / double(maxCellWidth + kColumnGap))));
}

double ChannelCardGrid::cellWidth(int innerWidth, int maxCellWidth)
{
    const int cols = columns(innerWidth, maxCellWidth);
    return (innerWidth - (cols - 1) * kColumnGap) / double(cols);
}

int ChannelCardGrid::heightForWidth(int width) const
{
    const int inner = width - 2 * kSide;
    const int cols = columns(inner, m_maxCellWidth);
    const int rows = (count() + cols - 1) / cols;
    if (rows == 0) return 0;
    const double cellHeight = cellWidth(inner, m_maxCellWidth) / m_cellAspectRatio;
    return int(std::ceil(rows * cellHeight + (rows - 1) * kRowGap)) + kBottom;
}

QSize ChannelCardGrid::sizeHint() const { return QSize(886 + 2 * kSide, heightForWidth(886 + 2 * kSide)); }

void ChannelCardGrid::resizeEvent(QResizeEvent*) { layoutCards(); }

void ChannelCardGrid::layoutCards()
{
    const int inner = width() - 2 * kSide;
    const int cols = columns(inner, m_maxCellWidth);
    const double w = cellWidth(inner, m_maxCellWidth), h = w / m_cellAspectRatio;
    for (size_t i = 0; i < m_cards.size(); ++i) {
        const int row = int(i) / cols, col = int(i) % cols;
        m_cards[i]->setGeometry(QRectF(kSide + col * (w + kColumnGap), row * (h + kRowGap), w, h).toRect());
    }
}
