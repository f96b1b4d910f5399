/*
 * Reads result albums for the search rows and the episode picker, and keeps one search page's
 * state. Each of the three request kinds bumps its own serial and runs a coroutine holding a
 * QPointer. An answer is stored only when the model still exists and its serial is still the
 * newest, so a later request supersedes an earlier one. Only the category request tracks in-flight
 * and failure, which ensureResults checks so that a redraw with the same query and category sends
 * nothing. retry clears the failure first.
 */
#include "view_models/search_content_view_model.h"

#include "api/service/search_api_service.h"
#include "base/video_code_str.h"
#include "tools/storages.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace SearchAlbum {

int number(const std::optional<QString>& text)
{
    if (!text) return 0;
    bool ok = false;
    // toInt in base 10 fails on empty text, on extra characters or on a value out of range, so
    // "12a" and "" both read 0.
    const int value = text->toInt(&ok, 10);
    return ok ? value : 0;
}

QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

std::vector<SearchEpisodeEntry> episodes(const SearchContentModelAlbumList& album)
{
    std::vector<SearchEpisodeEntry> out;
    // vidEpisode "1-a,2-b,,3" yields (1,a), (2,b) and (3,3): empty items are skipped, and only the
    // first dash splits an item.
    for (const QString& item : text(album.vidEpisode).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        // An item without a label is labelled and played by the whole item.
        if (dash < 0) out.push_back({item, item});
        else out.push_back({item.left(dash), item.mid(dash + 1)});
    }
    return out;
}

int payCount(const SearchContentModelAlbumList& album)
{
    return int(text(album.payEpisode).split(QLatin1Char(','), Qt::SkipEmptyParts).size());
}

bool isVarietyLayout(const SearchContentModelAlbumList& album)
{
    const QString category = text(album.category);
    return category == QLatin1String("11") || category == QLatin1String("34");
}

// Pay entries are the last `paid` positions: with count 10 and paid 3, positions 8, 9 and 10 are
// marked.
bool hasVipMark(int position, int count, int paid) { return paid > 0 && position > count - paid; }

std::vector<SearchStripCell> stripCells(const SearchContentModelAlbumList& album)
{
    std::vector<SearchStripCell> cells;
    // nowEpisodes only decides whether a strip appears; the cells are counted from the parsed
    // entries.
    if (number(album.category) == 1 || number(album.nowEpisodes) == 0) return cells;
    const int n = int(episodes(album).size());
    const int paid = payCount(album);
    auto cell = [&](int episode) { cells.push_back({episode, false, hasVipMark(episode, n, paid)}); };
    if (n <= 16) {
        for (int k = 1; k <= n; ++k) cell(k);
        return cells;
    }
    // Past 16 entries the strip takes 7 from the start, the "..." cell, then 8 from the end. With
    // 20 entries that is 1–7, "...", 13–20, sixteen cells in all.
    for (int k = 1; k <= 7; ++k) cell(k);
    cells.push_back({0, true, false});
    for (int k = n - 7; k <= n; ++k) cell(k);
    return cells;
}

int pickerCellCount(const SearchContentModelAlbumList& album)
{
    return std::max(0, std::min(number(album.nowEpisodes), int(episodes(album).size())));
}

QString highlightedHtml(const QString& title, const QString& query, const QColor& rest)
{
    auto run = [](const QString& piece, const QColor& colour) {
        return QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(colour.name(QColor::HexRgb), piece.toHtmlEscaped());
    };
    // An empty query would match at 0, so it is treated as no match.
    const qsizetype at = query.isEmpty() ? -1 : title.indexOf(query);
    if (at < 0) return run(title, rest);
    // Splits around the first match: title "abcab" with query "ab" gives the spans "", "ab" and
    // "cab", each escaped.
    return run(title.left(at), rest) + run(query, QColor(0xE9, 0x18, 0x08)) + run(title.mid(at + query.size()), rest);
}

} // namespace SearchAlbum

SearchContentViewModel* SearchContentViewModel::of(const QWidget* from)
{
    // Walks up from `from` through its parents and returns the first model that is a direct child
    // of one of them; it returns nullptr if none is found.
    for (const QWidget* w = from; w; w = w->parentWidget())
        if (auto* model = w->findChild<SearchContentViewModel*>(QString(), Qt::FindDirectChildrenOnly)) return model;
    return nullptr;
}

void SearchContentViewModel::requestSearchContent(const QString& query, const std::optional<QString>& cg)
{
    searchText = query;
    currentCg = cg;
    hasData = false;
    m_categoryFailed = false;
    m_categoryInFlight = true;
    m_askedText = query;
    m_askedCg = cg;
    // The serial is fixed before the coroutine starts, so its check after the await compares it
    // with whichever request came last.
    const quint64 serial = ++m_categorySerial;
    auto run = [](QPointer<SearchContentViewModel> self, quint64 serial, QString query,
                  std::optional<QString> cg) -> QCoro::Task<void> {
        std::optional<JsonValue> body = co_await SearchApiService::requestSearch(query, cg);
        if (!self || serial != self->m_categorySerial) co_return; // gone, or overtaken
        self->m_categoryInFlight = false;
        if (!body) {
            // A failure keeps any earlier searchResult and leaves hasData false. ensureResults
            // then sends nothing for the same query and category until retry or setHasDataValue.
            self->m_categoryFailed = true;
        } else {
            self->searchResult = SearchContentModelEntity::fromJson(*body);
            self->hasData = true;
            ++self->m_resultVersion;
        }
        Q_EMIT self->changed();
    };
    auto task = run(QPointer<SearchContentViewModel>(this), serial, query, cg);
    Q_UNUSED(task);
}

void SearchContentViewModel::requestSearchContentAllCategory(const QString& query)
{
    const quint64 serial = ++m_allSerial;
    auto run = [](QPointer<SearchContentViewModel> self, quint64 serial, QString query) -> QCoro::Task<void> {
        std::optional<JsonValue> body = co_await SearchApiService::requestSearchAllCategory(query);
        // A failed all-category answer is dropped without any failure mark.
        if (!self || serial != self->m_allSerial || !body) co_return;
        self->allCategoryResult = SearchContentModelEntity::fromJson(*body);
        Q_EMIT self->changed();
    };
    auto task = run(QPointer<SearchContentViewModel>(this), serial, query);
    Q_UNUSED(task);
}

void SearchContentViewModel::requestGuessYouLikeList(const QString& albumId)
{
    guessLikeRequested = true;
    const quint64 serial = ++m_guessSerial;
    auto run = [](QPointer<SearchContentViewModel> self, quint64 serial, QString albumId) -> QCoro::Task<void> {
        std::optional<JsonValue> body = co_await SearchApiService::requestGuessLike(albumId);
        if (!self || serial != self->m_guessSerial || !body) co_return;
        self->guessLikeResult = SearchGuessLikeModelEntity::fromJson(*body);
        ++self->m_guessVersion;
        Q_EMIT self->changed();
    };
    auto task = run(QPointer<SearchContentViewModel>(this), serial, albumId);
    Q_UNUSED(task);
}

void SearchContentViewModel::saveCategoryIndex(int index)
{
    Storages::setInt(QString::fromLatin1(kCategoryIndexKey), index);
    Q_EMIT changed();
}

void SearchContentViewModel::setCurrentCgValue()
{
    // currentCg becomes an empty string rather than absent, so ensureResults treats it as a
    // category different from nullopt.
    currentCg = QString();
    Q_EMIT changed();
}

void SearchContentViewModel::setHasDataValue()
{
    hasData = false;
    m_categoryFailed = false; // a new submission or a refresh asks again
}

void SearchContentViewModel::ensureResults()
{
    if (hasData) return;
    // A change of query or category since the last category request overrides one that is pending
    // or failed.
    const bool same = m_askedText == searchText && m_askedCg == currentCg;
    if (same && (m_categoryInFlight || m_categoryFailed)) return;
    // Both kinds are sent, the all-category one first; only the category request is tracked.
    requestSearchContentAllCategory(searchText);
    requestSearchContent(searchText, currentCg);
}

void SearchContentViewModel::retry()
{
    m_categoryFailed = false;
    ensureResults();
    Q_EMIT changed();
}

QStringList SearchContentViewModel::tabNames() const
{
    QStringList names{QStringLiteral("全部")};
    if (allCategoryResult && allCategoryResult->navi_list)
        for (const auto& entry : *allCategoryResult->navi_list) {
            const QString name = entry.categoryName.value_or(QString());
            // Names are kept once in first-seen order, including a second "全部". An absent
            // categoryName adds an empty name once.
            if (!names.contains(name)) names.append(name);
        }
    return names;
}

int SearchContentViewModel::initialTabIndex(const QStringList& names) const
{
    if (!currentCg) return 0;
    const QString name = VideoCodeStr::getVideoCateageName(*currentCg);
    if (name.isEmpty()) return 0;
    // A name that is not among the tabs gives indexOf -1, which clamps to tab 0.
    return std::max(0, int(names.indexOf(name)));
}

void SearchContentViewModel::tapTab(const QStringList& names, int index)
{
    if (index < 0 || index >= names.size()) return;
    requestSearchContent(searchText, VideoCodeStr::getVideoCateageIDCode(names[index]));
    // Cleared before the store's notification, so the redraw it causes asks for recommendations.
    guessLikeRequested = false;
    saveCategoryIndex(index);
}

const SearchContentModelAlbumList* SearchContentViewModel::album(int index) const
{
    if (!searchResult || !searchResult->album_list || index < 0 || index >= int(searchResult->album_list->size()))
        return nullptr;
    return &(*searchResult->album_list)[size_t(index)];
}

int SearchContentViewModel::albumCount() const
{
    return searchResult && searchResult->album_list ? int(searchResult->album_list->size()) : 0;
}
