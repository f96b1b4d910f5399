/*
 * Declares the JSON record tree of one play document and the query methods the player calls on it.
 * Each record derives from JsonEntity, names itself through className and lists its keys in
 * jsonFields() as key and member-pointer pairs. Records whose key set is shared with the other
 * document family instead inherit a group from play_info_record_shapes.h, then either forward that
 * group's table or take it through JsonGroupEntity. Every member shown is a std::optional, so the
 * code that reads them tests presence first. The stream lookups hang off
 * PlayInfoModelVideofileInfos and the pay checks off PlayInfoModelEntity, with their bodies in
 * play_info_model_entity.cpp.
 */
#pragma once

#include "base/enums.h"
#include "models/play_info_record_shapes.h"

#include <QList>

// The play information of one video: rights, the stream table of every quality, the suggested
// stream, the video and album descriptions, pay-per-view, advertising and icon blocks. The
// stream and pay lookups that the player asks of it live here too.

namespace jsonconv {
// The validity flags have no JSON form: whatever a document holds under a flag key is ignored
// (and reported like any failed conversion); the encoder writes the flag's text form.
template <> struct Converter<OVVideoFileUrlValidityType> {
    static constexpr const char* name() { return "OVVideoFileUrlValidityType"; }
    static bool exact(const JsonValue&) { return false; }
    static OVVideoFileUrlValidityType take(const JsonValue&) { return {}; }
    static Coerced<OVVideoFileUrlValidityType> asT(const JsonValue&) {
        return {std::nullopt, "OVVideoFileUrlValidityType unimplemented"};
    }
    // Encodes through enumText, so toJson writes each flag as its enum text, and the masked record
    // logged by getVerifiedUrlByCodeRate shows the flags in that form.
    static JsonValue encode(OVVideoFileUrlValidityType flag) { return Converter<QString>::encode(enumText(flag)); }
};
} // namespace jsonconv

// Rights block.

struct PlayInfoModelValidateVodInfoCharge : JsonEntity<PlayInfoModelValidateVodInfoCharge> {
    // The registry name of the record; each record type below declares its own.
    static constexpr const char* className = "PlayInfoModelValidateVodInfoCharge";
    // Prices, ids and periods are kept as text. None of them is read by the methods in
    // play_info_model_entity.cpp.
    std::optional<QString> price;
    std::optional<QString> memberPrice;
    std::optional<QString> appId;
    std::optional<QString> memberAppId;
    std::optional<QString> chargeId;
    std::optional<QString> memberDiscounts;
    std::optional<QString> validTime;
    std::optional<QString> validTimeDays;
    std::optional<QString> chargeName;

    // Each entry pairs a document key with a member pointer; here every key is spelled exactly
    // like its member.
    static constexpr auto jsonFields() {
        using T = PlayInfoModelValidateVodInfoCharge;
        return std::tuple{field("price", &T::price),          field("memberPrice", &T::memberPrice),
                          field("appId", &T::appId),          field("memberAppId", &T::memberAppId),
                          field("chargeId", &T::chargeId),    field("memberDiscounts", &T::memberDiscounts),
                          field("validTime", &T::validTime),  field("validTimeDays", &T::validTimeDays),
                          field("chargeName", &T::chargeName)};
    }
};

struct PlayInfoModelValidateVodInfoVideo : JsonEntity<PlayInfoModelValidateVodInfoVideo> {
    static constexpr const char* className = "PlayInfoModelValidateVodInfoVideo";
    std::optional<QString> chargeType;
    std::optional<QString> isSupportTicket;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelValidateVodInfoVideo;
        return std::tuple{field("chargeType", &T::chargeType), field("isSupportTicket", &T::isSupportTicket)};
    }
};

struct PlayInfoModelValidateVodInfo : JsonEntity<PlayInfoModelValidateVodInfo> {
    static constexpr const char* className = "PlayInfoModelValidateVodInfo";
    std::optional<PlayInfoModelValidateVodInfoCharge> charge;
    std::optional<PlayInfoModelValidateVodInfoVideo> video;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelValidateVodInfo;
        return std::tuple{field("charge", &T::charge), field("video", &T::video)};
    }
};

struct PlayInfoModelValidateData : JsonEntity<PlayInfoModelValidateData> {
    static constexpr const char* className = "PlayInfoModelValidateData";
    std::optional<QString> status;
    // Not masked by getVerifiedUrlByCodeRate, which serializes and masks only stream records.
    std::optional<QString> token;
    std::optional<QStringList> vipInfo;
    std::optional<PlayInfoModelValidateVodInfo> vodInfo;
    std::optional<QString> ticketSize;
    std::optional<QString> uid;
    // Preview length as text. isPayVideoNotAllowedTrail and getTryTime parse it as a whole number,
    // and a parsed 0 on a paid video means that no preview is allowed.
    std::optional<QString> tryTime;
    std::optional<QString> validTime;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelValidateData;
        return std::tuple{field("status", &T::status),         field("token", &T::token),
                          field("vipInfo", &T::vipInfo),       field("vodInfo", &T::vodInfo),
                          field("ticketSize", &T::ticketSize), field("uid", &T::uid),
                          field("tryTime", &T::tryTime),       field("validTime", &T::validTime)};
    }
};

// The rights block. If it or its data is absent, isPayVideoNotAllowedTrail returns false and
// getTryTime returns 0.
struct PlayInfoModelValidate : JsonEntity<PlayInfoModelValidate> {
    static constexpr const char* className = "PlayInfoModelValidate";
    std::optional<QString> code;
    std::optional<PlayInfoModelValidateData> data;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelValidate;
        return std::tuple{field("code", &T::code), field("data", &T::data)};
    }
};

struct PlayInfoModelApp : JsonEntity<PlayInfoModelApp> {
    static constexpr const char* className = "PlayInfoModelApp";
    std::optional<QString> appId;
    std::optional<QString> ipadId;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelApp;
        return std::tuple{field("appId", &T::appId), field("ipadId", &T::ipadId)};
    }
};

struct PlayInfoModelCanPlayDetail : JsonEntity<PlayInfoModelCanPlayDetail> {
    static constexpr const char* className = "PlayInfoModelCanPlayDetail";
    std::optional<QString> token;
    std::optional<QString> status;
    std::optional<QString> ticketSize;
    std::optional<QString> isUserBought;
    std::optional<QString> isForbidden;
    std::optional<QString> id;
    std::optional<QString> ticketType;
    std::optional<QString> generalTicketSize;
    std::optional<QString> validDays;
    std::optional<PlayInfoModelApp> app;
    std::optional<QString> price;
    std::optional<QString> vipPrice;
    std::optional<QString> chargeType;
    // A separate field from tryTime in the rights block; the pay methods in the source read only
    // that one.
    std::optional<QString> tryLookTime;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelCanPlayDetail;
        return std::tuple{field("token", &T::token),
                          field("status", &T::status),
                          field("ticketSize", &T::ticketSize),
                          field("isUserBought", &T::isUserBought),
                          field("isForbidden", &T::isForbidden),
                          field("id", &T::id),
                          field("ticketType", &T::ticketType),
                          field("generalTicketSize", &T::generalTicketSize),
                          field("validDays", &T::validDays),
                          field("app", &T::app),
                          field("price", &T::price),
                          field("vipPrice", &T::vipPrice),
                          field("chargeType", &T::chargeType),
                          field("tryLookTime", &T::tryLookTime)};
    }
};

// The keys "chargetype" and "chargeflatform" are lower case, unlike "chargeType" in the other
// rights and pay records, and each member copies its key's spelling.
struct PlayInfoModelPayDetail : JsonEntity<PlayInfoModelPayDetail> {
    static constexpr const char* className = "PlayInfoModelPayDetail";
    std::optional<QString> chargetype;
    std::optional<QString> chargeflatform;
    std::optional<QString> validDays;
    std::optional<QString> tryLookTime;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelPayDetail;
        return std::tuple{field("chargetype", &T::chargetype), field("chargeflatform", &T::chargeflatform),
                          field("validDays", &T::validDays), field("tryLookTime", &T::tryLookTime)};
    }
};

struct PlayInfoModelPayInfo : JsonEntity<PlayInfoModelPayInfo> {
    static constexpr const char* className = "PlayInfoModelPayInfo";
    std::optional<QString> status;
    std::optional<QString> isOpenTVOD;
    // The document key "values" holds the detail record.
    std::optional<PlayInfoModelCanPlayDetail> values;
    std::optional<PlayInfoModelPayDetail> chargeInfo;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelPayInfo;
        return std::tuple{field("status", &T::status), field("isOpenTVOD", &T::isOpenTVOD),
                          field("values", &T::values), field("chargeInfo", &T::chargeInfo)};
    }
};

// Video file block.

struct PlayInfoModelVideofileInfosMp4AudioTracks : JsonEntity<PlayInfoModelVideofileInfosMp4AudioTracks> {
    // An empty field table: the record can only be present or absent, and no key inside it is
    // mapped to a member.
    static constexpr const char* className = "PlayInfoModelVideofileInfosMp4AudioTracks";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

// One stream record: the address and file keys of StreamUrlFields, followed by the four validity
// flags and the audio tracks record.
struct PlayInfoModelVideofileInfosMp4 : JsonEntity<PlayInfoModelVideofileInfosMp4>, StreamUrlFields {
    static constexpr const char* className = "PlayInfoModelVideofileInfosMp4";
    // Which addresses have been examined: never read from the document, set by getVerifiedUrl.
    std::optional<OVVideoFileUrlValidityType> flag_mainUrl =
        OVVideoFileUrlValidityType::OVVideoFileUrlValidityTypeUnknown;
    std::optional<OVVideoFileUrlValidityType> flag_backUrl0 =
        OVVideoFileUrlValidityType::OVVideoFileUrlValidityTypeUnknown;
    std::optional<OVVideoFileUrlValidityType> flag_backUrl1 =
        OVVideoFileUrlValidityType::OVVideoFileUrlValidityTypeUnknown;
    std::optional<OVVideoFileUrlValidityType> flag_backUrl2 =
        OVVideoFileUrlValidityType::OVVideoFileUrlValidityTypeUnknown;
    std::optional<PlayInfoModelVideofileInfosMp4AudioTracks> audioTracks;

    // tuple_cat puts the StreamUrlFields keys first. The masking in getVerifiedUrlByCodeRate looks
    // up "token", "mainUrl" and "backUrl0" to "backUrl2" by name in the serialized record, so
    // renaming those keys must be matched there. The flag keys also appear in that output.
    static constexpr auto jsonFields() {
        using T = PlayInfoModelVideofileInfosMp4;
        return std::tuple_cat(
            StreamUrlFields::fields<T>(),
            std::tuple{field("flag_mainUrl", &T::flag_mainUrl), field("flag_backUrl0", &T::flag_backUrl0),
                       field("flag_backUrl1", &T::flag_backUrl1), field("flag_backUrl2", &T::flag_backUrl2),
                       field("audioTracks", &T::audioTracks)});
    }

    // Usable when the first address present of main, back-up 0, 1 and 2 is not empty.
    bool isValidInfo() const;
    // The first non-empty address in that order, "" when none; marks each address examined
    // Valid or Invalid and skips those already found Invalid.
    QString getVerifiedUrl();
};
// Eighteen optional stream records, one per document key. The quality table in the source reaches
// them through member pointers, so renaming or removing a member means changing that table as
// well.
struct PlayInfoModelVideofileInfos : JsonEntity<PlayInfoModelVideofileInfos> {
    static constexpr const char* className = "PlayInfoModelVideofileInfos";
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_180;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_350;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_800;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_1000;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_1300;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_720p;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_1080p3m;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_2k;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_4k;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_180_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_350_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_800_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_1300_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_1000_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_720p_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_1080p3m_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_2k_h265;
    std::optional<PlayInfoModelVideofileInfosMp4> mp4_4k_m_h265;

    // Each key is spelled exactly like its member.
    static constexpr auto jsonFields() {
        using T = PlayInfoModelVideofileInfos;
        return std::tuple{field("mp4_180", &T::mp4_180),
                          field("mp4_350", &T::mp4_350),
                          field("mp4_800", &T::mp4_800),
                          field("mp4_1000", &T::mp4_1000),
                          field("mp4_1300", &T::mp4_1300),
                          field("mp4_720p", &T::mp4_720p),
                          field("mp4_1080p3m", &T::mp4_1080p3m),
                          field("mp4_2k", &T::mp4_2k),
                          field("mp4_4k", &T::mp4_4k),
                          field("mp4_180_h265", &T::mp4_180_h265),
                          field("mp4_350_h265", &T::mp4_350_h265),
                          field("mp4_800_h265", &T::mp4_800_h265),
                          field("mp4_1300_h265", &T::mp4_1300_h265),
                          field("mp4_1000_h265", &T::mp4_1000_h265),
                          field("mp4_720p_h265", &T::mp4_720p_h265),
                          field("mp4_1080p3m_h265", &T::mp4_1080p3m_h265),
                          field("mp4_2k_h265", &T::mp4_2k_h265),
                          field("mp4_4k_m_h265", &T::mp4_4k_m_h265)};
    }

    // The stream record of a quality, or null. With HEVC preferred the HEVC record is taken
    // when present, else the plain one (2K: the HEVC record only; the lowest quality has none).
    PlayInfoModelVideofileInfosMp4* getVideoInfoMp4ItmeByCodeRate(VideoCodeType code, bool preferHevc);
    // Both overloads share one body in the source. The non-const one hands out a mutable record so
    // that getVerifiedUrl can set its flags.
    const PlayInfoModelVideofileInfosMp4* getVideoInfoMp4ItmeByCodeRate(VideoCodeType code,
                                                                        bool preferHevc) const;
    // The scheduling address of a quality with the product code and client version appended;
    // "" when the quality has no usable address.
    QString getVerifiedUrlByCodeRate(VideoCodeType code, VStreamType stream);
    // Qualities with a usable stream (HEVC preferred), ascending.
    QList<VideoCodeType> getNotEmptyBitrate() const;
    // Qualities that have a stream record at all, descending: the quality menu.
    QList<VideoCodeType> getDisPlaySupportedBitrate() const;
    // The quality to play for a wanted one: itself when offered, else the nearest offered one
    // of its fallback row; VIDEO_CODE_UNKNOWN when none.
    VideoCodeType verifyCodeType(VideoCodeType code) const;
};
// Like the audio tracks record, this record and the two that follow map no keys. They serve as the
// typed subtitle and track members of the videofile group.
struct PlayInfoModelVideofileSubtitle : JsonEntity<PlayInfoModelVideofileSubtitle> {
    static constexpr const char* className = "PlayInfoModelVideofileSubtitle";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

struct PlayInfoModelVideofileDefSubTrack : JsonEntity<PlayInfoModelVideofileDefSubTrack> {
    static constexpr const char* className = "PlayInfoModelVideofileDefSubTrack";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

struct PlayInfoModelVideofileDefAudioTrack : JsonEntity<PlayInfoModelVideofileDefAudioTrack> {
    static constexpr const char* className = "PlayInfoModelVideofileDefAudioTrack";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

// Takes its members and key table from VideofileFields, with the infos, subtitle and track records
// above as the group's parameters. The stream lookups are reached through its infos member.
struct PlayInfoModelVideofile
    : JsonEntity<PlayInfoModelVideofile>,
      VideofileFields<PlayInfoModelVideofileInfos, PlayInfoModelVideofileSubtitle,
                      PlayInfoModelVideofileDefSubTrack, PlayInfoModelVideofileDefAudioTrack> {
    static constexpr const char* className = "PlayInfoModelVideofile";
    static constexpr auto jsonFields() { return VideofileFields::fields<PlayInfoModelVideofile>(); }
};

// Declares only its registry name; its members come from StreamLevelFields, which is named as the
// second parameter of JsonGroupEntity.
struct PlayInfoModelStreamLevel : JsonGroupEntity<PlayInfoModelStreamLevel, StreamLevelFields> {
    static constexpr const char* className = "PlayInfoModelStreamLevel";
};

// Video and album descriptions.

struct PlayInfoModelVideoInfoPicAll : JsonGroupEntity<PlayInfoModelVideoInfoPicAll, VideoPicAllFields> {
    static constexpr const char* className = "PlayInfoModelVideoInfoPicAll";
};

struct PlayInfoModelVideoInfoBrListGsize : JsonGroupEntity<PlayInfoModelVideoInfoBrListGsize, BrListGsizeFields> {
    static constexpr const char* className = "PlayInfoModelVideoInfoBrListGsize";
};

struct PlayInfoModelVideoInfoPoster : JsonGroupEntity<PlayInfoModelVideoInfoPoster, PosterFields> {
    static constexpr const char* className = "PlayInfoModelVideoInfoPoster";
};

// PlayVideoInfoFields takes its parameters as PicAll, BrListGsize, WatchingFocus, Poster, but
// passes them to the video group as PicAll, BrListGsize, Poster, WatchingFocus. So JsonAny here is
// the watching-focus type and PlayInfoModelVideoInfoPoster is the poster.
struct PlayInfoModelVideoInfo
    : JsonEntity<PlayInfoModelVideoInfo>,
      PlayVideoInfoFields<PlayInfoModelVideoInfoPicAll, PlayInfoModelVideoInfoBrListGsize, JsonAny,
                          PlayInfoModelVideoInfoPoster> {
    static constexpr const char* className = "PlayInfoModelVideoInfo";
    static constexpr auto jsonFields() { return PlayVideoInfoFields::fields<PlayInfoModelVideoInfo>(); }

    // "pay" is the whole number 1.
    bool isPay() const;
};

struct PlayInfoModelAlbumInfoPicCollections : JsonGroupEntity<PlayInfoModelAlbumInfoPicCollections, AlbumPicCollectionsFields> {
    static constexpr const char* className = "PlayInfoModelAlbumInfoPicCollections";
};

struct PlayInfoModelAlbumInfo : JsonEntity<PlayInfoModelAlbumInfo>,
                                AlbumRecordFields<PlayInfoModelAlbumInfoPicCollections, qint64> {
    static constexpr const char* className = "PlayInfoModelAlbumInfo";
    static constexpr auto jsonFields() { return AlbumRecordFields::fields<PlayInfoModelAlbumInfo>(); }
};

// Advertising, icon and other blocks.

struct PlayInfoModelAdInfoAdDataVastPolicyCuePoint : JsonGroupEntity<PlayInfoModelAdInfoAdDataVastPolicyCuePoint, AdCuePointFields> {
    static constexpr const char* className = "PlayInfoModelAdInfoAdDataVastPolicyCuePoint";
};

// The cue-point record above is the element type of this policy's cuePoint list.
struct PlayInfoModelAdInfoAdDataVastPolicy : JsonEntity<PlayInfoModelAdInfoAdDataVastPolicy>,
                                             AdPolicyFields<PlayInfoModelAdInfoAdDataVastPolicyCuePoint> {
    static constexpr const char* className = "PlayInfoModelAdInfoAdDataVastPolicy";
    static constexpr auto jsonFields() {
        return AdPolicyFields::fields<PlayInfoModelAdInfoAdDataVastPolicy>();
    }
};

struct PlayInfoModelAdInfoAdDataVastRequestForSsp : JsonGroupEntity<PlayInfoModelAdInfoAdDataVastRequestForSsp, AdRequestForSspFields> {
    static constexpr const char* className = "PlayInfoModelAdInfoAdDataVastRequestForSsp";
};

// The policy and SSP request records are the group's two parameters and become its Policy and
// RequestForSsp members.
struct PlayInfoModelAdInfoAdDataVast
    : JsonEntity<PlayInfoModelAdInfoAdDataVast>,
      AdVastFields<PlayInfoModelAdInfoAdDataVastPolicy, PlayInfoModelAdInfoAdDataVastRequestForSsp> {
    static constexpr const char* className = "PlayInfoModelAdInfoAdDataVast";
    static constexpr auto jsonFields() { return AdVastFields::fields<PlayInfoModelAdInfoAdDataVast>(); }
};

struct PlayInfoModelAdInfoAdData : JsonEntity<PlayInfoModelAdInfoAdData>,
                                   AdDataFields<PlayInfoModelAdInfoAdDataVast> {
    static constexpr const char* className = "PlayInfoModelAdInfoAdData";
    static constexpr auto jsonFields() { return AdDataFields::fields<PlayInfoModelAdInfoAdData>(); }
};

// Top of the advertising chain: adData, then vast, then Policy, then the CuePoint list. Each level
// is optional, so reaching a cue point takes a presence check at every step down.
struct PlayInfoModelAdInfo : JsonEntity<PlayInfoModelAdInfo>, AdInfoFields<PlayInfoModelAdInfoAdData> {
    static constexpr const char* className = "PlayInfoModelAdInfo";
    static constexpr auto jsonFields() { return AdInfoFields::fields<PlayInfoModelAdInfo>(); }
};

// The keys "400x250" and "400x225" are not valid identifiers, so the group's members add a size
// prefix to them.
struct PlayInfoModelIconPicList : JsonGroupEntity<PlayInfoModelIconPicList, IconPicListFields> {
    static constexpr const char* className = "PlayInfoModelIconPicList";
};

struct PlayInfoModelIconExt : JsonGroupEntity<PlayInfoModelIconExt, OperatedExtFields> {
    static constexpr const char* className = "PlayInfoModelIconExt";
};

struct PlayInfoModelIcon : JsonEntity<PlayInfoModelIcon>,
                           IconFields<PlayInfoModelIconPicList, PlayInfoModelIconExt> {
    static constexpr const char* className = "PlayInfoModelIcon";
    static constexpr auto jsonFields() { return IconFields::fields<PlayInfoModelIcon>(); }
};

struct PlayInfoModelDieying : JsonGroupEntity<PlayInfoModelDieying, DieyingFields> {
    static constexpr const char* className = "PlayInfoModelDieying";
};

// The root.

struct PlayInfoModelEntity : JsonEntity<PlayInfoModelEntity> {
    // Every block is optional. The pay methods test validate and videoInfo before use, and the
    // stream lookups sit under videofile, then infos.
    static constexpr const char* className = "PlayInfoModelEntity";
    std::optional<PlayInfoModelValidate> validate;
    std::optional<PlayInfoModelVideofile> videofile;
    std::optional<PlayInfoModelStreamLevel> streamLevel;
    std::optional<PlayInfoModelVideoInfo> videoInfo;
    std::optional<PlayInfoModelPayInfo> payInfo;
    std::optional<PlayInfoModelAlbumInfo> albumInfo;
    std::optional<PlayInfoModelAdInfo> adInfo;
    std::optional<PlayInfoModelIcon> icon;
    std::optional<PlayInfoModelDieying> dieying;

    static constexpr auto jsonFields() {
        using T = PlayInfoModelEntity;
        // Each key is spelled exactly like its member.
        return std::tuple{field("validate", &T::validate),       field("videofile", &T::videofile),
                          field("streamLevel", &T::streamLevel), field("videoInfo", &T::videoInfo),
                          field("payInfo", &T::payInfo),         field("albumInfo", &T::albumInfo),
                          field("adInfo", &T::adInfo),           field("icon", &T::icon),
                          field("dieying", &T::dieying)};
    }

    // A paid video whose rights data allows no preview at all ("tryTime" 0).
    bool isPayVideoNotAllowedTrail() const;
    // Preview length in seconds; 0 when not given or not a whole number.
    qint64 getTryTime() const;
};
