/*
 * Shows a sub-channel page whose body depends on the channel model's page type: a block scroll
 * view, a filter listing or a leader-board grid. Every changed signal from the three models runs
 * refresh. Refresh asks request for the next missing piece of data, sets the title bar, and lets
 * rebuild swap the body only when its kind or block data version differs. Loading is chained: the
 * channel first, then the filter list or the ranking, with at most one request per pass. Later
 * passes come from the models' changed signals.
 */
#include "views/home/sub_channel_view.h"

#include "base/app_holders.h"
#include "player/player_page_helper.h"
#include "view_models/channel_view_model.h"
#include "view_models/filter_leader_board_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/video_filter_view_model.h"
#include "views/home/channel_block_card.h"
#include "views/home/channel_view.h"
#include "views/home/key_stops.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/page_background.h"
#include "views/project/theme.h"
#include "views/video_filter/video_filter_page.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

// Lays the ranking's videos out as cards in a vertically scrolling grid. Each card opens the
// player with that video's two ids.
SubChannelLeaderBoard::SubChannelLeaderBoard(FilterLeaderBoardViewModel* model, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("subChannelLeaderBoard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    ChannelView::styleScrollBar(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard stops at the cards
    m_grid = new ChannelCardGrid(219, 1.2710843373493976);
    fillPageBackground(m_grid);
    // The card callbacks hold a guarded pointer, so a press that arrives after the grid is gone
    // does nothing.
    QPointer<ChannelCardGrid> grid(m_grid);
    for (int i = 0; i < model->videosCount(); ++i) {
        ChannelCardData data{16.0 / 9.0, model->videoImageURLAt(i), model->videoTitleAt(i), model->videoSubtitleAt(i),
                             std::nullopt, std::nullopt, model->videoExtendTextAt(i), std::nullopt};
        const QString pid = model->videoAidAt(i), cid = model->videoCidAt(i);
        m_grid->addCard(new ChannelBlockCard(data, [grid, pid, cid] {
            if (grid) PlayerPageHelper::enterInPlayerPage(grid, QString(), pid, cid);
        }));
    }
    scroll->setWidget(m_grid);
    column->addWidget(scroll);
    // Arrows, Home and End from a focused card go past the scroll area to this widget, which
    // moveWithArrows sets up to take them.
    passArrowsThrough(scroll);
    KeyFocus::moveWithArrows(this);
}

SubChannelView::SubChannelView(const QString& title, ChannelViewModel* channel, VideoFilterViewModel* filter,
                               FilterLeaderBoardViewModel* ranking, QWidget* parent)
    : QWidget(parent), m_title(title), m_channel(channel), m_filter(filter), m_ranking(ranking)
{
    setObjectName(QStringLiteral("subChannelView"));
    // Reparented here, so the three models are deleted along with the view.
    for (QObject* model : {static_cast<QObject*>(channel), static_cast<QObject*>(filter), static_cast<QObject*>(ranking)})
        model->setParent(this);
    fillPageBackground(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* bar = new VoraNavigationBar(
        true, false, {}, {},
        [this] {
            // Clearing both failure flags first lets request try the filter list or the ranking
            // again once the channel reload lands.
            m_filter->clearFilterListFailed();
            m_ranking->clearFailed();
            // Guarded, because the reload's callback may run after the view is gone.
            QPointer<SubChannelView> self(this);
            auto reload = m_channel->requestChannelData(true, [self] {
                if (self && !self->m_channel->loadFailed()) ChannelView::showRefreshNotice(self);
            });
            Q_UNUSED(reload);
        },
        [this] {
            if (auto* home = AppHolders::homePage(this)) home->removeHomePageExpandView();
        },
        this);
    m_column->addWidget(bar);
    m_titleBar = new QLabel(title, this);
    m_titleBar->setObjectName(QStringLiteral("subChannelTitle"));
    m_titleBar->setTextFormat(Qt::PlainText);
    m_titleBar->setFixedHeight(44);
    m_titleBar->setContentsMargins(24, 0, 0, 0);
    m_titleBar->setFont(Theme::font(20, QFont::Medium));
    m_titleBar->setStyleSheet(QStringLiteral("color: white; background: #141414;"));
    m_column->addWidget(m_titleBar);
    m_column->addStretch(0); // fills the page until the content (stretch 1) arrives
    connect(channel, &ChannelViewModel::changed, this, &SubChannelView::refresh);
    connect(filter, &VideoFilterViewModel::changed, this, &SubChannelView::refresh);
    connect(ranking, &FilterLeaderBoardViewModel::changed, this, &SubChannelView::refresh);
    refresh();
}

// isVisibleTo ignores whether the view itself is shown, so this reports refresh's own choice even
// while the page is hidden.
bool SubChannelView::titleShown() const { return m_titleBar->isVisibleTo(this); }

void SubChannelView::request()
{
    if (!m_channel->loaded()) {
        auto r = m_channel->requestChannelData();
        Q_UNUSED(r);
        return;
    }
    // Filter pages stop here until the list is loaded, including while it is in flight or failed.
    // A failed list is asked for again only after the bar's refresh clears its flag.
    if (m_channel->pageType() == ChannelPageType::subChannelFilter && !m_filter->filterListLoaded()) {
        if (!m_filter->isFilterListRequesting() && !m_filter->filterListFailed()) {
            auto r = m_filter->requestFilterList(m_channel->subChannelFilterField());
            Q_UNUSED(r);
        }
        return;
    }
    if (m_channel->pageType() == ChannelPageType::subChannelLeaderBoard && !m_ranking->loaded() &&
        !m_ranking->isRequesting() && !m_ranking->failed()) {
        auto r = m_ranking->requestLeaderBoardData();
        Q_UNUSED(r);
    }
}

void SubChannelView::refresh()
{
    request();
    m_titleBar->setVisible(m_channel->loaded() && m_channel->pageType() != ChannelPageType::subChannelFilter);
    rebuild();
}

void SubChannelView::rebuild()
{
    // 0 nothing, 1 blocks, 2 filter, 3 ranking
    int kind = 0;
    if (m_channel->loaded()) {
        switch (m_channel->pageType()) {
        case ChannelPageType::channel: kind = m_channel->blocksCount() > 0 ? 1 : 0; break;
        case ChannelPageType::subChannelFilter: kind = m_filter->filterListLoaded() ? 2 : 0; break;
        case ChannelPageType::subChannelLeaderBoard: kind = m_ranking->loaded() ? 3 : 0; break;
        }
    }
    // Only block content has a version. A new dataVersion, say 5 to 6, rebuilds it even though the
    // kind stays 1. The initial -1 values make the first pass always go through, even for kind 0.
    const int version = kind == 1 ? m_channel->dataVersion() : 0;
    if (kind == m_contentKind && version == m_builtVersion) return;
    m_contentKind = kind;
    m_builtVersion = version;
    // The old body is deleted later rather than at once, and it goes whatever the new kind is.
    // Kind 0 leaves the page with no body.
    if (m_content) m_content->deleteLater();
    m_content = nullptr;
    QWidget* next = nullptr;
    if (kind == 1) next = ChannelView::buildScrollView(m_channel, this);
    else if (kind == 2) next = new SubChannelFilterView(m_filter, this);
    else if (kind == 3) next = new SubChannelLeaderBoard(m_ranking, this);
    if (!next) return;
    m_content = next;
    // Index 2 is after the bar and the title and before the stretch. Stretch 1 lets the body take
    // the height the stretch-0 item held.
    m_column->insertWidget(2, next, 1);
}
