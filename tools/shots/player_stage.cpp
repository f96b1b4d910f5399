/*
 * Helpers for player scenes: one opens a video's player page through the client's own entry path
 * and the other pauses playback, each polling with Stage::waitFor until the change shows.
 */
#include "player_stage.h"

#include "my_app.h"
#include "player/control/media_player_helper.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "views/project/navigator.h"

VoraPlayerPage* enterPlayerPage(Stage& stage, const QString& vid, const QString& pid)
{
    Navigator* navigator = stage.app->navigator();
    PlayerPageHelper::enterInPlayerPage(navigator->top(), vid, pid, QStringLiteral("2"));
    VoraPlayerPage* page = nullptr;
    // Polls until the navigator's top page is a player page; if 20 seconds pass first, page stays
    // null.
    Stage::waitFor([&] { return (page = qobject_cast<VoraPlayerPage*>(navigator->top())) != nullptr; });
    return page;
}

void pausePlayer(VoraPlayerScreen* screen)
{
    if (!screen) return;
    auto task = screen->mediaPlayerHelper()->pause();
    Q_UNUSED(task);
    // The pause task is not awaited; this 5-second poll on isPlaying does the waiting.
    Stage::waitFor([&] { return !screen->mediaPlayerHelper()->value().isPlaying; }, 5000);
}
