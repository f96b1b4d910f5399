#include "tools/database/database_helper.h"

#include "tools/file_util.h"
#include "tools/log.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSemaphore>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <sqlite3.h>

namespace {

// The table's schema, also used when an opened file lacks the table. AUTOINCREMENT keeps a
// deleted row's id from being given to a new row while a caller still holds the old one.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS "ovPlayHistory" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT,
 "movie_id" TEXT NOT NULL DEFAULT '', "nameCn" TEXT NOT NULL DEFAULT '', "subTitle" TEXT NOT NULL DEFAULT '',
 "icon" TEXT NOT NULL DEFAULT '', "score" TEXT NOT NULL DEFAULT '', "cid" TEXT NOT NULL DEFAULT '',
 "type" TEXT NOT NULL DEFAULT '', "at" INTEGER NOT NULL DEFAULT -1, "releaseDate" TEXT NOT NULL DEFAULT '',
 "directory" TEXT NOT NULL DEFAULT '', "starring" TEXT NOT NULL DEFAULT '', "desc" TEXT NOT NULL DEFAULT '',
 "area" TEXT NOT NULL DEFAULT '', "subCategory" TEXT NOT NULL DEFAULT '', "playTv" TEXT NOT NULL DEFAULT '',
 "school" TEXT NOT NULL DEFAULT '', "pid" TEXT NOT NULL DEFAULT '', "vid" TEXT NOT NULL DEFAULT '',
 "vnameCn" TEXT NOT NULL DEFAULT '', "vmid" TEXT NOT NULL DEFAULT '', "vepisode" INTEGER NOT NULL DEFAULT 0,
 "vporder" INTEGER NOT NULL DEFAULT 0, "vicon" TEXT NOT NULL DEFAULT '', "vtype" TEXT NOT NULL DEFAULT '',
 "pay" TEXT NOT NULL DEFAULT '', "duration" INTEGER NOT NULL DEFAULT 0, "offset" INTEGER NOT NULL DEFAULT 0,
 "deviceFrom" TEXT NOT NULL DEFAULT '9', "videoKey" TEXT NOT NULL DEFAULT '', "nvid" TEXT NOT NULL DEFAULT '',
 "shortFlag" TEXT NOT NULL DEFAULT '0', "updateTime" TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS "ovPlayHistory_movie_key" ON "ovPlayHistory" ("movie_id", "videoKey");
CREATE INDEX IF NOT EXISTS "ovPlayHistory_vid" ON "ovPlayHistory" ("vid");
CREATE INDEX IF NOT EXISTS "ovPlayHistory_updateTime" ON "ovPlayHistory" ("updateTime");
)sql";

// Large id lists go in pieces well under SQLite's variable limit.
constexpr int kChunk = 500;

// Rows the viewer deleted whose deletion the cloud has not confirmed yet. Not one of the
// record's columns: a file without it (the bundled asset, a file of an earlier version) gets it
// when opened, and a reader that knows only the record's columns still reads every row.
const QString kDeletePending = QStringLiteral("deletePending");

// Rows an upload removed, kept for the merges that follow: the cloud may serve their records
// without titles, pictures or length. They are written in the upload's own delete transaction
// (a process ending before the merge loses nothing), read by the merges of the user who
// uploaded them, and each is forgotten once a merge has taken it back in; at a sign-out those
// left go back into the history table (tidyForSignOut). The history table's columns as it
// held them, untyped so every value keeps its kind; the newest kUploadedKept.
const QString kUploaded = QStringLiteral("ovPlayHistoryUploaded");
constexpr int kUploadedKept = 500;

QString q(const QString& name) { return sqlite::quoted(name); }
QString table() { return q(DatabaseHelper::tableName()); }
QString uploaded() { return q(kUploaded); }
// The condition that leaves out rows waiting for their cloud delete.
QString shown() { return q(kDeletePending) + QStringLiteral(" = 0"); }

QString allColumns()
{
    static const QString list = [] {
        QStringList quoted;
        for (const QString& c : VideoPlayerRecord::columnNames()) quoted << q(c);
        return quoted.join(QStringLiteral(", "));
    }();
    return list;
}

bool createUploaded(sqlite::Database& db)
{
    const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, "
                                          "%3 TEXT NOT NULL, %4)")
                               .arg(uploaded(), q(QStringLiteral("seq")), q(QStringLiteral("uid")), allColumns());
    const QString index = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                              .arg(q(kUploaded + QStringLiteral("_uid")), uploaded(), q(QStringLiteral("uid")));
    return db.change(create, {}) >= 0 && db.change(index, {}) >= 0;
}

// Brings a file of any earlier version up to date; false when it cannot be.
bool migrate(sqlite::Database& db)
{
    bool ok = false;
    const auto columns = db.select(QStringLiteral("PRAGMA table_info(%1)").arg(table()), {}, &ok);
    if (!ok) return false;
    bool marked = false;
    for (const auto& column : columns)
        for (const auto& [name, value] : column)
            if (name == QLatin1String("name") && value.toString() == kDeletePending) marked = true;
    const QString add = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER NOT NULL DEFAULT 0");
    if (!marked && db.change(add.arg(table(), q(kDeletePending)), {}) < 0) return false;
    return createUploaded(db);
}

// Keeps the stored row of the record's id as uploaded by `uid`, in place of an earlier copy of
// its (album, video); false when a statement failed.
bool keepUploaded(sqlite::Database& db, const VideoPlayerRecord& record, const QString& uid)
{
    const QString forget = QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                               .arg(uploaded(), q(QStringLiteral("uid")), q(QStringLiteral("movie_id")),
                                    q(QStringLiteral("vid")));
    const QString copy = QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?, %3 FROM %4 WHERE %5 = ?")
                             .arg(uploaded(), q(QStringLiteral("uid")), allColumns(), table(), q(QStringLiteral("ID")));
    return db.change(forget, {uid, record.movie_id, record.vid}) >= 0 && db.change(copy, {uid, record.ID}) >= 0;
}

bool isColumn(const QString& name) { return VideoPlayerRecord::columnNames().contains(name); }

// The row without "ID", keeping only known columns.
sqlite::Row withoutId(const sqlite::Row& row)
{
    sqlite::Row out;
    out.reserve(row.size());
    for (const auto& pair : row)
        if (pair.first != QLatin1String("ID") && isColumn(pair.first)) out.append(pair);
    return out;
}

std::optional<qint64> idOf(const sqlite::Row& row)
{
    for (const auto& [name, value] : row)
        if (name == QLatin1String("ID")) {
            bool ok = false;
            const qint64 id = value.toLongLong(&ok);
            if (ok) return id;
        }
    return std::nullopt;
}

qint64 insertRow(sqlite::Database& db, const sqlite::Row& row, bool orReplace = false)
{
    const sqlite::Row columns = withoutId(row);
    if (columns.isEmpty()) return 0;
    QStringList names, marks;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        names << q(name);
        marks << QStringLiteral("?");
        values << value;
    }
    const QString sql = QStringLiteral("INSERT %1INTO %2 (%3) VALUES (%4)")
                            .arg(orReplace ? QStringLiteral("OR REPLACE ") : QString(), table(),
                                 names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (db.change(sql, values) < 0) {
        Log::e(QStringLiteral("history insert failed: %1").arg(db.errorMessage()));
        return 0;
    }
    return db.lastInsertRowId();
}

// Updates the row of this id unless it waits for its cloud delete: a save never brings a
// deleted row back.
int updateRow(sqlite::Database& db, const sqlite::Row& row, qint64 id)
{
    const sqlite::Row columns = withoutId(row);
    if (columns.isEmpty()) return 0;
    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        sets << q(name) + QStringLiteral(" = ?");
        values << value;
    }
    values << id;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                            .arg(table(), sets.join(QStringLiteral(", ")), q(QStringLiteral("ID")), shown());
    const int changed = db.change(sql, values);
    if (changed < 0) Log::e(QStringLiteral("history update failed: %1").arg(db.errorMessage()));
    return std::max(changed, 0);
}

int deleteIdsIn(sqlite::Database& db, const QList<qint64>& ids)
{
    int deleted = 0;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QList<qint64> chunk = ids.mid(from, kChunk);
        QStringList marks;
        QVariantList values;
        for (qint64 id : chunk) {
            marks << QStringLiteral("?");
            values << id;
        }
        auto stmt = db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                   .arg(table(), q(QStringLiteral("ID")), marks.join(QStringLiteral(", "))));
        if (!stmt.bindAll(values) || stmt.step() != SQLITE_DONE) return -1;
        deleted += db.changes();
    }
    return deleted;
}

QString pairCondition()
{
    return QStringLiteral("%1 = ? AND %2 = ?").arg(q(QStringLiteral("movie_id")), q(QStringLiteral("vid")));
}

// Runs `sql` (two parameters: album id, video id) once per (pids[i], vids[i]) pair in one
// transaction; the rows it changed, -1 when a statement or the commit failed. With
// `forgetUploaded` the copies an upload kept of those videos go too: what the viewer deleted
// lends nothing to a later merge.
int perPair(sqlite::Database& db, const QString& sql, const QStringList& vids, const QStringList& pids,
            bool forgetUploaded = false)
{
    sqlite::Transaction transaction(db);
    if (!transaction.isActive()) return -1;
    const QString forget = QStringLiteral("DELETE FROM %1 WHERE %2").arg(uploaded(), pairCondition());
    int changed = 0;
    for (qsizetype i = 0; i < std::min(vids.size(), pids.size()); ++i) {
        const int n = db.change(sql, {pids[i], vids[i]});
        if (n < 0) return -1;
        changed += n;
        if (forgetUploaded && db.change(forget, {pids[i], vids[i]}) < 0) return -1;
    }
    return transaction.commit() ? changed : -1;
}

QString readError(const QFile& file) { return file.errorString(); }

const QVariant* valueIn(const sqlite::Row& row, const QString& column)
{
    for (const auto& pair : row)
        if (pair.first == column) return &pair.second;
    return nullptr;
}

QString textIn(const sqlite::Row& row, const QString& column)
{
    const QVariant* value = valueIn(row, column);
    return value ? value->toString() : QString();
}

// The row a cloud record leaves on `known` (a row of its album or its video): the record's own
// values, and of its other columns the known row's where they describe the same album or the
// same video. Another episode's title, length or position is not this video's.
sqlite::Row mergedRow(const sqlite::Row& cloud, const QSet<QString>& own, const sqlite::Row& known)
{
    const QString cloudVid = textIn(cloud, QStringLiteral("vid"));
    const QString cloudAlbum = textIn(cloud, QStringLiteral("movie_id"));
    const bool sameVideo = cloudVid.isEmpty() || cloudVid == textIn(known, QStringLiteral("vid"));
    const bool sameAlbum = sameVideo || cloudAlbum.isEmpty() || cloudAlbum == textIn(known, QStringLiteral("movie_id"));
    sqlite::Row out = cloud;
    for (auto& [name, value] : out) {
        if (name == QLatin1String("ID") || own.contains(name)) continue;
        if (!(VideoPlayerRecord::isVideoColumn(name) ? sameVideo : sameAlbum)) continue;
        // A value of the other kind (another writer's row) is not kept: the row stays readable.
        // An empty text knows nothing, and leaves what the record made of its other fields.
        const QVariant* kept = valueIn(known, name);
        if (!kept || kept->isNull() || kept->typeId() != value.typeId()) continue;
        if (kept->typeId() == QMetaType::QString && kept->toString().isEmpty()) continue;
        value = *kept;
    }
    return out;
}

// The known row a cloud record without a row of its own starts from: one of its video, else
// one of its album; none for empty ids.
const sqlite::Row* knownFor(const std::vector<sqlite::Row>& known, const QString& movieId, const QString& vid)
{
    const sqlite::Row* ofAlbum = nullptr;
    for (const auto& row : known) {
        if (!vid.isEmpty() && textIn(row, QStringLiteral("vid")) == vid) return &row;
        if (!ofAlbum && !movieId.isEmpty() && textIn(row, QStringLiteral("movie_id")) == movieId) ofAlbum = &row;
    }
    return ofAlbum;
}

} // namespace

DatabaseHelper& DatabaseHelper::instance()
{
    static DatabaseHelper helper;
    return helper;
}

DatabaseHelper::DatabaseHelper()
{
    // One long-lived thread: the connection is only ever used from there.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    m_worker.setObjectName(QStringLiteral("history-db"));
}

DatabaseHelper::~DatabaseHelper()
{
    m_worker.waitForDone();
    m_db.reset();
}

QString DatabaseHelper::databasePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + fileName();
}

QString DatabaseHelper::knownFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_folder;
}

QString DatabaseHelper::rememberFolder(const QString& found)
{
    QMutexLocker lock(&m_mutex);
    if (m_folder.isEmpty()) m_folder = found;
    return m_folder;
}

// The locking stays in plain functions: g++ 12 mixes up two lockers of one name in a coroutine,
// and the folder was then never remembered (looked up again for every statement).
QCoro::Task<QString> DatabaseHelper::folder()
{
    const QString known = knownFolder();
    if (!known.isEmpty()) co_return known;
    const QString path = co_await FileUtil::appSqlitePath();
    co_return rememberFolder(path);
}

sqlite::Database* DatabaseHelper::ensureOpen(const QString& folder)
{
    const QString path = folder + QLatin1Char('/') + fileName();
    const bool exists = QFileInfo(path).isFile();
    // A file deleted while we run is seeded again; the old connection goes.
    if (!exists) m_db.reset();
    if (m_db) return m_db.get();

    Log::d(QStringLiteral("dbPath is ") + path);
    if (!exists) {
        if (!FileUtil::ensureOwnerOnlyFolder(folder)) {
            Log::d(QStringLiteral("cannot create ") + folder);
            return nullptr;
        }
        // Journal files left beside a vanished database belong to it, not to the new copy.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
        QString source;
        {
            QMutexLocker lock(&m_mutex);
            source = m_assetOverride.isEmpty() ? assetPath() : m_assetOverride;
        }
        // Written whole under a temporary name and renamed: a failed copy leaves no empty
        // database behind to be opened later.
        QFile asset(source);
        QSaveFile target(path);
        QString failure;
        if (!asset.open(QIODevice::ReadOnly)) {
            failure = readError(asset);
        } else if (!target.open(QIODevice::WriteOnly)) {
            failure = target.errorString();
        } else {
            target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QByteArray bytes = asset.readAll();
            if (bytes.isEmpty() || target.write(bytes) != bytes.size()) {
                failure = bytes.isEmpty() ? QStringLiteral("empty asset") : target.errorString();
                target.cancelWriting();
            } else if (!target.commit()) {
                failure = target.errorString();
            }
        }
        if (!failure.isEmpty()) {
            Log::d(QStringLiteral("copy of the history database failed: ") + failure);
            return nullptr;
        }
        Log::d(QStringLiteral("ff path is ") + path);
    }

    QString error;
    auto db = sqlite::Database::open(path, &error);
    if (!db) {
        Log::e(QStringLiteral("cannot open %1: %2").arg(path, error));
        return nullptr;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // WAL: a save writes one small append, and readers never wait for it. NORMAL loses at
    // most the last commits on power loss, never the file's consistency.
    db->exec("PRAGMA journal_mode=WAL");
    db->exec("PRAGMA synchronous=NORMAL");
    if (!db->hasTable(tableName()) && !db->exec(kSchema)) {
        Log::e(QStringLiteral("cannot create the history table: %1").arg(db->errorMessage()));
        return nullptr;
    }
    if (!migrate(*db)) {
        Log::e(QStringLiteral("cannot bring the history table up to date: %1").arg(db->errorMessage()));
        return nullptr;
    }
    m_db = std::move(db);
    return m_db.get();
}

template <typename R, typename Job>
QCoro::Task<R> DatabaseHelper::run(R noDatabase, Job job)
{
    const QString dir = co_await folder();
    if (dir.isEmpty()) co_return noDatabase;
    auto onWorker = [this, dir, noDatabase, job]() -> R {
        sqlite::Database* db = ensureOpen(dir);
        if (!db) return noDatabase;
        return job(*db);
    };
    QFuture<R> future = QtConcurrent::run(&m_worker, std::move(onWorker));
    R result = co_await future;
    co_return result;
}

QCoro::Task<bool> DatabaseHelper::database()
{
    auto job = [](sqlite::Database&) { return true; };
    co_return co_await run(false, std::move(job));
}

QCoro::Task<qint64> DatabaseHelper::insert(sqlite::Row row)
{
    auto job = [row](sqlite::Database& db) { return insertRow(db, row); };
    co_return co_await run(qint64(0), std::move(job));
}

QCoro::Task<int> DatabaseHelper::update(sqlite::Row row)
{
    auto job = [row](sqlite::Database& db) {
        const auto id = idOf(row);
        return id ? updateRow(db, row, *id) : 0;
    };
    co_return co_await run(0, std::move(job));
}

QCoro::Task<bool> DatabaseHelper::query(qint64 id)
{
    auto job = [id](sqlite::Database& db) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3");
        return !db.select(sql.arg(table(), q(QStringLiteral("ID")), shown()), {id}).empty();
    };
    co_return co_await run(false, std::move(job));
}

QCoro::Task<qint64> DatabaseHelper::insertOrUpdate(sqlite::Row row)
{
    auto job = [row](sqlite::Database& db) -> qint64 {
        const auto id = idOf(row);
        if (id && *id >= 0) {
            const int changed = updateRow(db, row, *id);
            if (changed > 0) return changed;
        }
        return insertRow(db, row);
    };
    co_return co_await run(qint64(0), std::move(job));
}

QCoro::Task<std::vector<sqlite::Row>> DatabaseHelper::queryAllRows()
{
    auto job = [](sqlite::Database& db) {
        return db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC")
                             .arg(allColumns(), table(), shown(), q(QStringLiteral("updateTime"))),
                         {});
    };
    std::vector<sqlite::Row> none;
    co_return co_await run(std::move(none), std::move(job));
}

QCoro::Task<HistoryRecords> DatabaseHelper::queryAllRecords()
{
    auto job = [](sqlite::Database& db) -> HistoryRecords {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC")
                                .arg(allColumns(), table(), shown(), q(QStringLiteral("updateTime")));
        sqlite::Statement* statement = db.cached(sql);
        if (!statement) return std::nullopt;
        HistoryRecords records = VideoPlayerRecord::fromStatement(*statement);
        statement->reset();
        return records;
    };
    HistoryRecords none = std::vector<VideoPlayerRecord>();
    co_return co_await run(std::move(none), std::move(job));
}

QCoro::Task<std::vector<sqlite::Row>> DatabaseHelper::queryAllRowsWithCondition(Condition where,
                                                                                 std::optional<int> limit)
{
    QStringList terms{shown()};
    QVariantList values;
    for (const auto& [column, value] : where) {
        if (!isColumn(column)) {
            Log::e(QStringLiteral("history query: unknown column refused"));
            co_return {};
        }
        terms << q(column) + QStringLiteral(" = ?");
        values << value;
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(allColumns(), table(), terms.join(QStringLiteral(" AND ")));
    const QString limited = limit ? sql + QStringLiteral(" LIMIT ?") : sql;
    if (limit) values << qint64(*limit);
    auto job = [sql = limited, values](sqlite::Database& db) { return db.select(sql, values); };
    std::vector<sqlite::Row> none;
    co_return co_await run(std::move(none), std::move(job));
}

QCoro::Task<int> DatabaseHelper::deleteSelectedLocalItems(QList<qint64> ids)
{
    if (ids.isEmpty()) co_return 0;
    auto job = [ids](sqlite::Database& db) {
        sqlite::Transaction transaction(db);
        if (!transaction.isActive()) return -1;
        const int deleted = deleteIdsIn(db, ids);
        return deleted >= 0 && transaction.commit() ? deleted : -1;
    };
    co_return co_await run(-1, std::move(job));
}

QCoro::Task<int> DatabaseHelper::deleteUnchangedItems(std::vector<VideoPlayerRecord> read, QString keptFor)
{
    if (read.empty()) co_return 0;
    // The oldest first: the list's first (newest) row becomes the newest kept.
    std::reverse(read.begin(), read.end());
    auto job = [read, keptFor](sqlite::Database& db) {
        sqlite::Transaction transaction(db);
        if (!transaction.isActive()) return -1;
        const QString id = q(QStringLiteral("ID"));
        const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(allColumns(), table(), id);
        const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(), id);
        VideoPlayerRecord::LocalDayOffsets offsets;
        int deleted = 0;
        for (const VideoPlayerRecord& record : read) {
            bool ok = false;
            const auto found = db.select(select, {record.ID}, &ok);
            if (!ok) return -1;
            if (found.empty()) continue; // gone meanwhile
            // Every column counts, not only the time: two saves within one millisecond write the
            // same time. Read as a record reads it: "….001000" and "….001" are the same time.
            const auto stored = VideoPlayerRecord::fromMap(found.front(), &offsets);
            if (!stored || stored->toMap() != record.toMap()) continue;
            if (!keptFor.isEmpty() && !keepUploaded(db, record, keptFor)) return -1;
            const int n = db.change(remove, {record.ID});
            if (n < 0) return -1;
            deleted += n;
        }
        const QString trim = QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %1 ORDER BY %2 DESC LIMIT ?)")
                                 .arg(uploaded(), q(QStringLiteral("seq")));
        if (!keptFor.isEmpty() && db.change(trim, {kUploadedKept}) < 0) return -1;
        return transaction.commit() ? deleted : -1;
    };
    co_return co_await run(-1, std::move(job));
}

QCoro::Task<int> DatabaseHelper::deleteSelectedLocalItemsWithVidsAndPids(QStringList vids, QStringList pids)
{
    if (vids.size() != pids.size())
        Log::e(QStringLiteral("history delete: %1 video ids for %2 album ids").arg(vids.size()).arg(pids.size()));
    auto job = [vids, pids](sqlite::Database& db) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table(), pairCondition());
        return perPair(db, sql, vids, pids, true);
    };
    co_return co_await run(-1, std::move(job));
}

QCoro::Task<int> DatabaseHelper::markDeleted(QStringList vids, QStringList pids)
{
    auto job = [vids, pids](sqlite::Database& db) {
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3").arg(table(), q(kDeletePending), pairCondition());
        return perPair(db, sql, vids, pids, true);
    };
    co_return co_await run(-1, std::move(job));
}

namespace {

// (album id, video id) of the marked rows, in the order their rows were first stored.
std::vector<DatabaseHelper::Pair> markedPairs(sqlite::Database& db, bool* ok = nullptr)
{
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 <> 0 GROUP BY %1, %2 ORDER BY MIN(%5)")
                            .arg(q(QStringLiteral("movie_id")), q(QStringLiteral("vid")), table(),
                                 q(kDeletePending), q(QStringLiteral("ID")));
    const auto rows = db.select(sql, {}, ok);
    std::vector<DatabaseHelper::Pair> pairs;
    pairs.reserve(rows.size());
    for (const auto& row : rows)
        if (row.size() == 2) pairs.push_back({row[0].second.toString(), row[1].second.toString()});
    return pairs;
}

} // namespace

QCoro::Task<std::vector<DatabaseHelper::Pair>> DatabaseHelper::pendingDeletes()
{
    auto job = [](sqlite::Database& db) { return markedPairs(db); };
    std::vector<Pair> none;
    co_return co_await run(std::move(none), std::move(job));
}

QCoro::Task<int> DatabaseHelper::removeDeleted(QStringList vids, QStringList pids)
{
    auto job = [vids, pids](sqlite::Database& db) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 <> 0")
                                .arg(table(), pairCondition(), q(kDeletePending));
        return perPair(db, sql, vids, pids);
    };
    co_return co_await run(-1, std::move(job));
}

QCoro::Task<void> DatabaseHelper::deleteAllLocalData()
{
    auto job = [](sqlite::Database& db) { return db.change(QStringLiteral("DELETE FROM %1").arg(table()), {}); };
    co_await run(0, std::move(job));
}

QCoro::Task<void> DatabaseHelper::updateList(std::vector<VideoPlayerRecord> records)
{
    std::vector<CloudRecord> all;
    all.reserve(records.size());
    for (auto& r : records) all.push_back({std::move(r), VideoPlayerRecord::columnNames()});
    co_await mergeCloudRecords(std::move(all));
}

QCoro::Task<void> DatabaseHelper::mergeCloudRecords(std::vector<CloudRecord> records, QString uploadedBy)
{
    if (records.empty()) co_return;
    std::vector<std::pair<sqlite::Row, QSet<QString>>> rows;
    rows.reserve(records.size());
    for (const auto& r : records)
        rows.emplace_back(r.record.toMap(), QSet<QString>(r.columns.begin(), r.columns.end()));
    auto job = [rows, uploadedBy](sqlite::Database& db) {
        sqlite::Transaction transaction(db);
        if (!transaction.isActive()) return 0;
        const QString seq = q(QStringLiteral("seq"));
        std::vector<sqlite::Row> knownRows;
        if (!uploadedBy.isEmpty())
            knownRows = db.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1 DESC")
                                      .arg(seq, allColumns(), uploaded(), q(QStringLiteral("uid"))),
                                  {uploadedBy});
        for (const auto& [row, own] : rows) {
            const QString movieId = textIn(row, QStringLiteral("movie_id"));
            const QString vid = textIn(row, QStringLiteral("vid"));
            const QString time = textIn(row, QStringLiteral("updateTime"));
            // The cloud keeps an entry the viewer deleted here until it confirms the delete:
            // that entry must not come back meanwhile.
            const bool deleting =
                !db.select(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 <> 0 LIMIT 1")
                               .arg(table(), pairCondition(), q(kDeletePending)),
                           {movieId, vid})
                     .empty();
            if (deleting) continue;
            // An empty id is no id: it must not pull in every row that lacks one.
            QStringList terms;
            QVariantList values;
            if (!movieId.isEmpty()) {
                terms << q(QStringLiteral("movie_id")) + QStringLiteral(" = ?");
                values << movieId;
            }
            if (!vid.isEmpty()) {
                terms << q(QStringLiteral("vid")) + QStringLiteral(" = ?");
                values << vid;
            }
            std::vector<sqlite::Row> found;
            if (!terms.isEmpty())
                found = db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND (%4) LIMIT 1")
                                      .arg(allColumns(), table(), shown(), terms.join(QStringLiteral(" OR "))),
                                  values);
            if (found.empty()) {
                const sqlite::Row* base = knownFor(knownRows, movieId, vid);
                if (!base) {
                    insertRow(db, row, true);
                    continue;
                }
                // Taken back in: the row now holds what was kept of it.
                if (insertRow(db, mergedRow(row, own, *base), true) > 0) {
                    db.change(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(uploaded(), seq),
                              {*valueIn(*base, QStringLiteral("seq"))});
                    knownRows.erase(knownRows.begin() + (base - knownRows.data()));
                }
                continue;
            }
            const sqlite::Row& stored = found.front();
            const auto id = idOf(stored);
            if (!id) continue;
            // The newer state wins: a row played here since, or a newer cloud item for the
            // same album earlier in this list, is kept.
            if (textIn(stored, QStringLiteral("updateTime")) > time) continue;
            updateRow(db, mergedRow(row, own, stored), *id);
        }
        return transaction.commit() ? 1 : 0;
    };
    co_await run(0, std::move(job));
}

QCoro::Task<DatabaseHelper::SignedOut> DatabaseHelper::tidyForSignOut()
{
    // Only a signed-in user keeps or marks rows, and the history is opened at every start: a
    // run that has not reached the file yet has nothing to tidy, and seeds no file for it.
    if (knownFolder().isEmpty()) {
        SignedOut nothing;
        nothing.takenBack = 0;
        co_return nothing;
    }
    auto job = [](sqlite::Database& db) {
        const SignedOut failed;
        sqlite::Transaction transaction(db);
        if (!transaction.isActive()) return failed;
        bool ok = false;
        // Marked rows are the leaving user's deletes: no one else's sync may send them.
        SignedOut out{0, markedPairs(db, &ok)};
        if (!ok) return failed;
        if (db.change(QStringLiteral("DELETE FROM %1 WHERE %2 <> 0").arg(table(), q(kDeletePending)), {}) < 0)
            return failed;
        const auto kept = db.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC")
                                        .arg(allColumns(), uploaded(), q(QStringLiteral("seq"))),
                                    {}, &ok);
        if (!ok) return failed;
        // The entry a save of the kept row would find, else the row of its video. Not the merge's
        // album-wide match: an album's feature and its trailers are entries of their own here.
        const QString entry =
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND ((%5 <> '' AND %5 = ?) OR (%6 = ? AND %7 = ?)) "
                           "ORDER BY %5 = ? DESC LIMIT 1")
                .arg(q(QStringLiteral("ID")), q(QStringLiteral("updateTime")), table(), shown(),
                     q(QStringLiteral("vid")), q(QStringLiteral("movie_id")), q(QStringLiteral("videoKey")));
        for (const auto& row : kept) {
            const QString vid = textIn(row, QStringLiteral("vid"));
            const auto found = db.select(
                entry, {vid, textIn(row, QStringLiteral("movie_id")), textIn(row, QStringLiteral("videoKey")), vid},
                &ok);
            if (!ok) return failed;
            if (found.empty()) {
                if (insertRow(db, row) <= 0) return failed;
                ++out.takenBack;
                continue;
            }
            // The newer state wins, as in a merge.
            if (textIn(found.front(), QStringLiteral("updateTime")) >= textIn(row, QStringLiteral("updateTime")))
                continue;
            const auto id = idOf(found.front());
            if (!id || updateRow(db, row, *id) <= 0) return failed;
            ++out.takenBack;
        }
        if (db.change(QStringLiteral("DELETE FROM %1").arg(uploaded()), {}) < 0) return failed;
        return transaction.commit() ? out : failed;
    };
    co_return co_await run(SignedOut(), std::move(job));
}

void DatabaseHelper::resetForTests()
{
    // Waited for by hand: a future's wait runs a job the worker has not started yet on the
    // waiting thread, and the connection would go while the worker's running job still uses it.
    QSemaphore closed;
    QtConcurrent::run(&m_worker, [this, &closed] {
        m_db.reset();
        closed.release();
    });
    closed.acquire();
    QMutexLocker lock(&m_mutex);
    m_folder.clear();
}

void DatabaseHelper::setAssetPathForTests(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_assetOverride = path;
}
