#include "base/service_config.h"

#include "tools/log.h"

#include <QSettings>
#include <QStandardPaths>

ServiceConfig& ServiceConfig::instance()
{
    static ServiceConfig config;
    return config;
}

ServiceConfig::ServiceConfig() { reload(); }

void ServiceConfig::reload(const QString& path)
{
    m_values.clear();
    m_reportedMissing.clear();
    m_path = path.isEmpty() ? QStandardPaths::locate(QStandardPaths::AppConfigLocation, QStringLiteral("service.ini"))
                            : path;
    if (m_path.isEmpty()) {
        Log::e(QStringLiteral("service.ini not found; service requests will fail"));
        return;
    }
    QSettings ini(m_path, QSettings::IniFormat);
    for (const QString& key : ini.allKeys()) m_values.insert(key, ini.value(key).toString().trimmed());
}

QString ServiceConfig::keyOf(Host role)
{
    switch (role) {
    case Host::MobileApi: return QStringLiteral("hosts/mobile_api");
    case Host::DynamicApi: return QStringLiteral("hosts/dynamic_api");
    case Host::UserApi: return QStringLiteral("hosts/user_api");
    case Host::StaticList: return QStringLiteral("hosts/static_list");
    case Host::StaticApp: return QStringLiteral("hosts/static_app");
    case Host::Account: return QStringLiteral("hosts/account");
    case Host::Purchase: return QStringLiteral("hosts/purchase");
    case Host::Search: return QStringLiteral("hosts/search");
    case Host::Recommend: return QStringLiteral("hosts/recommend");
    case Host::MiniSite: return QStringLiteral("hosts/mini_site");
    case Host::WebHome: return QStringLiteral("hosts/web_home");
    case Host::DataCenter: return QStringLiteral("hosts/data_center");
    case Host::AdStatistics: return QStringLiteral("hosts/ad_stats");
    }
    return QString();
}

QString ServiceConfig::value(const QString& key) const
{
    const QString v = m_values.value(key);
    if (v.isEmpty() && !m_reportedMissing.contains(key)) {
        m_reportedMissing.insert(key);
        Log::e(QStringLiteral("service.ini: %1 is not set").arg(key));
    }
    return v;
}

QString ServiceConfig::host(Host role) const
{
    QString v = value(keyOf(role));
    while (v.endsWith(QLatin1Char('/'))) v.chop(1);
    return v;
}

QString ServiceConfig::apiSignKey() const
{
#ifdef Q_OS_MACOS
    return value(QStringLiteral("signing/api_key_mac"));
#else
    return value(QStringLiteral("signing/api_key"));
#endif
}

QString ServiceConfig::apiAppId() const
{
#ifdef Q_OS_MACOS
    return value(QStringLiteral("signing/api_appid_mac"));
#else
    return value(QStringLiteral("signing/api_appid"));
#endif
}

QString ServiceConfig::accountSignKey() const { return value(QStringLiteral("signing/account_key")); }

QString ServiceConfig::passwordLoginSalt() const { return value(QStringLiteral("login/password_salt")); }
