#pragma once

#include "base/enums.h"

#include <QCoro/QCoroTask>
#include <QString>
#include "generated/json/base/json_value.h"

// What the client knows about its build and this run: product code and web channel, the geo
// data the service returned, and the launch bookkeeping (start time, first launch of the day,
// new install, launch-time report).
class AppConfig {
public:
    static QString pcode();
    static QString webch();
    // The web channel of any product code; "vora" for codes outside the known table.
    static QString webchOf(const QString& pcode);

    // The stored geo data in stored order; an empty object when none (or none usable).
    static JsonValue getGeoData();
    // Replaces the stored geo data ("VoraDeviceGeo").
    static void saveGeoData(const JsonValue& geo);
    // The geo data's "country", or "CN".
    static QString getLocationCountryCode();

    // Notes the launch start and sends the virtual-login report before its first wait; then
    // opens the history database and starts the cloud sync.
    static QCoro::Task<void> appLaunchStart();
    static void checkIsNewUser();
    static void appLaunchFinish();

    static qint64 launchStartTime();
    static LaunchType launchType();
    static bool isNewUser();

    // Forgets this run's bookkeeping (tests only).
    static void resetForTests();
};

// Constants of the build, and the service addresses derived from the deployment settings.
// An address whose host is not configured is "".
class ConstConfig {
public:
    static QString currentPCode();
    // https://<user API host>/android/dynamic.php
    static QString userRequestUrl();
    // http://<search host>/
    static QString searchBaseUrl();
    // The update feed on the recommendation host ("platfrom=2" on Windows, else "=1").
    static QString appUpdateURL();
};
