/*
 * Maps one page of a filtered listing onto JsonEntity structs. FilterVideoListEntity holds
 * album_list and album_count, and each album entry carries ids, names, episode fields, flags and
 * an images object of picture URLs by size. Every leaf value is declared as QString, counts
 * included. Each struct's jsonFields is the only place where JSON keys are paired with members.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// One page of a filtered album listing.

struct FilterVideoListAlbumListImages : JsonEntity<FilterVideoListAlbumListImages> {
    static constexpr const char* className = "FilterVideoListAlbumListImages";
    std::optional<QString> x200x150;
    std::optional<QString> x400x300;
    std::optional<QString> x300x400;
    std::optional<QString> pic169;
    static constexpr auto jsonFields() {
        using T = FilterVideoListAlbumListImages;
        // Keys like "200*150" cannot be identifiers, so they fill x-prefixed members. "pic169" is
        // a valid name, so its member keeps the key as it is.
        return std::tuple{field("200*150", &T::x200x150), field("400*300", &T::x400x300),
                          field("300*400", &T::x300x400), field("pic169", &T::pic169)};
    }
};

struct FilterVideoListAlbumList : JsonEntity<FilterVideoListAlbumList> {
    static constexpr const char* className = "FilterVideoListAlbumList";
    // leftSubscipt and leftSubsciptColor are spelled exactly as the keys in jsonFields. Changing
    // only the key string would stop the answer's value from landing in the member.
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    std::optional<QString> aid;
    std::optional<QString> cid;
    std::optional<QString> vid;
    std::optional<QString> name;
    std::optional<QString> subname;
    std::optional<QString> category;
    std::optional<QString> categoryName;
    std::optional<FilterVideoListAlbumListImages> images;
    // episodes and nowEpisodes are text, so comparing them as numbers needs a conversion first; as
    // text, "9" sorts after "10".
    std::optional<QString> episodes;
    std::optional<QString> nowEpisodes;
    std::optional<QString> isEnd;
    std::optional<QString> no_copyright;
    std::optional<QString> external_url;
    std::optional<QString> play;
    std::optional<QString> jump;
    std::optional<QString> pay;
    std::optional<QString> rightCorner;
    std::optional<QString> extendSubscript;
    static constexpr auto jsonFields() {
        using T = FilterVideoListAlbumList;
        return std::tuple{field("leftSubscipt", &T::leftSubscipt),
                          field("leftSubsciptColor", &T::leftSubsciptColor),
                          field("aid", &T::aid),
                          field("cid", &T::cid),
                          field("vid", &T::vid),
                          field("name", &T::name),
                          field("subname", &T::subname),
                          field("category", &T::category),
                          field("categoryName", &T::categoryName),
                          field("images", &T::images),
                          field("episodes", &T::episodes),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("isEnd", &T::isEnd),
                          field("no_copyright", &T::no_copyright),
                          field("external_url", &T::external_url),
                          field("play", &T::play),
                          field("jump", &T::jump),
                          field("pay", &T::pay),
                          field("rightCorner", &T::rightCorner),
                          field("extendSubscript", &T::extendSubscript)};
    }
};

struct FilterVideoListEntity : JsonEntity<FilterVideoListEntity> {
    static constexpr const char* className = "FilterVideoListEntity";
    std::optional<std::vector<FilterVideoListAlbumList>> album_list;
    // album_count is text as well and is kept apart from the number of entries in album_list on
    // this page.
    std::optional<QString> album_count;
    static constexpr auto jsonFields() {
        using T = FilterVideoListEntity;
        return std::tuple{field("album_list", &T::album_list), field("album_count", &T::album_count)};
    }
};
