/*
 * Gathers configuration values in one namespace and fills the common request maps. The getters
 * only delegate, and both map builders use addGeo, so the geo pairs always sit between
 * pcode/version and region/lang.
 */
#include "api/common_params.h"

#include "base/app_config.h"
#include "base/service_config.h"
#include "tools/connectivity_util.h"
#include "tools/util.h"

namespace CommonParams {

QString pcode() {
    return ConstConfig::currentPCode();
}

JsonValue geoData() {
    return AppConfig::getGeoData();
}

QString countryCode() {
    return AppConfig::getLocationCountryCode();
}

QCoro::Task<QString> deviceId() {
    co_return co_await Util::getDeiviceId();
}

QCoro::Task<bool> isNetworkConnected() {
    co_return co_await ConnectivityUtil::isNetworkConnected();
}

QString userRequestUrl() {
    return ConstConfig::userRequestUrl();
}

QString dynamicApiUrl() {
    return ServiceConfig::instance().host(ServiceConfig::Host::DynamicApi) +
           QStringLiteral("/android/dynamic.php");
}
namespace {
void addGeo(ParamMap& map) {
    const JsonValue geo = geoData();
    // Geo data that is not an object adds nothing. Each pair's JSON value is converted by
    // params::fromJson and set under its own key.
    if (const JsonObject* pairs = geo.if_object())
        for (const auto& item : *pairs)
            params::set(map, jsonconv::qtext(item.key()), params::fromJson(item.value()));
}
} // namespace

void addCommonQuery(ParamMap& map) {
    // The sets follow the documented query order. The encoded query is what prepare() signs, so it
    // feeds the TK signature.
    params::set(map, QStringLiteral("version"), QString::fromLatin1(kClientVersion));
    params::set(map, QStringLiteral("pcode"), pcode());
    addGeo(map);
    params::set(map, QStringLiteral("region"), countryCode());
    params::set(map, QStringLiteral("lang"), QStringLiteral("chs"));
}

ParamMap baseMap() {
    // Starts with pcode before version, the reverse of the order in addCommonQuery.
    ParamMap map{{QStringLiteral("pcode"), pcode()},
                 {QStringLiteral("version"), QString::fromLatin1(kClientVersion)}};
    addGeo(map);
    params::set(map, QStringLiteral("region"), countryCode());
    params::set(map, QStringLiteral("lang"), QStringLiteral("chs"));
    return map;
}

} // namespace CommonParams
