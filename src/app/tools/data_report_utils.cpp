/*
 * Builds the app's statistics reports, sends them to the data-centre service and caches the ones
 * that fail. Each report is flattened from an ordered key/value list into a query string
 * (formatContentWithRawData, with nestedValue for the lp/ep/ap fields). The query is appended to a
 * per-type host and path, followed by the run id, and sent as a GET through one process-wide
 * transport. A report of a cached type that fails, or is made offline, is written to a file whose
 * name starts with its type number and write time; sendCachedStatistics later resends those files
 * oldest first and deletes each one that is delivered. The login, logout, launch-time and
 * play-report entry points are installed into the app and player seams while static objects are
 * initialised.
 */
#include "tools/data_report_utils.h"

#include "api/http_transport.h"
#include "api/log_mask.h"
#include "base/app_config.h"
#include "base/app_seams.h"
#include "base/service_config.h"
#include "base/user_info_server.h"
#include "base/player_seams.h"
#include "tools/clock.h"
#include "tools/connectivity_util.h"
#include "tools/file_util.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <chrono>
#include <deque>

namespace {

using Type = OVDataCenterStatisticsType;

// Storage keys: the time of the last counted virtual login in milliseconds, and the uuid stored at
// that login (device id, "_" and that time).
constexpr auto kVirtualLoginTime = "kVirtualLoginTime";
constexpr auto kVirtualLoginUUID = "kVirtualLoginUUID";
// Sent as the "app" piece of every nested value and as the top-level "app" field.
constexpr auto kAppVersion = "1.0.2";
// A cache file above this is no report of ours: it is not read (and not deleted either).
constexpr qint64 kMaxCachedReport = 64 * 1024;

QString s(const char* text) { return QString::fromUtf8(text); }

HttpTransport& transport()
{
    // Reports log their own lines (addresses masked); lives for the process.
    static HttpTransport* t = new HttpTransport(HttpTransport::Logging::None);
    return *t;
}

// Shared by every sendCachedStatistics call: running marks a resend in progress, and again asks
// that resend to list the folder once more when it finishes.
struct ResendState {
    bool running = false;
    bool again = false;
};
ResendState& resendState()
{
    static ResendState state;
    return state;
}

bool needsEncoding(const QString& value)
{
    // Values holding a query separator or Chinese text are run through encodeURI; all others go in
    // as they are.
    return value.contains(QLatin1Char('&')) || value.contains(QLatin1Char('=')) || Util::containsChinese(value);
}

QString valueOf(const ReportMap& map, const QString& key)
{
    // The first matching key wins; a missing key gives an empty string.
    for (const auto& [k, v] : map)
        if (k == key) return v;
    return QString();
}

// The nested "lp"/"ep"/"ap" value: key=value pieces, then the version and membership pieces,
// joined by "&" and encoded as a whole.
QString nestedValue(const ReportMap& pairs, bool emptyAsDash)
{
    QStringList pieces;
    for (const auto& [key, value] : pairs) {
        // An empty value is dropped, or sent as "key=-" when emptyAsDash is set.
        if (value.isEmpty()) {
            if (emptyAsDash) pieces << key + QStringLiteral("=-");
            continue;
        }
        pieces << key + QLatin1Char('=') + (needsEncoding(value) ? DataReportUtils::encodeURI(value) : value);
    }
    pieces << QStringLiteral("app=") + s(kAppVersion);
    pieces << QStringLiteral("vip=") + (UserInfoServer::isUserVip() ? QStringLiteral("1") : QStringLiteral("0"));
    // Example: with emptyAsDash, {{"onlen",""},{"sysstatus","1"}} joins to
    // "onlen=-&sysstatus=1&app=1.0.2&vip=0" (vip=1 for a VIP user) before encodeURI.
    return DataReportUtils::encodeURI(pieces.join(QLatin1Char('&')));
}

QString geoText(const char* key)
{
    // Reads one field of the stored geo data. A missing, null, object or array value gives an
    // empty string, which is then sent as "-" wherever lo/la are required.
    const auto geo = AppConfig::getGeoData();
    const JsonValue* it = jsonv::find(geo, key);
    if (!it || it->is_null() || it->is_object() || it->is_array()) return QString();
    return jsonconv::textForm(*it);
}

// The number formed by the digits right after the first ",": the write time, for ordering
// (0 when there are none; any length, compared as numbers).
QString orderDigits(const QString& name)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0) return QString();
    QString digits;
    for (qsizetype i = comma + 1; i < name.size() && name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9'); ++i)
        digits += name[i];
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits;
}

bool olderFirst(const QString& a, const QString& b)
{
    const QString da = orderDigits(a), db = orderDigits(b);
    // A shorter digit string is the smaller number, and equal lengths compare as text, which
    // matches numeric order for digit-only strings. Example: "999" sorts before "1000" because 3 <
    // 4. Names with no comma give "" and sort before all others.
    if (da.size() != db.size()) return da.size() < db.size();
    return da < db;
}

// Oldest first, every file whose name gives a report type and (for a KVPlay file) whose text
// holds "&ac=": a delivered file is deleted, any other stays for the next resend, so no report
// is lost. Files of no type are left alone.
QCoro::Task<void> resendOnce()
{
    // While offline nothing is listed or sent; the cached files wait for a later call.
    if (!co_await ConnectivityUtil::isNetworkConnected()) co_return;
    const QString folder = co_await FileUtil::appDataCenterCachePath();
    // An empty cache path leaves nothing to resend.
    if (folder.isEmpty()) co_return;
    QStringList names;
    // Hidden files are included; symbolic links are skipped.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!DataReportUtils::basename(info.filePath()).isEmpty() && !info.isSymLink()) names << info.fileName();
    // The sort is stable, so files with equal time digits keep the directory's listing order.
    std::stable_sort(names.begin(), names.end(), olderFirst);

    // A few sends at a time: the rest would wait in the network layer's per-host queue with
    // their connect limits running, time out there and be kept (or, when the data centre had
    // already taken them, be sent again at the next resend).
    constexpr std::size_t kSendsAtOnce = 4;
    std::deque<QCoro::Task<void>> sends;
    for (const QString& name : names) {
        // The leading number of the name picks the endpoint; a name that does not parse to a type
        // is left in place.
        const Type type = DataReportUtils::getStatisticsTypeByCachedFilename(name);
        if (type == Type::OVDataCenterStatisticsTypeError) continue;
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        // Far beyond any report: not read into memory, and kept.
        if (file.size() > kMaxCachedReport) {
            Log::e(QStringLiteral("report cache: %1 is too large to send; kept").arg(name));
            continue;
        }
        // A file that cannot be opened is skipped and stays for the next pass.
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Reading is capped at kMaxCachedReport + 1 bytes whatever the file's size is at this
        // point.
        const QString content = QString::fromUtf8(file.read(kMaxCachedReport + 1));
        file.close();
        if (type == Type::OVDataCenterStatisticsTypeKVPlay && !content.contains(QLatin1String("&ac="))) continue;
        // Delivery deletes the file by its full path. Failure does nothing, so the file is retried
        // on the next resend rather than cached a second time.
        DataReportUtils::Callback delivered = [path] { QFile::remove(path); };
        DataReportUtils::Callback kept = [] {};
        // Once four sends are in flight, the oldest one is awaited before the next starts, so the
        // window advances in start order, not completion order.
        if (sends.size() >= kSendsAtOnce) {
            co_await sends.front();
            sends.pop_front();
        }
        sends.push_back(DataReportUtils::sendStatistics(type, content, std::move(delivered), std::move(kept)));
    }
    // Waits for the last sends, so a repeated pass in sendCachedStatistics lists the folder only
    // after every delete from this pass has happened.
    for (auto& send : sends) co_await send;
}

// Runs installHooks while the program's static objects are initialised; the flag itself is never
// read.
[[maybe_unused]] const bool hooksInstalled = [] {
    DataReportUtils::installHooks();
    return true;
}();

} // namespace

// --- page and category helpers -------------------------------------------------------------

QString OVDCPageIDStr::formatPageIDEnumCode(int position)
{
    // Pads positions to three digits: 5 gives "005", 42 gives "042" and 123 stays "123"; zero or a
    // negative position gives "100".
    if (position < 1) return QStringLiteral("100");
    if (position < 10) return QStringLiteral("00") + QString::number(position);
    if (position < 100) return QStringLiteral("0") + QString::number(position);
    return QString::number(position);
}

QString OVDCActionPropertyCategoryStr::getActionCodeByActionCategory(OVDCActionPropertyCategory category)
{
    using C = OVDCActionPropertyCategory;
    // Maps each category to its action code; the undefined category gives an empty string.
    switch (category) {
    case C::OVDCActionPropertyCategoryLoginGuide: return s("yd01");
    case C::OVDCActionPropertyCategoryIndexFocus: return s("11");
    case C::OVDCActionPropertyCategoryIndexBlock: return s("12");
    case C::OVDCActionPropertyCategoryIndexBlock_guessYouLike: return s("12a");
    case C::OVDCActionPropertyCategoryIndexAppexchange: return s("13");
    case C::OVDCActionPropertyCategoryIndexBlockPic: return s("14");
    case C::OVDCActionPropertyCategoryIndexBlockPlayHistory: return s("1211");
    case C::OVDCActionPropertyCategoryIndexRecommentPic: return s("17");
    case C::OVDCActionPropertyCategoryIndexLive1: return s("141");
    case C::OVDCActionPropertyCategoryIndexLive2: return s("142");
    case C::OVDCActionPropertyCategoryIndexShow: return s("19");
    case C::OVDCActionPropertyCategoryIndexPlayRecordShow: return s("1c");
    case C::OVDCActionPropertyCategoryIndexImportRecommend: return s("18");
    case C::OVDCActionPropertyCategoryIndexSearch: return s("1a");
    case C::OVDCActionPropertyCategoryUndefine: break;
    }
    return QString();
}

// --- transport and cache -------------------------------------------------------------------

QString OVDataCenter::path(Type type)
{
    // The path per type ends in "?" so the query content follows directly. Error and KVUnknow give
    // an empty path, which sendStatistics treats as unsendable.
    switch (type) {
    case Type::OVDataCenterStatisticsTypeLogin:
    case Type::OVDataCenterStatisticsTypeLogout: return s("l?");
    case Type::OVDataCenterStatisticsTypePlay: return s("p?");
    case Type::OVDataCenterStatisticsTypeAction: return s("d?");
    case Type::OVDataCenterStatisticsTypeAdPlay: return s("c?");
    case Type::OVDataCenterStatisticsTypeKVAction: return s("op/?");
    case Type::OVDataCenterStatisticsTypeKVLogin:
    case Type::OVDataCenterStatisticsTypeKVLogout: return s("lg/?");
    case Type::OVDataCenterStatisticsTypeKVEnv: return s("env/?");
    case Type::OVDataCenterStatisticsTypeKVPlay: return s("pl/?");
    case Type::OVDataCenterStatisticsTypeKVAd: return s("pad/?");
    case Type::OVDataCenterStatisticsTypeKVQuery: return s("qy/?");
    case Type::OVDataCenterStatisticsTypeKVError: return s("er/?");
    case Type::OVDataCenterStatisticsTypeError:
    case Type::OVDataCenterStatisticsTypeKVUnknow: break;
    }
    return QString();
}

QString OVDataCenter::base(Type type)
{
    // Only KV ad reports go to the ad-statistics host; every other type uses the data-centre host.
    const bool ad = type == Type::OVDataCenterStatisticsTypeKVAd;
    const QString host =
        ServiceConfig::instance().host(ad ? ServiceConfig::Host::AdStatistics : ServiceConfig::Host::DataCenter);
    if (host.isEmpty()) return QString();
    // Types whose enum values lie from KVAction to KVError get "/" after the host; all others get
    // "/m/".
    const bool kv = int(type) >= int(Type::OVDataCenterStatisticsTypeKVAction) &&
                    int(type) <= int(Type::OVDataCenterStatisticsTypeKVError);
    return host + (kv ? QStringLiteral("/") : QStringLiteral("/m/"));
}

// Only these five KV types are ever written to the cache; any other report that fails or is made
// offline is not kept.
bool OVDataCenter::isCachedType(Type type)
{
    switch (type) {
    case Type::OVDataCenterStatisticsTypeKVAction:
    case Type::OVDataCenterStatisticsTypeKVLogin:
    case Type::OVDataCenterStatisticsTypeKVLogout:
    case Type::OVDataCenterStatisticsTypeKVEnv:
    case Type::OVDataCenterStatisticsTypeKVPlay: return true;
    default: return false;
    }
}

QCoro::Task<QString> OVDataCenter::cacheStatisticsWithType(Type type, QString content)
{
    const QString documents = co_await FileUtil::getApplicationDocumentsDirectoryPath();
    // Nothing is written when there is no documents folder or the type is not cached, and the
    // empty name tells the caller so.
    if (documents.isEmpty() || !isCachedType(type)) co_return QString();
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const QString random = QString::fromStdString(jsonconv::realText(QRandomGenerator::global()->generateDouble()));
    // The name is the type number, a comma, the milliseconds, their last three digits again, then
    // the random number's text. Example: type t at 1700000000123 ms gives "t,1700000000123123"
    // followed by the random text, which orderDigits reads for ordering.
    const QString name = QString::number(int(type)) + QLatin1Char(',') + QString::number(ms) +
                         QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0')) + random;
    // Written whole under a temporary name and renamed, so a resend never reads half a file.
    auto write = FileUtil::writeToFile(name, content);
    // The write task is not awaited: the name is returned without waiting for the write or
    // checking its outcome.
    Q_UNUSED(write);
    co_return name;
}

QString DataReportUtils::encodeURI(const QString& text)
{
    // Keeps ASCII letters, digits and these marks, as JavaScript's encodeURI does. Every other
    // UTF-8 byte becomes %XX in upper-case hex, so a space gives "%20" and "é" (bytes C3 A9) gives
    // "%C3%A9".
    static const QByteArray kept = QByteArrayLiteral(";,/?:@&=+$-_.!~*'()#");
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size());
    static const char* hex = "0123456789ABCDEF";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || kept.contains(char(c))) {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xf]);
        }
    }
    return out;
}

QString DataReportUtils::formatContentWithRawData(const ReportMap& map, const QStringList& required)
{
    QStringList pairs;
    for (const auto& [key, value] : map) {
        // An empty value is left out unless its key is required, in which case it goes as "key=-".
        // Example: {{"uid",""},{"ref",""},{"nt","wifi"}} with uid required gives "uid=-&nt=wifi".
        if (value.isEmpty()) {
            if (required.contains(key)) pairs << key + QStringLiteral("=-");
            continue;
        }
        pairs << key + QLatin1Char('=') + (needsEncoding(value) ? encodeURI(value) : value);
    }
    return pairs.join(QLatin1Char('&'));
}

QCoro::Task<void> DataReportUtils::sendStatistics(Type type, QString content, Callback success, Callback failure)
{
    const QString path = OVDataCenter::path(type);
    // Empty content or a type with no endpoint fails at once, before any request, and the failure
    // callback still runs.
    if (content.isEmpty() || path.isEmpty()) {
        if (failure) failure();
        co_return;
    }
    // Every report carries the run id, appended last as apprunid.
    const QString runId = co_await Util::getVirtualLoginUUID();
    const QString address = OVDataCenter::base(type) + path + content + QStringLiteral("&apprunid=") + runId;
    Log::d(QStringLiteral("统计上报url： ") + LogMask::maskQuery(address));
    // The address is sent as formatted ("&" and "=" inside values included, as the service reads
    // them); the HTTP layer escapes what is left (blanks and the like). A "#" would start a
    // fragment and cut the rest of the query, apprunid included, off the request: it goes escaped
    // (the base and path hold none).
    QString wire = address;
    wire.replace(QLatin1Char('#'), QLatin1String("%23"));
    // TolerantMode accepts the raw characters still left in the query, such as blanks, and lets
    // QUrl encode them instead of rejecting the address.
    const QUrl url(wire, QUrl::TolerantMode);
    const QList<QPair<QByteArray, QByteArray>> headers;
    const HttpResult result = co_await transport().send(QByteArrayLiteral("GET"), url, headers);
    const QString body = result.body ? LogMask::maskAnswer(result.body->toText()) : QString();
    // Only a completed request with status 200 counts as delivered. Any other status, or a failure
    // with no status, calls failure; a zero status is not logged.
    if (!result.failed && result.status == 200) {
        Log::d(QStringLiteral("统计上报成功： %1,%2 ").arg(result.status).arg(body));
        if (success) success();
        co_return;
    }
    if (result.status) Log::d(QStringLiteral("统计上报失败： %1,%2 ").arg(result.status).arg(body));
    if (failure) failure();
}

namespace {

// Sends one report; a report that does not get through is cached for the next resend.
QCoro::Task<void> sendKeepingFailures(OVDataCenterStatisticsType type, QString content)
{
    // The cache write starts from the failure callback and is not awaited, so the send completes
    // without waiting for the file. Type and content are captured by value for that purpose.
    DataReportUtils::Callback cache = [type, content] {
        auto write = OVDataCenter::cacheStatisticsWithType(type, content);
        Q_UNUSED(write);
    };
    // No success action is needed: a delivered live report leaves nothing behind.
    DataReportUtils::Callback none;
    co_await DataReportUtils::sendStatistics(type, content, std::move(none), std::move(cache));
}

} // namespace

QCoro::Task<void> DataReportUtils::sendStatisticsWithType(Type type, QString content)
{
    // Online, the report is sent and cached only if the send fails. Offline it goes straight to
    // the cache, except action and KV action reports, which are not kept. A KV action report is
    // therefore cached after a failed send but not when made offline.
    if (co_await ConnectivityUtil::isNetworkConnected()) {
        auto send = sendKeepingFailures(type, content);
        co_await send;
        co_return;
    }
    if (type == Type::OVDataCenterStatisticsTypeAction || type == Type::OVDataCenterStatisticsTypeKVAction) co_return;
    co_await OVDataCenter::cacheStatisticsWithType(type, content);
}

QCoro::Task<void> DataReportUtils::sendDictStatisticsWithType(Type type, ReportMap map, QStringList required)
{
    const QString content = formatContentWithRawData(map, required);
    co_await sendStatisticsWithType(type, content);
}

QCoro::Task<void> DataReportUtils::sendCachedStatistics()
{
    auto& state = resendState();
    if (state.running) {
        // The running resend lists the folder again when it is done.
        state.again = true;
        co_return;
    }
    state.running = true;
    // Repeats while calls arrived during a pass, so files cached meanwhile are picked up without a
    // second resend running at the same time. Example: three calls during one pass set again once,
    // which gives exactly one more pass.
    do {
        state.again = false;
        co_await resendOnce();
    } while (state.again);
    state.running = false;
}

QString DataReportUtils::basename(const QString& path)
{
    // Cuts after the last "/" or "\", whichever comes later. A path with neither is returned
    // whole, and a trailing separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

Type DataReportUtils::getStatisticsTypeByCachedFilename(const QString& name)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    // A name with no comma, or one starting with a comma, has no type.
    if (comma <= 0) return Type::OVDataCenterStatisticsTypeError;
    const QString prefix = name.left(comma);
    for (QChar c : prefix)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Type::OVDataCenterStatisticsTypeError;
    bool ok = false;
    const int index = prefix.toInt(&ok, 10);
    // A number too long for int fails the parse. Values from 0 through KVUnknow's value are
    // accepted and cast directly to the type.
    if (!ok || index < 0 || index > int(Type::OVDataCenterStatisticsTypeKVUnknow))
        return Type::OVDataCenterStatisticsTypeError;
    return Type(index);
}

QString DataReportUtils::generateRandomValue()
{
    QString out;
    // Twelve decimal digits from the global generator, with leading zeros possible.
    for (int i = 0; i < 12; ++i) out += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return out;
}

QString DataReportUtils::queryRefWithPageid(int position)
{
    // Always uses the half-player page and the undefined category, so the category part comes out
    // as "-". Example: position 3 gives "<page>_-_3_-_-", and a negative position puts "-" in its
    // place.
    QString page = OVDCPageIDStr::formatPageIDEnumCode(OVDCPageID::OVDCPageIDHalfPlayer);
    QString category = OVDCActionPropertyCategoryStr::getActionCodeByActionCategory(
        OVDCActionPropertyCategory::OVDCActionPropertyCategoryUndefine);
    if (page.isEmpty()) page = s("-");
    if (category.isEmpty()) category = s("-");
    const QString at = position < 0 ? s("-") : QString::number(position);
    return page + QLatin1Char('_') + category + QLatin1Char('_') + at + QStringLiteral("_-_-");
}

QString DataReportUtils::platformIdKey()
{
#if defined(Q_OS_MACOS)
    return s("macid");
#elif defined(Q_OS_WIN)
    return s("winid");
#else
    return s("destopid");
#endif
}

QString DataReportUtils::currentMicroseconds()
{
    // Milliseconds from the application clock (tests move it), the rest from the system's.
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Example: an application clock at 1700000000123 ms and system microseconds ending in 456 give
    // "1700000000123456".
    return QString::number(Clock::now().toMSecsSinceEpoch() * 1000 + micros % 1000);
}

QString DataReportUtils::launchTypeValue(LaunchType type)
{
    // Only the first launch maps to "4"; every other launch type is "1".
    return type == LaunchType::LaunchType_First ? s("4") : s("1");
}

// --- login, environment and action reports -------------------------------------------------

QCoro::Task<void> DataReportUtils::login()
{
    Log::d(QStringLiteral("login 上报"));
    const double stored = Storages::getDouble(s(kVirtualLoginTime));
    const double now = double(Clock::now().toMSecsSinceEpoch());
    // 60 ms: two checks in a row make one report.
    if (now - stored >= 60) {
        // Stored before any wait, so a second check started meanwhile sees it.
        Storages::setDouble(s(kVirtualLoginTime), now);
        // The stored uuid is the device id, "_" and this login's time, so it changes with each
        // counted login.
        const QString device = co_await Util::getDeiviceId();
        Storages::setString(s(kVirtualLoginUUID), device + QLatin1Char('_') + QString::fromStdString(jsonconv::realText(now)));
        // The login report is started but not awaited.
        auto report = addLoginData(OVDCLoginStatus::OVDCLoginStatusLogin);
        Q_UNUSED(report);
    }
    // Runs on every check, counted or not, and so does the resend of cached reports, which is not
    // awaited.
    Util::setLastLououtFileName();
    auto resend = sendCachedStatistics();
    Q_UNUSED(resend);
}

QCoro::Task<void> DataReportUtils::logoutp()
{
    Log::d(QStringLiteral("logout 上报"));
    const QString device = co_await Util::getDeiviceId();
    DataCenterModel model;
    model.actionCode = OVDCActionCode::OVDCActionCodeQuit;
    model.properties = {{s("time"), currentMicroseconds()}, {platformIdKey(), device}, {s("pageid"), s("100")}};
    model.reportFlag = true;
    // The quit action and the logout report start together and are then awaited in turn, so
    // neither request waits for the other to be made.
    auto quit = addActionData(std::move(model));
    auto logout = addLoginData(OVDCLoginStatus::OVDCLoginStatusLogout);
    co_await quit;
    co_await logout;
}

QCoro::Task<void> DataReportUtils::addLaunchTime(double launchSeconds, double secondSeconds, LaunchType type)
{
    const QString device = co_await Util::getDeiviceId();
    DataCenterModel model;
    model.actionCode = OVDCActionCode::OVDCActionCodeLaunch;
    // Example: launchSeconds 1.234 and secondSeconds 0.5 give ut "1.73" (summed, then rounded),
    // type1 "1.23" and type2 "0.50".
    model.properties = {{s("ut"), QString::number(launchSeconds + secondSeconds, 'f', 2)},
                        {s("type1"), QString::number(launchSeconds, 'f', 2)},
                        {s("type2"), QString::number(secondSeconds, 'f', 2)},
                        {s("time"), currentMicroseconds()},
                        {platformIdKey(), device},
                        {s("starttype"), launchTypeValue(type)},
                        {s("pageid"), s("001")},
                        {s("ref"), QString()}};
    // A true reportFlag is sent as ar=false by addActionData.
    model.reportFlag = true;
    co_await addActionData(std::move(model));
}

QCoro::Task<void> DataReportUtils::addLoginData(OVDCLoginStatus status)
{
    const QString bssid = co_await Util::getMacAddress();
    const bool logout = status == OVDCLoginStatus::OVDCLoginStatusLogout;
    // Only logout reports carry the online length: the milliseconds since the stored login time,
    // with two decimals. Login leaves it empty, which the nested value sends as "onlen=-".
    const QString onlen =
        logout ? QString::number(double(Clock::now().toMSecsSinceEpoch()) - Storages::getDouble(s(kVirtualLoginTime)),
                                 'f', 2)
               : QString();
    const QString device = co_await Util::getDeiviceId();
    const QString uuid = co_await Util::getVirtualLoginUUID();
    const QString installId = (co_await Util::getInstallid()).value_or(QString());
    const QString network = co_await ConnectivityUtil::currentNetType();
    const ReportMap nested{
        {s("usertype"), QString()}, {s("onlen"), onlen}, {platformIdKey(), device}, {s("sysstatus"), s("1")}};
    // The same nested string is sent as both lp and ep.
    const QString lp = nestedValue(nested, true);
    const QString time = currentMicroseconds();
    const ReportMap map{{s("p1"), s("1")},
                        {s("p2"), s("zodedevizezodorir")},
                        {s("p3"), s(DataCenterConfig::OV_DATA_CENTER_P3VALUE)},
                        {s("uid"), UserInfoServer::getUid()},
                        {s("lc"), device},
                        {s("auid"), device},
                        {s("uuid"), uuid},
                        {s("lp"), lp},
                        {s("ch"), s("vora")},
                        {s("ref"), QString()},
                        {s("pcode"), ConstConfig::currentPCode()},
                        {s("st"), QString::number(int(status))},
                        {s("r"), generateRandomValue()},
                        {s("nt"), network},
                        {s("location"), s("country%7Clocation")},
                        {s("os"), s(DataCenterConfig::OV_DATA_CENTER_OPSYSTEM)},
                        {s("osv"), QSysInfo::productVersion()},
                        {s("app"), s(kAppVersion)},
                        {s("bd"), s(DataCenterConfig::OV_DATA_CENTER_BRAND)},
                        {s("xh"), s(DataCenterConfig::OV_DATA_CENTER_BRAND)},
                        {s("ro"), Util::getDeviceResolution()},
                        {s("br"), s(DataCenterConfig::OV_DATA_CENTER_BROWSER)},
                        {s("ep"), lp},
                        {s("ssid"), bssid},
                        {s("ctime"), time},
                        {s("lo"), geoText("longitude")},
                        {s("la"), geoText("latitude")},
                        {s("app_name"), s("ZodeDevizezOdorir")},
                        {s("model"), encodeURI(Util::KHWName())},
                        {s("idfa"), bssid},
                        {s("stime"), time},
                        {s("install_id"), installId}};
    const QStringList required{s("p1"), s("p2"), s("uid"), s("lc"), s("auid"), s("r"),
                               s("nt"), s("ep"), s("lo"), s("la"), s("ssid")};
    const Type type = logout ? Type::OVDataCenterStatisticsTypeKVLogout : Type::OVDataCenterStatisticsTypeKVLogin;
    // The same fields go out twice, once as the login or logout report and once as an environment
    // report; both start before either is awaited.
    auto first = sendDictStatisticsWithType(type, map, required);
    auto environment = sendDictStatisticsWithType(Type::OVDataCenterStatisticsTypeKVEnv, map, required);
    co_await first;
    co_await environment;
}

QCoro::Task<void> DataReportUtils::addActionData(DataCenterModel model)
{
    const QString device = co_await Util::getDeiviceId();
    ReportMap properties = model.properties;
    // Any deviceid property is overwritten with this device's id, and one is appended when
    // missing, so the nested ap value carries it in every case.
    bool hasDeviceId = false;
    for (auto& [key, value] : properties)
        if (key == QLatin1String("deviceid")) {
            value = device;
            hasDeviceId = true;
        }
    if (!hasDeviceId) properties.append({s("deviceid"), device});
    const QString uuid = co_await Util::getVirtualLoginUUID();
    // Before the first virtual login of an installation there is nothing to attach it to.
    if (uuid.isEmpty()) co_return;
    const QString bssid = co_await Util::getMacAddress();
    const QString installId = (co_await Util::getInstallid()).value_or(QString());
    const QString network = co_await ConnectivityUtil::currentNetType();
    const QString time = currentMicroseconds();
    const ReportMap map{{s("p1"), s("1")},
                        {s("p2"), s("zodedevizezodorir")},
                        {s("p3"), s(DataCenterConfig::OV_DATA_CENTER_P3VALUE)},
                        {s("acode"), QString::number(int(model.actionCode))},
                        {s("ap"), nestedValue(properties, false)},
                        {s("ar"), model.reportFlag ? s("false") : s("true")},
                        {s("cid"), QString()},
                        {s("pid"), QString()},
                        {s("vid"), QString()},
                        {s("uid"), UserInfoServer::getUid()},
                        {s("uuid"), uuid},
                        {s("lc"), device},
                        {s("cur_url"), encodeURI(valueOf(properties, s("pageid")))},
                        {s("ch"), s("vora")},
                        {s("pcode"), ConstConfig::currentPCode()},
                        {s("auid"), device},
                        {s("zid"), QString()},
                        {s("reid"), QString()},
                        {s("area"), QString()},
                        {s("bucket"), QString()},
                        {s("rank"), QString()},
                        {s("r"), generateRandomValue()},
                        {s("lid"), QString()},
                        {s("nt"), network},
                        {s("ctime"), time},
                        {s("la"), geoText("latitude")},
                        {s("lo"), geoText("longitude")},
                        {s("app_name"), s("ZodeDevizezOdorir")},
                        {s("stime"), time},
                        {s("idfa"), bssid},
                        {s("app"), s(kAppVersion)},
                        {s("install_id"), installId},
                        {s("adcount"), s("0")}};
    const QStringList required{s("p1"),  s("p2"),  s("p3"), s("cid"),     s("pid"),  s("vid"), s("uid"),
                               s("uuid"), s("lc"), s("cur_url"), s("auid"), s("r"), s("lid"), s("nt")};
    // The action code is passed on only for the offline decision.
    co_await sendActionStatisticsWithRawData(map, required, model.actionCode);
}

QCoro::Task<void> DataReportUtils::sendActionStatisticsWithRawData(ReportMap map, QStringList required,
                                                                   OVDCActionCode code)
{
    const QString content = formatContentWithRawData(map, required);
    co_await sendActionStatisticsWithUrlContent(content, code);
}

QCoro::Task<void> DataReportUtils::sendActionStatisticsWithUrlContent(QString content, OVDCActionCode code)
{
    const Type type = Type::OVDataCenterStatisticsTypeKVAction;
    // Online, action reports are sent with failures cached like any other report; the action code
    // only matters offline.
    if (co_await ConnectivityUtil::isNetworkConnected()) {
        auto send = sendKeepingFailures(type, content);
        co_await send;
        co_return;
    }
    // Offline only the launch and the quit are kept for later.
    if (code == OVDCActionCode::OVDCActionCodeLaunch || code == OVDCActionCode::OVDCActionCodeQuit)
        co_await OVDataCenter::cacheStatisticsWithType(type, content);
}

void DataReportUtils::installHooks()
{
    // Each seam starts its coroutine and drops the task without awaiting it. The play seam sends
    // every play report as KV play with the caller's required keys.
    auto& seams = AppSeams::instance();
    seams.virtualLogin = [] {
        auto task = login();
        Q_UNUSED(task);
    };
    seams.logout = [] {
        auto task = logoutp();
        Q_UNUSED(task);
    };
    seams.addLaunchTime = [](double seconds, double second, LaunchType type) {
        auto task = addLaunchTime(seconds, second, type);
        Q_UNUSED(task);
    };
    PlayerSeams::instance().sendPlayReport = [](const ReportMap& fields, const QStringList& required) {
        auto task = sendDictStatisticsWithType(OVDataCenterStatisticsType::OVDataCenterStatisticsTypeKVPlay, fields,
                                               required);
        Q_UNUSED(task);
    };
}
