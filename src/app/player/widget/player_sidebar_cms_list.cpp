/*
 * Shows every item of one CMS block as a full list, choosing the block by the sidebar notifier's
 * index. block() is looked up afresh for the title and again for the rows. A missing notifier,
 * card or list, or an index out of range, yields an empty title and no rows.
 */
#include "player/widget/player_sidebar_cms_list.h"

#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/sidebar_helper.h"
#include "tools/log.h"

PlayerSidebarCmsList::PlayerSidebarCmsList(const PlayerPageScope& scope, QWidget* parent)
    : PlayerSidebarBaseList(scope, parent)
{
    setObjectName(name);
    build();
}

const PlayCardBodyCmsOperateCmsOperateList* PlayerSidebarCmsList::block() const
{
    const int index = m_scope.sidebarNotifier ? m_scope.sidebarNotifier->index : -1;
    Log::d(QStringLiteral("运营位数据索引:") + QString::number(index));
    PlayCardVideoModel* card = m_scope.cardModel;
    if (!card || !card->cmsOperate || !card->cmsOperate->cmsOperateList) return nullptr;
    const auto& blocks = *card->cmsOperate->cmsOperateList;
    // With three blocks, an index of 3 or -1 gives null.
    if (index < 0 || index >= int(blocks.size())) return nullptr;
    return &blocks[size_t(index)];
}

QWidget* PlayerSidebarCmsList::createTitle(VoraSidebarNotifier*)
{
    const auto* b = block();
    return titleBar(b ? b->blockname.value_or(QString()) : QString(), name, QStringLiteral(":关闭运营位边栏二级页..."));
}

QWidget* PlayerSidebarCmsList::createListView()
{
    QList<QWidget*> rows;
    const auto* b = block();
    if (b && b->list) {
        const auto& items = *b->list;
        for (size_t i = 0; i < items.size(); ++i) {
            ListItemArgs args = SidebarHelper::cmsItemArgs(items[i], i);
            // currentVid was set by build before this runs; duration and cid fall back to empty
            // strings when absent.
            args.isSelected = args.vid == currentVid;
            args.duration = items[i].duration.value_or(QString());
            args.cid = items[i].cid.value_or(QString());
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    return SidebarHelper::createListView(rows);
}
