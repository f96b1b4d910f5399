#pragma once

#include "base/enums.h"
#include "player/entity/play_card_record_parts.h"
#include "player/entity/play_card_ztlist_album_entity.h"

#include <memory>

// The subject card ("ztList" of the play card): a group of albums or videos with a description.

class PlayCardVideoListModel;
class PlayCardVarityShowVideoListModel;
struct PlayCardBodyVideoListVideoListVideoInfo;

// A style text ("0" to "5") as its MovieShowStyle; anything else is MovieShowWithUnknown.
MovieShowStyle movieShowStyleFromText(const QString& text);

struct PlayCardZtlistDesc : JsonEntity<PlayCardZtlistDesc> {
    static constexpr const char* className = "PlayCardZtlistDesc";
    std::optional<QString> desc;
    std::optional<QString> nameCn;
    std::optional<QString> ctime;
    std::optional<QString> type; // position in OVSubjectType, as text
    static constexpr auto jsonFields() {
        using T = PlayCardZtlistDesc;
        return std::tuple{field("desc", &T::desc), field("nameCn", &T::nameCn), field("ctime", &T::ctime),
                          field("type", &T::type)};
    }
};

struct PlayCardZtlistVideoListVideoInfoPicAll : JsonGroupEntity<PlayCardZtlistVideoListVideoInfoPicAll, VideoPicAllFields> {
    static constexpr const char* className = "PlayCardZtlistVideoListVideoInfoPicAll";
};

struct PlayCardZtlistVideoListVideoInfoBrListGsize : JsonGroupEntity<PlayCardZtlistVideoListVideoInfoBrListGsize, BrListGsizeFields> {
    static constexpr const char* className = "PlayCardZtlistVideoListVideoInfoBrListGsize";
};

struct PlayCardZtlistVideoListVideoInfoPoster : JsonGroupEntity<PlayCardZtlistVideoListVideoInfoPoster, PosterFields> {
    static constexpr const char* className = "PlayCardZtlistVideoListVideoInfoPoster";
};

// One video of the subject; the subject's videos carry no "playCount".
struct PlayCardZtlistVideoListVideoInfo
    : JsonEntity<PlayCardZtlistVideoListVideoInfo>,
      VideoRecordFields<PlayCardZtlistVideoListVideoInfoPicAll, PlayCardZtlistVideoListVideoInfoBrListGsize,
                        PlayCardZtlistVideoListVideoInfoPoster> {
    static constexpr const char* className = "PlayCardZtlistVideoListVideoInfo";
    static constexpr auto jsonFields() {
        using T = PlayCardZtlistVideoListVideoInfo;
        return std::tuple_cat(headFields<T>(), tailFields<T>());
    }
};

struct PlayCardZtlistVideoList : JsonEntity<PlayCardZtlistVideoList> {
    static constexpr const char* className = "PlayCardZtlistVideoList";
    std::optional<QString> totalNum;
    std::optional<QString> episodeNum;
    std::optional<QString> style; // position in MovieShowStyle, as text
    std::optional<std::vector<PlayCardZtlistVideoListVideoInfo>> videoInfo;
    static constexpr auto jsonFields() {
        using T = PlayCardZtlistVideoList;
        return std::tuple{field("totalNum", &T::totalNum), field("episodeNum", &T::episodeNum),
                          field("style", &T::style), field("videoInfo", &T::videoInfo)};
    }
};

struct PlayCardZtlistEntity : JsonEntity<PlayCardZtlistEntity> {
    static constexpr const char* className = "PlayCardZtlistEntity";
    std::optional<PlayCardZtlistDesc> desc;
    std::optional<std::vector<PlayCardZtlistAlbumEntity>> albumList;
    std::optional<PlayCardZtlistVideoList> videoList;

    // Outside the JSON.
    MovieShowStyle showStyle = MovieShowStyle::MovieShowWithUnknown;
    std::shared_ptr<PlayCardVideoListModel> commonVideoListModel;
    std::shared_ptr<PlayCardVarityShowVideoListModel> varityShowVideoListModel;

    static constexpr auto jsonFields() {
        using T = PlayCardZtlistEntity;
        return std::tuple{field("desc", &T::desc), field("albumList", &T::albumList),
                          field("videoList", &T::videoList)};
    }

    // Worked out from "videoList" on every call and kept in showStyle.
    MovieShowStyle style();
    // Both build a new model on each call (from the encoded video list) and keep it.
    std::shared_ptr<PlayCardVarityShowVideoListModel> varityShowModel();
    std::shared_ptr<PlayCardVideoListModel> commonVideoList();

    int indexOfSubjectVideoWithVid(const QString& vid);
    // A subject card offers no next video of its own.
    const PlayCardBodyVideoListVideoListVideoInfo* nextValidSubjectVideoWithVid(const QString& vid) const;
    int indexOfSubjectAlbumWithPid(const QString& pid) const;
    // The first playable album after the one with this pid (the first playable one when it is
    // not listed); never wraps around. Points into "albumList".
    const PlayCardZtlistAlbumEntity* nextValidSubjectAlbumWithPid(const QString& pid) const;
    const PlayCardZtlistAlbumEntity* firstValidSubjectAlbumWithPid() const;
};
