/*
 * Lays out recommendation cards from a guess-like answer, with the number of cards and the area's
 * height taken from the top-level window's size rather than the widget's own. setAnswer stores the
 * entries and calls rebuild, which deletes the old cards, records the window size in m_builtFor,
 * creates up to cellCount cards and hands them to placeCards, which positions them for the current
 * width. Show, parent changes and resizes compare the window size with m_builtFor to choose
 * between a full rebuild and a re-placement.
 */
#include "views/search/search_guess_like_grid.h"

#include "player/player_page_helper.h"
#include "views/project/network_image_view.h"
#include "views/project/theme.h"
#include "views/search/search_tile.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kTopGap = 14;
constexpr int kSide = 24;
constexpr int kSpacing = 14;
constexpr int kMaxCardWidth = 180;
// Card height is width / kCardAspect: a 180-wide card is 298 high, enough for its 240-high poster
// and the two text lines under it.
constexpr double kCardAspect = 0.6036363636363636;
} // namespace

SearchGuessLikeGrid::SearchGuessLikeGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchGuessLikeGrid"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A 1280-wide window gives 6 columns; anything under 190 gives 0.
int SearchGuessLikeGrid::columns(QSize w) { return std::max(0, w.width() / 190); }

// One row fewer than the window height holds in 220-pixel steps: 720 / 220 = 3, so 2 rows × 6
// columns = 12 cells.
int SearchGuessLikeGrid::cellCount(QSize w) { return std::max(0, w.height() / 220 - 1) * columns(w); }

// Heights from 660 to 879 give the window height minus 70 (720 → 650); any other gives plus 45
// (900 → 945).
int SearchGuessLikeGrid::areaHeight(QSize w) { return w.height() / 220 == 3 ? w.height() - 70 : w.height() + 45; }

QSize SearchGuessLikeGrid::windowSize() const { return window() ? window()->size() : size(); }

QSize SearchGuessLikeGrid::sizeHint() const { return {windowSize().width(), areaHeight(windowSize())}; }

void SearchGuessLikeGrid::setAnswer(const std::optional<SearchGuessLikeModelEntity>& answer)
{
    m_data.clear();
    // An absent answer, body or list leaves the data empty, and the rebuild then creates no cards.
    if (answer && answer->body && answer->body->data) m_data = *answer->body->data;
    rebuild();
}

bool SearchGuessLikeGrid::event(QEvent* event)
{
    // The window's size decides the cells: look again once placed in one.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        if (windowSize() != m_builtFor) rebuild();
    }
    return QWidget::event(event);
}

void SearchGuessLikeGrid::resizeEvent(QResizeEvent*)
{
    // With the same window size only the width can have changed, so the existing cards are just
    // moved.
    if (windowSize() != m_builtFor) rebuild();
    else placeCards();
}

void SearchGuessLikeGrid::rebuild()
{
    // deleteLater removes the old cards once control returns to the event loop, not during this
    // call.
    for (SearchTile* card : m_cards) card->deleteLater();
    m_cards.clear();
    m_hovered = -1;
    m_builtFor = windowSize();
    setFixedHeight(areaHeight(m_builtFor));
    // Capped by both the window's cells and the answer's entries.
    const int count = std::min<int>(cellCount(m_builtFor), int(m_data.size()));
    for (int i = 0; i < count; ++i) {
        const SearchGuessLikeModelBodyData& item = m_data[size_t(i)];
        const QString title = item.title.value_or(QString());
        const QString subTitle = item.subTitle.value_or(QString());
        const QString corner = item.bottomRight.value_or(QString());
        auto paint = [title, subTitle, corner](QPainter& p, const SearchTile& tile) {
            const int w = tile.width();
            // The poster fills the top w × 4/3; the title and subtitle are drawn in the space
            // below it.
            const int posterH = w * 4 / 3;
            SearchPaint::elided(p, QRect(0, posterH + 7, w, 21), title, Theme::font(15),
                                tile.isHovered() ? Theme::accent : Theme::white);
            SearchPaint::elided(p, QRect(0, posterH + 7 + 21 + 2, w, 18), subTitle, Theme::font(13), Theme::secondaryText);
        };
        QPointer<SearchGuessLikeGrid> self(this);
        const QString aid = item.aid.value_or(QString());
        const QString cid = item.cid.value_or(QString());
        auto* card = new SearchTile(title, paint, [self, aid, cid] {
            if (self) PlayerPageHelper::enterInPlayerPage(self, QString(), aid, cid);
        }, this);
        card->setObjectName(QStringLiteral("guessLikeCard"));
        card->onHover = [self, i](bool on) {
            // Leaving clears the index only while it still points at this card, so entering
            // another card first is not undone.
            if (self) self->m_hovered = on ? i : (self->m_hovered == i ? -1 : self->m_hovered);
        };
        NetworkImageView::Options options;
        options.placeholderAsset = QStringLiteral("assets/images/image_placeholder_logo.png");
        options.errorAsset = options.placeholderAsset;
        options.fadeMs = 100;
        options.cornerRadius = 4;
        auto* poster = new NetworkImageView(item.pic34.value_or(QString()), options, card);
        poster->setObjectName(QStringLiteral("guessLikePoster"));
        // The poster ignores the mouse so clicks and hover reach the card.
        poster->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* cornerText = new SearchOverlay([corner](QPainter& p, const QWidget& self) {
            SearchPaint::elided(p, self.rect().adjusted(4, 0, -4, -4), corner, Theme::font(12), Theme::white,
                                Qt::AlignRight | Qt::AlignBottom);
        }, poster);
        cornerText->setObjectName(QStringLiteral("posterCorner"));
        m_cards.push_back(card);
    }
    placeCards();
    // Shown once placed: each poster asks for its picture at the size it is shown at.
    for (SearchTile* card : m_cards) card->show();
}

void SearchGuessLikeGrid::placeCards()
{
    const int cols = columns(m_builtFor);
    // With zero columns no card is positioned.
    if (cols <= 0) return;
    // At width 1280 with 6 columns: 1280 − 48 − 70 = 1162, divided by 6 gives 193, capped at 180.
    const int available = width() - 2 * kSide - (cols - 1) * kSpacing;
    const int cardW = std::max(1, std::min(kMaxCardWidth, available / cols));
    const int cardH = int(cardW / kCardAspect);
    for (size_t i = 0; i < m_cards.size(); ++i) {
        const int row = int(i) / cols, col = int(i) % cols;
        m_cards[i]->setGeometry(kSide + col * (cardW + kSpacing), kTopGap + row * (cardH + kSpacing), cardW, cardH);
        // The poster and its overlays are re-sized to each new card width.
        if (auto* poster = m_cards[i]->findChild<NetworkImageView*>()) {
            poster->setGeometry(0, 0, cardW, cardW * 4 / 3);
            for (auto* layer : poster->findChildren<SearchOverlay*>()) layer->setGeometry(poster->rect());
        }
    }
}
