/*
 * Models a variety show's issue list, grouped by year. The three small group entities supply typed
 * picture, gsize and poster parts, and VideoRecordFields takes them as parameters so an issue
 * record shares the card's video keys. An issue's key table joins the head and tail groups from
 * that base with its own playCount. The year container maps key strings that begin with a digit
 * onto members prefixed with x. The outer entity wraps that container together with a style
 * string.
 */
#pragma once

#include "models/record_fields.h"

// A variety show's issues by year. Only the "2017" key carries typed issues; the other year keys
// are untyped lists and always decode empty.

struct SearchVarietyShowModelVideoList2017PicAll : JsonGroupEntity<SearchVarietyShowModelVideoList2017PicAll, VideoPicAllFields> {
    // JsonGroupEntity binds this name to the shared VideoPicAllFields key group, so the type adds
    // no keys of its own.
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017PicAll";
};

// Reuses the BrListGsizeFields group under the name this model's issue record expects.
struct SearchVarietyShowModelVideoList2017BrListGsize : JsonGroupEntity<SearchVarietyShowModelVideoList2017BrListGsize, BrListGsizeFields> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017BrListGsize";
};

// Reuses the PosterFields group in the same way as the two entities above.
struct SearchVarietyShowModelVideoList2017Poster : JsonGroupEntity<SearchVarietyShowModelVideoList2017Poster, PosterFields> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017Poster";
};

// One issue: the card's video keys, then "playCount".
struct SearchVarietyShowModelVideoList2017 : JsonEntity<SearchVarietyShowModelVideoList2017>,
                                             VideoRecordFields<SearchVarietyShowModelVideoList2017PicAll,
                                                               SearchVarietyShowModelVideoList2017BrListGsize,
                                                               SearchVarietyShowModelVideoList2017Poster> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017";
    // The play count is kept as text, not as a number.
    std::optional<QString> playCount;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList2017;
        // headFields and tailFields come from the VideoRecordFields base. They are instantiated
        // for this type, so the members they name are this record's own, typed by the three group
        // entities passed to the base.
        return std::tuple_cat(headFields<T>(), tailFields<T>(),
                              std::tuple{field("playCount", &T::playCount)});
    }
};

struct SearchVarietyShowModelVideoList : JsonEntity<SearchVarietyShowModelVideoList> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList";
    // A C++ identifier cannot begin with a digit, so the year key "2017" is held by x2017. The key
    // string is given in jsonFields() below.
    std::optional<std::vector<SearchVarietyShowModelVideoList2017>> x2017;
    // The years 2012 to 2016 are held as raw JsonAny elements with no typed fields.
    std::optional<std::vector<JsonAny>> x2016;
    std::optional<std::vector<JsonAny>> x2015;
    std::optional<std::vector<JsonAny>> x2014;
    std::optional<std::vector<JsonAny>> x2013;
    std::optional<std::vector<JsonAny>> x2012;
    // varietyShow is a text key that sits beside the year keys in the same object.
    std::optional<QString> varietyShow;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList;
        // The key strings are the bare years. Adding a year means adding a member and a matching
        // entry here.
        return std::tuple{field("2017", &T::x2017),
                          field("2016", &T::x2016),
                          field("2015", &T::x2015),
                          field("2014", &T::x2014),
                          field("2013", &T::x2013),
                          field("2012", &T::x2012),
                          field("varietyShow", &T::varietyShow)};
    }
};

struct SearchVarietyShowModelEntity : JsonEntity<SearchVarietyShowModelEntity> {
    static constexpr const char* className = "SearchVarietyShowModelEntity";
    // videoList is a nested object, not an array, despite its name.
    std::optional<SearchVarietyShowModelVideoList> videoList;
    std::optional<QString> style;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelEntity;
        return std::tuple{field("videoList", &T::videoList), field("style", &T::style)};
    }
};
