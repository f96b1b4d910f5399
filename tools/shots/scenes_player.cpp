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
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_video_view.h"
#include "scenes.h"
#include "views/project/navigator.h"

#include <QElapsedTimer>
#include <functional>

namespace {

// The sample card's first episode: a free video with a next episode.
const QString kVid = QStringLiteral("27730001");
const QString kPid = QStringLiteral("10086521");

bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        Stage::settle(50);
    }
    return true;
}

VoraPlayerPage* openPage(Stage& stage, const QString& vid, const QString& pid = kPid)
{
    Navigator* navigator = stage.app->navigator();
    PlayerPageHelper::enterInPlayerPage(navigator->top(), vid, pid, QStringLiteral("2"));
    VoraPlayerPage* page = nullptr;
    waitFor([&] { return (page = qobject_cast<VoraPlayerPage*>(navigator->top())) != nullptr; });
    return page;
}

// Opens the page and waits until the picture is drawn at the given position (seconds).
VoraPlayerScreen* openPlaying(Stage& stage, const QString& vid, VoraPlayerPage** pageOut = nullptr, int atSeconds = 2)
{
    VoraPlayerPage* page = openPage(stage, vid);
    if (pageOut) *pageOut = page;
    if (!page) return nullptr;
    VoraPlayerScreen* screen = nullptr;
    waitFor([&] {
        screen = page->playerView()->screen();
        return screen && screen->isInited() && screen->videoView()->framesDrawn() > 0 &&
               screen->mediaPlayerHelper()->value().position >= atSeconds * 1000;
    });
    return screen;
}

void pause(VoraPlayerScreen* screen)
{
    if (!screen) return;
    auto task = screen->mediaPlayerHelper()->pause();
    Q_UNUSED(task);
    waitFor([&] { return !screen->mediaPlayerHelper()->value().isPlaying; }, 5000);
}

const bool added = addScenes({
    {QStringLiteral("player_playing"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pause(screen);
         if (screen) stage.hover(screen->videoView());
     }},
    {QStringLiteral("player_loading"),
     [](Stage& stage) {
         VoraPlayerPage* page = nullptr;
         VoraPlayerScreen* screen = openPlaying(stage, kVid, &page, 0);
         pause(screen);
         if (!page) return;
         // The loading circle as an in-page switch shows it.
         VoraPlayerUIController* ui = page->scope().uiController;
         ui->showPlayCircleLoading();
         ui->toggleFullScreen(ui->isFullScreen());
     }},
    {QStringLiteral("player_error_retry"), [](Stage& stage) {
         VoraPlayerPage* page = openPage(stage, QStringLiteral("u-none"));
         if (page) waitFor([&] { return page->playerView()->statusView() != nullptr; });
     }},
    {QStringLiteral("player_no_copyright"), [](Stage& stage) {
         VoraPlayerPage* page = openPage(stage, QStringLiteral("c-tv"));
         if (page) waitFor([&] { return page->playerView()->statusView() != nullptr; });
     }},
    {QStringLiteral("player_preview_strip"),
     [](Stage& stage) {
         stage.signIn(false);
         VoraPlayerPage* page = nullptr;
         pause(openPlaying(stage, QStringLiteral("p-member"), &page, 1));
     }},
    {QStringLiteral("player_preview_strip_voucher"),
     [](Stage& stage) {
         stage.signIn(true);
         pause(openPlaying(stage, QStringLiteral("p-voucher"), nullptr, 1));
     }},
    {QStringLiteral("player_paywall_member"),
     [](Stage& stage) {
         stage.signIn(false);
         VoraPlayerPage* page = nullptr;
         openPlaying(stage, QStringLiteral("p-member-short"), &page, 1);
         if (page) waitFor([&] { return page->scope().uiController->centerOverlay() != nullptr; });
     }},
    {QStringLiteral("player_paywall_tvod"),
     [](Stage& stage) {
         stage.signIn(false);
         VoraPlayerPage* page = openPage(stage, QStringLiteral("p-tvod"));
         if (page) waitFor([&] { return page->scope().uiController->centerOverlay() != nullptr; });
     }},
    {QStringLiteral("player_speed_menu"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pause(screen);
         if (screen) screen->playerView()->controlBar()->openSpeedMenu();
     }},
    {QStringLiteral("player_quality_menu"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pause(screen);
         if (screen) screen->playerView()->controlBar()->openQualityMenu();
     }},
    {QStringLiteral("player_volume_dialog"),
     [](Stage& stage) {
         VoraPlayerScreen* screen = openPlaying(stage, kVid);
         pause(screen);
         if (screen) screen->playerView()->controlBar()->openVolumeBar();
     }},
    {QStringLiteral("player_full_layout"),
     [](Stage& stage) {
         VoraPlayerPage* page = nullptr;
         VoraPlayerScreen* screen = openPlaying(stage, kVid, &page);
         pause(screen);
         if (!page) return;
         // The layout of full screen, inside the window.
         page->scope().uiController->toggleFullScreen(true);
         page->scope().sidebarVisibility->changeVisibility(false);
     }},
});

} // namespace
