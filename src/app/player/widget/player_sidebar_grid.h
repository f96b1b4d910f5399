#pragma once

#include "player/player_page_scope.h"

#include <QWidget>

class PlayCardGridView;
class PlayCardPagesModel;

// The full episode grid: the episode list's title over the paged grid. Its pages model lives as
// long as the page is shown.
class PlayerSidebarGrid : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarGrid(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarGrid");
    PlayCardGridView* pager() const { return m_pager; }
    PlayCardPagesModel* pagesModel() const { return m_pages; }

private:
    PlayCardPagesModel* m_pages = nullptr;
    PlayCardGridView* m_pager = nullptr;
};
