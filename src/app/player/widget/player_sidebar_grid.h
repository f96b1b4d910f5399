#pragma once

#include "player/widget/player_sidebar_paged.h"

class PlayCardGridView;

// The full episode grid: the episode list's title over the paged grid. Its pages model lives as
// long as the page is shown.
class PlayerSidebarGrid : public PlayerSidebarPaged {
    Q_OBJECT
public:
    explicit PlayerSidebarGrid(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarGrid");
    PlayCardGridView* pager() const { return m_pager; }

private:
    PlayCardGridView* m_pager = nullptr;
};
