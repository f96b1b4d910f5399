#include "player/entity/play_warter_mark_entity.h"

QString PlayWarterMarkResultData::toString() const
{
    return QString::fromStdString(toJson().dump(-1, ' ', false, JsonValue::error_handler_t::replace));
}

std::optional<PlayWarterMarkResultData> PlayWarterMarkEntity::getWaterMarkImg() const
{
    if (!result || !result->data || result->data->empty()) return std::nullopt;
    return result->data->front();
}
