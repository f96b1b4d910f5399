// One walk through search in a real window: type, pick a suggestion, open a result, play it.
#include "my_app.h"
#include "platform/window_manager.h"
#include "player/control/media_player_helper.h"
#include "player/control/mpv_player.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "test_env.h"
#include "tools/storages.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_history.h"
#include "view_models/search_page_view_model.h"
#include "views/home/home_page.h"
#include "views/project/hover_icon_button.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/search/search_bar.h"
#include "views/search/search_box.h"
#include "views/search/search_content_list_page.h"
#include "views/search/search_content_view.h"
#include "views/search/search_guess_like_grid.h"
#include "views/search/search_home_page_less.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

namespace {
constexpr int kWait = 30000; // a loaded two-core machine with sanitizers

SearchTile* visibleSearchButton(QWidget* root)
{
    for (auto* tile : root->findChildren<SearchTile*>(QStringLiteral("searchButton")))
        if (tile->isVisible()) return tile;
    return nullptr;
}

// The window at `size`, on screen with its home page, and the search page opened by its button
// (its field focused).
SearchHomePageLess* openSearchPage(MyApp& app, QSize size)
{
    app.resize(size);
    app.show();
    app.activateWindow();
    if (!QTest::qWaitForWindowActive(&app)) return nullptr;
    auto* home = app.findChild<HomePage*>();
    SearchTile* open = nullptr;
    if (!QTest::qWaitFor([&] { return home->pageStack() && (open = visibleSearchButton(&app)); }, kWait)) return nullptr;
    QTest::mouseClick(open, Qt::LeftButton);
    SearchHomePageLess* page = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        page = qobject_cast<SearchHomePageLess*>(home->pageStack()->currentWidget());
        return page && page->box() && page->navigationBar() && page->navigationBar()->searchBar()->field()->hasFocus();
    }, kWait);
    return opened ? page : nullptr;
}

// The rows the chips stand in, and whether they show the most entries that fit 138 px.
int chipRows(const SearchChipArea* area)
{
    QSet<int> tops;
    for (const SearchTile* chip : area->chips()) tops.insert(chip->y());
    return int(tops.size());
}
bool chipsFill(const SearchChipArea* area, const QStringList& stored)
{
    // Laid out 24 px from either side of the page.
    const int width = area->width();
    const QWidget* box = area->window()->findChild<SearchBox*>();
    if (!box || area->mapTo(box, QPoint(0, 0)).x() != 24 || width != box->width() - 48) return false;
    QStringList shown;
    for (const SearchTile* chip : area->chips()) {
        if (chip->geometry().right() >= width) return false;
        shown << chip->text();
    }
    if (shown.isEmpty() || shown != stored.mid(0, shown.size())) return false;
    if (SearchChipArea::flowHeight(shown, width) > SearchBox::kChipAreaMaxHeight) return false;
    return shown.size() == stored.size() ||
           SearchChipArea::flowHeight(stored.mid(0, shown.size() + 1), width) > SearchBox::kChipAreaMaxHeight;
}

// A wheel turn over the middle of `w`, delivered as the window system's would be: to the
// widget under the point, passed on to its parents until one takes it.
void wheel(QWidget* w, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = w->window();
    const QPoint at = w->mapTo(window, w->rect().center());
    QWidget* target = window->childAt(at);
    if (!target) target = window;
    const QPoint local = target->mapFrom(window, at);
    QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);

    // sendEvent would mark it as the program's own, which is not passed on to the parents.
    qApp->notify(target, &event);
}
} // namespace

class TestWindowSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        server = testenv::startStandin();
        QVERIFY(server);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
    }
    // Each case starts from one search in the history (another case leaves many behind), the
    // privacy prompt agreed to.
    void init()
    {
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
        Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), {QStringLiteral("疾潮")});
        server->clearRequests();
    }

    void typePickOpenPlay()
    {
        MyApp app;
        app.resize(1054, 660);
        app.show();
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        auto* home = app.findChild<HomePage*>();
        QTRY_VERIFY_WITH_TIMEOUT(home->pageStack() && home->pageStack()->isVisible(), kWait);

        // "搜索" opens the search page in the expand slot; its field takes the focus and the
        // window stops dragging.
        SearchTile* open = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((open = visibleSearchButton(&app)), kWait);
        QTest::mouseClick(open, Qt::LeftButton);
        SearchHomePageLess* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<SearchHomePageLess*>(home->pageStack()->currentWidget())) &&
                                     page->navigationBar(),
                                 kWait);
        QCOMPARE(app.homePageViewModel()->expandViewType(), HomePageExpandViewType::search);
        QLineEdit* field = page->navigationBar()->searchBar()->field();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), kWait);
        QVERIFY(!WindowManager::isMovable());
        QTRY_COMPARE_WITH_TIMEOUT(page->box()->chipArea()->chips().size(), size_t(1), kWait);

        // A history chip searches its text and puts it in the field.
        QTest::mouseClick(page->box()->chipArea()->chips().front(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page->box()->resultPage() && page->contentModel()->hasData, kWait);
        QCOMPARE(page->contentModel()->searchText, QStringLiteral("疾潮"));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("疾潮"), kWait);
        QVERIFY(!page->box()->suggestList()->isVisible());

        // Typing (an input-method commit, as Chinese text arrives) shows the highlighted suggestions.
        field->setFocus();
        field->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("梧巷"));
        QApplication::sendEvent(field, &typed);
        SearchSuggestListPage* list = page->box()->suggestList();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->rows().size() == 5, kWait);
        auto* label = list->rows()[1]->findChild<QLabel*>(QStringLiteral("suggestText"));
        QVERIFY(label->text().contains(QStringLiteral("#e91808\">梧巷</span>")));

        // Picking a suggestion hides the list, searches it and keeps it in the history.
        QTest::mouseClick(list->rows()[1], Qt::LeftButton);
        const QString picked = QStringLiteral("梧巷 第二季");
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), picked, kWait);
        auto lastQuery = [&] {
            const auto sent = server->requestsTo(QStringLiteral("/zomir/apiso_json.so"));
            return sent.isEmpty() ? QString() : sent.last().queryValue(QStringLiteral("wd"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastQuery(), picked, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(page->contentModel()->hasData && page->box()->resultPage()->tabView() &&
                                     !page->box()->resultPage()->tabView()->rows().empty(),
                                 kWait);
        QCOMPARE(page->contentModel()->searchText, picked);
        QCOMPARE(Storages::getStringList(QString::fromLatin1(SearchHistory::kKey)).value_or(QStringList()),
                 (QStringList{picked, QStringLiteral("疾潮")}));

        // A strip cell of the first result opens the player on that episode, and it plays.
        SearchContentView* row = page->box()->resultPage()->tabView()->rows().front();
        QVERIFY(row->stripCells().size() > 2);
        QTest::mouseClick(row->stripCells()[1], Qt::LeftButton);
        const SearchContentModelAlbumList* album = page->contentModel()->album(0);
        const auto entries = SearchAlbum::episodes(*album);
        VoraPlayerPage* player = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((player = qobject_cast<VoraPlayerPage*>(app.navigator()->top())), kWait);
        QCOMPARE(player->property("vid").toString(), entries[1].vid);
        QCOMPARE(player->property("pid").toString(), album->aid.value_or(QString()));
        QTRY_VERIFY_WITH_TIMEOUT(player->playerView()->screen(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(player->playerView()->screen()->mediaPlayerHelper()->value().isPlaying, kWait);
        app.navigator()->pop();
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->depth(), 1, kWait);

        // Back: the slot empties and the field's text goes with the page.
        QTest::mouseClick(page->navigationBar()->backButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(app.homePageViewModel()->expandViewType() == HomePageExpandViewType::none, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(app.homePageViewModel()->searchText().isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(WindowManager::isMovable(), kWait);
    }

    // Many history entries: as many chips as three rows hold, from the first time the page shows,
    // and again after the window changes size.
    void historyChipsFillThreeRows()
    {
        QStringList stored;
        for (int i = 1; i <= 24; ++i) stored << QStringLiteral("历史记录第%1条").arg(i);
        Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), stored);
        MyApp app;
        SearchHomePageLess* page = openSearchPage(app, QSize(1070, 660));
        QVERIFY(page);
        SearchChipArea* area = page->box()->chipArea();
        QTRY_VERIFY_WITH_TIMEOUT(!area->chips().empty() && area->isVisible(), kWait);
        QTRY_VERIFY2_WITH_TIMEOUT(chipsFill(area, stored) && chipRows(area) == 3,
                                  qPrintable(QStringLiteral("%1 chips in %2 rows, %3 wide")
                                                 .arg(area->chips().size()).arg(chipRows(area)).arg(area->width())),
                                  kWait);
        const size_t narrow = area->chips().size();
        QVERIFY(narrow < size_t(stored.size()));
        QVERIFY(area->height() <= SearchBox::kChipAreaMaxHeight);

        app.resize(1600, 660);
        QTRY_VERIFY_WITH_TIMEOUT(area->chips().size() > narrow && chipsFill(area, stored), kWait);
        app.resize(1070, 660);
        QTRY_VERIFY_WITH_TIMEOUT(area->chips().size() == narrow && chipsFill(area, stored) && chipRows(area) == 3, kWait);
        QCOMPARE(Storages::getStringList(QString::fromLatin1(SearchHistory::kKey)).value_or(QStringList()), stored);
    }

    // The result list scrolls only up and down: sideways wheels leave the posters in place, and
    // the episode strip and the issue box keep their sizes, clipped at the right edge.
    void resultListScrollsOnlyVertically()
    {
        Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), {QStringLiteral("田园的日子")});
        MyApp app;
        SearchHomePageLess* page = openSearchPage(app, QSize(1070, 660));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->box()->chipArea()->chips().empty(), kWait);
        QTest::mouseClick(page->box()->chipArea()->chips().front(), Qt::LeftButton);
        // The list is built afresh as answers arrive: take the one built with every answer in.
        CustomTabBarView* view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(page->contentModel()->hasData && page->box()->resultPage() &&
                                     (view = page->box()->resultPage()->tabView()) && view->rows().size() > 1 &&
                                     view->guessLikeGrid() && !view->guessLikeGrid()->cards().empty() &&
                                     view->isVisible(),
                                 kWait);
        QPointer<QScrollArea> scroll = view->findChild<QScrollArea*>(QStringLiteral("searchResultList"));
        QVERIFY(scroll);
        QVERIFY(!page->box()->suggestList()->isVisible()); // the wheel reaches the list
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->maximum() > 0, kWait);
        QWidget* viewport = scroll->viewport();
        QCOMPARE(scroll->widget()->width(), viewport->width());
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);

        QWidget* poster = view->rows().front()->findChild<QWidget*>(QStringLiteral("resultPoster"));
        const QPoint posterAt = poster->mapTo(viewport, QPoint(0, 0));
        QCOMPARE(posterAt.x(), 24);
        wheel(viewport, QPoint(-120, 0));
        wheel(viewport, QPoint(-360, 0));
        wheel(viewport, QPoint(0, -120), Qt::ShiftModifier);
        wheel(viewport, QPoint(0, 120), Qt::ShiftModifier);
        wheel(viewport, QPoint(120, 0), Qt::AltModifier);
        QCOMPARE(poster->mapTo(viewport, QPoint(0, 0)).x(), 24);
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
        QCOMPARE(scroll->widget()->x(), 0);
        // An ordinary wheel still scrolls down.
        scroll->verticalScrollBar()->setValue(0);
        wheel(viewport, QPoint(0, -120));
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->value() > 0, kWait);
        QCOMPARE(poster->mapTo(viewport, QPoint(0, 0)).x(), 24);

        // Rows as wide as the list; the boxes keep their width and run past the right edge.
        for (SearchContentView* row : view->rows()) QCOMPARE(row->width(), viewport->width());
        QWidget* issues = nullptr;
        QWidget* strip = nullptr;
        for (SearchContentView* row : view->rows()) {
            if (!issues) issues = row->findChild<QWidget*>(QStringLiteral("issueGrid"));
            if (!strip) strip = row->findChild<QWidget*>(QStringLiteral("episodeStrip"));
        }
        QVERIFY(issues && strip);
        QCOMPARE(issues->width(), 990);
        QCOMPARE(issues->mapTo(viewport, QPoint(0, 0)).x(), 24);
        QVERIFY(24 + 990 > viewport->width()); // clipped at the right, not squeezed
        const auto cells = strip->findChildren<SearchTile*>();
        QCOMPARE(cells.size(), 16);
        for (SearchTile* cell : cells) QCOMPARE(cell->size(), QSize(50, 50));
    }
};

QTEST_MAIN(TestWindowSearch)
#include "tst_window_search.moc"
