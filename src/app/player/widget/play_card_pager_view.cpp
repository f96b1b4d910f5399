/*
 * Shared base of the label-strip pagers. The constructor lays out the strip, a 9-pixel gap and a
 * stacked widget holding one placeholder per label. The variants call showStartPage themselves,
 * because the virtual makePage and fillPage do not reach the subclass during the base constructor.
 * pageArea swaps a placeholder for a real page on first use, fills it and records it in m_areas.
 * select, refresh and the pages model's changed signal all end in fillPages.
 */
#include "player/widget/play_card_pager_view.h"

#include "tools/log.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
} // namespace

PlayCardPagerView::PlayCardPagerView(const QString& tag, const PlayerPageScope& scope, PlayCardPagesModel* pages,
                                     std::unique_ptr<sidepanel::PagerState> state, SidebarLabelStrip::Style style,
                                     QWidget* parent)
    : QWidget(parent), tag(tag), m_scope(scope), m_pages(pages), m_state(std::move(state))
{
    setObjectName(tag);
    // The playing vid is set before any page is filled, so the first fill already marks the
    // selection.
    m_state->currentVid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    const int start = m_state->currentPage;
    Log::d(tag + s(":分页数据:") + m_state->indicators.join(QLatin1Char(',')) + s(",当前页数:") + QString::number(start));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new SidebarLabelStrip(m_state->indicators, start, style, this);
    m_strip->onLabelClicked = [this](int i) { clickLabel(i); };
    column->addWidget(m_strip);
    column->addSpacing(9);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    // One slot per label; a page is made when it first shows.
    const int count = std::max<int>(1, int(m_state->indicators.size()));
    for (int i = 0; i < count; ++i) m_stack->addWidget(new QWidget(m_stack));
}

void PlayCardPagerView::showStartPage()
{
    const int start = m_state->currentPage;
    // A start of -1, or one at or past the label count, falls to the fallback.
    if (start >= 0 && start < m_state->indicators.size()) {
        onPageChanged(start);
    } else {
        // A list without its page: page 0 shows, no label is current.
        if (QScrollArea* area = pageArea(0)) m_stack->setCurrentWidget(area);
    }
    // Every answer from the model refills all built pages, shown or not.
    if (m_pages) connect(m_pages, &PlayCardPagesModel::changed, this, [this] { fillPages(); });
}

QScrollArea* PlayCardPagerView::pageArea(int i)
{
    // For example, with 3 slots, i = 3 or -1 yields null.
    if (i < 0 || i >= m_stack->count()) return nullptr;
    if (QScrollArea* area = m_areas.value(i)) return area;
    QScrollArea* area = makePage(i, m_stack);
    QWidget* slot = m_stack->widget(i);
    // Inserting at i pushes the placeholder to i+1; removing it then leaves the area at index i.
    m_stack->insertWidget(i, area);
    m_stack->removeWidget(slot);
    slot->deleteLater();
    // Recorded before fillPage, because the list variant finds its area through m_areas.
    m_areas.insert(i, area);
    fillPage(i);
    return area;
}

void PlayCardPagerView::fillPages()
{
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) fillPage(it.key());
}

void PlayCardPagerView::select(const QString& vid)
{
    // The held list becomes the page picked from; the selection follows.
    if (m_state->select(vid)) fillPages();
}

void PlayCardPagerView::clickLabel(int i)
{
    Log::d(tag + s(":点击分页标签...") + QString::number(i) + s(",currentPage:") + QString::number(m_state->currentPage));
    // labelClicked says whether the page must be requested. The page is shown first, possibly
    // empty, and the answer fills it later.
    const bool request = m_state->labelClicked(i);
    onPageChanged(i);
    if (request && m_pages) requestPage(i);
}

void PlayCardPagerView::onPageChanged(int i)
{
    Log::d(tag + s(":_onPageChanged,page:") + QString::number(i));
    // The state holds the new page even when pageArea returns null.
    m_state->currentPage = i;
    if (QScrollArea* area = pageArea(i)) m_stack->setCurrentWidget(area);
    m_strip->setCurrent(i);
}

void PlayCardPagerView::refresh()
{
    const QString vid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    // The same vid means nothing to refill, so rows are not rebuilt needlessly.
    if (vid == m_state->currentVid) return;
    m_state->currentVid = vid;
    fillPages();
}
