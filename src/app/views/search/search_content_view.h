#pragma once

#include <QLabel>
#include <QWidget>
#include <vector>

class SearchContentViewModel;
class SearchTile;
struct SearchContentModelAlbumList;

// One album of the search result: poster with badges, highlighted title, information lines,
// "立即播放" and "开通会员", then the episode strip (films, series and the rest) or the grid of
// the latest issues (variety and children's shows). It reads the model once, when built.
class SearchContentView : public QWidget {
    Q_OBJECT
public:
    SearchContentView(SearchContentViewModel* model, int albumIndex, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // The information lines as shown (plain text), top to bottom.
    QStringList infoLines() const;
    const std::vector<SearchTile*>& stripCells() const { return m_strip; }
    const std::vector<SearchTile*>& issueCells() const { return m_issues; }
    bool isVariety() const { return m_variety; }
    QString topRightBadge() const { return m_topRight; }
    bool hasVipBadge() const { return m_vipBadge; }

    // The top-right badge's asset for an album ("" for none).
    static QString topRightBadgeOf(const SearchContentModelAlbumList& album);
    static bool vipBadgeOf(const SearchContentModelAlbumList& album);

private:
    void openEpisodePicker();
    void openIssuePicker();
    void setTitleHovered(bool hovered);

    SearchContentViewModel* m_model;
    int m_albumIndex;
    bool m_variety = false;
    QString m_aid;
    QString m_name;
    QString m_query;
    QString m_topRight;
    bool m_vipBadge = false;
    QLabel* m_title = nullptr;
    std::vector<QLabel*> m_lines;
    std::vector<SearchTile*> m_strip;
    std::vector<SearchTile*> m_issues;
};
