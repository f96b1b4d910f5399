#pragma once

#include "generated/json/base/json_entity.h"

// Record shapes that the play information and the whole play document share. Both families
// carry the same keys in the same order but are distinct classes with distinct registry names,
// so each shape is written once here and instantiated by both, with its nested record types as
// parameters. Self is the final class: decoding and encoding work on it.
namespace playdoc {

// A field of a shape, declared in the shape but owned by the final class Self.
template <typename Self, typename Base, typename M>
constexpr jsonconv::Field<Self, M> ownField(std::string_view key, std::optional<M> Base::*member) {
    return {key, member, {}};
}

// A record without keys: any object decodes to it, and it encodes as an empty object.
template <typename Self> struct EmptyRecord : JsonEntity<Self> {
    static constexpr auto jsonFields() { return std::tuple<>{}; }
};

template <typename Self> struct StreamLevel : JsonEntity<Self> {
    std::optional<QString> status;
    std::optional<QString> level;

    static constexpr auto jsonFields() {
        using B = StreamLevel;
        return std::tuple{ownField<Self>("status", &B::status), ownField<Self>("level", &B::level)};
    }
};

template <typename Self> struct VideoInfoPicAll : JsonEntity<Self> {
    std::optional<QString> size120x90;
    std::optional<QString> size200x150;
    std::optional<QString> size320x200;
    std::optional<QString> size400x225;

    static constexpr auto jsonFields() {
        using B = VideoInfoPicAll;
        return std::tuple{
            ownField<Self>("120*90", &B::size120x90), ownField<Self>("200*150", &B::size200x150),
            ownField<Self>("320*200", &B::size320x200), ownField<Self>("400*225", &B::size400x225)};
    }
};

template <typename Self> struct VideoInfoBrListGsize : JsonEntity<Self> {
    std::optional<qint64> mp4_1000;
    std::optional<qint64> mp4_350;
    std::optional<qint64> mp4_1300;

    static constexpr auto jsonFields() {
        using B = VideoInfoBrListGsize;
        return std::tuple{ownField<Self>("mp4_1000", &B::mp4_1000), ownField<Self>("mp4_350", &B::mp4_350),
                          ownField<Self>("mp4_1300", &B::mp4_1300)};
    }
};

template <typename Self> struct VideoInfoPoster : JsonEntity<Self> {
    std::optional<QString> size960x540;
    std::optional<QString> size1080x608;

    static constexpr auto jsonFields() {
        using B = VideoInfoPoster;
        return std::tuple{ownField<Self>("960*540", &B::size960x540),
                          ownField<Self>("1080*608", &B::size1080x608)};
    }
};

template <typename Self, typename PicAll, typename BrListGsize, typename WatchingFocus, typename Poster>
struct VideoInfo : JsonEntity<Self> {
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
    std::optional<PicAll> picAll;
    std::optional<QString> play;
    std::optional<QString> openby;
    std::optional<QString> jump;
    std::optional<QString> jumptype;
    std::optional<QString> jumplink;
    std::optional<QString> isDanmaku;
    std::optional<QStringList> brList;
    std::optional<BrListGsize> brListGsize;
    std::optional<QString> videoTypeKey;
    std::optional<QString> videoType;
    std::optional<QString> videoTypeName;
    std::optional<QString> controlAreas;
    std::optional<QString> disableType;
    std::optional<std::vector<WatchingFocus>> watchingFocus;
    std::optional<QString> cornerMark;
    std::optional<Poster> poster;
    std::optional<QString> dolbyFlag;
    std::optional<QString> drmFlag;
    std::optional<QString> isVipDownload;
    std::optional<QString> isAdvance;
    std::optional<QString> playCount;
    std::optional<QString> upgc;
    std::optional<QString> allowVote;

    static constexpr auto jsonFields() {
        using B = VideoInfo;
        return std::tuple{ownField<Self>("vid", &B::vid),
                          ownField<Self>("pid", &B::pid),
                          ownField<Self>("cid", &B::cid),
                          ownField<Self>("nameCn", &B::nameCn),
                          ownField<Self>("subTitle", &B::subTitle),
                          ownField<Self>("singer", &B::singer),
                          ownField<Self>("releaseDate", &B::releaseDate),
                          ownField<Self>("createTime", &B::createTime),
                          ownField<Self>("style", &B::style),
                          ownField<Self>("copyrightCompany", &B::copyrightCompany),
                          ownField<Self>("playMark", &B::playMark),
                          ownField<Self>("vtypeFlag", &B::vtypeFlag),
                          ownField<Self>("guest", &B::guest),
                          ownField<Self>("type", &B::type),
                          ownField<Self>("btime", &B::btime),
                          ownField<Self>("etime", &B::etime),
                          ownField<Self>("duration", &B::duration),
                          ownField<Self>("mid", &B::mid),
                          ownField<Self>("episode", &B::episode),
                          ownField<Self>("porder", &B::porder),
                          ownField<Self>("pay", &B::pay),
                          ownField<Self>("price", &B::price),
                          ownField<Self>("payType", &B::payType),
                          ownField<Self>("isCoupon", &B::isCoupon),
                          ownField<Self>("leftSubscipt", &B::leftSubscipt),
                          ownField<Self>("leftSubsciptColor", &B::leftSubsciptColor),
                          ownField<Self>("album_pay", &B::album_pay),
                          ownField<Self>("download", &B::download),
                          ownField<Self>("picAll", &B::picAll),
                          ownField<Self>("play", &B::play),
                          ownField<Self>("openby", &B::openby),
                          ownField<Self>("jump", &B::jump),
                          ownField<Self>("jumptype", &B::jumptype),
                          ownField<Self>("jumplink", &B::jumplink),
                          ownField<Self>("isDanmaku", &B::isDanmaku),
                          ownField<Self>("brList", &B::brList),
                          ownField<Self>("brListGsize", &B::brListGsize),
                          ownField<Self>("videoTypeKey", &B::videoTypeKey),
                          ownField<Self>("videoType", &B::videoType),
                          ownField<Self>("videoTypeName", &B::videoTypeName),
                          ownField<Self>("controlAreas", &B::controlAreas),
                          ownField<Self>("disableType", &B::disableType),
                          ownField<Self>("watchingFocus", &B::watchingFocus),
                          ownField<Self>("cornerMark", &B::cornerMark),
                          ownField<Self>("poster", &B::poster),
                          ownField<Self>("dolbyFlag", &B::dolbyFlag),
                          ownField<Self>("drmFlag", &B::drmFlag),
                          ownField<Self>("isVipDownload", &B::isVipDownload),
                          ownField<Self>("isAdvance", &B::isAdvance),
                          ownField<Self>("playCount", &B::playCount),
                          ownField<Self>("upgc", &B::upgc),
                          ownField<Self>("allowVote", &B::allowVote)};
    }
};

template <typename Self> struct AlbumInfoPicCollections : JsonEntity<Self> {
    std::optional<QString> size150x200;
    std::optional<QString> size300x300;
    std::optional<QString> size400x300;
    std::optional<QString> size320x200;
    std::optional<QString> size300x400;
    std::optional<QString> size400x225;

    static constexpr auto jsonFields() {
        using B = AlbumInfoPicCollections;
        return std::tuple{
            ownField<Self>("150*200", &B::size150x200), ownField<Self>("300*300", &B::size300x300),
            ownField<Self>("400*300", &B::size400x300), ownField<Self>("320*200", &B::size320x200),
            ownField<Self>("300*400", &B::size300x400), ownField<Self>("400*225", &B::size400x225)};
    }
};

template <typename Self, typename PicCollections> struct AlbumInfo : JsonEntity<Self> {
    std::optional<QString> alias;
    std::optional<QString> playStatus;
    std::optional<QString> cast;
    std::optional<QString> fitAge;
    std::optional<QString> originator;
    std::optional<QString> supervise;
    std::optional<QString> userId;
    std::optional<QString> dub;
    std::optional<QString> rCompany;
    std::optional<QString> isHomemade;
    std::optional<QString> pid;
    std::optional<QString> nameCn;
    std::optional<QString> albumTypeKey;
    std::optional<QString> varietyShow;
    std::optional<QString> albumType;
    std::optional<QString> subTitle;
    std::optional<PicCollections> picCollections;
    std::optional<QString> score;
    std::optional<QString> cid;
    std::optional<QString> type;
    std::optional<QString> at;
    std::optional<QString> releaseDate;
    std::optional<QString> platformVideoNum;
    std::optional<QString> platformVideoInfo;
    std::optional<QString> episode;
    std::optional<QString> nowEpisodes;
    std::optional<QString> isEnd;
    std::optional<QString> duration;
    std::optional<QString> directory;
    std::optional<QString> starring;
    std::optional<QString> compere;
    std::optional<QString> description;
    std::optional<QString> area;
    std::optional<QString> language;
    std::optional<QString> instructor;
    std::optional<QString> subCategory;
    std::optional<QString> category;
    std::optional<QString> style;
    std::optional<QString> playTv;
    std::optional<QString> school;
    std::optional<QString> controlAreas;
    std::optional<QString> disableType;
    std::optional<QString> play;
    std::optional<QString> jump;
    std::optional<QString> pay;
    std::optional<QString> payType;
    std::optional<QString> isCoupon;
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    std::optional<QString> download;
    std::optional<QString> tag;
    std::optional<QString> relationAlbumId;
    std::optional<QString> relationId;
    std::optional<QString> subcid;
    std::optional<QString> pidsubtitle;
    std::optional<QString> cornerMark;
    std::optional<qint64> isVipDownload;
    std::optional<QString> isAdvance;

    static constexpr auto jsonFields() {
        using B = AlbumInfo;
        return std::tuple{ownField<Self>("alias", &B::alias),
                          ownField<Self>("playStatus", &B::playStatus),
                          ownField<Self>("cast", &B::cast),
                          ownField<Self>("fitAge", &B::fitAge),
                          ownField<Self>("originator", &B::originator),
                          ownField<Self>("supervise", &B::supervise),
                          ownField<Self>("userId", &B::userId),
                          ownField<Self>("dub", &B::dub),
                          ownField<Self>("rCompany", &B::rCompany),
                          ownField<Self>("isHomemade", &B::isHomemade),
                          ownField<Self>("pid", &B::pid),
                          ownField<Self>("nameCn", &B::nameCn),
                          ownField<Self>("albumTypeKey", &B::albumTypeKey),
                          ownField<Self>("varietyShow", &B::varietyShow),
                          ownField<Self>("albumType", &B::albumType),
                          ownField<Self>("subTitle", &B::subTitle),
                          ownField<Self>("picCollections", &B::picCollections),
                          ownField<Self>("score", &B::score),
                          ownField<Self>("cid", &B::cid),
                          ownField<Self>("type", &B::type),
                          ownField<Self>("at", &B::at),
                          ownField<Self>("releaseDate", &B::releaseDate),
                          ownField<Self>("platformVideoNum", &B::platformVideoNum),
                          ownField<Self>("platformVideoInfo", &B::platformVideoInfo),
                          ownField<Self>("episode", &B::episode),
                          ownField<Self>("nowEpisodes", &B::nowEpisodes),
                          ownField<Self>("isEnd", &B::isEnd),
                          ownField<Self>("duration", &B::duration),
                          ownField<Self>("directory", &B::directory),
                          ownField<Self>("starring", &B::starring),
                          ownField<Self>("compere", &B::compere),
                          ownField<Self>("description", &B::description),
                          ownField<Self>("area", &B::area),
                          ownField<Self>("language", &B::language),
                          ownField<Self>("instructor", &B::instructor),
                          ownField<Self>("subCategory", &B::subCategory),
                          ownField<Self>("category", &B::category),
                          ownField<Self>("style", &B::style),
                          ownField<Self>("playTv", &B::playTv),
                          ownField<Self>("school", &B::school),
                          ownField<Self>("controlAreas", &B::controlAreas),
                          ownField<Self>("disableType", &B::disableType),
                          ownField<Self>("play", &B::play),
                          ownField<Self>("jump", &B::jump),
                          ownField<Self>("pay", &B::pay),
                          ownField<Self>("payType", &B::payType),
                          ownField<Self>("isCoupon", &B::isCoupon),
                          ownField<Self>("leftSubscipt", &B::leftSubscipt),
                          ownField<Self>("leftSubsciptColor", &B::leftSubsciptColor),
                          ownField<Self>("download", &B::download),
                          ownField<Self>("tag", &B::tag),
                          ownField<Self>("relationAlbumId", &B::relationAlbumId),
                          ownField<Self>("relationId", &B::relationId),
                          ownField<Self>("subcid", &B::subcid),
                          ownField<Self>("pidsubtitle", &B::pidsubtitle),
                          ownField<Self>("cornerMark", &B::cornerMark),
                          ownField<Self>("isVipDownload", &B::isVipDownload),
                          ownField<Self>("isAdvance", &B::isAdvance)};
    }
};

template <typename Self> struct AdInfoAdDataVastPolicyCuePoint : JsonEntity<Self> {
    std::optional<QString> id;
    std::optional<QString> type;
    std::optional<QString> startTime;
    std::optional<QString> duration;
    std::optional<QString> timeType;
    std::optional<QString> vid;
    std::optional<QString> level;

    static constexpr auto jsonFields() {
        using B = AdInfoAdDataVastPolicyCuePoint;
        return std::tuple{ownField<Self>("id", &B::id),
                          ownField<Self>("type", &B::type),
                          ownField<Self>("startTime", &B::startTime),
                          ownField<Self>("duration", &B::duration),
                          ownField<Self>("timeType", &B::timeType),
                          ownField<Self>("vid", &B::vid),
                          ownField<Self>("level", &B::level)};
    }
};

template <typename Self, typename CuePoint> struct AdInfoAdDataVastPolicy : JsonEntity<Self> {
    std::optional<std::vector<CuePoint>> cuePoint;

    static constexpr auto jsonFields() {
        using B = AdInfoAdDataVastPolicy;
        return std::tuple{ownField<Self>("CuePoint", &B::cuePoint)};
    }
};

template <typename Self> struct AdInfoAdDataVastRequestForSsp : JsonEntity<Self> {
    std::optional<QString> cdata;

    static constexpr auto jsonFields() {
        using B = AdInfoAdDataVastRequestForSsp;
        return std::tuple{ownField<Self>("cdata", &B::cdata)};
    }
};

template <typename Self, typename Policy, typename RequestForSsp> struct AdInfoAdDataVast : JsonEntity<Self> {
    std::optional<QString> area_id;
    std::optional<QString> code;
    std::optional<QString> version;
    std::optional<qint64> stime;
    std::optional<QString> ark;
    std::optional<QString> origin_ark;
    std::optional<QString> ip;
    std::optional<QString> ipaddr;
    std::optional<QString> server;
    std::optional<QString> cuid;
    std::optional<QString> uuid;
    std::optional<qint64> member;
    std::optional<QString> mz_salt;
    std::optional<QString> salt_version;
    std::optional<std::vector<JsonAny>> ad;
    std::optional<Policy> policy;
    std::optional<RequestForSsp> requestForSsp;

    static constexpr auto jsonFields() {
        using B = AdInfoAdDataVast;
        return std::tuple{ownField<Self>("area_id", &B::area_id),
                          ownField<Self>("code", &B::code),
                          ownField<Self>("version", &B::version),
                          ownField<Self>("stime", &B::stime),
                          ownField<Self>("ark", &B::ark),
                          ownField<Self>("origin_ark", &B::origin_ark),
                          ownField<Self>("ip", &B::ip),
                          ownField<Self>("ipaddr", &B::ipaddr),
                          ownField<Self>("server", &B::server),
                          ownField<Self>("cuid", &B::cuid),
                          ownField<Self>("uuid", &B::uuid),
                          ownField<Self>("member", &B::member),
                          ownField<Self>("mz_salt", &B::mz_salt),
                          ownField<Self>("salt_version", &B::salt_version),
                          ownField<Self>("Ad", &B::ad),
                          ownField<Self>("Policy", &B::policy),
                          ownField<Self>("RequestForSsp", &B::requestForSsp)};
    }
};

template <typename Self, typename Vast> struct AdInfoAdData : JsonEntity<Self> {
    std::optional<Vast> vast;

    static constexpr auto jsonFields() {
        using B = AdInfoAdData;
        return std::tuple{ownField<Self>("vast", &B::vast)};
    }
};

template <typename Self, typename AdData> struct AdInfo : JsonEntity<Self> {
    std::optional<QString> errCode;
    std::optional<QString> arkId;
    std::optional<AdData> adData;

    static constexpr auto jsonFields() {
        using B = AdInfo;
        return std::tuple{ownField<Self>("errCode", &B::errCode), ownField<Self>("arkId", &B::arkId),
                          ownField<Self>("adData", &B::adData)};
    }
};

template <typename Self> struct IconPicList : JsonEntity<Self> {
    std::optional<QString> size400x250;
    std::optional<QString> size400x225;

    static constexpr auto jsonFields() {
        using B = IconPicList;
        return std::tuple{ownField<Self>("400x250", &B::size400x250),
                          ownField<Self>("400x225", &B::size400x225)};
    }
};

template <typename Self> struct IconExt : JsonEntity<Self> {
    std::optional<QString> skipType;
    std::optional<QString> cityLevel;
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> extendCid;
    std::optional<QString> extendPid;
    std::optional<QString> extendZid;
    std::optional<QString> extendRange;

    static constexpr auto jsonFields() {
        using B = IconExt;
        return std::tuple{
            ownField<Self>("skipType", &B::skipType),   ownField<Self>("cityLevel", &B::cityLevel),
            ownField<Self>("startTime", &B::startTime), ownField<Self>("endTime", &B::endTime),
            ownField<Self>("extendCid", &B::extendCid), ownField<Self>("extendPid", &B::extendPid),
            ownField<Self>("extendZid", &B::extendZid), ownField<Self>("extendRange", &B::extendRange)};
    }
};

template <typename Self, typename PicList, typename Ext> struct Icon : JsonEntity<Self> {
    std::optional<QString> cmsid;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    std::optional<QString> shorDesc;
    std::optional<QString> zid;
    std::optional<QString> at;
    std::optional<QString> mobilePic;
    std::optional<QString> padPic;
    std::optional<QString> type;
    std::optional<QString> is_rec;
    std::optional<PicList> picList;
    std::optional<QString> style;
    std::optional<QString> icon;
    std::optional<Ext> ext;

    static constexpr auto jsonFields() {
        using B = Icon;
        return std::tuple{ownField<Self>("cmsid", &B::cmsid),
                          ownField<Self>("nameCn", &B::nameCn),
                          ownField<Self>("subTitle", &B::subTitle),
                          ownField<Self>("shorDesc", &B::shorDesc),
                          ownField<Self>("zid", &B::zid),
                          ownField<Self>("at", &B::at),
                          ownField<Self>("mobilePic", &B::mobilePic),
                          ownField<Self>("padPic", &B::padPic),
                          ownField<Self>("type", &B::type),
                          ownField<Self>("is_rec", &B::is_rec),
                          ownField<Self>("picList", &B::picList),
                          ownField<Self>("style", &B::style),
                          ownField<Self>("icon", &B::icon),
                          ownField<Self>("ext", &B::ext)};
    }
};

template <typename Self> struct Dieying : JsonEntity<Self> {
    std::optional<QString> isDieying;
    std::optional<QString> quanyi;

    static constexpr auto jsonFields() {
        using B = Dieying;
        return std::tuple{ownField<Self>("isDieying", &B::isDieying), ownField<Self>("quanyi", &B::quanyi)};
    }
};

template <typename Self, typename Infos, typename Subtitle, typename DefSubTrack, typename DefAudioTrack>
struct Videofile : JsonEntity<Self> {
    std::optional<Infos> infos;
    std::optional<QString> currentRate;
    std::optional<QString> streamErrCode;
    std::optional<QString> mmsid;
    std::optional<Subtitle> subtitle;
    std::optional<DefSubTrack> defSubTrack;
    std::optional<DefAudioTrack> defAudioTrack;

    static constexpr auto jsonFields() {
        using B = Videofile;
        return std::tuple{ownField<Self>("infos", &B::infos),
                          ownField<Self>("currentRate", &B::currentRate),
                          ownField<Self>("streamErrCode", &B::streamErrCode),
                          ownField<Self>("mmsid", &B::mmsid),
                          ownField<Self>("subtitle", &B::subtitle),
                          ownField<Self>("defSubTrack", &B::defSubTrack),
                          ownField<Self>("defAudioTrack", &B::defAudioTrack)};
    }
};

} // namespace playdoc
