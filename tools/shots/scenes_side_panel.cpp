// The player page's side panel: the common view of a series and of a dated show, the full pages
// behind each "更多", the introduction, the no-network card and the favourite button both ways.
#include "my_app.h"
#include "player/control/media_player_helper.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_sidebar_common.h"
#include "player/widget/player_view.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "player/widget/vora_collected_btn.h"
#include "player_stage.h"
#include "scenes.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"

namespace {

// Vid and pid of the series; the pair for the dated show follows.
const QString kSeriesVid = QStringLiteral("27730020");
const QString kSeriesPid = QStringLiteral("10086521");
const QString kShowVid = QStringLiteral("28800020");
const QString kShowPid = QStringLiteral("10090311");

// Opens the page, waits for its card and its first frame, and pauses it.
VoraPlayerPage* openWithCard(Stage& stage, const QString& vid, const QString& pid)
{
    // Returns null when the page cannot be entered, and showStyle and favourite then do nothing
    // with it.
    VoraPlayerPage* page = enterPlayerPage(stage, vid, pid);
    if (!page) return nullptr;
    // The card model must exist and hold a card body before the side panel has anything to show.
    Stage::waitFor([&] { return page->scope().cardModel && page->scope().cardModel->cardBody.has_value(); });
    VoraPlayerScreen* screen = nullptr;
    Stage::waitFor([&] {
        screen = page->playerView()->screen();
        // Unlike the player scenes, only the screen being inited and one second of position are
        // needed, with no check on drawn frames.
        return screen && screen->isInited() && screen->mediaPlayerHelper()->value().position >= 1000;
    });
    pausePlayer(screen);
    Stage::settle(600); // thumbnails
    return page;
}

// Switches the side panel to `style` through the sidebar notifier, then waits 800 ms; a null page
// does nothing. The index defaults to 0.
void showStyle(VoraPlayerPage* page, SidebarStyle style, int index = 0)
{
    if (!page) return;
    page->scope().sidebarNotifier->changeSidebarStyle(style, index);
    Stage::settle(800);
}

VoraCollectedBtn* favourite(VoraPlayerPage* page)
{
    // qobject_cast gives null when the panel's current view is not a PlayerSidebarCommon, so the
    // whole chain yields null instead of failing.
    auto* common = page ? qobject_cast<PlayerSidebarCommon*>(page->sideBar()->pageView()) : nullptr;
    return common ? common->favouriteButton() : nullptr;
}

const bool added = addScenes({
    {QStringLiteral("side_panel_series"), [](Stage& stage) { openWithCard(stage, kSeriesVid, kSeriesPid); }},
    {QStringLiteral("side_panel_variety"), [](Stage& stage) { openWithCard(stage, kShowVid, kShowPid); }},
    {QStringLiteral("side_panel_more_episodes"),
     [](Stage& stage) { showStyle(openWithCard(stage, kSeriesVid, kSeriesPid), SidebarStyle::GridStyle); }},
    {QStringLiteral("side_panel_more_years"),
     [](Stage& stage) { showStyle(openWithCard(stage, kShowVid, kShowPid), SidebarStyle::ListStyle); }},
    {QStringLiteral("side_panel_more_outer"),
     [](Stage& stage) { showStyle(openWithCard(stage, kSeriesVid, kSeriesPid), SidebarStyle::OuterStyle); }},
    {QStringLiteral("side_panel_more_rec"),
     [](Stage& stage) { showStyle(openWithCard(stage, kSeriesVid, kSeriesPid), SidebarStyle::RecStyle); }},
    {QStringLiteral("side_panel_more_cms"),
     [](Stage& stage) { showStyle(openWithCard(stage, kSeriesVid, kSeriesPid), SidebarStyle::CmsStyle, 0); }},
    {QStringLiteral("side_panel_intro"),
     [](Stage& stage) { showStyle(openWithCard(stage, kSeriesVid, kSeriesPid), SidebarStyle::IntroStyle); }},
    // The keyboard's outline on an episode of the grid (not the playing one) and on a row.
    {QStringLiteral("side_panel_focus_episode"),
     [](Stage& stage) {
         VoraPlayerPage* page = openWithCard(stage, kSeriesVid, kSeriesPid);
         auto* common = page ? qobject_cast<PlayerSidebarCommon*>(page->sideBar()->pageView()) : nullptr;
         SidebarGridView* grid = common ? common->gridView() : nullptr;
         if (!grid) return;
         KeyFocus::setKeyboardMode(true);
         grid->setFocus(Qt::TabFocusReason);
         // Cell 2 is chosen unless it already has focus, in which case cell 3 is; for example, a
         // focused cell of 2 gives 3, and any other value gives 2.
         grid->setFocusedCell(grid->focusedCell() == 2 ? 3 : 2);
         Stage::settle(200);
     }},
    {QStringLiteral("side_panel_focus_row"),
     [](Stage& stage) {
         VoraPlayerPage* page = openWithCard(stage, kSeriesVid, kSeriesPid);
         if (!page) return;
         // Every SidebarListItem under the side bar, in child order; at least two are needed, and
         // the second takes focus.
         const QList<SidebarListItem*> rows = page->sideBar()->findChildren<SidebarListItem*>();
         if (rows.size() < 2) return;
         KeyFocus::setKeyboardMode(true);
         rows.at(1)->setFocus(Qt::TabFocusReason);
         Stage::settle(300);
     }},
    {QStringLiteral("side_panel_nonet"),
     [](Stage& stage) {
         VoraPlayerPage* page = openWithCard(stage, kSeriesVid, kSeriesPid);
         if (!page) return;
         // The error is written straight into the card model, so changed is emitted by hand for
         // the panel to show the no-network card.
         page->scope().cardModel->cardError = CardErrorType::NoNet;
         Q_EMIT page->scope().cardModel->changed();
         Stage::settle(400);
     }},
    {QStringLiteral("side_panel_favourite_off"),
     [](Stage& stage) {
         stage.signIn(false);
         VoraCollectedBtn* button = favourite(openWithCard(stage, kSeriesVid, kSeriesPid));
         // The wait lasts until the button is no longer busy, so the shot shows its settled state.
         if (button) Stage::waitFor([&] { return !button->isBusy(); });
     }},
    {QStringLiteral("side_panel_favourite_on"),
     [](Stage& stage) {
         stage.signIn(false);
         VoraCollectedBtn* button = favourite(openWithCard(stage, kSeriesVid, kSeriesPid));
         if (!button) return;
         Stage::waitFor([&] { return !button->isBusy(); });
         // The harness has no credential store to sign requests with: the added state is shown
         // as its answer would show it.
         button->setCollected(true);
         Stage::settle(200);
     }},
});

} // namespace
