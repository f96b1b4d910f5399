/*
 * Fills the guess-you-like page. The title comes from the card's related block, and each
 * recommendation becomes one row whose fields come from recItemArgs, with selection and cid set
 * here.
 */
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
    // No card, related block or data leaves the list empty.
    if (card && card->relate && card->relate->recData) {
        const auto& items = *card->relate->recData;
        for (size_t i = 0; i < items.size(); ++i) {
            ListItemArgs args = SidebarHelper::recItemArgs(items[i], i);
            // A row is selected when its vid equals the current video's.
            args.isSelected = args.vid == currentVid;
            args.cid = items[i].cid.value_or(QString());
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    return SidebarHelper::createListView(rows);
}
