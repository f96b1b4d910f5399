/*
 * Defines member groups that several JSON record classes share. Each group holds std::optional
 * members and a constexpr function that pairs every member with its exact service key. The video
 * and album groups are templates whose parameters are the nested record types, so each family
 * keeps its own picture, stream-size, poster and download classes while the key lists stay in one
 * place. Each table function is a template on Owner, the record that inherits the group, so the
 * same list is instantiated for every such record. Only the key strings must match the service;
 * renaming a member leaves the parsed key unchanged.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// Key groups that records of several families share: the service sends the same video, album
// and scheduling shapes under many class names (each with its own nested picture records).
// A record inherits a group next to JsonEntity<Self> and composes its table from the group's
// fields<Self>() (std::tuple_cat with its own keys where it has more).

// Pictures of a video by size.
struct VideoPicAllFields {
    // Member names spell sizes with x because the keys' "*" can't appear in a C++ identifier. Only
    // the key strings in the table below are matched.
    std::optional<QString> pic120x90;
    std::optional<QString> pic200x150;
    std::optional<QString> pic320x200;
    std::optional<QString> pic400x225;
    // The member pointers name VideoPicAllFields members, which Owner inherits, so this list can
    // serve as the table of any record that derives from the group.
    template <typename Owner> static constexpr auto fields() {
        using F = VideoPicAllFields;
        // Each key string must stay paired with the member of the same size. Editing a string
        // changes what is read from the service.
        return std::tuple{fieldOf<Owner>("120*90", &F::pic120x90), fieldOf<Owner>("200*150", &F::pic200x150),
                          fieldOf<Owner>("320*200", &F::pic320x200),
                          fieldOf<Owner>("400*225", &F::pic400x225)};
    }
};

// Stream sizes by quality key.
struct BrListGsizeFields {
    // Stream sizes are integers, unlike the mostly textual keys elsewhere. A quality the service
    // leaves out leaves its member empty.
    std::optional<qint64> mp4_1000;
    std::optional<qint64> mp4_350;
    std::optional<qint64> mp4_1300;
    // Only these three quality keys have members. Any other key in the stream-size object has
    // nothing to land in here.
    template <typename Owner> static constexpr auto fields() {
        using F = BrListGsizeFields;
        return std::tuple{fieldOf<Owner>("mp4_1000", &F::mp4_1000), fieldOf<Owner>("mp4_350", &F::mp4_350),
                          fieldOf<Owner>("mp4_1300", &F::mp4_1300)};
    }
};

// Poster sizes of a video. These are the only two keys this group reads from a poster object, and
// they use the same x-for-* naming as the picture group.
struct PosterFields {
    std::optional<QString> pic960x540;
    std::optional<QString> pic1080x608;
    template <typename Owner> static constexpr auto fields() {
        using F = PosterFields;
        return std::tuple{fieldOf<Owner>("960*540", &F::pic960x540),
                          fieldOf<Owner>("1080*608", &F::pic1080x608)};
    }
};

// One video. Records differ only in what they add around these keys ("createYear" and
// "createMonth" after "createTime", "playCount" and more at the end), hence two tables. Only
// the whole play document types its watching-focus points.
template <typename PicAll, typename BrListGsize, typename Poster, typename WatchingFocus = JsonAny>
struct VideoRecordFields {
    // Almost every member is text, even values such as duration, episode, pay and isDanmaku, so
    // callers convert them as needed.
    std::optional<QString> vid;
    std::optional<QString> pid;
    std::optional<QString> cid;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    std::optional<QString> singer;
    std::optional<QString> releaseDate;
    // createTime is the last key of headFields. Keys a record inserts after it come before style
    // in that record's table.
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
    // The key strings for leftSubscipt and leftSubsciptColor carry the service's spelling and must
    // keep it; only the member names are free to change.
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    // album_pay is the only integer member in this group, declared qint64 while its neighbours pay
    // and payType are text.
    std::optional<qint64> album_pay;
    std::optional<QString> download;
    // The nested picture object is parsed as whatever PicAll type the record supplies.
    std::optional<PicAll> picAll;
    std::optional<QString> play;
    std::optional<QString> openby;
    std::optional<QString> jump;
    std::optional<QString> jumptype;
    std::optional<QString> jumplink;
    std::optional<QString> isDanmaku;
    // brList is a list of strings, while brListGsize is an object keyed by quality; they are read
    // from two separate keys.
    std::optional<QStringList> brList;
    std::optional<BrListGsize> brListGsize;
    std::optional<QString> videoTypeKey;
    std::optional<QString> videoType;
    std::optional<QString> videoTypeName;
    std::optional<QString> controlAreas;
    std::optional<QString> disableType;
    // With the default WatchingFocus of JsonAny, the elements stay untyped JSON values. A record
    // that names its own type gets elements of that type instead.
    std::optional<std::vector<WatchingFocus>> watchingFocus;
    std::optional<QString> cornerMark;
    std::optional<Poster> poster;
    std::optional<QString> dolbyFlag;
    std::optional<QString> drmFlag;
    // isVipDownload is always text in video records, unlike the album group, where its type is a
    // template parameter.
    std::optional<QString> isVipDownload;
    std::optional<QString> isAdvance;

    // "vid" to "createTime".
    template <typename Owner> static constexpr auto headFields() {
        // The head stops at createTime so a record can put its own keys, such as createYear and
        // createMonth, between headFields and tailFields with std::tuple_cat.
        return std::tuple{fieldOf<Owner>("vid", &VideoRecordFields::vid),
                          fieldOf<Owner>("pid", &VideoRecordFields::pid),
                          fieldOf<Owner>("cid", &VideoRecordFields::cid),
                          fieldOf<Owner>("nameCn", &VideoRecordFields::nameCn),
                          fieldOf<Owner>("subTitle", &VideoRecordFields::subTitle),
                          fieldOf<Owner>("singer", &VideoRecordFields::singer),
                          fieldOf<Owner>("releaseDate", &VideoRecordFields::releaseDate),
                          fieldOf<Owner>("createTime", &VideoRecordFields::createTime)};
    }
    // "style" to "isAdvance".
    template <typename Owner> static constexpr auto tailFields() {
        // Holds every member not in headFields, so the two tables together cover the group's 49
        // members exactly once. A member added to the struct gets no key unless it is added to one
        // of them.
        return std::tuple{fieldOf<Owner>("style", &VideoRecordFields::style),
                          fieldOf<Owner>("copyrightCompany", &VideoRecordFields::copyrightCompany),
                          fieldOf<Owner>("playMark", &VideoRecordFields::playMark),
                          fieldOf<Owner>("vtypeFlag", &VideoRecordFields::vtypeFlag),
                          fieldOf<Owner>("guest", &VideoRecordFields::guest),
                          fieldOf<Owner>("type", &VideoRecordFields::type),
                          fieldOf<Owner>("btime", &VideoRecordFields::btime),
                          fieldOf<Owner>("etime", &VideoRecordFields::etime),
                          fieldOf<Owner>("duration", &VideoRecordFields::duration),
                          fieldOf<Owner>("mid", &VideoRecordFields::mid),
                          fieldOf<Owner>("episode", &VideoRecordFields::episode),
                          fieldOf<Owner>("porder", &VideoRecordFields::porder),
                          fieldOf<Owner>("pay", &VideoRecordFields::pay),
                          fieldOf<Owner>("price", &VideoRecordFields::price),
                          fieldOf<Owner>("payType", &VideoRecordFields::payType),
                          fieldOf<Owner>("isCoupon", &VideoRecordFields::isCoupon),
                          fieldOf<Owner>("leftSubscipt", &VideoRecordFields::leftSubscipt),
                          fieldOf<Owner>("leftSubsciptColor", &VideoRecordFields::leftSubsciptColor),
                          fieldOf<Owner>("album_pay", &VideoRecordFields::album_pay),
                          fieldOf<Owner>("download", &VideoRecordFields::download),
                          fieldOf<Owner>("picAll", &VideoRecordFields::picAll),
                          fieldOf<Owner>("play", &VideoRecordFields::play),
                          fieldOf<Owner>("openby", &VideoRecordFields::openby),
                          fieldOf<Owner>("jump", &VideoRecordFields::jump),
                          fieldOf<Owner>("jumptype", &VideoRecordFields::jumptype),
                          fieldOf<Owner>("jumplink", &VideoRecordFields::jumplink),
                          fieldOf<Owner>("isDanmaku", &VideoRecordFields::isDanmaku),
                          fieldOf<Owner>("brList", &VideoRecordFields::brList),
                          fieldOf<Owner>("brListGsize", &VideoRecordFields::brListGsize),
                          fieldOf<Owner>("videoTypeKey", &VideoRecordFields::videoTypeKey),
                          fieldOf<Owner>("videoType", &VideoRecordFields::videoType),
                          fieldOf<Owner>("videoTypeName", &VideoRecordFields::videoTypeName),
                          fieldOf<Owner>("controlAreas", &VideoRecordFields::controlAreas),
                          fieldOf<Owner>("disableType", &VideoRecordFields::disableType),
                          fieldOf<Owner>("watchingFocus", &VideoRecordFields::watchingFocus),
                          fieldOf<Owner>("cornerMark", &VideoRecordFields::cornerMark),
                          fieldOf<Owner>("poster", &VideoRecordFields::poster),
                          fieldOf<Owner>("dolbyFlag", &VideoRecordFields::dolbyFlag),
                          fieldOf<Owner>("drmFlag", &VideoRecordFields::drmFlag),
                          fieldOf<Owner>("isVipDownload", &VideoRecordFields::isVipDownload),
                          fieldOf<Owner>("isAdvance", &VideoRecordFields::isAdvance)};
    }
};

// Pictures of an album by size.
struct AlbumPicCollectionsFields {
    // Album picture sizes. 320*200 and 400*225 also occur in the video picture group, but album
    // records read this separate set of six.
    std::optional<QString> pic150x200;
    std::optional<QString> pic300x300;
    std::optional<QString> pic400x300;
    std::optional<QString> pic320x200;
    std::optional<QString> pic300x400;
    std::optional<QString> pic400x225;
    // The six keys map one to one onto the six members declared above.
    template <typename Owner> static constexpr auto fields() {
        using F = AlbumPicCollectionsFields;
        return std::tuple{
            fieldOf<Owner>("150*200", &F::pic150x200), fieldOf<Owner>("300*300", &F::pic300x300),
            fieldOf<Owner>("400*300", &F::pic400x300), fieldOf<Owner>("320*200", &F::pic320x200),
            fieldOf<Owner>("300*400", &F::pic300x400), fieldOf<Owner>("400*225", &F::pic400x225)};
    }
};

// One album. "isVipDownload" is an integer in the card's and the play information's albums and
// text in the subject card's.
template <typename PicCollections, typename VipDownload> struct AlbumRecordFields {
    // Every member is text except the nested picture object and isVipDownload. That includes
    // score, the episode counts and isEnd.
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
    // pid, nameCn and cid share their names with the video group but are separate members, so an
    // album and a video each carry their own copy.
    std::optional<QString> pid;
    std::optional<QString> nameCn;
    std::optional<QString> albumTypeKey;
    std::optional<QString> varietyShow;
    std::optional<QString> albumType;
    std::optional<QString> subTitle;
    // Parsed as whatever PicCollections type the record supplies.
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
    // controlAreas, disableType, play, jump and the pay keys repeat the video group's names with
    // the same text type.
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
    // The type comes from the VipDownload parameter, so one group serves albums that send an
    // integer under this key and albums that send text.
    std::optional<VipDownload> isVipDownload;
    std::optional<QString> isAdvance;

    // A single table in declaration order, holding all 58 members once with picCollections and
    // isVipDownload typed by the parameters. A record with extra keys can only place them before
    // or after the whole group with std::tuple_cat.
    template <typename Owner> static constexpr auto fields() {
        return std::tuple{fieldOf<Owner>("alias", &AlbumRecordFields::alias),
                          fieldOf<Owner>("playStatus", &AlbumRecordFields::playStatus),
                          fieldOf<Owner>("cast", &AlbumRecordFields::cast),
                          fieldOf<Owner>("fitAge", &AlbumRecordFields::fitAge),
                          fieldOf<Owner>("originator", &AlbumRecordFields::originator),
                          fieldOf<Owner>("supervise", &AlbumRecordFields::supervise),
                          fieldOf<Owner>("userId", &AlbumRecordFields::userId),
                          fieldOf<Owner>("dub", &AlbumRecordFields::dub),
                          fieldOf<Owner>("rCompany", &AlbumRecordFields::rCompany),
                          fieldOf<Owner>("isHomemade", &AlbumRecordFields::isHomemade),
                          fieldOf<Owner>("pid", &AlbumRecordFields::pid),
                          fieldOf<Owner>("nameCn", &AlbumRecordFields::nameCn),
                          fieldOf<Owner>("albumTypeKey", &AlbumRecordFields::albumTypeKey),
                          fieldOf<Owner>("varietyShow", &AlbumRecordFields::varietyShow),
                          fieldOf<Owner>("albumType", &AlbumRecordFields::albumType),
                          fieldOf<Owner>("subTitle", &AlbumRecordFields::subTitle),
                          fieldOf<Owner>("picCollections", &AlbumRecordFields::picCollections),
                          fieldOf<Owner>("score", &AlbumRecordFields::score),
                          fieldOf<Owner>("cid", &AlbumRecordFields::cid),
                          fieldOf<Owner>("type", &AlbumRecordFields::type),
                          fieldOf<Owner>("at", &AlbumRecordFields::at),
                          fieldOf<Owner>("releaseDate", &AlbumRecordFields::releaseDate),
                          fieldOf<Owner>("platformVideoNum", &AlbumRecordFields::platformVideoNum),
                          fieldOf<Owner>("platformVideoInfo", &AlbumRecordFields::platformVideoInfo),
                          fieldOf<Owner>("episode", &AlbumRecordFields::episode),
                          fieldOf<Owner>("nowEpisodes", &AlbumRecordFields::nowEpisodes),
                          fieldOf<Owner>("isEnd", &AlbumRecordFields::isEnd),
                          fieldOf<Owner>("duration", &AlbumRecordFields::duration),
                          fieldOf<Owner>("directory", &AlbumRecordFields::directory),
                          fieldOf<Owner>("starring", &AlbumRecordFields::starring),
                          fieldOf<Owner>("compere", &AlbumRecordFields::compere),
                          fieldOf<Owner>("description", &AlbumRecordFields::description),
                          fieldOf<Owner>("area", &AlbumRecordFields::area),
                          fieldOf<Owner>("language", &AlbumRecordFields::language),
                          fieldOf<Owner>("instructor", &AlbumRecordFields::instructor),
                          fieldOf<Owner>("subCategory", &AlbumRecordFields::subCategory),
                          fieldOf<Owner>("category", &AlbumRecordFields::category),
                          fieldOf<Owner>("style", &AlbumRecordFields::style),
                          fieldOf<Owner>("playTv", &AlbumRecordFields::playTv),
                          fieldOf<Owner>("school", &AlbumRecordFields::school),
                          fieldOf<Owner>("controlAreas", &AlbumRecordFields::controlAreas),
                          fieldOf<Owner>("disableType", &AlbumRecordFields::disableType),
                          fieldOf<Owner>("play", &AlbumRecordFields::play),
                          fieldOf<Owner>("jump", &AlbumRecordFields::jump),
                          fieldOf<Owner>("pay", &AlbumRecordFields::pay),
                          fieldOf<Owner>("payType", &AlbumRecordFields::payType),
                          fieldOf<Owner>("isCoupon", &AlbumRecordFields::isCoupon),
                          fieldOf<Owner>("leftSubscipt", &AlbumRecordFields::leftSubscipt),
                          fieldOf<Owner>("leftSubsciptColor", &AlbumRecordFields::leftSubsciptColor),
                          fieldOf<Owner>("download", &AlbumRecordFields::download),
                          fieldOf<Owner>("tag", &AlbumRecordFields::tag),
                          fieldOf<Owner>("relationAlbumId", &AlbumRecordFields::relationAlbumId),
                          fieldOf<Owner>("relationId", &AlbumRecordFields::relationId),
                          fieldOf<Owner>("subcid", &AlbumRecordFields::subcid),
                          fieldOf<Owner>("pidsubtitle", &AlbumRecordFields::pidsubtitle),
                          fieldOf<Owner>("cornerMark", &AlbumRecordFields::cornerMark),
                          fieldOf<Owner>("isVipDownload", &AlbumRecordFields::isVipDownload),
                          fieldOf<Owner>("isAdvance", &AlbumRecordFields::isAdvance)};
    }
};

// Scheduling extension of operated items, of the membership banner and of the play icon.
struct OperatedExtFields {
    // All scheduling values are text, including startTime and endTime, so whatever reads them must
    // parse the times itself.
    std::optional<QString> skipType;
    std::optional<QString> cityLevel;
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> extendCid;
    std::optional<QString> extendPid;
    std::optional<QString> extendZid;
    std::optional<QString> extendRange;
    template <typename Owner> static constexpr auto fields() {
        using F = OperatedExtFields;
        return std::tuple{
            fieldOf<Owner>("skipType", &F::skipType),   fieldOf<Owner>("cityLevel", &F::cityLevel),
            fieldOf<Owner>("startTime", &F::startTime), fieldOf<Owner>("endTime", &F::endTime),
            fieldOf<Owner>("extendCid", &F::extendCid), fieldOf<Owner>("extendPid", &F::extendPid),
            fieldOf<Owner>("extendZid", &F::extendZid), fieldOf<Owner>("extendRange", &F::extendRange)};
    }
};

// The envelope header of the play card and play document answers.
struct ResponseHeaderFields {
    // status is kept as text, so any check against it compares strings rather than numbers.
    std::optional<QString> status;
    std::optional<QString> requuid;
    // The two keys match the two members one to one; requuid is stored as sent.
    template <typename Owner> static constexpr auto fields() {
        using F = ResponseHeaderFields;
        return std::tuple{fieldOf<Owner>("status", &F::status), fieldOf<Owner>("requuid", &F::requuid)};
    }
};
