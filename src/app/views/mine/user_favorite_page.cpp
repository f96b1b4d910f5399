/*
 * Fills SheetListPage with the favourites model. sections builds one untitled section of cards
 * from favItems. play opens the player for a card and has the model reset once the player returns.
 */
#include "views/mine/user_favorite_page.h"

#include "player/player_page_helper.h"
#include "view_models/favorite_sheet_view_model.h"

#include <QPointer>

UserFavoritePage::UserFavoritePage(QWidget* parent)
    : SheetListPage({QStringLiteral("我的收藏"), QStringLiteral("assets/images/emptyfav.png"),
                     QStringLiteral("暂无收藏视频"), QStringLiteral("favoriteSheetList"), kCardHeight},
                    new FavoriteSheetViewModel, parent),
      m_model(static_cast<FavoriteSheetViewModel*>(sheetModel()))
{
    setObjectName(QStringLiteral("userFavoritePage"));
    // Refresh comes first, so the stack shows the model's present state before the load starts.
    refresh();
    m_model->load();
}

std::vector<SheetSection> UserFavoritePage::sections() const
{
    const auto& items = m_model->favItems();
    if (items.empty()) return {};
    SheetSection section;
    section.cards.reserve(items.size());
    for (int i = 0; i < int(items.size()); ++i) {
        const auto& item = items[size_t(i)];
        SheetCard card;
        card.title = item.title.value_or(QString());
        card.imageUrl = FavoriteSheetViewModel::pictureUrl(item);
        card.selected = item.isSelected;
        // item is the index into favItems, so a click maps back to its record.
        card.item = i;
        section.cards.push_back(std::move(card));
    }
    std::vector<SheetSection> shown;
    shown.push_back(std::move(section));
    return shown;
}

QCoro::Task<void> UserFavoritePage::play(int item)
{
    if (item < 0 || item >= int(m_model->favItems().size())) co_return;
    // The target is taken before the wait, so it does not depend on the list afterwards.
    const auto target = FavoriteSheetViewModel::playTarget(m_model->favItems()[size_t(item)]);
    // The page may close while the player is open, so the pointer is checked after the wait.
    QPointer<UserFavoritePage> self(this);
    const QVariant closed =
        co_await PlayerPageHelper::enterInPlayerPagesAsync(this, target.vid, target.pid, target.cid);
    Q_UNUSED(closed);
    if (self) self->m_model->resetAfterPlay();
}
