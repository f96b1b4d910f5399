#pragma once

#include "tools/database/sqlite_db.h"
#include "tools/database/video_player_record.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The one owner of the play-history database: "RuvuZave/Vora.sqlite" in the documents folder,
// seeded from the bundled asset when missing and opened again when the file disappears. Every
// statement runs on the helper's own worker thread; callers co_await the result, so a save
// during playback costs the UI thread only the hand-over.
//
// Statements bind every value; column names come from the fixed list only and are quoted.
// "No database" (the file could not be seeded or opened) gives the neutral results listed below.
//
// Rows marked for a cloud delete (markDeleted) are left out of every lookup, list and update
// below, as if they were gone.
class DatabaseHelper {
public:
    static DatabaseHelper& instance();

    static QString tableName() { return QStringLiteral("ovPlayHistory"); }
    static QString fileName() { return QStringLiteral("Vora.sqlite"); }
    static QString assetPath() { return QStringLiteral(":/db/Vora.sqlite"); }

    // Column equals value, joined by AND. Only names of the fixed column list are accepted.
    using Condition = QList<QPair<QString, QVariant>>;

    // Opens the database when needed; true when one is open.
    QCoro::Task<bool> database();

    // New row id (the map's "ID" is ignored); 0 with no database.
    QCoro::Task<qint64> insert(sqlite::Row row);
    // Rows changed by "ID = ?" (the map's "ID"); 0 with no database.
    QCoro::Task<int> update(sqlite::Row row);
    // Whether a row with this id exists.
    QCoro::Task<bool> query(qint64 id);
    // Update by "ID" when that row exists, else insert, in one step on the worker. Rows changed
    // or the new row id; 0 with no database. A row marked for a cloud delete meanwhile is not
    // updated: the record goes in as a new row (a play after a delete starts a fresh entry).
    QCoro::Task<qint64> insertOrUpdate(sqlite::Row row);
    // All rows, newest "updateTime" first.
    QCoro::Task<std::vector<sqlite::Row>> queryAllRows();
    // The same rows read into records on the worker (the history lists' read: no row maps in
    // between); nothing when one is unreadable, none with no database.
    QCoro::Task<HistoryRecords> queryAllRecords();
    QCoro::Task<std::vector<sqlite::Row>> queryAllRowsWithCondition(Condition where,
                                                                     std::optional<int> limit = std::nullopt);
    // Deletes rows by id, in one transaction; the number deleted, -1 when a statement failed
    // (nothing is deleted then) or with no database.
    QCoro::Task<int> deleteSelectedLocalItems(QList<qint64> ids);
    // Deletes the rows of records as an upload read them (by "ID"), in one transaction, unless a
    // row no longer holds what its record holds: a row saved again after it was read keeps its
    // newer state, also when that save came within the millisecond of the earlier one (its time
    // then reads the same). A stored row is compared as a record reads it, whatever form another
    // writer gave its time's text. With `keptFor` (the uploading user), each row deleted is kept
    // in the same transaction for that user's merges (see mergeCloudRecords). The number
    // deleted; -1 when a statement failed (nothing is deleted then) or with no database.
    QCoro::Task<int> deleteUnchangedItems(std::vector<VideoPlayerRecord> read, QString keptFor = {});
    // Deletes the (album id, video id) pairs: pids[i] with vids[i], in one transaction. The
    // number deleted; -1 with no database.
    QCoro::Task<int> deleteSelectedLocalItemsWithVidsAndPids(QStringList vids, QStringList pids);

    // A delete that must also reach the cloud goes in two steps that each survive a crash:
    // the rows of the pairs are first marked (one transaction), and from then on no lookup,
    // list or save sees them and no merge brings their pairs back; they are removed once the
    // cloud has confirmed. The number of rows marked; -1 with no database.
    QCoro::Task<int> markDeleted(QStringList vids, QStringList pids);
    // (album id, video id) of the marked rows, in the order their rows were first stored.
    using Pair = QPair<QString, QString>;
    QCoro::Task<std::vector<Pair>> pendingDeletes();
    // Removes the marked rows of the pairs (rows saved since, unmarked, stay). The number
    // removed; -1 with no database.
    QCoro::Task<int> removeDeleted(QStringList vids, QStringList pids);
    QCoro::Task<void> deleteAllLocalData();
    // A record taken from the cloud, and the columns its item gave a value of its own
    // (VideoPlayerRecord::cloudColumns).
    struct CloudRecord {
        VideoPlayerRecord record;
        QStringList columns;
    };
    // Merges cloud records in one transaction: a record updates the row of its album or its
    // video (empty ids match nothing) unless that row is newer, else it is inserted. A record
    // whose (album id, video id) is marked for a cloud delete is left out.
    // What the cloud leaves out is not lost: of the columns a record has no value of its own
    // for, a row of the same album keeps its album's columns, and a row of the same video its
    // video's too. A record without a row takes them the same way from a row `uploadedBy`
    // uploaded and removed since (deleteUnchangedItems), one of the same video first, the
    // latest upload first; that kept row is forgotten with the merge (one transaction).
    QCoro::Task<void> mergeCloudRecords(std::vector<CloudRecord> records, QString uploadedBy = {});
    // The same, every column of each record its own.
    QCoro::Task<void> updateList(std::vector<VideoPlayerRecord> records);
    // At a sign-out, in one transaction, nothing stays that the signed-out viewer can neither
    // see nor delete. The rows uploads removed and kept (of any user) that no merge has taken
    // back go back into the history table, where the viewer saw them before the upload. A kept
    // row whose entry (its video, or its album and video type, as a save finds it) is already
    // there as new or newer is dropped; an older entry takes the kept row's values. The rows
    // marked for a cloud delete go, and their pairs are handed back (the leaving user's, to be
    // sent with that user's token, as the next user's sync must not send them).
    struct SignedOut {
        int takenBack = -1; // rows put back or updated; -1 when a statement failed (nothing
                            // changes then) or with no database; 0 before the file was reached
        std::vector<Pair> deletes; // as pendingDeletes gave them
    };
    QCoro::Task<SignedOut> tidyForSignOut();

    // The file's path, "" until the folder is known.
    QString databasePath() const;

    // Tests: closes the database and forgets the folder (the documents folder may have changed).
    void resetForTests();
    // Tests: seeds from another asset path.
    void setAssetPathForTests(const QString& path);

    ~DatabaseHelper();

private:
    DatabaseHelper();

    template <typename R, typename Job>
    QCoro::Task<R> run(R noDatabase, Job job);
    sqlite::Database* ensureOpen(const QString& folder); // worker only
    QCoro::Task<QString> folder();
    QString knownFolder() const;
    QString rememberFolder(const QString& found); // the folder known, else `found` from now on

    QThreadPool m_worker;
    std::unique_ptr<sqlite::Database> m_db; // touched on the worker only
    mutable QMutex m_mutex;                  // guards the two texts below
    QString m_folder;
    QString m_assetOverride;
};
