/*
 * Builds request addresses and sends GET requests for three service families: the mobile API host
 * (fixed paths under its base), the dynamic entry point (chosen by mod/ctl/act query pairs), and
 * the static list host (every parameter written as a path segment, ending in ".mindex.html"). The
 * static-list builders escape service-given values with params::pathSegment. They refuse to build
 * an address when a value, or any stored geo key or value, would decode to a "." or ".." segment.
 * The request wrappers turn that empty address into a -1 failure before anything reaches the
 * network.
 */
#include "api/service/app_api_service.h"

#include "api/api_base.h"
#include "api/common_params.h"
#include "base/service_config.h"

#include <QUrl>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
// A service-given value that would stand as a "." or ".." segment (the path would climb).
bool dotSegment(const QString& value) {
    return value == QLatin1String(".") || value == QLatin1String("..");
}
// Escaped dots count too: the network layer reads "%2E" as ".".
bool hasDotSegment(const QString& path) {
    // Each "/"-separated piece is percent-decoded before the test, so "a/%2e%2E/b" is caught as
    // ".." while "a/.x/b" passes; an empty path gives one empty piece and returns false.
    for (const QString& piece : path.split(QLatin1Char('/')))
        if (dotSegment(QUrl::fromPercentEncoding(piece.toUtf8()))) return true;
    return false;
}
// Declared ahead and defined after the service classes, because it calls PomerApiService::geoPath.
bool geoHasDotSegment();
} // namespace

QString AppApiService::baseURL() {
    return ServiceConfig::instance().host(ServiceConfig::Host::MobileApi);
}

QCoro::Task<ApiBaseModel> AppApiService::requestChannelWall() {
    const QString url = baseURL() + s("/channel");
    co_return co_await ApiBase::sharedInstance().get(url);
}

QCoro::Task<ApiBaseModel> AppApiService::requestFilterList(bool isVip) {
    // isVip only switches the middle segment: "/filtervip/list" or "/filter/list" on the same
    // host.
    const QString url = baseURL() + s("/") + (isVip ? s("filtervip") : s("filter")) + s("/list");
    co_return co_await ApiBase::sharedInstance().get(url);
}

QCoro::Task<ApiBaseModel> AppApiService::requestVarietyList(QString pid, QString year) {
    ParamMap query{{s("pid"), pid}};
    // An empty year is left out of the query rather than sent as an empty value.
    if (!year.isEmpty()) query.append({s("year"), year});
    const QString url = baseURL() + s("/play/vlist");
    co_return co_await ApiBase::sharedInstance().get(url, query);
}

QString DynamicApiService::baseURL() {
    return CommonParams::dynamicApiUrl();
}

QCoro::Task<ApiBaseModel> DynamicApiService::requestChannelData(QString channelId, QString pageId) {
    ParamMap query;
    // Channel "3000" uses the home55 controller and sends no pageid; every other id uses
    // channelindex55 with pageId, even when pageId is empty.
    if (channelId == s("3000"))
        query = {{s("mod"), s("mob")}, {s("ctl"), s("home55")}, {s("act"), s("index")}};
    else
        query = {{s("mod"), s("mob")},
                 {s("ctl"), s("channelindex55")},
                 {s("act"), s("index")},
                 {s("pageid"), pageId}};
    co_return co_await ApiBase::sharedInstance().get(baseURL(), query);
}

QCoro::Task<ApiBaseModel> DynamicApiService::requestGeoLocationData() {
    const ParamMap query{
        {s("luamod"), s("main")}, {s("mod"), s("mob")}, {s("ctl"), s("geo")}, {s("act"), s("index")}};
    co_return co_await ApiBase::sharedInstance().get(baseURL(), query);
}

QCoro::Task<ApiBaseModel> DynamicApiService::requestLaunchAppApiData() {
    const ParamMap query{{s("mod"), s("minfo")}, {s("ctl"), s("apistatus")}, {s("act"), s("index")}};
    co_return co_await ApiBase::sharedInstance().get(baseURL(), query);
}

namespace {
bool geoHasDotSegment() {
    // Checks the geo path after escaping; hasDotSegment decodes each piece, so an escaped geo
    // value that decodes to a dot segment still counts.
    return hasDotSegment(PomerApiService::geoPath());
}
} // namespace

QString PomerApiService::baseURL() {
    return ServiceConfig::instance().host(ServiceConfig::Host::StaticList) + s("/android");
}

QString PomerApiService::geoPath() {
    QString out;
    const JsonValue geo = CommonParams::geoData();
    // Geo data that is not a JSON object yields "", and the lists then carry no geo segments; each
    // pair becomes "key/value/" in the object's order, e.g. {"city":"x"} gives "city/x/".
    if (const JsonObject* pairs = geo.if_object())
        for (const auto& item : *pairs)
            out += params::pathSegment(jsonconv::qtext(item.key())) + s("/") +
                   params::pathSegment(params::textOf(params::fromJson(item.value()))) + s("/");
    return out;
}

QString PomerApiService::filterVideoListUrl(const QString& cg, const QString& filterPath, bool isVip,
                                            int page, const QString& uid) {
    // The filter path is the caller's own "/"-joined segments; ids from the service are escaped.
    // A value that would stand as a dot segment gives no address at all.
    if (dotSegment(cg) || dotSegment(uid) || geoHasDotSegment()) return QString();
    // filterPath is appended unescaped, so it is checked piece by piece after decoding.
    if (hasDotSegment(filterPath)) return QString();
    QString url = baseURL() + s("/mod/mob/ctl/listalbum60/act/index/src/1/cg/");
    url += params::pathSegment(cg) + s("/") + filterPath + s("/ph/") + s("420029") + s("/");
    if (isVip) url += s("pt/141003/");
    // Page size is fixed at 32; e.g. cg "5", filterPath "a/b", page 2, not VIP, empty uid gives
    // ".../cg/5/a/b/ph/420029/pn/2/ps/32/uid/0/vip/0/pcode/...".
    url += s("pn/") + QString::number(page) + s("/ps/") + QString::number(32) + s("/uid/") +
           (uid.isEmpty() ? s("0") : params::pathSegment(uid));
    url += s("/vip/") + (isVip ? s("1") : s("0"));
    url += s("/pcode/") + CommonParams::pcode() + s("/version/") + s(CommonParams::kClientVersion) + s("/");
    // geoPath already ends each pair with "/", so "lang/..." follows it directly.
    url += geoPath() + s("lang/chs/region/CN.mindex.html");
    return url;
}

QString PomerApiService::leaderBoardUrl(const QString& cid) {
    if (dotSegment(cid) || geoHasDotSegment()) return QString();
    return baseURL() + s("/mod/mob/ctl/dayplaytop/act/index/cid/") + params::pathSegment(cid) + s("/pcode/") +
           CommonParams::pcode() + s("/version/") + s(CommonParams::kClientVersion) + s("/") + geoPath() +
           s("lang/chs/region/CN.mindex.html");
}

QCoro::Task<ApiBaseModel> PomerApiService::requestFilterVideoList(QString cg, QString filterPath, bool isVip,
                                                                  int page, QString uid) {
    const QString url = filterVideoListUrl(cg, filterPath, isVip, page, uid);
    // A refused address comes back as a -1 failure model here, so no request goes out.
    if (url.isEmpty()) co_return ApiBaseModel::failure(-1, s("refused address"));
    co_return co_await ApiBase::sharedInstance().get(url);
}

QCoro::Task<ApiBaseModel> PomerApiService::requestLeaderBoardVideoList(QString cid) {
    const QString url = leaderBoardUrl(cid);
    if (url.isEmpty()) co_return ApiBaseModel::failure(-1, s("refused address"));
    co_return co_await ApiBase::sharedInstance().get(url);
}
