/*
 * Maps the filter-definition answer onto nested JsonEntity structs. FilterListEntity.data lists
 * channels, each channel's types are its filter rows, each row's items are its choices, and each
 * choice's param holds key/value pairs. Every struct gives its own name in className and lists its
 * JSON keys in jsonFields, which JsonEntity works from.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// Filter definitions: per channel, the filter rows, their choices and the listing-path parameters of each
// choice.

struct FilterListDataTypesItemsParam : JsonEntity<FilterListDataTypesItemsParam> {
    static constexpr const char* className = "FilterListDataTypesItemsParam";
    std::optional<QString> key;
    std::optional<QString> value;
    static constexpr auto jsonFields() {
        using T = FilterListDataTypesItemsParam;
        // Both key and value are text, and a choice can carry several such pairs in its param
        // list.
        return std::tuple{field("key", &T::key), field("value", &T::value)};
    }
};

struct FilterListDataTypesItems : JsonEntity<FilterListDataTypesItems> {
    static constexpr const char* className = "FilterListDataTypesItems";
    std::optional<QString> name;
    std::optional<std::vector<FilterListDataTypesItemsParam>> param;
    static constexpr auto jsonFields() {
        using T = FilterListDataTypesItems;
        return std::tuple{field("name", &T::name), field("param", &T::param)};
    }
};

struct FilterListDataTypes : JsonEntity<FilterListDataTypes> {
    static constexpr const char* className = "FilterListDataTypes";
    std::optional<QString> name;
    std::optional<std::vector<FilterListDataTypesItems>> items;
    static constexpr auto jsonFields() {
        using T = FilterListDataTypes;
        return std::tuple{field("name", &T::name), field("items", &T::items)};
    }
};

struct FilterListData : JsonEntity<FilterListData> {
    static constexpr const char* className = "FilterListData";
    std::optional<QString> cid;
    std::optional<QString> name;
    std::optional<std::vector<FilterListDataTypes>> types;
    static constexpr auto jsonFields() {
        using T = FilterListData;
        return std::tuple{field("cid", &T::cid), field("name", &T::name), field("types", &T::types)};
    }
};

struct FilterListEntity : JsonEntity<FilterListEntity> {
    static constexpr const char* className = "FilterListEntity";
    std::optional<std::vector<FilterListData>> data;
    static constexpr auto jsonFields() {
        using T = FilterListEntity;
        return std::tuple{field("data", &T::data)};
    }
};
