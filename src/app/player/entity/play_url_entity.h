/*
 * Declares the play document as nested JsonEntity structs, each naming its JSON keys in
 * jsonFields() as field(key, &member) pairs, with every member declared here held as a
 * std::optional. PlayUrlEntity is the root, with a header and a body. The body's videofile carries
 * a table of thirteen stream classes, each generated by one macro use, next to stream level, video
 * info, album info, an ad tree, an icon and "dieying". Many types add no keys of their own: a
 * JsonGroupEntity takes its whole key list from a named field group, and the others inherit
 * members from a *Fields template and return its fields<T>() instantiated with themselves.
 */
#pragma once

#include "models/play_info_record_shapes.h"

// The whole play document, envelope included. It mirrors the play information records and is
// kept registered for documents that carry the envelope; the player decodes the body alone.

struct PlayUrlHeader : JsonGroupEntity<PlayUrlHeader, ResponseHeaderFields> {
    // A group entity: the key list and the members come whole from ResponseHeaderFields, and the
    // struct adds only its name.
    static constexpr const char* className = "PlayUrlHeader";
};

// No keys are listed, so the struct has no members and nothing inside "validate" is kept in it.
struct PlayUrlBodyValidate : JsonEntity<PlayUrlBodyValidate> {
    static constexpr const char* className = "PlayUrlBodyValidate";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

// Every stream has a class of its own, each with its own (empty) audio-tracks class. No
// validity flags here.
#define VORA_PLAY_URL_STREAM(Name)                                                                           \
    struct Name##AudioTracks : JsonEntity<Name##AudioTracks> {                                               \
        static constexpr const char* className = #Name "AudioTracks";                                        \
        static constexpr auto jsonFields() { return std::tuple{}; }                                          \
    };                                                                                                       \
    struct Name : JsonEntity<Name>, StreamUrlFields {                                                        \
        static constexpr const char* className = #Name;                                                      \
        std::optional<Name##AudioTracks> audioTracks;                                                        \
        static constexpr auto jsonFields() {                                                                 \
            return std::tuple_cat(StreamUrlFields::fields<Name>(),                                           \
                                  std::tuple{field("audioTracks", &Name::audioTracks)});                     \
        }                                                                                                    \
    };

// Each use expands to two structs: NameAudioTracks, with no keys, and Name, whose keys are the
// StreamUrlFields group followed by "audioTracks". The #Name stringising makes className the
// identifier itself, so this first use yields a class named "PlayUrlBodyVideofileInfosMp4180" and
// a track class named "PlayUrlBodyVideofileInfosMp4180AudioTracks". The #undef after the last use
// keeps the macro out of every file that includes this header.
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
    // Each member is named as its JSON key and typed as the stream class generated for that key;
    // the "_h265" members use the classes with the H265 suffix.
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

    // The same thirteen keys in member order, each mapped to the member of the same name; a stream
    // added as a member needs its own field entry here as well.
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

// Subtitle, default subtitle track and default audio track each list no keys, so these structs
// hold no data; they serve as three of the types VideofileFields is given.
struct PlayUrlBodyVideofileSubtitle : JsonEntity<PlayUrlBodyVideofileSubtitle> {
    static constexpr const char* className = "PlayUrlBodyVideofileSubtitle";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

struct PlayUrlBodyVideofileDefSubTrack : JsonEntity<PlayUrlBodyVideofileDefSubTrack> {
    static constexpr const char* className = "PlayUrlBodyVideofileDefSubTrack";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

struct PlayUrlBodyVideofileDefAudioTrack : JsonEntity<PlayUrlBodyVideofileDefAudioTrack> {
    static constexpr const char* className = "PlayUrlBodyVideofileDefAudioTrack";
    static constexpr auto jsonFields() { return std::tuple{}; }
};

// The videofile record takes its members from VideofileFields, parameterised with the stream table
// and the three key-less types above.
struct PlayUrlBodyVideofile
    : JsonEntity<PlayUrlBodyVideofile>,
      VideofileFields<PlayUrlBodyVideofileInfos, PlayUrlBodyVideofileSubtitle,
                      PlayUrlBodyVideofileDefSubTrack, PlayUrlBodyVideofileDefAudioTrack> {
    static constexpr const char* className = "PlayUrlBodyVideofile";
    // The whole key list comes from the shared group, instantiated with this struct.
    static constexpr auto jsonFields() { return VideofileFields::fields<PlayUrlBodyVideofile>(); }
};

// Stream level, the video's pictures, its size list and its poster are all group entities: each
// copies one named field group and adds only its name.
struct PlayUrlBodyStreamLevel : JsonGroupEntity<PlayUrlBodyStreamLevel, StreamLevelFields> {
    static constexpr const char* className = "PlayUrlBodyStreamLevel";
};

struct PlayUrlBodyVideoInfoPicAll : JsonGroupEntity<PlayUrlBodyVideoInfoPicAll, VideoPicAllFields> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoPicAll";
};

struct PlayUrlBodyVideoInfoBrListGsize : JsonGroupEntity<PlayUrlBodyVideoInfoBrListGsize, BrListGsizeFields> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoBrListGsize";
};

struct PlayUrlBodyVideoInfoPoster : JsonGroupEntity<PlayUrlBodyVideoInfoPoster, PosterFields> {
    static constexpr const char* className = "PlayUrlBodyVideoInfoPoster";
};

// One watching-focus point of the video.
struct PlayUrlBodyVideoInfoWatchingFocus : JsonEntity<PlayUrlBodyVideoInfoWatchingFocus> {
    // Lists its four keys itself: "id" is a 64-bit integer, while the other three, "time"
    // included, are kept as text.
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

// Video info draws its members from PlayVideoInfoFields, given the picture, size-list,
// watching-focus and poster types declared above.
struct PlayUrlBodyVideoInfo
    : JsonEntity<PlayUrlBodyVideoInfo>,
      PlayVideoInfoFields<PlayUrlBodyVideoInfoPicAll, PlayUrlBodyVideoInfoBrListGsize,
                          PlayUrlBodyVideoInfoWatchingFocus, PlayUrlBodyVideoInfoPoster> {
    static constexpr const char* className = "PlayUrlBodyVideoInfo";
    static constexpr auto jsonFields() { return PlayVideoInfoFields::fields<PlayUrlBodyVideoInfo>(); }
};

struct PlayUrlBodyAlbumInfoPicCollections : JsonGroupEntity<PlayUrlBodyAlbumInfoPicCollections, AlbumPicCollectionsFields> {
    static constexpr const char* className = "PlayUrlBodyAlbumInfoPicCollections";
};

// Album info uses AlbumRecordFields with its picture collections and qint64, the same two
// arguments the related-album entity passes.
struct PlayUrlBodyAlbumInfo : JsonEntity<PlayUrlBodyAlbumInfo>,
                              AlbumRecordFields<PlayUrlBodyAlbumInfoPicCollections, qint64> {
    static constexpr const char* className = "PlayUrlBodyAlbumInfo";
    static constexpr auto jsonFields() { return AlbumRecordFields::fields<PlayUrlBodyAlbumInfo>(); }
};

// Each layer of the ad tree passes the struct declared before it as a template argument of its own
// field group: cue point to policy, policy and SSP request to the VAST record, VAST to ad data,
// and ad data to ad info.
struct PlayUrlBodyAdInfoAdDataVastPolicyCuePoint : JsonGroupEntity<PlayUrlBodyAdInfoAdDataVastPolicyCuePoint, AdCuePointFields> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVastPolicyCuePoint";
};

struct PlayUrlBodyAdInfoAdDataVastPolicy : JsonEntity<PlayUrlBodyAdInfoAdDataVastPolicy>,
                                           AdPolicyFields<PlayUrlBodyAdInfoAdDataVastPolicyCuePoint> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVastPolicy";
    static constexpr auto jsonFields() { return AdPolicyFields::fields<PlayUrlBodyAdInfoAdDataVastPolicy>(); }
};

struct PlayUrlBodyAdInfoAdDataVastRequestForSsp : JsonGroupEntity<PlayUrlBodyAdInfoAdDataVastRequestForSsp, AdRequestForSspFields> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVastRequestForSsp";
};

struct PlayUrlBodyAdInfoAdDataVast
    : JsonEntity<PlayUrlBodyAdInfoAdDataVast>,
      AdVastFields<PlayUrlBodyAdInfoAdDataVastPolicy, PlayUrlBodyAdInfoAdDataVastRequestForSsp> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdDataVast";
    static constexpr auto jsonFields() { return AdVastFields::fields<PlayUrlBodyAdInfoAdDataVast>(); }
};

struct PlayUrlBodyAdInfoAdData : JsonEntity<PlayUrlBodyAdInfoAdData>,
                                 AdDataFields<PlayUrlBodyAdInfoAdDataVast> {
    static constexpr const char* className = "PlayUrlBodyAdInfoAdData";
    static constexpr auto jsonFields() { return AdDataFields::fields<PlayUrlBodyAdInfoAdData>(); }
};

struct PlayUrlBodyAdInfo : JsonEntity<PlayUrlBodyAdInfo>, AdInfoFields<PlayUrlBodyAdInfoAdData> {
    static constexpr const char* className = "PlayUrlBodyAdInfo";
    static constexpr auto jsonFields() { return AdInfoFields::fields<PlayUrlBodyAdInfo>(); }
};

// The picture list and the "ext" group entity are the two arguments IconFields is given below.
struct PlayUrlBodyIconPicList : JsonGroupEntity<PlayUrlBodyIconPicList, IconPicListFields> {
    static constexpr const char* className = "PlayUrlBodyIconPicList";
};

struct PlayUrlBodyIconExt : JsonGroupEntity<PlayUrlBodyIconExt, OperatedExtFields> {
    static constexpr const char* className = "PlayUrlBodyIconExt";
};

struct PlayUrlBodyIcon : JsonEntity<PlayUrlBodyIcon>, IconFields<PlayUrlBodyIconPicList, PlayUrlBodyIconExt> {
    static constexpr const char* className = "PlayUrlBodyIcon";
    static constexpr auto jsonFields() { return IconFields::fields<PlayUrlBodyIcon>(); }
};

struct PlayUrlBodyDieying : JsonGroupEntity<PlayUrlBodyDieying, DieyingFields> {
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

    // Eight keys, each mapped to the member of the same name.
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

// The root holds only the two envelope keys, "header" and "body".
struct PlayUrlEntity : JsonEntity<PlayUrlEntity> {
    static constexpr const char* className = "PlayUrlEntity";
    std::optional<PlayUrlHeader> header;
    std::optional<PlayUrlBody> body;

    static constexpr auto jsonFields() {
        using T = PlayUrlEntity;
        return std::tuple{field("header", &T::header), field("body", &T::body)};
    }
};
