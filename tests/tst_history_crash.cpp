#include "endpoints_history.h"
#include "test_env.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>
#include <sqlite3.h>

namespace {

const QString kToken = "tk-1893456000000";
const QString kUid = "228374615"; // the stand-in's profile

// One value of a statement's first row; empty when there is none.
QByteArray single(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray out;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

// The child's output, line by line.
struct Lines {
    QProcess& child;
    QByteArray pending;
    QList<QByteArray> seen;
    bool has(const QByteArray& prefix)
    {
        pending += child.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            seen << pending.left(nl);
            pending.remove(0, nl + 1);
        }
        return std::any_of(seen.begin(), seen.end(), [&](const QByteArray& l) { return l.startsWith(prefix); });
    }
};

} // namespace

// A process working on the play history is killed outright: the database must stay sound and
// keep every save that had completed, and a deletion must hold whenever the kill comes.
class TestHistoryCrash : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    QString serviceIni;

    QString helper() const { return QCoreApplication::applicationDirPath() + "/history_crash_helper"; }

    // Runs the helper to its end; true when it printed `expected` and exited with 0.
    bool runToEnd(const QStringList& args, const QByteArray& expected)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(helper(), args);
        if (!child.waitForStarted(30000)) return false;
        Lines lines{child, {}, {}};
        [&] { QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 120000); }();
        if (child.state() != QProcess::NotRunning) child.kill();
        const bool ok = lines.has(expected) && child.exitCode() == 0;
        if (!ok) qWarning() << args.first() << "ended with" << child.exitCode() << lines.seen;
        return ok;
    }

    // Cloud history requests of one kind ("del", "get"...) the stand-in has received.
    int cloudRequests(const QString& act) const
    {
        int n = 0;
        for (const auto& r : server->requestsTo("/android/dynamic.php")) n += r.queryValue("act") == act;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        serviceIni = server->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    }

    void killedWhileSaving()
    {
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(helper(), {documents.path()});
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

    // A signed-in viewer deletes a history entry and the process is killed before the local
    // delete: after the cloud has deleted it but before its answer came, or after the service
    // refused it. At the next start the entry is in neither the local nor the cloud history,
    // and the entry kept is in both.
    void deleteSurvivesAKill_data()
    {
        QTest::addColumn<QString>("cloud");
        QTest::newRow("answer held after the cloud deleted") << "held";
        QTest::newRow("refused by the service") << "refused";
    }
    void deleteSurvivesAKill()
    {
        QFETCH(QString, cloud);
        standin::history::reset();
        server->clearRequests();
        server->clearFailures();
        const auto entry = [](const char* pid, const char* vid) {
            return QJsonObject{{"pid", pid}, {"vid", vid}, {"utime", 1714828029}, {"htime", 600}, {"vtime", 2700}};
        };
        standin::history::setCloudItems(kUid, {entry("7001000", "70010001"), entry("7002000", "70020001")});
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        QVERIFY(runToEnd({"signin", documents.path(), serviceIni, kToken}, "signed in"));

        if (cloud == "held")
            server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Slow, 0, 600000, 1});
        else
            standin::history::refuseDeletes(1, QJsonObject{{"status", "3"}});
        const auto cloudHas = [](const QString& pid) {
            for (const auto& item : standin::history::cloudItems(kUid))
                if (item["pid"].toString() == pid) return true;
            return false;
        };

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(helper(), {"delete", documents.path(), serviceIni});
        QVERIFY(child.waitForStarted(30000));
        Lines lines{child, {}, {}};
        if (cloud == "held") {
            QTRY_VERIFY_WITH_TIMEOUT(cloudRequests("del") == 1 || child.state() == QProcess::NotRunning, 60000);
            QVERIFY(!cloudHas("7001000"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(lines.has("failed") || child.state() == QProcess::NotRunning, 60000);
            QVERIFY(lines.has("failed 3"));
            QVERIFY(cloudHas("7001000"));
        }
        QVERIFY2(child.state() == QProcess::Running, lines.seen.join(" | "));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));

        const QString path = documents.path() + "/RuvuZave/Vora.sqlite";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // The killed process left the row marked for the delete.
        QCOMPARE(single(db, "SELECT \"deletePending\" FROM \"ovPlayHistory\" WHERE \"movie_id\" = '7001000'"),
                 QByteArray("1"));
        sqlite3_close(db);

        QVERIFY(runToEnd({"start", documents.path(), serviceIni}, "synced"));

        QVERIFY(!cloudHas("7001000"));
        QVERIFY(cloudHas("7002000"));
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(single(db, "PRAGMA integrity_check"), QByteArray("ok"));
        QCOMPARE(single(db, "SELECT COUNT(*) FROM \"ovPlayHistory\" WHERE \"movie_id\" = '7001000'"), QByteArray("0"));
        QCOMPARE(single(db, "SELECT COUNT(*) FROM \"ovPlayHistory\" WHERE \"movie_id\" = '7002000'"), QByteArray("1"));
        sqlite3_close(db);
    }

    // At a sign-in the local rows are uploaded and removed, then the cloud's first page is
    // merged; the process is killed in between, while the cloud's answer is slow. The cloud
    // serves these videos' records with their ids, times and position only (its catalogue does
    // not describe them): the next start's merge still gives the rows back their titles,
    // pictures and length, and keeps nothing for it afterwards.
    void uploadSurvivesAKillBeforeTheMerge()
    {
        standin::history::reset();
        server->clearRequests();
        server->clearFailures();
        standin::history::setCloudItems(kUid, {});
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        QVERIFY(runToEnd({"signin", documents.path(), serviceIni, kToken}, "signed in"));

        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Slow, 0, 600000, 1, {"act", "get"}});
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(helper(), {"upload", documents.path(), serviceIni});
        QVERIFY(child.waitForStarted(30000));
        Lines lines{child, {}, {}};
        // The merge asks once the uploaded rows are removed.
        QTRY_VERIFY_WITH_TIMEOUT(cloudRequests("get") == 1 || child.state() == QProcess::NotRunning, 60000);
        QVERIFY2(child.state() == QProcess::Running, lines.seen.join(" | "));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(standin::history::cloudItems(kUid).size(), qsizetype(2));
        server->clearFailures();

        const QString path = documents.path() + "/RuvuZave/Vora.sqlite";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(single(db, "SELECT COUNT(*) FROM \"ovPlayHistory\""), QByteArray("0"));
        sqlite3_close(db);

        QVERIFY(runToEnd({"start", documents.path(), serviceIni}, "synced"));
        QCOMPARE(sqlite3_open_v2(path.toUtf8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(single(db, "PRAGMA integrity_check"), QByteArray("ok"));
        for (const char* album : {"7003000", "7004000"}) {
            const auto column = [&](const char* name) {
                return single(db, QByteArray("SELECT \"") + name + "\" FROM \"ovPlayHistory\" WHERE \"movie_id\" = '" +
                                      album + "' AND \"vid\" = '" + album + "1'");
            };
            QCOMPARE(column("vnameCn"), QByteArray("测试剧集 第1集"));
            QCOMPARE(column("nameCn"), QByteArray("测试剧集"));
            QCOMPARE(column("duration"), QByteArray("2700"));
            QCOMPARE(column("offset"), QByteArray("600"));
            QCOMPARE(column("icon"), "https://img.example.com/150x200/" + QByteArray(album) + ".jpg");
            QCOMPARE(column("vicon"), "https://img.example.com/200x150/" + QByteArray(album) + ".jpg");
        }
        QCOMPARE(single(db, "SELECT COUNT(*) FROM \"ovPlayHistory\""), QByteArray("2"));
        // Merged: nothing is kept for a later merge any more.
        QCOMPARE(single(db, "SELECT COUNT(*) FROM \"ovPlayHistoryUploaded\""), QByteArray("0"));
        sqlite3_close(db);
    }
};

QTEST_MAIN(TestHistoryCrash)
#include "tst_history_crash.moc"
