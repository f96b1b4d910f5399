#include "player/widget/player_sidebar_rec_list.h"

#include "player/viewmodel/play_card_video_model.h"
#include "player/widget/sidebar_helper.h"

PlayerSidebarRecList::PlayerSidebarRecList(const PlayerPageScope& scope, QWidget* parent)
    : PlayerSidebarBaseList(scope, parent)
{
    setObjectName(name);
    build();
}

QWidget* PlayerSidebarRecList::createTitle(VoraSidebarNotifier*)
{
    PlayCardVideoModel* card = m_scope.cardModel;
    const QString title = card && card->relate ? card->relate->title.value_or(QString()) : QString();
    return titleBar(title, name, QStringLiteral(":关闭猜你喜欢..."));
}

QWidget* PlayerSidebarRecList::createListView()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    QList<QWidget*> rows;
    if (card && card->relate && card->relate->recData) {
        const auto& items = *card->relate->recData;
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            ListItemArgs args;
            args.imageUrl = item.pic400x225 && !item.pic400x225->isEmpty() ? *item.pic400x225
                                                                          : item.pic320x200.value_or(QString());
            args.paddingTop = i == 0 ? 0 : 7;
            args.pid = item.pid.value_or(QString());
            args.title = item.title.value_or(QString());
            args.vid = item.vid.value_or(QString());
            args.maxLines = 1;
            args.subName = item.subname.value_or(QString());
            args.isSelected = args.vid == currentVid;
            args.cid = item.cid.value_or(QString());
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    return SidebarHelper::createListView(rows);
}
