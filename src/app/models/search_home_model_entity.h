/*
 * Declares the typed model for a search home response: SearchHomeModelEntity holds status and
 * error text plus a data object. That object carries ad entries, a membership prompt, an untyped
 * list, crawler strings and a list of cards, and each card holds a data_list of items. Most
 * structs describe their keys with jsonFields, a tuple of field(key, member pointer) pairs whose
 * keys equal the member names. The id/name pair shared by platforms, video types and categories is
 * written once in SearchIdNameFields and reused through JsonGroupEntity, and every member is
 * std::optional, so a default-constructed object holds no values.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// A search home document; decoded through the registry only.

// An id and its display name (platforms, video types, categories).
struct SearchIdNameFields {
    std::optional<QString> id;
    std::optional<QString> name;
    // Templated on the owning entity so that fieldOf<Owner> can tag the same id and name member
    // pointers with each type that reuses them; the pointers themselves still refer to
    // SearchIdNameFields members.
    template <typename Owner> static constexpr auto fields() {
        using F = SearchIdNameFields;
        return std::tuple{fieldOf<Owner>("id", &F::id), fieldOf<Owner>("name", &F::name)};
    }
};

// Like the video type and category types below, this adds only its className and takes its keys
// from SearchIdNameFields, so a new shared key belongs in that struct, not here.
struct SearchHomeModelDataCardDataListDataListPlayPlatform : JsonGroupEntity<SearchHomeModelDataCardDataListDataListPlayPlatform, SearchIdNameFields> {
    static constexpr const char* className = "SearchHomeModelDataCardDataListDataListPlayPlatform";
};

struct SearchHomeModelDataCardDataListDataListVideoType : JsonGroupEntity<SearchHomeModelDataCardDataListDataListVideoType, SearchIdNameFields> {
    static constexpr const char* className = "SearchHomeModelDataCardDataListDataListVideoType";
};

struct SearchHomeModelDataCardDataListDataListCategory : JsonGroupEntity<SearchHomeModelDataCardDataListDataListCategory, SearchIdNameFields> {
    static constexpr const char* className = "SearchHomeModelDataCardDataListDataListCategory";
};

// Poster height and width are text, not integers, so any size arithmetic needs a conversion first.
struct SearchHomeModelDataCardDataListDataListPoster
    : JsonEntity<SearchHomeModelDataCardDataListDataListPoster> {
    static constexpr const char* className = "SearchHomeModelDataCardDataListDataListPoster";
    std::optional<QString> height;
    std::optional<QString> width;
    std::optional<QString> url;
    static constexpr auto jsonFields() {
        using T = SearchHomeModelDataCardDataListDataListPoster;
        return std::tuple{field("height", &T::height), field("width", &T::width), field("url", &T::url)};
    }
};

struct SearchHomeModelDataCardDataListDataList : JsonEntity<SearchHomeModelDataCardDataListDataList> {
    static constexpr const char* className = "SearchHomeModelDataCardDataListDataList";
    // play_platform and poster are lists, while video_type and category are single objects;
    // data_type, src, now_episode and trend are 64-bit integers, and the various ids are strings.
    std::optional<std::vector<SearchHomeModelDataCardDataListDataListPlayPlatform>> play_platform;
    std::optional<QString> vora_original_id;
    std::optional<QString> sub_name;
    std::optional<qint64> data_type;
    std::optional<QString> name;
    std::optional<QString> video_id;
    std::optional<qint64> src;
    std::optional<qint64> now_episode;
    std::optional<qint64> trend;
    std::optional<SearchHomeModelDataCardDataListDataListVideoType> video_type;
    std::optional<QString> global_id;
    std::optional<QString> cms_poster;
    std::optional<QString> url;
    std::optional<QString> album_id;
    std::optional<SearchHomeModelDataCardDataListDataListCategory> category;
    std::optional<std::vector<SearchHomeModelDataCardDataListDataListPoster>> poster;
    // Holds sixteen entries in declaration order, and the list and object members reuse the
    // element types declared above.
    static constexpr auto jsonFields() {
        using T = SearchHomeModelDataCardDataListDataList;
        return std::tuple{field("play_platform", &T::play_platform),
                          field("vora_original_id", &T::vora_original_id),
                          field("sub_name", &T::sub_name),
                          field("data_type", &T::data_type),
                          field("name", &T::name),
                          field("video_id", &T::video_id),
                          field("src", &T::src),
                          field("now_episode", &T::now_episode),
                          field("trend", &T::trend),
                          field("video_type", &T::video_type),
                          field("global_id", &T::global_id),
                          field("cms_poster", &T::cms_poster),
                          field("url", &T::url),
                          field("album_id", &T::album_id),
                          field("category", &T::category),
                          field("poster", &T::poster)};
    }
};

struct SearchHomeModelDataCardDataList : JsonEntity<SearchHomeModelDataCardDataList> {
    static constexpr const char* className = "SearchHomeModelDataCardDataList";
    // The position values here are strings, while card_id below is a 64-bit integer.
    std::optional<QString> position;
    std::optional<QString> trigger;
    std::optional<QString> module;
    std::optional<QString> child_section;
    std::optional<QString> template_id;
    // Each card nests its items in data_list, which gives the access path
    // data->card_data_list[i].data_list[j] once each optional along the way is checked.
    std::optional<std::vector<SearchHomeModelDataCardDataListDataList>> data_list;
    std::optional<qint64> card_id;
    std::optional<QString> section_name;
    std::optional<QString> child_position;
    std::optional<QString> experiment_bucket;
    static constexpr auto jsonFields() {
        using T = SearchHomeModelDataCardDataList;
        return std::tuple{field("position", &T::position),
                          field("trigger", &T::trigger),
                          field("module", &T::module),
                          field("child_section", &T::child_section),
                          field("template_id", &T::template_id),
                          field("data_list", &T::data_list),
                          field("card_id", &T::card_id),
                          field("section_name", &T::section_name),
                          field("child_position", &T::child_position),
                          field("experiment_bucket", &T::experiment_bucket)};
    }
};

struct SearchHomeModelDataAdvertisement : JsonEntity<SearchHomeModelDataAdvertisement> {
    static constexpr const char* className = "SearchHomeModelDataAdvertisement";
    // ad_switch, is_native, priority and timeout are integers rather than booleans or strings, and
    // nothing in this file gives meaning to their values.
    std::optional<qint64> ad_switch;
    std::optional<qint64> priority;
    std::optional<QString> name;
    std::optional<qint64> is_native;
    std::optional<qint64> timeout;
    static constexpr auto jsonFields() {
        using T = SearchHomeModelDataAdvertisement;
        return std::tuple{field("ad_switch", &T::ad_switch), field("priority", &T::priority),
                          field("name", &T::name), field("is_native", &T::is_native),
                          field("timeout", &T::timeout)};
    }
};

struct SearchHomeModelDataMemberopt : JsonEntity<SearchHomeModelDataMemberopt> {
    static constexpr const char* className = "SearchHomeModelDataMemberopt";
    std::optional<QString> position;
    std::optional<QString> title;
    std::optional<qint64> skipType;
    // skipType is an integer and skipUrl is text, and both sit beside title and position in the
    // single prompt object.
    std::optional<QString> skipUrl;
    static constexpr auto jsonFields() {
        using T = SearchHomeModelDataMemberopt;
        return std::tuple{field("position", &T::position), field("title", &T::title),
                          field("skipType", &T::skipType), field("skipUrl", &T::skipUrl)};
    }
};

struct SearchHomeModelData : JsonEntity<SearchHomeModelData> {
    static constexpr const char* className = "SearchHomeModelData";
    // card_count is text, and nothing here links it to the length of card_data_list.
    std::optional<QString> card_count;
    std::optional<std::vector<SearchHomeModelDataAdvertisement>> advertisement;
    std::optional<std::vector<SearchHomeModelDataCardDataList>> card_data_list;
    std::optional<SearchHomeModelDataMemberopt> memberopt;
    // Elements are JsonAny, so this list keeps no typed structure, unlike crawler, which is a
    // plain QStringList.
    std::optional<std::vector<JsonAny>> linzhuxin_list;
    std::optional<QStringList> crawler;
    static constexpr auto jsonFields() {
        using T = SearchHomeModelData;
        return std::tuple{
            field("card_count", &T::card_count),         field("advertisement", &T::advertisement),
            field("card_data_list", &T::card_data_list), field("memberopt", &T::memberopt),
            field("linzhuxin_list", &T::linzhuxin_list), field("crawler", &T::crawler)};
    }
};

struct SearchHomeModelEntity : JsonEntity<SearchHomeModelEntity> {
    static constexpr const char* className = "SearchHomeModelEntity";
    // status and error_code are both strings, and the error fields sit beside data rather than
    // inside it, so each can be present while data is absent.
    std::optional<QString> status;
    std::optional<QString> error_message;
    std::optional<SearchHomeModelData> data;
    std::optional<QString> error_code;
    static constexpr auto jsonFields() {
        using T = SearchHomeModelEntity;
        return std::tuple{field("status", &T::status), field("error_message", &T::error_message),
                          field("data", &T::data), field("error_code", &T::error_code)};
    }
};
