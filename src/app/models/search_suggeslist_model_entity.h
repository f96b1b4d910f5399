/*
 * Models the search-suggestion answer. The outer entity carries the experiment and trigger strings
 * and a list of suggested items, and each item is a flat record of text and integer keys. Both
 * types derive from JsonEntity and describe their keys in jsonFields(). Every member is a
 * std::optional, so a record can be held with any of its keys absent.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// Search suggestions (the whole answer body; the search service sends no envelope).

struct SearchSuggeslistModelDataList : JsonEntity<SearchSuggeslistModelDataList> {
    // Each model declares its own name string beside its key table.
    static constexpr const char* className = "SearchSuggeslistModelDataList";
    std::optional<QString> global_id;
    std::optional<QString> name;
    std::optional<QString> vora_original_id;
    std::optional<QString> pushflag;
    std::optional<QString> subSrc;
    // The numeric keys such as aid, category_id, data_type and the episode counts are held as
    // qint64, while vid, sourceid and global_id are held as text even when they look like numbers.
    std::optional<qint64> aid;
    std::optional<qint64> category_id;
    std::optional<QString> category;
    std::optional<qint64> data_type;
    std::optional<QString> director;
    std::optional<qint64> episodes;
    std::optional<qint64> is_end;
    std::optional<qint64> now_episodes;
    std::optional<QString> postor_st;
    std::optional<QString> sourceid;
    std::optional<qint64> src;
    std::optional<QString> sub_category_name;
    std::optional<qint64> video_type;
    std::optional<QString> video_type_name;
    std::optional<QString> starring;
    std::optional<QString> vid;
    std::optional<QString> video_list;
    // Each entry pairs a JSON key string with the member that holds it. The strings here spell the
    // members exactly, so the wire key changes only when the string does, not when a member is
    // renamed.
    static constexpr auto jsonFields() {
        using T = SearchSuggeslistModelDataList;
        return std::tuple{field("global_id", &T::global_id),
                          field("name", &T::name),
                          field("vora_original_id", &T::vora_original_id),
                          field("pushflag", &T::pushflag),
                          field("subSrc", &T::subSrc),
                          field("aid", &T::aid),
                          field("category_id", &T::category_id),
                          field("category", &T::category),
                          field("data_type", &T::data_type),
                          field("director", &T::director),
                          field("episodes", &T::episodes),
                          field("is_end", &T::is_end),
                          field("now_episodes", &T::now_episodes),
                          field("postor_st", &T::postor_st),
                          field("sourceid", &T::sourceid),
                          field("src", &T::src),
                          field("sub_category_name", &T::sub_category_name),
                          field("video_type", &T::video_type),
                          field("video_type_name", &T::video_type_name),
                          field("starring", &T::starring),
                          field("vid", &T::vid),
                          field("video_list", &T::video_list)};
    }
};

struct SearchSuggeslistModelEntity : JsonEntity<SearchSuggeslistModelEntity> {
    static constexpr const char* className = "SearchSuggeslistModelEntity";
    // All five experiment and trigger values are text, and is_trigger is a string rather than a
    // bool or an integer.
    std::optional<QString> eid;
    std::optional<QString> experiment_bucket_str;
    std::optional<QString> trigger_str;
    std::optional<QString> experiment_id;
    std::optional<QString> is_trigger;
    // A list whose elements are SearchSuggeslistModelDataList records, each described by that
    // type's own jsonFields() table.
    std::optional<std::vector<SearchSuggeslistModelDataList>> data_list;
    static constexpr auto jsonFields() {
        using T = SearchSuggeslistModelEntity;
        // The list key sits beside the experiment keys at the top level of the body.
        return std::tuple{field("eid", &T::eid),
                          field("experiment_bucket_str", &T::experiment_bucket_str),
                          field("trigger_str", &T::trigger_str),
                          field("experiment_id", &T::experiment_id),
                          field("is_trigger", &T::is_trigger),
                          field("data_list", &T::data_list)};
    }
};
