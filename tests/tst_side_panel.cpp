#include "api/knetwork_tool.h"
#include "api/service/app_common_server.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "json_support.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/side_panel_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/format_duration.h"
#include "player/widget/format_play_count.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_sidebar_common.h"
#include "player/widget/player_sidebar_grid.h"
#include "player/widget/player_sidebar_list.h"
#include "player/widget/player_sidebar_intro.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "player/widget/sidebar_label_strip.h"
#include "player/widget/sticky_section_list.h"
#include "player/widget/vora_collected_btn.h"
#include "screen_reader.h"
#include "test_env.h"
#include "views/project/theme.h"
#include "view_models/user_view_model.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace sidepanel;

namespace {
constexpr int kWait = 20000;
const QString kToken = "tk-1893456000000";
const QString kSeries = "10086521";
const QString kDated = "10090311";

QCoro::Task<bool> online() { co_return true; }

QStringList numbered(int count)
{
    QStringList vids;
    for (int i = 0; i < count; ++i) vids << QString::number(1000 + i);
    return vids;
}

} // namespace

// The side panel: its decisions as tables, its pagers and favourite button against the stand-in.
class TestSidePanel : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    // A page's holders with its card loaded for `pid` and `vid`.
    struct Holders {
        std::unique_ptr<PlayerViewModel> vm;
        std::unique_ptr<PlayCardVideoModel> card;
        std::unique_ptr<VoraSidebarNotifier> notifier = std::make_unique<VoraSidebarNotifier>();
        std::unique_ptr<VoraSidebarVisibilityNotifier> visibility = std::make_unique<VoraSidebarVisibilityNotifier>();
        PlayerPageScope scope() const
        {
            PlayerPageScope s;
            s.viewModel = vm.get();
            s.cardModel = card.get();
            s.sidebarNotifier = notifier.get();
            s.sidebarVisibility = visibility.get();
            return s;
        }
    };
    std::unique_ptr<Holders> openCard(const QString& pid, const QString& vid)
    {
        auto page = std::make_unique<Holders>();
        page->vm = std::make_unique<PlayerViewModel>(vid, pid, QString("2"), 0, nullptr);
        page->card = std::make_unique<PlayCardVideoModel>(QString("2"), pid, vid);
        QSignalSpy changed(page->card.get(), &PlayCardVideoModel::changed);
        page->card->onRequestBodyData(vid);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWait); }();
        return page;
    }
    void signIn() { QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success")); }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        SessionTokenStore::setServiceName("VoraDesktop-tst_side_panel");
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
    }
    void init()
    {
        server->clearRequests();
        server->clearFailures();
    }

    // ---- formatters ------------------------------------------------------------------------

    void playCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1234") << qint64(1234) << "1230";
        QTest::newRow("9999 rounds up") << qint64(9999) << "1万";
        QTest::newRow("10000") << qint64(10000) << "1万";
        QTest::newRow("12345") << qint64(12345) << "1.23万";
        QTest::newRow("15000") << qint64(15000) << "1.5万";
        QTest::newRow("123456") << qint64(123456) << "12.3万";
        QTest::newRow("1234567") << qint64(1234567) << "123万";
        QTest::newRow("12345678") << qint64(12345678) << "1230万";
        QTest::newRow("99999999 rounds to 亿") << qint64(99999999) << "1亿";
        QTest::newRow("123456789") << qint64(123456789) << "1.23亿";
        QTest::newRow("half to even") << qint64(1235) << "1240";
    }
    void playCount()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatPlayCount(count), text);
    }

    void duration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("65 s") << qint64(65000) << "01:05";
        QTest::newRow("fraction dropped") << qint64(59999) << "00:59";
        QTest::newRow("one hour") << qint64(3600000) << "01:00:00";
        QTest::newRow("ten hours") << qint64(36000000) << "10:00:00";
        QTest::newRow("a hundred hours") << qint64(360000000) << "100:00:00";
    }
    void duration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(ms), text);
    }

    void cornerText_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero as it is") << "0" << "0";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("90 s") << "90" << "01:30";
        QTest::newRow("5400 s") << "5400" << "01:30:00";
        QTest::newRow("a date") << "2024-03-01" << "2024-03-01";
        QTest::newRow("leading zeros") << "0090" << "01:30";
        QTest::newRow("zeros only") << "000" << "000";
        QTest::newRow("plus sign") << "+5400" << "01:30:00";
        QTest::newRow("blanks around") << " 65 " << "01:05";
        QTest::newRow("a fraction as it is") << "90.5" << "90.5";
        // Server text at the edge of the range: formatted, never scaled past it.
        QTest::newRow("largest") << "9223372036854775807" << "2562047788015215:30:07";
        QTest::newRow("past the largest") << "9223372036854775808" << "9223372036854775808";
    }
    void cornerText()
    {
        QFETCH(QString, duration);
        QFETCH(QString, text);
        QCOMPARE(SidebarListItem::cornerText(duration), text);
    }

    // ---- windows ---------------------------------------------------------------------------

    void episodeWindow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("playing");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("40, playing 19") << 40 << "1019" << 12 << 26;
        QTest::newRow("40, playing 2") << 40 << "1002" << 0 << 14;
        QTest::newRow("40, playing 38") << 40 << "1038" << 25 << 39;
        QTest::newRow("40, playing the last") << 40 << "1039" << 25 << 39;
        QTest::newRow("10 episodes") << 10 << "1005" << 0 << 9;
        QTest::newRow("vid not found") << 40 << "999" << 0 << 14;
        QTest::newRow("empty") << 0 << "1000" << 0 << -1;
    }
    void episodeWindow()
    {
        QFETCH(int, count);
        QFETCH(QString, playing);
        QFETCH(int, start);
        QFETCH(int, end);
        const GridWindow w = gridWindow(numbered(count), playing);
        QCOMPARE(w.start, start);
        QCOMPARE(w.end, end);
    }

    void threeItemWindow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("5, second playing") << 5 << 1 << 0 << 3;
        QTest::newRow("5, last playing") << 5 << 4 << 2 << 5;
        QTest::newRow("5, first playing") << 5 << 0 << 0 << 3;
        QTest::newRow("2 items") << 2 << 1 << 0 << 2;
        QTest::newRow("none") << 0 << 0 << 0 << 0;
    }
    void threeItemWindow()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, first);
        QFETCH(int, last);
        const Range r = getSublist(count, index);
        QCOMPARE(r.first, first);
        QCOMPARE(r.last, last);
    }

    // ---- pages and buttons -----------------------------------------------------------------

    void pageChoice_data()
    {
        QTest::addColumn<bool>("offlineCard");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("page");
        QTest::newRow("offline card beats the hidden flag") << true << false << 0 << int(Page::Nonet);
        QTest::newRow("hidden") << false << false << 2 << int(Page::Hidden);
        QTest::newRow("grid") << false << true << int(SidebarStyle::GridStyle) << int(Page::Grid);
        QTest::newRow("cms") << false << true << int(SidebarStyle::CmsStyle) << int(Page::Cms);
        QTest::newRow("no connection") << false << true << int(SidebarStyle::Nonet) << int(Page::Nonet);
        QTest::newRow("style outside the table") << false << true << 42 << int(Page::Common);
    }
    void pageChoice()
    {
        QFETCH(bool, offlineCard);
        QFETCH(bool, visible);
        QFETCH(int, style);
        QFETCH(int, page);
        QCOMPARE(int(pageFor(offlineCard ? CardErrorType::NoNet : CardErrorType::NoData, visible, style)), page);
    }

    void episodesButton_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("show"); // -1: no episode block
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<int>("styleAfter"); // -1: none chosen
        QTest::newRow("grid showing: hides") << true << int(SidebarStyle::GridStyle) << int(MovieShowStyle::MovieShowWithMatrix)
                                            << false << int(SidebarStyle::GridStyle);
        QTest::newRow("list showing: hides") << true << int(SidebarStyle::ListStyle) << int(MovieShowStyle::MovieShowWithDate)
                                            << false << int(SidebarStyle::ListStyle);
        QTest::newRow("intro showing, series") << true << int(SidebarStyle::IntroStyle)
                                               << int(MovieShowStyle::MovieShowWithMatrix) << true << int(SidebarStyle::GridStyle);
        QTest::newRow("hidden, dated show") << false << int(SidebarStyle::CommonStyle)
                                            << int(MovieShowStyle::MovieShowWithDate) << true << int(SidebarStyle::ListStyle);
        QTest::newRow("hidden grid shows again") << false << int(SidebarStyle::GridStyle)
                                                 << int(MovieShowStyle::MovieShowWithMatrix) << true << int(SidebarStyle::GridStyle);
        QTest::newRow("other style: nothing chosen") << true << int(SidebarStyle::CommonStyle)
                                                     << int(MovieShowStyle::MovieShowWithButton) << true << -1;
        QTest::newRow("no block") << true << int(SidebarStyle::CommonStyle) << -1 << true << -1;
    }
    void episodesButton()
    {
        QFETCH(bool, visible);
        QFETCH(int, current);
        QFETCH(int, show);
        QFETCH(bool, visibleAfter);
        QFETCH(int, styleAfter);
        const auto tap = episodesTap(visible, SidebarStyle(current),
                                     show < 0 ? std::nullopt : std::optional<MovieShowStyle>(MovieShowStyle(show)));
        QCOMPARE(tap.visible, visibleAfter);
        QCOMPARE(tap.style ? int(*tap.style) : -1, styleAfter);
    }

    void favouriteToasts()
    {
        QCOMPARE(favouriteToast(true, false), QString("已取消收藏"));
        QCOMPARE(favouriteToast(true, true), QString("已取消收藏失败"));
        QCOMPARE(favouriteToast(false, true), QString("收藏成功"));
        QCOMPARE(favouriteToast(false, false), QString("收藏失败"));
    }

    // ---- tap dispatch ------------------------------------------------------------------------

    void rowTaps()
    {
        PlayerViewModel vm(QString("27730003"), kSeries, QString("2"), 0, nullptr);
        vm.codeType = VideoCodeType::VIDEO_CODE_720P;
        // No player value yet: speed and volume go on as -1.
        RowTap other = rowTap(playingOf(vm), "10087101", "27810001", "2", false);
        QCOMPARE(int(other.action), int(RowTap::Action::ReplacePage));
        QCOMPARE(other.vid, QString("27810001"));
        QCOMPARE(other.pid, QString("10087101"));
        QCOMPARE(other.handOver.speed, -1.0);
        QCOMPARE(other.handOver.volume, -1.0);
        QCOMPARE(other.handOver.codeType, VideoCodeType::VIDEO_CODE_720P);
        QCOMPARE(other.handOver.pid, kSeries);

        VideoPlayerValue value;
        value.playbackSpeed = 1.5;
        value.volume = 0.4;
        vm.lastPlayerValue = value;
        other = rowTap(playingOf(vm), "10087101", "27810001", "2", false);
        QCOMPARE(other.handOver.speed, 1.5);
        QCOMPARE(other.handOver.volume, 0.4);

        const RowTap same = rowTap(playingOf(vm), kSeries, "27730007", "2", false);
        QCOMPARE(int(same.action), int(RowTap::Action::SwitchInPlace));
        QCOMPARE(same.vid, QString("27730007"));

        QCOMPARE(int(rowTap(playingOf(vm), kSeries, "27730003", "2", true).action), int(RowTap::Action::None));

        // A page opened by album only: the album comes from the play item.
        PlayerViewModel byAlbum(std::nullopt, std::nullopt, QString("2"), 0, nullptr);
        byAlbum.playItem->pid = kSeries;
        QCOMPARE(int(rowTap(playingOf(byAlbum), kSeries, "27730009", "2", false).action),
                 int(RowTap::Action::SwitchInPlace));
    }

    // A row's tap runs its extra action; a selected row runs only that.
    void selectedRowRunsOnlyItsAction()
    {
        PlayerViewModel vm(QString("27730003"), kSeries, QString("2"), 0, nullptr);
        PlayerPageScope scope;
        scope.viewModel = &vm;
        int pressed = 0;
        ListItemArgs args;
        args.pid = kSeries;
        args.vid = "27730003";
        args.isSelected = true;
        args.onPressed = [&] { ++pressed; };
        SidebarListItem row(scope, args);
        row.tap();
        QCOMPARE(pressed, 1);
        QCOMPARE(vm.vid, std::optional<QString>("27730003"));
    }

    // ---- pagers ------------------------------------------------------------------------------

    void gridPager()
    {
        auto page = openCard(kSeries, "27730003");
        auto held = page->card->videoList->getCommonVideoList();
        PlayCardPagesModel pages;
        GridPagerState state(held, &pages);
        QCOMPARE(state.indicators.size(), 2);
        QCOMPARE(state.heldPage(), 0);
        QCOMPARE(state.currentPage, 0);
        QCOMPARE(int(state.pageItems(0)->size()), 50);
        QVERIFY(!state.pageItems(1));

        // The label of an unloaded page asks once: not again while it loads, nor once it has come.
        QVERIFY(state.labelClicked(1));
        QSignalSpy changed(&pages, &PlayCardPagesModel::changed);
        auto task = pages.getEpisodeVListUrl(2, kSeries);
        QVERIFY(!state.labelClicked(1));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWait);
        QVERIFY(!state.labelClicked(1));
        QCOMPARE(server->requestsTo("/play/vlist").size(), 1);
        QVERIFY(state.pageItems(1) && !state.pageItems(1)->empty());

        // A cell chosen on page 2: the held list (the one the next video is chosen from) is page 2.
        const QString chosen = state.pageItems(1)->front().vid.value_or(QString());
        QVERIFY(state.select(chosen));
        QCOMPARE(held->pagenum, std::optional<QString>("2"));
        QCOMPARE(held->videoInfo->front().vid, std::optional<QString>(chosen));
        QCOMPARE(page->card->videoList->getCommonVideoList().get(), held.get());
        QCOMPARE(state.heldPage(), 1);
        // The card's own page now comes from the pages model: empty until its label loads it.
        QVERIFY(!state.pageItems(0));
        QVERIFY(!state.select(chosen));
    }

    void yearPager()
    {
        auto page = openCard(kDated, "28800020");
        auto held = page->card->videoList->getVarityShowVideoList();
        PlayCardPagesModel pages;
        YearPagerState state(held, &pages);
        QCOMPARE(state.indicators, QStringList({"2024", "2023", "2022"}));
        const int start = state.currentPage;
        QVERIFY(start >= 0);
        QVERIFY(state.pageItems(start));

        const int other = start == 0 ? 1 : 0;
        QVERIFY(state.labelClicked(other));
        // A row cannot be chosen on a year still loading, but the step keeps the list sound if it is.
        state.select("x");
        QCOMPARE(held->selectedIndex, std::optional<int>(other));
        QCOMPARE(held->videoListModel->year, std::optional<QString>(state.indicators.at(other)));
        QVERIFY(held->videoListModel->videoInfo && held->videoListModel->videoInfo->empty());
    }

    // From five labels on the strip narrows for the arrows; the year strip also moves its padding
    // to the right.
    void labelStrip_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("years");
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<int>("width");
        QTest::addColumn<QMargins>("padding");
        QTest::newRow("4 pages") << 4 << false << false << 286 << QMargins();
        QTest::newRow("5 pages") << 5 << false << true << 238 << QMargins();
        QTest::newRow("6 pages") << 6 << false << true << 238 << QMargins();
        QTest::newRow("4 years") << 4 << true << false << 286 << QMargins(14, 0, 0, 0);
        QTest::newRow("5 years") << 5 << true << true << 238 << QMargins(0, 0, 14, 0);
        QTest::newRow("6 years") << 6 << true << true << 238 << QMargins(0, 0, 14, 0);
    }
    void labelStrip()
    {
        QFETCH(int, count);
        QFETCH(bool, years);
        QFETCH(bool, arrows);
        QFETCH(int, width);
        QFETCH(QMargins, padding);
        QStringList labels;
        for (int i = 0; i < count; ++i) labels << QString::number(2024 - i);
        SidebarLabelStrip strip(labels, 0, years ? SidebarLabelStrip::Style::Years : SidebarLabelStrip::Style::Pages);
        QCOMPARE(strip.hasArrows(), arrows);
        QCOMPARE(strip.stripWidth(), width);
        auto* area = strip.findChild<QScrollArea*>();
        QVERIFY(area);
        QCOMPARE(area->width(), width);
        QCOMPARE(strip.labelAt(0)->parentWidget()->layout()->contentsMargins(), padding);
    }

    // The year index counts among the years, not among every key of the answer.
    void selectedIndexCountsYears()
    {
        const auto map = testjson::parse(
            R"({"total":[{"vid":"1"}],"2024":[],"note":"x","2023":[{"vid":"2","subTitle":"a"}],"2022":[]})");
        const auto model = PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict(map);
        QCOMPARE(model.yearList, QStringList({"2024", "2023", "2022"}));
        QCOMPARE(model.selectedIndex, std::optional<int>(1));
        QCOMPARE(model.getNextYear(), std::optional<QString>("2022"));
    }

    // ---- replies overtaken -------------------------------------------------------------------

    void staleCardReplyDropped()
    {
        PlayCardVideoModel card(QString("2"), kDated, "28800020");
        QSignalSpy changed(&card, &PlayCardVideoModel::changed);
        server->injectFailure("/play/cards", {standin::Failure::Kind::Slow, 200, 1500, 1});
        card.onRequestBodyData("28800020");
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/play/cards").size(), 1, kWait);
        card.pid = kSeries;
        card.onRequestBodyData("27730003");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWait);
        QCOMPARE(card.videoList->getStyle(), MovieShowStyle::MovieShowWithMatrix);
        // The slow dated card arrives later and is dropped.
        QTest::qWait(2500);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(card.videoList->getStyle(), MovieShowStyle::MovieShowWithMatrix);
    }

    void staleYearReplyKeepsTheCurrentYear()
    {
        PlayCardPagesModel pages;
        QSignalSpy changed(&pages, &PlayCardPagesModel::changed);
        server->injectFailure("/play/vlist", {standin::Failure::Kind::Slow, 200, 1500, 1});
        auto slow = pages.getPeriodsVListUrl(kDated, "2023");
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/play/vlist").size(), 1, kWait);
        // Asked again while on its way: nothing is sent.
        auto again = pages.getPeriodsVListUrl(kDated, "2023");
        auto fast = pages.getPeriodsVListUrl(kDated, "2022");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, kWait);
        QCOMPARE(server->requestsTo("/play/vlist").size(), 2);
        QVERIFY(pages.yearCache.contains("2023") && pages.yearCache.contains("2022"));
        // The current year is the newer request's (2022's answer lists 2017), not the late 2023.
        QVERIFY(pages.currentYearModel);
        QVERIFY(pages.currentYearModel->yearList.contains("2017"));
    }

    // ---- favourite ---------------------------------------------------------------------------

    void favouriteFollowsAnInPlaceSwitch()
    {
        signIn();
        // Start from an album that is no favourite.
        QCoro::waitFor(APPCommonServer::removeFavWithVideoInfo([](bool) {}, kSeries, "27730003"));
        // A callback that owns heap state is called once and freed once.
        QString seen;
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo(
            [held = QString("held state"), &seen](bool) { seen = held; }, kSeries, "27730003"));
        QCOMPARE(seen, QString("held state"));
        PlayerViewModel vm(QString("27730003"), kSeries, QString("2"), 0, nullptr);
        VoraCollectedBtn button(&vm);
        QSignalSpy answered(&button, &VoraCollectedBtn::answered);
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, kWait);
        QVERIFY(!button.isCollected());
        QCOMPARE(button.accessibleName(), QString("收藏"));

        server->clearRequests();
        button.tap();
        button.tap(); // a second tap while the first is on its way sends nothing
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 2, kWait);
        QVERIFY(button.isCollected());
        QCOMPARE(server->requestsTo("/favorite/add").size(), 1);
        QCOMPARE(server->requestsTo("/favorite/add").last().queryValue("video_id"), QString("27730003"));

        // The page switches to episode 4 in place: the button reads its ids and the state again.
        vm.vid = QString("27730004");
        Q_EMIT vm.changed();
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 3, kWait);
        QCOMPARE(button.videoId(), QString("27730004"));
        QCOMPARE(server->requestsTo("/favorite/isfavorite").last().queryValue("video_id"), QString("27730004"));
        QVERIFY(button.isCollected()); // the stand-in keeps favourites per album

        // Removing acts on what plays now, never on the previous episode.
        button.tap();
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 4, kWait);
        QVERIFY(!button.isCollected());
        QCOMPARE(server->requestsTo("/favorite/delete").last().queryValue("video_id"), QString("27730004"));
        bool state = true;
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo([&](bool v) { state = v; }, kSeries, "27730001"));
        QVERIFY(!state);
    }

    void favouriteSignedOutOpensSignIn()
    {
        UserInfoServer::loginOut({});
        QTRY_VERIFY_WITH_TIMEOUT(!UserInfoServer::isLogin(), kWait);
        int opened = 0;
        UserInfoServer::setLoginPageOpener([&](QWidget*) { ++opened; });
        PlayerViewModel vm(QString("27730003"), kSeries, QString("2"), 0, nullptr);
        VoraCollectedBtn button(&vm);
        server->clearRequests();
        button.tap();
        QCOMPARE(opened, 1);
        QVERIFY(server->requestsTo("/favorite/add").isEmpty());
        UserInfoServer::setLoginPageOpener({});
    }

    // ---- views -------------------------------------------------------------------------------

    // Server text stays text: a title that looks like markup is drawn as it is.
    void serverTextIsPlain()
    {
        PlayerPageScope scope;
        ListItemArgs args;
        args.title = "<img src=file:///etc/passwd>";
        args.duration = "<b>x</b>";
        SidebarListItem row(scope, args);
        QCOMPARE(row.titleView()->text(), args.title);
        QCOMPARE(row.cornerLabel()->textFormat(), Qt::PlainText);
        const QString html = PlayerSidebarIntro::synopsisHtml("<img src=file:///etc/passwd>");
        QVERIFY(!html.contains("<img"));
        QVERIFY(html.contains("&lt;img"));
        QVERIFY(html.contains("line-height:150%"));
    }

    // The episode grid's keys, five cells a row: a key with no cell that way is left unused (the
    // list around takes it); Down into a shorter last row reaches its last cell, also from above
    // the gap after it.
    void gridKeys_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to"); // -1: the key is not the grid's
        //  0 1 2 3 4
        //  5 6
        QTest::newRow("down into the short row, same column") << 7 << 0 << int(Qt::Key_Down) << 5;
        QTest::newRow("down above the short row's last") << 7 << 1 << int(Qt::Key_Down) << 6;
        QTest::newRow("down above the gap") << 7 << 3 << int(Qt::Key_Down) << 6;
        QTest::newRow("down above the gap, last column") << 7 << 4 << int(Qt::Key_Down) << 6;
        QTest::newRow("down from the last row") << 7 << 5 << int(Qt::Key_Down) << -1;
        QTest::newRow("up from the short row") << 7 << 6 << int(Qt::Key_Up) << 1;
        QTest::newRow("up from the first row") << 7 << 2 << int(Qt::Key_Up) << -1;
        QTest::newRow("right at the short row's end") << 7 << 6 << int(Qt::Key_Right) << -1;
        QTest::newRow("right at a full row's end") << 7 << 4 << int(Qt::Key_Right) << -1;
        QTest::newRow("left at a row's start") << 7 << 5 << int(Qt::Key_Left) << -1;
        QTest::newRow("end") << 7 << 1 << int(Qt::Key_End) << 6;
        QTest::newRow("home") << 7 << 6 << int(Qt::Key_Home) << 0;
        QTest::newRow("down between full rows") << 10 << 4 << int(Qt::Key_Down) << 9;
        QTest::newRow("down from one row") << 3 << 1 << int(Qt::Key_Down) << -1;
        //  0 1 2 3 4
        //  5 6 7 8 9
        //  10
        QTest::newRow("down to a single last cell") << 11 << 9 << int(Qt::Key_Down) << 10;
    }
    void gridKeys()
    {
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        PlayerPageScope scope;
        SidebarGridView grid(scope);
        std::vector<GridCell> cells(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) cells[size_t(i)].title = QString::number(i + 1);
        grid.setCells(std::move(cells));
        grid.setFocusedCell(from);
        QCOMPARE(grid.focusedCell(), from);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        QCOMPARE(press.isAccepted(), to >= 0);
        QCOMPARE(grid.focusedCell(), to >= 0 ? to : from);
        QCOMPARE(grid.accessibleName(), QStringLiteral("选集：") + QString::number(grid.focusedCell() + 1));
    }

    // A screen reader hears the cell the keyboard is on, selected when it is the episode playing,
    // and is told as the keyboard moves onto it and off it.
    void gridSaysTheEpisodePlaying()
    {
        AccessibilityRecorder reader;
        PlayerPageScope scope;
        SidebarGridView grid(scope);
        std::vector<GridCell> cells(3);
        for (int i = 0; i < 3; ++i) cells[size_t(i)].title = QString("第%1集").arg(i + 1);
        cells[1].isSelected = true;
        grid.setCells(std::move(cells));
        grid.setFocusedCell(0);
        QCOMPARE(heardOf(&grid), QString("ListItem 选集：第1集 selectable"));
        QAccessible::State selected;
        selected.selected = true;
        QVERIFY(!AccessibilityRecorder::told(&grid, selected));
        grid.setFocusedCell(1);
        QCOMPARE(heardOf(&grid), QString("ListItem 选集：第2集 selectable selected"));
        QVERIFY(AccessibilityRecorder::told(&grid, selected));
        AccessibilityRecorder::stateChanges.clear();
        grid.setFocusedCell(2);
        QCOMPARE(heardOf(&grid), QString("ListItem 选集：第3集 selectable"));
        QVERIFY(AccessibilityRecorder::told(&grid, selected));
    }

    void commonViewOfASeries()
    {
        auto page = openCard(kSeries, "27730020");
        PlayerSidebarCommon common(page->scope());
        common.resize(300, 600);
        common.show();
        QVERIFY(QTest::qWaitForWindowExposed(&common));
        SidebarGridView* grid = common.gridView();
        QVERIFY(grid);
        QCOMPARE(int(grid->cells().size()), 15);
        QCOMPARE(grid->cells().front().vid, QString("27730013"));
        QVERIFY(grid->cells()[7].isSelected);
        QTRY_VERIFY(grid->isAnimating());

        // Headers: the title block, the episodes, surroundings, guess-you-like and each CMS block.
        QList<QWidget*> headers;
        for (QWidget* w : common.list()->column()->findChildren<QWidget*>("sectionHeader", Qt::FindDirectChildrenOnly))
            headers << w;
        QVERIFY(headers.size() >= 4);

        // Scrolled down, a section's header stays pinned at the top.
        QVERIFY(!common.list()->pinnedHeader());
        common.list()->verticalScrollBar()->setValue(common.list()->verticalScrollBar()->maximum());
        QTRY_VERIFY(common.list()->pinnedHeader());
        QCOMPARE(common.list()->pinnedHeader()->y(), 0);

        // The title header opens the introduction.
        auto* title = common.findChild<QWidget*>("titleHeader");
        QVERIFY(title);
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(page->notifier->style, SidebarStyle::IntroStyle);
    }

    // The full pagers' pages stand on the panel colour down to the bottom, once shown.
    void pagerPagesOnThePanelColour_data()
    {
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("vid");
        QTest::addColumn<bool>("grid");
        QTest::newRow("episode grid") << kSeries << "27730020" << true;
        QTest::newRow("dated list") << kDated << "28800020" << false;
    }
    void pagerPagesOnThePanelColour()
    {
        QFETCH(QString, pid);
        QFETCH(QString, vid);
        QFETCH(bool, grid);
        auto page = openCard(pid, vid);
        // Inside a style sheet, as in the player page: a widget moved in it is polished again.
        QWidget host;
        host.setObjectName("playerPage");
        host.setStyleSheet("#playerPage { background: black; }");
        host.resize(300, 1400);
        QWidget* pager = grid ? static_cast<QWidget*>(new PlayerSidebarGrid(page->scope(), &host))
                              : new PlayerSidebarList(page->scope(), &host);
        pager->resize(host.size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage picture = pager->grab().toImage();
        QCOMPARE(QColor(picture.pixel(picture.width() / 2, picture.height() - 4)), Theme::sidePanel);
    }

    // The no-network card shows whatever the flag says, and goes once a connection returns.
    void noNetworkCard()
    {
        auto page = openCard(kSeries, "27730003");
        page->card->cardError = CardErrorType::NoNet;
        page->visibility->visible = false;
        PlayerPageSideBar bar(page->scope());
        QCOMPARE(int(bar.page()), int(Page::Nonet));
        QSignalSpy changed(page->card.get(), &PlayCardVideoModel::changed);
        page->visibility->visible = true;
        page->notifier->changeSidebarStyle(SidebarStyle::CommonStyle);
        QCOMPARE(int(bar.page()), int(Page::Common));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kWait);
        QCOMPARE(page->card->cardError, CardErrorType::NoData);
        QCOMPARE(int(bar.page()), int(Page::Common));
    }
};

QTEST_MAIN(TestSidePanel)
#include "tst_side_panel.moc"
