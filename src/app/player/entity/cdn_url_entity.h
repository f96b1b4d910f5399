/*
 * Declares the JSON shape of the CDN scheduling answer: top-level status and routing fields, an
 * optional top-level location and a list of candidate nodes that may each carry their own
 * location. All fields are optional, so missing keys stay empty. jsonFields ties each JSON key to
 * its member, and playableLocation reads only the top-level location and the node list to choose
 * the address the player opens.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// The CDN scheduling answer: the node that serves a chosen stream.

// One candidate node.
struct CdnUrlNodelist : JsonEntity<CdnUrlNodelist> {
    static constexpr const char* className = "CdnUrlNodelist";
    std::optional<qint64> gone;
    std::optional<QString> name;
    std::optional<qint64> pid;
    std::optional<qint64> aid;
    std::optional<qint64> isp;
    std::optional<QString> detail;
    std::optional<qint64> playlevel;
    std::optional<qint64> slicetime;
    std::optional<qint64> leavetime;
    // A node's location counts only when present and not empty; the first such node in list order
    // wins.
    std::optional<QString> location;

    static constexpr auto jsonFields() {
        using T = CdnUrlNodelist;
        // Keys match member names one to one.
        return std::tuple{field("gone", &T::gone),
                          field("name", &T::name),
                          field("pid", &T::pid),
                          field("aid", &T::aid),
                          field("isp", &T::isp),
                          field("detail", &T::detail),
                          field("playlevel", &T::playlevel),
                          field("slicetime", &T::slicetime),
                          field("leavetime", &T::leavetime),
                          field("location", &T::location)};
    }
};

// The answer as a whole; playableLocation returns one of its location strings unchanged, or
// nothing.
struct CdnUrlEntity : JsonEntity<CdnUrlEntity> {
    static constexpr const char* className = "CdnUrlEntity";
    // status, ercode and erinfo are not consulted when playableLocation picks an address.
    std::optional<qint64> status;
    std::optional<qint64> ercode;
    std::optional<QString> erinfo;
    std::optional<QString> ipint;
    std::optional<QString> remote;
    std::optional<QString> host;
    std::optional<QString> ipstart;
    std::optional<QString> ipend;
    std::optional<QString> geo;
    std::optional<QString> desc;
    std::optional<QString> country;
    std::optional<qint64> gone;
    std::optional<QString> buss;
    std::optional<qint64> level;
    std::optional<qint64> usep2p;
    std::optional<QString> flag;
    std::optional<QString> pool;
    std::optional<QString> detail;
    std::optional<qint64> playlevel;
    std::optional<qint64> slicetime;
    std::optional<qint64> leavetime;
    std::optional<qint64> expect;
    std::optional<qint64> actual;
    std::optional<qint64> needtest;
    std::optional<qint64> curtime;
    std::optional<qint64> starttime;
    std::optional<qint64> endtime;
    std::optional<qint64> cliptime;
    // The one floating-point field; the other numbers are whole qint64 values.
    std::optional<double> timeshift;
    std::optional<QString> dir;
    std::optional<QString> cdnpath;
    std::optional<qint64> livep2p;
    std::optional<qint64> mustm3u8;
    std::optional<qint64> channelid;
    std::optional<qint64> livesftime;
    std::optional<qint64> livesfmust;
    std::optional<qint64> maxsftime;
    std::optional<qint64> maxslicesize;
    std::optional<qint64> forcegslb;
    std::optional<qint64> updatecdn;
    std::optional<qint64> privrange;
    std::optional<qint64> openrange;
    std::optional<qint64> downpolicy;
    std::optional<QString> systemload;
    std::optional<QString> identify;
    // A non-empty top-level location wins over every node even when its scheme is then rejected:
    // an ftp address here yields no address although a node may hold an http one.
    std::optional<QString> location;
    // Walked in order only when the top-level location is absent or empty. Example: top-level "",
    // then nodes holding "" and an https address, gives that https address, provided it also
    // parses as a valid URL in QUrl strict mode.
    std::optional<std::vector<CdnUrlNodelist>> nodelist;

    static constexpr auto jsonFields() {
        using T = CdnUrlEntity;
        return std::tuple{field("status", &T::status),
                          field("ercode", &T::ercode),
                          field("erinfo", &T::erinfo),
                          field("ipint", &T::ipint),
                          field("remote", &T::remote),
                          field("host", &T::host),
                          field("ipstart", &T::ipstart),
                          field("ipend", &T::ipend),
                          field("geo", &T::geo),
                          field("desc", &T::desc),
                          field("country", &T::country),
                          field("gone", &T::gone),
                          field("buss", &T::buss),
                          field("level", &T::level),
                          field("usep2p", &T::usep2p),
                          field("flag", &T::flag),
                          field("pool", &T::pool),
                          field("detail", &T::detail),
                          field("playlevel", &T::playlevel),
                          field("slicetime", &T::slicetime),
                          field("leavetime", &T::leavetime),
                          field("expect", &T::expect),
                          field("actual", &T::actual),
                          field("needtest", &T::needtest),
                          field("curtime", &T::curtime),
                          field("starttime", &T::starttime),
                          field("endtime", &T::endtime),
                          field("cliptime", &T::cliptime),
                          field("timeshift", &T::timeshift),
                          field("dir", &T::dir),
                          field("cdnpath", &T::cdnpath),
                          field("livep2p", &T::livep2p),
                          field("mustm3u8", &T::mustm3u8),
                          field("channelid", &T::channelid),
                          field("livesftime", &T::livesftime),
                          field("livesfmust", &T::livesfmust),
                          field("maxsftime", &T::maxsftime),
                          field("maxslicesize", &T::maxslicesize),
                          field("forcegslb", &T::forcegslb),
                          field("updatecdn", &T::updatecdn),
                          field("privrange", &T::privrange),
                          field("openrange", &T::openrange),
                          field("downpolicy", &T::downpolicy),
                          field("systemload", &T::systemload),
                          field("identify", &T::identify),
                          field("location", &T::location),
                          field("nodelist", &T::nodelist)};
    }

    // The address to play: the top-level "location" when not empty, else that of the first node
    // with a non-empty one. Only http and https addresses are played, so any other scheme gives
    // no address.
    std::optional<QString> playableLocation() const;
};
