/*
 * Answers build and run questions for start-up: the product code and its channel name, the geo
 * data kept in Storages, and the launch bookkeeping held in one RunState for the process.
 * appLaunchStart records the start time that appLaunchFinish later subtracts, so it must run
 * first. checkIsNewUser must run before isNewUser is read. Service addresses are built from
 * ServiceConfig hosts and come out empty when a host is not set.
 */
#include "base/app_config.h"

#include "base/app_seams.h"
#include "base/service_config.h"
#include "tools/clock.h"
#include "tools/log.h"
#include "tools/storages.h"

#include <cmath>

namespace {

const QString kGeo = QStringLiteral("VoraDeviceGeo");
const QString kDateHasChanged = QStringLiteral("kDateHasChanged");
const QString kNewUser = QStringLiteral("VoraDesktopNewUser");

// Per-process launch state; only resetForTests returns it to these defaults.
struct RunState {
    qint64 launchStartTime = 0;
    LaunchType launchType = LaunchType::LaunchType_Normal;
    bool isNewUser = false;
};

RunState& run()
{
    static RunState state;
    return state;
}

QDateTime now() { return Clock::now(); }

} // namespace

QString AppConfig::pcode()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("011410000");
#else
    return QStringLiteral("011310000");
#endif
}

QString AppConfig::webch() { return webchOf(ConstConfig::currentPCode()); }

QString AppConfig::webchOf(const QString& code)
{
    if (code == QLatin1String("011410000")) return QStringLiteral("mac");
    if (code == QLatin1String("011310000")) return QStringLiteral("windows");
    if (code == QLatin1String("011310001")) return QStringLiteral("lenovo");
    if (code == QLatin1String("011310002")) return QStringLiteral("huawei");
    if (code == QLatin1String("011310003")) return QStringLiteral("360");
    return QStringLiteral("vora");
}

JsonValue AppConfig::getGeoData()
{
    const QString text = Storages::getString(kGeo);
    if (text.isEmpty()) return JsonObject();
    const QByteArray utf8 = text.toUtf8();
    auto geo = jsonv::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    // Unparsable text or a value that is not an object falls back to an empty object, just like a
    // missing key.
    if (!geo || !geo->is_object()) return JsonObject();
    return std::move(*geo);
}

void AppConfig::saveGeoData(const JsonValue& geo)
{
    Storages::setString(kGeo, QString::fromStdString(jsonv::print(geo)));
}

QString AppConfig::getLocationCountryCode()
{
    const auto geo = getGeoData();
    const auto country = jsonv::findString(geo, "country");
    // A missing country falls back to CN.
    if (!country) return QStringLiteral("CN");
    return QString::fromUtf8(country->data(), qsizetype(country->size()));
}

QCoro::Task<void> AppConfig::appLaunchStart()
{
    run().launchStartTime = now().toMSecsSinceEpoch();
    // Reset to Normal here; appLaunchFinish may raise it to First.
    run().launchType = LaunchType::LaunchType_Normal;
    AppSeams::call(AppSeams::instance().virtualLogin);
    // The rest runs on its own; main has gone on by now.
    if (auto open = AppSeams::instance().openHistoryDatabase) co_await open();
    AppSeams::call(AppSeams::instance().syncHistoryWithCloud);
}

void AppConfig::checkIsNewUser()
{
    // Any stored value below 1 marks a new install. Writing 1 right after means only the first run
    // after install sees true, while a repeat call in the same run keeps it true.
    if (Storages::getInt(kNewUser) < 1) run().isNewUser = true;
    Storages::setInt(kNewUser, 1);
}

void AppConfig::appLaunchFinish()
{
    const QDateTime current = now();
    const QDateTime last = QDateTime::fromString(Storages::getString(kDateHasChanged), Qt::ISODateWithMs);
    // This is a first launch of the day when no valid stored stamp exists or its local date
    // differs from today's; the stamp is rewritten only in that case.
    const bool newDay = !last.isValid() || last.toLocalTime().date() != current.toLocalTime().date();
    if (newDay) {
        Storages::setString(kDateHasChanged, current.toLocalTime().toString(Qt::ISODateWithMs));
        run().launchType = LaunchType::LaunchType_First;
    }
    const qint64 elapsed = current.toMSecsSinceEpoch() - run().launchStartTime;
    // Whole seconds, truncated: 2750 ms gives 2, and a zero or negative span gives 0.
    const double seconds = elapsed > 0 ? double(elapsed / 1000) : 0.0;
    Log::d(QStringLiteral("launch %1 s, %2").arg(seconds).arg(enumText(run().launchType)));
    if (const auto& report = AppSeams::instance().addLaunchTime) report(seconds, 0.0, run().launchType);
}

qint64 AppConfig::launchStartTime() { return run().launchStartTime; }
LaunchType AppConfig::launchType() { return run().launchType; }
bool AppConfig::isNewUser() { return run().isNewUser; }

void AppConfig::resetForTests() { run() = RunState{}; }

QString ConstConfig::currentPCode()
{
    // Computed on the first call and kept for the rest of the process.
    static const QString code = AppConfig::pcode();
    return code;
}

namespace {
QString addressOn(ServiceConfig::Host role, const QString& rest)
{
    const QString origin = ServiceConfig::instance().host(role);
    // An unset host yields an empty address rather than the bare path.
    return origin.isEmpty() ? QString() : origin + rest;
}
} // namespace

QString ConstConfig::userRequestUrl()
{
    return addressOn(ServiceConfig::Host::UserApi, QStringLiteral("/android/dynamic.php"));
}

QString ConstConfig::searchBaseUrl() { return addressOn(ServiceConfig::Host::Search, QStringLiteral("/")); }

QString ConstConfig::appUpdateURL()
{
#ifdef Q_OS_WIN
    const QString platform = QStringLiteral("2");
#else
    const QString platform = QStringLiteral("1");
#endif
    return addressOn(ServiceConfig::Host::Recommend,
                     QStringLiteral("/android/index.php?mod=stat&ctl=download&act=getxml&platfrom=") + platform);
}
