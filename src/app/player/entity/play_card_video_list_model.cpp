/*
 * Converts between raw JSON maps and PlayCardVideoListModel, builds models from bare video arrays
 * or fragment responses, and finds videos by vid. fromJson reads each text key only when it
 * converts to a QString, parses "style" into an integer and takes the three lists. toJson writes
 * absent values as JSON null and style as text. The vid lookups scan videoInfo in order, so the
 * first match wins.
 */
#include "player/entity/play_card_video_list_model.h"

namespace {

const JsonValue* valueAt(const JsonValue& map, const char* key) {
    return jsonv::find(map, key);
}

void readText(const JsonValue& map, const char* key, std::optional<QString>& into) {
    // When the value is missing or does not convert, the target is left untouched rather than
    // reset.
    if (auto v = JsonConvert::convert<QString>(valueAt(map, key))) into = std::move(v);
}

// The plain integer parse of the style and page texts: no fallback to reals.
std::optional<qint64> integerOf(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // The text is converted to a std::string before parsing; an absent text gives no number.
    return jsonconv::parseInteger(text->toStdString());
}

// An absent text becomes an explicit null, so the key is still written.
JsonValue textOrNull(const std::optional<QString>& text) {
    return text ? jsonconv::Converter<QString>::encode(*text) : JsonValue(nullptr);
}

JsonValue videosOrNull(const std::optional<std::vector<PlayCardVideoListModel::Video>>& videos) {
    // An absent list becomes null, while a present but empty one becomes an empty array, which
    // keeps the two cases apart.
    if (!videos) return nullptr;
    JsonArray list;
    list.reserve(videos->size());
    for (const auto& v : *videos)
        list.push_back(v.toJson());
    return list;
}

} // namespace

PlayCardVideoListModel PlayCardVideoListModel::fromJson(const JsonValue& map) {
    PlayCardVideoListModel m;
    readText(map, "pagenum", m.pagenum);
    readText(map, "totalNum", m.totalNum);
    readText(map, "episodeNum", m.episodeNum);
    readText(map, "videoPosition", m.videoPosition);
    readText(map, "year", m.year);
    readText(map, "showOuterVideolist", m.showOuterVideolist);
    readText(map, "title", m.title);
    readText(map, "rows", m.rows);
    readText(map, "nStyle", m.nStyle);
    // "style" is read as text first and then integer-parsed, so a text that parseInteger rejects
    // leaves m.style absent.
    std::optional<QString> style;
    readText(map, "style", style);
    m.style = integerOf(style);
    // Each list is assigned only when the conversion yields a value; otherwise it stays absent.
    if (auto v = JsonConvert::convertListNotNull<Video>(valueAt(map, "videoInfo")))
        m.videoInfo = std::move(v);
    if (auto v = JsonConvert::convertListNotNull<Video>(valueAt(map, "previewList")))
        m.previewList = std::move(v);
    if (auto v = JsonConvert::convertListNotNull<QString>(valueAt(map, "pagenavi")))
        m.pagenavi = QStringList(v->begin(), v->end());
    return m;
}

JsonValue PlayCardVideoListModel::toJson() const {
    JsonObject out;
    out["pagenum"] = textOrNull(pagenum);
    out["totalNum"] = textOrNull(totalNum);
    out["videoPosition"] = textOrNull(videoPosition);
    out["title"] = textOrNull(title);
    out["nStyle"] = textOrNull(nStyle);
    out["rows"] = textOrNull(rows);
    out["showOuterVideolist"] = textOrNull(showOuterVideolist);
    out["episodeNum"] = textOrNull(episodeNum);
    // The integer is written back as its decimal text, for example 3 as "3", so that fromJson,
    // which reads style as text, can read it again.
    out["style"] = style ? jsonv::text(std::to_string(*style)) : JsonValue(nullptr);
    out["videoInfo"] = videosOrNull(videoInfo);
    out["previewList"] = videosOrNull(previewList);
    if (pagenavi) {
        JsonArray labels;
        for (const QString& label : *pagenavi)
            labels.push_back(jsonconv::Converter<QString>::encode(label));
        out["pagenavi"] = std::move(labels);
    } else {
        out["pagenavi"] = nullptr;
    }
    return out;
}

PlayCardVideoListModel
PlayCardVideoListModel::videoListModelWithVideoJsonArray(const JsonValue& list,
                                                         const std::optional<QString>& year) {
    PlayCardVideoListModel m;
    // An empty year is treated like a missing one, so neither the model nor its videos get a year.
    const bool hasYear = year && !year->isEmpty();
    if (hasYear) m.year = year;
    const JsonArray* elements = list.if_array();
    // A non-array input gives a model that carries only the year.
    if (!elements) return m;
    for (const JsonValue& element : *elements) {
        if (!element.is_object()) continue;
        Video video = Video::fromJson(element);
        // This overwrites any createYear the element carried.
        if (hasYear) video.createYear = year;
        m.appendWithVideo(std::move(video));
    }
    return m;
}

PlayCardVideoListModel PlayCardVideoListModel::videoListModelWithFragmentsData(const JsonValue& fragments) {
    // A missing or non-array "data" is replaced by an empty array, which leaves videoInfo absent
    // rather than empty.
    const JsonValue* data = valueAt(fragments, "data");
    PlayCardVideoListModel m =
        videoListModelWithVideoJsonArray(data && data->is_array() ? *data : JsonValue(JsonArray()));
    // Only texts are taken here; a number or anything else leaves the field absent.
    auto textOnly = [&](const char* key, std::optional<QString>& into) {
        const JsonValue* v = valueAt(fragments, key);
        if (v && v->is_string()) into = jsonconv::qtext(v->get_string());
    };
    textOnly("title", m.title);
    textOnly("rows", m.rows);
    textOnly("nStyle", m.nStyle);
    return m;
}

void PlayCardVideoListModel::appendWithVideo(Video video) {
    // The first append creates the list, so a model that never received a video keeps videoInfo
    // absent.
    if (!videoInfo) videoInfo.emplace();
    videoInfo->push_back(std::move(video));
}

int PlayCardVideoListModel::getPagenum() const {
    if (!pagenum || pagenum->isEmpty()) return -1;
    const auto n = integerOf(pagenum);
    // The stored number is counted from 1: "3" gives 2 and "1" gives 0. "0", a non-numeric text
    // and an empty or missing text all give -1.
    return n ? int(*n - 1) : -1;
}

int PlayCardVideoListModel::getTotalNum() const {
    return pagenavi ? int(pagenavi->size()) : 0;
}

int PlayCardVideoListModel::indexOfVideoWithVid(const QString& vid) const {
    // An empty vid never matches, even an item whose own vid is empty.
    if (vid.isEmpty() || !videoInfo) return -1;
    for (size_t i = 0; i < videoInfo->size(); ++i) {
        if ((*videoInfo)[i].vid == vid) return int(i);
    }
    return -1;
}

PlayCardVideoListModel::Video* PlayCardVideoListModel::videoWithVid(const QString& vid) {
    const int i = indexOfVideoWithVid(vid);
    // The pointer refers into videoInfo, so appendWithVideo, whose push_back can reallocate the
    // vector, may leave it dangling.
    return i < 0 ? nullptr : &(*videoInfo)[size_t(i)];
}

const PlayCardVideoListModel::Video* PlayCardVideoListModel::videoWithVid(const QString& vid) const {
    const int i = indexOfVideoWithVid(vid);
    return i < 0 ? nullptr : &(*videoInfo)[size_t(i)];
}
