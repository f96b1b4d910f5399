#include "player/player_page_helper.h"

#include "player/entity/vora_play_next_info.h"
#include "player/vora_player_page.h"
#include "tools/log.h"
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
    co_return co_await navigator->pushAndWait(new VoraPlayerPage(vid, pid, cid, 0, nullptr), RouteOptions::page());
}

void PlayerPageHelper::replacePlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid,
                                         int startOffset, std::shared_ptr<VoraPlayNextInfo> nextInfo)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) return;
    Log::d(QStringLiteral("替换播放页 vid=%1 pid=%2 offset=%3").arg(vid, pid).arg(startOffset));
    // The caller may be inside the page being replaced: the swap waits for the event loop.
    const QPointer<Navigator> target(navigator);
    QMetaObject::invokeMethod(
        navigator,
        [target, vid, pid, cid, startOffset, nextInfo] {
            if (target) target->replace(new VoraPlayerPage(vid, pid, cid, startOffset, nextInfo));
        },
        Qt::QueuedConnection);
}
