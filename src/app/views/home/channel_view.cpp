#include "views/home/channel_view.h"

#include "my_app.h"
#include "tools/log.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "views/home/channel_block.h"
#include "views/home/channel_focus_view.h"
#include "views/home/home_widgets.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

ChannelView::ChannelView(ChannelViewModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("channelView"));
    m_model->setParent(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, HomeColors::page);
    setPalette(pal);
    m_states = new QStackedLayout(this);
    auto* error = new HomeErrorView(this);
    connect(error, &HomeErrorView::retry, this, [this] {
        auto request = m_model->requestChannelData(true);
        Q_UNUSED(request);
    });
    m_error = error;
    m_spinner = new HomeSpinner(this);
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new HomeTopBar(false, m_content);
    connect(bar, &HomeTopBar::refreshClicked, this, [this] {
        Log::d(QStringLiteral("刷新频道页"));
        QPointer<ChannelView> self(this);
        auto request = m_model->requestChannelData(true, [self] {
            if (self && !self->m_model->loadFailed()) showRefreshNotice(self);
        });
        Q_UNUSED(request);
    });
    column->addWidget(bar);
    m_states->addWidget(m_error);
    m_states->addWidget(m_spinner);
    m_states->addWidget(m_content);
    connect(m_model, &ChannelViewModel::changed, this, &ChannelView::refresh);
    refresh();
}

void ChannelView::showEvent(QShowEvent*)
{
    if (!m_home) {
        m_home = MyApp::of<HomePageViewModel>(this);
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
    for (int b = 0; b < model->blocksCount(); ++b)
        for (QWidget* w : ChannelBlock::channelBlockSliver(model, b, parent)) column->addWidget(w);
}

QScrollArea* ChannelView::buildScrollView(ChannelViewModel* model, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("channelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // can always be scrolled
    scroll->verticalScrollBar()->setSingleStep(40);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("channelBody"));
    QPalette pal = body->palette();
    pal.setColor(QPalette::Window, HomeColors::page);
    body->setPalette(pal);
    body->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    if (model->focusItemCount() > 0) column->addWidget(new ChannelFocusView(model, std::nullopt, body));
    _buildChannelBlockSlivers(model, column, body);
    column->addStretch();
    scroll->setWidget(body);
    return scroll;
}

void ChannelView::refresh()
{
    if (m_model->loadFailed()) {
        m_states->setCurrentWidget(m_error);
        return;
    }
    if (!m_model->loaded()) {
        m_states->setCurrentWidget(m_spinner);
        return;
    }
    if (m_builtVersion != m_model->dataVersion()) {
        m_builtVersion = m_model->dataVersion();
        int keep = 0;
        if (m_scroll) {
            keep = m_scroll->verticalScrollBar()->value();
            m_scroll->deleteLater();
        }
        m_scroll = buildScrollView(m_model, m_content);
        m_content->layout()->addWidget(m_scroll);
        m_scroll->verticalScrollBar()->setValue(keep);
    }
    m_states->setCurrentWidget(m_content);
}
