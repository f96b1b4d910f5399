#pragma once

#include "player/player_page_scope.h"
#include "player/viewmodel/side_panel_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class QStackedWidget;
class SidebarGridView;
class SidebarLabelStrip;

// The paged episode grid of the grid page: the label strip, then one page of cells per label.
// The playing page shows first; another page loads when its label is clicked; a cell switches to
// its episode inside the page. Pages are built when first shown and kept.
class PlayCardGridView : public QWidget {
    Q_OBJECT
public:
    PlayCardGridView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent = nullptr);

    const QString tag = QStringLiteral("PlayCardGridView");
    sidepanel::GridPagerState& state() { return *m_state; }
    SidebarLabelStrip* strip() const { return m_strip; }
    // The grid of page i, built on demand.
    SidebarGridView* page(int i);
    int currentPage() const { return m_state->currentPage; }
    void clickLabel(int i);
    // Follows the view model's playing video.
    void refresh();

private:
    void onPageChanged(int page);
    void fillPage(int i);

    PlayerPageScope m_scope;
    QPointer<PlayCardPagesModel> m_pages;
    std::unique_ptr<sidepanel::GridPagerState> m_state;
    SidebarLabelStrip* m_strip = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHash<int, SidebarGridView*> m_grids;
    QHash<int, QScrollArea*> m_areas;
};
