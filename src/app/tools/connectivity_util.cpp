/*
 * Answers whether the platform reports a network connection and over which medium, using Qt's
 * network-information backend, which is loaded lazily on first use. In both queries a test
 * override held in a function-local optional takes precedence over the backend. With no backend or
 * no instance, the state counts as online and the medium as "other".
 */
#include "tools/connectivity_util.h"

#include "tools/log.h"

#include <QNetworkInformation>

namespace {

// Loaded once for the run; nothing when no backend is available here.
QNetworkInformation* checker()
{
    // The flag makes the backend load be attempted, and its failure logged, only once per run;
    // later calls just return whatever instance exists, possibly none.
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            Log::d(QStringLiteral("no network-information backend; connectivity counts as online"));
    }
    return QNetworkInformation::instance();
}

std::optional<bool>& forcedState()
{
    static std::optional<bool> state;
    return state;
}

bool reportsOffline(const QNetworkInformation* info)
{
    // A forced state wins over the platform: forced online reports false, forced offline reports
    // true.
    if (forcedState()) return !*forcedState();
    return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace

void ConnectivityUtil::setStateForTests(std::optional<bool> online) { forcedState() = online; }

QCoro::Task<bool> ConnectivityUtil::isNetworkConnected()
{
    if (forcedState()) co_return *forcedState();
    co_return !reportsOffline(checker());
}

QCoro::Task<QString> ConnectivityUtil::currentNetType()
{
    // The override only knows online or offline, so it maps to "ethernet" or "none" rather than to
    // a real medium.
    if (forcedState()) co_return *forcedState() ? QStringLiteral("ethernet") : QStringLiteral("none");
    const QNetworkInformation* info = checker();
    if (reportsOffline(info)) co_return QStringLiteral("none");
    if (!info) co_return QStringLiteral("other");
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: co_return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::Cellular: co_return QStringLiteral("mobile");
    case QNetworkInformation::TransportMedium::WiFi: co_return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Bluetooth: co_return QStringLiteral("bluetooth");
    case QNetworkInformation::TransportMedium::Unknown: co_return QStringLiteral("other");
    }
    // Reached only for a medium value outside the cases listed above.
    co_return QStringLiteral("none");
}
