/*
 * Holds the key groups as plain structs of optional members. Each group has a static
 * fields<Owner>() template that builds the group's key table for the record that inherits it.
 * fieldOf<Owner> takes member pointers of the group type, so one table definition serves every
 * owning record, and a record can join it with keys of its own through tuple_cat. Template
 * parameters choose the nested record types, so records nest one level at a time, as in the
 * advertising chain where each group receives the record built from the group below it.
 */
#pragma once

#include "models/record_fields.h"

// Key groups that the play information and the whole play document share. Both families carry
// the same keys in the same order but are distinct classes with distinct registry names, so
// each record inherits its group (with its nested record types as parameters) and takes the
// group's table. The video and album groups are the ones in models/record_fields.h.

// One stream's addresses and file facts; the play information adds validity flags after them.
struct StreamUrlFields {
    std::optional<QString> mainUrl;
    std::optional<QString> backUrl0;
    std::optional<QString> backUrl1;
    std::optional<QString> backUrl2;
    // Masked as "***" in the log written by getVerifiedUrlByCodeRate, together with token query
    // parameters found in the four addresses.
    std::optional<QString> token;
    std::optional<QString> filesize;
    std::optional<QString> storePath;
    std::optional<QString> vtype;
    // Each entry pairs a key with a member pointer of this group through fieldOf<Owner>, which
    // lets PlayInfoModelVideofileInfosMp4 append its flag fields to this table.
    template <typename Owner> static constexpr auto fields() {
        using F = StreamUrlFields;
        return std::tuple{
            fieldOf<Owner>("mainUrl", &F::mainUrl),     fieldOf<Owner>("backUrl0", &F::backUrl0),
            fieldOf<Owner>("backUrl1", &F::backUrl1),   fieldOf<Owner>("backUrl2", &F::backUrl2),
            fieldOf<Owner>("token", &F::token),         fieldOf<Owner>("filesize", &F::filesize),
            fieldOf<Owner>("storePath", &F::storePath), fieldOf<Owner>("vtype", &F::vtype)};
    }
};

// The four type parameters let each document family supply its own infos, subtitle and track
// records under the same keys.
template <typename Infos, typename Subtitle, typename DefSubTrack, typename DefAudioTrack>
struct VideofileFields {
    // In the play information this holds the stream table with all the quality lookups.
    std::optional<Infos> infos;
    std::optional<QString> currentRate;
    std::optional<QString> streamErrCode;
    std::optional<QString> mmsid;
    std::optional<Subtitle> subtitle;
    std::optional<DefSubTrack> defSubTrack;
    std::optional<DefAudioTrack> defAudioTrack;
    template <typename Owner> static constexpr auto fields() {
        using F = VideofileFields;
        return std::tuple{fieldOf<Owner>("infos", &F::infos),
                          fieldOf<Owner>("currentRate", &F::currentRate),
                          fieldOf<Owner>("streamErrCode", &F::streamErrCode),
                          fieldOf<Owner>("mmsid", &F::mmsid),
                          fieldOf<Owner>("subtitle", &F::subtitle),
                          fieldOf<Owner>("defSubTrack", &F::defSubTrack),
                          fieldOf<Owner>("defAudioTrack", &F::defAudioTrack)};
    }
};

struct StreamLevelFields {
    std::optional<QString> status;
    std::optional<QString> level;
    template <typename Owner> static constexpr auto fields() {
        using F = StreamLevelFields;
        // Two text fields; each key is spelled like its member.
        return std::tuple{fieldOf<Owner>("status", &F::status), fieldOf<Owner>("level", &F::level)};
    }
};

// The played video: the shared video keys, then "playCount", "upgc" and "allowVote".
template <typename PicAll, typename BrListGsize, typename WatchingFocus, typename Poster>
struct PlayVideoInfoFields : VideoRecordFields<PicAll, BrListGsize, Poster, WatchingFocus> {
    using Video = VideoRecordFields<PicAll, BrListGsize, Poster, WatchingFocus>;
    std::optional<QString> playCount;
    std::optional<QString> upgc;
    std::optional<QString> allowVote;
    // Video is a dependent base, so calling its member templates needs the template keyword. Its
    // head and tail tables come first, then the three play keys.
    template <typename Owner> static constexpr auto fields() {
        using F = PlayVideoInfoFields;
        return std::tuple_cat(Video::template headFields<Owner>(), Video::template tailFields<Owner>(),
                              std::tuple{fieldOf<Owner>("playCount", &F::playCount),
                                         fieldOf<Owner>("upgc", &F::upgc),
                                         fieldOf<Owner>("allowVote", &F::allowVote)});
    }
};

// Advertising.

struct AdCuePointFields {
    std::optional<QString> id;
    std::optional<QString> type;
    std::optional<QString> startTime;
    std::optional<QString> duration;
    std::optional<QString> timeType;
    std::optional<QString> vid;
    std::optional<QString> level;
    template <typename Owner> static constexpr auto fields() {
        using F = AdCuePointFields;
        // Every cue-point field, including start time and duration, is kept as text.
        return std::tuple{fieldOf<Owner>("id", &F::id),
                          fieldOf<Owner>("type", &F::type),
                          fieldOf<Owner>("startTime", &F::startTime),
                          fieldOf<Owner>("duration", &F::duration),
                          fieldOf<Owner>("timeType", &F::timeType),
                          fieldOf<Owner>("vid", &F::vid),
                          fieldOf<Owner>("level", &F::level)};
    }
};

// The document key "CuePoint" is capitalized while the member is not; its value is a list of
// cue-point records.
template <typename CuePoint> struct AdPolicyFields {
    std::optional<std::vector<CuePoint>> cuePoint;
    template <typename Owner> static constexpr auto fields() {
        return std::tuple{fieldOf<Owner>("CuePoint", &AdPolicyFields::cuePoint)};
    }
};

struct AdRequestForSspFields {
    std::optional<QString> cdata;
    template <typename Owner> static constexpr auto fields() {
        return std::tuple{fieldOf<Owner>("cdata", &AdRequestForSspFields::cdata)};
    }
};

// stime and member are typed as qint64. Apart from the Ad list and the two nested records, every
// other field is text.
template <typename Policy, typename RequestForSsp> struct AdVastFields {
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
    // The ad entries are kept as JsonAny values, with no typed shape.
    std::optional<std::vector<JsonAny>> ad;
    std::optional<Policy> policy;
    std::optional<RequestForSsp> requestForSsp;
    // The last three keys, "Ad", "Policy" and "RequestForSsp", are capitalized, unlike their
    // members.
    template <typename Owner> static constexpr auto fields() {
        using F = AdVastFields;
        return std::tuple{fieldOf<Owner>("area_id", &F::area_id),
                          fieldOf<Owner>("code", &F::code),
                          fieldOf<Owner>("version", &F::version),
                          fieldOf<Owner>("stime", &F::stime),
                          fieldOf<Owner>("ark", &F::ark),
                          fieldOf<Owner>("origin_ark", &F::origin_ark),
                          fieldOf<Owner>("ip", &F::ip),
                          fieldOf<Owner>("ipaddr", &F::ipaddr),
                          fieldOf<Owner>("server", &F::server),
                          fieldOf<Owner>("cuid", &F::cuid),
                          fieldOf<Owner>("uuid", &F::uuid),
                          fieldOf<Owner>("member", &F::member),
                          fieldOf<Owner>("mz_salt", &F::mz_salt),
                          fieldOf<Owner>("salt_version", &F::salt_version),
                          fieldOf<Owner>("Ad", &F::ad),
                          fieldOf<Owner>("Policy", &F::policy),
                          fieldOf<Owner>("RequestForSsp", &F::requestForSsp)};
    }
};

template <typename Vast> struct AdDataFields {
    std::optional<Vast> vast;
    template <typename Owner> static constexpr auto fields() {
        return std::tuple{fieldOf<Owner>("vast", &AdDataFields::vast)};
    }
};

// errCode and arkId are text; adData nests the record chain below.
template <typename AdData> struct AdInfoFields {
    std::optional<QString> errCode;
    std::optional<QString> arkId;
    std::optional<AdData> adData;
    template <typename Owner> static constexpr auto fields() {
        using F = AdInfoFields;
        // Each key is spelled like its member.
        return std::tuple{fieldOf<Owner>("errCode", &F::errCode), fieldOf<Owner>("arkId", &F::arkId),
                          fieldOf<Owner>("adData", &F::adData)};
    }
};

// The icon block.

struct IconPicListFields {
    std::optional<QString> size400x250;
    std::optional<QString> size400x225;
    template <typename Owner> static constexpr auto fields() {
        using F = IconPicListFields;
        // Keys that start with a digit map to members with a size prefix.
        return std::tuple{fieldOf<Owner>("400x250", &F::size400x250),
                          fieldOf<Owner>("400x225", &F::size400x225)};
    }
};

template <typename PicList, typename Ext> struct IconFields {
    std::optional<QString> cmsid;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    // Member and key are both spelled shorDesc, so changing one without the other breaks the
    // match.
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
    template <typename Owner> static constexpr auto fields() {
        using F = IconFields;
        // Each key is spelled like its member, and picList and ext use the record types the owner
        // supplies.
        return std::tuple{fieldOf<Owner>("cmsid", &F::cmsid),
                          fieldOf<Owner>("nameCn", &F::nameCn),
                          fieldOf<Owner>("subTitle", &F::subTitle),
                          fieldOf<Owner>("shorDesc", &F::shorDesc),
                          fieldOf<Owner>("zid", &F::zid),
                          fieldOf<Owner>("at", &F::at),
                          fieldOf<Owner>("mobilePic", &F::mobilePic),
                          fieldOf<Owner>("padPic", &F::padPic),
                          fieldOf<Owner>("type", &F::type),
                          fieldOf<Owner>("is_rec", &F::is_rec),
                          fieldOf<Owner>("picList", &F::picList),
                          fieldOf<Owner>("style", &F::style),
                          fieldOf<Owner>("icon", &F::icon),
                          fieldOf<Owner>("ext", &F::ext)};
    }
};

struct DieyingFields {
    std::optional<QString> isDieying;
    std::optional<QString> quanyi;
    template <typename Owner> static constexpr auto fields() {
        using F = DieyingFields;
        // Both fields are text; each key is spelled like its member.
        return std::tuple{fieldOf<Owner>("isDieying", &F::isDieying), fieldOf<Owner>("quanyi", &F::quanyi)};
    }
};
