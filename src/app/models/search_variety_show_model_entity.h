#pragma once

#include "generated/json/base/json_entity.h"

// A variety show's issues by year. Only the "2017" key carries typed issues; the other year keys
// are untyped lists and always decode empty.

struct SearchVarietyShowModelVideoList2017PicAll : JsonEntity<SearchVarietyShowModelVideoList2017PicAll> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017PicAll";
    std::optional<QString> x120x90;
    std::optional<QString> x200x150;
    std::optional<QString> x320x200;
    std::optional<QString> x400x225;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList2017PicAll;
        return std::tuple{field("120*90", &T::x120x90), field("200*150", &T::x200x150),
                          field("320*200", &T::x320x200), field("400*225", &T::x400x225)};
    }
};

struct SearchVarietyShowModelVideoList2017BrListGsize
    : JsonEntity<SearchVarietyShowModelVideoList2017BrListGsize> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017BrListGsize";
    std::optional<qint64> mp4_1000;
    std::optional<qint64> mp4_350;
    std::optional<qint64> mp4_1300;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList2017BrListGsize;
        return std::tuple{field("mp4_1000", &T::mp4_1000), field("mp4_350", &T::mp4_350),
                          field("mp4_1300", &T::mp4_1300)};
    }
};

struct SearchVarietyShowModelVideoList2017Poster : JsonEntity<SearchVarietyShowModelVideoList2017Poster> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017Poster";
    std::optional<QString> x960x540;
    std::optional<QString> x1080x608;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList2017Poster;
        return std::tuple{field("960*540", &T::x960x540), field("1080*608", &T::x1080x608)};
    }
};

struct SearchVarietyShowModelVideoList2017 : JsonEntity<SearchVarietyShowModelVideoList2017> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList2017";
    std::optional<QString> vid;
    std::optional<QString> pid;
    std::optional<QString> cid;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    std::optional<QString> singer;
    std::optional<QString> releaseDate;
    std::optional<QString> createTime;
    std::optional<QString> style;
    std::optional<QString> copyrightCompany;
    std::optional<QString> playMark;
    std::optional<QString> vtypeFlag;
    std::optional<QString> guest;
    std::optional<QString> type;
    std::optional<QString> btime;
    std::optional<QString> etime;
    std::optional<QString> duration;
    std::optional<QString> mid;
    std::optional<QString> episode;
    std::optional<QString> porder;
    std::optional<QString> pay;
    std::optional<QString> price;
    std::optional<QString> payType;
    std::optional<QString> isCoupon;
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    std::optional<qint64> album_pay;
    std::optional<QString> download;
    std::optional<SearchVarietyShowModelVideoList2017PicAll> picAll;
    std::optional<QString> play;
    std::optional<QString> openby;
    std::optional<QString> jump;
    std::optional<QString> jumptype;
    std::optional<QString> jumplink;
    std::optional<QString> isDanmaku;
    std::optional<QStringList> brList;
    std::optional<SearchVarietyShowModelVideoList2017BrListGsize> brListGsize;
    std::optional<QString> videoTypeKey;
    std::optional<QString> videoType;
    std::optional<QString> videoTypeName;
    std::optional<QString> controlAreas;
    std::optional<QString> disableType;
    std::optional<std::vector<JsonAny>> watchingFocus;
    std::optional<QString> cornerMark;
    std::optional<SearchVarietyShowModelVideoList2017Poster> poster;
    std::optional<QString> dolbyFlag;
    std::optional<QString> drmFlag;
    std::optional<QString> isVipDownload;
    std::optional<QString> isAdvance;
    std::optional<QString> playCount;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList2017;
        return std::tuple{field("vid", &T::vid),
                          field("pid", &T::pid),
                          field("cid", &T::cid),
                          field("nameCn", &T::nameCn),
                          field("subTitle", &T::subTitle),
                          field("singer", &T::singer),
                          field("releaseDate", &T::releaseDate),
                          field("createTime", &T::createTime),
                          field("style", &T::style),
                          field("copyrightCompany", &T::copyrightCompany),
                          field("playMark", &T::playMark),
                          field("vtypeFlag", &T::vtypeFlag),
                          field("guest", &T::guest),
                          field("type", &T::type),
                          field("btime", &T::btime),
                          field("etime", &T::etime),
                          field("duration", &T::duration),
                          field("mid", &T::mid),
                          field("episode", &T::episode),
                          field("porder", &T::porder),
                          field("pay", &T::pay),
                          field("price", &T::price),
                          field("payType", &T::payType),
                          field("isCoupon", &T::isCoupon),
                          field("leftSubscipt", &T::leftSubscipt),
                          field("leftSubsciptColor", &T::leftSubsciptColor),
                          field("album_pay", &T::album_pay),
                          field("download", &T::download),
                          field("picAll", &T::picAll),
                          field("play", &T::play),
                          field("openby", &T::openby),
                          field("jump", &T::jump),
                          field("jumptype", &T::jumptype),
                          field("jumplink", &T::jumplink),
                          field("isDanmaku", &T::isDanmaku),
                          field("brList", &T::brList),
                          field("brListGsize", &T::brListGsize),
                          field("videoTypeKey", &T::videoTypeKey),
                          field("videoType", &T::videoType),
                          field("videoTypeName", &T::videoTypeName),
                          field("controlAreas", &T::controlAreas),
                          field("disableType", &T::disableType),
                          field("watchingFocus", &T::watchingFocus),
                          field("cornerMark", &T::cornerMark),
                          field("poster", &T::poster),
                          field("dolbyFlag", &T::dolbyFlag),
                          field("drmFlag", &T::drmFlag),
                          field("isVipDownload", &T::isVipDownload),
                          field("isAdvance", &T::isAdvance),
                          field("playCount", &T::playCount)};
    }
};

struct SearchVarietyShowModelVideoList : JsonEntity<SearchVarietyShowModelVideoList> {
    static constexpr const char* className = "SearchVarietyShowModelVideoList";
    std::optional<std::vector<SearchVarietyShowModelVideoList2017>> x2017;
    std::optional<std::vector<JsonAny>> x2016;
    std::optional<std::vector<JsonAny>> x2015;
    std::optional<std::vector<JsonAny>> x2014;
    std::optional<std::vector<JsonAny>> x2013;
    std::optional<std::vector<JsonAny>> x2012;
    std::optional<QString> varietyShow;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelVideoList;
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
    std::optional<SearchVarietyShowModelVideoList> videoList;
    std::optional<QString> style;
    static constexpr auto jsonFields() {
        using T = SearchVarietyShowModelEntity;
        return std::tuple{field("videoList", &T::videoList), field("style", &T::style)};
    }
};
