/*
 * Builds the paged episode grid on top of the shared pager. gridState wraps the card's held common
 * video list in a GridPagerState. The base view then asks makePage for a grid the first time a
 * page shows. fillPage turns that page's items into cells, and requestPage asks the pages model
 * for a page. A tapped cell goes back through the base select, which refills every built page.
 * m_grids uses the same page indexes as the base's page areas.
 */
#include "player/widget/play_card_grid_view.h"

#include "player/viewmodel/play_viewmodel.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "tools/log.h"

#include <QScrollArea>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// The held list is null when the scope has no card model or the card has no video list; the state
// is built with it all the same.
std::unique_ptr<sidepanel::PagerState> gridState(const PlayerPageScope& scope, PlayCardPagesModel* pages)
{
    Log::d(s("PlayCardGridView,initState..."));
    PlayCardVideoModel* card = scope.cardModel;
    std::shared_ptr<PlayCardVideoListModel> held;
    if (card && card->videoList) held = card->videoList->getCommonVideoList();
    return std::make_unique<sidepanel::GridPagerState>(held, pages);
}
} // namespace

PlayCardGridView::PlayCardGridView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent)
    : PlayCardPagerView(QStringLiteral("PlayCardGridView"), scope, pages, gridState(scope, pages),
                        SidebarLabelStrip::Style::Pages, parent)
{
    showStartPage();
}

// pageArea makes the page on first use, and makePage records the grid in m_grids. The lookup then
// finds it, or yields null for an index outside the labels.
SidebarGridView* PlayCardGridView::page(int i)
{
    pageArea(i);
    return m_grids.value(i);
}

QScrollArea* PlayCardGridView::makePage(int i, QWidget* stack)
{
    auto* grid = new SidebarGridView(m_scope);
    // A tap hands the cell's vid to the base select, which refills every built page only when the
    // state accepts the choice.
    grid->onTap = [this](const QString& vid) { select(vid); };
    m_grids.insert(i, grid);
    return SidebarHelper::scrollArea(SidebarHelper::pageContent(grid), stack);
}

void PlayCardGridView::fillPage(int i)
{
    SidebarGridView* grid = m_grids.value(i);
    // Runs right after makePage, from pageArea, and again from fillPages for each built page; with
    // no grid the page has not been made.
    if (!grid) return;
    const int h = m_state->heldPage();
    const std::vector<sidepanel::Video>* items = m_state->pageItems(i);
    Log::d(tag + (i == h ? s(":当前播放视频所在页,page:") : s(":分页,page:")) + QString::number(h) + s(",index:") +
           QString::number(i) + s(",数据:") + QString::number(items ? int(items->size()) : 0));
    std::vector<GridCell> cells;
    if (items) {
        cells.reserve(items->size());
        for (const auto& item : *items) {
            GridCell cell;
            cell.cid = item.cid.value_or(QString());
            cell.pid = item.pid.value_or(QString());
            cell.vid = item.vid.value_or(QString());
            cell.title = item.episode.value_or(QString());
            // The mark compares against the state's currentVid, which the constructor, refresh or
            // select set before any refill.
            cell.isSelected = cell.vid == m_state->currentVid;
            cell.isVip = item.pay.value_or(QString()) == s("1");
            cell.isPreview = item.videoTypeKey.value_or(QString()) == s("180002");
            cells.push_back(std::move(cell));
        }
    }
    grid->setCells(std::move(cells));
}

void PlayCardGridView::requestPage(int i)
{
    PlayerViewModel* vm = m_scope.viewModel;
    // Requests are 1-based: label index 0 asks for page 1. The task is dropped; answers arrive
    // through the model's changed signal, which showStartPage connected to fillPages.
    auto task = m_pages->getEpisodeVListUrl(i + 1, vm && vm->pid ? *vm->pid : QString());
    Q_UNUSED(task);
}
