#include "test_env.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>
#include <sqlite3.h>

// A process saving play history is killed outright; the database must stay sound and keep
// every save that had completed.
class TestHistoryCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void killedWhileSaving()
    {
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationDirPath() + "/history_crash_helper", {documents.path()});
        QVERIFY(child.waitForStarted(30000));

        // Let it save for a while (a few hundred updates), then kill it mid-stream.
        qint64 lastReported = 0;
        QByteArray pending;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                pending += child.readAllStandardOutput();
                qsizetype nl;
                while ((nl = pending.indexOf('\n')) >= 0) {
                    const QByteArray line = pending.left(nl);
                    pending.remove(0, nl + 1);
                    if (line.startsWith("saved ")) lastReported = line.mid(6).toLongLong();
                }
                return lastReported >= 300;
            }(),
            60000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        pending += child.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n'))
            if (line.startsWith("saved ")) lastReported = std::max(lastReported, line.mid(6).toLongLong());

        const QString path = documents.path() + "/RuvuZave/Vora.sqlite";
        QVERIFY(QFile::exists(path));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        auto single = [db](const char* sql) {
            sqlite3_stmt* stmt = nullptr;
            QByteArray out;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
            return out;
        };
        QCOMPARE(single("PRAGMA integrity_check"), QByteArray("ok"));
        // Every save reported as done is there (the kill loses at most the one in flight).
        const qint64 stored = single("SELECT MAX(\"offset\") FROM \"ovPlayHistory\" WHERE \"vid\" = '18837270' AND "
                                     "\"movie_id\" = '338512'")
                                  .toLongLong();
        QVERIFY2(stored >= lastReported, qPrintable(QString("stored %1, reported %2").arg(stored).arg(lastReported)));
        QVERIFY(stored <= lastReported + 1);
        QCOMPARE(single("SELECT COUNT(*) FROM \"ovPlayHistory\" WHERE \"movie_id\" = '338512'"), QByteArray("1"));
        sqlite3_close(db);
    }
};

QTEST_MAIN(TestHistoryCrash)
#include "tst_history_crash.moc"
