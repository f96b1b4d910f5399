/*
 * Keeps each user's cloud play history in memory and answers its add, import, get and del
 * requests, and records every data-centre report it receives. All state lives in one
 * function-local State, and the single mutex guards it. The request handlers and the history::
 * hooks lock that mutex before they touch the state, and reset replaces the whole State. The first
 * time any call names a uid, that user's list is seeded from the cloud_history.json fixture. The
 * list is kept newest first by utime, with one entry per album or per video. upsert merges each
 * upload into the list, together with what cloudRecordFields reports for the video.
 */
#include "endpoints_history.h"

#include "endpoints_player.h"
#include "standin_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <optional>

namespace standin {

namespace {

struct State {
    QHash<QString, QList<QJsonObject>> clouds; // uid -> items; absent: seeded from the fixture
    // Import call numbers, counted from 1 by imports below, that are refused and change nothing.
    QSet<int> refusedImports;
    int imports = 0;
    // A countdown: while it is positive, each del is refused with deleteRefusal as its header and
    // the count drops by one.
    int refusedDeletes = 0;
    QJsonObject deleteRefusal;
    QList<history::Report> reports;
    QStringList leftOut; // keys the "get" answers leave out
};

QMutex mutex;

State& state()
{
    static State s;
    return s;
}

QByteArray dump(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

Reply answer(const char* status, const QJsonObject& body = {})
{
    return Reply::json(dump({{"header", QJsonObject{{"status", status}}}, {"body", body}}));
}

// Returns the stored list by reference and must be called with mutex held. On first use the list
// is created from the fixture's body.items, and a missing or unparsable fixture gives an empty
// list. The reference stays valid only until clouds gains another uid.
QList<QJsonObject>& cloudOf(const QString& uid)
{
    auto& clouds = state().clouds;
    auto it = clouds.find(uid);
    if (it != clouds.end()) return *it;
    QList<QJsonObject> seeded;
    const auto fixture = QJsonDocument::fromJson(Server::fixture(QStringLiteral("cloud_history.json"))).object();
    for (const auto& item : fixture.value("body").toObject().value("items").toArray()) seeded.append(item.toObject());
    return *clouds.insert(uid, seeded);
}

// Reads a time stored either as a JSON number or as text. Text that is not a number reads as 0, so
// such an item sorts after every positive time.
qint64 number(const QJsonValue& v)
{
    if (v.isDouble()) return qint64(v.toDouble());
    return v.toString().toLongLong();
}

void sortNewestFirst(QList<QJsonObject>& items)
{
    // The sort is stable, so an entry that upsert has just appended stays after older entries with
    // the same utime.
    std::stable_sort(items.begin(), items.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return number(a.value("utime")) > number(b.value("utime"));
    });
}

// A value as the service reads an id or a number sent in a text field: a JSON number in
// decimal (records written elsewhere, and the fixture, give some ids as numbers).
QString textOf(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Integral doubles below 9e15 are exact, so 12345.0 prints as "12345" and compares equal
        // to uploaded text. Other values, such as 1.5, print with up to 17 significant digits.
        if (std::trunc(d) == d && std::abs(d) < 9.0e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// What a record says of its video alone, beside the ids, times and position.
const char* const kVideoKeys[] = {"vtime", "platformPreVid", "platformNextVid", "picAll", "videoType", "nc",
                                  "isend",  "title",          "subTitle",        "img"};

// One uploaded record (all texts on the wire) stored the way "get" serves it: one entry per
// album, or per video when there is no album. The upload carries only ids, times and the
// position; like the service, the record is served with what the catalogue says of its video
// (title, length, pictures, episode), and with nothing more of a video the catalogue does not
// describe (nor what the entry said of the album's previous video).
void upsert(QList<QJsonObject>& items, const QHash<QString, QString>& pairs, const QString& origin)
{
    const QString pid = pairs.value("pid"), vid = pairs.value("vid");
    // A pid of "" or "0" means the record has no album, so it is keyed by vid. For example, pid=0
    // with vid=7 replaces the first entry whose vid is 7.
    const bool byAlbum = !pid.isEmpty() && pid != QLatin1String("0");
    QJsonObject item;
    for (auto it = items.begin(); it != items.end(); ++it) {
        const bool same = byAlbum ? textOf(it->value("pid")) == pid : textOf(it->value("vid")) == vid;
        if (same) {
            item = *it;
            items.erase(it);
            break;
        }
    }
    // The matched entry may be for another video of the same album, or nothing may have matched.
    // In both cases its video-only keys are dropped so the old video's title or pictures don't
    // survive; the catalogue refills them only for the video it describes.
    if (textOf(item.value("vid")) != vid)
        for (const char* key : kVideoKeys) item.remove(key);
    // A missing pair is stored as empty text. htime, from and utime become numbers, and each is 0
    // when absent or not numeric.
    for (const char* key : {"vid", "cid", "pid", "nvid", "vtype", "upgc", "uid"})
        item.insert(key, pairs.value(key));
    for (const char* key : {"htime", "from", "utime"}) item.insert(key, pairs.value(key).toLongLong());
    const QJsonObject catalogue = cloudRecordFields(origin, vid, pid);
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) item.insert(it.key(), it.value());
    items.append(item);
    sortNewestFirst(items);
}

// When a query key repeats, the later value overwrites the earlier one.
QHash<QString, QString> pairsOf(const QList<QPair<QString, QString>>& list)
{
    QHash<QString, QString> out;
    for (const auto& [k, v] : list) out.insert(k, v);
    return out;
}

} // namespace

Reply cloudHistoryReply(const Request& r)
{
    const QString act = r.queryValue(QStringLiteral("act"));
    const bool post = r.method == "POST";
    const QString token = post ? r.formValue(QStringLiteral("sso_tk")) : r.queryValue(QStringLiteral("sso_tk"));
    const QString uid = post ? r.formValue(QStringLiteral("uid")) : r.queryValue(QStringLiteral("uid"));
    // Any non-empty token is accepted. A missing token or uid answers status "5" before the lock
    // is taken or any list is seeded.
    if (token.isEmpty() || uid.isEmpty()) return answer("5");

    const QString origin = QStringLiteral("http://") + QString::fromLatin1(r.header("Host"));
    QMutexLocker lock(&mutex);
    // Every call that gets this far seeds the user's list, even one with an unknown act.
    QList<QJsonObject>& items = cloudOf(uid);
    if (act == QLatin1String("get")) {
        // A page or pagesize that is absent, non-numeric or below 1 becomes 1. For example, page=3
        // with pagesize=10 serves items 20 to 29, and total is always the size of the whole list.
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        const int size = std::max(1, r.queryValue(QStringLiteral("pagesize")).toInt());
        QJsonArray out;
        for (qsizetype i = qsizetype(page - 1) * size; i < items.size() && out.size() < size; ++i) {
            QJsonObject item = items[i];
            // Keys are removed from the served copies only, so the stored history keeps them.
            for (const QString& key : state().leftOut) item.remove(key);
            out.append(item);
        }
        return answer("1", {{"items", out}, {"page", page}, {"pagesize", size}, {"total", int(items.size())}});
    }
    if (act == QLatin1String("add")) {
        upsert(items, pairsOf(r.queryPairs()), origin);
        return answer("1");
    }
    if (act == QLatin1String("import")) {
        // The counter advances before the refusal check, so refused calls still count.
        // refuseImports({2}) refuses exactly the second import since the last reset.
        const int call = ++state().imports;
        if (state().refusedImports.contains(call)) return answer("3");
        const auto data = QJsonDocument::fromJson(r.formValue(QStringLiteral("data")).toUtf8());
        // If data is not a JSON array, the whole import is refused. Elements of the array that are
        // not objects become records whose fields are all empty.
        if (!data.isArray()) return answer("3");
        for (const auto& value : data.array()) {
            QHash<QString, QString> pairs;
            const QJsonObject object = value.toObject();
            // Each field goes through textOf, so imported numbers match entries that were uploaded
            // as text.
            for (auto it = object.begin(); it != object.end(); ++it) pairs.insert(it.key(), textOf(it.value()));
            upsert(items, pairs, origin);
        }
        return answer("1");
    }
    if (act == QLatin1String("del")) {
        if (state().refusedDeletes > 0) {
            --state().refusedDeletes;
            return Reply::json(dump({{"header", state().deleteRefusal}, {"body", QJsonObject()}}));
        }
        // Two joined lists: the n-th video id goes with the n-th album id.
        const QStringList vids = r.queryValue(QStringLiteral("vid")).split(QLatin1Char(','));
        const QStringList pids = r.queryValue(QStringLiteral("pid")).split(QLatin1Char(','));
        // Only pairs up to the length of the shorter list are used. An entry is removed only when
        // both its vid and its pid match the pair.
        for (qsizetype i = 0; i < std::min(vids.size(), pids.size()); ++i)
            items.removeIf([&](const QJsonObject& item) {
                return textOf(item.value("vid")) == vids[i] && textOf(item.value("pid")) == pids[i];
            });
        return answer("1");
    }
    return answer("3");
}

void registerHistoryEndpoints(Server& server)
{
    for (const QString& path : history::dataCenterPaths())
        server.route("GET", path, [path](const Request& r) {
            QMutexLocker lock(&mutex);
            // The route's own path is recorded, not the request's, together with the untouched
            // query, and every report is answered "ok".
            state().reports.append({path, r.rawQuery});
            return Reply::text("ok");
        });
}

namespace history {

void reset()
{
    QMutexLocker lock(&mutex);
    // Dropping every cloud makes each uid re-seed from the fixture on its next use. The import
    // counter and the delete refusals are cleared as well.
    state() = State();
}

QList<QJsonObject> cloudItems(const QString& uid)
{
    QMutexLocker lock(&mutex);
    return cloudOf(uid);
}

void setCloudItems(const QString& uid, const QList<QJsonObject>& items)
{
    QMutexLocker lock(&mutex);
    // A sorted copy replaces any earlier list, whether seeded or set, so get and cloudItems serve
    // newest first whatever order was given.
    auto sorted = items;
    sortNewestFirst(sorted);
    state().clouds.insert(uid, sorted);
}

void leaveOutOfAnswers(const QStringList& keys)
{
    QMutexLocker lock(&mutex);
    state().leftOut = keys;
}

void refuseImports(const QSet<int>& calls)
{
    QMutexLocker lock(&mutex);
    state().refusedImports = calls;
}

void refuseDeletes(int count, const QJsonObject& header)
{
    QMutexLocker lock(&mutex);
    state().refusedDeletes = count;
    state().deleteRefusal = header;
}

int importCount()
{
    QMutexLocker lock(&mutex);
    return state().imports;
}

QList<Report> dataCenterReports()
{
    QMutexLocker lock(&mutex);
    return state().reports;
}

QStringList dataCenterPaths()
{
    // No state is involved, so there is no lock. registerHistoryEndpoints routes a GET on each of
    // these paths.
    return {QStringLiteral("/lg/"), QStringLiteral("/env/"), QStringLiteral("/op/"), QStringLiteral("/pl/"),
            QStringLiteral("/pad/"), QStringLiteral("/qy/"), QStringLiteral("/er/"), QStringLiteral("/m/l"),
            QStringLiteral("/m/p"), QStringLiteral("/m/d"), QStringLiteral("/m/c")};
}

} // namespace history
} // namespace standin
