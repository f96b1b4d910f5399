// The player page: the picture with its control bar, the status views, the preview strips and
// paywalls, and the bar's menus and volume dialog.
#include "my_app.h"
#include "player/control/media_player_helper.h"
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_video_view.h"
#include "player_stage.h"
#include "scenes.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"

namespace {

// The sample card's first episode: a free video with a next episode.
const QString kVid = QStringLiteral("27730001");
// Every scene in this file opens its page with this pid, because none passes one to openPage or
// openPlaying.
const QString kPid = QStringLiteral("10086521");

// A thin wrapper over enterPlayerPage; it returns null when no page could be entered, and callers
// check for that.
VoraPlayerPage* openPage(Stage& stage, const QString& vid, const QString& pid = kPid)
{
    return enterPlayerPage(stage, vid, pid);
}

// Opens the page and waits until the picture is drawn at the given position (seconds).
VoraPlayerScreen* openPlaying(Stage& stage, const QString& vid, VoraPlayerPage** pageOut = nullptr, int atSeconds = 2)
{
    // Playback is ready only once the screen exists, is inited, has drawn at least one frame, and
    // its position reaches atSeconds * 1000 ms. For example, the default 2 needs position >= 2000,
    // while 0 needs only the first drawn frame.
    VoraPlayerPage* page = openPage(stage, vid);
    // pageOut is filled before the null check, so callers also see a null page when entering
    // failed.
    if (pageOut) *pageOut = page;
    if (!page) return nullptr;
    VoraPlayerScreen* screen = nullptr;
    Stage::waitFor([&] {
        // screen is re-read on every poll, so what is returned is the last screen seen; if the
        // wait ends without the condition, it may be null or not yet ready.
        screen = page->playerView()->screen();
        return screen && screen->isInited() && screen->videoView()->framesDrawn() > 0 &&
               screen->mediaPlayerHelper()->value().position >= atSeconds * 1000;
    });
    return screen;
}

const bool added = addScenes({
    {QStringLiteral("player_playing"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         // The picture is paused before the hover so the control bar is shot over a still frame.
         pausePlayer(screen);
         if (screen) stage.hover(screen->videoView());
     }},
    {QStringLiteral("player_loading"),
     [](Stage& stage) {
         VoraPlayerPage* page = nullptr;
         // atSeconds 0 waits only for the first drawn frame, not for any playing time.
         VoraPlayerScreen* screen = openPlaying(stage, kVid, &page, 0);
         pausePlayer(screen);
         if (!page) return;
         // The loading circle as an in-page switch shows it.
         VoraPlayerUIController* ui = page->scope().uiController;
         // The loading circle is shown by hand on the page's UI controller after playback has
         // started.
         ui->showPlayCircleLoading();
         // Passing the current isFullScreen() keeps the mode unchanged while still going through
         // the switch's code path.
         ui->toggleFullScreen(ui->isFullScreen());
     }},
    {QStringLiteral("player_error_retry"), [](Stage& stage) {
         // This vid leads the page to a status view instead of playback; the wait below polls
         // playerView until it has one, using Stage's default timeout.
         VoraPlayerPage* page = openPage(stage, QStringLiteral("u-none"));
         if (page) Stage::waitFor([&] { return page->playerView()->statusView() != nullptr; });
     }},
    {QStringLiteral("player_no_copyright"), [](Stage& stage) {
         VoraPlayerPage* page = openPage(stage, QStringLiteral("c-tv"));
         if (page) Stage::waitFor([&] { return page->playerView()->statusView() != nullptr; });
     }},
    {QStringLiteral("player_preview_strip"),
     [](Stage& stage) {
         // The user is signed in before the page is entered, so the page loads for that user; the
         // page pointer is filled but not used afterwards.
         stage.signIn(false);
         VoraPlayerPage* page = nullptr;
         // A one-second position is enough here, and the player is paused right after it.
         pausePlayer(openPlaying(stage, QStringLiteral("p-member"), &page, 1));
     }},
    {QStringLiteral("player_preview_strip_voucher"),
     [](Stage& stage) {
         stage.signIn(true);
         // This scene signs in with true, unlike the member preview above, and passes no page
         // pointer.
         pausePlayer(openPlaying(stage, QStringLiteral("p-voucher"), nullptr, 1));
     }},
    {QStringLiteral("player_paywall_member"),
     [](Stage& stage) {
         stage.signIn(false);
         VoraPlayerPage* page = nullptr;
         openPlaying(stage, QStringLiteral("p-member-short"), &page, 1);
         // After one second of play the scene waits until the UI controller holds a centre
         // overlay.
         if (page) Stage::waitFor([&] { return page->scope().uiController->centerOverlay() != nullptr; });
     }},
    {QStringLiteral("player_paywall_tvod"),
     [](Stage& stage) {
         stage.signIn(false);
         // Only the page is entered here, without waiting for frames, before waiting for the
         // centre overlay.
         VoraPlayerPage* page = openPage(stage, QStringLiteral("p-tvod"));
         if (page) Stage::waitFor([&] { return page->scope().uiController->centerOverlay() != nullptr; });
     }},
    {QStringLiteral("player_speed_menu"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pausePlayer(screen);
         // openSpeedMenu is called with no argument here, unlike the keyboard scene below.
         if (screen) screen->playerView()->controlBar()->openSpeedMenu();
     }},
    {QStringLiteral("player_quality_menu"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pausePlayer(screen);
         if (screen) screen->playerView()->controlBar()->openQualityMenu();
     }},
    {QStringLiteral("player_volume_dialog"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pausePlayer(screen);
         if (screen) screen->playerView()->controlBar()->openVolumeBar();
     }},
    // The keyboard's outline on a button of the control bar, and in the speed menu opened by keys.
    {QStringLiteral("player_focus_control_bar"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pausePlayer(screen);
         if (!screen) return;
         // Keyboard mode together with a Tab focus reason gives the play/pause button the focus
         // look it would get from Tab.
         KeyFocus::setKeyboardMode(true);
         screen->playerView()->controlBar()->playPauseButton()->setFocus(Qt::TabFocusReason);
         Stage::settle(200);
     }},
    {QStringLiteral("player_focus_speed_menu"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pausePlayer(screen);
         if (!screen) return;
         KeyFocus::setKeyboardMode(true);
         ReziVevidozUdedovov* bar = screen->playerView()->controlBar();
         // The speed button takes focus first, so the menu opened next comes from a focused
         // button.
         bar->speedButton()->setFocus(Qt::TabFocusReason);
         // This call passes true, unlike the mouse scene's call with no argument.
         bar->openSpeedMenu(true);
         Stage::settle(200);
     }},
    {QStringLiteral("player_full_layout"),
     [](Stage& stage) {
         VoraPlayerPage* page = nullptr;
         VoraPlayerScreen* screen = openPlaying(stage, kVid, &page);
         pausePlayer(screen);
         if (!page) return;
         // The layout of full screen, inside the window.
         page->scope().uiController->toggleFullScreen(true);
         // The sidebar is hidden after the switch, so the picture takes the whole layout.
         page->scope().sidebarVisibility->changeVisibility(false);
     }},
});

} // namespace
