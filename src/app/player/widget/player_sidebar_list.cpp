/*
 * Places a PlayCardListView, fed by the base's pages model, under the episode list's title.
 */
#include "player/widget/player_sidebar_list.h"

#include "player/widget/play_card_list_view.h"

PlayerSidebarList::PlayerSidebarList(const PlayerPageScope& scope, QWidget* parent) : PlayerSidebarPaged(scope, parent)
{
    setObjectName(name);
    m_pager = new PlayCardListView(scope, m_pages, this);
    setPager(m_pager);
}
