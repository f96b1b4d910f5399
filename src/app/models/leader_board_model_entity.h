/*
 * Maps a ranking answer onto JsonEntity structs. LeaderBoardModelEntity.list holds the ranked
 * entries, each with ids, names, a play count, episode fields, flags and a picall object of
 * picture URLs by size. All leaf values are declared as text, and each jsonFields tuple is the
 * only place where JSON keys are paired with members.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// The daily play ranking of one channel.

struct LeaderBoardModelListPicall : JsonEntity<LeaderBoardModelListPicall> {
    static constexpr const char* className = "LeaderBoardModelListPicall";
    std::optional<QString> x200x150;
    std::optional<QString> x400x300;
    std::optional<QString> x400x225;
    static constexpr auto jsonFields() {
        using T = LeaderBoardModelListPicall;
        // "400*225" fills x400x225, and likewise for the other sizes, because these keys cannot be
        // identifiers.
        return std::tuple{field("200*150", &T::x200x150), field("400*300", &T::x400x300),
                          field("400*225", &T::x400x225)};
    }
};

struct LeaderBoardModelList : JsonEntity<LeaderBoardModelList> {
    static constexpr const char* className = "LeaderBoardModelList";
    std::optional<QString> dataType;
    std::optional<QString> pid;
    std::optional<QString> cid;
    std::optional<QString> name;
    std::optional<QString> subname;
    std::optional<LeaderBoardModelListPicall> picall;
    // playcount is text, so ordering or summing counts needs a conversion first; as text, "900"
    // sorts after "1200".
    std::optional<QString> playcount;
    std::optional<QString> tag;
    std::optional<QString> isEnd;
    std::optional<QString> episode;
    std::optional<QString> nowEpisodes;
    std::optional<QString> play;
    std::optional<QString> pay;
    std::optional<QString> jump;
    std::optional<QString> extendSubscript;
    // subsciptColor is spelled as its JSON key, and the key string in jsonFields is what gets
    // matched.
    std::optional<QString> subsciptColor;
    static constexpr auto jsonFields() {
        using T = LeaderBoardModelList;
        return std::tuple{field("dataType", &T::dataType),
                          field("pid", &T::pid),
                          field("cid", &T::cid),
                          field("name", &T::name),
                          field("subname", &T::subname),
                          field("picall", &T::picall),
                          field("playcount", &T::playcount),
                          field("tag", &T::tag),
                          field("isEnd", &T::isEnd),
                          field("episode", &T::episode),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("play", &T::play),
                          field("pay", &T::pay),
                          field("jump", &T::jump),
                          field("extendSubscript", &T::extendSubscript),
                          field("subsciptColor", &T::subsciptColor)};
    }
};

struct LeaderBoardModelEntity : JsonEntity<LeaderBoardModelEntity> {
    static constexpr const char* className = "LeaderBoardModelEntity";
    std::optional<std::vector<LeaderBoardModelList>> list;
    static constexpr auto jsonFields() {
        using T = LeaderBoardModelEntity;
        return std::tuple{field("list", &T::list)};
    }
};
