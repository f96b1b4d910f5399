/*
 * Builds the search page body as stacked layers and keeps them in step with the page, content and
 * home page models. SearchChipArea lays history entries out as wrapping pills, and SearchBox cuts
 * the history until those pills fit kChipAreaMaxHeight. Each model notification and each show only
 * restarts a zero-delay timer, so a burst leads to one refresh. That refresh takes in a submitted
 * text, creates the result page at the first query and shows or hides the suggestion list.
 * placeLayers then stacks the start page, the results and the suggestions over the whole box,
 * bottom to top.
 */
#include "views/search/search_box.h"

#include "base/app_holders.h"
#include "tools/log.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_page_view_model.h"
#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"
#include "views/search/search_content_list_page.h"
#include "views/search/search_guess_like_grid.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kChipHeight = 38;
constexpr int kChipGap = 12;
constexpr int kChipPadding = 18;
constexpr int kChipSide = 24;
} // namespace

SearchChipArea::SearchChipArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("historyChips"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SearchChipArea::chipWidth(const QString& text)
{
    // Advance of the text in the chip font, plus the padding on both sides and 2 spare; text 60
    // wide gives 60 + 36 + 2 = 98.
    return QFontMetrics(Theme::font(15)).horizontalAdvance(text) + 2 * kChipPadding + 2;
}

int SearchChipArea::flowHeight(const QStringList& texts, int width)
{
    if (texts.isEmpty()) return 0;
    // Uses the same wrap rule as resizeEvent, so the measured height matches where the chips are
    // placed.
    int x = 0, rows = 1;
    for (const QString& text : texts) {
        // A chip wider than the row is narrowed to the row's width, so it still fits on a row of
        // its own.
        const int w = std::min(chipWidth(text), width);
        // The first chip of a row never wraps, however wide it is.
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w + kChipGap;
    }
    // With width 252 and chips of 98, x goes 0, 110, 220; the third chip needs 220 + 98 > 252, so
    // it wraps, giving 2 rows and 2 × 38 + 12 = 88.
    return rows * kChipHeight + (rows - 1) * kChipGap;
}

void SearchChipArea::setTexts(const QStringList& texts, std::function<void(const QString&)> onClick)
{
    for (SearchTile* chip : m_chips) chip->deleteLater();
    m_chips.clear();
    // m_texts is replaced before the chips are rebuilt, so heightForWidth and sizeHint measure the
    // new set.
    m_texts = texts;
    for (const QString& text : texts) {
        auto paint = [](QPainter& p, const SearchTile& tile) {
            QPainterPath pill;
            pill.addRoundedRect(QRectF(tile.rect()), kChipHeight / 2.0, kChipHeight / 2.0);
            p.fillPath(pill, QColor(0x2B, 0x2B, 0x2B));
            SearchPaint::elided(p, tile.rect().adjusted(kChipPadding, 4, -kChipPadding, -4), tile.text(), Theme::font(15),
                                Theme::white, Qt::AlignCenter);
        };
        // Each chip captures its own text, so the click reports that text to onClick.
        auto* chip = new SearchTile(text, paint, [onClick, text] { onClick(text); }, this);
        chip->setObjectName(QStringLiteral("historyChip"));
        // The focus ring gets the pill's radius, so it follows the rounded ends.
        KeyFocus::setRingRadius(chip, kChipHeight / 2.0);
        // The area has no layout to show its children, and children created after their parent is
        // visible stay hidden until shown.
        chip->show();
        m_chips.push_back(chip);
    }
    // updateGeometry tells the enclosing layout the height for width changed; resizeEvent is
    // called directly to place the new chips at the current width, which may not change at all.
    updateGeometry();
    resizeEvent(nullptr);
}

void SearchChipArea::resizeEvent(QResizeEvent*)
{
    int x = 0, y = 0;
    for (SearchTile* chip : m_chips) {
        // Same wrap rule as flowHeight, but each chip is placed: a wrap moves down one chip height
        // plus one gap.
        const int w = std::min(chipWidth(chip->text()), width());
        if (x > 0 && x + w > width()) {
            x = 0;
            y += kChipHeight + kChipGap;
        }
        chip->setGeometry(x, y, w, kChipHeight);
        x += w + kChipGap;
    }
}

SearchBox::SearchBox(SearchPageViewModel* page, SearchContentViewModel* content, QWidget* parent)
    : QWidget(parent), m_page(page), m_content(content)
{
    setObjectName(QStringLiteral("searchBox"));
    // A single-shot, zero-interval timer: start() while it is pending only restarts it, so many
    // notifications in one event cycle lead to one refresh.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SearchBox::refresh);

    m_start = new QScrollArea(this);
    m_start->setObjectName(QStringLiteral("searchStartPage"));
    m_start->setFrameShape(QFrame::NoFrame);
    m_start->setWidgetResizable(true);
    m_start->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_start->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_start->setFocusPolicy(Qt::NoFocus); // it scrolls to the chip or card that has the keyboard
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    m_start->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_historyHeader = new QWidget(list);
    auto* headerRow = new QHBoxLayout(m_historyHeader);
    headerRow->setContentsMargins(24, 18, 24, 0);
    headerRow->addWidget(popup_parts::plainLabel(QStringLiteral("搜索历史"), 18, Theme::white, m_historyHeader));
    headerRow->addStretch();
    auto* clear = new SearchTile(QStringLiteral("清空搜索历史"), [](QPainter& p, const SearchTile& tile) {
        p.drawPixmap(tile.rect(), AppAssets::pixmap(QStringLiteral("assets/images/shanchu.png"), tile.size(),
                                                    tile.devicePixelRatioF()));
    }, [this] { clearHistory(); }, m_historyHeader);
    clear->setObjectName(QStringLiteral("clearHistory"));
    clear->setFixedSize(17, 17);
    headerRow->addWidget(clear);
    column->addWidget(m_historyHeader);

    auto* chipBox = new QWidget(list);
    auto* chipLayout = new QVBoxLayout(chipBox);
    chipLayout->setContentsMargins(kChipSide, 14, kChipSide, 0);
    // The chip box's side margins are kChipSide, the same amount SearchBox::chipWidth takes off
    // each side.
    m_chips = new SearchChipArea(chipBox);
    chipLayout->addWidget(m_chips);
    column->addWidget(chipBox);

    m_recommendHeader = popup_parts::plainLabel(QStringLiteral("搜索推荐"), 18, Theme::white, list);
    m_recommendHeader->setObjectName(QStringLiteral("recommendHeader"));
    column->addWidget(m_recommendHeader);
    m_grid = new SearchGuessLikeGrid(list);
    column->addWidget(m_grid);
    column->addStretch();
    m_start->setWidget(list);
    list->setAutoFillBackground(false); // the page's colour shows through
    KeyFocus::moveWithArrows(list);

    // Created hidden; refresh decides whether it shows.
    m_suggest = new SearchSuggestListPage(m_page, this);
    m_suggest->hide();

    connect(m_page, &SearchPageViewModel::changed, this, &SearchBox::scheduleRefresh);
    connect(m_content, &SearchContentViewModel::changed, this, &SearchBox::scheduleRefresh);
    // The history is loaded now so the first layout already has chips; the model state is read
    // later, when the timer fires.
    showHistory();
    scheduleRefresh();
}

void SearchBox::scheduleRefresh() { m_refreshTimer.start(); }

void SearchBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_home is a QPointer, so it becomes null if the home page model goes away, and the next show
    // looks it up and connects again.
    if (!m_home) {
        // The home page's state is reachable once the page sits under the frame.
        m_home = AppHolders::homePage(this);
        if (m_home) connect(m_home, &HomePageViewModel::changed, this, &SearchBox::scheduleRefresh);
    }
    scheduleRefresh();
}

void SearchBox::refresh()
{
    // A text handed over for searching: into the history, and the results are asked anew.
    if (!m_page->submittedText.isEmpty()) {
        // submittedText is cleared once taken, so each handed-over text is stored, logged and
        // searched only once.
        m_searched = m_page->submittedText;
        m_history.save(m_searched);
        m_content->searchText = m_searched;
        m_holder = m_searched;
        m_page->submittedText.clear();
        m_content->setHasDataValue();
        Log::d(QStringLiteral("search: ") + m_searched);
        // Reloads the history so the new entry shows as a chip.
        showHistory();
    } else {
        // Without a new submission the content model is put back on the result page's query, and
        // what was typed becomes the suggestion text.
        m_content->searchText = m_holder;
        m_suggestContent = m_page->currentText;
    }
    // Recommendations are requested once; the grid is reset only when guessLikeVersion differs
    // from the one last shown, and m_guessShown starts at -1.
    if (!m_page->guessLikeRequested) m_page->requestGuessYouLikeList();
    if (m_guessShown != m_page->guessLikeVersion) {
        m_guessShown = m_page->guessLikeVersion;
        m_grid->setAnswer(m_page->guessLikeList);
    }

    // A chip's text or a submission in m_holder wins over m_searched. Once a query exists the
    // result page is created and kept, and later refreshes only schedule its own refresh.
    const QString query = m_holder.isEmpty() ? m_searched : m_holder;
    if (!query.isEmpty()) {
        if (!m_result) {
            m_result = new SearchContentPage(m_content, this);
            m_result->show();
        }
        m_result->scheduleRefresh();
    }
    // Without a home page model the list is never treated as hidden.
    const bool hidden = m_home ? m_home->isSuggestListHidden() : false;
    // After a search, typing "ab" leaves isClick false and the text non-empty, so the list shows
    // over the results; submitting sets isClick and hides it.
    const bool showSuggest = !hidden && !m_page->isClick && !m_suggestContent.isEmpty();
    m_suggest->setVisible(showSuggest);
    if (showSuggest) m_suggest->showFor(m_suggestContent);
    placeLayers();
}

void SearchBox::placeLayers()
{
    // The results cover the start page for good: hidden, it holds no stop the keyboard could
    // reach unseen. A keyboard that was on it (a chip pressed with Enter) goes back to the field.
    if (m_result && !m_start->isHidden()) {
        QWidget* focused = QApplication::focusWidget();
        // Focus is moved before the start page is hidden, so Qt does not pick another stop on its
        // own.
        if (focused && m_start->isAncestorOf(focused) && m_focusHome) m_focusHome->setFocus(Qt::OtherFocusReason);
        m_start->hide();
    }
    // All three layers take the whole box; raising the results and then the suggestions gives the
    // bottom-to-top order.
    m_start->setGeometry(rect());
    if (m_result) m_result->setGeometry(rect());
    m_suggest->setGeometry(rect());
    if (m_result) m_result->raise();
    m_suggest->raise();
}

void SearchBox::resizeEvent(QResizeEvent*)
{
    placeLayers();
    // The cut follows the width the chips are laid out in: the box is first shown at a
    // provisional size and laid out afterwards, and a resized window gives it a new width too.
    if (chipWidth() != m_fitWidth) {
        // resetCut brings back the full history so the cut is made afresh for the new width; at an
        // unchanged width fitChips finds the current cut already fits and only lays the chips out
        // again.
        m_history.resetCut();
        showHistory();
    } else {
        fitChips();
    }
}

// The box width less both side margins, at least 1 so flowHeight never gets a zero or negative
// width; a box 300 wide gives 252.
int SearchBox::chipWidth() const { return std::max(1, width() - 2 * kChipSide); }

void SearchBox::showHistory()
{
    m_history.load();
    fitChips();
}

void SearchBox::fitChips()
{
    // Entries come off the end of what is shown until the chips fit their height.
    const int width = chipWidth();
    m_fitWidth = width;
    // load(true) runs until the shown entries fit within 138, which is three rows (3 × 38 + 2 ×
    // 12), or until none are left.
    while (!m_history.shown().isEmpty() && SearchChipArea::flowHeight(m_history.shown(), width) > kChipAreaMaxHeight)
        m_history.load(true);
    const QStringList shown = m_history.shown();
    m_chips->setTexts(shown, [this](const QString& text) { chipClicked(text); });
    // An empty history hides the heading and the chip box and takes away the recommendation
    // heading's 31 top margin.
    m_historyHeader->setVisible(!shown.isEmpty());
    m_chips->parentWidget()->setVisible(!shown.isEmpty());
    m_recommendHeader->setContentsMargins(24, shown.isEmpty() ? 0 : 31, 0, 0);
}

void SearchBox::chipClicked(const QString& text)
{
    // m_holder becomes the chip's text, so the next refresh points the result page at it, and the
    // page model's text and the suggestion text are set as if it had been typed.
    m_holder = text;
    m_page->getSuggestContentList(text);
    m_page->setCurrentText(text);
    m_suggestContent = text;
    m_page->suggestLoaded = false;
    // The home page's search text is changed too, and the bar fills its field from that.
    if (m_home) m_home->changeCurrentSearchText(text);
    scheduleRefresh();
    if (m_home) m_home->showChangeSuggestListView(true);
}

void SearchBox::clearHistory()
{
    // After clearing, fitChips finds no entries and hides the heading and the chip box.
    m_history.clear();
    fitChips();
}
