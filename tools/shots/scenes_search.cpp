// The search page: the start page with and without history, suggestions while typing, results
// of a series and of a variety show, no result, a failed category, and the two pickers.
#include "my_app.h"
#include "scenes.h"
#include "tools/storages.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_history.h"
#include "view_models/search_page_view_model.h"
#include "view_models/search_variety_show_view_model.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/search/search_bar.h"
#include "views/search/search_box.h"
#include "views/search/search_content_list_page.h"
#include "views/search/search_content_view.h"
#include "views/search/search_episode_view.h"
#include "views/search/search_guess_like_grid.h"
#include "views/search/search_home_page_less.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"
#include "views/search/search_variety_episode_view.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// An empty list removes the key, so the page finds no stored history instead of an empty one; any
// other list replaces the stored history as a whole. Every scene calls this before openSearch
// builds a new page.
void setHistory(const QStringList& entries)
{
    if (entries.isEmpty()) Storages::remove(QString::fromLatin1(SearchHistory::kKey));
    else Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), entries);
}

// Opens a new search page in the home page's slot and waits for its recommendations.
SearchHomePageLess* openSearch(Stage& s)
{
    HomePageViewModel* home = s.app->homePageViewModel();
    // The scene waits for the home view model's channel list before it touches the home page's
    // expand slot.
    Stage::waitFor([&] { return home->channelList().has_value(); });
    // Each scene starts from a closed search page (its field's text is emptied as it ends).
    home->removeHomePageExpandView();
    Stage::settle(300);
    home->addHomePageExpandView(HomePageExpandViewType::search, new SearchHomePageLess());
    // qobject_cast yields null if the expand view is not a SearchHomePageLess, and callers skip
    // the rest of the scene in that case.
    auto* page = qobject_cast<SearchHomePageLess*>(home->expandView());
    if (!page) return nullptr;
    // The page is ready once its box exists and the guess-like grid has at least one card; 800 ms
    // then lets pictures arrive.
    Stage::waitFor([&] { return page->box() && !page->box()->guessLikeGrid()->cards().empty(); });
    Stage::settle(800);
    return page;
}

// The line edit inside the search bar of the page's navigation bar.
QLineEdit* field(SearchHomePageLess* page) { return page->navigationBar()->searchBar()->field(); }

void type(SearchHomePageLess* page, const QString& text)
{
    // The whole string is committed in one input-method event, as an input method would commit it,
    // instead of per-key clicks; the field inserts it at its cursor.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field(page), &event);
}

// Searches `text` from the field and waits for the result rows.
CustomTabBarView* search(SearchHomePageLess* page, const QString& text)
{
    // Typing first and then pressing Return in the field starts the search.
    type(page, text);
    QTest::keyClick(field(page), Qt::Key_Return);
    SearchContentViewModel* model = page->contentModel();
    // The wait needs the model to have data and an all-category result, a result page with a tab
    // view, and more than one tab name, so that a single tab alone does not count as done.
    Stage::waitFor([&] { return model->hasData && model->allCategoryResult && page->box()->resultPage() &&
                         page->box()->resultPage()->tabView() && page->box()->resultPage()->tabView()->names().size() > 1; });
    Stage::settle(1200);
    // The returned view may be null if the wait gave up; callers check it before use.
    return page->box()->resultPage()->tabView();
}

void scrollToRow(CustomTabBarView* view, int row)
{
    // Nothing happens for a null view or a row out of range; for example, row 1 needs at least two
    // rows.
    if (!view || int(view->rows().size()) <= row) return;
    // The scroll area is looked up by its object name inside the view and is used without a null
    // check.
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("searchResultList"));
    QWidget* target = view->rows()[size_t(row)];
    // mapTo gives the row's top edge in the scroll content's coordinates; setting the vertical bar
    // to that y brings the row to the top, and QScrollBar clamps the value to its range near the
    // end.
    scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y());
    Stage::settle(800);
}

const bool added = addScenes({
    {QStringLiteral("search_start"), [](Stage& s) {
         setHistory({});
         openSearch(s);
     }},
    {QStringLiteral("search_start_history"), [](Stage& s) {
         // Twenty-five entries, one of which holds HTML-style tags as plain text.
         setHistory({QStringLiteral("梧巷"), QStringLiteral("田园的日子"), QStringLiteral("远星方舟2"), QStringLiteral("疾潮"),
                     QStringLiteral("安平岁 第二季"), QStringLiteral("<b>不是粗体</b>"), QStringLiteral("迟来的雪季"),
                     QStringLiteral("晶环"), QStringLiteral("竹影楼"), QStringLiteral("云中书 第一季 全集"),
                     QStringLiteral("纸上奇谭"), QStringLiteral("灶台边的味道"), QStringLiteral("一起跑"),
                     QStringLiteral("西京千重山"), QStringLiteral("去看海的小镇"), QStringLiteral("烟火巷"),
                     QStringLiteral("星火年华"), QStringLiteral("沙洲暖"), QStringLiteral("青锋录"),
                     QStringLiteral("老屋往事"), QStringLiteral("长川逐浪"), QStringLiteral("云起西岭"),
                     QStringLiteral("霜里孤剑行"), QStringLiteral("月兰引"), QStringLiteral("茶香记")});
         // The first chip of the history area is hovered; the if-init skips the hover when
         // openSearch returns null.
         if (SearchHomePageLess* page = openSearch(s)) s.hover(page->box()->chipArea()->chips().front());
     }},
    {QStringLiteral("search_suggestions"), [](Stage& s) {
         setHistory({QStringLiteral("疾潮")});
         SearchHomePageLess* page = openSearch(s);
         if (!page) return;
         type(page, QStringLiteral("梧巷"));
         // The scene waits for at least two suggestion rows, because the second one, at index 1,
         // is hovered.
         Stage::waitFor([&] { return page->box()->suggestList()->rows().size() > 1; });
         Stage::settle(300);
         s.hover(page->box()->suggestList()->rows()[1]);
     }},
    // Down twice from the field: the second suggestion is highlighted, the keyboard still typing.
    {QStringLiteral("search_suggestion_highlighted"), [](Stage& s) {
         setHistory({QStringLiteral("疾潮")});
         SearchHomePageLess* page = openSearch(s);
         if (!page) return;
         // The window must be active and the field focused with a Tab reason before typing, so the
         // Down keys below reach a focused field.
         s.window->activateWindow();
         Stage::waitFor([&] { return s.window->isActiveWindow(); }, 3000);
         field(page)->setFocus(Qt::TabFocusReason);
         type(page, QStringLiteral("梧巷"));
         Stage::waitFor([&] { return page->box()->suggestList()->rows().size() > 1; });
         // Down is pressed twice on the field itself, so the field keeps focus while the list
         // moves.
         QTest::keyClick(field(page), Qt::Key_Down);
         QTest::keyClick(field(page), Qt::Key_Down);
         Stage::settle(300);
     }},
    // A recommendation focused by the keyboard.
    {QStringLiteral("search_focus_recommendation"), [](Stage& s) {
         setHistory({QStringLiteral("疾潮"), QStringLiteral("梧巷")});
         SearchHomePageLess* page = openSearch(s);
         if (!page) return;
         s.window->activateWindow();
         Stage::waitFor([&] { return s.window->isActiveWindow(); }, 3000);
         // The first recommendation card is focused with a Tab reason; the Right key then goes to
         // whatever widget holds focus, so it follows the grid's own focus handling.
         page->box()->guessLikeGrid()->cards().front()->setFocus(Qt::TabFocusReason);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
         Stage::settle(300);
     }},
    {QStringLiteral("search_results_series"), [](Stage& s) {
         setHistory({});
         if (SearchHomePageLess* page = openSearch(s)) {
             CustomTabBarView* view = search(page, QStringLiteral("梧巷"));
             // The fourth strip cell of the first result row is hovered, provided the view has any
             // rows.
             if (view && !view->rows().empty()) s.hover(view->rows()[0]->stripCells()[3]);
         }
     }},
    {QStringLiteral("search_results_variety"), [](Stage& s) {
         setHistory({});
         if (SearchHomePageLess* page = openSearch(s)) {
             CustomTabBarView* view = search(page, QStringLiteral("田园的日子"));
             // The second row is scrolled to the top before its title label is hovered.
             scrollToRow(view, 1);
             if (view && view->rows().size() > 1) s.hover(view->rows()[1]->titleLabel());
         }
     }},
    {QStringLiteral("search_no_result"), [](Stage& s) {
         setHistory({});
         // Only the page reached by the search is shown; the returned view is not used.
         if (SearchHomePageLess* page = openSearch(s)) search(page, QStringLiteral("无结果"));
     }},
    {QStringLiteral("search_error"), [](Stage& s) {
         setHistory({});
         SearchHomePageLess* page = openSearch(s);
         if (!page) return;
         CustomTabBarView* view = search(page, QStringLiteral("梧巷"));
         // At least five tabs are needed, since the fifth is clicked next.
         if (!view || view->tabs().size() < 5) return;
         view->tabs()[4]->click(); // 动漫: the stand-in fails this category
         // The scene waits until the content model reports the category as failed.
         Stage::waitFor([&] { return page->contentModel()->categoryFailed(); });
         Stage::settle(800);
     }},
    {QStringLiteral("search_episode_picker"), [](Stage& s) {
         setHistory({});
         SearchHomePageLess* page = openSearch(s);
         if (!page) return;
         search(page, QStringLiteral("梧巷"));
         // The episode picker is built on the page's content model and pushed by the stage; no
         // pointer is kept, so it is found again below.
         s.push(new SearchEpisode(page->contentModel(), 4), true); // 39 episodes, 10 paid
         Stage::settle(300);
         // The picker is found among the app's children; at least six cells are needed to hover
         // the sixth.
         if (auto* picker = s.app->findChild<SearchEpisode*>(); picker && picker->cells().size() > 5)
             s.hover(picker->cells()[5]);
     }},
    {QStringLiteral("search_year_picker"), [](Stage& s) {
         setHistory({});
         SearchHomePageLess* page = openSearch(s);
         if (!page) return;
         search(page, QStringLiteral("田园的日子"));
         // album(1) may be null, and an album may have no aid; either way the picker gets an empty
         // id.
         const SearchContentModelAlbumList* show = page->contentModel()->album(1);
         auto* picker = new SearchVarietyEpisode(show ? show->aid.value_or(QString()) : QString(),
                                                 new SearchVarietyShowViewModel);
         s.push(picker, true);
         // The picker is ready when its model has loaded and it shows exactly three year buttons;
         // clicking the second then reloads.
         Stage::waitFor([&] { return picker->model()->loaded && picker->yearButtons().size() == 3; });
         picker->yearButtons()[1]->click();
         // The second wait needs both a finished load and currentYear "2023", so the first load's
         // result cannot end it early.
         Stage::waitFor([&] { return picker->model()->loaded && picker->model()->currentYear == QStringLiteral("2023"); });
         Stage::settle(1200);
         if (picker->issueRows().size() > 1) s.hover(picker->issueRows()[1]);
     }},
});

} // namespace
