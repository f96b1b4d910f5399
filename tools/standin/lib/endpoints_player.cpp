#include "endpoints_player.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <nlohmann/json.hpp>

namespace standin {

namespace {

using json = nlohmann::ordered_json;

QByteArray dump(const json& j) { return QByteArray::fromStdString(j.dump()); }

json fixtureDoc(const char* name)
{
    return json::parse(Server::fixture(QString::fromLatin1(name)).toStdString(), nullptr, false);
}

Reply envelope(const json& body)
{
    json out = {{"header", {{"status", "1"}, {"error", {{"code", 0}, {"content", ""}}}}}, {"body", body}};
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

Reply playInfo(const Server& server, const Request& r)
{
    if (!apiTkValid(r)) return badTk();
    const QString vid = r.queryValue(QStringLiteral("vid"));
    const QString pid = r.queryValue(QStringLiteral("pid"));
    if (vid == QLatin1String("x-nobody"))
        return Reply::json(R"({"header":{"status":"1","error":{"code":0,"content":""}}})");
    json doc = fixtureDoc("play_info.json");
    json& body = doc["body"];
    json& info = body["videoInfo"];
    info["vid"] = vid.toStdString();
    if (!pid.isEmpty()) info["pid"] = pid.toStdString();
    info["pay"] = "0";
    json& vf = body["videofile"];
    vf["currentRate"] = "";
    vf["streamErrCode"] = "0";
    QString cdnMode;
    if (vid == QLatin1String("u-cdnfail")) cdnMode = QStringLiteral("fail");
    if (vid == QLatin1String("u-nodes")) cdnMode = QStringLiteral("nodes");
    json infos = json::object();
    if (vid != QLatin1String("u-none")) {
        for (const Stream& s : kStreams) {
            const std::string b = QString::fromLatin1(s.key).mid(4).toStdString();
            infos[s.key] = {{"mainUrl", schedulerUrl(server.origin(), s.clip, b.c_str(), cdnMode)},
                            {"backUrl0", ""},
                            {"backUrl1", ""},
                            {"backUrl2", ""},
                            {"token", "tok-" + b},
                            {"vtype", b == "720p" ? "51" : "17"},
                            {"storePath", "/clips/" + std::string(s.clip)}};
        }
    }
    vf["infos"] = infos;
    json& validate = body["validate"];
    json& data = validate["data"];
    validate["code"] = "0";
    data["status"] = "0";
    data["vodInfo"]["charge"]["memberDiscounts"] = "1";
    const auto paid = [&](const char* chargeType, const char* ticket, const char* tryTime) {
        info["pay"] = "1";
        data["vodInfo"]["video"]["chargeType"] = chargeType;
        data["vodInfo"]["video"]["isSupportTicket"] = ticket;
        data["tryTime"] = tryTime;
    };
    if (vid == QLatin1String("p-member")) paid("1", "0", "360");
    else if (vid == QLatin1String("p-member-short")) paid("1", "0", "3");
    else if (vid == QLatin1String("p-member-notrial")) paid("1", "0", "0");
    else if (vid == QLatin1String("p-tvod")) paid("0", "0", "0");
    else if (vid == QLatin1String("p-tvod-trial")) paid("0", "0", "300");
    else if (vid == QLatin1String("p-voucher")) {
        paid("0", "1", "360");
        data["ticketSize"] = "3";
    } else if (vid == QLatin1String("p-voucher0")) {
        paid("0", "1", "360");
        data["ticketSize"] = "0";
    } else if (vid == QLatin1String("p-watch")) {
        paid("1", "0", "360");
        data["status"] = "1";
    } else if (vid == QLatin1String("p-forbidden")) {
        paid("1", "0", "360");
        validate["code"] = "9999";
    } else if (vid == QLatin1String("p-nopass")) {
        paid("1", "0", "360");
        validate["code"] = "1";
    } else if (vid == QLatin1String("p-novalidate")) {
        paid("1", "0", "360");
        body.erase("validate");
    } else if (vid == QLatin1String("c-tv")) {
        info["play"] = "0";
        info["jump"] = "1";
        info["jumptype"] = "TV_JUMP";
    } else if (vid == QLatin1String("c-nofile")) {
        info["play"] = "0";
        info["jump"] = "0";
    } else if (vid == QLatin1String("r-1300")) {
        vf["currentRate"] = "mp4_1300";
    } else if (vid == QLatin1String("s-err4")) {
        vf["streamErrCode"] = "4";
    }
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
        doc["location"] = "";
        doc["nodelist"] = json::array({{{"name", "a"}, {"location", ""}}, {{"name", "b"}, {"location", location}}});
    } else {
        doc["location"] = location;
        doc["nodelist"] = json::array({{{"name", "a"}, {"location", location}}});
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
            return envelope(card["body"]["videoList"]);
        }
        return Reply::json(Server::fixture(QStringLiteral("play_vlist_page2.json")));
    }
    if (!r.queryValue(QStringLiteral("month")).isEmpty() && r.queryValue(QStringLiteral("year")) == QLatin1String("2023"))
        return Reply::json(Server::fixture(QStringLiteral("play_vlist_year2023.json")));
    return Reply::json(Server::fixture(QStringLiteral("variety_list.json")));
}

} // namespace

QString clipsDir() { return QStringLiteral(STANDIN_CLIPS_DIR); }

void registerPlayerEndpoints(Server& server)
{
    server.route("GET", QStringLiteral("/play"), [&server](const Request& r) { return playInfo(server, r); });
    server.route("GET", QStringLiteral("/vod/gslb"), [&server](const Request& r) { return scheduler(server, r); });
    server.route("*", QStringLiteral("/clips/*"), clip);
    server.route("GET", QStringLiteral("/play/cards"), playCards);
    server.route("GET", QStringLiteral("/play/vlist"), playVlist);
}

} // namespace standin
