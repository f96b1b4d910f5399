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
#include "views/home/horizontal_pager.h"
#include "views/home/sub_channel_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/hover_text.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/error_view.h"
#include "views/project/history_overlay_view.h"
#include "views/project/navigator.h"
#include "views/project/popup_parts.h"
#include "views/video_filter/video_filter_page.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace {

// Page 0 is the navigator's bottom route; this gives null when that page is not a HomePage.
HomePage* homePage(Stage& s) { return qobject_cast<HomePage*>(s.app->navigator()->page(0)); }

// Shows channel `index` (closing any expand view) and waits for its page and pictures.
ChannelView* showChannel(Stage& s, int index)
{
    // Waits up to the default 20 seconds for the channel list, but the result is ignored, so a
    // timeout still goes on to select the index.
    HomePageViewModel* state = s.app->homePageViewModel();
    Stage::waitFor([&] { return state->channelList().has_value(); });
    state->changeSelectChannelIndex(index);
    // The stack's widget at the channel's index is taken as its page; null when that slot is empty
    // or is not a ChannelView.
    auto* page = qobject_cast<ChannelView*>(homePage(s)->pageStack()->widget(index));
    if (!page) return nullptr;
    // Also waits for the scroll area, because scrollTo uses it without checking.
    Stage::waitFor([&] { return page->model()->loaded() && page->scrollArea(); });
    // Rows paged by an earlier scene (the keyboard's focus pages them) start at their beginning.
    for (auto* list : page->findChildren<ChannelHorizontalList*>()) list->pager()->setOffset(0);
    for (auto* strip : page->findChildren<ChannelFilterEntrance*>()) strip->pager()->setOffset(0);
    // Gives pictures and the reset row offsets time to show.
    Stage::settle(800);
    return page;
}

// Scrolls the channel page so that `widget` starts 20 pixels below the top of the scroll view.
void scrollTo(ChannelView* page, QWidget* widget)
{
    if (!page || !widget) return;
    QWidget* body = page->scrollArea()->widget();
    // mapTo gives the widget's top in the scroll body's coordinates, so a block at y 1500 sets the
    // bar to 1480; QScrollBar clamps values outside its range.
    page->scrollArea()->verticalScrollBar()->setValue(widget->mapTo(body, QPoint(0, 0)).y() - 20);
    Stage::settle(800);
}

template <typename T>
T* nth(QWidget* root, int n)
{
    // findChildren searches the whole subtree in creation order; a null root gives an empty list,
    // so any n yields null.
    const auto all = root ? root->findChildren<T*>() : QList<T*>();
    // An n at or past the count gives null rather than failing.
    return n < all.size() ? all.at(n) : nullptr;
}

// Opens entrance `item` of the first channel's entrance strip in the expand slot.
QWidget* openEntrance(Stage& s, int item)
{
    ChannelView* page = showChannel(s, 0);
    if (!page) return nullptr;
    // Clicks item `item` of block 0 on channel 0, which makes the entrance's page current in the
    // home page's stack.
    page->model()->clickChannelBlockContent(page, 0, item);
    // Read straight after the click, before settling, so it is the widget the click made current.
    QWidget* opened = homePage(s)->pageStack()->currentWidget();
    Stage::settle(1200);
    return opened;
}

// Gives `w` the keyboard as a key press would, so that it shows the focus outline.
void focusByKeys(QWidget* w)
{
    if (!w) return;
    // Keyboard mode goes on before setFocus so the outline is drawn; resetStage turns it off again
    // before the next scene.
    KeyFocus::setKeyboardMode(true);
    w->setFocus(Qt::TabFocusReason);
    Stage::settle(600); // a paged row slides to it
}

// Registers the home scenes during static initialisation; main runs them in this vector's order,
// each after resetStage and each saved under its name.
const bool added = addScenes({
    {QStringLiteral("home_channels"), [](Stage& s) { showChannel(s, 0); }},
    {QStringLiteral("home_channel_lists"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         // The first block title goes to the top of the view and the pointer rests on the first
         // horizontal row, so its hover state is in the picture.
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
         // Hovers only when the second card of the second card grid exists.
         if (auto* card = nth<ChannelBlockCard>(nth<ChannelCardGrid>(page, 1), 1)) s.hover(card->title());
     }},
    {QStringLiteral("home_vip_channel"), [](Stage& s) { showChannel(s, 5); }},
    {QStringLiteral("home_vip_channel_member"), [](Stage& s) {
         // Signing in before the channel is shown lets the bars follow the member user first.
         s.signIn(true);
         showChannel(s, 5);
     }},
    {QStringLiteral("home_carousel_hovered"), [](Stage& s) {
         ChannelView* page = showChannel(s, 1);
         s.hover(nth<ChannelFocusView>(page, 0));
     }},
    {QStringLiteral("home_filter_page"), [](Stage& s) {
         auto* filter = qobject_cast<VideoFilterPage*>(openEntrance(s, 0));
         // Waits only when the opened page really is a filter page; the settle runs either way.
         if (filter) Stage::waitFor([&] { return filter->model()->videoListLoaded(); });
         Stage::settle(800);
     }},
    {QStringLiteral("home_filter_page_vip_library"), [](Stage& s) { openEntrance(s, 1); }},
    {QStringLiteral("home_filter_page_collapsed"), [](Stage& s) {
         auto* filter = qobject_cast<VideoFilterPage*>(openEntrance(s, 0));
         if (!filter) return;
         Stage::waitFor([&] { return filter->model()->videoListLoaded(); });
         QScrollBar* bar = filter->body()->scrollArea()->verticalScrollBar();
         // The bar's maximum stays 0 until the result list has room to scroll; after up to 5
         // seconds it scrolls a third of the way.
         Stage::waitFor([&] { return bar->maximum() > 0; }, 5000);
         bar->setValue(bar->maximum() / 3);
         Stage::settle(800);
     }},
    {QStringLiteral("home_leader_board"), [](Stage& s) { openEntrance(s, 2); }},
    {QStringLiteral("home_sub_channel_filter"), [](Stage& s) { openEntrance(s, 3); }},
    {QStringLiteral("home_sub_channel_blocks"), [](Stage& s) { openEntrance(s, 4); }},
    {QStringLiteral("home_privacy_dialog"), [](Stage& s) {
         showChannel(s, 0);
         // resetStage removed the start-up dialog, so it is opened again over channel 0.
         homePage(s)->showPrivateProtocol();
     }},
    {QStringLiteral("home_privacy_quit_alert"), [](Stage& s) {
         showChannel(s, 0);
         homePage(s)->showPrivateProtocol();
         Stage::settle(300);
         // Shown 300 ms after the dialog, over the navigator's top page.
         homePage(s)->showQuitAppAlert(s.app->navigator()->top());
     }},
    {QStringLiteral("home_failure_placeholder"),
     [](Stage& s) { s.push(new HomePagePlaceholder([] {}, new ErrorView([] {}))); }},
    {QStringLiteral("home_loading_placeholder"),
     [](Stage& s) { s.push(new HomePagePlaceholder([] {}, popup_parts::centredSpinner(nullptr))); }},
    {QStringLiteral("home_focus_card"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         ChannelCardGrid* grid = nth<ChannelCardGrid>(page, 1);
         // A missing grid passes null, which focusByKeys ignores.
         focusByKeys(grid ? grid->card(1) : nullptr);
     }},
    {QStringLiteral("home_focus_paged_row_card"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         auto* list = nth<ChannelHorizontalList>(page, 0);
         // Card 6 of a row with more than six cards is picked so that the focus pages the row;
         // focusByKeys settles 600 ms while it slides.
         focusByKeys(list && list->cardCount() > 6 ? list->card(6) : nullptr);
     }},
    {QStringLiteral("home_focus_channel_column"), [](Stage& s) {
         showChannel(s, 0);
         // The size check guards against a column with a single entry.
         focusByKeys(homePage(s)->tabs().size() > 1 ? homePage(s)->tabs()[1] : nullptr);
     }},
    {QStringLiteral("home_focus_entrance_chip"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         auto* strip = nth<ChannelFilterEntrance>(page, 0);
         focusByKeys(strip && strip->chipCount() > 2 ? strip->chipStop(2) : nullptr);
     }},
    {QStringLiteral("home_focus_carousel"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         focusByKeys(nth<ChannelFocusView>(page, 0));
     }},
    {QStringLiteral("home_focus_top_bar_refresh"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         auto* bar = nth<VoraNavigationBar>(page, 0);
         focusByKeys(bar ? bar->refreshButton() : nullptr);
     }},
    {QStringLiteral("home_focus_history_popup_row"), [](Stage& s) {
         ChannelView* page = showChannel(s, 0);
         auto* bar = nth<VoraNavigationBar>(page, 0);
         if (!bar) return;
         focusByKeys(bar->historyButton());
         // Return on the focused history button opens its pop-up as a real key press would.
         QTest::keyClick(s.window->windowHandle(), Qt::Key_Return);
         auto* view = bar->popup() ? bar->popup()->findChild<HistoryOverLayView*>() : nullptr;
         if (!view) return;
         // Lets the pop-up's own load finish first, so the rows fed below arrive after it.
         Stage::waitFor([&] { return !view->isLoading(); });
         std::vector<OVCloudRecordItemModel> records(3);
         const QStringList titles{QStringLiteral("梧巷"), QStringLiteral("疾潮"), QStringLiteral("背水一搏")};
         for (int i = 0; i < 3; ++i) {
             records[size_t(i)].title = titles.at(i);
             // htime runs 600, 1200 and 1800 against a vtime of 2700 for each of the three
             // records.
             records[size_t(i)].htime = 600 * (i + 1);
             records[size_t(i)].vtime = 2700;
         }
         // The records go straight to the view, since resetStage emptied the local history.
         view->received(records);
         Stage::settle(300);
         // Down then moves the keyboard's focus into the rows.
         QTest::keyClick(s.window->windowHandle(), Qt::Key_Down);
     }},
    {QStringLiteral("home_focus_filter_condition"), [](Stage& s) {
         auto* filter = qobject_cast<VideoFilterPage*>(openEntrance(s, 0));
         if (!filter) return;
         Stage::waitFor([&] { return filter->model()->videoListLoaded(); });
         auto* rows = filter->findChild<VideoFilterSelectView*>();
         focusByKeys(rows ? rows->itemStop(1, 0) : nullptr);
     }},
    {QStringLiteral("home_focus_filter_card"), [](Stage& s) {
         auto* filter = qobject_cast<VideoFilterPage*>(openEntrance(s, 0));
         if (!filter) return;
         // Needs at least two cards, because card(1) is the second one.
         Stage::waitFor([&] { return filter->model()->videoListLoaded() && filter->body()->grid()->count() > 1; });
         focusByKeys(filter->body()->grid()->card(1));
     }},
});

} // namespace
