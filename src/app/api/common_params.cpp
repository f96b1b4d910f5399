#include "api/common_params.h"

#include "base/service_config.h"
#include "tools/storages.h"

#include <QNetworkInformation>
#include <QSysInfo>

namespace CommonParams {

QString pcode()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("011410000");
#else
    return QStringLiteral("011310000");
#endif
}

JsonValue geoData()
{
    const QString text = Storages::getString(QStringLiteral("VoraDeviceGeo"));
    if (text.isEmpty()) return JsonValue::object();
    JsonValue v = JsonValue::parse(text.toStdString(), nullptr, false);
    if (!v.is_object()) return JsonValue::object();
    return v;
}

QString countryCode()
{
    const JsonValue geo = geoData();
    auto it = geo.find("country");
    if (it == geo.end() || !it->is_string()) return QStringLiteral("CN");
    return QString::fromStdString(it->get<std::string>());
}

QCoro::Task<QString> deviceId()
{
    QString id = Storages::getString(QStringLiteral("deviceId"));
    if (!id.isEmpty()) co_return id;
    id = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
    if (!id.isEmpty()) Storages::setString(QStringLiteral("deviceId"), id);
    co_return id;
}

QCoro::Task<bool> isNetworkConnected()
{
    // The glib backend reports Online whenever there is a default route; Unknown counts as
    // online and the request's own error decides.
    if (!QNetworkInformation::instance()) QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const auto* info = QNetworkInformation::instance();
    co_return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString userRequestUrl() { return ServiceConfig::instance().host(ServiceConfig::Host::UserApi) + QStringLiteral("/android/dynamic.php"); }

QString dynamicApiUrl()
{
    return ServiceConfig::instance().host(ServiceConfig::Host::DynamicApi) + QStringLiteral("/android/dynamic.php");
}

namespace {
void addGeo(ParamMap& map)
{
    const JsonValue geo = geoData();
    for (auto it = geo.begin(); it != geo.end(); ++it)
        params::set(map, QString::fromStdString(it.key()), params::fromJson(it.value()));
}
} // namespace

void addCommonQuery(ParamMap& map)
{
    params::set(map, QStringLiteral("version"), QString::fromLatin1(kClientVersion));
    params::set(map, QStringLiteral("pcode"), pcode());
    addGeo(map);
    params::set(map, QStringLiteral("region"), countryCode());
    params::set(map, QStringLiteral("lang"), QStringLiteral("chs"));
}

ParamMap baseMap()
{
    ParamMap map{{QStringLiteral("pcode"), pcode()}, {QStringLiteral("version"), QString::fromLatin1(kClientVersion)}};
    addGeo(map);
    params::set(map, QStringLiteral("region"), countryCode());
    params::set(map, QStringLiteral("lang"), QStringLiteral("chs"));
    return map;
}

} // namespace CommonParams
