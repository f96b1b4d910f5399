#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

class QLabel;
class QScrollArea;
class SearchContentView;
class SearchContentViewModel;
class SearchGuessLikeGrid;
class SearchTile;

// The tab bar and the result list under it: one row per album of the current result, the
// "搜索推荐" grid below, a spinner while the results load and an error view with a retry when
// the category request failed. Every tab shows the same list; a tab tap asks for its category.
class CustomTabBarView : public QWidget {
    Q_OBJECT
public:
    CustomTabBarView(SearchContentViewModel* model, int initialIndex, const QStringList& names,
                     QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    const QStringList& names() const { return m_names; }
    const std::vector<SearchTile*>& tabs() const { return m_tabs; }
    const std::vector<SearchContentView*>& rows() const { return m_rows; }
    QWidget* tabBar() const { return m_bar; }
    QLabel* noResultLabel() const { return m_noResult; }
    SearchGuessLikeGrid* guessLikeGrid() const { return m_grid; }

private:
    void tapTab(int index);

    SearchContentViewModel* m_model;
    QStringList m_names;
    int m_index;
    QWidget* m_bar = nullptr;
    std::vector<SearchTile*> m_tabs;
    std::vector<SearchContentView*> m_rows;
    QLabel* m_noResult = nullptr;
    SearchGuessLikeGrid* m_grid = nullptr;
};

// The result page inside the search page: it asks for the results of the current query when
// they are stale, then for recommendations, and builds the tab view afresh from the answers.
class SearchContentPage : public QWidget {
    Q_OBJECT
public:
    SearchContentPage(SearchContentViewModel* model, QWidget* parent = nullptr);

    void scheduleRefresh();
    CustomTabBarView* tabView() const { return m_tabView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    SearchContentViewModel* m_model;
    QTimer m_refreshTimer;
    QPointer<CustomTabBarView> m_tabView;
    QString m_builtKey; // what the tab view was built from
};
