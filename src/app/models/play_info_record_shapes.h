#pragma once

#include "generated/json/base/json_entity.h"

// Record shapes that the play information and the whole play document share. Both families
// carry the same keys in the same order but are distinct classes with distinct registry names,
// so each shape is written once here and instantiated by both, with its nested record types as
// parameters. Self is the final class: decoding and encoding work on it.
namespace playdoc {

// A record without keys: any object decodes to it, and it encodes as an empty object.
template <typename Self> struct EmptyRecord : JsonEntity<Self> {
    static constexpr auto jsonFields() { return std::tuple<>{}; }
};

template <typename Self> struct StreamLevel : JsonEntity<Self> {
    std::optional<QString> status;
    std::optional<QString> level;

    static constexpr auto jsonFields() {
        using B = StreamLevel;
        return std::tuple{fieldOf<Self>("status", &B::status), fieldOf<Self>("level", &B::level)};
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
            fieldOf<Self>("120*90", &B::size120x90), fieldOf<Self>("200*150", &B::size200x150),
            fieldOf<Self>("320*200", &B::size320x200), fieldOf<Self>("400*225", &B::size400x225)};
    }
};

template <typename Self> struct VideoInfoBrListGsize : JsonEntity<Self> {
    std::optional<qint64> mp4_1000;
    std::optional<qint64> mp4_350;
    std::optional<qint64> mp4_1300;

    static constexpr auto jsonFields() {
        using B = VideoInfoBrListGsize;
        return std::tuple{fieldOf<Self>("mp4_1000", &B::mp4_1000), fieldOf<Self>("mp4_350", &B::mp4_350),
                          fieldOf<Self>("mp4_1300", &B::mp4_1300)};
    }
};

template <typename Self> struct VideoInfoPoster : JsonEntity<Self> {
    std::optional<QString> size960x540;
    std::optional<QString> size1080x608;

    static constexpr auto jsonFields() {
        using B = VideoInfoPoster;
        return std::tuple{fieldOf<Self>("960*540", &B::size960x540),
                          fieldOf<Self>("1080*608", &B::size1080x608)};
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
        return std::tuple{fieldOf<Self>("vid", &B::vid),
                          fieldOf<Self>("pid", &B::pid),
                          fieldOf<Self>("cid", &B::cid),
                          fieldOf<Self>("nameCn", &B::nameCn),
                          fieldOf<Self>("subTitle", &B::subTitle),
                          fieldOf<Self>("singer", &B::singer),
                          fieldOf<Self>("releaseDate", &B::releaseDate),
                          fieldOf<Self>("createTime", &B::createTime),
                          fieldOf<Self>("style", &B::style),
                          fieldOf<Self>("copyrightCompany", &B::copyrightCompany),
                          fieldOf<Self>("playMark", &B::playMark),
                          fieldOf<Self>("vtypeFlag", &B::vtypeFlag),
                          fieldOf<Self>("guest", &B::guest),
                          fieldOf<Self>("type", &B::type),
                          fieldOf<Self>("btime", &B::btime),
                          fieldOf<Self>("etime", &B::etime),
                          fieldOf<Self>("duration", &B::duration),
                          fieldOf<Self>("mid", &B::mid),
                          fieldOf<Self>("episode", &B::episode),
                          fieldOf<Self>("porder", &B::porder),
                          fieldOf<Self>("pay", &B::pay),
                          fieldOf<Self>("price", &B::price),
                          fieldOf<Self>("payType", &B::payType),
                          fieldOf<Self>("isCoupon", &B::isCoupon),
                          fieldOf<Self>("leftSubscipt", &B::leftSubscipt),
                          fieldOf<Self>("leftSubsciptColor", &B::leftSubsciptColor),
                          fieldOf<Self>("album_pay", &B::album_pay),
                          fieldOf<Self>("download", &B::download),
                          fieldOf<Self>("picAll", &B::picAll),
                          fieldOf<Self>("play", &B::play),
                          fieldOf<Self>("openby", &B::openby),
                          fieldOf<Self>("jump", &B::jump),
                          fieldOf<Self>("jumptype", &B::jumptype),
                          fieldOf<Self>("jumplink", &B::jumplink),
                          fieldOf<Self>("isDanmaku", &B::isDanmaku),
                          fieldOf<Self>("brList", &B::brList),
                          fieldOf<Self>("brListGsize", &B::brListGsize),
                          fieldOf<Self>("videoTypeKey", &B::videoTypeKey),
                          fieldOf<Self>("videoType", &B::videoType),
                          fieldOf<Self>("videoTypeName", &B::videoTypeName),
                          fieldOf<Self>("controlAreas", &B::controlAreas),
                          fieldOf<Self>("disableType", &B::disableType),
                          fieldOf<Self>("watchingFocus", &B::watchingFocus),
                          fieldOf<Self>("cornerMark", &B::cornerMark),
                          fieldOf<Self>("poster", &B::poster),
                          fieldOf<Self>("dolbyFlag", &B::dolbyFlag),
                          fieldOf<Self>("drmFlag", &B::drmFlag),
                          fieldOf<Self>("isVipDownload", &B::isVipDownload),
                          fieldOf<Self>("isAdvance", &B::isAdvance),
                          fieldOf<Self>("playCount", &B::playCount),
                          fieldOf<Self>("upgc", &B::upgc),
                          fieldOf<Self>("allowVote", &B::allowVote)};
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
            fieldOf<Self>("150*200", &B::size150x200), fieldOf<Self>("300*300", &B::size300x300),
            fieldOf<Self>("400*300", &B::size400x300), fieldOf<Self>("320*200", &B::size320x200),
            fieldOf<Self>("300*400", &B::size300x400), fieldOf<Self>("400*225", &B::size400x225)};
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
        return std::tuple{fieldOf<Self>("alias", &B::alias),
                          fieldOf<Self>("playStatus", &B::playStatus),
                          fieldOf<Self>("cast", &B::cast),
                          fieldOf<Self>("fitAge", &B::fitAge),
                          fieldOf<Self>("originator", &B::originator),
                          fieldOf<Self>("supervise", &B::supervise),
                          fieldOf<Self>("userId", &B::userId),
                          fieldOf<Self>("dub", &B::dub),
                          fieldOf<Self>("rCompany", &B::rCompany),
                          fieldOf<Self>("isHomemade", &B::isHomemade),
                          fieldOf<Self>("pid", &B::pid),
                          fieldOf<Self>("nameCn", &B::nameCn),
                          fieldOf<Self>("albumTypeKey", &B::albumTypeKey),
                          fieldOf<Self>("varietyShow", &B::varietyShow),
                          fieldOf<Self>("albumType", &B::albumType),
                          fieldOf<Self>("subTitle", &B::subTitle),
                          fieldOf<Self>("picCollections", &B::picCollections),
                          fieldOf<Self>("score", &B::score),
                          fieldOf<Self>("cid", &B::cid),
                          fieldOf<Self>("type", &B::type),
                          fieldOf<Self>("at", &B::at),
                          fieldOf<Self>("releaseDate", &B::releaseDate),
                          fieldOf<Self>("platformVideoNum", &B::platformVideoNum),
                          fieldOf<Self>("platformVideoInfo", &B::platformVideoInfo),
                          fieldOf<Self>("episode", &B::episode),
                          fieldOf<Self>("nowEpisodes", &B::nowEpisodes),
                          fieldOf<Self>("isEnd", &B::isEnd),
                          fieldOf<Self>("duration", &B::duration),
                          fieldOf<Self>("directory", &B::directory),
                          fieldOf<Self>("starring", &B::starring),
                          fieldOf<Self>("compere", &B::compere),
                          fieldOf<Self>("description", &B::description),
                          fieldOf<Self>("area", &B::area),
                          fieldOf<Self>("language", &B::language),
                          fieldOf<Self>("instructor", &B::instructor),
                          fieldOf<Self>("subCategory", &B::subCategory),
                          fieldOf<Self>("category", &B::category),
                          fieldOf<Self>("style", &B::style),
                          fieldOf<Self>("playTv", &B::playTv),
                          fieldOf<Self>("school", &B::school),
                          fieldOf<Self>("controlAreas", &B::controlAreas),
                          fieldOf<Self>("disableType", &B::disableType),
                          fieldOf<Self>("play", &B::play),
                          fieldOf<Self>("jump", &B::jump),
                          fieldOf<Self>("pay", &B::pay),
                          fieldOf<Self>("payType", &B::payType),
                          fieldOf<Self>("isCoupon", &B::isCoupon),
                          fieldOf<Self>("leftSubscipt", &B::leftSubscipt),
                          fieldOf<Self>("leftSubsciptColor", &B::leftSubsciptColor),
                          fieldOf<Self>("download", &B::download),
                          fieldOf<Self>("tag", &B::tag),
                          fieldOf<Self>("relationAlbumId", &B::relationAlbumId),
                          fieldOf<Self>("relationId", &B::relationId),
                          fieldOf<Self>("subcid", &B::subcid),
                          fieldOf<Self>("pidsubtitle", &B::pidsubtitle),
                          fieldOf<Self>("cornerMark", &B::cornerMark),
                          fieldOf<Self>("isVipDownload", &B::isVipDownload),
                          fieldOf<Self>("isAdvance", &B::isAdvance)};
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
        return std::tuple{fieldOf<Self>("id", &B::id),
                          fieldOf<Self>("type", &B::type),
                          fieldOf<Self>("startTime", &B::startTime),
                          fieldOf<Self>("duration", &B::duration),
                          fieldOf<Self>("timeType", &B::timeType),
                          fieldOf<Self>("vid", &B::vid),
                          fieldOf<Self>("level", &B::level)};
    }
};

template <typename Self, typename CuePoint> struct AdInfoAdDataVastPolicy : JsonEntity<Self> {
    std::optional<std::vector<CuePoint>> cuePoint;

    static constexpr auto jsonFields() {
        using B = AdInfoAdDataVastPolicy;
        return std::tuple{fieldOf<Self>("CuePoint", &B::cuePoint)};
    }
};

template <typename Self> struct AdInfoAdDataVastRequestForSsp : JsonEntity<Self> {
    std::optional<QString> cdata;

    static constexpr auto jsonFields() {
        using B = AdInfoAdDataVastRequestForSsp;
        return std::tuple{fieldOf<Self>("cdata", &B::cdata)};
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
        return std::tuple{fieldOf<Self>("area_id", &B::area_id),
                          fieldOf<Self>("code", &B::code),
                          fieldOf<Self>("version", &B::version),
                          fieldOf<Self>("stime", &B::stime),
                          fieldOf<Self>("ark", &B::ark),
                          fieldOf<Self>("origin_ark", &B::origin_ark),
                          fieldOf<Self>("ip", &B::ip),
                          fieldOf<Self>("ipaddr", &B::ipaddr),
                          fieldOf<Self>("server", &B::server),
                          fieldOf<Self>("cuid", &B::cuid),
                          fieldOf<Self>("uuid", &B::uuid),
                          fieldOf<Self>("member", &B::member),
                          fieldOf<Self>("mz_salt", &B::mz_salt),
                          fieldOf<Self>("salt_version", &B::salt_version),
                          fieldOf<Self>("Ad", &B::ad),
                          fieldOf<Self>("Policy", &B::policy),
                          fieldOf<Self>("RequestForSsp", &B::requestForSsp)};
    }
};

template <typename Self, typename Vast> struct AdInfoAdData : JsonEntity<Self> {
    std::optional<Vast> vast;

    static constexpr auto jsonFields() {
        using B = AdInfoAdData;
        return std::tuple{fieldOf<Self>("vast", &B::vast)};
    }
};

template <typename Self, typename AdData> struct AdInfo : JsonEntity<Self> {
    std::optional<QString> errCode;
    std::optional<QString> arkId;
    std::optional<AdData> adData;

    static constexpr auto jsonFields() {
        using B = AdInfo;
        return std::tuple{fieldOf<Self>("errCode", &B::errCode), fieldOf<Self>("arkId", &B::arkId),
                          fieldOf<Self>("adData", &B::adData)};
    }
};

template <typename Self> struct IconPicList : JsonEntity<Self> {
    std::optional<QString> size400x250;
    std::optional<QString> size400x225;

    static constexpr auto jsonFields() {
        using B = IconPicList;
        return std::tuple{fieldOf<Self>("400x250", &B::size400x250),
                          fieldOf<Self>("400x225", &B::size400x225)};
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
            fieldOf<Self>("skipType", &B::skipType),   fieldOf<Self>("cityLevel", &B::cityLevel),
            fieldOf<Self>("startTime", &B::startTime), fieldOf<Self>("endTime", &B::endTime),
            fieldOf<Self>("extendCid", &B::extendCid), fieldOf<Self>("extendPid", &B::extendPid),
            fieldOf<Self>("extendZid", &B::extendZid), fieldOf<Self>("extendRange", &B::extendRange)};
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
        return std::tuple{fieldOf<Self>("cmsid", &B::cmsid),
                          fieldOf<Self>("nameCn", &B::nameCn),
                          fieldOf<Self>("subTitle", &B::subTitle),
                          fieldOf<Self>("shorDesc", &B::shorDesc),
                          fieldOf<Self>("zid", &B::zid),
                          fieldOf<Self>("at", &B::at),
                          fieldOf<Self>("mobilePic", &B::mobilePic),
                          fieldOf<Self>("padPic", &B::padPic),
                          fieldOf<Self>("type", &B::type),
                          fieldOf<Self>("is_rec", &B::is_rec),
                          fieldOf<Self>("picList", &B::picList),
                          fieldOf<Self>("style", &B::style),
                          fieldOf<Self>("icon", &B::icon),
                          fieldOf<Self>("ext", &B::ext)};
    }
};

template <typename Self> struct Dieying : JsonEntity<Self> {
    std::optional<QString> isDieying;
    std::optional<QString> quanyi;

    static constexpr auto jsonFields() {
        using B = Dieying;
        return std::tuple{fieldOf<Self>("isDieying", &B::isDieying), fieldOf<Self>("quanyi", &B::quanyi)};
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
        return std::tuple{fieldOf<Self>("infos", &B::infos),
                          fieldOf<Self>("currentRate", &B::currentRate),
                          fieldOf<Self>("streamErrCode", &B::streamErrCode),
                          fieldOf<Self>("mmsid", &B::mmsid),
                          fieldOf<Self>("subtitle", &B::subtitle),
                          fieldOf<Self>("defSubTrack", &B::defSubTrack),
                          fieldOf<Self>("defAudioTrack", &B::defAudioTrack)};
    }
};

} // namespace playdoc
