/*
 * Builds one channel page: a stacked layout switches between the error view, a spinner and the
 * content, which is the top bar over a scroll view. The model's changed signal drives refresh,
 * which picks the state from loadFailed and loaded. It rebuilds the scroll view only when the data
 * version moves, keeping the scroll position. Loading starts only from a show or a home change
 * while this channel is the selected one. The bar's refresh and the error view's retry both pass
 * true to the request.
 */
#include "views/home/channel_view.h"

#include "base/app_holders.h"
#include "platform/start_milestone.h"
#include "tools/log.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "views/home/channel_block.h"
#include "views/home/channel_focus_view.h"
#include "views/project/error_view.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/project/page_background.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

ChannelView::ChannelView(ChannelViewModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("channelView"));
    // Reparented so that the model is deleted with the page.
    m_model->setParent(this);
    fillPageBackground(this);
    m_states = new QStackedLayout(this);
    m_error = new ErrorView(
        [this] {
            auto request = m_model->requestChannelData(true);
            Q_UNUSED(request);
        },
        this);
    m_spinner = popup_parts::centredSpinner(this);
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new VoraNavigationBar(false, false, {}, {}, [this] {
        Log::d(QStringLiteral("刷新频道页"));
        // The callback may come after the page is gone, so it is guarded. The notice shows only
        // when the reload did not fail.
        QPointer<ChannelView> self(this);
        auto request = m_model->requestChannelData(true, [self] {
            if (self && !self->m_model->loadFailed()) showRefreshNotice(self);
        });
        Q_UNUSED(request);
    }, {}, m_content);
    column->addWidget(bar);
    // The error view, spinner and content sit at indexes 0, 1 and 2; refresh chooses among them by
    // widget, not by index.
    m_states->addWidget(m_error);
    m_states->addWidget(m_spinner);
    m_states->addWidget(m_content);
    // Connected before the first refresh, so a change the model sends later is not missed.
    connect(m_model, &ChannelViewModel::changed, this, &ChannelView::refresh);
    refresh();
}

void ChannelView::styleScrollBar(QAbstractScrollArea* scroll)
{
    // A thin dark bar that keeps to the page's colours.
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:6px;margin:0}"
        "QScrollBar::handle:vertical{background:#4A4A4A;border-radius:3px;min-height:24px}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent}"));
}

void ChannelView::showRefreshNotice(QWidget* anyWidgetOfTheWindow)
{
    Navigator* layer = Navigator::of(anyWidgetOfTheWindow);
    // Outside a window with a navigator layer no notice is shown.
    if (!layer) return;
    auto* notice = new QLabel(QStringLiteral("已为您更新到最新内容"));
    notice->setObjectName(QStringLiteral("refreshNotice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents); // it cannot be swiped away
    notice->setFont(Theme::font(14));
    notice->setStyleSheet(QStringLiteral("QLabel { background: #E6303034; color: white; border-radius: 25px; }"));
    // Margins from the window: left W/2 - 50, right W/2 - 170, bottom H - 122, top 0: a notice
    // 220 wide centred right of the channel column, its lower edge 122 below the top.
    const int W = layer->width();
    layer->insertEntry(notice);
    // For a layer 1280 wide: x = 640 - 50 = 590, y = 72, so the notice spans 590 to 810 and its
    // lower edge sits at 122.
    notice->setGeometry(W / 2 - 50, 122 - 50, 220, 50);
    // The timer's context is the notice, so if the notice is deleted first the timer is dropped
    // with it.
    QTimer::singleShot(kNoticeMs, notice, &QObject::deleteLater);
}

void ChannelView::showEvent(QShowEvent*)
{
    // Looked up on the first show that finds a holder, and connected once; a show that finds none
    // tries again next time.
    if (!m_home) {
        m_home = AppHolders::homePage(this);
        if (m_home) connect(m_home, &HomePageViewModel::changed, this, &ChannelView::onHomeChanged);
    }
    onHomeChanged();
}

void ChannelView::onHomeChanged()
{
    // Only the selected channel loads.
    if (m_home && m_home->selectedChannelId() == m_model->channelId()) {
        auto request = m_model->requestChannelData();
        Q_UNUSED(request);
    }
}

void ChannelView::_buildChannelBlockSlivers(ChannelViewModel* model, QVBoxLayout* column, QWidget* parent)
{
    // Blocks go in the model's order, and one block may add several widgets.
    for (int b = 0; b < model->blocksCount(); ++b)
        for (QWidget* w : ChannelBlock::channelBlockSliver(model, b, parent)) column->addWidget(w);
}

QScrollArea* ChannelView::buildScrollView(ChannelViewModel* model, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("channelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, and it scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // can always be scrolled
    // 40 pixels per arrow or wheel step.
    scroll->verticalScrollBar()->setSingleStep(40);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard stops at the cards, and the page follows it
    styleScrollBar(scroll);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("channelBody"));
    fillPageBackground(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    // Without focus items there is no carousel, and the blocks start at the top.
    if (model->focusItemCount() > 0) column->addWidget(new ChannelFocusView(model, std::nullopt, body));
    _buildChannelBlockSlivers(model, column, body);
    // Keeps a short page at the top instead of spreading it over the height.
    column->addStretch();
    // The arrows walk the cards, chips and carousels: Right along a row, Down to the next one.
    KeyFocus::moveWithArrows(body);
    scroll->setWidget(body);
    platform::markStartContentShownOnPaint(body);
    return scroll;
}

void ChannelView::refresh()
{
    // Failure is checked first, so it shows the error view whatever loaded reports.
    if (m_model->loadFailed()) {
        m_states->setCurrentWidget(m_error);
        platform::markStartContentShownOnPaint(m_error);
        return;
    }
    if (!m_model->loaded()) {
        m_states->setCurrentWidget(m_spinner);
        return;
    }
    // m_builtVersion starts at -1, so the first loaded refresh always builds. Later refreshes with
    // the same version only switch to the content.
    if (m_builtVersion != m_model->dataVersion()) {
        m_builtVersion = m_model->dataVersion();
        int keep = 0;
        if (m_scroll) {
            keep = m_scroll->verticalScrollBar()->value();
            // Deleted later, so the old view is not destroyed while an event in it is still being
            // handled.
            m_scroll->deleteLater();
        }
        m_scroll = buildScrollView(m_model, m_content);
        m_content->layout()->addWidget(m_scroll);
        // The new bar clamps the value to its current range.
        m_scroll->verticalScrollBar()->setValue(keep);
    }
    m_states->setCurrentWidget(m_content);
}
