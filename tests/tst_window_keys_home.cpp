#include "my_app.h"
#include "screen_reader.h"
#include "player/vora_player_page.h"
#include "test_env.h"
#include "url_catcher.h"
#include "tools/storages.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/video_filter_view_model.h"
#include "views/home/channel_block.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_focus_view.h"
#include "views/home/channel_view.h"
#include "views/home/home_page.h"
#include "views/home/horizontal_pager.h"
#include "views/project/history_overlay_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/video_filter/video_filter_page.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

namespace {

constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers

QWidget* focused() { return QApplication::focusWidget(); }
QString focusedName() { return focused() ? focused()->accessibleName() : QStringLiteral("<none>"); }

// A key as the desktop delivers it: to the window, which hands it to its focus widget.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// The names of the stops Tab (or Shift+Tab) visits, `count` presses.
QStringList walk(QWidget* window, int count, bool forward = true)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        press(window, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        names << focusedName();
    }
    return names;
}

// Whether `w` shows whole inside the view of every scroll area and paged row around it.
bool shownWhole(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const bool clips = qobject_cast<QScrollArea*>(p) || qobject_cast<ChannelHorizontalList*>(p) ||
                           qobject_cast<ChannelFilterEntrance*>(p);
        if (!clips) continue;
        QWidget* view = qobject_cast<QScrollArea*>(p) ? static_cast<QScrollArea*>(p)->viewport() : p;
        const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
        if (!view->rect().contains(r)) return false;
    }
    return true;
}

} // namespace

// The home page by keys alone, on a display of its own (keys reach the focus of the active
// window only): Tab through the top bar, the channel column and the content in reading order,
// the arrows across the cards, Enter to play, and the history pop-up.
class TestWindowKeysHome : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<MyApp> app;

    HomePage* home() const { return app->findChild<HomePage*>(); }
    ChannelView* channelPage(int index) const
    {
        return qobject_cast<ChannelView*>(home()->pageStack()->widget(index));
    }

    // A fresh frame, active, with the first channel's page loaded and nothing focused by a key.
    bool start()
    {
        app = std::make_unique<MyApp>();
        app->resize(1054, 660);
        app->show();
        app->activateWindow();
        if (!QTest::qWaitForWindowActive(app.get())) return false;
        if (!QTest::qWaitFor([&] { return home()->pageStack() && home()->pageStack()->isVisible(); }, kWait)) return false;
        ChannelView* page = channelPage(0);
        return QTest::qWaitFor([&] { return page->model()->loaded() && page->scrollArea() && page->scrollArea()->isVisible(); },
                               kWait);
    }

    // Tab until `done`, at most `limit` presses.
    bool tabUntil(const std::function<bool()>& done, int limit = 80)
    {
        for (int i = 0; i < limit && !done(); ++i) press(app.get(), Qt::Key_Tab);
        return done();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        server = testenv::startStandinForPlayback();
        QVERIFY(server);
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
    }
    void cleanup()
    {
        app.reset();
        KeyFocus::setKeyboardMode(false);
    }

    // Tab from a fresh start, and from a page the content opened by keys (Enter on its chip):
    // the top bar, the channel column, then the page's content, in the order they are read; and
    // Shift+Tab the same way back.
    void tabWalk_data()
    {
        QTest::addColumn<QString>("openedBy");
        QTest::addColumn<QStringList>("stops");
        const QStringList bar{"搜索", "刷新", "播放记录", "头像"};
        const QStringList column{"精选", "电视剧", "电影", "综艺", "动漫", "会员", "纪录片"};
        QTest::newRow("home page") << QString()
                                   << bar + column +
                                          QStringList{"轮播图", "全部剧集", "VIP片库", "热播榜", "内地剧场", "口碑佳作",
                                                      "分类1", "分类2", "分类3", "分类4", "田园的日子 第八季"};
        QTest::newRow("filter page") << QStringLiteral("全部剧集")
                                     << QStringList{"返回"} + bar + column +
                                            QStringList{"全部类型", "古装", "都市", "悬疑", "全部地区", "内地", "香港",
                                                        "韩国", "全部年份", "2024", "2023", "最热", "最新", "好评",
                                                        "背水一搏 1"};
        QTest::newRow("leader board") << QStringLiteral("热播榜")
                                      << QStringList{"返回"} + bar + column +
                                             QStringList{"疾潮", "远星方舟2", "晶环", "云中书"};
    }
    void tabWalk()
    {
        QFETCH(QString, openedBy);
        QFETCH(QStringList, stops);
        QVERIFY(start());
        QCOMPARE(focused(), nullptr); // nothing has the keyboard before the viewer presses a key
        if (!openedBy.isEmpty()) {
            QVERIFY(tabUntil([&] { return focusedName() == openedBy; }));
            press(app.get(), Qt::Key_Return);
            // The opened page takes the keyboard at its first stop, once its content is there.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), stops.first(), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(KeyFocus::stopsIn(home()->pageStack()->currentWidget()).size() > stops.size(), kWait);
            stops.removeFirst();
        }
        const QStringList forward = walk(app.get(), int(stops.size()));
        QCOMPARE(forward, stops);
        // Every stop shows the outline, or draws its own, and is in view.
        QVERIFY(KeyFocus::ringShown(focused()));
        QVERIFY(shownWhole(focused()));
        // Back the same way.
        QStringList back = walk(app.get(), int(stops.size()) - 1, false);
        std::reverse(back.begin(), back.end());
        QCOMPARE(back, stops.mid(0, stops.size() - 1));
    }

    // In the channel column Up and Down move without choosing; Enter and Space choose.
    void channelColumnByKeys()
    {
        QVERIFY(start());
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("精选"); }));
        press(app.get(), Qt::Key_Down);
        press(app.get(), Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("电影"));
        QCOMPARE(app->homePageViewModel()->selectedIndex(), 0);
        press(app.get(), Qt::Key_Return);
        QTRY_COMPARE(app->homePageViewModel()->selectedIndex(), 2);
        QCOMPARE(home()->pageStack()->currentIndex(), 2);
        QCOMPARE(focusedName(), QStringLiteral("电影")); // the keyboard stays in the column
        press(app.get(), Qt::Key_Up);
        press(app.get(), Qt::Key_Space);
        QTRY_COMPARE(app->homePageViewModel()->selectedIndex(), 1);
        press(app.get(), Qt::Key_End);
        QCOMPARE(focusedName(), QStringLiteral("纪录片"));
        press(app.get(), Qt::Key_Home);
        QCOMPARE(focusedName(), QStringLiteral("精选"));
        press(app.get(), Qt::Key_Up); // nowhere further: it stays
        QCOMPARE(focusedName(), QStringLiteral("精选"));
    }

    // Right from the channel column goes into the shown page's content, at the stop Tab reaches
    // after the column.
    void rightFromTheColumnEntersTheContent_data()
    {
        QTest::addColumn<QString>("openedBy");
        QTest::addColumn<QString>("firstOfContent");
        QTest::newRow("home page") << QString() << QStringLiteral("轮播图");
        QTest::newRow("filter page") << QStringLiteral("全部剧集") << QStringLiteral("全部类型");
    }
    void rightFromTheColumnEntersTheContent()
    {
        QFETCH(QString, openedBy);
        QFETCH(QString, firstOfContent);
        QVERIFY(start());
        if (!openedBy.isEmpty()) {
            QVERIFY(tabUntil([&] { return focusedName() == openedBy; }));
            press(app.get(), Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("返回"), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(KeyFocus::stopsIn(home()->pageStack()->currentWidget()).size() > 20, kWait);
        }
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("电视剧"); }));
        QWidget* shown = home()->pageStack()->currentWidget();
        press(app.get(), Qt::Key_Right);
        QCOMPARE(focusedName(), firstOfContent);
        QVERIFY(shown->isAncestorOf(focused()));
        QCOMPARE(home()->pageStack()->currentWidget(), shown); // moving chooses no channel
        QVERIFY(KeyFocus::ringShown(focused()));
    }

    // After the privacy agreement by keys the keyboard starts where a first Tab would put it,
    // however far the home page had loaded when the window became active (the window's first
    // focus then falls on whatever stop comes first at that moment).
    void privacyAgreementLeavesTheKeyboardAtTheStart_data()
    {
        QTest::addColumn<QString>("activated");
        QTest::newRow("at once") << QStringLiteral("at once");
        QTest::newRow("with the channels") << QStringLiteral("channels");
        QTest::newRow("with the content") << QStringLiteral("content");
    }
    void privacyAgreementLeavesTheKeyboardAtTheStart()
    {
        QFETCH(QString, activated);
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), false);
        const auto restore = qScopeGuard([this] {
            Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
            server->clearFailures();
        });
        // The channel's content held back a while: the window becomes active between the two.
        if (activated == QLatin1String("channels"))
            server->injectFailure(QStringLiteral("/android/dynamic.php"), {standin::Failure::Kind::Slow, 0, 3000, -1});
        app = std::make_unique<MyApp>();
        app->resize(1054, 660);
        app->show();
        const auto loaded = [&](bool content) {
            return home() && home()->pageStack() && channelPage(0) && (!content || channelPage(0)->model()->loaded());
        };
        if (activated != QLatin1String("at once"))
            QTRY_VERIFY_WITH_TIMEOUT(loaded(activated == QLatin1String("content")), kWait);
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.get()));
        QPointer<PrivateProtocolPage> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = app->findChild<PrivateProtocolPage*>()) && dialog->isVisible(), kWait);
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("同意并继续"); }, 5));
        press(app.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("搜索"), kWait);
        QVERIFY(KeyFocus::ringShown(focused()));
        // It stays there as the rest of the page loads.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(true), kWait);
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("搜索"));
    }

    // A grid of cards (on the home page, the filter page, a leader board): Right along a row,
    // Down to the card under it in the next row, Left and Up back; the page scrolls to keep the
    // focus in view.
    void arrowsInACardGrid_data()
    {
        QTest::addColumn<QString>("openedBy");
        QTest::newRow("home page") << QString();
        QTest::newRow("filter page") << QStringLiteral("全部剧集");
        QTest::newRow("leader board") << QStringLiteral("热播榜");
    }
    void arrowsInACardGrid()
    {
        QFETCH(QString, openedBy);
        QVERIFY(start());
        QWidget* page = channelPage(0);
        if (!openedBy.isEmpty()) {
            QVERIFY(tabUntil([&] { return focusedName() == openedBy; }));
            press(app.get(), Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("返回"), kWait);
            page = home()->pageStack()->currentWidget();
        }
        ChannelCardGrid* grid = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (auto* g : page->findChildren<ChannelCardGrid*>())
                    if (g->count() >= 8 && g->isVisible()) grid = g;
                return grid != nullptr;
            }(),
            kWait);
        int columns = 0;
        QTRY_VERIFY([&] {
            columns = 0;
            while (columns < grid->count() && grid->card(columns)->y() == grid->card(0)->y()) ++columns;
            return columns >= 2 && columns < grid->count() - 1;
        }());
        QVERIFY(tabUntil([&] { return focused() == grid->card(0); }, 200));
        press(app.get(), Qt::Key_Right);
        QCOMPARE(focused(), grid->card(1));
        press(app.get(), Qt::Key_Down);
        QCOMPARE(focused(), grid->card(1 + columns));
        QTRY_VERIFY(shownWhole(focused()));
        press(app.get(), Qt::Key_Left);
        QCOMPARE(focused(), grid->card(columns));
        press(app.get(), Qt::Key_Up);
        QCOMPARE(focused(), grid->card(0));
        QTRY_VERIFY(shownWhole(focused()));
        QVERIFY(KeyFocus::ringShown(grid->card(0)));
        if (openedBy == QLatin1String("全部剧集")) {
            // Up from the first row reaches the conditions above the grid, Down comes back.
            press(app.get(), Qt::Key_Up);
            QCOMPARE(focused()->objectName(), QStringLiteral("chipStop"));
            press(app.get(), Qt::Key_Down);
            QCOMPARE(focused(), grid->card(0));
        }
    }

    // A row wider than its view pages to keep the focused card or chip whole in view, and back.
    void pagedRowsFollowTheFocus_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("cards") << QStringLiteral("cards");
        QTest::newRow("entrance chips") << QStringLiteral("chips");
    }
    void pagedRowsFollowTheFocus()
    {
        QFETCH(QString, row);
        QVERIFY(start());
        ChannelView* page = channelPage(0);
        QList<QWidget*> stops;
        HorizontalPager* pager = nullptr;
        if (row == QLatin1String("cards")) {
            for (auto* list : page->findChildren<ChannelHorizontalList*>())
                if (list->pager()->maxOffset() > 0) {
                    for (int i = 0; i < list->cardCount(); ++i) stops << list->card(i);
                    pager = list->pager();
                    break;
                }
        } else {
            auto* strip = page->findChild<ChannelFilterEntrance*>();
            QVERIFY(strip);
            for (int i = 0; i < strip->chipCount(); ++i) stops << strip->chipStop(i);
            pager = strip->pager();
        }
        QVERIFY2(pager && pager->maxOffset() > 0, "no row wider than its view");
        QVERIFY(tabUntil([&] { return focused() == stops.first(); }, 200));
        for (int i = 1; i < stops.size(); ++i) {
            press(app.get(), Qt::Key_Right);
            QCOMPARE(focused(), stops.at(i));
            QTRY_VERIFY(shownWhole(focused()));
        }
        QTRY_COMPARE(pager->offset(), pager->maxOffset());
        press(app.get(), Qt::Key_Right); // the end of the row: the focus stays
        QCOMPARE(focused(), stops.last());
        for (int i = int(stops.size()) - 2; i >= 0; --i) {
            press(app.get(), Qt::Key_Left);
            QCOMPARE(focused(), stops.at(i));
        }
        QTRY_COMPARE(pager->offset(), 0);
    }

    // From a fresh start a card is played by keys alone, and the viewer comes back by keys; back
    // on the home page the keyboard is on that card again.
    void homePageToPlayerAndBackByKeys()
    {
        QVERIFY(start());
        Navigator* nav = app->navigator();
        auto isCard = [] { return qobject_cast<ChannelBlockCard*>(focused()) != nullptr; };
        QVERIFY(tabUntil(isCard, 200));
        press(app.get(), Qt::Key_Right);
        auto* card = qobject_cast<ChannelBlockCard*>(focused());
        QVERIFY(card);
        press(app.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VoraPlayerPage*>(nav->top()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!nav->isOpening(nav->top()), kWait);
        // Esc takes the viewer back as 打开主界面 does.
        press(app.get(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(nav->depth(), 1, kWait);
        QTRY_COMPARE(focused(), card);
        QVERIFY(KeyFocus::ringShown(card));
    }

    // A page the content opened gives the keyboard back to what opened it when 返回 closes it.
    void expandViewGivesTheKeyboardBack()
    {
        QVERIFY(start());
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("VIP片库"); }));
        QWidget* chip = focused();
        press(app.get(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<VideoFilterPage*>(home()->pageStack()->currentWidget()));
        QTRY_COMPARE(focusedName(), QStringLiteral("返回"));
        press(app.get(), Qt::Key_Space);
        QTRY_COMPARE(home()->pageStack()->currentWidget(), channelPage(0));
        QTRY_COMPARE(focused(), chip);
    }

    // A page opened over a channel answers the back keys as its 返回 does, from wherever the
    // keyboard is in it; the keyboard goes back to what opened it.
    void backKeysLeaveAnOpenedPage_data()
    {
        QTest::addColumn<QString>("openedBy");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("VIP片库, Esc") << QStringLiteral("VIP片库") << QStringLiteral("全部类型") << int(Qt::Key_Escape)
                                    << int(Qt::NoModifier);
        QTest::newRow("全部剧集, BackSpace") << QStringLiteral("全部剧集") << QStringLiteral("返回")
                                         << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        QTest::newRow("热播榜, Alt+Left") << QStringLiteral("热播榜") << QStringLiteral("疾潮") << int(Qt::Key_Left)
                                       << int(Qt::AltModifier);
    }
    void backKeysLeaveAnOpenedPage()
    {
        QFETCH(QString, openedBy);
        QFETCH(QString, stop);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(start());
        QVERIFY(tabUntil([&] { return focusedName() == openedBy; }));
        QWidget* chip = focused();
        press(app.get(), Qt::Key_Return);
        QTRY_VERIFY(home()->pageStack()->currentWidget() != channelPage(0));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("返回"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(tabUntil([&] { return focusedName() == stop; }), kWait);
        press(app.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(home()->pageStack()->currentWidget(), channelPage(0));
        QTRY_COMPARE(focused(), chip);
    }

    // The back keys answer from the channel column too, while it stands beside a page that a
    // channel opened (the column is the home page's, not the opened page's); the keyboard stays
    // in the column.
    void backKeysFromTheChannelColumn_data()
    {
        QTest::addColumn<QString>("openedBy");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("VIP片库, Esc") << QStringLiteral("VIP片库") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("热播榜, BackSpace") << QStringLiteral("热播榜") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        QTest::newRow("全部剧集, Alt+Left") << QStringLiteral("全部剧集") << int(Qt::Key_Left) << int(Qt::AltModifier);
    }
    void backKeysFromTheChannelColumn()
    {
        QFETCH(QString, openedBy);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(start());
        QVERIFY(tabUntil([&] { return focusedName() == openedBy; }));
        press(app.get(), Qt::Key_Return);
        QTRY_VERIFY(home()->pageStack()->currentWidget() != channelPage(0));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("返回"), kWait);
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("电视剧"); }));
        QVERIFY(!home()->pageStack()->isAncestorOf(focused()));
        press(app.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(home()->pageStack()->currentWidget(), channelPage(0));
        QCOMPARE(focusedName(), QStringLiteral("电视剧"));
        QVERIFY(KeyFocus::ringShown(focused()));
        // The channel page has no way back: the keys do nothing more there.
        press(app.get(), Qt::Key_Escape);
        QCOMPARE(home()->pageStack()->currentWidget(), channelPage(0));
        QCOMPARE(focusedName(), QStringLiteral("电视剧"));
    }

    // A pop-up of the top bar that the pointer opened, over a page with 返回, while the keyboard
    // is on the bar: Esc closes the pop-up and leaves the page alone; the next Esc leaves it.
    void escClosesTheBarsPopUpBeforeThePage()
    {
        QVERIFY(start());
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("VIP片库"); }));
        press(app.get(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<VideoFilterPage*>(home()->pageStack()->currentWidget()));
        QPointer<QWidget> page = home()->pageStack()->currentWidget();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("返回"), kWait);
        QPointer<VoraNavigationBar> bar = page->findChild<VoraNavigationBar*>();
        QVERIFY(bar);
        QWidget* history = bar->historyButton();
        QTest::mouseMove(app->windowHandle(), history->mapTo(app.get(), history->rect().center()));
        QTRY_VERIFY(bar->popup());
        QCOMPARE(focusedName(), QStringLiteral("返回"));
        press(app.get(), Qt::Key_Escape);
        QApplication::processEvents(); // whatever the key set going has gone
        QVERIFY(page && bar);
        QCOMPARE(home()->pageStack()->currentWidget(), page.data());
        QCOMPARE(bar->popup(), nullptr);
        QCOMPARE(focusedName(), QStringLiteral("返回"));
        press(app.get(), Qt::Key_Escape);
        QTRY_COMPARE(home()->pageStack()->currentWidget(), channelPage(0));
    }

    // The privacy prompt's link is a stop of its own after the text: a screen reader hears a link
    // by its name there, and inside the text; it shows the outline, and Enter opens the policy.
    void privacyPromptLinkByKeys()
    {
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), false);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        const auto restore = qScopeGuard([] {
            Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
            QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        });
        QVERIFY(start());
        QPointer<PrivateProtocolPage> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = app->findChild<PrivateProtocolPage*>()) && dialog->isVisible(), kWait);
        const QString link = QStringLiteral("《澜昱视频隐私政策》");
        QVERIFY(tabUntil([&] { return focusedName() == link; }, 6));
        QCOMPARE(heardOf(focused()), QStringLiteral("Link ") + link);
        QVERIFY(KeyFocus::ringShown(focused()));
        auto* ring = focused()->findChild<QWidget*>(QStringLiteral("focusRing"));
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->geometry(), focused()->rect());
        // Over the link's words, whole inside the text's view.
        auto* text = qobject_cast<QTextBrowser*>(dialog->findChild<QWidget*>(QStringLiteral("privacyText")));
        QVERIFY(text && text->isAncestorOf(focused()));
        QVERIFY(text->viewport()->rect().contains(QRect(focused()->mapTo(text->viewport(), QPoint(0, 0)), focused()->size())));
        const QString under = text->anchorAt(focused()->mapTo(text->viewport(), focused()->rect().center()));
        QCOMPARE(under, QStringLiteral("policy"));
        // The text holds the link for a screen reader.
        const std::function<bool(QAccessibleInterface*)> holdsLink = [&](QAccessibleInterface* in) {
            for (int i = 0; in && i < in->childCount(); ++i) {
                QAccessibleInterface* child = in->child(i);
                if (child && child->role() == QAccessible::Link && child->text(QAccessible::Name) == link) return true;
                if (holdsLink(child)) return true;
            }
            return false;
        };
        QVERIFY(holdsLink(QAccessible::queryAccessibleInterface(text)));
        // Tab goes from the text to the link, and from the link on to the buttons.
        press(app.get(), Qt::Key_Backtab);
        QCOMPARE(focused(), text);
        press(app.get(), Qt::Key_Tab);
        QCOMPARE(focusedName(), link);
        press(app.get(), Qt::Key_Return);
        QTRY_COMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().path(), QStringLiteral("/msite/privacyStatement/index.shtml"));
        press(app.get(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("不同意"));
    }

    // The history pop-up opens from its button by Enter, takes the keyboard to its first row once
    // the list is there, walks its rows and footer, and Esc closes it with the keyboard back on
    // the button.
    void historyPopupByKeys()
    {
        QVERIFY(start());
        QVERIFY(tabUntil([&] { return focusedName() == QStringLiteral("播放记录"); }));
        QWidget* button = focused();
        auto* bar = qobject_cast<VoraNavigationBar*>(button->parentWidget());
        QVERIFY(bar);
        press(app.get(), Qt::Key_Return);
        QVERIFY(bar->popup());
        auto* view = bar->popup()->findChild<HistoryOverLayView*>();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), kWait);
        // The list as the store hands it back: more rows than the pop-up shows at once, today's
        // and earlier ones.
        std::vector<OVCloudRecordItemModel> records(7);
        QStringList rows;
        for (int i = 0; i < 7; ++i) {
            records[size_t(i)].title = QStringLiteral("记录%1").arg(i);
            if (i < 3) records[size_t(i)].utime = QDateTime::currentSecsSinceEpoch();
            rows << QStringLiteral("记录%1").arg(i);
        }
        view->received(records);
        QTRY_COMPARE(focusedName(), QStringLiteral("记录0"));
        QTRY_VERIFY(view->rows().at(1)->y() > view->rows().at(0)->y()); // laid out
        QVERIFY(!shownWhole(view->rows().last())); // scrolled away
        // Tab in reading order: every row, each brought into view, then the footer, then round.
        const QStringList order = rows.mid(1) + QStringList{QStringLiteral("查看全部播放记录"), QStringLiteral("记录0")};
        QStringList tabbed;
        for (int i = 0; i < order.size(); ++i) {
            press(app.get(), Qt::Key_Tab);
            tabbed << focusedName();
            QTRY_VERIFY(shownWhole(focused()));
        }
        QCOMPARE(tabbed, order);
        QStringList backed;
        for (int i = 0; i < order.size(); ++i) {
            press(app.get(), Qt::Key_Backtab);
            backed << focusedName();
        }
        QCOMPARE(backed, QStringList{QStringLiteral("查看全部播放记录")} + QList(rows.crbegin(), rows.crend()));
        // Down and Up the same way, stopping at either end.
        QStringList downed;
        for (int i = 0; i < order.size(); ++i) {
            press(app.get(), Qt::Key_Down);
            downed << focusedName();
            QTRY_VERIFY(shownWhole(focused()));
        }
        QCOMPARE(downed, order.mid(0, order.size() - 1) + QStringList{QStringLiteral("查看全部播放记录")});
        press(app.get(), Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("记录6"));
        press(app.get(), Qt::Key_Home);
        QCOMPARE(focusedName(), QStringLiteral("记录0"));
        press(app.get(), Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("记录0"));
        press(app.get(), Qt::Key_End);
        QCOMPARE(focusedName(), QStringLiteral("查看全部播放记录"));
        press(app.get(), Qt::Key_Tab); // round inside the pop-up
        QCOMPARE(focusedName(), QStringLiteral("记录0"));
        QVERIFY(KeyFocus::ringShown(focused()));
        press(app.get(), Qt::Key_Escape);
        QCOMPARE(bar->popup(), nullptr);
        QCOMPARE(focused(), button);
        QVERIFY(KeyFocus::ringShown(button));
        // Opened again: the keyboard going elsewhere (Tab keeps it inside) closes it.
        press(app.get(), Qt::Key_Space);
        QVERIFY(bar->popup());
        bar->avatarButton()->setFocus(Qt::TabFocusReason);
        QCOMPARE(bar->popup(), nullptr);
    }
};

QTEST_MAIN(TestWindowKeysHome)
#include "tst_window_keys_home.moc"
