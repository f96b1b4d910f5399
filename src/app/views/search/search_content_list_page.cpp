/*
 * Builds the search result page. SearchContentPage refreshes on a zero-delay timer after each
 * content model change. Each refresh asks the model for results and, once a result exists, for
 * recommendations keyed by the first album's aid. It rebuilds CustomTabBarView only when a key
 * made of the tab names, selection, flags, versions and query differs from the last one.
 * CustomTabBarView builds a tab bar when there is more than one name, then a spinner, an error
 * view with retry, or a scrolling list with the recommendation grid under it. A tab tap updates
 * the checked states and hands the names and index to the model.
 */
#include "views/search/search_content_list_page.h"

#include "view_models/search_content_view_model.h"
#include "views/project/error_view.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/page_background.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"
#include "views/search/search_content_view.h"
#include "views/search/search_guess_like_grid.h"
#include "views/search/search_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

CustomTabBarView::CustomTabBarView(SearchContentViewModel* model, int initialIndex, const QStringList& names,
                                   QWidget* parent)
    : QWidget(parent), m_model(model), m_names(names), m_index(initialIndex)
{
    setObjectName(QStringLiteral("searchTabView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A single name gets no bar: m_bar stays null, m_tabs stays empty and tapTab cannot be
    // reached.
    if (names.size() > 1) {
        m_bar = new QWidget(this);
        m_bar->setObjectName(QStringLiteral("searchTabBar"));
        m_bar->setFixedHeight(30);
        m_bar->setCursor(Qt::SizeAllCursor);
        auto* row = new QHBoxLayout(m_bar);
        row->setContentsMargins(24, 0, 24, 0);
        row->setSpacing(24);
        for (int i = 0; i < names.size(); ++i) {
            const bool selected = i == m_index;
            // selected is captured when the tab is built, so a tap changes the checked state but
            // not the fonts; the look follows the selection only when the page builds a new view.
            auto paint = [selected](QPainter& p, const SearchTile& tile) {
                SearchPaint::elided(p, tile.rect(), tile.text(), Theme::font(selected ? 18 : 15),
                                    selected ? Theme::white : Theme::secondaryText, Qt::AlignCenter);
            };
            auto* tab = new SearchTile(names[i], paint, [this, i] { tapTab(i); }, m_bar);
            tab->setObjectName(QStringLiteral("searchTab"));
            tab->setCheckable(true);
            tab->setChecked(selected);
            // One type is shown at a time: a screen reader hears a group of radio buttons.
            KeyFocus::setAccessible(tab, QAccessible::RadioButton, [tab](QAccessible::State& s) {
                s.checkable = true;
                s.checked = tab->isChecked();
            });
            // Measured in the larger selected font plus 8, so a tab keeps its size whichever font
            // it is drawn in.
            tab->setFixedSize(QFontMetrics(Theme::font(18)).horizontalAdvance(names[i]) + 8, 30);
            row->addWidget(tab);
            m_tabs.push_back(tab);
        }
        row->addStretch();
        KeyFocus::moveWithArrows(m_bar);
        column->addWidget(m_bar);
        column->addSpacing(8);
    }

    // Without data there is no list: an error view when the category request failed, otherwise a
    // spinner. The retry holds the model through a QPointer, so it does nothing once the model is
    // gone.
    if (!model->hasData) {
        if (model->categoryFailed()) {
            auto* error = new ErrorView([m = QPointer<SearchContentViewModel>(model)] {
                if (m) m->retry();
            }, this);
            error->setObjectName(QStringLiteral("searchErrorView"));
            column->addWidget(error, 1);
        } else {
            auto* spinner = new popup_parts::Spinner(this);
            spinner->setObjectName(QStringLiteral("searchSpinner"));
            column->addWidget(spinner, 1, Qt::AlignCenter);
        }
        return;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("searchResultList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus); // it scrolls to the control that has the keyboard
    auto* list = new QWidget;
    // Always as wide as the list's view, so that nothing scrolls sideways: the episode strip
    // and the issue box keep their sizes and are clipped at the right edge instead (each scrolls
    // on its own to the cell the keyboard is on).
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // With exactly two tab names the list shows only the no-result note and no album rows.
    const bool twoTabs = names.size() == 2;
    if (twoTabs) {
        m_noResult = popup_parts::plainLabel(QStringLiteral("亲，未能找到相关内容"), 14, Theme::secondaryText, list);
        m_noResult->setObjectName(QStringLiteral("noResult"));
        m_noResult->setContentsMargins(24, 10, 24, 10);
        rows->addWidget(m_noResult);
    } else {
        // One SearchContentView per album index, each reading its album from the model.
        for (int i = 0; i < model->albumCount(); ++i) {
            auto* row = new SearchContentView(model, i, list);
            rows->addWidget(row);
            m_rows.push_back(row);
        }
    }
    // The recommendation heading and grid appear only when the model has a recommendation result.
    if (model->guessLikeResult) {
        auto* heading = popup_parts::plainLabel(QStringLiteral("搜索推荐"), 18, Theme::white, list);
        heading->setObjectName(QStringLiteral("recommendHeader"));
        heading->setContentsMargins(24, 10, 24, 0);
        rows->addWidget(heading);
        m_grid = new SearchGuessLikeGrid(list);
        rows->addWidget(m_grid);
        m_grid->setAnswer(model->guessLikeResult);
    }
    rows->addStretch();
    scroll->setWidget(list);
    // Through the buttons, episode cells and recommendations by their place on screen.
    KeyFocus::moveWithArrows(list);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

void CustomTabBarView::tapTab(int index)
{
    // An index outside the names is ignored, and neither the tabs nor the model change.
    if (index < 0 || index >= m_names.size()) return;
    m_index = index;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        // Only tabs whose checked state flips are changed and announced as a checked-state change,
        // so moving from tab 0 to tab 2 touches tabs 0 and 2.
        if (m_tabs[i]->isChecked() == (int(i) == index)) continue;
        m_tabs[i]->setChecked(int(i) == index);
        QAccessible::State changed;
        changed.checked = true;
        KeyFocus::tellStates(m_tabs[i], changed);
    }
    // The model gets the names with the index.
    m_model->tapTab(m_names, index);
}

SearchContentPage::SearchContentPage(SearchContentViewModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("searchContentPage"));
    fillPageBackground(this);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SearchContentPage::refresh);
    // Model changes coalesce through the zero-delay timer into one refresh, as in SearchBox.
    connect(m_model, &SearchContentViewModel::changed, this, &SearchContentPage::scheduleRefresh);
}

void SearchContentPage::scheduleRefresh() { m_refreshTimer.start(); }

void SearchContentPage::refresh()
{
    // ensureResults runs before the result is read below.
    m_model->ensureResults();
    if (m_model->searchResult && !m_model->guessLikeRequested) {
        const SearchContentModelAlbumList* first = m_model->album(0);
        // Recommendations are keyed by the first album's aid, an empty aid when it has none, or
        // "0" when there is no album.
        m_model->requestGuessYouLikeList(first ? first->aid.value_or(QString()) : QStringLiteral("0"));
    }
    const QStringList names = m_model->tabNames();
    const int initial = m_model->initialTabIndex(names);
    // A new tab view whenever what it shows changed (its selection and scroll start afresh);
    // a redraw of the page above keeps it.
    const QString key = QStringList{names.join(QChar(1)), QString::number(initial), QString::number(m_model->hasData),
                                    QString::number(m_model->categoryFailed()),
                                    QString::number(m_model->resultVersion()),
                                    QString::number(m_model->guessLikeVersion()), m_model->searchText}
                            .join(QChar(2));
    // An equal key with a view in place keeps that view, its selection and its scroll position.
    if (m_tabView && key == m_builtKey) return;
    m_builtKey = key;
    // The old view is deleted later; m_tabView is reassigned to the new view at once.
    if (m_tabView) m_tabView->deleteLater();
    m_tabView = new CustomTabBarView(m_model, initial, names, this);
    // The view is not in a layout, so its geometry is set here and in resizeEvent, and show() is
    // needed because the page may already be visible.
    m_tabView->setGeometry(rect());
    m_tabView->show();
}

void SearchContentPage::resizeEvent(QResizeEvent*)
{
    if (m_tabView) m_tabView->setGeometry(rect());
}
