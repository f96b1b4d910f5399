#include "player/player_page_helper.h"

#include "platform/graphics_warm_up.h"
#include "platform/window_manager.h"
#include "player/entity/vora_play_next_info.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_view.h"
#include "player/widget/video_drawing_warm_up.h"
#include "player/vora_player_page.h"
#include "tools/log.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"

#include <QPointer>

void PlayerPageHelper::enterInPlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid)
{
    auto task = enterInPlayerPagesAsync(context, vid, pid, cid);
    Q_UNUSED(task); // runs on its own
}

QCoro::Task<QVariant> PlayerPageHelper::enterInPlayerPagesAsync(QWidget* context, const QString& vid, const QString& pid,
                                                               const QString& cid)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) co_return QVariant();
    Log::d(QStringLiteral("进入播放页 vid=%1 pid=%2 cid=%3").arg(vid, pid, cid));
    // What the video's drawing compiles begins on a worker now where the start has not done it yet:
    // the page's first requests give it time.
    if (platform::openGLWarmedUp()) {
        auto drawing = player::warmUpVideoDrawing();
        Q_UNUSED(drawing); // runs on its own
    }
    auto* page = new VoraPlayerPage(vid, pid, cid, 0, nullptr);
    const QPointer<PlayerViewWidget> host(page->playerView());
    auto shown = navigator->pushAndWait(page, RouteOptions::page());
    // And what the window's first composition with the video compiles, in turns of their own
    // before the video comes.
    if (host) platform::composeAheadOfVideo(host);
    co_return co_await shown;
}

void PlayerPageHelper::replacePlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid,
                                         int startOffset, std::shared_ptr<VoraPlayNextInfo> nextInfo)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) return;
    // The page that holds `context` is the one replaced, never whatever is on top. The viewer may
    // have left it already (back pressed as its clip ended): it is not brought back.
    if (!navigator->canReplace(context)) {
        Log::d(QStringLiteral("播放页已离开，不替换 vid=%1 pid=%2").arg(vid, pid));
        return;
    }
    Log::d(QStringLiteral("替换播放页 vid=%1 pid=%2 offset=%3").arg(vid, pid).arg(startOffset));
    // The caller may be inside the page being replaced: the swap waits for the event loop, and
    // the page may be leaving by then.
    const QPointer<Navigator> target(navigator);
    const QPointer<QWidget> from(context);
    QMetaObject::invokeMethod(
        navigator,
        [target, from, vid, pid, cid, startOffset, nextInfo] {
            if (!target || !from || !target->canReplace(from)) {
                Log::d(QStringLiteral("播放页已离开，不替换 vid=%1 pid=%2").arg(vid, pid));
                return;
            }
            const QPointer<VoraPlayerPage> replaced(VoraPlayerPage::of(from));
            // A video chosen in the side panel by keys: the keyboard goes on in the new page's panel.
            const PanelSpot spot = replaced && KeyFocus::keyboardMode() ? replaced->sideBar()->keyboardSpot() : PanelSpot();
            auto* page = new VoraPlayerPage(vid, pid, cid, startOffset, nextInfo);
            if (!target->replace(from, page)) return;
            if (replaced) replaced->handBackPressTo(page);
            if (!spot.isNull()) page->sideBar()->takeKeyboardOnceFilled(spot);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> PlayerPageHelper::toggleFullScreen(PlayerPageScope scope)
{
    if (WindowManager::fullScreenIsMaximize()) {
        const bool maximized = WindowManager::isMaximized();
        Log::d(QStringLiteral("isMaximized:") + (maximized ? QStringLiteral("true") : QStringLiteral("false")));
        if (!maximized) {
            co_await WindowManager::setTitleBarHidden(true);
            co_await WindowManager::maximize();
        } else {
            co_await WindowManager::unmaximize();
            co_await WindowManager::setTitleBarHidden(false);
        }
        // The page may have gone meanwhile, and its holders with it.
        if (!scope.uiController || !scope.sidebarVisibility) co_return;
        scope.uiController->toggleFullScreen(!maximized);
        scope.sidebarVisibility->changeVisibility(maximized);
    } else {
        const bool full = WindowManager::isFullScreen();
        Log::d(QStringLiteral("isFullScreen:") + (full ? QStringLiteral("true") : QStringLiteral("false")));
        co_await WindowManager::setFullScreen(!full);
        if (!scope.uiController || !scope.sidebarVisibility || !scope.controllerVisibility) co_return;
        scope.uiController->toggleFullScreen(!full);
        if (!full) {
            if (scope.sidebarVisibility->visible) scope.sidebarVisibility->changeVisibility(false);
        } else {
            scope.sidebarVisibility->changeVisibility(true);
            scope.controllerVisibility->setHideStuff(false);
        }
    }
}

void PlayerPageHelper::escapeFromPlayerPage(QWidget* context)
{
    VoraPlayerPage* page = VoraPlayerPage::of(context);
    if (page && page->sideBar() && page->sideBar()->closeIntro()) return;
    leavePlayerPage(context);
}

void PlayerPageHelper::leavePlayerPage(QWidget* context)
{
    [](QPointer<QWidget> from) -> QCoro::Task<void> {
        if (WindowManager::fullScreenIsMaximize()) {
            co_await WindowManager::setTitleBarHidden(false);
            if (WindowManager::isMaximized()) co_await WindowManager::unmaximize();
        } else if (WindowManager::isFullScreen()) {
            co_await WindowManager::setFullScreen(false);
        }
        if (from) Navigator::popFrom(from);
    }(QPointer<QWidget>(context));
}
