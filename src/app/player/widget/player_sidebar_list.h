#pragma once

#include "player/widget/player_sidebar_paged.h"

class PlayCardListView;

// The issues of a dated show: the episode list's title over the years pager. Its pages model lives as
// long as the page is shown.
class PlayerSidebarList : public PlayerSidebarPaged {
    Q_OBJECT
public:
    explicit PlayerSidebarList(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarList");
    PlayCardListView* pager() const { return m_pager; }

private:
    PlayCardListView* m_pager = nullptr;
};
