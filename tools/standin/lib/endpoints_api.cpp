#include "endpoints_api.h"

#include "endpoints_account.h"
#include "endpoints_catalogue.h"
#include "endpoints_history.h"
#include "standin_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <boost/json.hpp>

namespace standin {

namespace {

using json = boost::json::value;

// Holds the body a test forced for the timestamp request, in a function-local static; an empty
// body means the current time is answered instead.
QByteArray& timestampAnswer() {
    static QByteArray body;
    return body;
}

// Gives lower-case hex from toHex, and signatures are compared to it with a case-sensitive ==, so
// an upper-case signature in the header never matches.
QString md5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Sorts the key=value pieces by plain string order before joining them with '&', so the pair order
// the client used does not matter: "b=2","a=1" becomes "a=1&b=2".
QString sortedJoin(QStringList pieces) {
    std::sort(pieces.begin(), pieces.end());
    return pieces.join(QLatin1Char('&'));
}

QByteArray dump(const json& j) {
    return QByteArray::fromStdString(boost::json::serialize(j));
}

// Success shape: header status "1" with an error code and content (0 and empty by default), and
// the payload under "body". The unknown-operation answer reuses it with code 404 and a null body.
Reply envelope(const json& body, int code = 0, const QString& content = QString()) {
    json out = {
        {"header", {{"status", "1"}, {"error", {{"code", code}, {"content", content.toStdString()}}}}},
        {"body", body}};
    return Reply::json(dump(out));
}

Reply fixtureJson(const char* name) {
    return Reply::json(Server::fixture(QString::fromLatin1(name)));
}

// The answer for any failed API signature: HTTP 403 and a header with status "0", code 403 and no
// body.
Reply badTk() {
    return Reply::json(
        dump({{"header", {{"status", "0"}, {"error", {{"code", 403}, {"content", "invalid tk"}}}}}}), 403);
}

// A route that answers only to a valid API-form signature.
Server::Handler signedApi(std::function<Reply(const Request&)> handler) {
    // The signature is checked on each request, before the wrapped handler runs; the handler is
    // captured by value in the closure.
    return [handler](const Request& r) { return apiTkValid(r) ? handler(r) : badTk(); };
}

// Known session tokens: any token beginning "tk-" is valid; the rest of it, when numeric, is
// the membership end in milliseconds.
std::optional<json> profileFor(const QString& token) {
    // Example: "tk-abc" gives the fixture's bean unchanged; "tk-1700000000000" also sets the first
    // vipinfo entry's canceltime to "1700000000000"; any token without the prefix gives nothing.
    if (!token.startsWith(QLatin1String("tk-"))) return std::nullopt;
    boost::json::error_code ec;
    // A parse failure is reported through ec instead of throwing; if the fixture is not an object
    // or lacks "bean", no token yields a profile, so every caller sees an expired login.
    json answer = boost::json::parse(Server::fixture(QStringLiteral("user_info.json")).toStdString(), ec);
    const json* found = answer.is_object() ? answer.get_object().if_contains("bean") : nullptr;
    if (!found) return std::nullopt;
    json bean = *found;
    bool numeric = false;
    const QString rest = token.mid(3);
    // Only the success flag is used; canceltime is written back as the original text, not as the
    // parsed number.
    rest.toLongLong(&numeric);
    // Only the first vipinfo entry is changed, and only when vipinfo is a non-empty array whose
    // first element is an object.
    json* vipinfo = bean.is_object() ? bean.get_object().if_contains("vipinfo") : nullptr;
    if (numeric && vipinfo && vipinfo->is_array() && !vipinfo->get_array().empty() &&
        vipinfo->get_array()[0].is_object())
        vipinfo->get_array()[0].get_object()["canceltime"] = rest.toStdString();
    return bean;
}

Reply dynamicPhp(const Request& r) {
    const QString mod = r.queryValue(QStringLiteral("mod")), ctl = r.queryValue(QStringLiteral("ctl")),
                  act = r.queryValue(QStringLiteral("act"));
    if (ctl == QLatin1String("timestamp")) {
        if (!apiTkValid(r)) return badTk();
        // The default body is {"time":"<seconds>"}, with the seconds since the epoch written as a
        // string.
        const QByteArray body = timestampAnswer().isEmpty()
                                    ? dump({{"time", std::to_string(QDateTime::currentSecsSinceEpoch())}})
                                    : timestampAnswer();
        return Reply::json(body);
    }
    // From here on the branches are tried in order and the first match answers, so their order
    // decides which handler wins when two of them could match.
    if (!apiTkValid(r)) return badTk();
    if (mod == QLatin1String("mob") && ctl == QLatin1String("geo"))
        return envelope(
            {{"result",
              {{"country", "CN"}, {"province", "上海"}, {"longitude", "121.47"}, {"latitude", "31.23"}}}});
    if (mod == QLatin1String("minfo") && ctl == QLatin1String("apistatus")) return envelope(boost::json::object());
    if (ctl == QLatin1String("home55") || ctl == QLatin1String("channelindex55"))
        return catalogueChannelPage(r);
    if (ctl == QLatin1String("waterMark")) return fixtureJson("watermark.json");
    if (ctl == QLatin1String("playrecommend")) return fixtureJson("player_recommend.json");
    if (mod == QLatin1String("minfo") && ctl == QLatin1String("cloud")) {
        return cloudHistoryReply(r);
    }
    if (mod == QLatin1String("passport")) {
        // The account code answers first; the getUserByTk branch below is reached only when
        // accountPassportReply declines the request.
        if (auto login = accountPassportReply(r)) return *login;
    }
    if (mod == QLatin1String("passport") && act == QLatin1String("getUserByTk")) {
        const auto profile = profileFor(r.queryValue(QStringLiteral("tk")));
        // An unknown or missing token gets errorCode "1002" and status "0" as a text reply, not
        // inside the usual envelope.
        if (!profile)
            return Reply::text(
                dump({{"errorCode", "1002"}, {"status", "0"}, {"message", "登录已过期，请重新登录"}}));
        return Reply::text(dump({{"errorCode", "0"}, {"status", "1"}, {"message", ""}, {"bean", *profile}}));
    }
    // Any mod/ctl/act combination not matched above gets code 404 and the content "unknown
    // operation" in the header, with a null body.
    return envelope(nullptr, 404, QStringLiteral("unknown operation"));
}

} // namespace

void setTimestampAnswer(const QByteArray& body) {
    // Setting an empty body brings back the current-time answer.
    timestampAnswer() = body;
}

bool apiTkValid(const Request& request) {
    // The TK header must have three dot-separated parts, "<md5>.<middle>.<app id>", and the third
    // must equal Server::apiAppId().
    const QStringList parts = QString::fromUtf8(request.header("TK")).split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[2] != Server::apiAppId()) return false;
    QByteArray raw = request.rawQuery;
    // '+' is turned into a space before percent-decoding, so "q=a+b" and "q=a%20b" produce the
    // same signature text.
    raw.replace('+', ' ');
    const QString decoded = utf8Text(QByteArray::fromPercentEncoding(raw));
    // Signed text: the API key, then the middle part, then the sorted decoded query pairs; its MD5
    // must equal the first part.
    return md5(Server::apiSignKey() + parts[1] + sortedJoin(decoded.split(QLatin1Char('&')))) == parts[0];
}

bool accountTkValid(const Request& request, const QString& address) {
    const QStringList parts = QString::fromUtf8(request.header("TK")).split(QLatin1Char('.'));
    // The account form has two parts, "<md5>.<middle>", and its signature also covers the full
    // address that was posted to.
    if (parts.size() != 2) return false;
    QStringList pieces;
    for (const auto& [k, v] : request.formPairs())
        pieces.append(k + QLatin1Char('=') + v);
    // Two or more pairs are sorted and joined with '&'; a single pair is used as it stands, and no
    // pairs give empty text.
    const QString t = pieces.size() > 1 ? sortedJoin(pieces) : pieces.join(QString());
    return md5(Server::accountSignKey() + parts[1] + address + t) == parts[0];
}

// Fixture-backed routes go through signedApi. The message, getUserkey, GeetestShow and cdn routes
// answer without any signature check.
void registerApiEndpoints(Server& server) {
    server.route("GET", QStringLiteral("/channel"),
                 signedApi([](const Request&) { return fixtureJson("channel_list.json"); }));
    for (const char* path : {"/filter/list", "/filtervip/list"})
        server.route("GET", QString::fromLatin1(path),
                     signedApi([](const Request&) { return fixtureJson("filter_list.json"); }));
    server.route("GET", QStringLiteral("/play/vlist"),
                 signedApi([](const Request&) { return fixtureJson("variety_list.json"); }));
    server.route("GET", QStringLiteral("/play"),
                 signedApi([](const Request&) { return fixtureJson("play_info.json"); }));
    server.route("GET", QStringLiteral("/yuanxian/updTicket"),
                 signedApi([](const Request&) { return envelope(boost::json::object()); }));
    // The "*" method lets dynamic.php answer any method; dynamicPhp does its own signature checks.
    server.route("*", QStringLiteral("/android/dynamic.php"), dynamicPhp);
    server.route("GET", QStringLiteral("/android/mod/mob/ctl/listalbum60/*"),
                 signedApi([](const Request&) { return fixtureJson("filter_video_list.json"); }));
    server.route("GET", QStringLiteral("/android/mod/mob/ctl/dayplaytop/*"),
                 signedApi([](const Request&) { return fixtureJson("leader_board.json"); }));
    server.route("GET", QStringLiteral("/android/mod/minfo/ctl/message/*"), [](const Request&) {
        return envelope(
            {{"90009", {{"message", "会员专享 首月仅需9.9元"}, {"type", "1"}}}, {"90010", "纯文本提示"}});
    });
    server.route("GET", QStringLiteral("/web/profile/getUserkey"), [](const Request& r) {
        // Uses the same "tk-" token rule as getUserByTk; a known token always gets the same fixed
        // userKey.
        if (!profileFor(r.queryValue(QStringLiteral("sso_tk"))))
            return Reply::text(dump({{"errorCode", "1002"}, {"message", "未登录"}}));
        return Reply::text(dump({{"errorCode", "0"}, {"bean", {{"userKey", "uk-5f3a9c"}}}}));
    });
    server.route("POST", QStringLiteral("/web/verify/GeetestShow"), [](const Request&) {
        return Reply::json(
            dump({{"errorCode", "0"}, {"bean", {{"img", "data:image/webp;base64,UklGRg=="}}}}));
    });
    // The server is captured by reference, so it must outlive its routes. The signature is checked
    // against origin plus path, and a failure gets errorCode "1003" with HTTP 403.
    server.route("POST", QStringLiteral("/sdkAccount/delTokenAction"), [&server](const Request& r) {
        if (!accountTkValid(r, server.origin() + r.path))
            return Reply::json(dump({{"errorCode", "1003"}, {"message", "签名错误"}}), 403);
        return Reply::json(dump({{"errorCode", "0"}, {"message", ""}}));
    });
    server.route("GET", QStringLiteral("/cdn/gslb"),
                 [](const Request&) { return fixtureJson("cdn_url.json"); });
    server.route("GET", QStringLiteral("/cdn/empty"), [](const Request&) {
        // Answers status 204, with every other field left empty.
        return Reply{204, {}, "text/plain", {}};
    });
}

} // namespace standin
