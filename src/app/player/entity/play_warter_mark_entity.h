#pragma once

#include "generated/json/base/json_entity.h"

// The watermark answer: the image laid over the top right corner of the video.

// One watermark item.
struct PlayWarterMarkResultData : JsonEntity<PlayWarterMarkResultData> {
    static constexpr const char* className = "PlayWarterMarkResultData";
    std::optional<QString> position;
    std::optional<QString> url;
    std::optional<QString> lasttime;
    std::optional<QString> link;

    static constexpr auto jsonFields() {
        using T = PlayWarterMarkResultData;
        return std::tuple{field("position", &T::position), field("url", &T::url),
                          field("lasttime", &T::lasttime), field("link", &T::link)};
    }

    // The item as compact JSON text, every key written.
    QString toString() const;
};

struct PlayWarterMarkResult : JsonEntity<PlayWarterMarkResult> {
    static constexpr const char* className = "PlayWarterMarkResult";
    std::optional<std::vector<PlayWarterMarkResultData>> data;
    std::optional<QString> offset;
    std::optional<QString> cid;
    std::optional<QString> pid;

    static constexpr auto jsonFields() {
        using T = PlayWarterMarkResult;
        return std::tuple{field("data", &T::data), field("offset", &T::offset), field("cid", &T::cid),
                          field("pid", &T::pid)};
    }
};

struct PlayWarterMarkEntity : JsonEntity<PlayWarterMarkEntity> {
    static constexpr const char* className = "PlayWarterMarkEntity";
    std::optional<PlayWarterMarkResult> result;

    static constexpr auto jsonFields() {
        using T = PlayWarterMarkEntity;
        return std::tuple{field("result", &T::result)};
    }

    // The first item of "result" -> "data"; later items are never used.
    std::optional<PlayWarterMarkResultData> getWaterMarkImg() const;
};
