#pragma once

#include "generated/json/base/json_entity.h"

// Field groups that several play card records share. The service sends the same video, album
// and operated-item shapes under many class names (each with its own nested picture records),
// so each shape is declared once here and every record inherits the group and lists its table.

// A field of a group, seen as a field of the record that inherits the group.
template <typename Owner, typename Group, typename Member>
constexpr jsonconv::Field<Owner, Member> partField(std::string_view key,
                                                   std::optional<Member> Group::*member) {
    return {key, member, {}};
}

// Pictures of a video by size.
struct VideoPicAllFields {
    std::optional<QString> pic120x90;
    std::optional<QString> pic200x150;
    std::optional<QString> pic320x200;
    std::optional<QString> pic400x225;
    template <typename Owner> static constexpr auto fields() {
        using F = VideoPicAllFields;
        return std::tuple{
            partField<Owner>("120*90", &F::pic120x90), partField<Owner>("200*150", &F::pic200x150),
            partField<Owner>("320*200", &F::pic320x200), partField<Owner>("400*225", &F::pic400x225)};
    }
};

// The largest picture that is there: 400*225, then 320*200, then 200*150; else 120*90 as sent.
QString videoPicUrl(const VideoPicAllFields& pictures);

// Stream sizes by quality key.
struct BrListGsizeFields {
    std::optional<qint64> mp4_1000;
    std::optional<qint64> mp4_350;
    std::optional<qint64> mp4_1300;
    template <typename Owner> static constexpr auto fields() {
        using F = BrListGsizeFields;
        return std::tuple{partField<Owner>("mp4_1000", &F::mp4_1000),
                          partField<Owner>("mp4_350", &F::mp4_350),
                          partField<Owner>("mp4_1300", &F::mp4_1300)};
    }
};

struct PosterFields {
    std::optional<QString> pic960x540;
    std::optional<QString> pic1080x608;
    template <typename Owner> static constexpr auto fields() {
        using F = PosterFields;
        return std::tuple{partField<Owner>("960*540", &F::pic960x540),
                          partField<Owner>("1080*608", &F::pic1080x608)};
    }
};

// One video as the card lists it. Records differ only in what they add around these keys
// ("createYear" and "createMonth" after "createTime", "playCount" at the end), hence two tables.
template <typename PicAll, typename BrListGsize, typename Poster> struct VideoRecordFields {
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
    std::optional<std::vector<JsonAny>> watchingFocus;
    std::optional<QString> cornerMark;
    std::optional<Poster> poster;
    std::optional<QString> dolbyFlag;
    std::optional<QString> drmFlag;
    std::optional<QString> isVipDownload;
    std::optional<QString> isAdvance;

    // "vid" to "createTime".
    template <typename Owner> static constexpr auto headFields() {
        return std::tuple{partField<Owner>("vid", &VideoRecordFields::vid),
                          partField<Owner>("pid", &VideoRecordFields::pid),
                          partField<Owner>("cid", &VideoRecordFields::cid),
                          partField<Owner>("nameCn", &VideoRecordFields::nameCn),
                          partField<Owner>("subTitle", &VideoRecordFields::subTitle),
                          partField<Owner>("singer", &VideoRecordFields::singer),
                          partField<Owner>("releaseDate", &VideoRecordFields::releaseDate),
                          partField<Owner>("createTime", &VideoRecordFields::createTime)};
    }
    // "style" to "isAdvance".
    template <typename Owner> static constexpr auto tailFields() {
        return std::tuple{partField<Owner>("style", &VideoRecordFields::style),
                          partField<Owner>("copyrightCompany", &VideoRecordFields::copyrightCompany),
                          partField<Owner>("playMark", &VideoRecordFields::playMark),
                          partField<Owner>("vtypeFlag", &VideoRecordFields::vtypeFlag),
                          partField<Owner>("guest", &VideoRecordFields::guest),
                          partField<Owner>("type", &VideoRecordFields::type),
                          partField<Owner>("btime", &VideoRecordFields::btime),
                          partField<Owner>("etime", &VideoRecordFields::etime),
                          partField<Owner>("duration", &VideoRecordFields::duration),
                          partField<Owner>("mid", &VideoRecordFields::mid),
                          partField<Owner>("episode", &VideoRecordFields::episode),
                          partField<Owner>("porder", &VideoRecordFields::porder),
                          partField<Owner>("pay", &VideoRecordFields::pay),
                          partField<Owner>("price", &VideoRecordFields::price),
                          partField<Owner>("payType", &VideoRecordFields::payType),
                          partField<Owner>("isCoupon", &VideoRecordFields::isCoupon),
                          partField<Owner>("leftSubscipt", &VideoRecordFields::leftSubscipt),
                          partField<Owner>("leftSubsciptColor", &VideoRecordFields::leftSubsciptColor),
                          partField<Owner>("album_pay", &VideoRecordFields::album_pay),
                          partField<Owner>("download", &VideoRecordFields::download),
                          partField<Owner>("picAll", &VideoRecordFields::picAll),
                          partField<Owner>("play", &VideoRecordFields::play),
                          partField<Owner>("openby", &VideoRecordFields::openby),
                          partField<Owner>("jump", &VideoRecordFields::jump),
                          partField<Owner>("jumptype", &VideoRecordFields::jumptype),
                          partField<Owner>("jumplink", &VideoRecordFields::jumplink),
                          partField<Owner>("isDanmaku", &VideoRecordFields::isDanmaku),
                          partField<Owner>("brList", &VideoRecordFields::brList),
                          partField<Owner>("brListGsize", &VideoRecordFields::brListGsize),
                          partField<Owner>("videoTypeKey", &VideoRecordFields::videoTypeKey),
                          partField<Owner>("videoType", &VideoRecordFields::videoType),
                          partField<Owner>("videoTypeName", &VideoRecordFields::videoTypeName),
                          partField<Owner>("controlAreas", &VideoRecordFields::controlAreas),
                          partField<Owner>("disableType", &VideoRecordFields::disableType),
                          partField<Owner>("watchingFocus", &VideoRecordFields::watchingFocus),
                          partField<Owner>("cornerMark", &VideoRecordFields::cornerMark),
                          partField<Owner>("poster", &VideoRecordFields::poster),
                          partField<Owner>("dolbyFlag", &VideoRecordFields::dolbyFlag),
                          partField<Owner>("drmFlag", &VideoRecordFields::drmFlag),
                          partField<Owner>("isVipDownload", &VideoRecordFields::isVipDownload),
                          partField<Owner>("isAdvance", &VideoRecordFields::isAdvance)};
    }
};

// Pictures of an album by size.
struct AlbumPicCollectionsFields {
    std::optional<QString> pic150x200;
    std::optional<QString> pic300x300;
    std::optional<QString> pic400x300;
    std::optional<QString> pic320x200;
    std::optional<QString> pic300x400;
    std::optional<QString> pic400x225;
    template <typename Owner> static constexpr auto fields() {
        using F = AlbumPicCollectionsFields;
        return std::tuple{
            partField<Owner>("150*200", &F::pic150x200), partField<Owner>("300*300", &F::pic300x300),
            partField<Owner>("400*300", &F::pic400x300), partField<Owner>("320*200", &F::pic320x200),
            partField<Owner>("300*400", &F::pic300x400), partField<Owner>("400*225", &F::pic400x225)};
    }
};

// One album. "isVipDownload" is an integer in the card's albums and text in the subject's.
template <typename PicCollections, typename VipDownload> struct AlbumRecordFields {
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
    std::optional<VipDownload> isVipDownload;
    std::optional<QString> isAdvance;

    template <typename Owner> static constexpr auto fields() {
        return std::tuple{partField<Owner>("alias", &AlbumRecordFields::alias),
                          partField<Owner>("playStatus", &AlbumRecordFields::playStatus),
                          partField<Owner>("cast", &AlbumRecordFields::cast),
                          partField<Owner>("fitAge", &AlbumRecordFields::fitAge),
                          partField<Owner>("originator", &AlbumRecordFields::originator),
                          partField<Owner>("supervise", &AlbumRecordFields::supervise),
                          partField<Owner>("userId", &AlbumRecordFields::userId),
                          partField<Owner>("dub", &AlbumRecordFields::dub),
                          partField<Owner>("rCompany", &AlbumRecordFields::rCompany),
                          partField<Owner>("isHomemade", &AlbumRecordFields::isHomemade),
                          partField<Owner>("pid", &AlbumRecordFields::pid),
                          partField<Owner>("nameCn", &AlbumRecordFields::nameCn),
                          partField<Owner>("albumTypeKey", &AlbumRecordFields::albumTypeKey),
                          partField<Owner>("varietyShow", &AlbumRecordFields::varietyShow),
                          partField<Owner>("albumType", &AlbumRecordFields::albumType),
                          partField<Owner>("subTitle", &AlbumRecordFields::subTitle),
                          partField<Owner>("picCollections", &AlbumRecordFields::picCollections),
                          partField<Owner>("score", &AlbumRecordFields::score),
                          partField<Owner>("cid", &AlbumRecordFields::cid),
                          partField<Owner>("type", &AlbumRecordFields::type),
                          partField<Owner>("at", &AlbumRecordFields::at),
                          partField<Owner>("releaseDate", &AlbumRecordFields::releaseDate),
                          partField<Owner>("platformVideoNum", &AlbumRecordFields::platformVideoNum),
                          partField<Owner>("platformVideoInfo", &AlbumRecordFields::platformVideoInfo),
                          partField<Owner>("episode", &AlbumRecordFields::episode),
                          partField<Owner>("nowEpisodes", &AlbumRecordFields::nowEpisodes),
                          partField<Owner>("isEnd", &AlbumRecordFields::isEnd),
                          partField<Owner>("duration", &AlbumRecordFields::duration),
                          partField<Owner>("directory", &AlbumRecordFields::directory),
                          partField<Owner>("starring", &AlbumRecordFields::starring),
                          partField<Owner>("compere", &AlbumRecordFields::compere),
                          partField<Owner>("description", &AlbumRecordFields::description),
                          partField<Owner>("area", &AlbumRecordFields::area),
                          partField<Owner>("language", &AlbumRecordFields::language),
                          partField<Owner>("instructor", &AlbumRecordFields::instructor),
                          partField<Owner>("subCategory", &AlbumRecordFields::subCategory),
                          partField<Owner>("category", &AlbumRecordFields::category),
                          partField<Owner>("style", &AlbumRecordFields::style),
                          partField<Owner>("playTv", &AlbumRecordFields::playTv),
                          partField<Owner>("school", &AlbumRecordFields::school),
                          partField<Owner>("controlAreas", &AlbumRecordFields::controlAreas),
                          partField<Owner>("disableType", &AlbumRecordFields::disableType),
                          partField<Owner>("play", &AlbumRecordFields::play),
                          partField<Owner>("jump", &AlbumRecordFields::jump),
                          partField<Owner>("pay", &AlbumRecordFields::pay),
                          partField<Owner>("payType", &AlbumRecordFields::payType),
                          partField<Owner>("isCoupon", &AlbumRecordFields::isCoupon),
                          partField<Owner>("leftSubscipt", &AlbumRecordFields::leftSubscipt),
                          partField<Owner>("leftSubsciptColor", &AlbumRecordFields::leftSubsciptColor),
                          partField<Owner>("download", &AlbumRecordFields::download),
                          partField<Owner>("tag", &AlbumRecordFields::tag),
                          partField<Owner>("relationAlbumId", &AlbumRecordFields::relationAlbumId),
                          partField<Owner>("relationId", &AlbumRecordFields::relationId),
                          partField<Owner>("subcid", &AlbumRecordFields::subcid),
                          partField<Owner>("pidsubtitle", &AlbumRecordFields::pidsubtitle),
                          partField<Owner>("cornerMark", &AlbumRecordFields::cornerMark),
                          partField<Owner>("isVipDownload", &AlbumRecordFields::isVipDownload),
                          partField<Owner>("isAdvance", &AlbumRecordFields::isAdvance)};
    }
};

// A block's heading: "title", "rows", "nStyle".
struct BlockHeadingFields {
    std::optional<QString> title;
    std::optional<qint64> rows;
    std::optional<QString> nStyle;
    template <typename Owner> static constexpr auto fields() {
        using F = BlockHeadingFields;
        return std::tuple{partField<Owner>("title", &F::title), partField<Owner>("rows", &F::rows),
                          partField<Owner>("nStyle", &F::nStyle)};
    }
};

// Pictures of an operated item.
struct OperatedPicListFields {
    std::optional<QString> pic400x250;
    std::optional<QString> pic400x225;
    std::optional<QString> pic169;
    template <typename Owner> static constexpr auto fields() {
        using F = OperatedPicListFields;
        return std::tuple{partField<Owner>("400x250", &F::pic400x250),
                          partField<Owner>("400x225", &F::pic400x225),
                          partField<Owner>("pic169", &F::pic169)};
    }
};

// Scheduling extension of operated items and of the membership banner.
struct OperatedExtFields {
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
            partField<Owner>("skipType", &F::skipType),   partField<Owner>("cityLevel", &F::cityLevel),
            partField<Owner>("startTime", &F::startTime), partField<Owner>("endTime", &F::endTime),
            partField<Owner>("extendCid", &F::extendCid), partField<Owner>("extendPid", &F::extendPid),
            partField<Owner>("extendZid", &F::extendZid), partField<Owner>("extendRange", &F::extendRange)};
    }
};

// The keys an operated item shares with a trans-list item ("cmsid" to "ext").
template <typename PicList, typename Ext> struct OperatedItemFields {
    std::optional<QString> cmsid;
    std::optional<QString> webViewUrl;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    std::optional<QString> shorDesc;
    std::optional<QString> at;
    std::optional<QString> mobilePic;
    std::optional<QString> padPic;
    std::optional<QString> interval;
    std::optional<std::vector<JsonAny>> showTagList;
    std::optional<QString> remark;
    std::optional<QString> mobChannel;
    std::optional<QString> is_rec;
    std::optional<PicList> picList;
    std::optional<QString> style;
    std::optional<QString> source;
    std::optional<QString> icon;
    std::optional<Ext> ext;

    template <typename Owner> static constexpr auto fields() {
        return std::tuple{partField<Owner>("cmsid", &OperatedItemFields::cmsid),
                          partField<Owner>("webViewUrl", &OperatedItemFields::webViewUrl),
                          partField<Owner>("nameCn", &OperatedItemFields::nameCn),
                          partField<Owner>("subTitle", &OperatedItemFields::subTitle),
                          partField<Owner>("shorDesc", &OperatedItemFields::shorDesc),
                          partField<Owner>("at", &OperatedItemFields::at),
                          partField<Owner>("mobilePic", &OperatedItemFields::mobilePic),
                          partField<Owner>("padPic", &OperatedItemFields::padPic),
                          partField<Owner>("interval", &OperatedItemFields::interval),
                          partField<Owner>("showTagList", &OperatedItemFields::showTagList),
                          partField<Owner>("remark", &OperatedItemFields::remark),
                          partField<Owner>("mobChannel", &OperatedItemFields::mobChannel),
                          partField<Owner>("is_rec", &OperatedItemFields::is_rec),
                          partField<Owner>("picList", &OperatedItemFields::picList),
                          partField<Owner>("style", &OperatedItemFields::style),
                          partField<Owner>("source", &OperatedItemFields::source),
                          partField<Owner>("icon", &OperatedItemFields::icon),
                          partField<Owner>("ext", &OperatedItemFields::ext)};
    }
};

// One operated list: its heading, then its items.
template <typename Item> struct OperatedListFields {
    std::optional<QString> blockname;
    std::optional<qint64> rows;
    std::optional<QString> nStyle;
    std::optional<std::vector<Item>> list;
    template <typename Owner> static constexpr auto fields() {
        using F = OperatedListFields;
        return std::tuple{partField<Owner>("blockname", &F::blockname), partField<Owner>("rows", &F::rows),
                          partField<Owner>("nStyle", &F::nStyle), partField<Owner>("list", &F::list)};
    }
};
