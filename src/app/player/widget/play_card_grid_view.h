#pragma once

#include "player/widget/play_card_pager_view.h"

class SidebarGridView;

// The paged episode grid of the grid page: the label strip, then one page of cells per label.
// The playing page shows first; another page loads when its label is clicked; a cell switches to
// its episode inside the page. Pages are built when first shown and kept.
class PlayCardGridView : public PlayCardPagerView {
    Q_OBJECT
public:
    PlayCardGridView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent = nullptr);

    sidepanel::GridPagerState& state() { return static_cast<sidepanel::GridPagerState&>(*m_state); }
    // The grid of page i, built on demand.
    SidebarGridView* page(int i);

protected:
    QScrollArea* makePage(int i, QWidget* stack) override;
    void fillPage(int i) override;
    void requestPage(int i) override;

private:
    QHash<int, SidebarGridView*> m_grids;
};
