/*
 * Prints a watermark item as JSON text, and picks the first item of the answer's data list, if
 * there is one.
 */
#include "player/entity/play_warter_mark_entity.h"

QString PlayWarterMarkResultData::toString() const
{
    return QString::fromStdString(jsonv::print(toJson()));
}

std::optional<PlayWarterMarkResultData> PlayWarterMarkEntity::getWaterMarkImg() const
{
    if (!result || !result->data || result->data->empty()) return std::nullopt;
    return result->data->front();
}
