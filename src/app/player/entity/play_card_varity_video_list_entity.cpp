/*
 * Builds the year-grouped model of a dated show from a map keyed by year, and finds the year after
 * the one shown. Every numeric key is listed, but only years with a non-empty clip array can
 * become the shown one.
 */
#include "player/entity/play_card_varity_video_list_entity.h"

PlayCardVarityShowVideoListModel
PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict(const JsonValue& map) {
    PlayCardVarityShowVideoListModel m;
    const JsonObject* object = map.if_object();
    // A non-object input yields a model with no years and no selection.
    if (!object) return m;
    for (const auto& item : *object) {
        const std::string_view key = item.key();
        const JsonValue& value = item.value();
        // Only year keys count: others ("total" and the like) are neither listed nor indexed.
        if (!jsonconv::parseReal(key)) continue;
        const QString year = jsonconv::qtext(key);
        m.yearList.append(year);
        // Each later non-empty year replaces the model, so the last one wins: for keys "2021" [a],
        // "2022" [], "2023" [b], all three are listed, the model holds 2023 and selectedIndex is
        // 2.
        if (value.is_array() && !value.get_array().empty()) {
            m.videoListModel = PlayCardVideoListModel::videoListModelWithVideoJsonArray(value, year);
            m.selectedIndex = int(m.yearList.size()) - 1;
        }
    }
    return m;
}

std::optional<QString> PlayCardVarityShowVideoListModel::getNextYear() const {
    if (!videoListModel || !videoListModel->year || videoListModel->year->isEmpty()) return std::nullopt;
    if (!videoListModel->videoInfo || videoListModel->videoInfo->empty()) return std::nullopt;
    // A missing or negative selection counts as the first year: with yearList ["2021","2022"] and
    // selectedIndex 0 the answer is "2022", and with selectedIndex 1 it is absent.
    const int shown = selectedIndex && *selectedIndex >= 0 ? *selectedIndex : 0;
    const qsizetype next = qsizetype(shown) + 1;
    if (next >= yearList.size()) return std::nullopt;
    return yearList.at(next);
}
