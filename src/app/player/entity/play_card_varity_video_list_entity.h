#pragma once

#include "player/entity/play_card_video_list_model.h"

// A dated show: its clips grouped by year. yearList keeps the order of the source map.
struct PlayCardVarityShowVideoListModel {
    std::optional<PlayCardVideoListModel> videoListModel; // the year that is shown
    QStringList yearList;
    std::optional<int> selectedIndex; // position of the shown year in yearList

    static PlayCardVarityShowVideoListModel varityShowVideoListModelWithDict(const JsonValue& map);
    // The year after the shown one; absent past the end or when nothing is shown.
    std::optional<QString> getNextYear() const;
};
