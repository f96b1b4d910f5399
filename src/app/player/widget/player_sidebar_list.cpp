#include "player/widget/player_sidebar_list.h"

#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/play_card_list_view.h"
#include "player/widget/sidebar_helper.h"

#include <QVBoxLayout>

PlayerSidebarList::PlayerSidebarList(const PlayerPageScope& scope, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    SidebarHelper::paintPanel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PlayCardVideoModel* card = scope.cardModel;
    const QString title = card && card->videoList ? card->videoList->title.value_or(QString()) : QString();
    column->addWidget(SidebarHelper::titleBar(title, [scope] {
        if (scope.sidebarNotifier) scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle);
    }, this));
    m_pages = new PlayCardPagesModel(this);
    m_pager = new PlayCardListView(scope, m_pages, this);
    column->addWidget(m_pager, 1);
}
