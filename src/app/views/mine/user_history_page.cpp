#include "views/mine/user_history_page.h"

#include "player/player_page_helper.h"
#include "tools/clock.h"
#include "tools/toast.h"
#include "view_models/history_sheet_view_model.h"
#include "views/mine/sheet_card_grid.h"
#include "views/mine/sheet_edit_bar.h"
#include "views/mine/sheet_views.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

UserHistoryPage::UserHistoryPage(QWidget* parent)
    : SheetFrame(QStringLiteral("播放记录"), parent), m_model(new HistorySheetViewModel(this))
{
    setObjectName(QStringLiteral("userHistoryPage"));
    m_editBar = new SheetEditBar([this] { m_model->changeEditState(); }, [this] { m_model->changeAllSelectState(); },
                                 [this] { m_model->deleClick(); });
    setHeaderLeft(m_editBar);

    m_stack = new QStackedWidget(contentArea());
    contentArea()->layout()->addWidget(m_stack);
    m_stack->addWidget(sheet_views::loadingView(m_stack));
    m_stack->addWidget(sheet_views::emptyView(QStringLiteral("assets/images/emptyhistory.png"),
                                              QStringLiteral("暂无观看记录"), m_stack));
    m_scroll = sheet_views::scrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("historySheetList"));
    m_grid = new SheetCardGrid(kCardHeight);
    m_grid->setOnClick([this](int item) { clicked(item); });
    m_scroll->setWidget(m_grid);
    m_grid->setAutoFillBackground(false); // over the panel's own fill
    m_stack->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_model->scrolled(value, m_scroll->verticalScrollBar()->maximum());
    });

    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setTimerType(Qt::PreciseTimer);
    m_reloadTimer.setInterval(kReloadAfterPlayMs);
    connect(&m_reloadTimer, &QTimer::timeout, m_model, &HistorySheetViewModel::resetAfterPlay);
    connect(m_model, &HistorySheetViewModel::changed, this, &UserHistoryPage::refresh);
    connect(m_model, &HistorySheetViewModel::toastRequested, this, [](const QString& text) { Toast::showToast(text); });
    refresh();
    m_model->load();
}

QString UserHistoryPage::shownState() const
{
    switch (m_stack->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("empty");
    default: return QStringLiteral("list");
    }
}

void UserHistoryPage::refresh()
{
    m_editBar->showState(m_model->editBar());
    if (m_model->isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    const auto& items = m_model->allItems();
    if (items.empty()) {
        m_stack->setCurrentIndex(1);
        m_grid->setSections({}, false);
        return;
    }
    const auto sections = HistorySheetViewModel::getHistorySection(items, Clock::now());
    auto cardsOf = [&items](const std::vector<int>& indices) {
        std::vector<SheetCard> cards;
        cards.reserve(indices.size());
        for (int index : indices) {
            const auto& item = items[size_t(index)];
            SheetCard card;
            card.title = item.title.value_or(QString());
            card.detail = HistorySheetViewModel::detailText(item);
            card.imageUrl = HistorySheetViewModel::pictureUrl(item);
            card.progress = HistorySheetViewModel::progress(item.htime, item.vtime);
            card.selected = item.isSelected;
            card.item = index;
            cards.push_back(std::move(card));
        }
        return cards;
    };
    std::vector<SheetSection> shown;
    if (!sections.today.empty()) shown.push_back({QStringLiteral("今天"), cardsOf(sections.today)});
    if (!sections.earlier.empty()) shown.push_back({QStringLiteral("更早"), cardsOf(sections.earlier)});
    m_grid->setSections(std::move(shown), m_model->editBar().isEditing);
    m_stack->setCurrentIndex(2);
}

void UserHistoryPage::clicked(int item)
{
    if (m_model->editBar().isEditing) {
        m_model->toggleSelected(item);
        return;
    }
    auto task = play(item);
    Q_UNUSED(task); // runs on its own; it checks the sheet after the wait
}

QCoro::Task<void> UserHistoryPage::play(int item)
{
    if (item < 0 || item >= int(m_model->allItems().size())) co_return;
    const auto record = m_model->allItems()[size_t(item)];
    QPointer<UserHistoryPage> self(this);
    const QVariant closed = co_await PlayerPageHelper::enterInPlayerPagesAsync(
        this, record.vid.value_or(QString()), record.pid.value_or(QString()), record.cid.value_or(QString()));
    Q_UNUSED(closed);
    if (self) self->m_reloadTimer.start();
}
