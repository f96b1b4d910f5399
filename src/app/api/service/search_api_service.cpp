#include "api/service/search_api_service.h"

#include "api/http_transport.h"
#include "api/request_params.h"
#include "base/app_config.h"
#include "base/service_config.h"
#include "base/user_info_server.h"
#include "tools/log.h"
#include "tools/util.h"

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

HttpTransport& transport()
{
    // One manager for all search requests, with the limits every other client has.
    static HttpTransport t(HttpTransport::Logging::Headers, HttpTimeouts{});
    return t;
}

// The base text followed by the encoded pairs, kept as sent: QUrl must not re-encode the
// escapes or fold the path's leading "//".
QUrl compose(const QString& prefix, const ParamMap& query)
{
    const QByteArray encoded = prefix.toUtf8() + params::encode(query);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QCoro::Task<ParamMap> commonPairs(bool withPaging)
{
    const QString deviceId = co_await Util::getDeiviceId();
    ParamMap pairs{{s("from"), s("mobile_05")},
                   {s("uid"), UserInfoServer::getUid()},
                   {s("lang"), s("chs")},
                   {s("device_id"), deviceId},
                   {s("city_info"), AppConfig::getLocationCountryCode()},
                   {s("version"), s("1.0.2")},
                   {s("ph"), s("420029")}};
    if (withPaging) {
        pairs.append({s("pn"), s("1")});
        // Sent as this very text, percent signs included; the encoder escapes it like any value.
        pairs.append({s("dt"), s("1%2C2%2C3%2C4%2C6")});
        pairs.append({s("ps"), s("20")});
        pairs.append({s("splatid"), s("1002")});
        pairs.append({s("stat"), s("album")});
    }
    co_return pairs;
}

QCoro::Task<std::optional<JsonValue>> fetchObject(QUrl url)
{
    // An address without a host (no search host configured) is refused by the transport.
    HttpResult result = co_await transport().send("GET", url, {});
    if (result.failed || !result.body) {
        Log::e(s("search request failed: ") + result.errorText);
        co_return std::nullopt;
    }
    std::optional<JsonValue> object = result.body->takeObject();
    if (!object) Log::e(s("search answer is not a JSON object"));
    co_return object;
}

} // namespace

QCoro::Task<QUrl> SearchApiService::suggestUrl(QString text)
{
    ParamMap pairs = co_await commonPairs(false);
    pairs.append({s("t"), s("all")});
    pairs.append({s("contentRating"), s("620001")});
    pairs.append({s("splatid"), s("1002")});
    pairs.append({s("q"), text});
    pairs.append({s("jf"), s("1")});
    // The base ends with "/", so the path on the wire starts with "//"; the query starts with "&".
    co_return compose(ConstConfig::searchBaseUrl() + s("/zomir/apisuggest_json.so?&"), pairs);
}

QCoro::Task<QUrl> SearchApiService::searchUrl(QString query, std::optional<QString> cg, bool allCategory)
{
    ParamMap pairs;
    if (!allCategory) {
        pairs.append({s("wd"), query});
        if (cg) pairs.append({s("cg"), *cg});
    }
    pairs.append(co_await commonPairs(true));
    if (allCategory) pairs.append({s("wd"), query});
    co_return compose(ConstConfig::searchBaseUrl() + s("/zomir/apiso_json.so?"), pairs);
}

QCoro::Task<QUrl> SearchApiService::guessLikeUrl(QString albumId)
{
    const QString deviceId = co_await Util::getDeiviceId();
    const QString host = ServiceConfig::instance().host(ServiceConfig::Host::Recommend);
    const ParamMap pairs{{s("albumid"), albumId}, {s("uid"), UserInfoServer::getUid()}, {s("devid"), deviceId},
                         {s("num"), s("99")}};
    co_return compose(host + s("/android/dynamic.php?mod=recs&ctl=client&act=searchrecommend&goflag=1&"), pairs);
}

QCoro::Task<std::optional<JsonValue>> SearchApiService::requestSuggest(QString text)
{
    co_return co_await fetchObject(co_await suggestUrl(std::move(text)));
}

QCoro::Task<std::optional<JsonValue>> SearchApiService::requestSearch(QString query, std::optional<QString> cg)
{
    co_return co_await fetchObject(co_await searchUrl(std::move(query), std::move(cg), false));
}

QCoro::Task<std::optional<JsonValue>> SearchApiService::requestSearchAllCategory(QString query)
{
    co_return co_await fetchObject(co_await searchUrl(std::move(query), std::nullopt, true));
}

QCoro::Task<std::optional<JsonValue>> SearchApiService::requestGuessLike(QString albumId)
{
    co_return co_await fetchObject(co_await guessLikeUrl(std::move(albumId)));
}
