#pragma once

#include "view_models/search_history.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class HomePageViewModel;
class QLabel;
class QScrollArea;
class SearchContentPage;
class SearchContentViewModel;
class SearchGuessLikeGrid;
class SearchPageViewModel;
class SearchSuggestListPage;
class SearchTile;

// The history chips, flowing left to right and wrapping.
class SearchChipArea : public QWidget {
    Q_OBJECT
public:
    explicit SearchChipArea(QWidget* parent = nullptr);
    void setTexts(const QStringList& texts, std::function<void(const QString&)> onClick);
    const std::vector<SearchTile*>& chips() const { return m_chips; }

    // The drawn height of `texts` as chips in `width`.
    static int flowHeight(const QStringList& texts, int width);
    static int chipWidth(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return flowHeight(m_texts, width); }
    QSize sizeHint() const override { return {width(), flowHeight(m_texts, std::max(1, width()))}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList m_texts;
    std::vector<SearchTile*> m_chips;
};

// The search page below its top bar, in three layers: the start page (history chips and
// recommendations), the result page once something was searched, and on top the suggestion
// list while the viewer types. It takes the texts handed over for searching. Once the results
// show, the start page is put away (hidden, so that Tab and the arrows no longer reach it).
class SearchBox : public QWidget {
    Q_OBJECT
public:
    SearchBox(SearchPageViewModel* page, SearchContentViewModel* content, QWidget* parent = nullptr);

    // Redraws from the models once the current event is done (notifications come in bursts).
    void scheduleRefresh();

    const SearchHistory& history() const { return m_history; }
    SearchChipArea* chipArea() const { return m_chips; }
    SearchGuessLikeGrid* guessLikeGrid() const { return m_grid; }
    SearchContentPage* resultPage() const { return m_result; }
    SearchSuggestListPage* suggestList() const { return m_suggest; }
    QWidget* historyHeader() const { return m_historyHeader; }
    const QString& suggestContent() const { return m_suggestContent; }
    // Where the keyboard goes when the start page it was on is put away (the search field).
    void setFocusHome(QWidget* w) { m_focusHome = w; }

    static constexpr int kChipAreaMaxHeight = 138;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showHistory();
    void fitChips();
    int chipWidth() const;
    void chipClicked(const QString& text);
    void clearHistory();
    void placeLayers();

    SearchPageViewModel* m_page;
    SearchContentViewModel* m_content;
    QPointer<HomePageViewModel> m_home;
    SearchHistory m_history;
    QString m_searched;  // the last text searched on this page
    QString m_holder;    // the result page's query
    QString m_suggestContent;
    int m_guessShown = -1;
    int m_fitWidth = -1; // the chip width the shown history was cut for

    QTimer m_refreshTimer;
    QScrollArea* m_start;
    QWidget* m_historyHeader;
    SearchChipArea* m_chips;
    QLabel* m_recommendHeader;
    SearchGuessLikeGrid* m_grid;
    SearchContentPage* m_result = nullptr;
    SearchSuggestListPage* m_suggest;
    QPointer<QWidget> m_focusHome;
};
