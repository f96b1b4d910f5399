#pragma once

#include "base/enums.h"
#include "models/data_center_model.h"
#include "tools/ov_data_center_enums.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// One report as ordered key/value texts.
using ReportMap = QList<QPair<QString, QString>>;

// Platform constants of the reports.
namespace DataCenterConfig {
#ifdef Q_OS_MACOS
inline constexpr auto OV_DATA_CENTER_P3VALUE = "008";
inline constexpr auto OV_DATA_CENTER_BROWSER = "safari";
inline constexpr auto OV_DATA_CENTER_BRAND = "mac";
inline constexpr auto OV_DATA_CENTER_OPSYSTEM = "macOS";
#else
inline constexpr auto OV_DATA_CENTER_P3VALUE = "009";
inline constexpr auto OV_DATA_CENTER_BROWSER = "ie";
inline constexpr auto OV_DATA_CENTER_BRAND = "windows";
inline constexpr auto OV_DATA_CENTER_OPSYSTEM = "windows";
#endif
} // namespace DataCenterConfig

// The report types' endpoints and the offline cache of unsent reports.
class OVDataCenter {
public:
    // The path after the base ("lg/?" ...); "" for a type that cannot be sent.
    static QString path(OVDataCenterStatisticsType type);
    // "http://<host>/" or "http://<host>/m/"; "" when the host is not configured.
    static QString base(OVDataCenterStatisticsType type);
    // KVAction, KVLogin, KVLogout, KVEnv and KVPlay.
    static bool isCachedType(OVDataCenterStatisticsType type);
    // Writes the report to the cache folder (atomically, owner-only; the write is not waited
    // for) and returns the file's name, "" when nothing was cached.
    static QCoro::Task<QString> cacheStatisticsWithType(OVDataCenterStatisticsType type, QString content);
};

// Usage and playback reports to the data centre: the query formatting, the transport with its
// offline cache and resend, and the virtual login, logout, environment and action reports.
// Every operation is started without waiting; no failure reaches the caller (an unsent report
// of a cached type is kept as a file and resent after the next virtual-login check).
class DataReportUtils {
public:
    using Callback = std::function<void()>;

    // key=value pairs joined by "&": an empty value is "-" for a required key and left out
    // otherwise; a value holding "&", "=" or a CJK character goes through encodeURI.
    static QString formatContentWithRawData(const ReportMap& map, const QStringList& required);
    // ECMAScript encodeURI of the UTF-8 bytes (keeps ;,/?:@&=+$-_.!~*'()#, letters and digits).
    static QString encodeURI(const QString& text);

    // Sends one report; exactly one callback runs (none on success without a success callback).
    static QCoro::Task<void> sendStatistics(OVDataCenterStatisticsType type, QString content, Callback success,
                                            Callback failure);
    // Online: sends, caching the report when the send fails. Offline: caches it (Action and
    // KVAction reports are dropped).
    static QCoro::Task<void> sendStatisticsWithType(OVDataCenterStatisticsType type, QString content);
    static QCoro::Task<void> sendDictStatisticsWithType(OVDataCenterStatisticsType type, ReportMap map,
                                                        QStringList required);
    // Resends the cache oldest first, deleting each file once it is delivered. One resend runs
    // at a time; one asked for meanwhile runs once after it.
    static QCoro::Task<void> sendCachedStatistics();

    static QString basename(const QString& path);
    static OVDataCenterStatisticsType getStatisticsTypeByCachedFilename(const QString& name);
    static QString generateRandomValue();
    // The player's "ref": 031_-_-_-_- for position -1.
    static QString queryRefWithPageid(int position);
    // "macid", "winid" or "destopid".
    static QString platformIdKey();
    // Microseconds since the epoch, in decimal.
    static QString currentMicroseconds();
    // The launch type as the launch report sends it: "1" normal, "4" first of the day.
    static QString launchTypeValue(LaunchType type);

    // The virtual-login check, then the resend of the cache.
    static QCoro::Task<void> login();
    // Quit action, logout and environment reports.
    static QCoro::Task<void> logoutp();
    static QCoro::Task<void> addLaunchTime(double launchSeconds, double secondSeconds, LaunchType type);
    static QCoro::Task<void> addLoginData(OVDCLoginStatus status);
    static QCoro::Task<void> addActionData(DataCenterModel model);
    static QCoro::Task<void> sendActionStatisticsWithRawData(ReportMap map, QStringList required,
                                                             OVDCActionCode code);
    static QCoro::Task<void> sendActionStatisticsWithUrlContent(QString content, OVDCActionCode code);

    // Installs the start-up and window hooks (done once when the library loads).
    static void installHooks();
};
