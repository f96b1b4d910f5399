#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Network state from the platform. An unknown state counts as online: the requests themselves
// then decide.
class ConnectivityUtil {
public:
    // False only when the platform reports no connection.
    static QCoro::Task<bool> isNetworkConnected();
    // "mobile", "wifi", "ethernet", "vpn", "bluetooth", "other" or "none".
    static QCoro::Task<QString> currentNetType();

    // Replaces the platform's answer (tests only): online or offline; nothing restores it.
    static void setStateForTests(std::optional<bool> online);
};
