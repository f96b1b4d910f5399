#include "player/widget/play_card_list_view.h"

#include "player/viewmodel/play_viewmodel.h"
#include "player/widget/sidebar_helper.h"
#include "player/widget/sidebar_label_strip.h"
#include "tools/log.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
} // namespace

PlayCardListView::PlayCardListView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_pages(pages)
{
    setObjectName(tag);
    PlayCardVideoModel* card = m_scope.cardModel;
    std::shared_ptr<PlayCardVarityShowVideoListModel> held;
    if (card && card->videoList) held = card->videoList->getVarityShowVideoList();
    m_state = std::make_unique<sidepanel::YearPagerState>(held, pages);
    m_state->currentVid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    const int start = m_state->currentPage;
    Log::d(tag + s(":分页数据:") + m_state->indicators.join(QLatin1Char(',')) + s(",当前页数:") + QString::number(start));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new SidebarLabelStrip(m_state->indicators, start, SidebarLabelStrip::Style::Years, this);
    m_strip->onLabelClicked = [this](int i) { clickLabel(i); };
    column->addWidget(m_strip);
    column->addSpacing(9);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    const int count = std::max<int>(1, int(m_state->indicators.size()));
    for (int i = 0; i < count; ++i) m_stack->addWidget(new QWidget(m_stack));
    if (start >= 0 && start < m_state->indicators.size()) {
        onPageChanged(start);
    } else {
        page(0);
        if (QScrollArea* area = m_areas.value(0)) m_stack->setCurrentWidget(area);
    }
    if (pages) connect(pages, &PlayCardPagesModel::changed, this, [this] {
        for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) fillPage(it.key());
    });
}

QWidget* PlayCardListView::page(int i)
{
    if (i < 0 || i >= m_stack->count()) return nullptr;
    if (QScrollArea* area = m_areas.value(i)) return area->widget();
    auto* area = new QScrollArea(m_stack);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    QWidget* slot = m_stack->widget(i);
    m_stack->insertWidget(i, area);
    m_stack->removeWidget(slot);
    slot->deleteLater();
    m_areas.insert(i, area);
    fillPage(i);
    return area->widget();
}

void PlayCardListView::fillPage(int i)
{
    QScrollArea* area = m_areas.value(i);
    if (!area) return;
    const int h = m_state->heldPage();
    const std::vector<sidepanel::Video>* items = m_state->pageItems(i);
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
            args.paddingTop = n == 0 ? 0 : 7;
            args.pid = item.pid.value_or(QString());
            args.title = item.subTitle.value_or(QString());
            args.vid = item.vid.value_or(QString());
            args.cid = item.cid.value_or(QString());
            args.duration = item.releaseDate.value_or(QString());
            args.isSelected = args.vid == m_state->currentVid;
            const QString vid = args.vid;
            const QPointer<PlayCardListView> self(this);
            args.onPressed = [self, vid] {
                if (!self || !self->m_state->select(vid)) return;
                for (auto it = self->m_areas.cbegin(); it != self->m_areas.cend(); ++it) self->fillPage(it.key());
            };
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 14);
    column->addWidget(SidebarHelper::createListView(rows, holder));
    column->addStretch(1);
    // The old rows go after the tap that may have led here has returned; until then they stay
    // in the page, so a row still finds the page it replaces.
    if (QWidget* old = area->takeWidget()) {
        old->setParent(area);
        old->hide();
        old->deleteLater();
    }
    area->setWidget(holder);
    SidebarHelper::styleScrollArea(area);
}

void PlayCardListView::clickLabel(int i)
{
    Log::d(tag + s(":点击分页标签...") + QString::number(i) + s(",currentPage:") + QString::number(m_state->currentPage));
    const bool request = m_state->labelClicked(i);
    onPageChanged(i);
    if (request && m_pages) {
        PlayerViewModel* vm = m_scope.viewModel;
        auto task = m_pages->getPeriodsVListUrl(vm && vm->pid ? *vm->pid : QString(), m_state->indicators.value(i));
        Q_UNUSED(task);
    }
}

void PlayCardListView::onPageChanged(int i)
{
    Log::d(tag + s(":_onPageChanged,page:") + QString::number(i));
    m_state->currentPage = i;
    page(i);
    if (QScrollArea* area = m_areas.value(i)) m_stack->setCurrentWidget(area);
    m_strip->setCurrent(i);
}

void PlayCardListView::refresh()
{
    const QString vid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    if (vid == m_state->currentVid) return;
    m_state->currentVid = vid;
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) fillPage(it.key());
}
