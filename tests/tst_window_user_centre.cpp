// One walk through the user centre in a real window: the avatar opens the user page, its entry
// opens the play-history sheet, one record is deleted (in the cloud and locally) and one is
// played; closing the sheet reloads the page.
#include "api/knetwork_tool.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_favourites.h"
#include "endpoints_history.h"
#include "my_app.h"
#include "screen_reader.h"
#include "player/vora_player_page.h"
#include "test_env.h"
#include "tools/connectivity_util.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record.h"
#include "tools/file_util.h"
#include "tools/storages.h"
#include "view_models/history_sheet_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/user_page_view_model.h"
#include "views/home/home_page.h"
#include "views/mine/history_strip.h"
#include "views/mine/sheet_card_grid.h"
#include "views/mine/sheet_edit_bar.h"
#include "views/mine/sheet_frame.h"
#include "views/mine/user_favorite_page.h"
#include "views/mine/user_history_page.h"
#include "views/mine/user_page.h"
#include "views/mine/user_page_less.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Token that the signed-in tests write to SessionTokenStore; walk, sheetScrollBarOnlyWhenItScrolls
// and userPageLayout all save this same value.
const QString kToken = QStringLiteral("tk-1893456000000");
// User id written into the stored profile JSON and also used as the key for reading and replacing
// the standin history cloud items, so the profile and the cloud checks refer to the same user.
const QString kUid = QStringLiteral("228374615");

// Connectivity probe given to KNetWorkTool: it finishes at once with true, so requests never wait
// on a network check.
QCoro::Task<bool> online() { co_return true; }

// Blocks on a QCoro task through QCoro::waitFor, which runs the event loop until the task
// finishes, so these synchronous test slots can call the async token store and database and read
// the result.
template <typename T> T wait(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }

void click(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    // The default QPoint(-1, -1) means the widget's centre, so a click at exactly (-1, -1) cannot
    // be asked for explicitly.
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// Lists the vids in item order and puts an empty string where a vid is missing, so positions still
// match the item indexes that grid cards carry (see goneVid in walk).
QStringList vids(const std::vector<OVCloudRecordItemModel>& items)
{
    QStringList out;
    for (const auto& i : items) out << i.vid.value_or(QString());
    return out;
}

} // namespace

// Each test builds its own MyApp window, while the documents folder and token service name set in
// initTestCase carry across tests; sheetScrollBarOnlyWhenItScrolls swaps the documents locator and
// puts it back at its end.
class TestWindowUserCentre : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    // Documents folder for the whole run; FileUtil is pointed at it, so local records land here
    // and are removed with the test.
    QTemporaryDir documents;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        QVERIFY(documents.isValid());
        const QString docs = documents.path();
        // The path is captured by value because the lambda is called after this function has
        // returned.
        FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
        // A service name of its own, so the token this test saves and removes is kept under that
        // name.
        SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-tst_window_user_centre"));
        server = testenv::startStandin();
        QVERIFY(server);
        // The token store is loaded once here; each test then saves or removes the token itself.
        QVERIFY(wait(SessionTokenStore::load()));
        // With the probe and the forced state both reporting online, the window takes its online
        // paths.
        KNetWorkTool::instance().setConnectivityProbe(online);
        ConnectivityUtil::setStateForTests(true);
        // This flag is set before any MyApp is built, since the app reads stored values as it
        // starts.
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
        // Both record stores start empty, the local table and the standin cloud history, so the
        // counts below start from known data.
        DatabaseHelper::instance().resetForTests();
        standin::history::reset();
    }

    void walk()
    {
        // Signed in for the walk: a saved token here, then a stored profile for kUid whose
        // nickname the header check below expects.
        QVERIFY(wait(SessionTokenStore::save(kToken)));
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"%1","nickname":"追剧小能手","isvip":1,)"
                                           R"("vipinfo":[{"vipType":"1","canceltime":"1893456000000"}]})")
                                .arg(kUid));
        // A local record with vid 9000011 is written before the app starts; the user page and the
        // history sheet are expected to list it next to the cloud records.
        VideoPlayerRecord local;
        local.movie_id = local.pid = QStringLiteral("900001");
        local.vid = QStringLiteral("9000011");
        local.vnameCn = QStringLiteral("本地的一集");
        local.offset = 30;
        local.duration = 2700;
        local.updateTime = QDateTime::currentDateTime();
        // The write's result is not checked here; the later checks for vid 9000011 fail if it did
        // not land.
        wait(local.update());

        MyApp app;
        app.resize(1280, 760);
        app.show();
        // The clicks below need a window that is mapped on the display.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto* home = app.findChild<HomePage*>();
        QVERIFY(home);
        // The channels are there (the bar shows before them, while the expand slot stays shut).
        QTRY_VERIFY_WITH_TIMEOUT(app.homePageViewModel()->channelList().has_value(), 10000);
        VoraNavigationBar* bar = nullptr;
        // More than one navigation bar can sit under the home page; this returns the visible one,
        // or null until one shows, which the QTRY loop below retries.
        auto shownBar = [&] {
            for (auto* candidate : home->findChildren<VoraNavigationBar*>())
                if (candidate->isVisible()) return candidate;
            return static_cast<VoraNavigationBar*>(nullptr);
        };
        QTRY_VERIFY_WITH_TIMEOUT((bar = shownBar()), 10000);

        // The avatar puts the user page into the home page's expand slot.
        click(bar->avatarButton());
        UserPage* page = nullptr;
        QTRY_VERIFY((page = app.findChild<UserPage*>()) && page->isVisible());
        // Being visible is not enough; the checks below need shownState to read "shown" first.
        QTRY_COMPARE(page->shownState(), QStringLiteral("shown"));
        // (The page re-reads the profile as it starts; the stand-in's is the same user.)
        QVERIFY(page->headerTexts().contains(QStringLiteral("追剧小能手")));
        QVERIFY(page->headerTexts().contains(QStringLiteral("会员续费")));
        // QTRY because the history items can arrive after the page is shown.
        QTRY_VERIFY(vids(page->viewModel()->historyItems()).contains(QStringLiteral("9000011")));
        QVERIFY(page->historyStrip()->isVisible());

        // The credit-skip switch is stored as 1 or 0.
        click(page->creditSkipSwitch());
        QCOMPARE(Storages::getInt(QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed")), 1);
        // The second click turns the switch off again, leaving 0 stored for the rest of the walk.
        click(page->creditSkipSwitch());
        QCOMPARE(Storages::getInt(QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed")), 0);

        // The history sheet slides up over the window.
        Navigator* navigator = app.navigator();
        // Depth before the sheet opens; closing the sheet at the end must bring the navigator back
        // to exactly this depth.
        const int depth = navigator->depth();
        click(page->entry(QStringLiteral("播放记录")));
        UserHistoryPage* sheet = nullptr;
        QTRY_VERIFY((sheet = qobject_cast<UserHistoryPage*>(navigator->top())));
        // Waits for the opening transition to end, so later clicks hit the sheet where it finally
        // rests.
        QTRY_VERIFY(!navigator->isOpening(sheet));
        QTRY_COMPARE(sheet->shownState(), QStringLiteral("list"));
        QVERIFY(sheet->hasBackdrop());
        const QStringList before = vids(sheet->viewModel()->allItems());
        QVERIFY(before.contains(QStringLiteral("9000011")));
        // At least two records, so one is still left to play after the delete.
        QVERIFY(before.size() >= 2);

        // Delete the first card: edit, select it, delete.
        QCOMPARE(heardOf(sheet->editBar()->editButton()), QStringLiteral("Button 编辑"));
        // Edit mode shows the delete button; in it a click on a card selects the card for
        // deletion.
        click(sheet->editBar()->editButton());
        QVERIFY(sheet->editBar()->deleteButton()->isVisible());
        SheetCardGrid* grid = sheet->grid();
        // Card (0, 0) is the first card of the first section; with one card selected the delete
        // label reads "删除(1)".
        click(grid, grid->cardRect(0, 0).center());
        QCOMPARE(sheet->editBar()->deleteButton()->text(), QStringLiteral("删除(1)"));
        // A screen reader hears the edit bar's buttons, and the card it is on checked for deletion.
        const std::pair<QWidget*, QString> heard[] = {
            {sheet->editBar()->editButton(), QStringLiteral("Button 取消")},
            {sheet->editBar()->selectAllButton(), QStringLiteral("Button 全选")},
            {sheet->editBar()->deleteButton(), QStringLiteral("Button 删除(1)")},
            {grid, QStringLiteral("CheckBox %1 checkable checked").arg(grid->sections().front().cards.front().title)},
        };
        // Each widget's screen-reader text must follow its current label, so in edit mode the edit
        // button is heard with its changed text.
        for (const auto& [widget, expected] : heard) QCOMPARE(heardOf(widget), expected);
        const QString gone = grid->sections().front().cards.front().title;
        // A card's item field is an index into allItems, so before.at(item) gives the vid of the
        // card being deleted; this works because vids keeps empty entries.
        const QString goneVid = before.at(grid->sections().front().cards.front().item);
        click(sheet->editBar()->deleteButton());
        // The edit button returning to "编辑" shows that edit mode ended after the delete.
        QTRY_COMPARE(sheet->editBar()->editButton()->text(), QStringLiteral("编辑"));
        // The delete is checked in the view model, the grid's lines, the standin cloud items for
        // kUid and the local table, whose row count must equal the list's new length.
        QTRY_COMPARE(int(sheet->viewModel()->allItems().size()), int(before.size() - 1));
        QVERIFY(!vids(sheet->viewModel()->allItems()).contains(goneVid));
        QVERIFY(!grid->lines().contains(gone));
        for (const auto& cloud : standin::history::cloudItems(kUid)) QVERIFY(cloud.value("vid").toString() != goneVid);
        QCOMPARE(int(wait(VideoPlayerRecord::queryAllRows()).value().size()), int(before.size() - 1));

        // Play the first card; back from the player the sheet loads again.
        const int getsBefore = int(server->requestsTo(QStringLiteral("/android/dynamic.php")).size());
        click(grid, grid->cardRect(0, 0).center());
        VoraPlayerPage* player = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((player = qobject_cast<VoraPlayerPage*>(navigator->top())), 10000);
        QTRY_VERIFY(!navigator->isOpening(player));
        // Pops the player directly instead of through its back button; pop must report success.
        QVERIFY(navigator->pop());
        QTRY_COMPARE(navigator->top(), static_cast<QWidget*>(sheet));
        // Either state passes, since the reload may already be finished when this is polled.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->viewModel()->isLoading() || sheet->viewModel()->isLoaded(), 5000);
        QTRY_COMPARE(sheet->shownState(), QStringLiteral("list"));
        QTRY_VERIFY(int(server->requestsTo(QStringLiteral("/android/dynamic.php")).size()) > getsBefore);

        // A press above the panel closes the sheet; the user page reloads 300 ms later.
        QSignalSpy reloads(page->viewModel(), &UserPageViewModel::changed);
        // A press 20 px from the top of the sheet lands above the panel, on the backdrop.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 20));
        QTRY_COMPARE(navigator->depth(), depth);
        QTRY_VERIFY(reloads.size() >= 2); // the spinner, then the list
        QTRY_COMPARE(page->shownState(), QStringLiteral("shown"));
        // The reloaded user page must no longer list the deleted vid.
        QVERIFY(!vids(page->viewModel()->historyItems()).contains(goneVid));
    }

    // The history and favourites sheets show their scroll bar only when there is something to
    // scroll.
    void sheetScrollBarOnlyWhenItScrolls_data()
    {
        // Each sheet type gets two counts: 2 cards are expected to fit in the 1280 × 760 window
        // and 20 to overflow it.
        QTest::addColumn<bool>("favourites");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("history, one row") << false << 2 << false;
        QTest::newRow("history, many rows") << false << 20 << true;
        QTest::newRow("favourites, one row") << true << 2 << false;
        QTest::newRow("favourites, many rows") << true << 20 << true;
    }
    void sheetScrollBarOnlyWhenItScrolls()
    {
        QFETCH(bool, favourites);
        QFETCH(int, count);
        QFETCH(bool, scrolls);
        QVERIFY(wait(SessionTokenStore::save(kToken)));
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"%1","nickname":"追剧小能手"})").arg(kUid));
        // No local records: a fresh documents folder.
        QTemporaryDir fresh;
        QVERIFY(fresh.isValid());
        const QString docs = fresh.path();
        FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
        // The reset comes after the locator changes, so the database is opened afresh in the new
        // folder.
        DatabaseHelper::instance().resetForTests();
        // Copies of the service's first record under new ids.
        standin::history::reset();
        standin::favourites::reset();
        const QJsonObject played = standin::history::cloudItems(kUid).first();
        const QJsonObject kept = standin::favourites::items().first();
        QList<QJsonObject> history, favourite;
        for (int i = 0; i < count; ++i) {
            QJsonObject h = played, f = kept;
            // Ids are offset by i so that every copy is distinct; for i = 19 the vid is 8000019
            // and the pid 800019. The comma operator keeps the three assignments on one line.
            h["vid"] = QString::number(8000000 + i), h["pid"] = QString::number(800000 + i), h["id"] = QString::number(880000 + i);
            f["favorite_id"] = 9200000 + i, f["video_id"] = 18100000 + i, f["play_id"] = 340000 + i;
            history << h, favourite << f;
        }
        standin::history::setCloudItems(kUid, history);
        standin::favourites::setItems(favourite);

        MyApp app;
        app.resize(1280, 760);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // Both sheets are SheetListPage objects, which give shownState, grid and scrollArea for
        // the checks below.
        SheetListPage* sheet = favourites ? static_cast<SheetListPage*>(new UserFavoritePage)
                                          : static_cast<SheetListPage*>(new UserHistoryPage);
        // Pushed with no transition, so the sheet is in its final place at once.
        app.navigator()->push(sheet, RouteOptions::transparentPage(RouteOptions::Transition::None, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(sheet->shownState(), QStringLiteral("list"), 10000);
        // Sums the cards over every section, since the grid groups them into sections.
        const auto cards = [sheet] {
            size_t all = 0;
            for (const auto& section : sheet->grid()->sections()) all += section.cards.size();
            return all;
        };
        QTRY_COMPARE(cards(), size_t(count));
        QScrollArea* scroll = sheet->scrollArea();
        // The content must really be taller than the viewport before the bar's visibility is
        // compared.
        QTRY_COMPARE(scroll->widget()->height() > scroll->viewport()->height(), scrolls);
        QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        // Waits 50 ms and checks again, so a bar that changes visibility after layout settles
        // still fails.
        QTest::qWait(50);
        QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        if (scrolls) QCOMPARE(scroll->verticalScrollBar()->width(), 6); // the client's thin bar
        // Undoes this row's setup: the window closes, the database is reset and the locator
        // returns to the shared documents folder for the next rows and tests.
        app.close();
        DatabaseHelper::instance().resetForTests();
        FileUtil::setDocumentsLocatorForTests([kept = documents.path()] { return kept; });
    }

    // The page scrolls with the client's thin dark bar; in a window taller than the page the
    // header and entries keep their height and the room is left below them.
    // A sheet's backdrop is the page below it, soft blurred and darkened; its panel is solid.
    void sheetBackdrop()
    {
        // Mid grey page with a white block on its left; the backdrop's darkening and blur are
        // measured from the levels of these two colours.
        const QColor grey(0x80, 0x80, 0x80);
        Navigator navigator;
        navigator.resize(1280, 800);
        auto* below = new QWidget;
        below->setAutoFillBackground(true);
        QPalette palette = below->palette();
        palette.setColor(QPalette::Window, grey);
        below->setPalette(palette);
        // A white block on the left, well outside the panel.
        auto* block = new QWidget(below);
        block->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, Qt::white);
        block->setPalette(palette);
        block->setGeometry(0, 0, 240, 800);
        // The grey page is pushed as an ordinary page, so the sheet has a page below it to use as
        // backdrop.
        navigator.push(below, RouteOptions::page());
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));

        auto* sheet = new SheetFrame(QStringLiteral("播放记录"));
        navigator.push(sheet, RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 200, 100));
        QTRY_VERIFY(!navigator.isOpening(sheet));
        QVERIFY(sheet->hasBackdrop());
        // Grabs the whole navigator, so the image holds both the backdrop and the panel.
        const QImage shot = navigator.grab().toImage();
        // Everything below the veil is grey or white, so the red channel alone gives the level.
        const auto level = [&shot](int x, int y) { return shot.pixelColor(x, y).red(); };
        // Darkened by the veil (0x66 black): white to 153, grey to 77.
        const int white = 153, rest = 77;
        // A tolerance of 4 allows for blur and rounding; (120, 400) lies inside the block and
        // (1200, 400) on the grey.
        QVERIFY2(std::abs(level(120, 400) - white) <= 4, qPrintable(QString::number(level(120, 400))));
        QVERIFY2(std::abs(level(1200, 400) - rest) <= 4, qPrintable(QString::number(level(1200, 400))));
        // (140, 30) is near the top of the window inside the block, so the veil must cover the top
        // edge too.
        QVERIFY2(std::abs(level(140, 30) - white) <= 4, qPrintable(QString::number(level(140, 30))));
        // The block's edge is soft: levels in between on both sides of it.
        for (int x : {238, 241}) {
            QVERIFY2(level(x, 400) > rest + 8 && level(x, 400) < white - 8,
                     qPrintable(QStringLiteral("%1 at x %2").arg(level(x, 400)).arg(x)));
        }
        // The level falls off across the edge: x = 238 is just inside the block's 240 px width and
        // x = 241 just outside.
        QVERIFY(level(238, 400) > level(241, 400));
        // The panel's body is its own dark fill, its rounded corner shows the backdrop.
        const QRect panel = sheet->panelRect();
        QCOMPARE(shot.pixelColor(panel.center()), QColor(0x1D, 0x1D, 0x22));
        QCOMPARE(shot.pixelColor(panel.left() + 20, panel.bottom()), QColor(0x1D, 0x1D, 0x22));
        // The panel's top-left pixel falls outside its rounded corner, so it shows the darkened
        // grey instead of the panel fill.
        QVERIFY2(std::abs(level(panel.left(), panel.top()) - rest) <= 4,
                 qPrintable(QString::number(level(panel.left(), panel.top()))));
    }

    void userPageLayout_data()
    {
        // Three cases: the default size signed in with history, which scrolls; a large window with
        // the same data, which does not; and a signed-out window with no history.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("default size, signed in") << QSize(1070, 660) << true << true << true;
        QTest::newRow("2560 × 1440, signed in") << QSize(2560, 1440) << true << true << false;
        QTest::newRow("1280 × 800, signed out") << QSize(1280, 800) << false << false << false;
    }
    void userPageLayout()
    {
        QFETCH(QSize, size);
        QFETCH(bool, signedIn);
        QFETCH(bool, history);
        QFETCH(bool, scrolls);
        // Sets or clears both the token and the stored profile, so the page takes its signed-in or
        // signed-out path.
        if (signedIn) {
            QVERIFY(wait(SessionTokenStore::save(kToken)));
            Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                                QStringLiteral(R"({"uid":"%1","nickname":"追剧小能手","isvip":0})").arg(kUid));
        } else {
            QVERIFY(wait(SessionTokenStore::remove()));
            Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey));
        }
        // Clears local records, so whether the history strip shows depends only on the record
        // added next.
        wait(DatabaseHelper::instance().deleteAllLocalData());
        if (history) {
            VideoPlayerRecord local;
            local.movie_id = local.pid = QStringLiteral("900002");
            local.vid = QStringLiteral("9000021");
            local.vnameCn = QStringLiteral("本地的另一集");
            local.offset = 30;
            local.duration = 2700;
            local.updateTime = QDateTime::currentDateTime();
            wait(local.update());
        }

        MyApp app;
        app.resize(size);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // The home page has its channels (showing one replaces the expand slot).
        auto* home = app.findChild<HomePage*>();
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(app.homePageViewModel()->channelList().has_value(), 10000);
        // The user page is put into the expand slot directly instead of through the avatar; page()
        // gives the UserPage inside it.
        auto* less = new UserPageLess();
        app.homePageViewModel()->addHomePageExpandView(HomePageExpandViewType::userInfo, less);
        // A QPointer becomes null if the page is destroyed, so the checks below fail instead of
        // touching a freed widget.
        QPointer<UserPage> page = less->page();
        QTRY_VERIFY(page && page->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(page->shownState(), QStringLiteral("shown"), 10000);
        QTRY_COMPARE(page->historyStrip()->isVisible(), history);
        QCOMPARE(page->headerTexts().contains(QStringLiteral("点击登录")), !signedIn);
        // When signed out, the sign-in text must be announced to a screen reader as a button.
        if (!signedIn) QCOMPARE(heardOf(page->findChild<QWidget*>(QStringLiteral("signInText"))), QStringLiteral("Button 点击登录"));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("userPageList"));
        QVERIFY(scroll);
        // Laid out: the list fills the view, or is as tall as it needs to be.
        QTRY_VERIFY(scroll->viewport()->height() > 300 &&
                    scroll->widget()->height() ==
                        std::max(scroll->viewport()->height(), scroll->widget()->sizeHint().height()));
        // Delivers pending layout requests, so the geometry read below is final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        // Header and entries at their own heights, one after the other.
        QWidget* header = page->findChild<QWidget*>(QStringLiteral("userHeader"));
        QWidget* first = page->entry(QStringLiteral("播放记录"));
        QWidget* last = page->entry(QStringLiteral("检查版本更新"));
        QVERIFY(header && first && last);
        // Header at its size hint and entries at their minimum height: nothing was stretched to
        // fill a tall window.
        QCOMPARE(header->height(), header->sizeHint().height());
        // bottom() is inclusive, so +1 is the first row below the header; the first entry must
        // start right there.
        QCOMPARE(first->y(), header->geometry().bottom() + 1);
        QCOMPARE(first->height(), first->minimumHeight());
        QCOMPARE(last->height(), last->minimumHeight());
        // Empty room between the last entry and the end of the list; when the page does not scroll
        // it must be more than 100 px.
        const int below = scroll->widget()->height() - (last->geometry().bottom() + 1);
        if (!scrolls) QVERIFY2(below > 100, qPrintable(QStringLiteral("%1 px below the entries").arg(below)));

        // The bar: thin and dark, no light trough, no arrow buttons.
        QScrollBar* bar = scroll->verticalScrollBar();
        QCOMPARE(bar->isVisible(), scrolls);
        // Cases that do not scroll end here, having checked that the bar is hidden.
        if (!scrolls) return;
        QVERIFY2(bar->width() <= 8, qPrintable(QStringLiteral("%1 px wide").arg(bar->width())));
        const QImage image = bar->grab().toImage();
        int light = 0;
        // Counts pixels whose lightness is above 0xC0; any such pixel in the bar fails the
        // no-light-trough check.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) light += image.pixelColor(x, y).lightness() > 0xC0 ? 1 : 0;
        QCOMPARE(light, 0);
    }
};

QTEST_MAIN(TestWindowUserCentre)
#include "tst_window_user_centre.moc"
