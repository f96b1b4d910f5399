#pragma once

#include "base/enums.h"
#include "models/strict_json_model.h"

// The account's cloud play history: one page of records (the body of the cloud "get" answer).
// Hand-written: each value is taken only when it already has the expected JSON type; the id
// fields also take numbers and true/false as text.

struct VideoPlayerRecord;

namespace ovcloud {

struct PicAll : StrictJsonModel<PicAll> {
    std::optional<QString> x400x225;
    std::optional<QString> x120x90;
    std::optional<QString> x400x250;
    std::optional<QString> x300x300;
    static constexpr auto strictFields() {
        using T = PicAll;
        using strictjson::Emit;
        return std::tuple{strictField("400*225", &T::x400x225), strictField("120*90", &T::x120x90),
                          strictField("400*250", &T::x400x250), strictField("300*300", &T::x300x300)};
    }
};

struct OVCloudRecordItemModel : StrictJsonModel<OVCloudRecordItemModel> {
    // A local history row in the shape the history views show.
    static OVCloudRecordItemModel createFromLocalPlayHistory(const VideoPlayerRecord& record);

    // Marks the entry in the history page's edit mode; never in JSON.
    bool isSelected = false;
    std::optional<qint64> vtime;
    std::optional<JsonAny> platformPreVid;
    std::optional<JsonAny> platformNextVid;
    std::optional<PicAll> picAll;
    std::optional<qint64> from;
    std::optional<qint64> appid;
    std::optional<QString> videoType;
    std::optional<qint64> nc;
    std::optional<QString> nameCn;
    std::optional<QString> category;
    std::optional<QString> singer;
    std::optional<QString> starring;
    std::optional<QString> subCategory;
    std::optional<QString> uid;
    std::optional<QString> mac;
    std::optional<QString> pid;
    std::optional<QString> vid;
    std::optional<QString> cid;
    std::optional<qint64> isend;
    std::optional<QString> nvid;
    std::optional<QString> id;
    std::optional<QString> playPlatform;
    std::optional<QString> type;
    std::optional<QString> ip;
    std::optional<QString> region;
    std::optional<QString> lid;
    std::optional<QString> title;
    std::optional<qint64> utime;
    std::optional<qint64> product;
    std::optional<QString> iemi;
    std::optional<QString> appver;
    std::optional<qint64> htime;
    std::optional<QString> subTitle;
    std::optional<QString> img;
    std::optional<QString> vtype;
    std::optional<QString> upgc;
    static constexpr auto strictFields() {
        using T = OVCloudRecordItemModel;
        using strictjson::Emit;
        return std::tuple{strictField("vtime", &T::vtime),
                          strictField("platformPreVid", &T::platformPreVid),
                          strictField("platformNextVid", &T::platformNextVid),
                          strictField("picAll", &T::picAll, Emit::WhenSet),
                          strictField("from", &T::from),
                          strictField("appid", &T::appid),
                          strictField("videoType", &T::videoType),
                          strictField("nc", &T::nc),
                          strictField("nameCn", &T::nameCn),
                          strictField("category", &T::category),
                          strictField("singer", &T::singer),
                          strictField("starring", &T::starring),
                          strictField("subCategory", &T::subCategory),
                          strictTextForm("uid", &T::uid),
                          strictField("mac", &T::mac),
                          strictTextForm("pid", &T::pid),
                          strictTextForm("vid", &T::vid),
                          strictTextForm("cid", &T::cid),
                          strictField("isend", &T::isend),
                          strictTextForm("nvid", &T::nvid),
                          strictTextForm("id", &T::id),
                          strictField("playPlatform", &T::playPlatform),
                          strictTextForm("type", &T::type),
                          strictTextForm("ip", &T::ip),
                          strictField("region", &T::region),
                          strictField("lid", &T::lid),
                          strictField("title", &T::title),
                          strictField("utime", &T::utime),
                          strictField("product", &T::product),
                          strictField("iemi", &T::iemi),
                          strictField("appver", &T::appver),
                          strictField("htime", &T::htime),
                          strictField("subTitle", &T::subTitle),
                          strictField("img", &T::img),
                          strictField("vtype", &T::vtype),
                          strictField("upgc", &T::upgc)};
    }
};

struct OVCloudRecordModel : StrictJsonModel<OVCloudRecordModel> {
    // The page of an accepted cloud answer: a JSON object whose header "status" reads as
    // dataStatusNormal and whose "body" is an object. Anything else has nothing to merge.
    static std::optional<OVCloudRecordModel> fromReply(const JsonValue& reply);

    std::optional<std::vector<OVCloudRecordItemModel>> items;
    std::optional<qint64> page;
    std::optional<qint64> pagesize;
    std::optional<qint64> total;
    std::optional<qint64> stime;
    static constexpr auto strictFields() {
        using T = OVCloudRecordModel;
        using strictjson::Emit;
        using strictjson::Take;
        return std::tuple{strictField("items", &T::items, Emit::WhenSet, Take::ListNoneOnBad),
                          strictField("page", &T::page), strictField("pagesize", &T::pagesize),
                          strictField("total", &T::total), strictField("stime", &T::stime)};
    }
};

// The data status in an answer's header: its "status" text read as a decimal position of
// VoraHttpStatus; none when the answer has no such header or the text is no known position.
std::optional<VoraHttpStatus> headerStatus(const JsonValue& reply);

} // namespace ovcloud

using ovcloud::OVCloudRecordItemModel;
using ovcloud::OVCloudRecordModel;
