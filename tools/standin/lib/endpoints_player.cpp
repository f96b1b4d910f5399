#include "endpoints_player.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <boost/json.hpp>

namespace standin {

namespace {

using json = boost::json::value;
using object = boost::json::object;

QByteArray dump(const json& j) { return QByteArray::fromStdString(boost::json::serialize(j)); }

json fixtureDoc(const char* name)
{
    boost::json::error_code ec;
    json doc = boost::json::parse(Server::fixture(QString::fromLatin1(name)).toStdString(), ec);
    return ec ? json() : doc;
}

// The member `key` of `v`, made an object first when it is none (fixtures are edited in place).
json& at(json& v, boost::json::string_view key)
{
    if (!v.is_object()) v.emplace_object();
    return v.get_object()[key];
}

Reply envelope(const json& body)
{
    json out = object{{"header", object{{"status", "1"}, {"error", object{{"code", 0}, {"content", ""}}}}}, {"body", body}};
    return Reply::json(dump(out));
}

Reply badTk()
{
    return Reply::json(R"({"header":{"status":"0","error":{"code":403,"content":"invalid tk"}}})", 403);
}

// Stream entries of the qualities the clips stand for: SD and HD the small clip, 720P and 1080P
// their own size.
struct Stream {
    const char* key;
    const char* clip;
};
constexpr Stream kStreams[] = {
    {"mp4_1000", "clip_360"}, {"mp4_1300", "clip_360"}, {"mp4_720p", "clip_720"}, {"mp4_1080p3m", "clip_1080"}};

std::string schedulerUrl(const QString& origin, const char* clip, const char* b, const QString& cdnMode)
{
    // The format and expect pieces sit inside the query, as the real scheduler's addresses have them.
    QString url = origin + QStringLiteral("/vod/gslb?clip=%1&b=%2&format=0&mmsid=71349812&expect=3")
                               .arg(QLatin1String(clip), QLatin1String(b));
    if (!cdnMode.isEmpty()) url += QStringLiteral("&cdnmode=") + cdnMode;
    return url.toStdString();
}

// Its play answer's album id differs from the requested (and the video's) album id.
constexpr const char* kAlbumDiffersVid = "17500321";

// Its catalogue entry says it lasts far longer than the clip it plays (the fixture's own length),
// as a service whose metadata and files disagree would.
constexpr const char* kLongerThanItsClipVid = "m-longer";

std::string text(const json& v) { return v.is_string() ? std::string(v.get_string()) : std::string(); }

// Whole seconds in the catalogue's text form ("" stays "").
long long seconds(const json& v)
{
    const QString t = QString::fromStdString(text(v));
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    return ok ? n : 0;
}

// A picture of the catalogue drawn by this service: `shape` is the picture's size key.
std::string picture(const QString& origin, const QString& id, const std::string& shape)
{
    QString name = QString::fromStdString(shape);
    name.replace(QLatin1Char('*'), QLatin1Char('x'));
    return (origin + QStringLiteral("/images/poster_%1_%2.png").arg(name, id)).toStdString();
}

// The catalogue's entry for one video: the play answer's body before its streams and rights are
// filled in. Every video plays a test clip, so its length (and its opening and closing credits
// points, kept at the same share of it) is the clip's; its pictures are drawn by this service.
json catalogueEntry(const QString& origin, const QString& vid, const QString& pid)
{
    json doc = fixtureDoc("play_info.json");
    json& body = at(doc, "body");
    json& info = at(body, "videoInfo");
    json& album = at(body, "albumInfo");
    at(info, "vid") = vid.toStdString();
    if (!pid.isEmpty()) at(info, "pid") = pid.toStdString();
    // The album is the one asked for, as the service answers. One catalogue video (远星方舟2)
    // keeps the fixture's own album id instead, so that a client meeting an album id other than
    // the video's can be tested.
    if (!pid.isEmpty() && vid != QLatin1String(kAlbumDiffersVid)) at(album, "pid") = pid.toStdString();
    if (vid != QLatin1String(kLongerThanItsClipVid)) {
        const long long fixtureLength = seconds(at(info, "duration"));
        const long long clip = clipSeconds();
        const auto share = [&](const char* key) {
            const long long point = seconds(at(info, key));
            if (fixtureLength > 0 && point > 0) at(info, key) = std::to_string(point * clip / fixtureLength);
        };
        share("btime");
        share("etime");
        at(info, "duration") = std::to_string(clip);
        at(album, "duration") = std::to_string(clip);
    }
    const QString albumId = QString::fromStdString(text(at(album, "pid")));
    const auto draw = [&origin](json& set, const QString& id) {
        if (auto* pictures = set.if_object())
            for (auto& entry : *pictures) entry.value() = picture(origin, id, std::string(entry.key()));
    };
    draw(at(info, "picAll"), vid);
    draw(at(album, "picCollections"), albumId);
    return doc;
}

// Whether the catalogue holds an entry of its own for the video: the play fixture's video.
bool catalogueDescribes(const QString& vid)
{
    json doc = fixtureDoc("play_info.json");
    return text(at(at(at(doc, "body"), "videoInfo"), "vid")) == vid.toStdString();
}

Reply playInfo(const Server& server, const Request& r)
{
    if (!apiTkValid(r)) return badTk();
    const QString vid = r.queryValue(QStringLiteral("vid"));
    const QString pid = r.queryValue(QStringLiteral("pid"));
    if (vid == QLatin1String("x-nobody"))
        return Reply::json(R"({"header":{"status":"1","error":{"code":0,"content":""}}})");
    json doc = catalogueEntry(server.origin(), vid, pid);
    json& body = at(doc, "body");
    json& info = at(body, "videoInfo");
    at(info, "pay") = "0";
    json& vf = at(body, "videofile");
    at(vf, "currentRate") = "";
    at(vf, "streamErrCode") = "0";
    QString cdnMode;
    if (vid == QLatin1String("u-cdnfail")) cdnMode = QStringLiteral("fail");
    if (vid == QLatin1String("u-nodes")) cdnMode = QStringLiteral("nodes");
    object infos;
    if (vid != QLatin1String("u-none")) {
        for (const Stream& s : kStreams) {
            const std::string b = QString::fromLatin1(s.key).mid(4).toStdString();
            infos[s.key] = object{{"mainUrl", schedulerUrl(server.origin(), s.clip, b.c_str(), cdnMode)},
                                  {"backUrl0", ""},
                                  {"backUrl1", ""},
                                  {"backUrl2", ""},
                                  {"token", "tok-" + b},
                                  {"vtype", b == "720p" ? "51" : "17"},
                                  {"storePath", "/clips/" + std::string(s.clip)}};
        }
    }
    at(vf, "infos") = std::move(infos);
    json& validate = at(body, "validate");
    json& data = at(validate, "data");
    at(validate, "code") = "0";
    at(data, "status") = "0";
    at(at(at(data, "vodInfo"), "charge"), "memberDiscounts") = "1";
    const auto paid = [&](const char* chargeType, const char* ticket, const char* tryTime) {
        at(info, "pay") = "1";
        at(at(at(data, "vodInfo"), "video"), "chargeType") = chargeType;
        at(at(at(data, "vodInfo"), "video"), "isSupportTicket") = ticket;
        at(data, "tryTime") = tryTime;
    };
    if (vid == QLatin1String("p-member")) paid("1", "0", "360");
    else if (vid == QLatin1String("p-member-short")) paid("1", "0", "3");
    else if (vid == QLatin1String("p-member-notrial")) paid("1", "0", "0");
    else if (vid == QLatin1String("p-tvod")) paid("0", "0", "0");
    else if (vid == QLatin1String("p-tvod-trial")) paid("0", "0", "300");
    else if (vid == QLatin1String("p-voucher")) {
        paid("0", "1", "360");
        at(data, "ticketSize") = "3";
    } else if (vid == QLatin1String("p-voucher0")) {
        paid("0", "1", "360");
        at(data, "ticketSize") = "0";
    } else if (vid == QLatin1String("p-watch")) {
        paid("1", "0", "360");
        at(data, "status") = "1";
    } else if (vid == QLatin1String("p-forbidden")) {
        paid("1", "0", "360");
        at(validate, "code") = "9999";
    } else if (vid == QLatin1String("p-nopass")) {
        paid("1", "0", "360");
        at(validate, "code") = "1";
    } else if (vid == QLatin1String("p-novalidate")) {
        paid("1", "0", "360");
        body.get_object().erase("validate");
    } else if (vid == QLatin1String("c-tv")) {
        at(info, "play") = "0";
        at(info, "jump") = "1";
        at(info, "jumptype") = "TV_JUMP";
    } else if (vid == QLatin1String("c-nofile")) {
        at(info, "play") = "0";
        at(info, "jump") = "0";
    } else if (vid == QLatin1String("r-1300")) {
        at(vf, "currentRate") = "mp4_1300";
    } else if (vid == QLatin1String("s-err4")) {
        at(vf, "streamErrCode") = "4";
    }
    // Charges that name no validity text.
    if (vid == QLatin1String("p-member-novalid")) paid("1", "0", "360");
    else if (vid == QLatin1String("p-tvod-novalid")) paid("0", "0", "300");
    else if (vid == QLatin1String("p-voucher-novalid")) paid("0", "1", "360");
    if (vid.endsWith(QLatin1String("-novalid")))
        at(at(data, "vodInfo"), "charge").get_object().erase("validTime");
    return Reply::json(dump(doc));
}

Reply scheduler(const Server& server, const Request& r)
{
    const QString clip = r.queryValue(QStringLiteral("clip"));
    const QString mode = r.queryValue(QStringLiteral("cdnmode"));
    if (mode == QLatin1String("fail")) return Reply::text("scheduler down", 500);
    json doc = fixtureDoc("cdn_url.json");
    const std::string location = (server.origin() + QStringLiteral("/clips/") + clip + QStringLiteral(".mkv")).toStdString();
    if (mode == QLatin1String("nodes")) {
        at(doc, "location") = "";
        at(doc, "nodelist") = boost::json::array{object{{"name", "a"}, {"location", ""}}, object{{"name", "b"}, {"location", location}}};
    } else {
        at(doc, "location") = location;
        at(doc, "nodelist") = boost::json::array{object{{"name", "a"}, {"location", location}}};
    }
    return Reply::json(dump(doc));
}

const QByteArray& clipBytes(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(name);
    if (it == cache.end()) {
        QFile f(QDir(clipsDir()).filePath(name));
        it = cache.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return *it;
}

Reply clip(const Request& r)
{
    const QString name = r.path.section(QLatin1Char('/'), -1);
    if (name.contains(QLatin1String("..")) || !name.endsWith(QLatin1String(".mkv"))) return Reply::text("not found", 404);
    const QByteArray& bytes = clipBytes(name);
    if (bytes.isEmpty()) return Reply::text("not found", 404);
    const qint64 total = bytes.size();
    Reply reply{200, bytes, "video/x-matroska", {{"Accept-Ranges", "bytes"}}};
    const QByteArray range = r.header("Range");
    if (range.startsWith("bytes=")) {
        const QList<QByteArray> ends = range.mid(6).split('-');
        bool okFrom = false, okTo = false;
        qint64 from = ends.value(0).toLongLong(&okFrom);
        qint64 to = ends.value(1).isEmpty() ? total - 1 : ends.value(1).toLongLong(&okTo);
        if (ends.value(1).isEmpty()) okTo = true;
        if (!okFrom || !okTo || from >= total || from > to) {
            return Reply{416, {}, "text/plain", {{"Content-Range", "bytes */" + QByteArray::number(total)}}};
        }
        to = std::min(to, total - 1);
        reply.status = 206;
        reply.body = bytes.mid(from, to - from + 1);
        reply.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' +
                                                   QByteArray::number(total)});
    }
    if (r.method == "HEAD") reply.body.clear();
    return reply;
}

Reply playCards(const Request& r)
{
    if (!apiTkValid(r)) return badTk();
    const QString pid = r.queryValue(QStringLiteral("pid"));
    if (pid == QLatin1String("10090311")) return Reply::json(Server::fixture(QStringLiteral("play_card_dated.json")));
    if (pid == QLatin1String("zt")) return Reply::json(Server::fixture(QStringLiteral("play_card_ztlist.json")));
    return Reply::json(Server::fixture(QStringLiteral("play_card.json")));
}

Reply playVlist(const Request& r)
{
    if (!apiTkValid(r)) return badTk();
    const QString page = r.queryValue(QStringLiteral("pagenum"));
    if (!page.isEmpty()) {
        if (page == QLatin1String("1")) {
            json card = fixtureDoc("play_card.json");
            return envelope(at(at(card, "body"), "videoList"));
        }
        return Reply::json(Server::fixture(QStringLiteral("play_vlist_page2.json")));
    }
    if (!r.queryValue(QStringLiteral("month")).isEmpty() && r.queryValue(QStringLiteral("year")) == QLatin1String("2023"))
        return Reply::json(Server::fixture(QStringLiteral("play_vlist_year2023.json")));
    return Reply::json(Server::fixture(QStringLiteral("variety_list.json")));
}

} // namespace

QString clipsDir() { return QStringLiteral(STANDIN_CLIPS_DIR); }

int clipSeconds() { return STANDIN_CLIP_SECONDS; }

QJsonObject cloudRecordFields(const QString& origin, const QString& vid, const QString& pid)
{
    // Play answers are made up for any video, but the catalogue describes one only: of another
    // video the service has nothing to add to what was uploaded.
    if (!catalogueDescribes(vid)) return {};
    json doc = catalogueEntry(origin, vid, pid);
    json& body = at(doc, "body");
    json& info = at(body, "videoInfo");
    json& album = at(body, "albumInfo");
    const auto field = [](json& o, const char* key) { return QString::fromStdString(text(at(o, key))); };
    const auto pictureOf = [](json& set, const char* key) {
        const std::string address = text(at(set, key));
        return address.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(address));
    };
    json& pics = at(info, "picAll");
    json& albumPics = at(album, "picCollections");
    // The service's picture set of a record: the video's wide and small pictures, the album's
    // square one; "400*250" is made for the record.
    QJsonObject picAll{{"400*225", pictureOf(pics, "400*225")},
                       {"120*90", pictureOf(pics, "120*90")},
                       {"400*250", QString::fromStdString(picture(origin, vid, "400*250"))},
                       {"300*300", pictureOf(albumPics, "300*300")}};
    return QJsonObject{{"vtime", field(info, "duration").toLongLong()},
                       {"picAll", picAll},
                       {"videoType", field(info, "videoTypeKey")},
                       {"nc", field(info, "episode").toLongLong()},
                       {"nameCn", field(album, "nameCn")},
                       {"category", field(album, "cid")},
                       {"subCategory", field(album, "subCategory")},
                       {"title", field(info, "nameCn")},
                       {"subTitle", field(info, "subTitle")},
                       {"img", pictureOf(pics, "200*150")}};
}

void registerPlayerEndpoints(Server& server)
{
    server.route("GET", QStringLiteral("/play"), [&server](const Request& r) { return playInfo(server, r); });
    server.route("GET", QStringLiteral("/vod/gslb"), [&server](const Request& r) { return scheduler(server, r); });
    server.route("*", QStringLiteral("/clips/*"), clip);
    server.route("GET", QStringLiteral("/play/cards"), playCards);
    server.route("GET", QStringLiteral("/play/vlist"), playVlist);
}

} // namespace standin
