#pragma once

#include "player/entity/play_card_entity.h"

// One flat list of videos with its paging numbers: a page of an album's episode list, the
// watch-focus clips, or one year of a dated show. Built by hand from raw maps (not registered).
// Models cached by a card are shared and written to by the side panel (page and year choices).
struct PlayCardVideoListModel {
    using Video = PlayCardBodyVideoListVideoListVideoInfo;

    std::optional<std::vector<Video>> videoInfo;
    std::optional<std::vector<Video>> previewList;
    std::optional<QString> pagenum; // counted from 1
    std::optional<QString> videoPosition;
    std::optional<QStringList> pagenavi; // one label per page
    std::optional<QString> year;
    std::optional<QString> totalNum;
    std::optional<QString> episodeNum;
    std::optional<QString> showOuterVideolist;
    std::optional<qint64> style;
    std::optional<QString> title;
    std::optional<QString> rows; // text here, unlike the card's blocks
    std::optional<QString> nStyle;

    static PlayCardVideoListModel fromJson(const JsonValue& map);
    JsonValue toJson() const;
    // Non-object elements are skipped; a non-empty year goes into the model and every item.
    static PlayCardVideoListModel
    videoListModelWithVideoJsonArray(const JsonValue& list,
                                     const std::optional<QString>& year = std::nullopt);
    static PlayCardVideoListModel videoListModelWithFragmentsData(const JsonValue& fragments);

    void appendWithVideo(Video video);
    // 0-based page index, -1 when there is none.
    int getPagenum() const;
    // The number of page labels ("totalNum" is not consulted).
    int getTotalNum() const;
    int indexOfVideoWithVid(const QString& vid) const;
    // The listed item itself, not a copy.
    Video* videoWithVid(const QString& vid);
    const Video* videoWithVid(const QString& vid) const;
};
