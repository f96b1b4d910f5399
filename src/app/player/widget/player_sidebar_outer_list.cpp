/*
 * Fills the surrounding-videos page. The title bar shows the outer list's title and returns to the
 * default page, and the list has one row per clip, with the row matching the current video
 * selected.
 */
#include "player/widget/player_sidebar_outer_list.h"

#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/sidebar_helper.h"

PlayerSidebarOuterList::PlayerSidebarOuterList(const PlayerPageScope& scope, QWidget* parent)
    : PlayerSidebarBaseList(scope, parent)
{
    setObjectName(name);
    build();
}

QWidget* PlayerSidebarOuterList::createTitle(VoraSidebarNotifier*)
{
    PlayCardVideoModel* card = m_scope.cardModel;
    const QString title = card && card->outerVideoList ? card->outerVideoList->title.value_or(QString()) : QString();
    // The scope is copied into the lambda, so the back tap does not reach through this widget.
    const PlayerPageScope scope = m_scope;
    return SidebarHelper::titleBar(title, [scope] {
        if (scope.sidebarNotifier) scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle);
    }, this);
}

QWidget* PlayerSidebarOuterList::createListView()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    QList<QWidget*> rows;
    // A missing link anywhere in this chain gives an empty list.
    if (card && card->outerVideoList && card->outerVideoList->otherVideos && card->outerVideoList->otherVideos->videoInfo) {
        const auto& clips = *card->outerVideoList->otherVideos->videoInfo;
        for (size_t i = 0; i < clips.size(); ++i) {
            const auto& clip = clips[i];
            ListItemArgs args;
            args.imageUrl = clip.picAll ? clip.picAll->getPicUrl() : QString();
            // The first row sits flush at the top; later rows are 7 px apart.
            args.paddingTop = i == 0 ? 0 : 7;
            args.pid = clip.pid.value_or(QString());
            args.title = clip.nameCn.value_or(QString());
            args.vid = clip.vid.value_or(QString());
            args.isSelected = args.vid == currentVid;
            args.duration = clip.duration.value_or(QString());
            args.cid = clip.cid.value_or(QString());
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    return SidebarHelper::createListView(rows);
}
