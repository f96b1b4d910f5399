#pragma once

#include "player/widget/play_card_pager_view.h"

// The issues of a dated show, one page per year under a strip of years. The playing year shows
// first; another year loads when its label is clicked; a row plays its issue.
class PlayCardListView : public PlayCardPagerView {
    Q_OBJECT
public:
    PlayCardListView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent = nullptr);

    sidepanel::YearPagerState& state() { return static_cast<sidepanel::YearPagerState&>(*m_state); }
    // The rows' column of page i, built on demand.
    QWidget* page(int i);

protected:
    QScrollArea* makePage(int i, QWidget* stack) override;
    void fillPage(int i) override;
    void requestPage(int i) override;
};
