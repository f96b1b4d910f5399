#pragma once

#include "models/play_info_record_shapes.h"

// The whole play document, envelope included. It mirrors the play information records and is
// kept registered for documents that carry the envelope; the player decodes the body alone.

struct PlayUrlHeader : JsonEntity<PlayUrlHeader> {
    static constexpr const char* className = "PlayUrlHeader";
    std::optional<QString> status;
    std::optional<QString> requuid;

    static constexpr auto jsonFields() {
        using T = PlayUrlHeader;
        return std::tuple{field("status", &T::status), field("requuid", &T::requuid)};
    }
};

struct PlayUrlBodyValidate : playdoc::EmptyRecord<PlayUrlBodyValidate> {
    static constexpr const char* className = "PlayUrlBodyValidate";
};

// One stream of the document's stream table: no validity flags here.
template <typename Self, typename AudioTracks> struct PlayUrlStreamRecord : JsonEntity<Self> {
    std::optional<QString> mainUrl;
    std::optional<QString> backUrl0;
    std::optional<QString> backUrl1;
    std::optional<QString> backUrl2;
    std::optional<QString> token;
    std::optional<QString> filesize;
    std::optional<QString> storePath;
    std::optional<QString> vtype;
    std::optional<AudioTracks> audioTracks;

    static constexpr auto jsonFields() {
        using B = PlayUrlStreamRecord;
        using playdoc::ownField;
        return std::tuple{ownField<Self>("mainUrl", &B::mainUrl),
                          ownField<Self>("backUrl0", &B::backUrl0),
                          ownField<Self>("backUrl1", &B::backUrl1),
                          ownField<Self>("backUrl2", &B::backUrl2),
                          ownField<Self>("token", &B::token),
                          ownField<Self>("filesize", &B::filesize),
                          ownField<Self>("storePath", &B::storePath),
                          ownField<Self>("vtype", &B::vtype),
                          ownField<Self>("audioTracks", &B::audioTracks)};
    }
};

// Every stream has a class of its own, each with its own (empty) audio-tracks class.
#define VORA_PLAY_URL_STREAM(Name)                                                                           \
    struct Name##AudioTracks : playdoc::EmptyRecord<Name##AudioTracks> {                                     \
        static constexpr const char* className = #Name "AudioTracks";                                        \
    };                                                                                                       \
    struct Name : PlayUrlStreamRecord<Name, Name##AudioTracks> {                                             \
        static constexpr const char* className = #Name;                                                      \
    };

VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4180)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4350)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp41000)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp41300)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4720p)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp41080p3m)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp44k)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4350H265)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4800H265)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp41300H265)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4720pH265)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp41080p3mH265)
VORA_PLAY_URL_STREAM(PlayUrlBodyVideofileInfosMp4800)

#undef VORA_PLAY_URL_STREAM

// The stream table: "mp4_800" comes last in this document.
struct PlayUrlBodyVideofileInfos : JsonEntity<PlayUrlBodyVideofileInfos> {
    static constexpr const char* className = "PlayUrlBodyVideofileInfos";
    std::optional<PlayUrlBodyVideofileInfosMp4180> mp4_180;
    std::optional<PlayUrlBodyVideofileInfosMp4350> mp4_350;
    std::optional<PlayUrlBodyVideofileInfosMp41000> mp4_1000;
    std::optional<PlayUrlBodyVideofileInfosMp41300> mp4_1300;
    std::optional<PlayUrlBodyVideofileInfosMp4720p> mp4_720p;
    std::optional<PlayUrlBodyVideofileInfosMp41080p3m> mp4_1080p3m;
    std::optional<PlayUrlBodyVideofileInfosMp44k> mp4_4k;
    std::optional<PlayUrlBodyVideofileInfosMp4350H265> mp4_350_h265;
    std::optional<PlayUrlBodyVideofileInfosMp4800H265> mp4_800_h265;
    std::optional<PlayUrlBodyVideofileInfosMp41300H265> mp4_1300_h265;
    std::optional<PlayUrlBodyVideofileInfosMp4720pH265> mp4_720p_h265;
    std::optional<PlayUrlBodyVideofileInfosMp41080p3mH265> mp4_1080p3m_h265;
    std::optional<PlayUrlBodyVideofileInfosMp4800> mp4_800;

    static constexpr auto jsonFields() {
        using T = PlayUrlBodyVideofileInfos;
        return std::tuple{field("mp4_180", &T::mp4_180),
                          field("mp4_350", &T::mp4_350),
                          field("mp4_1000", &T::mp4_1000),
                          field("mp4_1300", &T::mp4_1300),
                          field("mp4_720p", &T::mp4_720p),
                          field("mp4_1080p3m", &T::mp4_1080p3m),
                          field("mp4_4k", &T::mp4_4k),
                          field("mp4_350_h265", &T::mp4_350_h265),
                          field("mp4_800_h265", &T::mp4_800_h265),
                          field("mp4_1300_h265", &T::mp4_1300_h265),
                          field("mp4_720p_h265", &T::mp4_720p_h265),
                          field("mp4_1080p3m_h265", &T::mp4_1080p3m_h265),
                          field("mp4_800", &T::mp4_800)};
    }
};

struct PlayUrlBodyVideofileSubtitle : playdoc::EmptyRecord<PlayUrlBodyVideofileSubtitle> {
    static constexpr const char* className = "PlayUrlBodyVideofileSubtitle";
};

struct PlayUrlBodyVideofileDefSubTrack : playdoc::EmptyRecord<PlayUrlBodyVideofileDefSubTrack> {
    static constexpr const char* className = "PlayUrlBodyVideofileDefSubTrack";
};

struct PlayUrlBodyVideofileDefAudioTrack : playdoc::EmptyRecord<PlayUrlBodyVideofileDefAudioTrack> {
    static constexpr const char* className = "PlayUrlBodyVideofileDefAudioTrack";
};

struct PlayUrlBodyVideofile
    : playdoc::Videofile<PlayUrlBodyVideofile, PlayUrlBodyVideofileInfos, PlayUrlBodyVideofileSubtitle,
                         PlayUrlBodyVideofileDefSubTrack, PlayUrlBodyVideofileDefAudioTrack> {
    static constexpr const char* className = "PlayUrlBodyVideofile";
};

struct PlayUrlBodyStreamLevel : playdoc::StreamLevel<PlayUrlBodyStreamLevel> {
    static constexpr const char* className = "PlayUrlBodyStreamLevel";
};

struct PlayUrlBodyVideoInfoPicAll : playdoc::VideoInfoPicAll<PlayUrlBodyVideoInfoPicAll> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoPicAll";
};

struct PlayUrlBodyVideoInfoBrListGsize : playdoc::VideoInfoBrListGsize<PlayUrlBodyVideoInfoBrListGsize> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoBrListGsize";
};

struct PlayUrlBodyVideoInfoPoster : playdoc::VideoInfoPoster<PlayUrlBodyVideoInfoPoster> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoPoster";
};

// One watching-focus point of the video.
struct PlayUrlBodyVideoInfoWatchingFocus : JsonEntity<PlayUrlBodyVideoInfoWatchingFocus> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoWatchingFocus";
    std::optional<QString> desc;
    std::optional<qint64> id;
    std::optional<QString> pic;
    std::optional<QString> time;

    static constexpr auto jsonFields() {
        using T = PlayUrlBodyVideoInfoWatchingFocus;
        return std::tuple{field("desc", &T::desc), field("id", &T::id), field("pic", &T::pic),
                          field("time", &T::time)};
    }
};

struct PlayUrlBodyVideoInfo
    : playdoc::VideoInfo<PlayUrlBodyVideoInfo, PlayUrlBodyVideoInfoPicAll, PlayUrlBodyVideoInfoBrListGsize,
                         PlayUrlBodyVideoInfoWatchingFocus, PlayUrlBodyVideoInfoPoster> {
    static constexpr const char* className = "PlayUrlBodyVideoInfo";
};

struct PlayUrlBodyAlbumInfoPicCollections
    : playdoc::AlbumInfoPicCollections<PlayUrlBodyAlbumInfoPicCollections> {
    static constexpr const char* className = "PlayUrlBodyAlbumInfoPicCollections";
};

struct PlayUrlBodyAlbumInfo : playdoc::AlbumInfo<PlayUrlBodyAlbumInfo, PlayUrlBodyAlbumInfoPicCollections> {
    static constexpr const char* className = "PlayUrlBodyAlbumInfo";
};

struct PlayUrlBodyAdInfoAdDataVastPolicyCuePoint
    : playdoc::AdInfoAdDataVastPolicyCuePoint<PlayUrlBodyAdInfoAdDataVastPolicyCuePoint> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVastPolicyCuePoint";
};

struct PlayUrlBodyAdInfoAdDataVastPolicy
    : playdoc::AdInfoAdDataVastPolicy<PlayUrlBodyAdInfoAdDataVastPolicy,
                                      PlayUrlBodyAdInfoAdDataVastPolicyCuePoint> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVastPolicy";
};

struct PlayUrlBodyAdInfoAdDataVastRequestForSsp
    : playdoc::AdInfoAdDataVastRequestForSsp<PlayUrlBodyAdInfoAdDataVastRequestForSsp> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVastRequestForSsp";
};

struct PlayUrlBodyAdInfoAdDataVast
    : playdoc::AdInfoAdDataVast<PlayUrlBodyAdInfoAdDataVast, PlayUrlBodyAdInfoAdDataVastPolicy,
                                PlayUrlBodyAdInfoAdDataVastRequestForSsp> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVast";
};

struct PlayUrlBodyAdInfoAdData : playdoc::AdInfoAdData<PlayUrlBodyAdInfoAdData, PlayUrlBodyAdInfoAdDataVast> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdData";
};

struct PlayUrlBodyAdInfo : playdoc::AdInfo<PlayUrlBodyAdInfo, PlayUrlBodyAdInfoAdData> {
    static constexpr const char* className = "PlayUrlBodyAdInfo";
};

struct PlayUrlBodyIconPicList : playdoc::IconPicList<PlayUrlBodyIconPicList> {
    static constexpr const char* className = "PlayUrlBodyIconPicList";
};

struct PlayUrlBodyIconExt : playdoc::IconExt<PlayUrlBodyIconExt> {
    static constexpr const char* className = "PlayUrlBodyIconExt";
};

struct PlayUrlBodyIcon : playdoc::Icon<PlayUrlBodyIcon, PlayUrlBodyIconPicList, PlayUrlBodyIconExt> {
    static constexpr const char* className = "PlayUrlBodyIcon";
};

struct PlayUrlBodyDieying : playdoc::Dieying<PlayUrlBodyDieying> {
    static constexpr const char* className = "PlayUrlBodyDieying";
};

// The body: the play information's keys without "payInfo".
struct PlayUrlBody : JsonEntity<PlayUrlBody> {
    static constexpr const char* className = "PlayUrlBody";
    std::optional<PlayUrlBodyValidate> validate;
    std::optional<PlayUrlBodyVideofile> videofile;
    std::optional<PlayUrlBodyStreamLevel> streamLevel;
    std::optional<PlayUrlBodyVideoInfo> videoInfo;
    std::optional<PlayUrlBodyAlbumInfo> albumInfo;
    std::optional<PlayUrlBodyAdInfo> adInfo;
    std::optional<PlayUrlBodyIcon> icon;
    std::optional<PlayUrlBodyDieying> dieying;

    static constexpr auto jsonFields() {
        using T = PlayUrlBody;
        return std::tuple{field("validate", &T::validate),
                          field("videofile", &T::videofile),
                          field("streamLevel", &T::streamLevel),
                          field("videoInfo", &T::videoInfo),
                          field("albumInfo", &T::albumInfo),
                          field("adInfo", &T::adInfo),
                          field("icon", &T::icon),
                          field("dieying", &T::dieying)};
    }
};

struct PlayUrlEntity : JsonEntity<PlayUrlEntity> {
    static constexpr const char* className = "PlayUrlEntity";
    std::optional<PlayUrlHeader> header;
    std::optional<PlayUrlBody> body;

    static constexpr auto jsonFields() {
        using T = PlayUrlEntity;
        return std::tuple{field("header", &T::header), field("body", &T::body)};
    }
};
