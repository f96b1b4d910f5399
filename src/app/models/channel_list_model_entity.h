/*
 * Declares the records of the channel list document. ChannelListModelEntity holds a list of
 * ChannelListModelChannel, which may nest a ChannelListModelChannelContentStyle, which in turn may
 * nest a ChannelListModelChannelContentStylePicList. Each record derives from JsonEntity with
 * itself as argument, names itself through className and lists its members in jsonFields. Each
 * jsonFields entry pairs a member with the JSON key it is read from. Every member is a
 * std::optional, so a record can stand with any member empty.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// The channel wall: the channels of the home page's left-hand column.

struct ChannelListModelChannelContentStylePicList : JsonEntity<ChannelListModelChannelContentStylePicList> {
    // className repeats the struct's own name exactly.
    static constexpr const char* className = "ChannelListModelChannelContentStylePicList";
    // All eight pictures are kept as text. Their keys in jsonFields are the member names
    // unchanged, fiterhButPic as written.
    std::optional<QString> backgroundPic1;
    std::optional<QString> backgroundPic2;
    std::optional<QString> backgroundPic3;
    std::optional<QString> iphoneBackgroundPic1;
    std::optional<QString> iphoneBackgroundPic2;
    std::optional<QString> smallArrowPic;
    std::optional<QString> searchButPic;
    std::optional<QString> fiterhButPic;
    // A compile-time std::tuple with one entry per member, in declaration order.
    static constexpr auto jsonFields() {
        using T = ChannelListModelChannelContentStylePicList;
        return std::tuple{field("backgroundPic1", &T::backgroundPic1),
                          field("backgroundPic2", &T::backgroundPic2),
                          field("backgroundPic3", &T::backgroundPic3),
                          field("iphoneBackgroundPic1", &T::iphoneBackgroundPic1),
                          field("iphoneBackgroundPic2", &T::iphoneBackgroundPic2),
                          field("smallArrowPic", &T::smallArrowPic),
                          field("searchButPic", &T::searchButPic),
                          field("fiterhButPic", &T::fiterhButPic)};
    }
};

// Text settings of a channel, plus one nested picture record.
struct ChannelListModelChannelContentStyle : JsonEntity<ChannelListModelChannelContentStyle> {
    static constexpr const char* className = "ChannelListModelChannelContentStyle";
    std::optional<QString> nameCn;
    std::optional<QString> backStyle;
    std::optional<QString> memColorValue;
    std::optional<QString> timeColorValue;
    std::optional<QString> memButTextColorValue;
    std::optional<QString> memButColorValue;
    std::optional<QString> navigationColorValue;
    std::optional<QString> navUnSelColorValue;
    std::optional<QString> refreshBackColorValue;
    // The only member here that is a record rather than text; its keys are those listed by
    // ChannelListModelChannelContentStylePicList.
    std::optional<ChannelListModelChannelContentStylePicList> picList;
    std::optional<QString> channelTopColorValue;
    std::optional<QString> channelBackgroundColorValue;
    static constexpr auto jsonFields() {
        using T = ChannelListModelChannelContentStyle;
        return std::tuple{field("nameCn", &T::nameCn),
                          field("backStyle", &T::backStyle),
                          field("memColorValue", &T::memColorValue),
                          field("timeColorValue", &T::timeColorValue),
                          field("memButTextColorValue", &T::memButTextColorValue),
                          field("memButColorValue", &T::memButColorValue),
                          field("navigationColorValue", &T::navigationColorValue),
                          field("navUnSelColorValue", &T::navUnSelColorValue),
                          field("refreshBackColorValue", &T::refreshBackColorValue),
                          field("picList", &T::picList),
                          field("channelTopColorValue", &T::channelTopColorValue),
                          field("channelBackgroundColorValue", &T::channelBackgroundColorValue)};
    }
};

// Every member except contentStyle is a QString, cid and configId included.
struct ChannelListModelChannel : JsonEntity<ChannelListModelChannel> {
    static constexpr const char* className = "ChannelListModelChannel";
    std::optional<QString> name;
    std::optional<QString> mzcid;
    std::optional<QString> cid;
    std::optional<QString> type;
    std::optional<QString> pic;
    std::optional<QString> lock;
    std::optional<QString> url;
    std::optional<QString> pageid;
    std::optional<QString> flag;
    std::optional<QString> remark;
    std::optional<QString> pic1;
    std::optional<QString> pic2;
    std::optional<QString> configId;
    std::optional<ChannelListModelChannelContentStyle> contentStyle;
    static constexpr auto jsonFields() {
        using T = ChannelListModelChannel;
        // Laid out two per line, but still one entry per member in declaration order.
        return std::tuple{field("name", &T::name),         field("mzcid", &T::mzcid),
                          field("cid", &T::cid),           field("type", &T::type),
                          field("pic", &T::pic),           field("lock", &T::lock),
                          field("url", &T::url),           field("pageid", &T::pageid),
                          field("flag", &T::flag),         field("remark", &T::remark),
                          field("pic1", &T::pic1),         field("pic2", &T::pic2),
                          field("configId", &T::configId), field("contentStyle", &T::contentStyle)};
    }
};

// The document root: a single optional list under the key "channel".
struct ChannelListModelEntity : JsonEntity<ChannelListModelEntity> {
    static constexpr const char* className = "ChannelListModelEntity";
    // Being an optional vector, an unset list and an empty list are distinct states a caller can
    // tell apart.
    std::optional<std::vector<ChannelListModelChannel>> channel;
    static constexpr auto jsonFields() {
        using T = ChannelListModelEntity;
        return std::tuple{field("channel", &T::channel)};
    }
};
