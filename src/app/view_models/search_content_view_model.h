#pragma once

#include "models/search_content_model_entity.h"
#include "models/search_guess_like_model_entity.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

// One episode of a result album: "label-vid" of its "vidEpisode" list.
struct SearchEpisodeEntry {
    QString label;
    QString vid;
};

// A cell of a result row's episode strip: an episode (by its position from 1), or the "..."
// cell that opens the full picker.
struct SearchStripCell {
    int episode = 0; // 0 for "..."
    bool more = false;
    bool vipMark = false;
};

// How a result album is read by the rows and the episode picker.
namespace SearchAlbum {
// A whole decimal number; absent, empty or non-numeric text reads 0.
int number(const std::optional<QString>& text);
QString text(const std::optional<QString>& value);
std::vector<SearchEpisodeEntry> episodes(const SearchContentModelAlbumList& album);
int payCount(const SearchContentModelAlbumList& album);
// Variety layout for categories "11" and "34".
bool isVarietyLayout(const SearchContentModelAlbumList& album);
// The inline strip: none for category 1 or no current episodes; at most 16 cells.
std::vector<SearchStripCell> stripCells(const SearchContentModelAlbumList& album);
// The picker's cells: nowEpisodes of them, never more than the entries.
int pickerCellCount(const SearchContentModelAlbumList& album);
// Membership mark for the entry at `position` (from 1) of `count` with `paid` pay entries.
bool hasVipMark(int position, int count, int paid);
// The title as rich text: the first occurrence of `query` in red, every piece escaped.
QString highlightedHtml(const QString& title, const QString& query, const QColor& rest);
} // namespace SearchAlbum

// The result screens' state for one open search page: the query, the category, the answers
// of the category, all-category and recommendation requests.
//
// A newer request of a kind supersedes an older one (its answer is dropped); a failed category
// request is remembered, so the page shows an error view with a retry instead of asking again
// on every redraw.
class SearchContentViewModel : public QObject {
    Q_OBJECT
public:
    explicit SearchContentViewModel(QObject* parent = nullptr) : QObject(parent) {}

    static SearchContentViewModel* of(const QWidget* from);

    void requestSearchContent(const QString& query, const std::optional<QString>& cg);
    void requestSearchContentAllCategory(const QString& query);
    void requestGuessYouLikeList(const QString& albumId);
    void saveCategoryIndex(int index);
    void setCurrentCgValue();
    // Marks the results stale (no notification); a failure is forgotten, so they are asked again.
    void setHasDataValue();
    // The result requests of the current query and category, once: while they are out, or
    // after a failure until `retry`, nothing more is sent.
    void ensureResults();
    void retry();

    bool isCategoryRequestRunning() const { return m_categoryInFlight; }
    bool categoryFailed() const { return m_categoryFailed; }
    // Counts stored category answers, so a view can tell a new one from a redraw.
    int resultVersion() const { return m_resultVersion; }
    int guessLikeVersion() const { return m_guessVersion; }

    // "全部" then the navigation's category names, without duplicates.
    QStringList tabNames() const;
    // The tab of `currentCg` among `names`; 0 when absent or not a tab.
    int initialTabIndex(const QStringList& names) const;
    // Tab `index` tapped: the category request for its cg, the stored index, new recommendations.
    void tapTab(const QStringList& names, int index);
    const SearchContentModelAlbumList* album(int index) const;
    int albumCount() const;

    static constexpr auto kCategoryIndexKey = "CategoryIndex";

    QString searchText;
    std::optional<QString> currentCg;
    bool hasData = false;
    std::optional<SearchContentModelEntity> searchResult;
    std::optional<SearchContentModelEntity> allCategoryResult;
    std::optional<SearchGuessLikeModelEntity> guessLikeResult;
    bool guessLikeRequested = false;

Q_SIGNALS:
    void changed();

private:
    quint64 m_categorySerial = 0;
    quint64 m_allSerial = 0;
    quint64 m_guessSerial = 0;
    bool m_categoryInFlight = false;
    bool m_categoryFailed = false;
    QString m_askedText; // query and category of the latest category request
    std::optional<QString> m_askedCg;
    int m_resultVersion = 0;
    int m_guessVersion = 0;
};
