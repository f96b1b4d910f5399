#include "base/service_config.h"
#include "generated/json/base/json_convert.h"
#include "player/player_page_scope.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/play_card_grid_view.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_sidebar_common.h"
#include "player/widget/player_sidebar_grid.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sticky_section_list.h"
#include "standin_server.h"
#include "tools/storages.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <boost/json.hpp>
#include <cstdio>

// The side panel over a 2,000-episode card (40 page labels, 100 recommendations and surrounding
// videos, 8 CMS blocks of 12), in one run:
// (a) from the card's arrival (its answer text in hand) to the common view painted, next to the
//     bare parse and decode of the same answer, which any client must do first;
// (b) the longest stall of the UI thread while the grid page pages through all 40 labels (each
//     unloaded page fetched from the stand-in service on its own thread) and while the common
//     view and the 2,000-cell page scroll end to end. A 60 Hz frame is the limit: 16 ms.

namespace {

namespace bj = boost::json;
constexpr int kEpisodes = 2000;
constexpr int kPageSize = 50;

bj::object video(int n, bool episode)
{
    bj::object v{{"vid", std::to_string(27820000 + n)},
                 {"pid", "10089001"},
                 {"cid", "2"},
                 {"nameCn", "山河故人录 第" + std::to_string(n) + "集"},
                 {"subTitle", "少年归乡，故人重逢"},
                 {"releaseDate", "2024-03-01"},
                 {"duration", "2650"},
                 {"episode", std::to_string(n)},
                 {"pay", n > 6 ? "1" : "0"},
                 {"videoTypeKey", episode ? "180001" : "180003"},
                 {"playCount", "123456"},
                 {"picAll", {{"400*225", "https://img.vora.test/v/" + std::to_string(n) + ".jpg"}}}};
    return v;
}

std::string largeCard()
{
    bj::array episodes, pagenavi, recData, surround, cms;
    for (int n = 1; n <= kEpisodes; ++n) episodes.push_back(video(n, true));
    for (int p = 0; p < kEpisodes / kPageSize; ++p)
        pagenavi.push_back(bj::string(std::to_string(p * kPageSize + 1) + "-" + std::to_string((p + 1) * kPageSize)));
    for (int n = 0; n < 100; ++n) {
        recData.push_back(bj::object{{"vid", std::to_string(27810000 + n)},
                                     {"pid", std::to_string(10087000 + n)},
                                     {"cid", "2"},
                                     {"type", "3"},
                                     {"title", "雪落江湖 第1集"},
                                     {"subname", "一剑寒光照九州"},
                                     {"pic400*225", "https://img.vora.test/r/" + std::to_string(n) + ".jpg"}});
        surround.push_back(video(5000 + n, false));
    }
    for (int b = 0; b < 8; ++b) {
        bj::array items;
        for (int n = 0; n < 12; ++n)
            items.push_back(bj::object{{"vid", std::to_string(27830000 + b * 12 + n)},
                                       {"pid", "10088001"},
                                       {"cid", "2"},
                                       {"nameCn", "烟雨江南"},
                                       {"subTitle", "江南烟雨里的悬案"},
                                       {"duration", "2650"},
                                       {"picList", {{"400x225", "https://img.vora.test/c/1.jpg"}}}});
        cms.push_back(bj::object{{"blockname", "热播好剧"}, {"list", items}});
    }
    bj::object body{
        {"intro", {{"desc", {{"nameCn", "山河故人录"}, {"playCount", "320000000"}, {"description", "乱世烽烟中。"}}}}},
        {"videoList",
         {{"style", "1"},
          {"title", "选集"},
          {"videoList", {{"pagenum", "1"}, {"pagenavi", pagenavi}, {"videoInfo", episodes}}}}},
        {"outerVideoList", {{"title", "周边视频"}, {"otherVideos", {{"videoInfo", surround}}}}},
        {"relate", {{"title", "猜你喜欢"}, {"recData", recData}}},
        {"cmsOperate", {{"cmsOperateList", cms}}},
        {"videoInfo", video(3, true)},
        {"albumInfo", {{"pid", "10089001"}, {"nameCn", "山河故人录"}, {"score", "8.6"}}},
        {"vipBanner", {{"nameCn", "开通会员 独播好剧抢先看"}}}};
    return bj::serialize(body);
}

// The longest gap between turns of a 1 ms timer is the longest stall of the UI thread.
struct StallProbe {
    qint64 longest = 0;
    QElapsedTimer tick;
    QTimer timer;
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (tick.isValid()) longest = std::max(longest, tick.elapsed() - 1);
            tick.restart();
        });
    }
    void start()
    {
        longest = 0;
        tick.invalidate();
        timer.start(1);
    }
    void stop() { timer.stop(); }
};

// Notes when a grid paints.
struct PaintWatch : QObject {
    bool seen = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<SidebarGridView*>(watched)) seen = true;
        return false;
    }
};

void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Takes a decoded card as the card model does when its answer arrives.
void takeCard(PlayCardVideoModel& card, PlayCardBody body)
{
    card.introDesc = body.intro ? body.intro->desc : std::nullopt;
    card.videoList = body.videoList;
    card.outerVideoList = body.outerVideoList;
    card.relate = body.relate;
    card.albumInfo = body.albumInfo;
    card.videoInfo = body.videoInfo;
    card.cmsOperate = body.cmsOperate;
    card.cardBody = std::move(body);
}

void scrollEndToEnd(QScrollBar* bar)
{
    for (int v = 0; v <= bar->maximum(); v += 40) {
        bar->setValue(v);
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    for (int v = bar->maximum(); v >= 0; v -= 40) {
        bar->setValue(v);
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktopBench"));
    QStandardPaths::setTestModeEnabled(true);
    standin::ServerThread server;
    if (!server.start()) {
        std::printf("bench_side_panel: the stand-in service did not start\n");
        return 1;
    }
    ServiceConfig::instance().reload(server->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    QCoro::waitFor(Storages::getInstance());

    const std::string answer = largeCard();

    // The reference: parse and decode of the same answer.
    QElapsedTimer clock;
    constexpr int kRounds = 5;
    qint64 decodeTotal = 0;
    for (int i = 0; i < kRounds; ++i) {
        clock.start();
        auto parsed = jsonv::parse(answer);
        PlayCardBody body = PlayCardBody::fromJson(std::move(*parsed));
        decodeTotal += clock.nsecsElapsed();
    }
    const double decodeMs = double(decodeTotal) / kRounds / 1e6;

    PlayerViewModel vm(QStringLiteral("27820003"), QStringLiteral("10089001"), QStringLiteral("2"), 0, nullptr);
    VoraSidebarNotifier notifier;
    VoraSidebarVisibilityNotifier visibility;
    VoraPlayerUIController ui;
    PaintWatch watch;
    app.installEventFilter(&watch);

    // (a) a fresh page per round: the card arrives, the common view is painted.
    double panelTotal = 0, worstPanel = 0;
    for (int i = 0; i < kRounds; ++i) {
        PlayCardVideoModel card(QStringLiteral("2"), QStringLiteral("10089001"), QStringLiteral("27820003"));
        PlayerPageScope scope;
        scope.viewModel = &vm;
        scope.cardModel = &card;
        scope.sidebarNotifier = &notifier;
        scope.sidebarVisibility = &visibility;
        scope.uiController = &ui;
        PlayerPageSideBar bar(scope);
        bar.resize(300, 720);
        bar.show();
        runFor(200);
        watch.seen = false;
        clock.start();
        auto parsed = jsonv::parse(answer);
        takeCard(card, PlayCardBody::fromJson(std::move(*parsed)));
        const qint64 decoded = clock.nsecsElapsed();
        Q_EMIT card.changed();
        while (!watch.seen && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 1);
        const double panel = double(clock.nsecsElapsed() - decoded) / 1e6;
        panelTotal += panel;
        worstPanel = std::max(worstPanel, panel);
    }
    const double panelMs = panelTotal / kRounds;

    // (b) one page kept for paging and scrolling.
    PlayCardVideoModel card(QStringLiteral("2"), QStringLiteral("10089001"), QStringLiteral("27820003"));
    {
        auto parsed = jsonv::parse(answer);
        takeCard(card, PlayCardBody::fromJson(std::move(*parsed)));
    }
    PlayerPageScope scope;
    scope.viewModel = &vm;
    scope.cardModel = &card;
    scope.sidebarNotifier = &notifier;
    scope.sidebarVisibility = &visibility;
    scope.uiController = &ui;
    notifier.changeSidebarStyle(SidebarStyle::CommonStyle);
    PlayerPageSideBar bar(scope);
    bar.resize(300, 720);
    bar.show();
    runFor(300);
    StallProbe stalls;

    auto* common = qobject_cast<PlayerSidebarCommon*>(bar.pageView());
    stalls.start();
    runFor(20);
    if (common) scrollEndToEnd(common->list()->verticalScrollBar());
    runFor(50);
    stalls.stop();
    const qint64 commonScrollStall = stalls.longest;

    stalls.start();
    runFor(20);
    notifier.changeSidebarStyle(SidebarStyle::GridStyle);
    runFor(100);
    stalls.stop();
    const qint64 openGridStall = stalls.longest;

    auto* gridPage = qobject_cast<PlayerSidebarGrid*>(bar.pageView());
    qint64 pagingStall = -1, gridScrollStall = -1;
    int loaded = 0;
    if (gridPage) {
        PlayCardGridView* pager = gridPage->pager();
        const int labels = int(pager->state().indicators.size());
        stalls.start();
        runFor(20);
        for (int i = 0; i < labels; ++i) {
            pager->clickLabel(i);
            QElapsedTimer wait;
            wait.start();
            // Until the page's answer is in (the card's own page needs none).
            while (i != 0 && !pager->state().pageItems(i) && wait.elapsed() < 3000)
                QApplication::processEvents(QEventLoop::AllEvents, 2);
            if (pager->state().pageItems(i)) ++loaded;
            runFor(16);
        }
        stalls.stop();
        pagingStall = stalls.longest;

        pager->clickLabel(0);
        runFor(50);
        auto* area = qobject_cast<QScrollArea*>(pager->findChild<QStackedWidget*>()->currentWidget());
        stalls.start();
        runFor(20);
        if (area) scrollEndToEnd(area->verticalScrollBar());
        runFor(50);
        stalls.stop();
        gridScrollStall = stalls.longest;
    }

    std::printf("(a) card arrival to the panel painted (2,000 episodes): %.1f ms, of which the panel %.1f ms "
                "(worst %.1f ms; target <= 50 ms); bare parse and decode of the same answer %.1f ms\n",
                decodeMs + panelMs, panelMs, worstPanel, decodeMs);
    std::printf("(b) longest UI-thread stall: paging through %d labels (%d pages shown) %lld ms, opening the grid "
                "page %lld ms, scrolling the common view end to end %lld ms, scrolling the 2,000-cell page end to "
                "end %lld ms (target <= 16 ms)\n",
                gridPage ? int(gridPage->pager()->state().indicators.size()) : 0, loaded, pagingStall, openGridStall,
                commonScrollStall, gridScrollStall);
    return 0;
}
