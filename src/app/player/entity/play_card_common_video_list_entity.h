/*
 * Maps one page of an episode list from JSON: the page and count strings, the page-navigation
 * string list, a varietyShow string and the videos of that page.
 */
#pragma once

#include "player/entity/play_card_entity.h"

// One page of an episode list. Registered for completeness; episode lists are read through
// PlayCardVideoListModel instead.
struct PlayCardBodyVideoListVideoList : JsonEntity<PlayCardBodyVideoListVideoList> {
    static constexpr const char* className = "PlayCardBodyVideoListVideoList";
    std::optional<QString> pagenum;
    std::optional<QString> totalNum;
    std::optional<QString> episodeNum;
    std::optional<QStringList> pagenavi;
    std::optional<QString> varietyShow;
    std::optional<std::vector<PlayCardBodyVideoListVideoListVideoInfo>> videoInfo;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyVideoListVideoList;
        // videoInfo decodes with the episode-list video type, so each entry also reads createYear
        // and createMonth between the shared head and tail key groups.
        return std::tuple{field("pagenum", &T::pagenum),         field("totalNum", &T::totalNum),
                          field("episodeNum", &T::episodeNum),   field("pagenavi", &T::pagenavi),
                          field("varietyShow", &T::varietyShow), field("videoInfo", &T::videoInfo)};
    }
};
