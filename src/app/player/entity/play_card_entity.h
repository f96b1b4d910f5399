/*
 * Declares the JSON record types of the play card, from the whole answer down to each block of the
 * side panel: current video and album, introduction, membership banner, episode list, related
 * items, surround videos, operated lists and blocks kept unshown. Each type lists its keys in
 * jsonFields as field(key, member) pairs, often joined with tuple_cat to shared key groups from
 * play_card_record_parts.h, while JsonGroupEntity types add only a class name to such a group.
 * Decoded members are std::optional, so an unset value differs from an empty one. The methods
 * declared here are defined in play_card_entity.cpp, and the episode-list block also caches the
 * list models built from its raw maps.
 */
#pragma once

#include "base/enums.h"
#include "player/entity/play_card_record_parts.h"
#include "player/entity/play_card_ztlist_entity.h"
#include "player/entity/vora_card_relateAlbums_info_entity.h"

#include <memory>

// The play card: the "/play/cards" answer that fills the player's side panel.

class PlayCardVideoListModel;
// Both model classes are only declared here; the cached shared_ptr members need no full
// definition, and play_card_entity.cpp includes the model header it builds from.
class PlayCardVarityShowVideoListModel;

// ---- The current video ----------------------------------------------------------------------

struct PlayCardBodyVideoInfoPicAll : JsonEntity<PlayCardBodyVideoInfoPicAll>, VideoPicAllFields {
    // Pictures of the current video; getPicUrl takes the first non-empty size from pic400x225 down
    // through pic320x200 and pic200x150, ending at pic120x90.
    static constexpr const char* className = "PlayCardBodyVideoInfoPicAll";
    QString getPicUrl() const { return videoPicUrl(*this); }
    // The whole key list comes from VideoPicAllFields, instantiated with this type so the member
    // pointers belong to it.
    static constexpr auto jsonFields() { return VideoPicAllFields::fields<PlayCardBodyVideoInfoPicAll>(); }
};

struct PlayCardBodyVideoInfoBrListGsize : JsonGroupEntity<PlayCardBodyVideoInfoBrListGsize, BrListGsizeFields> {
    // Declares no keys of its own; JsonGroupEntity supplies them from BrListGsizeFields, and the
    // separate type only gives this record its own class name.
    static constexpr const char* className = "PlayCardBodyVideoInfoBrListGsize";
};

struct PlayCardBodyVideoInfoPoster : JsonGroupEntity<PlayCardBodyVideoInfoPoster, PosterFields> {
    // Like the group above, its keys come from PosterFields and it adds only a class name.
    static constexpr const char* className = "PlayCardBodyVideoInfoPoster";
};

// The video the card was asked for.
struct PlayCardBodyVideoInfo
    : JsonEntity<PlayCardBodyVideoInfo>,
      VideoRecordFields<PlayCardBodyVideoInfoPicAll, PlayCardBodyVideoInfoBrListGsize,
                        PlayCardBodyVideoInfoPoster> {
    // The three sub-record types above are passed to VideoRecordFields as its picture, BrListGsize
    // and poster types.
    static constexpr const char* className = "PlayCardBodyVideoInfo";
    // playCount is kept as a string, as in the episode-list and surround video records.
    std::optional<QString> playCount;

    static constexpr auto jsonFields() {
        using T = PlayCardBodyVideoInfo;
        // Key order: the head group, the tail group, then playCount; unlike the episode-list video
        // there are no date keys between the groups.
        return std::tuple_cat(headFields<T>(), tailFields<T>(),
                              std::tuple{field("playCount", &T::playCount)});
    }
};

// One video of an episode list; the dated lists write their year into "createYear".
struct PlayCardBodyVideoListVideoListVideoInfoPicAll
    : JsonEntity<PlayCardBodyVideoListVideoListVideoInfoPicAll>,
      VideoPicAllFields {
    // Same picture group and picture choice as the current video, under its own class name.
    static constexpr const char* className = "PlayCardBodyVideoListVideoListVideoInfoPicAll";
    QString getPicUrl() const { return videoPicUrl(*this); }
    static constexpr auto jsonFields() {
        return VideoPicAllFields::fields<PlayCardBodyVideoListVideoListVideoInfoPicAll>();
    }
};

struct PlayCardBodyVideoListVideoListVideoInfoBrListGsize : JsonGroupEntity<PlayCardBodyVideoListVideoListVideoInfoBrListGsize, BrListGsizeFields> {
    // Keys from BrListGsizeFields, under a class name for episode-list videos.
    static constexpr const char* className = "PlayCardBodyVideoListVideoListVideoInfoBrListGsize";
};

struct PlayCardBodyVideoListVideoListVideoInfoPoster : JsonGroupEntity<PlayCardBodyVideoListVideoListVideoInfoPoster, PosterFields> {
    // Keys from PosterFields, under a class name for episode-list videos.
    static constexpr const char* className = "PlayCardBodyVideoListVideoListVideoInfoPoster";
};

struct PlayCardBodyVideoListVideoListVideoInfo
    : JsonEntity<PlayCardBodyVideoListVideoListVideoInfo>,
      VideoRecordFields<PlayCardBodyVideoListVideoListVideoInfoPicAll,
                        PlayCardBodyVideoListVideoListVideoInfoBrListGsize,
                        PlayCardBodyVideoListVideoListVideoInfoPoster> {
    // The same shared record as the current video, plus two date strings and playCount.
    static constexpr const char* className = "PlayCardBodyVideoListVideoListVideoInfo";
    std::optional<QString> createYear;
    std::optional<QString> createMonth;
    std::optional<QString> playCount;

    static constexpr auto jsonFields() {
        using T = PlayCardBodyVideoListVideoListVideoInfo;
        // Key order: head group, createYear and createMonth, tail group, then playCount; the date
        // keys sit between the two shared groups.
        return std::tuple_cat(
            headFields<T>(),
            std::tuple{field("createYear", &T::createYear), field("createMonth", &T::createMonth)},
            tailFields<T>(), std::tuple{field("playCount", &T::playCount)});
    }
};

// ---- The current album ----------------------------------------------------------------------

struct PlayCardBodyAlbumInfoPicCollections : JsonGroupEntity<PlayCardBodyAlbumInfoPicCollections, AlbumPicCollectionsFields> {
    // Album picture collection; all keys come from AlbumPicCollectionsFields.
    static constexpr const char* className = "PlayCardBodyAlbumInfoPicCollections";
};

struct PlayCardBodyAlbumInfo : JsonEntity<PlayCardBodyAlbumInfo>,
                               AlbumRecordFields<PlayCardBodyAlbumInfoPicCollections, qint64> {
    // Its keys all come from AlbumRecordFields::fields, with the picture-collection type and
    // qint64 as template arguments; isPostiveVideo reads the varietyShow member of this record.
    static constexpr const char* className = "PlayCardBodyAlbumInfo";
    static constexpr auto jsonFields() { return fields<PlayCardBodyAlbumInfo>(); }
};

struct PlayCardBodyCidInfo : JsonEntity<PlayCardBodyCidInfo> {
    // Holds four ids, cid0 to cid3, each kept as a string.
    static constexpr const char* className = "PlayCardBodyCidInfo";
    std::optional<QString> cid0;
    std::optional<QString> cid1;
    std::optional<QString> cid2;
    std::optional<QString> cid3;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyCidInfo;
        return std::tuple{field("cid0", &T::cid0), field("cid1", &T::cid1), field("cid2", &T::cid2),
                          field("cid3", &T::cid3)};
    }
};

// ---- Introduction and membership banner -----------------------------------------------------

struct PlayCardBodyIntroDesc : JsonEntity<PlayCardBodyIntroDesc> {
    // Introduction text and counters; every member is a string except isEnd, which is read as a
    // number here while the related and operated items keep their isEnd as a string.
    static constexpr const char* className = "PlayCardBodyIntroDesc";
    std::optional<QString> nameCn;
    std::optional<QString> playCount;
    std::optional<QString> danmuCount;
    std::optional<QString> score;
    std::optional<QString> starring;
    std::optional<QString> directory;
    std::optional<QString> releaseDate;
    std::optional<QString> subCategory;
    std::optional<QString> area;
    std::optional<QString> nowEpisodes;
    std::optional<QString> videoDesc;
    std::optional<QString> description;
    std::optional<QString> playStatus;
    std::optional<QString> commentCount;
    std::optional<qint64> isEnd;
    std::optional<QString> videoType;
    std::optional<QString> isHomemade;
    std::optional<QString> varietyShow;
    std::optional<QString> cid;
    std::optional<QString> linenum;
    std::optional<QString> picST;
    std::optional<QString> isup;
    std::optional<QString> up;
    std::optional<QString> down;
    std::optional<QString> sourceName;
    std::optional<QString> sourceIcon;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyIntroDesc;
        return std::tuple{field("nameCn", &T::nameCn),
                          field("playCount", &T::playCount),
                          field("danmuCount", &T::danmuCount),
                          field("score", &T::score),
                          field("starring", &T::starring),
                          field("directory", &T::directory),
                          field("releaseDate", &T::releaseDate),
                          field("subCategory", &T::subCategory),
                          field("area", &T::area),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("videoDesc", &T::videoDesc),
                          field("description", &T::description),
                          field("playStatus", &T::playStatus),
                          field("commentCount", &T::commentCount),
                          field("isEnd", &T::isEnd),
                          field("videoType", &T::videoType),
                          field("isHomemade", &T::isHomemade),
                          field("varietyShow", &T::varietyShow),
                          field("cid", &T::cid),
                          field("linenum", &T::linenum),
                          field("picST", &T::picST),
                          field("isup", &T::isup),
                          field("up", &T::up),
                          field("down", &T::down),
                          field("sourceName", &T::sourceName),
                          field("sourceIcon", &T::sourceIcon)};
    }
};

struct PlayCardBodyIntro : JsonEntity<PlayCardBodyIntro>, BlockHeadingFields {
    static constexpr const char* className = "PlayCardBodyIntro";
    std::optional<PlayCardBodyIntroDesc> desc;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyIntro;
        // desc comes first, followed by the shared heading keys from BlockHeadingFields.
        return std::tuple_cat(std::tuple{field("desc", &T::desc)}, BlockHeadingFields::fields<T>());
    }
};

struct PlayCardBodyVipBannerPicList : JsonEntity<PlayCardBodyVipBannerPicList> {
    // The keys "400x250" and "400x225" can't be identifiers, so the members get a "pic" prefix
    // while field keeps the raw keys.
    static constexpr const char* className = "PlayCardBodyVipBannerPicList";
    std::optional<QString> pic400x250;
    std::optional<QString> pic169;
    std::optional<QString> pic400x225;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyVipBannerPicList;
        return std::tuple{field("400x250", &T::pic400x250), field("pic169", &T::pic169),
                          field("400x225", &T::pic400x225)};
    }
};

struct PlayCardBodyVipBannerExt : JsonGroupEntity<PlayCardBodyVipBannerExt, OperatedExtFields> {
    // Keys from OperatedExtFields, the same group the operated items use for ext.
    static constexpr const char* className = "PlayCardBodyVipBannerExt";
};

struct PlayCardBodyVipBanner : JsonEntity<PlayCardBodyVipBanner> {
    static constexpr const char* className = "PlayCardBodyVipBanner";
    std::optional<QString> cmsid;
    // Unlike the other members it starts set, to a built-in banner title, so a default-constructed
    // banner already has text.
    std::optional<QString> nameCn = QStringLiteral("开通视频会员 大片热播享不停");
    std::optional<QString> subTitle;
    std::optional<QString> shorDesc;
    std::optional<QString> at;
    std::optional<QString> interval;
    std::optional<QString> mobilePic;
    std::optional<QString> padPic;
    std::optional<QString> mobChannel;
    std::optional<QString> url;
    std::optional<QString> remark;
    // Uses its own three-size picture list rather than the OperatedPicListFields group of the
    // operated items.
    std::optional<PlayCardBodyVipBannerPicList> picList;
    std::optional<QString> style;
    std::optional<QString> icon;
    std::optional<PlayCardBodyVipBannerExt> ext;
    std::optional<QString> isPublicVipBanner;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyVipBanner;
        return std::tuple{field("cmsid", &T::cmsid),
                          field("nameCn", &T::nameCn),
                          field("subTitle", &T::subTitle),
                          field("shorDesc", &T::shorDesc),
                          field("at", &T::at),
                          field("interval", &T::interval),
                          field("mobilePic", &T::mobilePic),
                          field("padPic", &T::padPic),
                          field("mobChannel", &T::mobChannel),
                          field("url", &T::url),
                          field("remark", &T::remark),
                          field("picList", &T::picList),
                          field("style", &T::style),
                          field("icon", &T::icon),
                          field("ext", &T::ext),
                          field("isPublicVipBanner", &T::isPublicVipBanner)};
    }
};

// ---- The episode-list block -----------------------------------------------------------------

// "videoList" and "fragments" stay raw: their shape depends on the style, and the list models are
// built from them on first use. The models are shared: the side panel writes the viewer's page
// and year choices into them and later lookups read those choices.
struct PlayCardBodyVideoList : JsonEntity<PlayCardBodyVideoList> {
    // style picks the MovieShowStyle through getStyle and is read as "0" when missing.
    static constexpr const char* className = "PlayCardBodyVideoList";
    std::optional<QString> style;
    // The raw map both getCommonVideoList and getVarityShowVideoList read; each builds its own
    // model from it.
    std::optional<JsonMap> videoList;
    std::optional<QString> title;
    std::optional<qint64> rows;
    std::optional<QString> nStyle;
    // The raw watch-focus map; an empty map counts as absent, so getFragmentsVideoList gives null
    // for it.
    std::optional<JsonMap> fragments;

    // Caches, outside the JSON.
    std::shared_ptr<PlayCardVideoListModel> fragmentsVideoListModel;
    std::shared_ptr<PlayCardVideoListModel> commonVideoListModel;
    std::shared_ptr<PlayCardVarityShowVideoListModel> varityShowVideoListModel;

    // Only the six JSON keys are listed; the three cached models are left out of decoding.
    static constexpr auto jsonFields() {
        using T = PlayCardBodyVideoList;
        return std::tuple{field("style", &T::style),   field("videoList", &T::videoList),
                          field("title", &T::title),   field("rows", &T::rows),
                          field("nStyle", &T::nStyle), field("fragments", &T::fragments)};
    }

    // Converts style with movieShowStyleFromText, treating a missing style as "0".
    MovieShowStyle getStyle() const;
    // Each builds its model on first use and returns that same model from then on.
    std::shared_ptr<PlayCardVideoListModel> getCommonVideoList();
    // Reads the same videoList map as getCommonVideoList; the two models are cached apart.
    std::shared_ptr<PlayCardVarityShowVideoListModel> getVarityShowVideoList();
    // Null for an absent or empty fragments map; isPostiveVideo calls it, so asking that question
    // also builds this model.
    std::shared_ptr<PlayCardVideoListModel> getFragmentsVideoList();
    // Builds all three now, as first use would: the worker that decodes the card calls it, so a
    // large episode list is never decoded on the UI thread.
    void buildModels();
};

// ---- Related block --------------------------------------------------------------------------

// One recommended item; a single video has "type" "3" and a "vid".
struct PlayCardBodyRelateRecData : JsonEntity<PlayCardBodyRelateRecData> {
    // Every member is a string except download, a number, and brList, a string list.
    static constexpr const char* className = "PlayCardBodyRelateRecData";
    // Compared with the current vid by the related-block searches only when type is "3".
    std::optional<QString> vid;
    std::optional<QString> pid;
    std::optional<QString> uid;
    std::optional<QString> type;
    std::optional<QString> title;
    std::optional<QString> pidname;
    std::optional<QString> subname;
    std::optional<QString> picHT;
    std::optional<QString> picST;
    // The JSON keys use an asterisk, "pic320*200" and "pic400*225", while the members use an x.
    std::optional<QString> pic320x200;
    std::optional<QString> pic400x225;
    std::optional<QString> episode;
    std::optional<QString> nowEpisodes;
    std::optional<QString> isEnd;
    std::optional<QString> jump;
    std::optional<QString> pay;
    std::optional<QString> payType;
    std::optional<QString> isCoupon;
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    std::optional<QString> director;
    std::optional<QString> starring;
    std::optional<QString> score;
    std::optional<QString> cid;
    std::optional<QString> pic300_400;
    std::optional<QString> singer;
    std::optional<QString> dataArea;
    std::optional<QString> releaseDate;
    std::optional<QString> subCategory;
    std::optional<QString> playTv;
    std::optional<QString> style;
    std::optional<QString> videoType;
    std::optional<QString> videoTypeName;
    std::optional<QString> createTime;
    std::optional<QString> guest;
    std::optional<QString> pidsubtitle;
    std::optional<QString> duration;
    std::optional<QString> cornerMark;
    std::optional<QString> reid;
    std::optional<QString> bucket;
    std::optional<QString> area;
    std::optional<QString> mid;
    std::optional<QString> is_rec;
    std::optional<QString> isalbum;
    // Read as a number, while the rest of the record is strings apart from brList.
    std::optional<qint64> download;
    std::optional<QStringList> brList;
    std::optional<QString> no_copyright;
    std::optional<QString> external_url;
    std::optional<QString> playCount;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyRelateRecData;
        return std::tuple{field("vid", &T::vid),
                          field("pid", &T::pid),
                          field("uid", &T::uid),
                          field("type", &T::type),
                          field("title", &T::title),
                          field("pidname", &T::pidname),
                          field("subname", &T::subname),
                          field("picHT", &T::picHT),
                          field("picST", &T::picST),
                          field("pic320*200", &T::pic320x200),
                          field("pic400*225", &T::pic400x225),
                          field("episode", &T::episode),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("isEnd", &T::isEnd),
                          field("jump", &T::jump),
                          field("pay", &T::pay),
                          field("payType", &T::payType),
                          field("isCoupon", &T::isCoupon),
                          field("leftSubscipt", &T::leftSubscipt),
                          field("leftSubsciptColor", &T::leftSubsciptColor),
                          field("director", &T::director),
                          field("starring", &T::starring),
                          field("score", &T::score),
                          field("cid", &T::cid),
                          field("pic300_400", &T::pic300_400),
                          field("singer", &T::singer),
                          field("dataArea", &T::dataArea),
                          field("releaseDate", &T::releaseDate),
                          field("subCategory", &T::subCategory),
                          field("playTv", &T::playTv),
                          field("style", &T::style),
                          field("videoType", &T::videoType),
                          field("videoTypeName", &T::videoTypeName),
                          field("createTime", &T::createTime),
                          field("guest", &T::guest),
                          field("pidsubtitle", &T::pidsubtitle),
                          field("duration", &T::duration),
                          field("cornerMark", &T::cornerMark),
                          field("reid", &T::reid),
                          field("bucket", &T::bucket),
                          field("area", &T::area),
                          field("mid", &T::mid),
                          field("is_rec", &T::is_rec),
                          field("isalbum", &T::isalbum),
                          field("download", &T::download),
                          field("brList", &T::brList),
                          field("no_copyright", &T::no_copyright),
                          field("external_url", &T::external_url),
                          field("playCount", &T::playCount)};
    }
};

struct PlayCardBodyRelate : JsonEntity<PlayCardBodyRelate>, BlockHeadingFields {
    static constexpr const char* className = "PlayCardBodyRelate";
    // Album entries reuse VoraCardRelateAlbumsInfoEntity rather than a play-card type.
    std::optional<std::vector<VoraCardRelateAlbumsInfoEntity>> relateAlbums;
    // Searched in order by the two methods below; a pointer they return stays valid only while
    // this vector is unchanged.
    std::optional<std::vector<PlayCardBodyRelateRecData>> recData;
    std::optional<QString> adPosId;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyRelate;
        // Key order: relateAlbums and recData, the shared heading keys, then adPosId.
        return std::tuple_cat(
            std::tuple{field("relateAlbums", &T::relateAlbums), field("recData", &T::recData)},
            BlockHeadingFields::fields<T>(), std::tuple{field("adPosId", &T::adPosId)});
    }

    // Index of the first single video (type "3", non-empty vid) with this vid, or -1; other item
    // types with the same vid are ignored.
    int indexOfItemWithVid(const QString& vid) const;
    // The next single video after the one with this vid (the first one when it is not listed);
    // never wraps around. Points into "recData".
    const PlayCardBodyRelateRecData*
    nextValidSingleVideoRecommendItemAfterItemWithVid(const QString& vid) const;
};

// ---- Surround videos ------------------------------------------------------------------------

struct PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll
    : JsonEntity<PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll>,
      VideoPicAllFields {
    // Same picture group and picture choice as the current video, under a class name for surround
    // videos.
    static constexpr const char* className = "PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll";
    QString getPicUrl() const { return videoPicUrl(*this); }
    static constexpr auto jsonFields() {
        return VideoPicAllFields::fields<PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll>();
    }
};

struct PlayCardBodyOuterVideoListOtherVideosVideoInfoBrListGsize : JsonGroupEntity<PlayCardBodyOuterVideoListOtherVideosVideoInfoBrListGsize, BrListGsizeFields> {
    // Keys from BrListGsizeFields, under a class name for surround videos.
    static constexpr const char* className = "PlayCardBodyOuterVideoListOtherVideosVideoInfoBrListGsize";
};

struct PlayCardBodyOuterVideoListOtherVideosVideoInfoPoster : JsonGroupEntity<PlayCardBodyOuterVideoListOtherVideosVideoInfoPoster, PosterFields> {
    // Keys from PosterFields, under a class name for surround videos.
    static constexpr const char* className = "PlayCardBodyOuterVideoListOtherVideosVideoInfoPoster";
};

struct PlayCardBodyOuterVideoListOtherVideosVideoInfo
    : JsonEntity<PlayCardBodyOuterVideoListOtherVideosVideoInfo>,
      VideoRecordFields<PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll,
                        PlayCardBodyOuterVideoListOtherVideosVideoInfoBrListGsize,
                        PlayCardBodyOuterVideoListOtherVideosVideoInfoPoster> {
    // Same key layout as the current video: head group, tail group, then playCount.
    static constexpr const char* className = "PlayCardBodyOuterVideoListOtherVideosVideoInfo";
    std::optional<QString> playCount;

    static constexpr auto jsonFields() {
        using T = PlayCardBodyOuterVideoListOtherVideosVideoInfo;
        return std::tuple_cat(headFields<T>(), tailFields<T>(),
                              std::tuple{field("playCount", &T::playCount)});
    }
};

struct PlayCardBodyOuterVideoListOtherVideos : JsonEntity<PlayCardBodyOuterVideoListOtherVideos> {
    static constexpr const char* className = "PlayCardBodyOuterVideoListOtherVideos";
    // The paging and position values are all strings; none is read as a number here.
    std::optional<QString> pagenum;
    std::optional<QString> totalNum;
    std::optional<QString> videoPosition;
    // Searched by indexOfVideoWithVid, which compares vids only.
    std::optional<std::vector<PlayCardBodyOuterVideoListOtherVideosVideoInfo>> videoInfo;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyOuterVideoListOtherVideos;
        return std::tuple{field("pagenum", &T::pagenum), field("totalNum", &T::totalNum),
                          field("videoPosition", &T::videoPosition), field("videoInfo", &T::videoInfo)};
    }

    // Index of the first video whose vid equals this one, or -1 for an empty vid or absent list;
    // unlike the related search it checks no type.
    int indexOfVideoWithVid(const QString& vid) const;
};

struct PlayCardBodyOuterVideoList : JsonEntity<PlayCardBodyOuterVideoList>, BlockHeadingFields {
    static constexpr const char* className = "PlayCardBodyOuterVideoList";
    std::optional<PlayCardBodyOuterVideoListOtherVideos> otherVideos;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyOuterVideoList;
        // otherVideos comes first, followed by the shared heading keys.
        return std::tuple_cat(std::tuple{field("otherVideos", &T::otherVideos)},
                              BlockHeadingFields::fields<T>());
    }
};

// ---- Operated lists -------------------------------------------------------------------------

struct PlayCardBodyCmsOperateCmsOperateListListPicList : JsonGroupEntity<PlayCardBodyCmsOperateCmsOperateListListPicList, OperatedPicListFields> {
    // Keys from OperatedPicListFields; getPicUrl of the operated item reads pic400x225, pic400x250
    // and pic169 from it.
    static constexpr const char* className = "PlayCardBodyCmsOperateCmsOperateListListPicList";
};

struct PlayCardBodyCmsOperateCmsOperateListListExt : JsonGroupEntity<PlayCardBodyCmsOperateCmsOperateListListExt, OperatedExtFields> {
    // Keys from OperatedExtFields, the same group as the banner's ext.
    static constexpr const char* className = "PlayCardBodyCmsOperateCmsOperateListListExt";
};

struct PlayCardBodyCmsOperateCmsOperateListList
    : JsonEntity<PlayCardBodyCmsOperateCmsOperateListList>,
      OperatedItemFields<PlayCardBodyCmsOperateCmsOperateListListPicList,
                         PlayCardBodyCmsOperateCmsOperateListListExt> {
    // An operated item: the shared item keys from OperatedItemFields followed by twenty keys of
    // its own, all strings.
    static constexpr const char* className = "PlayCardBodyCmsOperateCmsOperateListList";
    std::optional<QString> pid;
    std::optional<QString> cid;
    std::optional<QString> type;
    std::optional<QString> episode;
    std::optional<QString> nowEpisodes;
    std::optional<QString> isEnd;
    std::optional<QString> pay;
    std::optional<QString> payType;
    std::optional<QString> isCoupon;
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    std::optional<QString> tag;
    std::optional<QString> singer;
    std::optional<QString> albumType;
    std::optional<QString> varietyShow;
    std::optional<QString> vid;
    std::optional<QString> duration;
    std::optional<QString> videoType;
    std::optional<QString> vtypeFlag;
    std::optional<QString> url;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyCmsOperateCmsOperateListList;
        // fields<T>() is the OperatedItemFields group and supplies picList, which getPicUrl reads.
        return std::tuple_cat(fields<T>(), std::tuple{field("pid", &T::pid),
                                                      field("cid", &T::cid),
                                                      field("type", &T::type),
                                                      field("episode", &T::episode),
                                                      field("nowEpisodes", &T::nowEpisodes),
                                                      field("isEnd", &T::isEnd),
                                                      field("pay", &T::pay),
                                                      field("payType", &T::payType),
                                                      field("isCoupon", &T::isCoupon),
                                                      field("leftSubscipt", &T::leftSubscipt),
                                                      field("leftSubsciptColor", &T::leftSubsciptColor),
                                                      field("tag", &T::tag),
                                                      field("singer", &T::singer),
                                                      field("albumType", &T::albumType),
                                                      field("varietyShow", &T::varietyShow),
                                                      field("vid", &T::vid),
                                                      field("duration", &T::duration),
                                                      field("videoType", &T::videoType),
                                                      field("vtypeFlag", &T::vtypeFlag),
                                                      field("url", &T::url)});
    }

    // Prefers pic400x225, then pic400x250, then pic169; empty when picList is missing or all three
    // are empty.
    QString getPicUrl() const;
};

struct PlayCardBodyCmsOperateCmsOperateList : JsonEntity<PlayCardBodyCmsOperateCmsOperateList>,
                                              OperatedListFields<PlayCardBodyCmsOperateCmsOperateListList> {
    // A list of operated items; its keys all come from OperatedListFields.
    static constexpr const char* className = "PlayCardBodyCmsOperateCmsOperateList";
    static constexpr auto jsonFields() { return fields<PlayCardBodyCmsOperateCmsOperateList>(); }
};

struct PlayCardBodyCmsOperate : JsonEntity<PlayCardBodyCmsOperate>, BlockHeadingFields {
    static constexpr const char* className = "PlayCardBodyCmsOperate";
    std::optional<std::vector<PlayCardBodyCmsOperateCmsOperateList>> cmsOperateList;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyCmsOperate;
        // cmsOperateList comes first, followed by the shared heading keys.
        return std::tuple_cat(std::tuple{field("cmsOperateList", &T::cmsOperateList)},
                              BlockHeadingFields::fields<T>());
    }
};

struct PlayCardBodyTransListTransListInfoListPicList : JsonGroupEntity<PlayCardBodyTransListTransListInfoListPicList, OperatedPicListFields> {
    // Same picture group as the operated items, under its own class name.
    static constexpr const char* className = "PlayCardBodyTransListTransListInfoListPicList";
};

struct PlayCardBodyTransListTransListInfoListExt : JsonGroupEntity<PlayCardBodyTransListTransListInfoListExt, OperatedExtFields> {
    // Same ext group as the operated items, under its own class name.
    static constexpr const char* className = "PlayCardBodyTransListTransListInfoListExt";
};

struct PlayCardBodyTransListTransListInfoList
    : JsonEntity<PlayCardBodyTransListTransListInfoList>,
      OperatedItemFields<PlayCardBodyTransListTransListInfoListPicList,
                         PlayCardBodyTransListTransListInfoListExt> {
    // The same shared item keys as the operated item, plus only url; it has no getPicUrl.
    static constexpr const char* className = "PlayCardBodyTransListTransListInfoList";
    std::optional<QString> url;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyTransListTransListInfoList;
        // The shared item keys come first, then url.
        return std::tuple_cat(fields<T>(), std::tuple{field("url", &T::url)});
    }
};

struct PlayCardBodyTransListTransListInfo : JsonEntity<PlayCardBodyTransListTransListInfo>,
                                            OperatedListFields<PlayCardBodyTransListTransListInfoList> {
    // A list of these items; its keys all come from OperatedListFields.
    static constexpr const char* className = "PlayCardBodyTransListTransListInfo";
    static constexpr auto jsonFields() { return fields<PlayCardBodyTransListTransListInfo>(); }
};

struct PlayCardBodyTransList : JsonEntity<PlayCardBodyTransList>, BlockHeadingFields {
    // transListInfo comes first, followed by the shared heading keys.
    static constexpr const char* className = "PlayCardBodyTransList";
    std::optional<std::vector<PlayCardBodyTransListTransListInfo>> transListInfo;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyTransList;
        return std::tuple_cat(std::tuple{field("transListInfo", &T::transListInfo)},
                              BlockHeadingFields::fields<T>());
    }
};

// ---- Blocks that are kept with the card and not shown ---------------------------------------

struct PlayCardBodyAdRecommendAdRecommend : JsonEntity<PlayCardBodyAdRecommendAdRecommend> {
    static constexpr const char* className = "PlayCardBodyAdRecommendAdRecommend";
    std::optional<QString> adId;
    // contentType is read as a number, while adId and contentStyle stay strings.
    std::optional<qint64> contentType;
    std::optional<QString> contentStyle;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyAdRecommendAdRecommend;
        return std::tuple{field("adId", &T::adId), field("contentType", &T::contentType),
                          field("contentStyle", &T::contentStyle)};
    }
};

struct PlayCardBodyAdRecommend : JsonEntity<PlayCardBodyAdRecommend> {
    static constexpr const char* className = "PlayCardBodyAdRecommend";
    std::optional<std::vector<PlayCardBodyAdRecommendAdRecommend>> adRecommend;
    static constexpr auto jsonFields() {
        return std::tuple{field("adRecommend", &PlayCardBodyAdRecommend::adRecommend)};
    }
};

struct PlayCardBodyAlbumCollection : JsonEntity<PlayCardBodyAlbumCollection>, BlockHeadingFields {
    static constexpr const char* className = "PlayCardBodyAlbumCollection";
    // Entries stay untyped JsonAny values; no record type decodes them.
    std::optional<std::vector<JsonAny>> albumList;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyAlbumCollection;
        return std::tuple_cat(std::tuple{field("albumList", &T::albumList)}, BlockHeadingFields::fields<T>());
    }
};

struct PlayCardBodyStarRecommendStarRecommendStar : JsonEntity<PlayCardBodyStarRecommendStarRecommendStar> {
    static constexpr const char* className = "PlayCardBodyStarRecommendStarRecommendStar";
    std::optional<QString> ovId;
    std::optional<QString> ovName;
    std::optional<QString> postS1_11_300_300;
    std::optional<QString> professional;
    std::optional<QString> description;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyStarRecommendStarRecommendStar;
        return std::tuple{field("ovId", &T::ovId), field("ovName", &T::ovName),
                          field("postS1_11_300_300", &T::postS1_11_300_300),
                          field("professional", &T::professional), field("description", &T::description)};
    }
};

struct PlayCardBodyStarRecommendStarRecommend : JsonEntity<PlayCardBodyStarRecommendStarRecommend> {
    static constexpr const char* className = "PlayCardBodyStarRecommendStarRecommend";
    std::optional<PlayCardBodyStarRecommendStarRecommendStar> star;
    // Entries stay untyped JsonAny values, next to the typed star record.
    std::optional<std::vector<JsonAny>> videoList;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyStarRecommendStarRecommend;
        return std::tuple{field("star", &T::star), field("videoList", &T::videoList)};
    }
};

struct PlayCardBodyStarRecommend : JsonEntity<PlayCardBodyStarRecommend>, BlockHeadingFields {
    static constexpr const char* className = "PlayCardBodyStarRecommend";
    std::optional<std::vector<PlayCardBodyStarRecommendStarRecommend>> starRecommend;
    static constexpr auto jsonFields() {
        using T = PlayCardBodyStarRecommend;
        return std::tuple_cat(std::tuple{field("starRecommend", &T::starRecommend)},
                              BlockHeadingFields::fields<T>());
    }
};

struct PlayCardBodyShanyinList : JsonGroupEntity<PlayCardBodyShanyinList, BlockHeadingFields> {
    // Only the shared heading keys; the block has no list of its own.
    static constexpr const char* className = "PlayCardBodyShanyinList";
};

// ---- The card -------------------------------------------------------------------------------

struct PlayCardBody : JsonEntity<PlayCardBody> {
    static constexpr const char* className = "PlayCardBody";
    std::optional<PlayCardBodyTransList> transList;
    std::optional<PlayCardBodyAdRecommend> adRecommend;
    // When present it sets the episode-card style and makes the play list a subject list, ahead of
    // videoList.
    std::optional<PlayCardZtlistEntity> ztList;
    std::optional<PlayCardBodyIntro> intro;
    std::optional<PlayCardBodyAlbumCollection> albumCollection;
    // Its cached models are shared with the panel through its getters, and isPostiveVideo reads
    // its fragments model.
    std::optional<PlayCardBodyVideoList> videoList;
    std::optional<PlayCardBodyShanyinList> shanyinList;
    std::optional<PlayCardBodyCmsOperate> cmsOperate;
    std::optional<PlayCardBodyOuterVideoList> outerVideoList;
    std::optional<PlayCardBodyRelate> relate;
    std::optional<PlayCardBodyStarRecommend> starRecommend;
    // Gives isPostiveVideo the cid, videoTypeKey and vid; when missing, all three count as empty.
    std::optional<PlayCardBodyVideoInfo> videoInfo;
    // isPostiveVideo needs its varietyShow for cids outside the first channel list.
    std::optional<PlayCardBodyAlbumInfo> albumInfo;
    std::optional<QString> videoSort;
    std::optional<QString> pageConfig;
    std::optional<PlayCardBodyCidInfo> cidInfo;
    std::optional<PlayCardBodyVipBanner> vipBanner;
    std::optional<QString> blockGoldStyle;
    static constexpr auto jsonFields() {
        using T = PlayCardBody;
        return std::tuple{field("transList", &T::transList),
                          field("adRecommend", &T::adRecommend),
                          field("ztList", &T::ztList),
                          field("intro", &T::intro),
                          field("albumCollection", &T::albumCollection),
                          field("videoList", &T::videoList),
                          field("shanyinList", &T::shanyinList),
                          field("cmsOperate", &T::cmsOperate),
                          field("outerVideoList", &T::outerVideoList),
                          field("relate", &T::relate),
                          field("starRecommend", &T::starRecommend),
                          field("videoInfo", &T::videoInfo),
                          field("albumInfo", &T::albumInfo),
                          field("videoSort", &T::videoSort),
                          field("pageConfig", &T::pageConfig),
                          field("cidInfo", &T::cidInfo),
                          field("vipBanner", &T::vipBanner),
                          field("blockGoldStyle", &T::blockGoldStyle)};
    }

    // ztList style first, then the videoList style, else MovieShowWithUnknown.
    MovieShowStyle getEpisodeCardStyle();
    // Subject list with a ztList; otherwise the video list for a feature episode and the recommend
    // list for anything else.
    OVPlayListDataType getPlayListDataType();
    // Whether the current video is a feature episode of its album. Builds the watch-focus model.
    bool isPostiveVideo();
};

struct PlayCardHeader : JsonGroupEntity<PlayCardHeader, ResponseHeaderFields> {
    // Keys from ResponseHeaderFields.
    static constexpr const char* className = "PlayCardHeader";
};

// The whole answer; requests decode only its body.
struct PlayCardEntity : JsonEntity<PlayCardEntity> {
    static constexpr const char* className = "PlayCardEntity";
    std::optional<PlayCardHeader> header;
    std::optional<PlayCardBody> body;
    static constexpr auto jsonFields() {
        // Only two keys; each block's decoding is left to PlayCardHeader and PlayCardBody.
        return std::tuple{field("header", &PlayCardEntity::header), field("body", &PlayCardEntity::body)};
    }
};
