/*
 * Interprets a subject card. Its show style, parsed from the video list's style text, decides
 * whether the videos are served as one flat list model or as a per-year model. Albums are searched
 * by pid for the next playable one. style() reparses and stores showStyle on every call. The two
 * model getters rebuild their shared model from the re-encoded video list each time the style
 * matches; otherwise they return whatever they last stored.
 */
#include "player/entity/play_card_ztlist_entity.h"

#include "player/entity/play_card_varity_video_list_entity.h"

MovieShowStyle movieShowStyleFromText(const QString& text) {
    const auto n = jsonconv::parseInteger(text.toStdString());
    // Integers from 0 up to the value of MovieShowWithButton are cast straight to the enum.
    // Non-integers and values outside that range give MovieShowWithUnknown.
    if (!n || *n < 0 || *n > qint64(MovieShowStyle::MovieShowWithButton))
        return MovieShowStyle::MovieShowWithUnknown;
    return MovieShowStyle(*n);
}

MovieShowStyle PlayCardZtlistEntity::style() {
    showStyle =
        movieShowStyleFromText(videoList && videoList->style ? *videoList->style : QStringLiteral("0"));
    return showStyle;
}

namespace {
// The models are built from the video list's encoded form, as the card's own lists are.
JsonValue encodedVideoList(const std::optional<PlayCardZtlistVideoList>& videoList) {
    return videoList ? videoList->toJson() : JsonValue(JsonObject());
}
} // namespace

std::shared_ptr<PlayCardVideoListModel> PlayCardZtlistEntity::commonVideoList() {
    // For the date style, the flat model is not rebuilt; the one last stored is returned as is.
    if (style() == MovieShowStyle::MovieShowWithDate) return commonVideoListModel;
    // A new object is made on every call, so holders of an earlier pointer keep the old model, and
    // page choices written to it do not reach the new one.
    commonVideoListModel = std::make_shared<PlayCardVideoListModel>(
        PlayCardVideoListModel::fromJson(encodedVideoList(videoList)));
    return commonVideoListModel;
}

std::shared_ptr<PlayCardVarityShowVideoListModel> PlayCardZtlistEntity::varityShowModel() {
    if (style() == MovieShowStyle::MovieShowWithDate) {
        // Only the date style rebuilds this model; other styles return the one last stored.
        varityShowVideoListModel = std::make_shared<PlayCardVarityShowVideoListModel>(
            PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict(encodedVideoList(videoList)));
    }
    return varityShowVideoListModel;
}

int PlayCardZtlistEntity::indexOfSubjectVideoWithVid(const QString& vid) {
    if (vid.isEmpty()) return -1;
    // Only the date, matrix and table styles are searched; any other style gives -1.
    switch (style()) {
    case MovieShowStyle::MovieShowWithDate: {
        const auto model = varityShowModel();
        return model && model->videoListModel ? model->videoListModel->indexOfVideoWithVid(vid) : -1;
    }
    case MovieShowStyle::MovieShowWithMatrix:
    case MovieShowStyle::MovieShowWithTable: {
        const auto model = commonVideoList();
        return model ? model->indexOfVideoWithVid(vid) : -1;
    }
    default:
        return -1;
    }
}

const PlayCardBodyVideoListVideoListVideoInfo*
PlayCardZtlistEntity::nextValidSubjectVideoWithVid(const QString&) const {
    return nullptr;
}

int PlayCardZtlistEntity::indexOfSubjectAlbumWithPid(const QString& pid) const {
    // The first album whose pid matches wins.
    if (pid.isEmpty() || !albumList) return -1;
    for (size_t i = 0; i < albumList->size(); ++i) {
        if ((*albumList)[i].pid == pid) return int(i);
    }
    return -1;
}

namespace {
const PlayCardZtlistAlbumEntity* firstPlayableFrom(const std::vector<PlayCardZtlistAlbumEntity>& albums,
                                                   size_t from) {
    for (size_t i = from; i < albums.size(); ++i) {
        // An album counts as playable only when play is exactly "1".
        if (albums[i].play == QStringLiteral("1")) return &albums[i];
    }
    return nullptr;
}
} // namespace

const PlayCardZtlistAlbumEntity*
PlayCardZtlistEntity::nextValidSubjectAlbumWithPid(const QString& pid) const {
    const int index = indexOfSubjectAlbumWithPid(pid);
    // An empty or unknown pid falls back to the first playable album. For example, with play
    // values "1", "0", "1", the pid at index 0 gives the album at index 2, and the pid at index 2
    // gives nullptr.
    if (index < 0) return firstValidSubjectAlbumWithPid();
    // A non-negative index means that albumList is present.
    return firstPlayableFrom(*albumList, size_t(index) + 1);
}

const PlayCardZtlistAlbumEntity* PlayCardZtlistEntity::firstValidSubjectAlbumWithPid() const {
    return albumList ? firstPlayableFrom(*albumList, 0) : nullptr;
}
