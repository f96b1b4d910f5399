/*
 * Classifies recommended items by their vid and is_rec strings and picks the first playable one.
 */
#include "player/dao/player_recommend_entity.h"

bool PlayerRecommendBlockList::isValidVideo() const
{
    return vid && !vid->isEmpty() && *vid != QLatin1String("0");
}

bool PlayerRecommendBlockList::isItemRecommendedByMachine() const
{
    if (!is_rec || is_rec->isEmpty()) return false;
    // Example: "TRUE" and "1" count as machine picks; "yes" or "2" do not.
    return is_rec->toLower() == QLatin1String("true") || *is_rec == QLatin1String("1");
}

bool PlayerRecommendBlockList::isValidItemByMachine() const
{
    return isItemRecommendedByMachine() && isValidVideo();
}

bool PlayerRecommendBlockList::isValidItemByHuman() const
{
    return !isItemRecommendedByMachine() && isValidVideo();
}

std::optional<PlayerRecommendBlockList> PlayerRecommendEntity::nextValidRecommendItem() const
{
    if (!block || block->empty()) return std::nullopt;
    const PlayerRecommendBlock& first = block->front();
    if (!first.list) return std::nullopt;
    for (const PlayerRecommendBlockList& item : *first.list) {
        // The human check runs first, but the two are exclusive, so this takes the first item with
        // a valid vid.
        if (item.isValidItemByHuman() || item.isValidItemByMachine()) return item;
    }
    return std::nullopt;
}
