/*
 * Loads the deployment settings from service.ini into a flat key-to-text map when the singleton is
 * first used, and hands them out by role or purpose. When no file can be read, reload keeps the
 * reason in m_notice, and unreachableNotice shows it to the viewer in place of the network hint.
 * Every lookup by key goes through value, which logs each empty key once per load. host also
 * refuses an address that carries user information and strips trailing slashes. Signing keys and
 * the salt are registered with the log mask as they are read, before any getter can return them.
 */
#include "base/service_config.h"

#include "api/log_mask.h"
#include "tools/log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QStandardPaths>

ServiceConfig& ServiceConfig::instance()
{
    static ServiceConfig config;
    return config;
}

// The first call to instance loads the file, so the getters have settings without any start-up
// step; reload replaces them later.
ServiceConfig::ServiceConfig() { reload(); }

namespace {

// A path as the viewer would type it: the home folder as "~".
QString shownPath(const QString& path)
{
    // Only a real home folder is shortened: an empty home or "/" would match nearly every path.
    // The "/" appended in the test keeps home "/home/u" from matching "/home/u2/x". With that
    // home, "/home/u/.config/a/service.ini" shows as "~/.config/a/service.ini".
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace

void ServiceConfig::reload(const QString& path)
{
    // Everything from an earlier load is dropped first, so a failed reload leaves no stale values
    // and missing keys are reported again.
    m_values.clear();
    m_reportedMissing.clear();
    m_notice.clear();
    // locate searches the config folders in order, the user's first, and gives "" when no such
    // file exists anywhere.
    m_path = path.isEmpty() ? QStandardPaths::locate(QStandardPaths::AppConfigLocation, QStringLiteral("service.ini"))
                            : path;
    if (m_path.isEmpty()) {
        // The user's own folder: the one a viewer can write to.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        Log::e(QStringLiteral("service.ini not found (it goes into %1); service requests will fail").arg(folder));
        m_notice = QStringLiteral("缺少服务配置文件，请将 service.ini 放到 %1/").arg(shownPath(folder));
        return;
    }
    const QFileInfo file(m_path);
    QSettings ini(m_path, QSettings::IniFormat);
    // A path given explicitly may be missing or a folder, so the file itself is checked as well as
    // the settings status.
    if (!file.isFile() || !file.isReadable() || ini.status() == QSettings::AccessError) {
        Log::e(QStringLiteral("service.ini at %1 cannot be read; service requests will fail").arg(m_path));
        m_notice = QStringLiteral("无法读取服务配置文件 %1").arg(shownPath(m_path));
        return;
    }
    // A file with no keys counts as malformed too; otherwise the load would hold no hosts and show
    // no notice.
    if (ini.status() == QSettings::FormatError || ini.allKeys().isEmpty()) {
        Log::e(QStringLiteral("service.ini at %1 is not a valid settings file; service requests will fail")
                   .arg(m_path));
        m_notice = QStringLiteral("服务配置文件 %1 格式有误").arg(shownPath(m_path));
        return;
    }
    for (const QString& key : ini.allKeys()) {
        // Values are stored trimmed, so stray spaces in the file never reach an address or a
        // signing key.
        const QString value = ini.value(key).toString().trimmed();
        // The signing keys and the password salt never reach the log, whatever quotes them.
        if ((key.startsWith(QLatin1String("signing/")) && key.contains(QLatin1String("key"))) ||
            key == QLatin1String("login/password_salt"))
            LogMask::registerSecret(value);
        m_values.insert(key, value);
    }
}

QString ServiceConfig::unreachableNotice() const
{
    // Without its settings the client reaches no service at all: saying so beats blaming the network.
    return m_notice.isEmpty() ? QStringLiteral("网络不给力，请检查网络设置") : m_notice;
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
    // Reached only for a value outside the enumeration; the empty key then reads as a missing
    // setting.
    return QString();
}

QString ServiceConfig::value(const QString& key) const
{
    const QString v = m_values.value(key);
    // An empty value counts as missing whether the key is absent or set to nothing.
    // m_reportedMissing is mutable so that this const lookup can remember which keys it has
    // already logged.
    if (v.isEmpty() && !m_reportedMissing.contains(key)) {
        m_reportedMissing.insert(key);
        Log::e(QStringLiteral("service.ini: %1 is not set").arg(key));
    }
    return v;
}

QString ServiceConfig::host(Host role) const
{
    const QString key = keyOf(role);
    QString v = value(key);
    // A password in an address would travel with every request and into every log.
    if (!QUrl(v).userInfo().isEmpty()) {
        // The "#userinfo" suffix gives the refusal its own entry in the same set, so it is logged
        // once and apart from a missing-key report.
        const QString report = key + QStringLiteral("#userinfo");
        if (!m_reportedMissing.contains(report)) {
            m_reportedMissing.insert(report);
            Log::e(QStringLiteral("service.ini: %1 carries user information (user:password@); the host is "
                                  "refused and its requests will fail")
                       .arg(key));
        }
        return QString();
    }
    while (v.endsWith(QLatin1Char('/'))) v.chop(1);
    return v;
}

QString ServiceConfig::apiSignKey() const
{
#ifdef Q_OS_MACOS
    // macOS builds read their own signing key and application id; every other platform reads the
    // shared ones.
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
