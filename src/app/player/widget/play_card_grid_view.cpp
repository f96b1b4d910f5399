#include "player/widget/play_card_grid_view.h"

#include "player/viewmodel/play_viewmodel.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "player/widget/sidebar_label_strip.h"
#include "tools/log.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

QScrollArea* pageArea(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    area->setWidget(content);
    SidebarHelper::styleScrollArea(area);
    return area;
}
} // namespace

PlayCardGridView::PlayCardGridView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_pages(pages)
{
    setObjectName(tag);
    Log::d(s("PlayCardGridView,initState..."));
    PlayCardVideoModel* card = m_scope.cardModel;
    std::shared_ptr<PlayCardVideoListModel> held;
    if (card && card->videoList) held = card->videoList->getCommonVideoList();
    m_state = std::make_unique<sidepanel::GridPagerState>(held, pages);
    const int start = m_state->currentPage;
    Log::d(tag + s(":分页数据:") + m_state->indicators.join(QLatin1Char(',')) + s(",当前页数:") + QString::number(start));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new SidebarLabelStrip(m_state->indicators, start, SidebarLabelStrip::Style::Pages, this);
    m_strip->onLabelClicked = [this](int i) { clickLabel(i); };
    column->addWidget(m_strip);
    column->addSpacing(9);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    // One slot per label; a page's grid is made when it first shows.
    const int count = std::max<int>(1, int(m_state->indicators.size()));
    for (int i = 0; i < count; ++i) m_stack->addWidget(new QWidget(m_stack));
    m_state->currentVid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    if (start >= 0 && start < m_state->indicators.size()) {
        onPageChanged(start);
    } else {
        // A list without its page number: page 0 shows, no label is current.
        page(0);
        if (QScrollArea* area = m_areas.value(0)) m_stack->setCurrentWidget(area);
    }
    if (pages) connect(pages, &PlayCardPagesModel::changed, this, [this] {
        for (auto it = m_grids.cbegin(); it != m_grids.cend(); ++it) fillPage(it.key());
    });
}

SidebarGridView* PlayCardGridView::page(int i)
{
    if (i < 0 || i >= m_stack->count()) return nullptr;
    if (SidebarGridView* grid = m_grids.value(i)) return grid;
    auto* grid = new SidebarGridView(m_scope);
    grid->onTap = [this](const QString& vid) {
        // The held list becomes the page picked from; the selection follows.
        if (m_state->select(vid))
            for (auto it = m_grids.cbegin(); it != m_grids.cend(); ++it) fillPage(it.key());
    };
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 14);
    column->addWidget(grid);
    column->addStretch(1);
    QScrollArea* area = pageArea(holder, m_stack);
    QWidget* slot = m_stack->widget(i);
    m_stack->insertWidget(i, area);
    m_stack->removeWidget(slot);
    slot->deleteLater();
    m_grids.insert(i, grid);
    m_areas.insert(i, area);
    fillPage(i);
    return grid;
}

void PlayCardGridView::fillPage(int i)
{
    SidebarGridView* grid = m_grids.value(i);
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
            cell.isSelected = cell.vid == m_state->currentVid;
            cell.isVip = item.pay.value_or(QString()) == s("1");
            cell.isPreview = item.videoTypeKey.value_or(QString()) == s("180002");
            cells.push_back(std::move(cell));
        }
    }
    grid->setCells(std::move(cells));
}

void PlayCardGridView::clickLabel(int i)
{
    Log::d(tag + s(":点击分页标签...") + QString::number(i) + s(",currentPage:") + QString::number(m_state->currentPage));
    const bool request = m_state->labelClicked(i);
    onPageChanged(i);
    if (request && m_pages) {
        PlayerViewModel* vm = m_scope.viewModel;
        auto task = m_pages->getEpisodeVListUrl(i + 1, vm && vm->pid ? *vm->pid : QString());
        Q_UNUSED(task);
    }
}

void PlayCardGridView::onPageChanged(int i)
{
    Log::d(tag + s(":_onPageChanged,page:") + QString::number(i));
    m_state->currentPage = i;
    page(i);
    if (QScrollArea* area = m_areas.value(i)) m_stack->setCurrentWidget(area);
    m_strip->setCurrent(i);
}

void PlayCardGridView::refresh()
{
    const QString vid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    if (vid == m_state->currentVid) return;
    m_state->currentVid = vid;
    for (auto it = m_grids.cbegin(); it != m_grids.cend(); ++it) fillPage(it.key());
}
