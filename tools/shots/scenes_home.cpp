// The home page: channel column and channel pages with their blocks, the filter page, the
// sub-channel pages, the privacy dialog and the failure placeholder.
#include "my_app.h"
#include "scenes.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/video_filter_view_model.h"
#include "views/home/channel_block.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_focus_view.h"
#include "views/home/channel_view.h"
#include "views/home/home_page.h"
#include "views/home/sub_channel_view.h"
#include "views/project/hover_text.h"
#include "views/project/navigator.h"
#include "views/video_filter/video_filter_page.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace {

HomePage* homePage(Stage& s) { return qobject_cast<HomePage*>(s.app->navigator()->page(0)); }

// Shows channel `index` (closing any expand view) and waits for its page and pictures.
ChannelView* showChannel(Stage& s, int index)
{
    HomePageViewModel* state = s.app->homePageViewModel();
    Stage::waitFor([&] { return state->channelList().has_value(); });
    state->changeSelectChannelIndex(index);
    auto* page = qobject_cast<ChannelView*>(homePage(s)->pageStack()->widget(index));
    if (!page) return nullptr;
    Stage::waitFor([&] { return page->model()->loaded() && page->scrollArea(); });
    Stage::settle(800);
    return page;
}

// Scrolls the channel page so that `widget` starts 20 pixels below the top of the scroll view.
void scrollTo(ChannelView* page, QWidget* widget)
{
    if (!page || !widget) return;
    QWidget* body = page->scrollArea()->widget();
    page->scrollArea()->verticalScrollBar()->setValue(widget->mapTo(body, QPoint(0, 0)).y() - 20);
    Stage::settle(800);
}

template <typename T>
T* nth(QWidget* root, int n)
{
    const auto all = root ? root->findChildren<T*>() : QList<T*>();
    return n < all.size() ? all.at(n) : nullptr;
}

// Opens entrance `item` of the first channel's entrance strip in the expand slot.
QWidget* openEntrance(Stage& s, int item)
{
    ChannelView* page = showChannel(s, 0);
    if (!page) return nullptr;
    page->model()->clickChannelBlockContent(page, 0, item);
    QWidget* opened = homePage(s)->pageStack()->currentWidget();
    Stage::settle(1200);
    return opened;
}

const bool added = addScenes({
    {QStringLiteral("home_channels"), [](Stage& s) { showChannel(s, 0); }},
    {QStringLiteral("home_channel_lists"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         scrollTo(page, nth<ChannelBlockTitleView>(page, 0));
         s.hover(nth<ChannelHorizontalList>(page, 0));
     }},
    {QStringLiteral("home_channel_block_carousel_and_portrait_grid"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         scrollTo(page, nth<ChannelFocusView>(page, 1));
     }},
    {QStringLiteral("home_channel_landscape_grids_with_badges"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         scrollTo(page, nth<ChannelBlockTitleView>(page, 4));
         if (auto* card = nth<ChannelBlockCard>(nth<ChannelCardGrid>(page, 1), 1)) s.hover(card->title());
     }},
    {QStringLiteral("home_vip_channel"), [](Stage& s) { showChannel(s, 5); }},
    {QStringLiteral("home_vip_channel_member"), [](Stage& s) {
         s.signIn(true);
         showChannel(s, 5);
     }},
    {QStringLiteral("home_carousel_hovered"), [](Stage& s) {
         ChannelView* page = showChannel(s, 1);
         s.hover(nth<ChannelFocusView>(page, 0));
     }},
    {QStringLiteral("home_filter_page"), [](Stage& s) {
         auto* filter = qobject_cast<VideoFilterPage*>(openEntrance(s, 0));
         if (filter) Stage::waitFor([&] { return filter->model()->videoListLoaded(); });
         Stage::settle(800);
     }},
    {QStringLiteral("home_filter_page_vip_library"), [](Stage& s) { openEntrance(s, 1); }},
    {QStringLiteral("home_filter_page_collapsed"), [](Stage& s) {
         auto* filter = qobject_cast<VideoFilterPage*>(openEntrance(s, 0));
         if (!filter) return;
         Stage::waitFor([&] { return filter->model()->videoListLoaded(); });
         QScrollBar* bar = filter->body()->scrollArea()->verticalScrollBar();
         Stage::waitFor([&] { return bar->maximum() > 0; }, 5000);
         bar->setValue(bar->maximum() / 3);
         Stage::settle(800);
     }},
    {QStringLiteral("home_leader_board"), [](Stage& s) { openEntrance(s, 2); }},
    {QStringLiteral("home_sub_channel_filter"), [](Stage& s) { openEntrance(s, 3); }},
    {QStringLiteral("home_sub_channel_blocks"), [](Stage& s) { openEntrance(s, 4); }},
    {QStringLiteral("home_privacy_dialog"), [](Stage& s) {
         showChannel(s, 0);
         homePage(s)->showPrivateProtocol();
     }},
    {QStringLiteral("home_privacy_quit_alert"), [](Stage& s) {
         showChannel(s, 0);
         homePage(s)->showPrivateProtocol();
         Stage::settle(300);
         homePage(s)->showQuitAppAlert(s.app->navigator()->top());
     }},
    {QStringLiteral("home_failure_placeholder"), [](Stage& s) { s.push(new HomePagePlaceholder([] {})); }},
});

} // namespace
