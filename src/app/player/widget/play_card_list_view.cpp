/*
 * Builds the year-paged issue list on top of the shared pager. yearState wraps the card's held
 * variety-show list in a YearPagerState. makePage gives an empty scroll area, and fillPage builds
 * a fresh column of rows into it on every fill, replacing the previous column. requestPage asks
 * the pages model for a year by its label. A row's tap reaches the base select through a guarded
 * pointer.
 */
#include "player/widget/play_card_list_view.h"

#include "player/viewmodel/play_viewmodel.h"
#include "player/widget/sidebar_helper.h"
#include "tools/log.h"

#include <QScrollArea>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

std::unique_ptr<sidepanel::PagerState> yearState(const PlayerPageScope& scope, PlayCardPagesModel* pages)
{
    PlayCardVideoModel* card = scope.cardModel;
    std::shared_ptr<PlayCardVarityShowVideoListModel> held;
    if (card && card->videoList) held = card->videoList->getVarityShowVideoList();
    return std::make_unique<sidepanel::YearPagerState>(held, pages);
}
} // namespace

PlayCardListView::PlayCardListView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent)
    : PlayCardPagerView(QStringLiteral("PlayCardListView"), scope, pages, yearState(scope, pages),
                        SidebarLabelStrip::Style::Years, parent)
{
    showStartPage();
}

// The returned column is replaced on every refill, so a pointer kept from an earlier call no
// longer names the shown rows.
QWidget* PlayCardListView::page(int i)
{
    QScrollArea* area = pageArea(i);
    return area ? area->widget() : nullptr;
}

QScrollArea* PlayCardListView::makePage(int, QWidget* stack)
{
    // The rows come with fillPage.
    return SidebarHelper::scrollArea(nullptr, stack);
}

void PlayCardListView::fillPage(int i)
{
    // The base pageArea records the area in m_areas before calling fillPage, so the lookup finds a
    // page made just now.
    QScrollArea* area = m_areas.value(i);
    if (!area) return;
    const int h = m_state->heldPage();
    const std::vector<sidepanel::Video>* items = m_state->pageItems(i);
    // value() yields an empty string when i has no label.
    const QString year = m_state->indicators.value(i);
    Log::d(tag + (i == h ? s(":当前播放视频所在页,_currentYearIndex:") + QString::number(m_state->currentPage)
                         : s(":分页,year:") + year) +
           s(",index:") + QString::number(i) + s(",数据:") + QString::number(items ? int(items->size()) : 0));
    QList<QWidget*> rows;
    if (items) {
        for (size_t n = 0; n < items->size(); ++n) {
            const auto& item = (*items)[n];
            ListItemArgs args;
            args.imageUrl = item.picAll ? item.picAll->getPicUrl() : QString();
            // Only the first row has no top gap; each following row sits 7 below the one before.
            args.paddingTop = n == 0 ? 0 : 7;
            args.pid = item.pid.value_or(QString());
            args.title = item.subTitle.value_or(QString());
            args.vid = item.vid.value_or(QString());
            args.cid = item.cid.value_or(QString());
            args.duration = item.releaseDate.value_or(QString());
            args.isSelected = args.vid == m_state->currentVid;
            // The vid is copied out because args is moved into the row below.
            const QString vid = args.vid;
            // The guard lets a tap that arrives after this view is gone do nothing.
            const QPointer<PlayCardListView> self(this);
            args.onPressed = [self, vid] {
                if (self) self->select(vid);
            };
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    QWidget* holder = SidebarHelper::pageContent(SidebarHelper::createListView(rows));
    // The old rows go after the tap that may have led here has returned; until then they stay
    // in the page, so a row still finds the page it replaces.
    if (QWidget* old = area->takeWidget()) {
        // takeWidget hands the old column back to the caller, so reparenting it to the area keeps
        // it owned until deleteLater frees it; hide keeps it out of sight meanwhile.
        old->setParent(area);
        old->hide();
        old->deleteLater();
    }
    area->setWidget(holder);
    // Styling is applied again after each setWidget.
    SidebarHelper::styleScrollArea(area);
}

void PlayCardListView::requestPage(int i)
{
    PlayerViewModel* vm = m_scope.viewModel;
    // The request is keyed by the view model's pid (empty when absent) and the year label of page
    // i; the task is dropped like the grid's.
    auto task = m_pages->getPeriodsVListUrl(vm && vm->pid ? *vm->pid : QString(), m_state->indicators.value(i));
    Q_UNUSED(task);
}
