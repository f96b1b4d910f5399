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
#include "views/search/search_home_page_less.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace {
constexpr int kWait = 30000; // a loaded two-core machine with sanitizers

SearchTile* visibleSearchButton(QWidget* root)
{
    for (auto* tile : root->findChildren<SearchTile*>(QStringLiteral("searchButton")))
        if (tile->isVisible()) return tile;
    return nullptr;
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
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
        Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), {QStringLiteral("疾潮")});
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
};

QTEST_MAIN(TestWindowSearch)
#include "tst_window_search.moc"
