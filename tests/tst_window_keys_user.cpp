// Keys alone through the user page, its sheets, the avatar pop-up, search and sign-in: each
// page's stops in Tab order by what a screen reader says, the arrow keys in a sheet's grid and
// in the recommendations, the suggestions by Down and Enter, and Esc on the pop-up.
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_account.h"
#include "endpoints_favourites.h"
#include "endpoints_history.h"
#include "my_app.h"
#include "screen_reader.h"
#include "test_env.h"
#include "tools/connectivity_util.h"
#include "tools/database/database_helper.h"
#include "tools/file_util.h"
#include "tools/storages.h"
#include "tools/util.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_history.h"
#include "view_models/user_page_view_model.h"
#include "views/home/home_page.h"
#include "views/loginsdk/login_accounts_page.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_message_page.h"
#include "views/loginsdk/login_page.h"
#include "views/mine/history_strip.h"
#include "views/mine/sheet_card_grid.h"
#include "views/mine/sheet_edit_bar.h"
#include "views/mine/user_about_page.h"
#include "views/mine/user_favorite_page.h"
#include "views/mine/user_history_page.h"
#include "views/mine/user_page.h"
#include "views/mine/user_page_less.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/project/painted_button.h"
#include "views/project/user_overlay_view.h"
#include "views/search/search_bar.h"
#include "views/search/search_box.h"
#include "views/search/search_content_list_page.h"
#include "views/search/search_guess_like_grid.h"
#include "views/search/search_home_page_less.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kWait = 30000; // a loaded two-core machine with sanitizers
const QString kToken = QStringLiteral("tk-1893456000000");
const QString kUid = QStringLiteral("228374615");
// Stands for the title of the first card of a row or grid in the expected walks.
const QString kFirstCard = QStringLiteral("<first card>");

template <typename T> T wait(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }

QPointer<QWidget> g_window;
QWidget* focused() { return g_window ? g_window->focusWidget() : nullptr; }

// Keys as the viewer presses them: to whatever has the focus. The window is the active one (the
// test has a display of its own), so focus changes are reported as they are to a viewer.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* w = focused()) QTest::keyClick(w, Qt::Key(key), modifiers);
}

// Tab (or Shift+Tab) from `start` round the page until the focus is back at `start`; the names of
// the stops passed inside `within`, `start`'s first. Empty when the focus never comes back.
QStringList walk(QWidget* within, QWidget* start, bool back = false)
{
    start->setFocus(Qt::TabFocusReason);
    if (focused() != start) return {QStringLiteral("<start took no focus>")};
    QStringList names{start->accessibleName()};
    for (int i = 0; i < 500; ++i) {
        press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = focused();
        if (now == start) return names;
        if (now && within->isAncestorOf(now)) names << (now->accessibleName().isEmpty() ? now->metaObject()->className()
                                                                                      : now->accessibleName());
    }
    return {};
}

// Text typed as an input method commits it (Chinese text arrives so).
void typeText(QWidget* field, const QString& text)
{
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(field, &typed);
}

// Whether a pixel is the accent red (the outline, the switch's track while on).
bool isAccent(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// The accent runs met along the middle row of `picture`, from its left edge to its middle.
int accentRunsFromTheLeft(const QImage& picture)
{
    int runs = 0;
    bool in = false;
    const int y = picture.height() / 2;
    for (int x = 0; x < picture.width() / 2; ++x) {
        const bool accent = isAccent(picture.pixel(x, y));
        if (accent && !in) ++runs;
        in = accent;
    }
    return runs;
}

// The visible top bar of the window.
VoraNavigationBar* shownBar(QWidget* window)
{
    for (auto* b : window->findChildren<VoraNavigationBar*>())
        if (b->isVisible()) return b;
    return nullptr;
}

QStringList reversedAfterFirst(QStringList names)
{
    if (names.size() > 1) std::reverse(names.begin() + 1, names.end());
    return names;
}

} // namespace

class TestWindowKeysUser : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    QTemporaryDir documents;

    void signIn()
    {
        QVERIFY(wait(SessionTokenStore::save(kToken)));
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"%1","nickname":"追剧小能手","isvip":1,"isSubScribeVip":"1",)"
                                           R"("vipinfo":[{"vipType":"1","canceltime":"1893456000000"}]})")
                                .arg(kUid));
    }
    void signOut()
    {
        QVERIFY(wait(SessionTokenStore::remove()));
        Storages::remove(UserInfoServer::kUserInfoKey);
    }
    // `count` copies of the service's first history record and favourite under new ids.
    static void seedLists(int count)
    {
        standin::history::reset();
        standin::favourites::reset();
        const QJsonObject played = standin::history::cloudItems(kUid).first();
        const QJsonObject kept = standin::favourites::items().first();
        QList<QJsonObject> history, favourite;
        for (int i = 0; i < count; ++i) {
            QJsonObject h = played, f = kept;
            h["vid"] = QString::number(8000000 + i), h["pid"] = QString::number(800000 + i),
            h["id"] = QString::number(880000 + i);
            f["favorite_id"] = 9200000 + i, f["video_id"] = 18100000 + i, f["play_id"] = 340000 + i;
            history << h, favourite << f;
        }
        standin::history::setCloudItems(kUid, history);
        standin::favourites::setItems(favourite);
    }

    std::unique_ptr<MyApp> shownApp(QSize size = QSize(1280, 760))
    {
        auto app = std::make_unique<MyApp>();
        app->resize(size);
        app->show();
        g_window = app.get();
        app->activateWindow();
        if (!QTest::qWaitForWindowActive(app.get())) return nullptr;
        HomePage* home = app->findChild<HomePage*>();
        if (!QTest::qWaitFor([home] { return home && home->pageStack() && home->pageStack()->isVisible(); }, kWait))
            return nullptr;
        return app;
    }

    // Signs in by password through the dialog the keyboard opened, by keys; the dialog closes.
    static void signInByKeys(MyApp& app)
    {
        LoginPage* login = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((login = qobject_cast<LoginPage*>(app.navigator()->top())), kWait);
        login->tabButton(2)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        auto* accounts = static_cast<LoginAccounts*>(login->tabPage(2));
        accounts->agreement()->box()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QVERIFY(accounts->agreement()->box()->isChecked());
        accounts->nameField()->edit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(focused(), QStringLiteral("13800138000"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), accounts->passwordField()->edit());
        QTest::keyClicks(focused(), QStringLiteral("Abc_123456"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator()->depth(), 1, kWait);
    }

    static UserPage* openUserPage(MyApp& app)
    {
        app.homePageViewModel()->addHomePageExpandView(HomePageExpandViewType::userInfo, new UserPageLess());
        UserPage* page = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            page = app.findChild<UserPage*>();
            return page && page->isVisible() && page->shownState() == QStringLiteral("shown");
        }, kWait);
        return shown ? page : nullptr;
    }

    template <typename Sheet> static Sheet* pushSheet(MyApp& app)
    {
        auto* sheet = new Sheet;
        app.navigator()->push(sheet, RouteOptions::transparentPage(RouteOptions::Transition::None, 0, 0));
        return sheet;
    }

    static SearchHomePageLess* openSearchPage(MyApp& app)
    {
        app.homePageViewModel()->addHomePageExpandView(HomePageExpandViewType::search, new SearchHomePageLess());
        SearchHomePageLess* page = nullptr;
        const bool opened = QTest::qWaitFor([&] {
            page = app.findChild<SearchHomePageLess*>();
            return page && page->box() && page->navigationBar() && page->navigationBar()->searchBar()->field()->hasFocus();
        }, kWait);
        return opened ? page : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        QVERIFY(documents.isValid());
        const QString docs = documents.path();
        FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
        SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-tst_window_keys_user"));
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(wait(SessionTokenStore::load()));
        ConnectivityUtil::setStateForTests(true);
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
        Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), {QStringLiteral("疾潮")});
        DatabaseHelper::instance().resetForTests();
    }

    void cleanup()
    {
        KeyFocus::setKeyboardMode(false);
        g_window = nullptr;
    }

    // Every page's stops in the order Tab reaches them (names as a screen reader says them), and
    // Shift+Tab the same way back. Stops of the top bar and the channel column are the home page's
    // and are left out of the names.
    void tabWalk_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("我的, signed in") << "user" << QStringList{"头像", "管理自动续费", "会员续费", "播放记录", kFirstCard,
                                                                "我的收藏", "关于我们", "自动跳过片头片尾", "检查版本更新"};
        QTest::newRow("我的, signed out") << "user, signed out"
                                          << QStringList{"头像", "点击登录", "开通会员", "播放记录", "我的收藏", "关于我们",
                                                         "自动跳过片头片尾", "检查版本更新"};
        QTest::newRow("播放记录") << "history" << QStringList{"编辑", "关闭", kFirstCard};
        QTest::newRow("我的收藏, editing") << "favourites, editing"
                                            << QStringList{"取消", "全选", "删除(0)", "关闭", kFirstCard};
        QTest::newRow("关于我们") << "about" << QStringList{"关闭"};
        QTest::newRow("sign-in, password") << "password" << QStringList{"账号", "密码", "显示密码", "同意条款",
                                                                        "服务条款细则及隐私政策", "忘记密码"};
        QTest::newRow("sign-in, SMS") << "sms" << QStringList{"手机号", "验证码", "获取验证码", "同意条款",
                                                              "服务条款细则及隐私政策"};
    }
    void tabWalk()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, stops);
        if (page.endsWith(QLatin1String("signed out")) || page == QLatin1String("password") || page == QLatin1String("sms"))
            signOut();
        else signIn();
        seedLists(5);
        // No records on this computer: a signed-out page shows none.
        QTemporaryDir fresh;
        QVERIFY(fresh.isValid());
        FileUtil::setDocumentsLocatorForTests([docs = fresh.path()] { return docs; });
        DatabaseHelper::instance().resetForTests();
        auto app = shownApp();
        QVERIFY(app);

        QWidget* within = nullptr;
        QWidget* start = nullptr;
        QString firstCard;
        if (page.startsWith(QLatin1String("user"))) {
            UserPage* user = openUserPage(*app);
            QVERIFY(user);
            if (stops.contains(kFirstCard)) {
                QTRY_VERIFY_WITH_TIMEOUT(!user->viewModel()->historyItems().empty() && user->historyStrip()->isVisible(),
                                         kWait);
                firstCard = user->viewModel()->historyItems().front().title.value_or(QString());
            }
            // The page below its top bar.
            within = user->findChild<QScrollArea*>(QStringLiteral("userPageList"))->widget();
            start = user->avatar();
        } else if (page == QLatin1String("about")) {
            auto* sheet = pushSheet<UserAboutPage>(*app);
            within = sheet;
            start = sheet->closeButton();
        } else if (page == QLatin1String("history") || page.startsWith(QLatin1String("favourites"))) {
            SheetListPage* sheet = page == QLatin1String("history") ? static_cast<SheetListPage*>(pushSheet<UserHistoryPage>(*app))
                                                                    : pushSheet<UserFavoritePage>(*app);
            QTRY_COMPARE_WITH_TIMEOUT(sheet->shownState(), QStringLiteral("list"), kWait);
            if (page.endsWith(QLatin1String("editing"))) {
                sheet->editBar()->editButton()->setFocus(Qt::TabFocusReason);
                press(Qt::Key_Return);
                QTRY_VERIFY(sheet->editBar()->deleteButton()->isVisible());
            }
            firstCard = sheet->grid()->sections().front().cards.front().title;
            within = sheet;
            start = sheet->editBar()->editButton();
        } else {
            UserInfoServer::showLoginPage(app->navigator()->top());
            LoginPage* login = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((login = qobject_cast<LoginPage*>(app->navigator()->top())), kWait);
            const int tab = page == QLatin1String("password") ? 2 : 1;
            login->tabButton(tab)->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Space);
            QTRY_COMPARE(login->currentIndex(), tab);
            within = login->tabPage(tab);
            if (auto* accounts = qobject_cast<LoginAccounts*>(within)) start = accounts->nameField()->edit();
            else start = static_cast<LoginMessage*>(within)->mobileField()->edit();
        }
        stops.replaceInStrings(kFirstCard, firstCard);
        QVERIFY(!firstCard.isNull() || !stops.contains(QString()));

        QCOMPARE(walk(within, start).join(QLatin1Char('|')), stops.join(QLatin1Char('|')));
        QCOMPARE(walk(within, start, true).join(QLatin1Char('|')), reversedAfterFirst(stops).join(QLatin1Char('|')));
        app.reset();
        DatabaseHelper::instance().resetForTests();
        FileUtil::setDocumentsLocatorForTests([docs = documents.path()] { return docs; });
    }

    // The user page by keys: Down from an entry goes on down the list, Left and Right move
    // through the history cards (the row is named after the focused one), Enter opens a sheet
    // and Esc brings the keyboard back to the entry; Space turns the switch.
    void userPageByKeys()
    {
        signIn();
        seedLists(12);
        auto app = shownApp();
        QVERIFY(app);
        UserPage* page = openUserPage(*app);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->viewModel()->historyItems().size() >= 8 && page->historyStrip()->isVisible(), kWait);
        HistoryStrip* strip = page->historyStrip();
        QWidget* history = page->entry(QStringLiteral("播放记录"));
        history->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
        QCOMPARE(focused(), strip);
        QCOMPARE(strip->focusedIndex(), 0);
        const auto& items = page->viewModel()->historyItems();
        // A screen reader hears a button named after the card, not a filler.
        QCOMPARE(heardOf(strip), QStringLiteral("Button ") + items.front().title.value_or(QString()));
        for (int i = 1; i < int(items.size()); ++i) press(Qt::Key_Right);
        QCOMPARE(strip->focusedIndex(), int(items.size()) - 1);
        QCOMPARE(strip->accessibleName(), items.back().title.value_or(QString()));
        // The row paged to keep the last card in view.
        QTRY_VERIFY(strip->rect().contains(strip->cardRect(strip->focusedIndex())));
        press(Qt::Key_Home);
        QCOMPARE(strip->focusedIndex(), 0);
        QTRY_VERIFY(strip->rect().contains(strip->cardRect(0)));
        press(Qt::Key_Down);
        QCOMPARE(focused(), page->entry(QStringLiteral("我的收藏")));

        // Enter opens the favourites sheet; Esc closes it and the entry has the keyboard again.
        press(Qt::Key_Return);
        QPointer<UserFavoritePage> sheet;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = qobject_cast<UserFavoritePage*>(app->navigator()->top())), kWait);
        QTRY_VERIFY(sheet->isAncestorOf(focused()));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QTRY_COMPARE(focused(), page->entry(QStringLiteral("我的收藏")));

        const bool before = Util::operatorMovieJumpHeadTipIsAllowed();
        page->creditSkipSwitch()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QCOMPARE(Util::operatorMovieJumpHeadTipIsAllowed(), !before);
        press(Qt::Key_Return);
        QCOMPARE(Util::operatorMovieJumpHeadTipIsAllowed(), before);
        app.reset();
        DatabaseHelper::instance().resetForTests();
    }

    // The arrow keys in a sheet's grid of three columns: along a row to its ends, down and up a
    // column, Home and End, the list scrolled to the focused card; Space acts on it as a click does
    // (it selects it while editing).
    void arrowsInASheetGrid()
    {
        signIn();
        seedLists(20);
        auto app = shownApp();
        QVERIFY(app);
        auto* sheet = pushSheet<UserFavoritePage>(*app);
        QTRY_COMPARE_WITH_TIMEOUT(sheet->shownState(), QStringLiteral("list"), kWait);
        SheetCardGrid* grid = sheet->grid();
        QTRY_VERIFY_WITH_TIMEOUT(grid->sections().front().cards.size() >= 12, kWait);
        grid->setFocus(Qt::TabFocusReason);
        using Card = std::pair<int, int>;
        QCOMPARE(grid->focusedCard(), Card(0, 0));
        const struct {
            int key;
            int index;
        } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Down, 5}, {Qt::Key_Down, 8},
                     {Qt::Key_Left, 7},  {Qt::Key_Up, 4},    {Qt::Key_Up, 1},    {Qt::Key_Up, 1},   {Qt::Key_Left, 0}};
        for (const auto& step : steps) {
            press(step.key);
            QCOMPARE(grid->focusedCard(), Card(0, step.index));
            QCOMPARE(focused(), grid);
        }
        QCOMPARE(grid->accessibleName(), grid->sections().front().cards.front().title);

        QScrollArea* scroll = sheet->scrollArea();
        const auto inView = [&](Card card) {
            const QRect box = grid->cardRect(card.first, card.second);
            const QRect shown(grid->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
            return shown.contains(box);
        };
        press(Qt::Key_End);
        const int last = int(grid->sections().back().cards.size()) - 1;
        QCOMPARE(grid->focusedCard(), Card(int(grid->sections().size()) - 1, last));
        QTRY_VERIFY(inView(grid->focusedCard()));
        press(Qt::Key_Home);
        QCOMPARE(grid->focusedCard(), Card(0, 0));
        QTRY_VERIFY(inView(Card(0, 0)));

        sheet->editBar()->editButton()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QTRY_VERIFY(sheet->editBar()->deleteButton()->isVisible());
        grid->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        press(Qt::Key_Space);
        QTRY_COMPARE(sheet->editBar()->deleteButton()->text(), QStringLiteral("删除(1)"));
        QVERIFY(grid->sections().front().cards[1].selected);
        QCOMPARE(grid->focusedCard(), Card(0, 1));
        app.reset();
    }

    // The avatar's pop-up: its entries are named stops that Tab goes round; Esc closes it and the
    // focus goes back to what opened it, from inside it or from the opener itself.
    void avatarPopUpClosesOnEsc_data()
    {
        QTest::addColumn<bool>("focusInside");
        QTest::newRow("from an entry") << true;
        QTest::newRow("from the avatar") << false;
    }
    void avatarPopUpClosesOnEsc()
    {
        QFETCH(bool, focusInside);
        signIn();
        auto app = shownApp();
        QVERIFY(app);
        VoraNavigationBar* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = [&]() -> VoraNavigationBar* {
                                     for (auto* b : app->findChildren<VoraNavigationBar*>())
                                         if (b->isVisible()) return b;
                                     return nullptr;
                                 }()),
                                 kWait);
        QWidget* avatar = bar->avatarButton();
        avatar->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), avatar);

        bool closed = false;
        QPointer<QWidget> host = new QWidget;
        auto* popup = new UserOverLayView([&closed, host] {
            closed = true;
            if (host) host->deleteLater();
        }, host);
        host->resize(popup->size());
        app->navigator()->insertEntry(host);
        QCOMPARE(popup->opener(), avatar);
        if (focusInside) {
            popup->membershipButton()->setFocus(Qt::TabFocusReason);
            QStringList names{focused()->accessibleName()};
            for (int i = 0; i < 2; ++i) {
                press(Qt::Key_Tab);
                QVERIFY(popup->isAncestorOf(focused()));
                names << focused()->accessibleName();
            }
            QCOMPARE(names, (QStringList{"立即续费", "退出登录", "立即续费"}));
            press(Qt::Key_Down);
            QCOMPARE(focused()->accessibleName(), QStringLiteral("退出登录"));
        }
        press(Qt::Key_Escape);
        QVERIFY(closed);
        QTRY_VERIFY(!host);
        QCOMPARE(focused(), avatar);
        app.reset();
    }

    // The avatar is a menu button: signed in, Down, the Menu key or Shift+F10 opens its pop-up
    // with the keyboard on the first entry; the keys reach 退出登录, and Esc closes the pop-up with
    // the keyboard back on the avatar. Signed out there is no pop-up and the keys do nothing.
    void avatarMenuByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << true;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Down, signed out") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
    }
    void avatarMenuByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, signedIn);
        if (signedIn) signIn();
        else signOut();
        auto app = shownApp();
        QVERIFY(app);
        VoraNavigationBar* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = shownBar(app.get())), kWait);
        QWidget* avatar = bar->avatarButton();
        avatar->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), avatar);

        // A screen reader hears a menu button while there is a menu, and whether its pop-up is
        // open as it opens and closes.
        const QString menuButton = QStringLiteral("ButtonMenu 头像 hasPopup expandable ");
        QCOMPARE(heardOf(avatar), signedIn ? menuButton + QStringLiteral("collapsed") : QStringLiteral("Button 头像"));
        QVERIFY(QAccessible::queryAccessibleInterface(avatar)->state().focused);
        AccessibilityRecorder recorder;
        QAccessible::State expanded;
        expanded.expanded = true;

        press(key, Qt::KeyboardModifiers(modifiers));
        if (!signedIn) {
            QCOMPARE(bar->popup(), nullptr);
            QCOMPARE(focused(), avatar);
            QCOMPARE(app->homePageViewModel()->expandView(), nullptr);
            app.reset();
            return;
        }
        QVERIFY(bar->popup());
        QCOMPARE(heardOf(avatar), menuButton + QStringLiteral("expanded"));
        QVERIFY(AccessibilityRecorder::told(avatar, expanded));
        auto* popup = bar->popup()->findChild<UserOverLayView*>();
        QVERIFY(popup);
        QCOMPARE(focused(), popup->membershipButton());
        QCOMPARE(focused()->accessibleName(), QStringLiteral("立即续费"));
        QVERIFY(KeyFocus::ringShown(focused()));
        press(Qt::Key_Down);
        QCOMPARE(heardOf(focused()), QStringLiteral("Button 退出登录"));
        AccessibilityRecorder::stateChanges.clear();
        press(Qt::Key_Escape);
        QTRY_COMPARE(bar->popup(), nullptr);
        QCOMPARE(focused(), avatar);
        QVERIFY(KeyFocus::ringShown(avatar));
        QCOMPARE(heardOf(avatar), menuButton + QStringLiteral("collapsed"));
        QVERIFY(AccessibilityRecorder::told(avatar, expanded));

        // Opened again, 退出登录 by keys asks to confirm the sign-out.
        press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(bar->popup());
        press(Qt::Key_Tab);
        QCOMPARE(focused()->accessibleName(), QStringLiteral("退出登录"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(app->navigator()->top()->objectName(), QStringLiteral("loginOutPage"), kWait);
        QTRY_COMPARE(bar->popup(), nullptr);
        app.reset();
    }

    // Enter on the top bar's avatar opens 我的, and the keyboard goes to the page opened (once it has
    // loaded), not to the channel column nor to the page as a whole: also right after the viewer
    // has signed in by password through the dialog the avatar opened, as a viewer first does.
    void enterOnTheAvatarOpensTheUserPageWithTheKeyboard()
    {
        signOut();
        standin::resetAccountState();
        auto app = shownApp();
        QVERIFY(app);
        VoraNavigationBar* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = shownBar(app.get())), kWait);
        QWidget* avatar = bar->avatarButton();
        avatar->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        signInByKeys(*app);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(focused(), avatar, kWait);

        press(Qt::Key_Return);
        UserPage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = app->findChild<UserPage*>()) && page->isVisible() &&
                                     page->shownState() == QStringLiteral("shown"),
                                 kWait);
        // At the start of its own content, its first stop in Tab order (头像, then 管理自动续费 and
        // 会员续费 beside it): not on the top bar's 搜索, the same bar it was opened from, where the
        // keyboard would seem to have stayed behind.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), page->avatar(), kWait);
        QCOMPARE(focused()->accessibleName(), QStringLiteral("头像"));
        QVERIFY(KeyFocus::ringShown(focused()));
        app.reset();
        signOut();
    }

    // Signed out, 我的's own 头像 opens the sign-in dialog; once signed in, the keyboard is back on
    // that 头像 (the page reloads meanwhile), not on the channel column.
    void signInFromTheUserPageGivesTheKeyboardBack()
    {
        signOut();
        standin::resetAccountState();
        auto app = shownApp();
        QVERIFY(app);
        UserPage* page = openUserPage(*app);
        QVERIFY(page);
        page->avatar()->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), page->avatar());
        press(Qt::Key_Return);
        signInByKeys(*app);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT((page = app->findChild<UserPage*>()) && page->shownState() == QStringLiteral("shown") &&
                                     page->headerTexts().contains(QStringLiteral("UID:") + UserInfoServer::getUid()),
                                 kWait);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), page->avatar(), kWait);
        QCOMPARE(focused()->accessibleName(), QStringLiteral("头像"));
        QVERIFY(KeyFocus::ringShown(focused()));
        // And it stays there.
        QTest::qWait(300);
        QCOMPARE(focused(), page->avatar());
        app.reset();
        signOut();
    }

    // The search results at the window's smallest size: every stop Tab reaches lies whole inside
    // the window and the views around it once it has the keyboard, outline and all (the episode
    // strips and the issue grids are wider than the room there). A screen reader hears the type
    // filter as radio buttons, one of them chosen.
    void searchResultsInViewAndHeard()
    {
        signOut();
        auto app = shownApp(QSize(1070, 660));
        QVERIFY(app);
        SearchHomePageLess* page = openSearchPage(*app);
        QVERIFY(page);
        QLineEdit* field = page->navigationBar()->searchBar()->field();
        typeText(field, QStringLiteral("梧巷"));
        press(Qt::Key_Return);
        const auto results = [page] { return page->box()->resultPage() ? page->box()->resultPage()->tabView() : nullptr; };
        QTRY_VERIFY_WITH_TIMEOUT(page->contentModel()->hasData && results() && !results()->rows().empty() &&
                                     results()->guessLikeGrid() && !results()->guessLikeGrid()->cards().empty(),
                                 kWait);
        QTest::qWait(50); // any rebuild queued with the answer is done
        CustomTabBarView* view = results();
        QCOMPARE(int(view->tabs().size()), 7);
        QCOMPARE(heardOf(view->tabs()[0]), QStringLiteral("RadioButton 全部 checkable checked"));
        QCOMPARE(heardOf(view->tabs()[6]), QStringLiteral("RadioButton 亲子 checkable"));

        QStringList outside;
        int seen = 0;
        field->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 600; ++i) {
            press(Qt::Key_Tab);
            QWidget* w = focused();
            if (w == field) break;
            if (!w || !view->isAncestorOf(w)) continue;
            ++seen;
            QApplication::processEvents();
            const QRect inWindow(w->mapTo(app.get(), QPoint(0, 0)), w->size());
            bool whole = app->rect().contains(inWindow);
            for (QWidget* p = w->parentWidget(); p && whole; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p))
                    whole = area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()));
            if (!whole)
                outside << QStringLiteral("%1 at %2,%3 %4×%5")
                               .arg(w->accessibleName())
                               .arg(inWindow.x())
                               .arg(inWindow.y())
                               .arg(inWindow.width())
                               .arg(inWindow.height());
        }
        QCOMPARE(focused(), field);
        QVERIFY2(seen > 100, qPrintable(QString::number(seen)));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        app.reset();
    }

    // The credit-skipping switch: with the keyboard on it an outline shows apart from the track, on
    // and off (the outline is as red as the track is while on); a screen reader hears a checkable
    // control, its state and each change.
    void creditSkipSwitchShowsItsFocusAndState()
    {
        signIn();
        auto app = shownApp();
        QVERIFY(app);
        UserPage* page = openUserPage(*app);
        QVERIFY(page);
        QWidget* toggle = page->creditSkipSwitch();
        QTRY_VERIFY(toggle->isVisible());
        toggle->setFocus(Qt::TabFocusReason);
        page->findChild<QScrollArea*>(QStringLiteral("userPageList"))->ensureWidgetVisible(toggle);
        const auto picture = [&](bool focus) {
            KeyFocus::setKeyboardMode(focus);
            QApplication::processEvents();
            return app->grab(QRect(toggle->mapTo(app.get(), QPoint(0, 0)), toggle->size())).toImage();
        };
        AccessibilityRecorder recorder;
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(told);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("自动跳过片头片尾"));
        QVERIFY(told->role() == QAccessible::CheckBox || told->role() == QAccessible::Button);
        QVERIFY(told->state().checkable);
        for (bool on : {Util::operatorMovieJumpHeadTipIsAllowed(), !Util::operatorMovieJumpHeadTipIsAllowed()}) {
            QCOMPARE(bool(told->state().checked), on);
            const int unfocused = accentRunsFromTheLeft(picture(false));
            const int outlined = accentRunsFromTheLeft(picture(true));
            QCOMPARE(unfocused, on ? 1 : 0); // the track, while on
            QVERIFY2(outlined == unfocused + 1, qPrintable(QStringLiteral("on %1: %2 accent runs outlined, %3 not")
                                                                   .arg(on)
                                                                   .arg(outlined)
                                                                   .arg(unfocused)));
            // Turned by Space: the new state is told.
            AccessibilityRecorder::stateChanges.clear();
            QCOMPARE(focused(), toggle);
            press(Qt::Key_Space);
            QCOMPARE(Util::operatorMovieJumpHeadTipIsAllowed(), !on);
            QCOMPARE(bool(told->state().checked), !on);
            QAccessible::State checked;
            checked.checked = true;
            QVERIFY(AccessibilityRecorder::told(toggle, checked));
        }
        app.reset();
    }

    // Search by keys: Down and Up move a highlight through the suggestions and Enter searches the
    // highlighted one; Esc closes them and the field keeps the keyboard; without a highlight Enter
    // searches the typed text. The results are reached by Tab in reading order, and the arrow keys
    // move through the recommendations' grid.
    void searchByKeys()
    {
        signOut();
        auto app = shownApp();
        QVERIFY(app);
        SearchHomePageLess* page = openSearchPage(*app);
        QVERIFY(page);
        QLineEdit* field = page->navigationBar()->searchBar()->field();
        SearchSuggestListPage* list = page->box()->suggestList();
        typeText(field, QStringLiteral("梧巷"));
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->rows().size() == 5, kWait);
        QCOMPARE(list->highlighted(), -1);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        QCOMPARE(list->highlighted(), 1);
        QCOMPARE(focused(), field);

        // Esc closes the list; the field keeps the keyboard and Down opens it again.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(focused(), field);
        press(Qt::Key_Down);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->highlighted(), -1);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        const QString picked = list->rows()[1]->text();
        QCOMPARE(picked, QStringLiteral("梧巷 第二季"));
        press(Qt::Key_Return);
        auto lastQuery = [&] {
            const auto sent = server->requestsTo(QStringLiteral("/zomir/apiso_json.so"));
            return sent.isEmpty() ? QString() : sent.last().queryValue(QStringLiteral("wd"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastQuery(), picked, kWait);
        QTRY_VERIFY(!list->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), picked, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(page->contentModel()->hasData && page->box()->resultPage()->tabView() &&
                                     !page->box()->resultPage()->tabView()->rows().empty(),
                                 kWait);

        // The results: Tab visits their controls in reading order, each named.
        // (The view is built anew as the recommendations arrive.)
        const auto results = [page] { return page->box()->resultPage()->tabView(); };
        QTRY_VERIFY_WITH_TIMEOUT(results() && results()->guessLikeGrid() && !results()->guessLikeGrid()->cards().empty(),
                                 kWait);
        QTest::qWait(50); // any rebuild queued with the answer is done
        const QList<QWidget*> reading = KeyFocus::stopsIn(results());
        QVERIFY(reading.size() > 4);
        QStringList expected;
        for (QWidget* w : reading) expected << w->accessibleName();
        QVERIFY(!expected.contains(QString()));
        QVERIFY(expected.contains(QStringLiteral("立即播放")));
        QCOMPARE(walk(results(), reading.first()), expected);

        // The recommendations' grid by the arrow keys; Enter opens the focused one.
        SearchGuessLikeGrid* grid = results()->guessLikeGrid();
        const auto& cards = grid->cards();
        int columns = 0;
        while (columns < int(cards.size()) && cards[size_t(columns)]->y() == cards[0]->y()) ++columns;
        QVERIFY2(columns >= 2 && int(cards.size()) > columns + 1, qPrintable(QString::number(columns)));
        cards[0]->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        QCOMPARE(focused(), cards[1]);
        press(Qt::Key_Down);
        QCOMPARE(focused(), cards[size_t(columns + 1)]);
        press(Qt::Key_Left);
        QCOMPARE(focused(), cards[size_t(columns)]);
        press(Qt::Key_Up);
        QCOMPARE(focused(), cards[0]);

        // Typed text with nothing highlighted: Enter searches it as typed.
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        typeText(field, QStringLiteral("疾潮"));
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWait);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(lastQuery(), QStringLiteral("疾潮"), kWait);
        app.reset();
    }

    // The search page answers the back keys as 返回 does, from the field and from the results: the
    // field keeps BackSpace for its text, and Esc while it closes the suggestions.
    void backKeysLeaveTheSearchPage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fromResults");
        QTest::newRow("Esc in the field") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("BackSpace on a result") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Left on a result") << int(Qt::Key_Left) << int(Qt::AltModifier) << true;
    }
    void backKeysLeaveTheSearchPage()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fromResults);
        signOut();
        auto app = shownApp();
        QVERIFY(app);
        SearchHomePageLess* page = openSearchPage(*app);
        QVERIFY(page);
        QLineEdit* field = page->navigationBar()->searchBar()->field();
        SearchSuggestListPage* list = page->box()->suggestList();
        typeText(field, QStringLiteral("梧巷"));
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWait);
        press(Qt::Key_Escape); // the list's
        QTRY_VERIFY(!list->isVisible());
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(page->contentModel()->hasData && page->box()->resultPage()->tabView() &&
                                     !page->box()->resultPage()->tabView()->rows().empty(),
                                 kWait);
        press(Qt::Key_Backspace); // the field's
        QCOMPARE(field->text(), QStringLiteral("梧"));
        typeText(field, QStringLiteral("巷"));
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWait);
        press(Qt::Key_Escape); // the list's again
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(app->findChild<SearchHomePageLess*>(), page);
        if (fromResults) {
            for (int i = 0; i < 40 && focused()->accessibleName() != QStringLiteral("立即播放"); ++i) press(Qt::Key_Tab);
            QCOMPARE(focused()->accessibleName(), QStringLiteral("立即播放"));
        }
        QCOMPARE(list->isVisible(), false);
        press(key, Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY_WITH_TIMEOUT(!app->findChild<SearchHomePageLess*>(), kWait);
        app.reset();
    }

    // Once results show, Tab visits only what shows: the start page under them (its history chips,
    // 清空搜索历史 and recommendations) holds no stop. Searched by typing and Return, and by Enter on
    // a history chip, which leaves the keyboard in the field.
    void searchResultsTabOnlyWhatShows()
    {
        signOut();
        Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), {QStringLiteral("疾潮")});
        auto app = shownApp();
        QVERIFY(app);
        const auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(app->windowHandle(), Qt::Key(k), modifiers);
        };
        const auto name = [](QWidget* w) {
            return !w ? QStringLiteral("<none>")
                      : w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName();
        };
        // Whether `w` is on screen and nothing covers its middle.
        const auto shows = [](QWidget* w) {
            if (!w || !w->isVisible()) return false;
            QWidget* top = w->window();
            QWidget* at = top->childAt(w->mapTo(top, w->rect().center()));
            return at && (at == w || w->isAncestorOf(at));
        };
        const auto searchPage = [&] { return app->findChild<SearchHomePageLess*>(); };
        const auto resultsIn = [&] {
            SearchHomePageLess* page = searchPage();
            const auto view = [page] { return page->box()->resultPage() ? page->box()->resultPage()->tabView() : nullptr; };
            const bool in = QTest::qWaitFor([&] {
                return page->contentModel()->hasData && view() && !view()->rows().empty() && view()->guessLikeGrid() &&
                       !view()->guessLikeGrid()->cards().empty() && view()->isVisible();
            }, kWait);
            QTest::qWait(50); // any rebuild queued with the answer is done
            return in;
        };
        // Tab `count` times from the field (Shift+Tab with `back`): the stops that do not show.
        const auto unseenStops = [&](QLineEdit* field, int count, bool back) {
            QStringList unseen;
            field->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < count; ++i) {
                key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                if (!shows(focused())) unseen << name(focused());
            }
            return unseen;
        };

        // 搜索, Return, 沙, Return.
        for (int i = 0; i < 100 && name(focused()) != QStringLiteral("搜索"); ++i) key(Qt::Key_Tab);
        QCOMPARE(name(focused()), QStringLiteral("搜索"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(searchPage() && searchPage()->box() && searchPage()->navigationBar() &&
                                     focused() == searchPage()->navigationBar()->searchBar()->field(),
                                 kWait);
        QLineEdit* field = searchPage()->navigationBar()->searchBar()->field();
        QTRY_VERIFY_WITH_TIMEOUT(!searchPage()->box()->guessLikeGrid()->cards().empty(), kWait);
        typeText(field, QStringLiteral("沙"));
        key(Qt::Key_Return);
        QVERIFY(resultsIn());
        QCOMPARE(focused(), field);
        // The bar in the order it is read, then on to the results.
        QStringList walked;
        for (int i = 0; i < 40; ++i) {
            key(Qt::Key_Tab);
            walked << name(focused());
        }
        QCOMPARE(walked.mid(0, 4), (QStringList{"搜索按钮", "刷新", "播放记录", "头像"}));
        QVERIFY2(walked.contains(QStringLiteral("立即播放")), qPrintable(walked.join(u' ')));
        QCOMPARE(unseenStops(field, 40, false), QStringList());
        QCOMPARE(unseenStops(field, 10, true), QStringList());

        // A new page: Enter on its history chip searches it; the keyboard goes back to the field.
        app->homePageViewModel()->removeHomePageExpandView();
        QTRY_VERIFY_WITH_TIMEOUT(!searchPage(), kWait);
        QVERIFY(openSearchPage(*app));
        field = searchPage()->navigationBar()->searchBar()->field();
        QTRY_VERIFY_WITH_TIMEOUT(!searchPage()->box()->chipArea()->chips().empty(), kWait);
        for (int i = 0; i < 40 && name(focused()) != QStringLiteral("疾潮"); ++i) key(Qt::Key_Tab);
        QVERIFY(focused() && searchPage()->box()->chipArea()->isAncestorOf(focused()));
        key(Qt::Key_Return);
        QVERIFY(resultsIn());
        QCOMPARE(searchPage()->contentModel()->searchText, QStringLiteral("疾潮"));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), field, kWait);
        QVERIFY(KeyFocus::ringShown(field));
        QCOMPARE(unseenStops(field, 40, false), QStringList());
        app.reset();
    }
};

QTEST_MAIN(TestWindowKeysUser)
#include "tst_window_keys_user.moc"
