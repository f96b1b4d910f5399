/*
 * Fills SheetListPage with the history model. The model splits the records into "今天" and "更早"
 * relative to the current clock, and the cards carry detail text and play progress. play opens the
 * player; on return it arms a single-shot timer whose timeout asks the model to reset.
 */
#include "views/mine/user_history_page.h"

#include "player/player_page_helper.h"
#include "tools/clock.h"
#include "view_models/history_sheet_view_model.h"

#include <QPointer>

UserHistoryPage::UserHistoryPage(QWidget* parent)
    : SheetListPage({QStringLiteral("播放记录"), QStringLiteral("assets/images/emptyhistory.png"),
                     QStringLiteral("暂无观看记录"), QStringLiteral("historySheetList"), kCardHeight},
                    new HistorySheetViewModel, parent),
      m_model(static_cast<HistorySheetViewModel*>(sheetModel()))
{
    setObjectName(QStringLiteral("userHistoryPage"));
    // Single-shot and precise: each return from the player schedules one reset 600 ms later, and a
    // restart before it fires pushes it back.
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setTimerType(Qt::PreciseTimer);
    m_reloadTimer.setInterval(kReloadAfterPlayMs);
    // Connected to the model, and the timer is a member, so no reset can fire once the sheet is
    // gone.
    connect(&m_reloadTimer, &QTimer::timeout, m_model, &HistorySheetViewModel::resetAfterPlay);
    refresh();
    m_model->load();
}

std::vector<SheetSection> UserHistoryPage::sections() const
{
    const auto& items = m_model->allItems();
    if (items.empty()) return {};
    // Both lists hold indices into items. For five records with today {0, 1} and earlier {2, 3,
    // 4}, two sections come out, and the card for record 3 sits second under "更早" but keeps item
    // 3.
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
    // An empty group adds no heading at all.
    if (!sections.today.empty()) shown.push_back({QStringLiteral("今天"), cardsOf(sections.today)});
    if (!sections.earlier.empty()) shown.push_back({QStringLiteral("更早"), cardsOf(sections.earlier)});
    return shown;
}

QCoro::Task<void> UserHistoryPage::play(int item)
{
    if (item < 0 || item >= int(m_model->allItems().size())) co_return;
    // Copied, so the ids stay valid if the list changes during the wait.
    const auto record = m_model->allItems()[size_t(item)];
    QPointer<UserHistoryPage> self(this);
    const QVariant closed = co_await PlayerPageHelper::enterInPlayerPagesAsync(
        this, record.vid.value_or(QString()), record.pid.value_or(QString()), record.cid.value_or(QString()));
    Q_UNUSED(closed);
    // Returning from the player only arms the timer; the reset happens when it fires.
    if (self) self->m_reloadTimer.start();
}
