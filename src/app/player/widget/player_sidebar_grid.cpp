/*
 * Places a PlayCardGridView, fed by the base's pages model, under the episode list's title.
 */
#include "player/widget/player_sidebar_grid.h"

#include "player/widget/play_card_grid_view.h"

PlayerSidebarGrid::PlayerSidebarGrid(const PlayerPageScope& scope, QWidget* parent) : PlayerSidebarPaged(scope, parent)
{
    setObjectName(name);
    m_pager = new PlayCardGridView(scope, m_pages, this);
    setPager(m_pager);
}
