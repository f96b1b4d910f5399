#include "endpoints_catalogue.h"
#include "api/api_base.h"
#include "app_main.h"
#include "json_support.h"
#include "my_app.h"
#include "screen_reader.h"
#include "platform/graphics_warm_up.h"
#include "platform/start_milestone.h"
#include "player/control/player_engine.h"
#include "test_env.h"
#include "tools/storages.h"
#include "views/project/key_focus.h"
#include "url_catcher.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "views/project/navigator.h"
#include "view_models/video_filter_view_model.h"
#include "view_models/filter_leader_board_view_model.h"
#include "views/home/channel_block.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_focus_view.h"
#include "views/home/channel_view.h"
#include "views/home/home_page.h"
#include "views/home/sub_channel_view.h"
#include "views/loginsdk/login_page.h"
#include "views/video_filter/video_filter_page.h"
#include "views/project/error_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/navigation_bar.h"
#include "views/project/painted_button.h"
#include "views/search/search_bar.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <memory>

#include <QApplication>
#include <QDesktopServices>
#include <QHttpServerResponder>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

using testjson::envelope;

QAbstractButton* button(QWidget* root, const QString& text)
{
    for (auto* b : root->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

void click(QWidget* w, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1)) at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

} // namespace

class TestHomePages : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    // The channel list goes out through holdableChannels (an injected failure does not apply to
    // it): while holdChannels is set, its answers wait until releaseChannels().
    standin::Server::Handler channelList;
    bool holdChannels = false;
    std::vector<std::pair<standin::Request, std::shared_ptr<QHttpServerResponder>>> heldChannels;

    void holdableChannels(const standin::Request& request, QHttpServerResponder&& responder)
    {
        heldChannels.emplace_back(request, std::make_shared<QHttpServerResponder>(std::move(responder)));
        if (!holdChannels) releaseChannels();
    }
    void releaseChannels()
    {
        holdChannels = false;
        for (const auto& [request, responder] : std::exchange(heldChannels, {})) {
            if (!responder->socket() || responder->socket()->state() != QAbstractSocket::ConnectedState) continue;
            const standin::Reply reply = channelList(request);
            responder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            responder->writeHeader("Content-Type", reply.contentType);
            responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            for (const auto& [name, value] : reply.headers) responder->writeHeader(name, value);
            responder->writeBody(reply.body);
        }
    }
    // While the channels are held, the client waits for longer than any case lasts.
    auto holdTheChannels()
    {
        HttpTransport& transport = ApiBase::sharedInstance().transport();
        const HttpTimeouts saved = transport.timeouts();
        transport.setTimeouts({5000, 300000, 300000});
        holdChannels = true;
        return qScopeGuard([this, &transport, saved] {
            releaseChannels();
            transport.setTimeouts(saved);
        });
    }

    int pageRequests(const QString& pageId) const
    {
        int n = 0;
        for (const auto& r : server->requestsTo(QStringLiteral("/android/dynamic.php"))) {
            const QString ctl = r.queryValue(QStringLiteral("ctl"));
            if (ctl == QLatin1String("home55")) n += pageId.isEmpty();
            else if (ctl == QLatin1String("channelindex55")) n += r.queryValue(QStringLiteral("pageid")) == pageId;
        }
        return n;
    }

    // A frame in a window of the smallest width, with its home page loaded.
    std::unique_ptr<MyApp> startFrame()
    {
        auto app = std::make_unique<MyApp>();
        app->resize(1054, 660);
        app->show();
        auto* home = app->findChild<HomePage*>();
        if (!QTest::qWaitFor([&] { return home->pageStack() && home->pageStack()->isVisible(); }, 10000)) return nullptr;
        return app;
    }
    ChannelView* channelPage(MyApp* app, int index)
    {
        return qobject_cast<ChannelView*>(app->findChild<HomePage*>()->pageStack()->widget(index));
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        channelList = server->handler("GET", QStringLiteral("/channel"));
        QVERIFY(channelList);
        server->streamRoute("GET", QStringLiteral("/channel"), [this](const standin::Request& r, QHttpServerResponder&& out) {
            holdableChannels(r, std::move(out));
        });
    }
    // Each case starts as a new viewer's: the privacy prompt agreed to, the service answering.
    void init()
    {
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
        releaseChannels();
        server->clearFailures();
        server->clearRequests();
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxCell");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cell");
        // 1054 − 120 − 48 = 886: the same widths as the horizontal lists' cards.
        QTest::newRow("886 landscape") << 886 << 219 << 4 << 211.0;
        QTest::newRow("886 portrait") << 886 << 180 << 5 << 166.0;
        QTest::newRow("902 landscape") << 902 << 219 << 4 << 215.0;
        QTest::newRow("902 portrait") << 902 << 180 << 5 << 169.2;
        QTest::newRow("exact multiple") << 932 << 219 << 4 << 222.5;
        QTest::newRow("one past") << 933 << 219 << 5 << 175.4;
        QTest::newRow("wide") << 1800 << 219 << 8 << 212.75;
        QTest::newRow("narrow") << 150 << 219 << 1 << 150.0;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, maxCell);
        QFETCH(int, columns);
        QFETCH(double, cell);
        QCOMPARE(ChannelCardGrid::columns(width, maxCell), columns);
        QCOMPARE(ChannelCardGrid::cellWidth(width, maxCell), cell);
    }

    void blocksByStyle_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QStringList>("views");
        const QByteArray items = R"([{"at":"1","nameCn":"a"},{"at":"1","nameCn":"b"}])";
        QTest::newRow("63 without items") << QByteArray(R"({"contentStyle":"63","contentType":"5","list":[]})")
                                          << QStringList{"channelFilterEntrance"};
        QTest::newRow("723 one item, no title")
            << QByteArray(R"({"contentStyle":"723","blockname":"t","list":[{"at":"1"}]})") << QStringList{"channelFocusView"};
        QTest::newRow("724") << R"({"contentStyle":"724","blockname":"t","list":)" + items + "}"
                             << QStringList{"channelBlockTitleView", "channelHorizontalList"};
        QTest::newRow("725 without title") << R"({"contentStyle":"725","blockname":"","list":)" + items + "}"
                                           << QStringList{"channelHorizontalList"};
        QTest::newRow("727") << R"({"contentStyle":"727","blockname":"t","list":)" + items + "}"
                             << QStringList{"channelBlockTitleView", "channelCardGrid"};
        QTest::newRow("unknown style") << R"({"contentStyle":"999","blockname":"t","list":)" + items + "}"
                                       << QStringList{"channelBlockTitleView", "channelCardGrid"};
    }
    void blocksByStyle()
    {
        QFETCH(QByteArray, block);
        QFETCH(QStringList, views);
        standin::setChannelPageAnswer(QStringLiteral("style"), envelope(R"({"block":[)" + block + "]}"));
        ChannelViewModel model(QStringLiteral("1000"), QStringLiteral("style"));
        QCoro::waitFor(model.requestChannelData());
        standin::setChannelPageAnswer(QStringLiteral("style"), {});
        QWidget parent;
        QStringList names;
        for (QWidget* w : ChannelBlock::channelBlockSliver(&model, 0, &parent)) names << w->objectName();
        QCOMPARE(names, views);
        if (auto* grid = parent.findChild<ChannelCardGrid*>()) {
            // Portrait grid cards ("727") use 3:4 pictures, the others 16:9.
            QCOMPARE(grid->card(0)->data().imageAspectRatio, QTest::currentDataTag() == QByteArray("727") ? 0.75 : 16.0 / 9.0);
        }
    }

    // What the start puts off (loading the player engine and the OpenGL driver, preparing the
    // window for video) waits until the home page's first channel has painted its blocks, or for
    // its fallback when none comes; and then for as long as the viewer keeps using the window.
    // Each of these happens once per process: the case runs in a process of its own.
    void theStartWaitsForTheFirstContent()
    {
        VORA_RUN_IN_OWN_PROCESS();
        QVERIFY(!platform::startContentShown());
        QCoro::waitFor(platform::startContentShownOr(std::chrono::milliseconds(20)));
        QVERIFY(!platform::startContentShown());
        QVERIFY(!engine::loadAsked());
        QVERIFY(!platform::graphicsWarmUpBegun());

        const auto done = std::make_shared<bool>(false);
        auto waiter = [](std::shared_ptr<bool> finished) -> QCoro::Task<void> {
            co_await platform::startContentShownOr(std::chrono::minutes(10));
            *finished = true;
        }(done);
        auto app = startFrame();
        QVERIFY(app);
        // The start's own put-off work for this window, with the viewer at it from the start: the
        // pointer moves over the window until told otherwise.
        const auto putOffDone = std::make_shared<bool>(false);
        auto putOff = [](QWidget* window, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
            co_await app::loadWhatTheStartPutOff(window);
            *finished = true;
        }(app.get(), putOffDone);
        QTimer viewer;
        int moves = 0;
        connect(&viewer, &QTimer::timeout, app.get(), [&] {
            QTest::mouseMove(app->windowHandle(), QPoint(300 + (++moves % 2) * 40, 300));
        });
        viewer.start(100);
        ChannelView* first = channelPage(app.get(), 0);
        QVERIFY(first);
        QTRY_VERIFY(first->model()->loaded() && first->scrollArea());
        QTRY_VERIFY(*done);
        QVERIFY(platform::startContentShown());
        QCoro::waitFor(platform::startContentShownOr(std::chrono::minutes(10))); // at once from now on

        // The content is there, but the viewer is not away: for longer than they must be away for,
        // nothing loads.
        QTest::qWait(4000);
        QVERIFY(moves > 10);
        QVERIFY(!engine::loadAsked());
        QVERIFY(!platform::graphicsWarmUpBegun());
        QVERIFY(!*putOffDone);
        // The viewer leaves the window alone: both load, and the window is prepared. One after the
        // other: the engine has loaded by the time the graphics warm-up begins (a library loading
        // on a worker would hold up the warm-up's steps on the UI thread). Told by when each
        // happened rather than sampled on the UI thread, which looks only between its own steps
        // (and may itself wait on the loader while a library loads).
        viewer.stop();
        QTRY_VERIFY_WITH_TIMEOUT(engine::loadAsked(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(*putOffDone, 120000);
        QVERIFY(platform::graphicsWarmUpBegun());
        const auto engineIn = engine::loadedAt();
        const auto warmUpBegan = platform::graphicsWarmUpBeganAt();
        QVERIFY(engineIn && warmUpBegan);
        QVERIFY(*warmUpBegan >= *engineIn);
    }

    void homePageLoadsChannelsAndKeepsPages()
    {
        auto app = startFrame();
        QVERIFY(app);
        auto* home = app->findChild<HomePage*>();
        QCOMPARE(int(home->tabs().size()), 7);
        QCOMPARE(home->pageStack()->count(), 7);
        QVERIFY(home->tabs()[0]->isSelected());
        QCOMPARE(home->tabs()[5]->textColor(), QColor(0xDA, 0xB1, 0x76)); // VIP: gold in every state
        ChannelView* first = channelPage(app.get(), 0);
        QVERIFY(first);
        QTRY_VERIFY(first->model()->loaded());
        QVERIFY(first->scrollArea());
        QCOMPARE(pageRequests(QString()), 1);
        QCOMPARE(pageRequests(QStringLiteral("1002")), 0); // not selected: nothing loads

        click(home->tabs()[1]);
        QCOMPARE(home->pageStack()->currentIndex(), 1);
        QTRY_VERIFY(channelPage(app.get(), 1)->model()->loaded());
        QVERIFY(home->tabs()[1]->isSelected() && !home->tabs()[0]->isSelected());
        // A screen reader hears the channels as page tabs, the shown one selected, and each change.
        {
            AccessibilityRecorder recorder;
            click(home->tabs()[2]);
            const QString tab = QStringLiteral("PageTab %1 selectable");
            QCOMPARE(heardOf(home->tabs()[1]), tab.arg(home->tabs()[1]->accessibleName()));
            QCOMPARE(heardOf(home->tabs()[2]), tab.arg(home->tabs()[2]->accessibleName()) + QStringLiteral(" selected"));
            QAccessible::State selected;
            selected.selected = true;
            QVERIFY(AccessibilityRecorder::told(home->tabs()[1], selected));
            QVERIFY(AccessibilityRecorder::told(home->tabs()[2], selected));
        }
        click(home->tabs()[5]);
        QTRY_VERIFY(channelPage(app.get(), 5)->model()->loaded());
        QWidget* userPanel = channelPage(app.get(), 5)->findChild<QWidget*>(QStringLiteral("channelUserPanel"));
        QVERIFY(userPanel);
        QCOMPARE(heardOf(userPanel->findChild<QLabel*>(QStringLiteral("userName"))), QStringLiteral("Button 点击登录"));
        click(home->tabs()[0]);
        click(home->tabs()[1]);
        QTest::qWait(50);
        QCOMPARE(pageRequests(QString()), 1); // switching never asks again
        QCOMPARE(pageRequests(QStringLiteral("1002")), 1);
    }

    void entrancesOpenTheSlotAndBackRestores()
    {
        auto app = startFrame();
        QVERIFY(app);
        auto* home = app->findChild<HomePage*>();
        HomePageViewModel* state = app->homePageViewModel();
        QTRY_VERIFY(channelPage(app.get(), 0)->model()->loaded());
        auto* strip = channelPage(app.get(), 0)->findChild<ChannelFilterEntrance*>();
        QVERIFY(strip);
        click(strip, strip->chipRect(0).center()); // 全部剧集: a filter page
        QCOMPARE(state->expandViewType(), HomePageExpandViewType::filter);
        auto* filter = qobject_cast<VideoFilterPage*>(home->pageStack()->currentWidget());
        QVERIFY(filter);
        QTRY_VERIFY(filter->model()->filterListLoaded() && filter->model()->videoListLoaded());
        QCOMPARE(filter->body()->grid()->count(), 32);
        QVERIFY(home->tabs()[0]->isSelected()); // its channel stays highlighted

        // Near the end of the scroll the next page is asked for; the rows give way to the summary.
        QScrollBar* bar = filter->body()->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(filter->model()->collapseFilter());
        QTRY_COMPARE(filter->body()->grid()->count(), 64);
        QVERIFY(filter->findChild<QLabel*>(QStringLiteral("filterSummary"))->isVisibleTo(filter));
        bar->setValue(0);
        QVERIFY(!filter->model()->collapseFilter());

        // A screen reader hears each row of the filter as radio buttons, the chosen one checked,
        // and each change; the entrances are push buttons.
        QWidget* entrance = nullptr;
        for (QWidget* stop : strip->findChildren<QWidget*>(QStringLiteral("chipStop")))
            if (stop->accessibleName() == QStringLiteral("全部剧集")) entrance = stop;
        QCOMPARE(heardOf(entrance), QStringLiteral("Button 全部剧集"));
        auto* rows = filter->findChild<VideoFilterSelectView*>();
        QVERIFY(rows);
        VideoFilterViewModel* choice = filter->model();
        QVERIFY(choice->isFilterTypeItemSelected(0, 0) && !choice->isFilterTypeItemSelected(1, 0));
        const auto radio = [&](int item, bool checked) {
            return QStringLiteral("RadioButton %1 checkable%2")
                .arg(choice->filterTypeItemNameAt(item, 0), checked ? QStringLiteral(" checked") : QString());
        };
        QCOMPARE(heardOf(rows->itemStop(0, 0)), radio(0, true));
        QCOMPARE(heardOf(rows->itemStop(1, 0)), radio(1, false));
        {
            AccessibilityRecorder recorder;
            click(rows, rows->itemRect(1, 0).center());
            QTRY_VERIFY(choice->isFilterTypeItemSelected(1, 0));
            QCOMPARE(heardOf(rows->itemStop(0, 0)), radio(0, false));
            QCOMPARE(heardOf(rows->itemStop(1, 0)), radio(1, true));
            QAccessible::State checked;
            checked.checked = true;
            QVERIFY(AccessibilityRecorder::told(rows->itemStop(0, 0), checked));
            QVERIFY(AccessibilityRecorder::told(rows->itemStop(1, 0), checked));
        }

        // Back closes the slot and shows the channel again.
        QPointer<QWidget> page(filter);
        click(filter->findChild<VoraNavigationBar*>()->backButton());
        QCOMPARE(home->pageStack()->currentIndex(), 0);
        QTRY_VERIFY(page.isNull());

        // A ranking entrance: the sub-channel page with its title and a grid of the ranking.
        click(strip, strip->chipRect(2).center());
        auto* sub = qobject_cast<SubChannelView*>(home->pageStack()->currentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->rankingModel()->loaded());
        QTRY_VERIFY(sub->findChild<SubChannelLeaderBoard*>());
        QVERIFY(sub->titleShown());
        auto* board = sub->findChild<SubChannelLeaderBoard*>();
        QCOMPARE(board->grid()->count(), 20);
        click(board->grid()->card(0), board->grid()->card(0)->pictureRect().center());
        QWidget* player = app->navigator()->top();
        QCOMPARE(player->objectName(), QStringLiteral("playerPage"));
        QCOMPARE(player->property("vid").toString(), QString());
        QCOMPARE(player->property("pid").toString(), sub->rankingModel()->videoAidAt(0));
        app->navigator()->pop();

        // A filter sub-channel page: no title bar, the fixed row is gone.
        click(strip, strip->chipRect(3).center());
        sub = qobject_cast<SubChannelView*>(home->pageStack()->currentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->findChild<SubChannelFilterView*>());
        QVERIFY(!sub->titleShown());
        QTRY_VERIFY(sub->filterModel()->videoListLoaded());
        for (int row = 0; row < sub->filterModel()->filterTypesCount(); ++row)
            QVERIFY(sub->filterModel()->filterTypeNameAt(row) != QStringLiteral("地区"));
    }

    void refreshShowsTheNotice()
    {
        auto app = startFrame();
        QVERIFY(app);
        ChannelView* first = channelPage(app.get(), 0);
        QVERIFY(first);
        QTRY_VERIFY(first->model()->loaded());
        click(first->findChild<VoraNavigationBar*>()->refreshButton());
        QTRY_VERIFY(app->findChild<QLabel*>(QStringLiteral("refreshNotice")));
        QCOMPARE(app->findChild<QLabel*>(QStringLiteral("refreshNotice"))->text(), QStringLiteral("已为您更新到最新内容"));
        QTRY_VERIFY_WITH_TIMEOUT(!app->findChild<QLabel*>(QStringLiteral("refreshNotice")), 5000);

        // A failed refresh: the error view, no notice; its retry brings the page back.
        server->injectFailure(QStringLiteral("/android/dynamic.php"), {standin::Failure::Kind::Status, 500, 0, 1});
        click(first->findChild<VoraNavigationBar*>()->refreshButton());
        QTRY_VERIFY(first->model()->loadFailed());
        QVERIFY(!app->findChild<QLabel*>(QStringLiteral("refreshNotice")));
        click(first->findChild<ErrorView*>()->retryButton());
        QTRY_VERIFY(first->model()->loaded() && !first->model()->loadFailed());
    }

    void carouselPagesAndWraps()
    {
        standin::setChannelPageAnswer(QStringLiteral("focus"), envelope(R"({"focus":[{"at":"1"},{"at":"1"},{"at":"1"}],
            "block":[{"contentStyle":"723","list":[{"at":"1"}]}]})"));
        ChannelViewModel model(QStringLiteral("2"), QStringLiteral("focus"));
        QCoro::waitFor(model.requestChannelData());
        standin::setChannelPageAnswer(QStringLiteral("focus"), {});
        ChannelFocusView three(&model, std::nullopt);
        ChannelFocusView one(&model, 0);
        QVERIFY(three.autoplayRunning());
        QVERIFY(!one.autoplayRunning()); // one item: no automatic paging
        three.next();
        three.next();
        QCOMPARE(three.currentIndex(), 2);
        three.next();
        QCOMPARE(three.currentIndex(), 0); // after the last comes the first
        three.previous();
        QCOMPARE(three.currentIndex(), 2);
        // Dragging pauses the paging until it ends.
        three.resize(900, 262);
        QTest::mousePress(&three, Qt::LeftButton, {}, QPoint(600, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(400, 100), three.mapToGlobal(QPointF(400, 100)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&three, &move);
        QVERIFY(!three.autoplayRunning());
        QTest::mouseRelease(&three, Qt::LeftButton, {}, QPoint(400, 100));
        QVERIFY(three.autoplayRunning());
    }

    // A service that takes the channel-list request and never answers: the top bar (search,
    // history, 头像) shows at once over the waiting content, and sign-in opens from it.
    void theTopBarDoesNotWaitForTheChannels()
    {
        const auto held = holdTheChannels();
        MyApp app;
        app.resize(1054, 660);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QTRY_COMPARE(server->requestsTo(QStringLiteral("/channel")).size(), 1);
        auto* home = app.findChild<HomePage*>();
        VoraNavigationBar* bar = nullptr;
        for (auto* b : home->findChildren<VoraNavigationBar*>())
            if (b->isVisible()) bar = b;
        QVERIFY(bar);
        QVERIFY(bar->searchBar()->isVisible() && bar->historyButton()->isVisible() && bar->avatarButton()->isVisible());
        QVERIFY(!app.homePageViewModel()->channelList() && !app.homePageViewModel()->loadFailed());
        QVERIFY(!home->pageStack());
        click(bar->avatarButton());
        QTRY_VERIFY(qobject_cast<LoginPage*>(app.navigator()->top()));
    }

    // The keyboard on a stop of the waiting page's top bar is on the same stop of the loaded
    // page's bar once the channels arrive.
    void theKeyboardKeepsItsTopBarStopAsTheChannelsArrive_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("search") << QStringLiteral("搜索");
        QTest::newRow("refresh") << QStringLiteral("刷新");
        QTest::newRow("history") << QStringLiteral("播放记录");
        QTest::newRow("avatar") << QStringLiteral("头像");
    }
    void theKeyboardKeepsItsTopBarStopAsTheChannelsArrive()
    {
        QFETCH(QString, stop);
        const auto held = holdTheChannels();
        MyApp app;
        app.resize(1054, 660);
        app.show();
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        QTRY_COMPARE(server->requestsTo(QStringLiteral("/channel")).size(), 1);
        auto* home = app.findChild<HomePage*>();
        QVERIFY(home);
        auto* loading = home->findChild<QWidget*>(QStringLiteral("homePageLoading"));
        QVERIFY(loading);
        QTRY_VERIFY(loading->isVisible());
        const auto focusedIn = [](const QWidget* where, const QString& name) {
            QWidget* w = QApplication::focusWidget();
            return w && where->isAncestorOf(w) && w->accessibleName() == name;
        };
        const auto focusedName = [] {
            QWidget* w = QApplication::focusWidget();
            return w ? w->accessibleName() : QStringLiteral("(none)");
        };
        // Tab at least once: the keyboard goes to the first stop as the window becomes active.
        for (int i = 0; i < 20 && (i == 0 || !focusedIn(loading, stop)); ++i) {
            QWidget* to = QApplication::focusWidget();
            QTest::keyClick(to ? to : &app, Qt::Key_Tab);
        }
        QVERIFY2(focusedIn(loading, stop), qPrintable(focusedName()));
        QVERIFY(KeyFocus::keyboardMode());
        QVERIFY(!home->pageStack());

        releaseChannels();
        QTRY_VERIFY(home->pageStack() && home->pageStack()->isVisible() && !loading->isVisible());
        QWidget* page = home->pageStack()->currentWidget();
        QVERIFY(page);
        auto* bar = page->findChild<VoraNavigationBar*>();
        QVERIFY(bar);
        QTRY_VERIFY2(focusedIn(bar, stop), qPrintable(focusedName()));
        QVERIFY(KeyFocus::ringShown(QApplication::focusWidget()));
    }

    void privacyDialogAgreeAndDecline()
    {
        Storages::remove(QStringLiteral("PrivateProtocolShowed"));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        auto app = startFrame();
        QVERIFY(app);
        QVERIFY(!app->findChild<PrivateProtocolPage*>()); // not before 3 s
        QTRY_VERIFY_WITH_TIMEOUT(app->findChild<PrivateProtocolPage*>(), 10000);
        auto* dialog = app->findChild<PrivateProtocolPage*>();
        // Its text is a stop, and again on its link: a screen reader names it after the dialog.
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog->findChild<QWidget*>(QStringLiteral("privacyText")))
                     ->text(QAccessible::Name),
                 QStringLiteral("用户隐私保护政策"));
        dialog->_tapURL();
        QTRY_COMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().path(), QStringLiteral("/msite/privacyStatement/index.shtml"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

        click(button(dialog, QStringLiteral("不同意")));
        QWidget* alert = app->findChild<QWidget*>(QStringLiteral("alertView"));
        QVERIFY(alert);
        QVERIFY(button(alert, QStringLiteral("退出")));
        QPointer<QWidget> alertGone(alert);
        click(button(alert, QStringLiteral("取消")));
        QTRY_VERIFY(alertGone.isNull());
        QVERIFY(app->findChild<PrivateProtocolPage*>()); // still waiting for a choice
        QTest::keyClick(dialog, Qt::Key_Escape);          // which Esc does not make
        QCOMPARE(app->navigator()->top(), static_cast<QWidget*>(dialog));
        QCOMPARE(Storages::getBool(QStringLiteral("PrivateProtocolShowed")), std::nullopt);
        QPointer<QWidget> dialogGone(dialog);
        click(button(dialog, QStringLiteral("同意并继续")));
        QTRY_VERIFY(dialogGone.isNull());
        QCOMPARE(Storages::getBool(QStringLiteral("PrivateProtocolShowed")), std::optional<bool>(true));
    }
};

QTEST_MAIN(TestHomePages)
#include "tst_window_home_pages.moc"
