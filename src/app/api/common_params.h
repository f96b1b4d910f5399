#pragma once

#include "api/request_params.h"

#include <QCoro/QCoroTask>
#include <QString>

// What the request builders read of the configuration, the preferences and the platform,
// gathered in one place so the clients stay independent of where each value lives.
namespace CommonParams {

inline constexpr auto kClientVersion = "1.0.2";

QString pcode();
// The stored geo data in its stored order; an empty object when none is stored.
JsonValue geoData();
// The geo data's "country", "CN" when there is none.
QString countryCode();
QCoro::Task<QString> deviceId();
QCoro::Task<bool> isNetworkConnected();

// The user API's entry point ("/android/dynamic.php" on the user API host).
QString userRequestUrl();
// The dynamic API's entry point.
QString dynamicApiUrl();

// The common query in this order: version, pcode, the geo pairs, region, lang (JSON client).
void addCommonQuery(ParamMap& map);
// The base map of the form-post clients: pcode, version, the geo pairs, region, lang.
ParamMap baseMap();

} // namespace CommonParams
