/*
 * Declares the JSON shape of the after-play recommendation: an entity holding blocks, each block a
 * list of items, each item an optional picture list. Every field is optional, so a missing key
 * leaves it empty. Each struct names its class and lists its JSON keys with the member each fills
 * in jsonFields; nextValidRecommendItem then walks the first block's list using the item's
 * validity checks.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// The after-play recommendation: videos to play when the play card offers no next video.

struct PlayerRecommendBlockListPicList : JsonEntity<PlayerRecommendBlockListPicList> {
    static constexpr const char* className = "PlayerRecommendBlockListPicList";
    std::optional<QString> pic169;

    static constexpr auto jsonFields() {
        using T = PlayerRecommendBlockListPicList;
        // Of the picture list only the pic169 key is read.
        return std::tuple{field("pic169", &T::pic169)};
    }
};

// One recommended item.
struct PlayerRecommendBlockList : JsonEntity<PlayerRecommendBlockList> {
    static constexpr const char* className = "PlayerRecommendBlockList";
    // vid and is_rec are the only members the validity checks read; the rest are carried as
    // received.
    std::optional<QString> vid;
    std::optional<QString> pid;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    std::optional<QString> cid;
    std::optional<QString> type;
    std::optional<QString> at;
    std::optional<QString> episode;
    std::optional<QString> nowEpisodes;
    std::optional<QString> isEnd;
    std::optional<QString> pay;
    std::optional<QString> payType;
    std::optional<QString> isCoupon;
    std::optional<QString> tag;
    std::optional<QString> mobilePic;
    // showTagList stays as untyped JSON values, whatever their shape.
    std::optional<std::vector<JsonAny>> showTagList;
    std::optional<QString> duration;
    std::optional<QString> singer;
    // A string, so both the "1" and "true" spellings reach the machine check.
    std::optional<QString> is_rec;
    std::optional<QString> albumType;
    std::optional<QString> score;
    std::optional<QString> director;
    std::optional<QString> starring;
    std::optional<QString> playbill;
    std::optional<QString> sub_category;
    std::optional<QString> no_copyright;
    std::optional<QString> external_url;
    std::optional<QString> isalbum;
    std::optional<PlayerRecommendBlockListPicList> picList;
    std::optional<QString> extendSubscript;

    static constexpr auto jsonFields() {
        using T = PlayerRecommendBlockList;
        // Keys match the member names exactly, snake_case ones such as is_rec and no_copyright
        // included.
        return std::tuple{field("vid", &T::vid),
                          field("pid", &T::pid),
                          field("nameCn", &T::nameCn),
                          field("subTitle", &T::subTitle),
                          field("cid", &T::cid),
                          field("type", &T::type),
                          field("at", &T::at),
                          field("episode", &T::episode),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("isEnd", &T::isEnd),
                          field("pay", &T::pay),
                          field("payType", &T::payType),
                          field("isCoupon", &T::isCoupon),
                          field("tag", &T::tag),
                          field("mobilePic", &T::mobilePic),
                          field("showTagList", &T::showTagList),
                          field("duration", &T::duration),
                          field("singer", &T::singer),
                          field("is_rec", &T::is_rec),
                          field("albumType", &T::albumType),
                          field("score", &T::score),
                          field("director", &T::director),
                          field("starring", &T::starring),
                          field("playbill", &T::playbill),
                          field("sub_category", &T::sub_category),
                          field("no_copyright", &T::no_copyright),
                          field("external_url", &T::external_url),
                          field("isalbum", &T::isalbum),
                          field("picList", &T::picList),
                          field("extendSubscript", &T::extendSubscript)};
    }

    // "vid" present, not empty and not "0".
    bool isValidVideo() const;
    // "is_rec" is "1" or, in any case, "true".
    bool isItemRecommendedByMachine() const;
    // True only for a machine-recommended item with a valid vid.
    bool isValidItemByMachine() const;
    // True for a valid vid whose is_rec is absent, empty or any other text; with
    // isValidItemByMachine it covers every valid item exactly once.
    bool isValidItemByHuman() const;
};

// One block of recommendations.
struct PlayerRecommendBlock : JsonEntity<PlayerRecommendBlock> {
    static constexpr const char* className = "PlayerRecommendBlock";
    // Untyped JSON, so a blockname of any shape is accepted.
    std::optional<JsonAny> blockname;
    std::optional<QString> area;
    std::optional<QString> bucket;
    std::optional<QString> cms_num;
    std::optional<QString> reid;
    // An absent list makes the block yield no item.
    std::optional<std::vector<PlayerRecommendBlockList>> list;

    static constexpr auto jsonFields() {
        using T = PlayerRecommendBlock;
        return std::tuple{field("blockname", &T::blockname), field("area", &T::area),
                          field("bucket", &T::bucket),       field("cms_num", &T::cms_num),
                          field("reid", &T::reid),           field("list", &T::list)};
    }
};

struct PlayerRecommendEntity : JsonEntity<PlayerRecommendEntity> {
    static constexpr const char* className = "PlayerRecommendEntity";
    // An absent or empty vector gives nextValidRecommendItem nothing.
    std::optional<std::vector<PlayerRecommendBlock>> block;

    static constexpr auto jsonFields() {
        using T = PlayerRecommendEntity;
        return std::tuple{field("block", &T::block)};
    }

    // The first valid video of the first block; later blocks are never looked at.
    std::optional<PlayerRecommendBlockList> nextValidRecommendItem() const;
};
