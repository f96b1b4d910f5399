/*
 * Reads the favourites answer into a tree of optional-valued structs: FavModel holds the header
 * and body, the body holds one FavListModel page, and that page's items are FavItemModel entries,
 * each nesting a PlayRecord and a PicAll. Each struct lists its JSON keys in strictFields and
 * pairs each key with the member it fills, and StrictJsonModel works from that tuple. Every field
 * is std::optional, so a key that is absent, or whose value has another type, leaves its member
 * empty. Readers must check each level before going deeper.
 */
#pragma once

#include "models/strict_json_model.h"

// One page of the signed-in user's favourites (the whole "/favorite/listfavorite" answer).
// Hand-written: each value is taken only when it already has the expected JSON type.

namespace fav {

// The answer's header. status and requuid are text members, so a status sent as a JSON number is
// not taken and the member stays empty.
struct Header : StrictJsonModel<Header> {
    std::optional<QString> status;
    std::optional<QString> requuid;
    static constexpr auto strictFields() {
        using T = Header;
        using strictjson::Emit;
        return std::tuple{strictField("status", &T::status), strictField("requuid", &T::requuid)};
    }
};

// The last playback point kept with a favourite. All four values, the time and episode included,
// are text members, so a number sent for video_current_time is not taken.
struct PlayRecord : StrictJsonModel<PlayRecord> {
    std::optional<QString> video_id;
    std::optional<QString> video_next_id;
    std::optional<QString> video_current_time;
    std::optional<QString> video_current_episode;
    static constexpr auto strictFields() {
        using T = PlayRecord;
        using strictjson::Emit;
        return std::tuple{strictField("video_id", &T::video_id),
                          strictField("video_next_id", &T::video_next_id),
                          strictField("video_current_time", &T::video_current_time),
                          strictField("video_current_episode", &T::video_current_episode)};
    }
};

// Picture URLs of a favourite, one optional text per size. A size the answer leaves out stays
// empty, so a caller wanting one size needs a fallback when it is missing.
struct PicAll : StrictJsonModel<PicAll> {
    std::optional<QString> x1440x810;
    std::optional<QString> x180x135;
    std::optional<QString> x200x150;
    std::optional<QString> x320x200;
    std::optional<QString> x400x250;
    std::optional<QString> x400x300;
    std::optional<QString> x960x540;
    std::optional<QString> x1080x608;
    static constexpr auto strictFields() {
        using T = PicAll;
        using strictjson::Emit;
        // The key strings, not the member names, must match the answer. "1440*810" cannot be a C++
        // identifier, so it fills x1440x810, and the same holds for each size.
        return std::tuple{strictField("1440*810", &T::x1440x810), strictField("180*135", &T::x180x135),
                          strictField("200*150", &T::x200x150),   strictField("320*200", &T::x320x200),
                          strictField("400*250", &T::x400x250),   strictField("400*300", &T::x400x300),
                          strictField("960*540", &T::x960x540),   strictField("1080*608", &T::x1080x608)};
    }
};

// One favourite. The id-like fields differ in type: favorite_id, video_id and play_id are numbers,
// while channel_id, zt_id and global_id are text. An answer sending video_id as "123" therefore
// leaves video_id empty rather than converting it.
struct FavItemModel : StrictJsonModel<FavItemModel> {
    // Marks the item in the favourites page's edit mode; never in JSON.
    bool isSelected = false;
    std::optional<qint64> favorite_id;
    std::optional<qint64> favorite_type;
    std::optional<QString> channel_id;
    std::optional<qint64> video_id;
    std::optional<qint64> play_id;
    std::optional<qint64> category;
    std::optional<qint64> episode;
    std::optional<qint64> product;
    std::optional<qint64> create_time;
    std::optional<QString> zt_id;
    std::optional<QString> global_id;
    std::optional<qint64> appid;
    std::optional<QString> appver;
    std::optional<QString> imei;
    std::optional<QString> ip;
    std::optional<QString> region;
    std::optional<QString> global_title;
    std::optional<QString> global_subtitle;
    std::optional<QString> global_url;
    std::optional<QString> global_pic;
    std::optional<PlayRecord> play_record;
    // picAll is filled from the key "pic_all", and subTitle from "sub_title". Renaming these
    // members does not change the JSON keys, which live only in strictFields.
    std::optional<PicAll> picAll;
    std::optional<qint64> offline;
    std::optional<QString> title;
    std::optional<QString> subTitle;
    std::optional<QString> is_end;
    std::optional<QString> category_name;
    std::optional<QString> sub_category;
    std::optional<QString> platform_now_episodes;
    std::optional<QString> platform_now_video_id;
    std::optional<qint64> platform_can_play;
    std::optional<QString> singer;
    std::optional<QString> play_platform;
    // Kept as JsonAny rather than a struct, so none of its inner keys are named here.
    std::optional<JsonAny> template_json;
    std::optional<QString> vlog_album_id;
    std::optional<QString> vlog_column_id;
    std::optional<QString> vlog_relation_album_id;
    std::optional<QString> vlog_third_party_id;
    std::optional<qint64> vlog_source_id;
    std::optional<qint64> vlog_audit_status;
    std::optional<qint64> vlog_play_control_cibn_status;
    std::optional<qint64> vlog_play_control_mango_status;
    std::optional<qint64> vlog_duration;
    std::optional<qint64> vlog_ov_uid;
    std::optional<qint64> vlog_state;
    std::optional<QString> product_name;
    static constexpr auto strictFields() {
        using T = FavItemModel;
        using strictjson::Emit;
        // In this tuple only play_record and pic_all pass Emit::WhenSet. The other structs give
        // the same option to their nested objects and to the items list, while the scalar entries
        // keep strictField's default.
        return std::tuple{strictField("favorite_id", &T::favorite_id),
                          strictField("favorite_type", &T::favorite_type),
                          strictField("channel_id", &T::channel_id),
                          strictField("video_id", &T::video_id),
                          strictField("play_id", &T::play_id),
                          strictField("category", &T::category),
                          strictField("episode", &T::episode),
                          strictField("product", &T::product),
                          strictField("create_time", &T::create_time),
                          strictField("zt_id", &T::zt_id),
                          strictField("global_id", &T::global_id),
                          strictField("appid", &T::appid),
                          strictField("appver", &T::appver),
                          strictField("imei", &T::imei),
                          strictField("ip", &T::ip),
                          strictField("region", &T::region),
                          strictField("global_title", &T::global_title),
                          strictField("global_subtitle", &T::global_subtitle),
                          strictField("global_url", &T::global_url),
                          strictField("global_pic", &T::global_pic),
                          strictField("play_record", &T::play_record, Emit::WhenSet),
                          strictField("pic_all", &T::picAll, Emit::WhenSet),
                          strictField("offline", &T::offline),
                          strictField("title", &T::title),
                          strictField("sub_title", &T::subTitle),
                          strictField("is_end", &T::is_end),
                          strictField("category_name", &T::category_name),
                          strictField("sub_category", &T::sub_category),
                          strictField("platform_now_episodes", &T::platform_now_episodes),
                          strictField("platform_now_video_id", &T::platform_now_video_id),
                          strictField("platform_can_play", &T::platform_can_play),
                          strictField("singer", &T::singer),
                          strictField("play_platform", &T::play_platform),
                          strictField("template_json", &T::template_json),
                          strictField("vlog_album_id", &T::vlog_album_id),
                          strictField("vlog_column_id", &T::vlog_column_id),
                          strictField("vlog_relation_album_id", &T::vlog_relation_album_id),
                          strictField("vlog_third_party_id", &T::vlog_third_party_id),
                          strictField("vlog_source_id", &T::vlog_source_id),
                          strictField("vlog_audit_status", &T::vlog_audit_status),
                          strictField("vlog_play_control_cibn_status", &T::vlog_play_control_cibn_status),
                          strictField("vlog_play_control_mango_status", &T::vlog_play_control_mango_status),
                          strictField("vlog_duration", &T::vlog_duration),
                          strictField("vlog_ov_uid", &T::vlog_ov_uid),
                          strictField("vlog_state", &T::vlog_state),
                          strictField("product_name", &T::product_name)};
    }
};

// A page of favourites. When the items key is missing or its value is not taken, items stays
// unset, which is not the same as an empty vector.
struct FavListModel : StrictJsonModel<FavListModel> {
    std::optional<qint64> page;
    std::optional<qint64> pagesize;
    std::optional<qint64> total;
    std::optional<std::vector<FavItemModel>> items;
    static constexpr auto strictFields() {
        using T = FavListModel;
        using strictjson::Emit;
        return std::tuple{strictField("page", &T::page), strictField("pagesize", &T::pagesize),
                          strictField("total", &T::total), strictField("items", &T::items, Emit::WhenSet)};
    }
};

// Pairs a numeric code with the data page. Each is optional on its own, so a body with a code but
// no data still fills code.
struct Body : StrictJsonModel<Body> {
    std::optional<FavListModel> data;
    std::optional<qint64> code;
    static constexpr auto strictFields() {
        using T = Body;
        using strictjson::Emit;
        return std::tuple{strictField("data", &T::data, Emit::WhenSet), strictField("code", &T::code)};
    }
};

// The root of the favourites answer. Reaching an item goes through body, then data, then items,
// and any of these may be unset.
struct FavModel : StrictJsonModel<FavModel> {
    std::optional<Header> header;
    std::optional<Body> body;
    static constexpr auto strictFields() {
        using T = FavModel;
        using strictjson::Emit;
        return std::tuple{strictField("header", &T::header, Emit::WhenSet),
                          strictField("body", &T::body, Emit::WhenSet)};
    }
};
} // namespace fav

using fav::FavItemModel;
using fav::FavModel;
