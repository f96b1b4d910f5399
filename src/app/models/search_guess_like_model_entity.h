/*
 * Declares the typed model for a guess-you-like search response: a top-level entity holding an
 * optional header and body, and a body holding a list of recommendation cards plus a total count.
 * Each struct derives from JsonEntity with itself as the template argument. Each returns from
 * jsonFields a tuple that pairs every JSON key with a member pointer, and the keys here equal the
 * member names. Every member is std::optional, so a default-constructed object holds no values
 * until it is filled.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// Search recommendations ("guess you like").

struct SearchGuessLikeModelBodyData : JsonEntity<SearchGuessLikeModelBodyData> {
    // className repeats the struct name exactly, and every struct in this file follows the same
    // pattern.
    static constexpr const char* className = "SearchGuessLikeModelBodyData";
    // Every card value, including ids, scores and the isfavorite flag, is held as QString, so
    // numeric-looking fields stay as text here rather than as numbers.
    std::optional<QString> aid;
    std::optional<QString> at;
    std::optional<QString> at3;
    std::optional<QString> bottomLeft;
    std::optional<QString> bottomLeftColor;
    std::optional<QString> bottomRight;
    std::optional<QString> bottomRightColor;
    std::optional<QString> cid;
    std::optional<QString> id3;
    std::optional<QString> isfavorite;
    std::optional<QString> pic;
    std::optional<QString> pic169;
    std::optional<QString> pic34;
    std::optional<QString> rec_model;
    std::optional<QString> rec_score;
    std::optional<QString> rec_source;
    std::optional<QString> subTitle;
    std::optional<QString> tid;
    std::optional<QString> title;
    std::optional<QString> title3;
    std::optional<QString> title3BgColor;
    std::optional<QString> title3TextColor;
    std::optional<QString> topLeft;
    std::optional<QString> topLeftColor;
    std::optional<QString> topRight;
    std::optional<QString> topRightColor;
    // Lists the same 26 members in the same alphabetical order as they are declared; a member
    // added above also needs a field entry here, or it is left out of this tuple.
    static constexpr auto jsonFields() {
        using T = SearchGuessLikeModelBodyData;
        return std::tuple{field("aid", &T::aid),
                          field("at", &T::at),
                          field("at3", &T::at3),
                          field("bottomLeft", &T::bottomLeft),
                          field("bottomLeftColor", &T::bottomLeftColor),
                          field("bottomRight", &T::bottomRight),
                          field("bottomRightColor", &T::bottomRightColor),
                          field("cid", &T::cid),
                          field("id3", &T::id3),
                          field("isfavorite", &T::isfavorite),
                          field("pic", &T::pic),
                          field("pic169", &T::pic169),
                          field("pic34", &T::pic34),
                          field("rec_model", &T::rec_model),
                          field("rec_score", &T::rec_score),
                          field("rec_source", &T::rec_source),
                          field("subTitle", &T::subTitle),
                          field("tid", &T::tid),
                          field("title", &T::title),
                          field("title3", &T::title3),
                          field("title3BgColor", &T::title3BgColor),
                          field("title3TextColor", &T::title3TextColor),
                          field("topLeft", &T::topLeft),
                          field("topLeftColor", &T::topLeftColor),
                          field("topRight", &T::topRight),
                          field("topRightColor", &T::topRightColor)};
    }
};

struct SearchGuessLikeModelBody : JsonEntity<SearchGuessLikeModelBody> {
    static constexpr const char* className = "SearchGuessLikeModelBody";
    // Cards come as a vector of the struct above, while totalCount is a 64-bit integer, unlike the
    // text fields of each card; nothing here ties it to the vector's size.
    std::optional<std::vector<SearchGuessLikeModelBodyData>> data;
    std::optional<qint64> totalCount;
    static constexpr auto jsonFields() {
        using T = SearchGuessLikeModelBody;
        return std::tuple{field("data", &T::data), field("totalCount", &T::totalCount)};
    }
};

struct SearchGuessLikeModelHeader : JsonEntity<SearchGuessLikeModelHeader> {
    static constexpr const char* className = "SearchGuessLikeModelHeader";
    // Both header values are text, so status is a string here, not a number.
    std::optional<QString> markid;
    std::optional<QString> status;
    static constexpr auto jsonFields() {
        using T = SearchGuessLikeModelHeader;
        return std::tuple{field("markid", &T::markid), field("status", &T::status)};
    }
};

// This is the outermost type of the response; body and header are each optional, so code that
// reads a card must check body and then body->data before indexing.
struct SearchGuessLikeModelEntity : JsonEntity<SearchGuessLikeModelEntity> {
    static constexpr const char* className = "SearchGuessLikeModelEntity";
    std::optional<SearchGuessLikeModelBody> body;
    std::optional<SearchGuessLikeModelHeader> header;
    static constexpr auto jsonFields() {
        using T = SearchGuessLikeModelEntity;
        return std::tuple{field("body", &T::body), field("header", &T::header)};
    }
};
