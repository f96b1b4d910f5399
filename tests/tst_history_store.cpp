#include "api/knetwork_tool.h"
#include "base/app_seams.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_account.h"
#include "endpoints_history.h"
#include "endpoints_player.h"
#include "json_support.h"
#include "test_env.h"
#include "tools/connectivity_util.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/file_util.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "base/player_seams.h"
#include "view_models/history_sheet_view_model.h"
#include "view_models/user_view_model.h"
#include "views/project/history_overlay_view.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

const QString kToken = "tk-1893456000000";
const QString kUid = "228374615"; // the stand-in's profile

QCoro::Task<bool> online() { co_return true; }

template <typename T> T wait(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }

VideoPlayerRecord row(const QString& album, const QString& video, const QDateTime& time, qint64 offset = 10)
{
    VideoPlayerRecord r;
    r.movie_id = album;
    r.pid = album;
    r.vid = video;
    r.vnameCn = "第" + video + "集";
    r.offset = offset;
    r.duration = 2700;
    r.updateTime = time;
    return r;
}

QDateTime at(int second, int ms = 0)
{
    return QDateTime(QDate(2024, 5, 4), QTime(21, 7, 0)).addSecs(second).addMSecs(ms);
}

// (album, video) of every local row, newest first.
QStringList pairs(const std::vector<VideoPlayerRecord>& rows)
{
    QStringList out;
    for (const auto& r : rows) out << r.movie_id + "/" + r.vid;
    return out;
}

std::vector<VideoPlayerRecord> localRows() { return wait(VideoPlayerRecord::queryAllRows()).value(); }

QStringList localPairs() { return pairs(localRows()); }

PlayInfoModelVideoInfo video(const JsonValue& json) { return PlayInfoModelVideoInfo::fromJson(json); }

OVCloudRecordItemModel item(const QString& pid, const QString& vid)
{
    OVCloudRecordItemModel i;
    i.pid = pid;
    i.vid = vid;
    return i;
}

QStringList itemPairs(const std::vector<OVCloudRecordItemModel>& items)
{
    QStringList out;
    for (const auto& i : items) out << i.pid.value_or("") + "/" + i.vid.value_or("");
    return out;
}

// (album, video) of the stand-in's cloud history of the signed-in user, newest first.
QStringList cloudPairs()
{
    QStringList out;
    for (const auto& i : standin::history::cloudItems(kUid)) out << i["pid"].toString() + "/" + i["vid"].toString();
    return out;
}

} // namespace

class TestHistoryStore : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    QTemporaryDir documents;

    QString dbPath() const { return documents.path() + "/RuvuZave/Vora.sqlite"; }
    void signIn() { QCOMPARE(wait(UserViewModel::requestUserInfo(kToken)), QString("success")); }
    void signOut()
    {
        UserInfoServer::loginOut({});
        QTRY_VERIFY(!UserInfoServer::isLogin());
    }
    void save(const std::vector<VideoPlayerRecord>& rows)
    {
        for (const auto& r : rows) wait(r.update());
    }
    // Rows in the file, those waiting for a cloud delete included; -1 without the table.
    int storedRows(const QByteArray& table = "ovPlayHistory") const
    {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(dbPath().toUtf8(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
        sqlite3_stmt* stmt = nullptr;
        int count = -1;
        const QByteArray sql = "SELECT COUNT(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        return count;
    }
    QList<standin::Request> requestsOf(const QString& act) const
    {
        QList<standin::Request> out;
        for (const auto& r : server->requestsTo("/android/dynamic.php"))
            if (r.queryValue("act") == act) out << r;
        return out;
    }
    // The two ways a row goes up: in a batch ("import"), or alone ("add") as a save does.
    static void uploadWays()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("batch") << false;
        QTest::newRow("single") << true;
    }
    // A deletion by a viewer signed in (marked for the cloud first) or signed out.
    static void signedInOrOut()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    std::vector<standin::Request> imports() const
    {
        std::vector<standin::Request> out;
        for (const auto& r : server->requestsTo("/android/dynamic.php"))
            if (r.queryValue("act") == "import") out.push_back(r);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        QVERIFY(documents.isValid());
        const QString docs = documents.path();
        FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
        SessionTokenStore::setServiceName("VoraDesktop-tst_history_store");
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(wait(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
        ConnectivityUtil::setStateForTests(true);
    }

    void init()
    {
        if (UserInfoServer::isLogin()) signOut();
        DatabaseHelper::instance().resetForTests();
        DatabaseHelper::instance().setAssetPathForTests({});
        QDir(documents.path() + "/RuvuZave").removeRecursively();
        standin::history::reset();
        server->clearRequests();
        server->clearFailures();
        ConnectivityUtil::setStateForTests(true);
    }

    void updateTimeTextForm_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("milliseconds") << 120 << 0 << "2024-05-04 21:07:09.120";
        QTest::newRow("microseconds") << 120 << 345 << "2024-05-04 21:07:09.120345";
        QTest::newRow("whole second") << 0 << 0 << "2024-05-04 21:07:09.000";
        QTest::newRow("one microsecond") << 0 << 1 << "2024-05-04 21:07:09.000001";
    }
    void updateTimeTextForm()
    {
        QFETCH(int, ms);
        QFETCH(int, micros);
        QFETCH(QString, text);
        const QDateTime time = at(9, ms);
        QCOMPARE(VideoPlayerRecord::updateTimeText(time, micros), text);
        const auto parsed = VideoPlayerRecord::parseUpdateTime(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->first, time);
        QCOMPARE(parsed->second, micros);
    }

    // The stored time text read back: the fixed form only; anything else is no time (a row
    // holding it reads as the epoch).
    void updateTimeParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("time"); // invalid: not a time
        QTest::addColumn<int>("micros");
        const auto local = [](int y, int mo, int d, int h, int mi, int s, int ms) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
        };
        QTest::newRow("milliseconds") << "2024-05-04 21:07:09.120" << local(2024, 5, 4, 21, 7, 9, 120) << 0;
        QTest::newRow("microseconds") << "2024-05-04 21:07:09.120345" << local(2024, 5, 4, 21, 7, 9, 120) << 345;
        QTest::newRow("one microsecond") << "2024-05-04 21:07:09.000001" << local(2024, 5, 4, 21, 7, 9, 0) << 1;
        QTest::newRow("leap day") << "2024-02-29 00:00:00.000" << local(2024, 2, 29, 0, 0, 0, 0) << 0;
        QTest::newRow("last moment of a year") << "1999-12-31 23:59:59.999999" << local(1999, 12, 31, 23, 59, 59, 999)
                                                << 999;
        QTest::newRow("past 2038") << "2040-01-19 03:14:08.500" << local(2040, 1, 19, 3, 14, 8, 500) << 0;
        const QDateTime none;
        QTest::newRow("empty") << "" << none << 0;
        QTest::newRow("no leap day") << "2023-02-29 10:00:00.000" << none << 0;
        QTest::newRow("month 13") << "2024-13-01 10:00:00.000" << none << 0;
        QTest::newRow("month 0") << "2024-00-10 10:00:00.000" << none << 0;
        QTest::newRow("April 31") << "2024-04-31 10:00:00.000" << none << 0;
        QTest::newRow("hour 24") << "2024-05-04 24:00:00.000" << none << 0;
        QTest::newRow("minute 60") << "2024-05-04 21:60:09.120" << none << 0;
        QTest::newRow("second 60") << "2024-05-04 21:07:60.120" << none << 0;
        QTest::newRow("year 0") << "0000-05-04 21:07:09.120" << none << 0;
        QTest::newRow("T between") << "2024-05-04T21:07:09.120" << none << 0;
        QTest::newRow("slashes") << "2024/05/04 21:07:09.120" << none << 0;
        QTest::newRow("comma") << "2024-05-04 21:07:09,120" << none << 0;
        QTest::newRow("two ms digits") << "2024-05-04 21:07:09.12" << none << 0;
        QTest::newRow("four fraction digits") << "2024-05-04 21:07:09.1203" << none << 0;
        QTest::newRow("five fraction digits") << "2024-05-04 21:07:09.12034" << none << 0;
        QTest::newRow("seven fraction digits") << "2024-05-04 21:07:09.1203456" << none << 0;
        QTest::newRow("letter") << "2024-05-0a 21:07:09.120" << none << 0;
        QTest::newRow("blank for a zero") << "2024-05-04 21:07: 9.120" << none << 0;
        QTest::newRow("signed year") << "+024-05-04 21:07:09.120" << none << 0;
        QTest::newRow("signed microseconds") << "2024-05-04 21:07:09.120+12" << none << 0;
        QTest::newRow("negative microseconds") << "2024-05-04 21:07:09.120-12" << none << 0;
        QTest::newRow("full-width digit") << QString::fromUtf8("２024-05-04 21:07:09.120") << none << 0;
        QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("2024-05-04 21:07:09.12\u0663")
                                            << none << 0;
        QTest::newRow("trailing blank") << "2024-05-04 21:07:09.12 " << none << 0;
    }
    void updateTimeParse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, time);
        QFETCH(int, micros);
        // Alone, and as part of a list (the day's offset from UTC found once).
        VideoPlayerRecord::LocalDayOffsets offsets;
        for (auto* days : {static_cast<VideoPlayerRecord::LocalDayOffsets*>(nullptr), &offsets}) {
            const auto parsed = VideoPlayerRecord::parseUpdateTime(text, days);
            QCOMPARE(bool(parsed), time.isValid());
            if (parsed) {
                QCOMPARE(parsed->first, time);
                QCOMPARE(parsed->first.toLocalTime().date(), time.date());
                QCOMPARE(parsed->first.toLocalTime().time(), time.time());
                QCOMPARE(parsed->second, micros);
                QCOMPARE(VideoPlayerRecord::updateTimeText(parsed->first, parsed->second), text);
            }
            // A stored row holding the text: a time that is no time reads as the epoch.
            sqlite::Row map = row("338512", "18837270", at(9)).toMap();
            map.last().second = text;
            const auto read = VideoPlayerRecord::fromMap(map, days);
            QVERIFY(read);
            QCOMPARE(read->updateTime, parsed ? time : QDateTime::fromMSecsSinceEpoch(0));
        }
    }

    // Read as part of a list, a time on a day whose offset from UTC changes is the same moment
    // as read alone: around both changes of a year in a zone with summer time.
    void updateTimeParseAcrossOffsetChanges()
    {
        const QByteArray zone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        const auto restore = qScopeGuard([&] {
            if (hadZone) qputenv("TZ", zone);
            else qunsetenv("TZ");
        });
        VideoPlayerRecord::LocalDayOffsets offsets;
        for (const char* day : {"2024-03-30", "2024-03-31", "2024-04-01", "2024-10-26", "2024-10-27", "2024-10-28"}) {
            for (const char* clock : {"00:30:00.000", "01:59:59.999", "03:00:00.000", "12:00:00.000", "23:59:59.999"}) {
                const QString text = QString::fromLatin1(day) + ' ' + QString::fromLatin1(clock);
                const auto alone = VideoPlayerRecord::parseUpdateTime(text);
                const auto listed = VideoPlayerRecord::parseUpdateTime(text, &offsets);
                QVERIFY2(alone && listed, qPrintable(text));
                QCOMPARE(listed->first.toMSecsSinceEpoch(), alone->first.toMSecsSinceEpoch());
                QCOMPARE(VideoPlayerRecord::updateTimeText(listed->first, 0), text);
            }
        }
        if (QFile::exists("/usr/share/zoneinfo/Europe/Berlin")) { // the zone known: the two days change
            QVERIFY(!offsets.of(QDate(2024, 3, 31)));
            QVERIFY(!offsets.of(QDate(2024, 10, 27)));
        }
        QCOMPARE(offsets.of(QDate(2024, 7, 1)).value_or(-1), QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc());
    }

    void rowRoundTripAndCloudForms()
    {
        VideoPlayerRecord r = row("338512", "18837270", at(9, 120), -1);
        r.updateTimeMicros = 345;
        r.desc = "简介 'quoted' \"double\"; DROP TABLE ovPlayHistory;";
        r.at = 3;
        r.vepisode = 6;
        r.vporder = 6;
        r.videoKey = "180001";
        r.nvid = "18837271";
        r.shortFlag = "1";
        r.picUrl = "https://img.example.com/never-stored.jpg";
        const qint64 id = wait(r.update());
        QVERIFY(id > 0);
        QCOMPARE(r.ID, qint64(-1)); // the caller's record keeps its id

        const auto rows = localRows();
        QCOMPARE(rows.size(), size_t(1));
        VideoPlayerRecord back = rows.front();
        QCOMPARE(back.ID, id);
        QCOMPARE(back.picUrl, QString());
        back.ID = -1;
        r.picUrl.clear();
        QCOMPARE(back.toMap(), r.toMap());
        QCOMPARE(back.toMap().size(), 33);
        QCOMPARE(back.toMap().last().second.toString(), QString("2024-05-04 21:07:09.120345"));

        // Updating by id changes the row in place.
        back.ID = id;
        back.offset = 125;
        QCOMPARE(wait(back.update()), qint64(1));
        QCOMPARE(localRows().front().offset, qint64(125));
        QVERIFY(wait(DatabaseHelper::instance().query(id)));

        // Cloud upload pairs: "pid" not "movie_id", "upgc" always "0", whole seconds.
        r.pid = "777";
        QStringList cloud;
        for (const auto& [k, v] : r.toCloudMap()) cloud << k + "=" + v.toString();
        QCOMPARE(cloud.join('&'), QString("uid=&vid=18837270&cid=&pid=777&nvid=18837271&vtype=&htime=-1&from=9&upgc=0"
                                          "&utime=%1")
                                      .arg(at(9).toSecsSinceEpoch()));
    }

    void cloudItemConversions()
    {
        const auto item = OVCloudRecordItemModel::fromJson(testjson::parse("{ \"pid\": 123, \"vid\": \"9001\", \"cid\": \"2\", \"title\": \"梧巷 第6集\", \"img\": \"https://i/200.jpg\", \"utime\": 1712345678, \"htime\": -1, \"vtime\": 2712, \"nc\": 6, \"videoType\": \"180001\", \"from\": 3, \"picAll\": {\"400*225\": \"https://i/400x225.jpg\", \"400*250\": \"https://i/400x250.jpg\"}}"));
        const auto r = VideoPlayerRecord::localPlayHistoryFromCloudRecordItem(item);
        QCOMPARE(r.movie_id, QString("123"));
        QCOMPARE(r.icon, QString("https://i/400x250.jpg"));
        QCOMPARE(r.picUrl, QString("https://i/400x225.jpg"));
        QCOMPARE(r.offset, qint64(-1));
        QCOMPARE(r.vepisode, qint64(6));
        QCOMPARE(r.at, qint64(2));
        QCOMPARE(r.deviceFrom, QString("3"));
        QCOMPARE(r.updateTimeSecs(), qint64(1712345678));
        QCOMPARE(params::value(r.toCloudMap(), "utime"), QString("1712345678"));

        const auto back = OVCloudRecordItemModel::createFromLocalPlayHistory(r);
        QCOMPARE(back.utime, std::optional<qint64>(1712345678));
        QCOMPARE(back.pid, std::optional<QString>("123"));
        QCOMPARE(back.from, std::optional<qint64>(3));
        QCOMPARE(back.picAll->x400x225, std::optional<QString>("https://i/400x225.jpg"));
        QVERIFY(!back.picAll->x400x250);

        // No picture set: the item's "img" is the icon, and it comes back as the large picture.
        const auto bare = VideoPlayerRecord::localPlayHistoryFromCloudRecordItem(
            OVCloudRecordItemModel::fromJson(testjson::parse("{\"img\": \"https://i/u.jpg\"}")));
        QCOMPARE(bare.icon, QString("https://i/u.jpg"));
        QCOMPARE(bare.picUrl, QString());
        QCOMPARE(bare.deviceFrom, QString("9"));
        QCOMPARE(OVCloudRecordItemModel::createFromLocalPlayHistory(bare).picAll->x400x225,
                 std::optional<QString>("https://i/u.jpg"));
    }

    void buildersAndPlayStatus_data()
    {
        QTest::addColumn<QString>("videoJson");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("playerDuration");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("offset");
        QTest::newRow("ten seconds left") << "{\"duration\": \"4800\"}" << false << 4800 << 4790 << 4790;
        QTest::newRow("nine seconds left") << "{\"duration\": \"4800\"}" << false << 4800 << 4791 << -1;
        QTest::newRow("credits skipped") << "{\"duration\": \"4800\", \"etime\": \"4500\"}" << true << 4800 << 4495 << -1;
        QTest::newRow("credits played") << "{\"duration\": \"4800\", \"etime\": \"4500\"}" << false << 4800 << 4495 << 4495;
        QTest::newRow("player length decides") << "{\"duration\": \"0\"}" << false << 1200 << 1195 << -1;
        QTest::newRow("length unknown") << "{}" << false << 0 << 3 << 3;
        QTest::newRow("length unknown at start") << "{\"duration\": \"abc\"}" << false << 0 << 0 << 0;
    }
    void buildersAndPlayStatus()
    {
        QFETCH(QString, videoJson);
        QFETCH(bool, skip);
        QFETCH(int, playerDuration);
        QFETCH(int, position);
        QFETCH(int, offset);
        VideoPlayerRecord r;
        r.updateWithVideoInfo(video(testjson::parse(videoJson.toStdString())), playerDuration, position,
                              at(0), skip);
        QCOMPARE(r.offset, qint64(offset));
        QCOMPARE(r.duration, qint64(playerDuration));
    }

    void builderIds()
    {
        const auto album = PlayInfoModelAlbumInfo::fromJson(
            testjson::parse("{\"pid\": \"0\", \"nameCn\": \"梧巷\", \"at\": \"x\", \"picCollections\": {\"150*200\": \"p\"}}"));
        const auto v = video(testjson::parse(
            "{\"vid\": \"9001\", \"pid\": \"\", \"episode\": \"\", \"porder\": \"7\", \"picAll\": {\"120*90\": \"s\"}}"));
        QVERIFY(!VideoPlayerRecord::locoalPlayHistoryFrom(std::nullopt, v));
        const auto r = *VideoPlayerRecord::locoalPlayHistoryFrom(album, v);
        QCOMPARE(r.movie_id, QString("9001"));
        QCOMPARE(r.pid, QString("0"));
        QCOMPARE(r.at, qint64(-1));
        QCOMPARE(r.icon, QString("p"));
        QCOMPARE(r.vicon, QString("s"));
        QCOMPARE(r.vporder, qint64(7));
        QCOMPARE(r.vepisode, qint64(0));
        QCOMPARE(r.shortFlag, QString("0"));

        VideoPlayerRecord u = r;
        u.updateWithVideoInfo(video(testjson::parse("{\"vid\": \"9002\", \"pid\": \"0\"}")), 100, 5, at(1), false);
        QCOMPARE(u.movie_id, QString("9001"));
        u.updateWithVideoInfo(video(testjson::parse("{\"vid\": \"9002\", \"pid\": \"123\"}")), 100, 5, at(1), false);
        QCOMPARE(u.movie_id, QString("123"));
        QCOMPARE(u.pid, QString("123"));
    }

    void deletePairsExactly()
    {
        save({row("A", "X", at(1)), row("B", "Y", at(2)), row("A", "Y", at(3)), row("B", "X", at(4)),
              row("C", "Z", at(5))});
        const int deleted =
            wait(DatabaseHelper::instance().deleteSelectedLocalItemsWithVidsAndPids({"X", "Y"}, {"A", "B"}));
        QCOMPARE(deleted, 2);
        QCOMPARE(localPairs(), QStringList({"C/Z", "B/X", "A/Y"}));
        // Long id lists go in pieces.
        std::vector<VideoPlayerRecord> many;
        for (int i = 0; i < 1200; ++i) many.push_back(row("M", QString::number(i), at(10)));
        save(many);
        QList<qint64> ids;
        for (const auto& r : localRows())
            if (r.movie_id == "M") ids << r.ID;
        QCOMPARE(wait(DatabaseHelper::instance().deleteSelectedLocalItems(ids)), 1200);
        QCOMPARE(localPairs().size(), 3);
    }

    void mergeCloudRecords()
    {
        // Local: an album row, a row without album id, a row played here after the cloud's.
        auto noAlbum = row("", "V1", at(1));
        noAlbum.pid.clear();
        save({row("A", "A1", at(1)), noAlbum, row("L", "L9", at(100))});
        auto cloud = [](const QString& pid, const QString& vid, qint64 secs) {
            auto r = row(pid, vid, QDateTime::fromSecsSinceEpoch(secs));
            r.at = 2;
            return r;
        };
        const qint64 t = at(50).toSecsSinceEpoch();
        wait(DatabaseHelper::instance().updateList({
            cloud("A", "A3", t),      // album A: episode 3 ...
            cloud("A", "A2", t - 10), // ... an older episode of A does not win
            cloud("", "W1", t - 20),  // an empty album id matches no row without one
            cloud("N", "", t - 30),   // nor does an empty video id
            cloud("L", "L1", t),      // the local row of L is newer
        }));
        QCOMPARE(localPairs(), QStringList({"L/L9", "A/A3", "/W1", "N/", "/V1"}));
    }

    void assetAndFileLifecycle()
    {
        auto& db = DatabaseHelper::instance();
        // A copy that fails leaves nothing behind, and every operation reports "no database".
        db.setAssetPathForTests(":/no/such/asset");
        QVERIFY(!wait(db.database()));
        QVERIFY(!QFile::exists(dbPath()));
        QCOMPARE(wait(row("A", "X", at(1)).update()), qint64(0));
        QCOMPARE(wait(db.deleteSelectedLocalItemsWithVidsAndPids({"X"}, {"A"})), -1);
        QVERIFY(localRows().empty());
        QCOMPARE(QDir(documents.path() + "/RuvuZave").entryList(QDir::Files | QDir::Hidden), QStringList());

        // The next access with a good asset seeds the file, owner-only.
        db.setAssetPathForTests({});
        save({row("A", "X", at(1))});
        QCOMPARE(db.databasePath(), dbPath()); // the folder is remembered
        // (the "user" bits are the owner's as seen by the owner; group and others get nothing)
        QCOMPARE(int(QFile::permissions(dbPath()) & 0x0FFF), int(QFile::ReadUser | QFile::WriteUser));
        QCOMPARE(int(QFileInfo(documents.path() + "/RuvuZave").permissions() & 0x0FFF),
                 int(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        // Deleted while open: the next operation starts again from the asset's empty history.
        QVERIFY(QFile::remove(dbPath()));
        QVERIFY(localRows().empty());
        save({row("B", "Y", at(2))});
        QCOMPARE(localPairs(), QStringList({"B/Y"}));

        // An existing file without the table gets it; the journal is WAL; schema is not trusted.
        db.resetForTests();
        QFile::remove(dbPath());
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, "CREATE TABLE other (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        save({row("C", "Z", at(3))});
        QCOMPARE(localPairs(), QStringList({"C/Z"}));
        QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))), QByteArray("wal"));
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
    }

    void offsetRecordLookups()
    {
        auto keyed = row("P", "V2", at(2));
        keyed.videoKey = "180001";
        auto other = row("Q", "", at(1));
        save({row("P", "V1", at(1)), keyed, other});
        auto& store = VideoPlayerRecordUtils::instance();
        QCOMPARE(wait(store.getHistoryOffsetRecord("P", "V1", "")).value().vid, QString("V1"));
        QCOMPARE(wait(store.getHistoryOffsetRecord("P", "V9", "180001")).value().vid, QString("V2"));
        QVERIFY(!wait(store.getHistoryOffsetRecord("P", "V9", "")));
        QCOMPARE(wait(store.getHistoryOffsetRecord("P", "", "180001")).value().vid, QString("V2"));
        QCOMPARE(wait(store.getHistoryOffsetRecord("Q", "", "")).value().movie_id, QString("Q"));
        QCOMPARE(wait(store.getHistoryOffsetRecord("0", "V1", "")).value().movie_id, QString("P"));
        QVERIFY(!wait(store.getHistoryOffsetRecord("0", "", "")));
        QCOMPARE(wait(store.getLocalRecord("P", "180001")).value().front().vid, QString("V2"));

        // The player reaches the same lookup through its seam.
        const auto& read = PlayerSeams::instance().historyOffset;
        QVERIFY(read);
        const auto found = wait(read("P", "", "180001"));
        QVERIFY(found);
        QCOMPARE(found->vid, QString("V2"));
        QCOMPARE(found->pid, QString("P"));
        QCOMPARE(found->offset, 10);
        QVERIFY(!wait(read("P", "V9", "")));
    }

    void bulkUploadInBatches()
    {
        signIn();
        standin::history::setCloudItems(kUid, {});
        std::vector<VideoPlayerRecord> rows;
        for (int i = 0; i < 120; ++i) rows.push_back(row("A" + QString::number(i), "V" + QString::number(i), at(i)));
        save(rows);
        server->clearRequests();

        int done = 0, failed = 0;
        QString doneText = "unset";
        auto& store = VideoPlayerRecordUtils::instance();
        // Two started together: the second waits and finds nothing left to send.
        auto first = store.syncAllRecordsToCloud([&](int, const QString&) { ++failed; },
                                                 [&](const QString& t) { ++done, doneText = t; });
        auto second = store.syncAllRecordsToCloud([&](int, const QString&) { ++failed; },
                                                  [&](const QString&) { ++done; });
        wait(std::move(first));
        wait(std::move(second));
        QCOMPARE(failed, 0);
        QCOMPARE(done, 2);
        QCOMPARE(doneText, QString(""));
        QVERIFY(localPairs().isEmpty());
        const auto sent = imports();
        QCOMPARE(sent.size(), size_t(3));
        QList<int> sizes;
        for (const auto& r : sent) sizes << QJsonDocument::fromJson(r.formValue("data").toUtf8()).array().size();
        QCOMPARE(sizes, QList<int>({50, 50, 20}));
        // Newest first, and every row exactly once in the cloud.
        QCOMPARE(QJsonDocument::fromJson(sent[0].formValue("data").toUtf8()).array()[0].toObject()["vid"].toString(),
                 QString("V119"));
        QCOMPARE(standin::history::cloudItems(kUid).size(), 120);
    }

    void refusedBatchKeepsItsRows()
    {
        signIn();
        standin::history::setCloudItems(kUid, {});
        std::vector<VideoPlayerRecord> rows;
        for (int i = 0; i < 120; ++i) rows.push_back(row("A" + QString::number(i), "V" + QString::number(i), at(i)));
        save(rows);
        standin::history::refuseImports({2});
        QList<int> codes;
        int done = 0;
        wait(VideoPlayerRecordUtils::instance().syncAllRecordsToCloud([&](int code, const QString&) { codes << code; },
                                                                       [&](const QString&) { ++done; }));
        QCOMPARE(codes, QList<int>({3}));
        QCOMPARE(done, 0);
        QCOMPARE(localPairs().size(), 70);

        // A transport failure: the same, with the client's code.
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Status, 500, 0, 1});
        codes.clear();
        wait(VideoPlayerRecordUtils::instance().syncAllRecordsToCloud([&](int code, const QString&) { codes << code; },
                                                                       [&](const QString&) { ++done; }));
        QCOMPARE(codes, QList<int>({-1}));
        QCOMPARE(localPairs().size(), 70);

        // A row saved again while its batch is on the way keeps its newer state.
        standin::history::refuseImports({});
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Slow, 0, 300, 1});
        auto upload = VideoPlayerRecordUtils::instance().syncAllRecordsToCloud({}, [&](const QString&) { ++done; });
        auto newest = localRows().front();
        newest.offset = 999;
        newest.updateTime = at(500);
        wait(newest.update());
        wait(std::move(upload));
        QCOMPARE(done, 1);
        QVERIFY(localPairs().isEmpty()); // went up with a later batch
        bool found = false;
        for (const auto& item : standin::history::cloudItems(kUid))
            if (item["vid"].toString() == newest.vid) found = item["htime"].toInteger() == 999;
        QVERIFY(found);

        // Signed out: neither callback.
        signOut();
        save({row("S", "S1", at(1))});
        wait(VideoPlayerRecordUtils::instance().syncAllRecordsToCloud([&](int c, const QString&) { codes << c; },
                                                                       [&](const QString&) { ++done; }));
        QCOMPARE(done, 1);
        QCOMPARE(codes.size(), 1);
    }

    // A row saved again while its batch is on the way, within the millisecond of its earlier
    // save (its time reads the same), keeps its newer state and goes up with the next batch;
    // the unchanged row of the batch goes.
    void rowSavedAgainInItsMillisecondDuringUploadIsKept()
    {
        signIn();
        standin::history::setCloudItems(kUid, {});
        save({row("A", "X", at(1, 120), 10), row("B", "Y", at(2), 20)});
        const QString path = "/android/dynamic.php";
        const standin::Server::Handler service = server->handler("POST", path);
        QVERIFY(service);
        const auto restore = qScopeGuard([&] { server->route("*", path, service); });
        int imports = 0;
        server->route("*", path, [&, service](const standin::Request& r) {
            if (r.queryValue("act") == "import" && imports++ == 0) {
                // The batch has been read and sent: the player saves A/X again before the answer.
                VideoPlayerRecord again = localRows().back();
                again.offset = 999;
                wait(again.update());
            }
            return service(r);
        });

        int done = 0;
        wait(VideoPlayerRecordUtils::instance().syncAllRecordsToCloud({}, [&](const QString&) { ++done; }));
        QCOMPARE(done, 1);
        QVERIFY(localPairs().isEmpty());
        QList<int> sizes;
        for (const auto& r : this->imports()) sizes << QJsonDocument::fromJson(r.formValue("data").toUtf8()).array().size();
        QCOMPARE(sizes, QList<int>({2, 1}));
        QMap<QString, qint64> offsets;
        for (const auto& item : standin::history::cloudItems(kUid))
            offsets.insert(item["pid"].toString() + "/" + item["vid"].toString(), item["htime"].toInteger());
        QCOMPARE(offsets, (QMap<QString, qint64>{{"A/X", 999}, {"B/Y", 20}}));
    }

    void historyViewMergeKeepsLocalRows()
    {
        signIn();
        standin::history::setCloudItems(
            kUid, {QJsonObject{{"pid", "C"}, {"vid", "C1"}, {"title", "云端"}, {"utime", at(20).toSecsSinceEpoch()}},
                   QJsonObject{{"pid", "A"}, {"vid", "A1"}, {"utime", at(5).toSecsSinceEpoch()}, {"htime", 60}}});
        save({row("L", "L1", at(30)), row("A", "A0", at(1))});
        int calls = 0;
        std::vector<OVCloudRecordItemModel> got;
        VideoPlayerRecordUtils::instance().getRecordListFromClound([&](const auto& items) { ++calls, got = items; });
        QTRY_COMPARE(calls, 1);
        QStringList shown;
        for (const auto& item : got) shown << item.pid.value_or("") + "/" + item.vid.value_or("");
        QCOMPARE(shown, QStringList({"L/L1", "C/C1", "A/A1"}));

        // Offline and signed out: the local list at once, one call each.
        ConnectivityUtil::setStateForTests(false);
        server->clearRequests();
        VideoPlayerRecordUtils::instance().getRecordListFromClound([&](const auto& items) { ++calls, got = items; });
        QTRY_COMPARE(calls, 2);
        QCOMPARE(got.size(), size_t(3));
        QVERIFY(server->requestsTo("/android/dynamic.php").isEmpty());
        // A reply that is no JSON still ends in one call.
        ConnectivityUtil::setStateForTests(true);
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::BrokenBody, 200, 0, 1});
        VideoPlayerRecordUtils::instance().getRecordListFromClound([&](const auto&) { ++calls; }, 2);
        QTRY_COMPARE(calls, 3);
        QTest::qWait(50);
        QCOMPARE(calls, 3);
    }

    void deleteCloudThenLocal()
    {
        signIn();
        save({row("A", "X", at(1)), row("B", "Y", at(2)), row("A", "Y", at(3))});
        QList<QPair<int, QString>> failures;
        int done = 0;
        auto& store = VideoPlayerRecordUtils::instance();
        // A failed cloud delete: reported, and the rows no longer show (they wait for a retry).
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Status, 500, 0, 1});
        wait(store.deleteSelectedCloundAndLocalData({item("A", "X"), item("B", "Y")},
                                                    [&](int c, const QString& m) { failures.append({c, m}); },
                                                    [&](bool) { ++done; }));
        QCOMPARE(failures, (QList<QPair<int, QString>>{{-1, "未知异常"}}));
        QCOMPARE(done, 0);
        QCOMPARE(localPairs(), QStringList({"A/Y"}));
        QCOMPARE(storedRows(), 3);
        // Asked again: the cloud confirms, and the rows go.
        server->clearRequests();
        wait(store.deleteSelectedCloundAndLocalData({item("A", "X"), item("B", "Y")}, {}, [&](bool ok) { done += ok; }));
        QCOMPARE(done, 1);
        QCOMPARE(localPairs(), QStringList({"A/Y"}));
        QCOMPARE(storedRows(), 1);
        const auto del = server->requestsTo("/android/dynamic.php").last();
        QCOMPARE(del.queryValue("vid"), QString("X,Y"));
        QCOMPARE(del.queryValue("pid"), QString("A,B"));
        QCOMPARE(del.queryValue("backdata"), QString("2"));
        // Offline while signed in: refused, nothing deleted or marked.
        ConnectivityUtil::setStateForTests(false);
        wait(store.deleteSelectedCloundAndLocalData({item("A", "Y")},
                                                    [&](int c, const QString& m) { failures.append({c, m}); }, {}));
        QCOMPARE(failures.last(), (QPair<int, QString>{-1, "没有联网"}));
        QCOMPARE(localPairs().size(), 1);
        // Signed out: local only.
        signOut();
        wait(store.deleteSelectedCloundAndLocalData({item("A", "Y")}, {}, [&](bool ok) { done += ok; }));
        QCOMPARE(done, 2);
        QVERIFY(localPairs().isEmpty());
        QCOMPARE(storedRows(), 0);
    }

    // A delete the cloud did not confirm (refused, or the transport failed) leaves its rows
    // marked: no lookup, list, merge or upload sees them, and the next sync sends it again.
    void unconfirmedDeleteStaysHiddenAndIsRetried_data()
    {
        QTest::addColumn<QString>("refusal"); // a header the stand-in answers with, or "transport"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("status refused") << R"({"status": "3"})" << 3 << "未知异常";
        QTest::newRow("token expired") << R"({"status": "5"})" << 5 << "未知异常";
        QTest::newRow("error code with status 1")
            << R"({"status": "1", "error": {"code": 4003, "content": "删除失败"}})" << 4003 << "删除失败";
        QTest::newRow("no status") << R"({})" << -1 << "未知异常";
        QTest::newRow("transport") << "transport" << -1 << "未知异常";
    }
    void unconfirmedDeleteStaysHiddenAndIsRetried()
    {
        QFETCH(QString, refusal);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto refuseNextDelete = [&] {
            if (refusal == "transport")
                server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Status, 500, 0, 1});
            else
                standin::history::refuseDeletes(1, QJsonDocument::fromJson(refusal.toUtf8()).object());
        };
        signIn();
        const auto cloudRow = [](const QString& pid, const QString& vid, int second) {
            return QJsonObject{{"pid", pid}, {"vid", vid}, {"utime", at(second).toSecsSinceEpoch()}, {"htime", 60}};
        };
        standin::history::setCloudItems(kUid, {cloudRow("A", "X", 1), cloudRow("B", "Y", 2)});
        save({row("A", "X", at(1)), row("B", "Y", at(2))});
        auto& store = VideoPlayerRecordUtils::instance();

        refuseNextDelete();
        QList<QPair<int, QString>> failures;
        int done = 0;
        wait(store.deleteSelectedCloundAndLocalData({item("A", "X")},
                                                    [&](int c, const QString& m) { failures.append({c, m}); },
                                                    [&](bool) { ++done; }));
        QCOMPARE(failures, (QList<QPair<int, QString>>{{code, message}}));
        QCOMPARE(done, 0);
        QCOMPARE(cloudPairs(), QStringList({"B/Y", "A/X"}));
        // Gone from every lookup and from the list, though the cloud's page still holds it.
        QCOMPARE(localPairs(), QStringList({"B/Y"}));
        QVERIFY(wait(store.getLocalRecord("A", "")).value().empty());
        QVERIFY(!wait(store.getHistoryOffsetRecord("A", "X", "")));
        QVERIFY(!wait(store.getHistoryOffsetRecord("0", "X", "")));
        QCOMPARE(itemPairs(wait(store.getRecordListFromCloundAsync(1))), QStringList({"B/Y"}));
        wait(store.updateCloudRecordsToLocal());
        QCOMPARE(localPairs(), QStringList({"B/Y"}));
        QCOMPARE(storedRows(), 2);

        // A sync whose retry is refused again uploads only what shows.
        refuseNextDelete();
        server->clearRequests();
        QList<int> uploadFailures;
        wait(store.syncAllRecordsToCloud([&](int c, const QString&) { uploadFailures << c; }, {}));
        QCOMPARE(uploadFailures, QList<int>());
        QCOMPARE(requestsOf("del").size(), 1);
        QCOMPARE(requestsOf("del")[0].queryValue("vid"), QString("X"));
        QCOMPARE(requestsOf("del")[0].queryValue("pid"), QString("A"));
        const auto sent = imports();
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY2(!sent[0].formValue("data").contains("\"X\""), qPrintable(sent[0].formValue("data")));
        QCOMPARE(cloudPairs(), QStringList({"B/Y", "A/X"}));
        QCOMPARE(storedRows(), 1); // B/Y went up; A/X waits

        // The next sync gets it through: gone from both stores.
        wait(store.syncAllRecordsToCloud({}, {}));
        QCOMPARE(cloudPairs(), QStringList({"B/Y"}));
        QCOMPARE(storedRows(), 0);
        QVERIFY(wait(DatabaseHelper::instance().pendingDeletes()).empty());
    }

    // A save for a video whose row waits for its cloud delete writes a fresh row: a play after
    // a delete starts a new entry, and the old one goes when the cloud confirms.
    void playAfterDeleteStartsAFreshRow()
    {
        signIn();
        standin::history::setCloudItems(kUid, {});
        save({row("A", "X", at(1), 600)});
        const VideoPlayerRecord stored = localRows().front();
        auto& store = VideoPlayerRecordUtils::instance();
        standin::history::refuseDeletes(1, QJsonObject{{"status", "3"}});
        wait(store.deleteSelectedCloundAndLocalData({item("A", "X")}, {}, {}));
        QVERIFY(localPairs().isEmpty());

        // A save still holding the old row's id (read before the delete) does not revive it.
        VideoPlayerRecord late = stored;
        late.offset = 700;
        late.updateTime = at(5);
        wait(store.saveLocalRecord(late, false));
        QCOMPARE(localPairs(), QStringList({"A/X"}));
        QCOMPARE(localRows().front().offset, qint64(700));
        QVERIFY(localRows().front().ID != stored.ID);
        QCOMPARE(storedRows(), 2);

        // The retry removes the old row only; the fresh one goes up after the delete.
        wait(store.syncAllRecordsToCloud({}, {}));
        QCOMPARE(storedRows(), 0); // uploaded, then removed locally by the upload
        const auto cloud = standin::history::cloudItems(kUid);
        QCOMPARE(cloud.size(), 1);
        QCOMPARE(cloud[0]["vid"].toString(), QString("X"));
        QCOMPARE(cloud[0]["htime"].toInteger(), 700);
        QStringList acts;
        for (const auto& r : server->requestsTo("/android/dynamic.php"))
            if (r.queryValue("ctl") == "cloud") acts << r.queryValue("act");
        QCOMPARE(acts, QStringList({"del", "del", "import"}));
    }

    // The service's verdict on an upload or a delete: its envelope, not only the transport.
    void cloudVerdicts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << QByteArray(R"({"header": {"status": "1"}, "body": {}})") << true << 1 << "未知异常";
        QTest::newRow("error code 0") << QByteArray(R"({"header": {"status": "1", "error": {"code": 0}}})") << true << 1
                                      << "未知异常";
        QTest::newRow("refused") << QByteArray(R"({"header": {"status": "3"}})") << false << 3 << "未知异常";
        QTest::newRow("error code") << QByteArray(R"({"header": {"status": "1", "error": {"code": 7, "content": "no"}}})")
                                    << false << 7 << "no";
        QTest::newRow("error without text") << QByteArray(R"({"header": {"status": "1", "error": {"code": -3}}})")
                                            << false << -3 << "未知异常";
        QTest::newRow("status a number") << QByteArray(R"({"header": {"status": 1}})") << false << -1 << "未知异常";
        QTest::newRow("unknown status") << QByteArray(R"({"header": {"status": "42"}})") << false << -1 << "未知异常";
        QTest::newRow("no header") << QByteArray(R"({"body": {}})") << false << -1 << "未知异常";
        QTest::newRow("header not an object") << QByteArray(R"({"header": "1"})") << false << -1 << "未知异常";
        QTest::newRow("error not an object") << QByteArray(R"({"header": {"status": "1", "error": 5}})") << false << 1
                                             << "未知异常";
        QTest::newRow("not JSON") << QByteArray("ok") << false << -1 << "未知异常";
        QTest::newRow("an array") << QByteArray("[1]") << false << -1 << "未知异常";
    }
    void cloudVerdicts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto verdict = VideoPlayerRecordUtils::verdictOf(HttpBody::decode(answer, true));
        QCOMPARE(verdict.accepted, accepted);
        QCOMPARE(verdict.code, code);
        QCOMPARE(verdict.message, message);
    }

    // A file of an earlier version is brought up to date when opened: the bundled asset as
    // shipped (no mark column, no table of uploaded rows), and a file the previous release wrote
    // (the mark column it added, no table of uploaded rows). Its rows stay, a reader that knows
    // only the record's columns still reads the file, and an upload keeps its rows for the merge.
    void earlierFileIsMigrated_data()
    {
        QTest::addColumn<QByteArray>("schema"); // empty: the bundled asset
        QTest::newRow("bundled asset") << QByteArray();
        // As the previous release created and migrated it, with its own statements.
        QTest::newRow("previous release") << QByteArray(R"sql(
PRAGMA journal_mode=WAL;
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
ALTER TABLE "ovPlayHistory" ADD COLUMN "deletePending" INTEGER NOT NULL DEFAULT 0;
)sql");
    }
    void earlierFileIsMigrated()
    {
        QFETCH(QByteArray, schema);
        QVERIFY(QDir().mkpath(documents.path() + "/RuvuZave"));
        sqlite3* raw = nullptr;
        if (schema.isEmpty()) {
            QFile asset(DatabaseHelper::assetPath());
            QVERIFY(asset.open(QIODevice::ReadOnly));
            QFile out(dbPath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(asset.readAll());
            out.close();
            QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        } else {
            QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, schema.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const auto columns = [&raw] {
            QStringList names;
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw, "PRAGMA table_info(\"ovPlayHistory\")", -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) names << reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            sqlite3_finalize(stmt);
            return names;
        };
        QCOMPARE(columns().size(), schema.isEmpty() ? 33 : 34);
        QCOMPARE(sqlite3_exec(raw,
                              "INSERT INTO \"ovPlayHistory\" (\"movie_id\", \"pid\", \"vid\", \"vnameCn\", \"duration\", "
                              "\"offset\", \"updateTime\") VALUES ('7001000', '7001000', '70010001', '旧', 2700, 30, "
                              "'2024-05-04 21:07:09.120')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), -1);

        QCOMPARE(localPairs(), QStringList({"7001000/70010001"}));
        QCOMPARE(localRows().front().offset, qint64(30));
        QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        QCOMPARE(columns().size(), 34);
        QVERIFY(columns().contains("deletePending"));
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 0); // created, empty
        sqlite3_stmt* stmt = nullptr;
        QString old;
        for (const QString& c : VideoPlayerRecord::columnNames()) old += (old.isEmpty() ? "" : ", ") + ("\"" + c + "\"");
        QCOMPARE(sqlite3_prepare_v2(raw, ("SELECT " + old + " FROM \"ovPlayHistory\"").toUtf8(), -1, &stmt, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 18))), QByteArray("70010001"));
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        // Opened again: nothing left to do.
        DatabaseHelper::instance().resetForTests();
        QCOMPARE(localPairs(), QStringList({"7001000/70010001"}));

        // The row goes up, is kept, and comes back from the cloud (which knows only its ids,
        // time and position) with its title and length.
        signIn();
        standin::history::setCloudItems(kUid, {});
        auto& store = VideoPlayerRecordUtils::instance();
        int done = 0;
        wait(store.syncAllRecordsToCloud({}, [&](const QString&) { ++done; }));
        QCOMPARE(done, 1);
        QVERIFY(localRows().empty());
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 1);
        wait(store.updateCloudRecordsToLocal());
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 0);
        const auto back = localRows();
        QCOMPARE(back.size(), size_t(1));
        QCOMPARE(back.front().vid, QString("70010001"));
        QCOMPARE(back.front().vnameCn, QString("旧"));
        QCOMPARE(back.front().duration, qint64(2700));
        QCOMPARE(back.front().offset, qint64(30));
    }

    // What a save during playback writes.
    void playbackSaveRecord_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("album");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("offset");
        QTest::newRow("new, not started") << false << true << 0 << 0 << false << 0;
        QTest::newRow("new, position but no length") << false << true << 0 << 3 << false << 0;
        QTest::newRow("new, first second") << false << true << 10 << 0 << true << 0;
        QTest::newRow("new, under way") << false << true << 2700 << 125 << true << 125;
        QTest::newRow("new, at the end") << false << true << 2700 << 2695 << true << -1;
        QTest::newRow("new, no album information") << false << false << 2700 << 125 << false << 0;
        QTest::newRow("stored, under way") << true << false << 2700 << 300 << true << 300;
        QTest::newRow("stored, no length") << true << true << 0 << 300 << false << 0;
    }
    void playbackSaveRecord()
    {
        QFETCH(bool, stored);
        QFETCH(bool, album);
        QFETCH(int, duration);
        QFETCH(int, position);
        QFETCH(bool, saved);
        QFETCH(int, offset);
        std::optional<VideoPlayerRecord> existing;
        if (stored) {
            existing = row("330087", "17500321", at(1), 60);
            existing->ID = 7;
        }
        std::optional<PlayInfoModelAlbumInfo> albumInfo;
        if (album)
            albumInfo = PlayInfoModelAlbumInfo::fromJson(testjson::parse(R"({"pid": "10058421", "nameCn": "流浪地球2"})"));
        const auto v = video(testjson::parse(R"({"vid": "17500321", "pid": "330087", "nameCn": "流浪地球2"})"));
        const auto r = VideoPlayerRecord::forPlayback(existing, albumInfo, v, "330087", duration, position, at(9), false);
        QCOMPARE(bool(r), saved);
        if (!r) return;
        QCOMPARE(r->ID, stored ? qint64(7) : qint64(-1));
        QCOMPARE(r->movie_id, QString("330087"));
        QCOMPARE(r->vid, QString("17500321"));
        QCOMPARE(r->duration, qint64(duration));
        QCOMPARE(r->offset, qint64(offset));
        QCOMPARE(r->updateTime, at(9));
        if (!stored) QCOMPARE(r->nameCn, QString("流浪地球2"));
    }

    // A row with a cell of the wrong kind, NULL or a missing column is no record.
    void unreadableRows_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("change"); // "set", "null" (as the database hands NULL over), "remove"
        QTest::addColumn<QVariant>("value");
        QTest::newRow("complete row") << "" << "" << QVariant();
        QTest::newRow("text in an integer column") << "offset" << "set" << QVariant(QStringLiteral("12"));
        QTest::newRow("real in an integer column") << "duration" << "set" << QVariant(12.5);
        QTest::newRow("integer in a text column") << "vid" << "set" << QVariant(qint64(18837270));
        QTest::newRow("NULL text") << "nameCn" << "null" << QVariant();
        QTest::newRow("NULL integer") << "ID" << "null" << QVariant();
        QTest::newRow("missing column") << "updateTime" << "remove" << QVariant();
    }
    void unreadableRows()
    {
        QFETCH(QString, column);
        QFETCH(QString, change);
        QFETCH(QVariant, value);
        VideoPlayerRecord r = row("338512", "18837270", at(9, 120));
        r.ID = 7;
        sqlite::Row map = r.toMap();
        for (qsizetype i = 0; i < map.size(); ++i) {
            if (map[i].first != column) continue;
            if (change == "remove") map.removeAt(i);
            else if (change == "null") map[i].second = QVariant();
            else map[i].second = value;
            break;
        }
        const auto read = VideoPlayerRecord::fromMap(map);
        QCOMPARE(bool(read), column.isEmpty());
        if (read) QCOMPARE(read->toMap(), r.toMap());
    }

    // A lookup that meets an unreadable row fails; it does not answer "no row".
    void lookupOfAnUnreadableRowFails()
    {
        save({row("P", "V1", at(1)), row("Q", "W1", at(2))});
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        // Text that is no number stays text in the integer column.
        QCOMPARE(sqlite3_exec(raw, "UPDATE \"ovPlayHistory\" SET \"offset\" = 'abc' WHERE \"movie_id\" = 'P'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        auto& store = VideoPlayerRecordUtils::instance();
        QVERIFY(!wait(store.getLocalRecord("P", "")));
        QVERIFY(!wait(VideoPlayerRecord::queryRowsWithConditionVid("V1")));
        QVERIFY(!wait(VideoPlayerRecord::queryRowsWithConditionPVV("P", "V1", "")));
        QVERIFY(!wait(VideoPlayerRecord::queryAllRows()));
        QVERIFY(!wait(store.getHistoryOffsetRecord("P", "V1", "")));
        // The readable row is still found by a lookup that does not meet the other.
        QCOMPARE(wait(store.getLocalRecord("Q", "")).value().size(), size_t(1));
        QVERIFY(wait(store._getAllRecordItem()).empty());
        // The bulk upload stops instead of sending or deleting anything.
        signIn();
        server->clearRequests();
        QList<int> codes;
        wait(store.syncAllRecordsToCloud([&](int code, const QString&) { codes << code; }, {}));
        QCOMPARE(codes, QList<int>({-1}));
        QVERIFY(imports().empty());
    }

    // A save uploads the row only when asked to and a user is signed in; it is stored always.
    void saveUploadsOnlyWhenAskedAndSignedIn_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("uploads");
        QTest::newRow("sync, signed in") << true << true << 1;
        QTest::newRow("sync, signed out") << true << false << 0;
        QTest::newRow("no sync, signed in") << false << true << 0;
        QTest::newRow("no sync, signed out") << false << false << 0;
    }
    void saveUploadsOnlyWhenAskedAndSignedIn()
    {
        QFETCH(bool, sync);
        QFETCH(bool, signedIn);
        QFETCH(int, uploads);
        if (signedIn) signIn();
        server->clearRequests();
        wait(VideoPlayerRecordUtils::instance().saveLocalRecord(row("A", "X", at(1), 42), sync));
        QCOMPARE(localPairs(), QStringList({"A/X"}));
        QList<standin::Request> adds;
        for (const auto& r : server->requestsTo("/android/dynamic.php"))
            if (r.queryValue("act") == "add") adds << r;
        QCOMPARE(adds.size(), uploads);
        if (uploads) {
            QCOMPARE(adds[0].queryValue("vid"), QString("X"));
            QCOMPARE(adds[0].queryValue("htime"), QString("42"));
        }
    }

    // A row played while signed out, uploaded at sign-in and merged back: the cloud serves it
    // with what its catalogue says of the video (the upload carries only ids, times and the
    // position), so the row keeps its title, pictures and length, whichever way it went up.
    void uploadedRowComesBackWithTheCatalogue_data() { uploadWays(); }
    void uploadedRowComesBackWithTheCatalogue()
    {
        QFETCH(bool, single);
        signIn();
        standin::history::setCloudItems(kUid, {});
        VideoPlayerRecord played = row("10058421", "31415926", at(1), 7);
        played.vnameCn = played.nameCn = played.vicon = played.icon = QString();
        played.duration = 0;
        auto& store = VideoPlayerRecordUtils::instance();
        if (single) {
            wait(store.saveLocalRecord(played, true));
            wait(DatabaseHelper::instance().deleteAllLocalData());
        } else {
            save({played});
            wait(store.syncAllRecordsToCloud({}, {}));
            QVERIFY(localRows().empty());
        }
        wait(store.updateCloudRecordsToLocal());
        const auto rows = localRows();
        QCOMPARE(rows.size(), size_t(1));
        const VideoPlayerRecord& back = rows.front();
        QCOMPARE(back.vid, QString("31415926"));
        QCOMPARE(back.offset, qint64(7));
        QCOMPARE(back.vnameCn, QString("沙洲暖 第1集"));
        QCOMPARE(back.nameCn, QString("沙洲暖")); // the album's name, not the video's title
        QCOMPARE(back.duration, qint64(standin::clipSeconds()));
        QCOMPARE(back.vepisode, qint64(23));
        QCOMPARE(back.videoKey, QString("180001"));
        QVERIFY2(back.vicon.startsWith(server->origin() + "/images/"), qPrintable(back.vicon));
        QVERIFY2(back.icon.startsWith(server->origin() + "/images/"), qPrintable(back.icon));
        const auto item = OVCloudRecordItemModel::createFromLocalPlayHistory(back);
        QVERIFY(item.picAll && !item.picAll->x400x225.value_or(QString()).isEmpty());
    }

    // A cloud record that carries only ids, times and the position: what the client knew of the
    // video and its album stays, whether the row went up at the sign-in (and was removed) or
    // is still here when the history list merges. Another episode of the album keeps the
    // album's texts but none of the first episode's.
    void cloudRecordWithoutTitlesKeepsWhatWasKnown_data()
    {
        QTest::addColumn<bool>("uploaded"); // else signed in all along, merged by the history list
        QTest::addColumn<QString>("cloudVid");
        QTest::addColumn<QString>("title"); // the video's title, the one text the record carries
        QTest::newRow("uploaded at sign-in") << true << "31415926" << QString();
        QTest::newRow("history list, same video") << false << "31415926" << QString();
        QTest::newRow("history list, another episode") << false << "31415927" << QString();
        QTest::newRow("history list, titled, no album name") << false << "31415926" << "沙洲暖 第1集 (新)";
        QTest::newRow("history list, another titled episode") << false << "31415927" << "沙洲暖 第2集";
    }
    void cloudRecordWithoutTitlesKeepsWhatWasKnown()
    {
        QFETCH(bool, uploaded);
        QFETCH(QString, cloudVid);
        QFETCH(QString, title);
        VideoPlayerRecord known = row("10058421", "31415926", at(1), 7);
        known.nameCn = "沙洲暖";
        known.subTitle = "一座小城的两代人";
        known.icon = "http://img.example/150x200/a.jpg";
        known.score = "8.6";
        known.cid = "2";
        known.type = "1";
        known.at = 1;
        known.releaseDate = "2024-01-01";
        known.directory = "林导";
        known.starring = "甲, 乙";
        known.desc = "简介";
        known.area = "内地";
        known.subCategory = "剧情";
        known.vnameCn = "沙洲暖 第1集";
        known.vmid = "77001";
        known.vepisode = known.vporder = 1;
        known.vicon = "http://img.example/200x150/v.jpg";
        known.vtype = "180001";
        known.pay = "0";
        known.videoKey = "180001";
        standin::history::setCloudItems(kUid, {});
        QStringList leftOut{"img", "picAll", "vtime", "nc", "nameCn", "subTitle", "videoType", "category", "subCategory"};
        if (title.isEmpty()) leftOut << "title";
        standin::history::leaveOutOfAnswers(leftOut);
        const auto restore = qScopeGuard([] { standin::history::leaveOutOfAnswers({}); });
        auto& store = VideoPlayerRecordUtils::instance();
        VideoPlayerRecord expected = known;
        if (uploaded) {
            save({known});
            signIn();
            wait(store.syncAllRecordsToCloud({}, {}));
            QVERIFY(localRows().empty());
            wait(store.updateCloudRecordsToLocal());
        } else {
            signIn();
            save({known});
            QJsonObject item{{"pid", "10058421"}, {"vid", cloudVid},  {"cid", "2"},
                             {"from", 9},         {"utime", at(20).toSecsSinceEpoch()}, {"htime", 99}};
            if (!title.isEmpty()) item.insert("title", title);
            standin::history::setCloudItems(kUid, {item});
            int calls = 0;
            store.getRecordListFromClound([&](const auto&) { ++calls; });
            QTRY_COMPARE(calls, 1);
            expected.offset = 99;
            expected.updateTime = at(20);
            if (cloudVid != known.vid) {
                VideoPlayerRecord fresh; // the video's columns as a record without them holds them
                expected.vid = cloudVid;
                expected.vnameCn = fresh.vnameCn;
                expected.vmid = fresh.vmid;
                expected.vepisode = expected.vporder = 0;
                expected.vicon = fresh.vicon;
                expected.vtype = fresh.vtype;
                expected.pay = "0";
                expected.duration = 0;
                expected.videoKey = fresh.videoKey;
            }
            // A title names the video; the album keeps its name.
            if (!title.isEmpty()) expected.vnameCn = title;
        }
        const auto rows = localRows();
        QCOMPARE(rows.size(), size_t(1));
        auto columns = [](const VideoPlayerRecord& r) {
            QStringList out;
            for (const auto& [name, value] : r.toMap())
                if (name != "ID") out << name + "=" + value.toString();
            return out;
        };
        QCOMPARE(columns(rows.front()), columns(expected));

        // Its card names the video, else its album, and says it was finished only when it knows
        // how long the video is.
        const auto cards = wait(store._getAllRecordItem());
        QCOMPARE(cards.size(), size_t(1));
        QCOMPARE(cards.front().title.value_or(""), expected.vnameCn.isEmpty() ? expected.nameCn : expected.vnameCn);
        QCOMPARE(HistorySheetViewModel::detailText(cards.front()),
                 QString(expected.offset < 60 ? "[Pc] 观看不足1分钟" : "[Pc] 观看至1分钟39秒"));
        QCOMPARE(history_row::detailText(cards.front()), HistorySheetViewModel::detailText(cards.front()));
    }

    // A number the cloud record gives replaces the stored row's, and a missing one (or 0) keeps
    // what was stored.
    void cloudNumbersReplaceStoredOnes_data()
    {
        QTest::addColumn<QString>("key"); // "nc" (episode) or "vtime" (length)
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("cloud"); // -1: the record leaves it out
        QTest::addColumn<qint64>("merged");
        QTest::newRow("episode 0, record 1") << "nc" << qint64(0) << qint64(1) << qint64(1);
        QTest::newRow("episode 3, record 1") << "nc" << qint64(3) << qint64(1) << qint64(1);
        QTest::newRow("episode 3, record 0") << "nc" << qint64(3) << qint64(0) << qint64(3);
        QTest::newRow("episode 3, none") << "nc" << qint64(3) << qint64(-1) << qint64(3);
        QTest::newRow("length 0, record 1") << "vtime" << qint64(0) << qint64(1) << qint64(1);
        QTest::newRow("length 2700, none") << "vtime" << qint64(2700) << qint64(-1) << qint64(2700);
    }
    void cloudNumbersReplaceStoredOnes()
    {
        QFETCH(QString, key);
        QFETCH(qint64, stored);
        QFETCH(qint64, cloud);
        QFETCH(qint64, merged);
        const bool episode = key == "nc";
        VideoPlayerRecord known = row("338512", "18837270", at(1));
        known.vepisode = known.vporder = episode ? stored : 6;
        known.duration = episode ? 2700 : stored;
        signIn();
        save({known});
        QJsonObject item{{"pid", "338512"}, {"vid", "18837270"}, {"utime", at(20).toSecsSinceEpoch()}, {"htime", 99}};
        if (cloud >= 0) item.insert(key, cloud);
        standin::history::setCloudItems(kUid, {item});
        wait(VideoPlayerRecordUtils::instance().updateCloudRecordsToLocal());
        const auto rows = localRows();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().offset, qint64(99));
        QCOMPARE(episode ? rows.front().vepisode : rows.front().duration, merged);
        if (episode) QCOMPARE(rows.front().vporder, merged);
    }

    // The rows an upload removes are kept, in its delete's transaction, for the merges of the
    // user who uploaded them: such a merge takes their texts back once and then forgets them,
    // another user's takes nothing, and only the newest 500 are kept.
    void uploadedRowsAreKeptForTheirUser()
    {
        auto& db = DatabaseHelper::instance();
        std::vector<VideoPlayerRecord> played;
        for (int i = 0; i < 501; ++i) {
            VideoPlayerRecord r = row(QString::number(9000 + i), QString::number(90000 + i), at(600 - i));
            r.nameCn = "专辑" + QString::number(i);
            played.push_back(r);
        }
        save(played);
        const auto read = localRows(); // newest first, as an upload reads them
        QCOMPARE(read.front().vid, QString("90000"));
        QCOMPARE(wait(db.deleteUnchangedItems(read, kUid)), 501);
        QCOMPARE(storedRows(), 0);
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 500);

        // The cloud's records of the newest and the oldest row, with ids, time and position only.
        const auto bare = [](const VideoPlayerRecord& r) {
            OVCloudRecordItemModel item;
            item.pid = r.movie_id;
            item.vid = r.vid;
            item.htime = 99;
            item.utime = r.updateTimeSecs() + 60;
            return DatabaseHelper::CloudRecord{VideoPlayerRecord::localPlayHistoryFromCloudRecordItem(item),
                                               VideoPlayerRecord::cloudColumns(item)};
        };
        const auto merge = [&](const QString& uid) {
            wait(db.deleteAllLocalData());
            wait(db.mergeCloudRecords({bare(read.front()), bare(read.back())}, uid));
            QStringList out;
            for (const auto& r : localRows()) out << r.vid + ":" + r.nameCn + "/" + r.vnameCn + "/" + QString::number(r.duration);
            return out;
        };
        QCOMPARE(merge("1000001"), QStringList({"90000://0", "90500://0"}));
        QCOMPARE(merge(kUid), QStringList({"90000:专辑0/第90000集/2700", "90500://0"}));
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 499);
        QCOMPARE(merge(kUid), QStringList({"90000://0", "90500://0"}));
    }

    // A video the viewer deletes after an upload kept its row lends nothing to a later merge:
    // the kept copy goes with the deletion, signed in (marked for the cloud) or not.
    void deletedVideosLendNothing_data() { signedInOrOut(); }
    void deletedVideosLendNothing()
    {
        QFETCH(bool, signedIn);
        auto& db = DatabaseHelper::instance();
        VideoPlayerRecord kept = row("9100", "91000", at(2));
        VideoPlayerRecord gone = row("9101", "91010", at(1));
        kept.nameCn = "留下";
        gone.nameCn = "删掉";
        save({kept, gone});
        QCOMPARE(wait(db.deleteUnchangedItems(localRows(), kUid)), 2);
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 2);

        const QStringList vids{gone.vid}, pids{gone.movie_id};
        QCOMPARE(wait(signedIn ? db.markDeleted(vids, pids) : db.deleteSelectedLocalItemsWithVidsAndPids(vids, pids)), 0);
        QCOMPARE(storedRows("ovPlayHistoryUploaded"), 1);
        std::vector<DatabaseHelper::CloudRecord> cloud;
        for (const VideoPlayerRecord& r : {kept, gone}) {
            OVCloudRecordItemModel record = item(r.movie_id, r.vid);
            record.htime = 30;
            record.utime = r.updateTimeSecs() + 60;
            cloud.push_back({VideoPlayerRecord::localPlayHistoryFromCloudRecordItem(record), VideoPlayerRecord::cloudColumns(record)});
        }
        wait(db.mergeCloudRecords(cloud, kUid));
        QStringList names;
        for (const auto& r : localRows()) names << r.vid + ":" + r.nameCn;
        QCOMPARE(names, QStringList({"91000:留下", "91010:"}));
    }

    // A sign-out leaves no kept copy behind (the signed-out viewer can neither see nor delete
    // one) and loses no row the viewer saw before the upload: what no merge took back returns,
    // whole, beside the feature of the same album; an entry played since keeps its newer state.
    // A batch whose answer comes after the sign-out leaves its rows.
    void signOutPutsBackWhatUploadsKept_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("the merge failed") << "merge failed";
        QTest::newRow("after the merge") << "merged";
        QTest::newRow("a batch on the way") << "uploading";
    }
    void signOutPutsBackWhatUploadsKept()
    {
        QFETCH(QString, when);
        signIn();
        standin::history::setCloudItems(kUid, {});
        VideoPlayerRecord feature = row("9200", "92001", at(1), 11);
        VideoPlayerRecord trailer = row("9200", "92009", at(2), 12);
        feature.videoKey = "180001";
        trailer.videoKey = "180003";
        save({feature, trailer, row("9201", "92011", at(3), 13), row("9202", "92021", at(4), 14)});
        auto& store = VideoPlayerRecordUtils::instance();
        const QString path = "/android/dynamic.php";
        const standin::Server::Handler service = server->handler("POST", path);
        QVERIFY(service);
        const auto restore = qScopeGuard([&] { server->route("*", path, service); });
        if (when == "uploading") {
            server->route("*", path, [&, service](const standin::Request& r) {
                if (r.queryValue("act") == "import") UserInfoServer::loginOut({});
                return service(r);
            });
            wait(store.syncAllRecordsToCloud({}, {}));
            QVERIFY(!UserInfoServer::isLogin());
            QCOMPARE(standin::history::cloudItems(kUid).size(), 3); // one record per album
        } else {
            wait(store.syncAllRecordsToCloud({}, {}));
            QVERIFY(localRows().empty());
            QCOMPARE(storedRows("ovPlayHistoryUploaded"), 4);
        }
        // Played again since (signed in, or after the sign-out).
        VideoPlayerRecord again = row("9201", "92011", at(10), 99);
        for (const auto& r : localRows())
            if (r.vid == again.vid) again.ID = r.ID;
        save({again});
        if (when == "merge failed") {
            server->injectFailure(path, {standin::Failure::Kind::Status, 500, 0, 1, {"act", "get"}});
            wait(store.updateCloudRecordsToLocal());
            QCOMPARE(localPairs(), QStringList({"9201/92011"}));
        } else if (when == "merged") {
            wait(store.updateCloudRecordsToLocal());
            QCOMPARE(localRows().size(), size_t(3));
            QVERIFY(storedRows("ovPlayHistoryUploaded") > 0); // the trailer's album held one record
        }
        if (UserInfoServer::isLogin()) signOut();

        QTRY_COMPARE(storedRows("ovPlayHistoryUploaded"), 0);
        QStringList shown;
        for (const auto& r : localRows())
            shown << QString("%1/%2:%3:%4:%5").arg(r.movie_id, r.vid, r.vnameCn).arg(r.duration).arg(r.offset);
        QCOMPARE(shown, QStringList({"9201/92011:第92011集:2700:99", "9202/92021:第92021集:2700:14",
                                     "9200/92009:第92009集:2700:12", "9200/92001:第92001集:2700:11"}));
        QCOMPARE(storedRows(), 4); // nothing hidden either
    }

    // Deletes still waiting for the cloud at a sign-out are the leaving user's: they are sent
    // once more with that user's uid and token, and their rows go whatever the answer, so the
    // next user's sync sends none of them (it would delete that user's entries of the same videos).
    void signOutEndsTheDeletesStillWaiting_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("cloud confirms") << false;
        QTest::newRow("cloud refuses") << true;
    }
    void signOutEndsTheDeletesStillWaiting()
    {
        QFETCH(bool, refused);
        const auto cloudRow = [](const QString& pid, const QString& vid, int second) {
            return QJsonObject{{"pid", pid}, {"vid", vid}, {"utime", at(second).toSecsSinceEpoch()}, {"htime", 60}};
        };
        signIn();
        standin::history::setCloudItems(kUid, {cloudRow("A", "X", 1), cloudRow("B", "Y", 2)});
        save({row("A", "X", at(1)), row("B", "Y", at(2))});
        auto& store = VideoPlayerRecordUtils::instance();
        standin::history::refuseDeletes(1, QJsonObject{{"status", "3"}});
        wait(store.deleteSelectedCloundAndLocalData({item("A", "X")}, {}, {}));
        QCOMPARE(storedRows(), 2); // A/X waits for the cloud

        server->clearRequests();
        if (refused) standin::history::refuseDeletes(1, QJsonObject{{"status", "3"}});
        signOut();
        QTRY_COMPARE(requestsOf("del").size(), 1);
        const auto del = requestsOf("del").front();
        QCOMPARE(del.queryValue("vid"), QString("X"));
        QCOMPARE(del.queryValue("pid"), QString("A"));
        QCOMPARE(del.queryValue("uid"), kUid);
        QCOMPARE(del.queryValue("sso_tk"), kToken);
        QCOMPARE(QString::fromUtf8(del.header("SSOTK")), kToken);
        QCOMPARE(cloudPairs(), refused ? QStringList({"B/Y", "A/X"}) : QStringList({"B/Y"}));
        QCOMPARE(localPairs(), QStringList({"B/Y"}));
        QCOMPARE(storedRows(), 1);

        // Another user signs in next, whose cloud holds the same video.
        const QString other = "1000001";
        standin::accountState().profileReply =
            R"({"errorCode": "0", "status": "1", "message": "", "bean": {"uid": "1000001"}})";
        const auto restore = qScopeGuard([] { standin::accountState().profileReply.clear(); });
        QCOMPARE(wait(UserViewModel::requestUserInfo("tk-2000000000000")), QString("success"));
        QCOMPARE(UserInfoServer::getUid(), other);
        standin::history::setCloudItems(other, {cloudRow("A", "X", 1)});
        wait(store.syncAllRecordsToCloud({}, {}));
        QCOMPARE(requestsOf("del").size(), 1);
        QCOMPARE(standin::history::cloudItems(other).size(), 2); // A/X kept, B/Y uploaded
    }

    // A merge's cloud page is the history of the user it was asked for: an answer that comes
    // after a sign-out, or after another user signed in, writes nothing (the sign-in's merge and
    // the history views' alike).
    void mergeAnswerAfterTheUserLeftIsDropped_data()
    {
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("nextUser");
        QTest::newRow("merge, signed out") << false << false;
        QTest::newRow("merge, another user") << false << true;
        QTest::newRow("view, signed out") << true << false;
        QTest::newRow("view, another user") << true << true;
    }
    void mergeAnswerAfterTheUserLeftIsDropped()
    {
        QFETCH(bool, view);
        QFETCH(bool, nextUser);
        signIn();
        standin::history::setCloudItems(
            kUid, {QJsonObject{{"pid", "A"}, {"vid", "X"}, {"utime", at(1).toSecsSinceEpoch()}, {"htime", 60}}});
        save({row("B", "Y", at(2))});
        const QString path = "/android/dynamic.php";
        const standin::Server::Handler service = server->handler("GET", path);
        QVERIFY(service);
        const auto restore = qScopeGuard([&] { server->route("*", path, service); });
        // The page is read for the user who asked; the client hears of it after the change.
        server->route("*", path, [&, service](const standin::Request& r) {
            const standin::Reply answer = service(r);
            if (r.queryValue("act") == "get") {
                UserInfoServer::loginOut({});
                if (nextUser) Storages::setString(UserInfoServer::kUserInfoKey, R"({"uid": "1000001"})");
            }
            return answer;
        });
        auto& store = VideoPlayerRecordUtils::instance();
        if (view)
            QCOMPARE(itemPairs(wait(store.getRecordListFromCloundAsync(1))), QStringList({"B/Y"}));
        else
            wait(store.updateCloudRecordsToLocal());
        QCOMPARE(requestsOf("get").size(), 1);
        QCOMPARE(UserInfoServer::getUid(), nextUser ? QString("1000001") : QString());
        QCOMPARE(localPairs(), QStringList({"B/Y"}));
        QCOMPARE(storedRows(), 1);
    }

    // The stand-in's cloud keeps one record per album, whether its album id came as a number or
    // a text, and serves an uploaded video its catalogue does not describe with what was
    // uploaded and nothing more (nor the album's previous video's title, length or pictures).
    void cloudRecordOfAnUploadedVideo_data() { uploadWays(); }
    void cloudRecordOfAnUploadedVideo()
    {
        QFETCH(bool, single);
        signIn();
        const auto albumOf = [](const QJsonObject& item) { return item["pid"].toVariant().toString(); };
        const auto recordsOf = [&](const QString& album) {
            QList<QJsonObject> out;
            for (const auto& item : standin::history::cloudItems(kUid))
                if (albumOf(item) == album) out << item;
            return out;
        };
        // The service's record of 远星方舟2 gives its album id as a number.
        QCOMPARE(recordsOf("330087").size(), qsizetype(1));
        QVERIFY(recordsOf("330087").front()["pid"].isDouble());
        const std::vector<VideoPlayerRecord> played{row("330087", "17500322", at(2), 42), row("7005000", "70050001", at(1), 7)};
        auto& store = VideoPlayerRecordUtils::instance();
        if (single) {
            for (const auto& r : played) wait(store.saveLocalRecord(r, true));
        } else {
            save(played);
            wait(store.syncAllRecordsToCloud({}, {}));
            QVERIFY(localRows().empty());
        }
        const auto another = recordsOf("330087");
        QCOMPARE(another.size(), qsizetype(1));
        QCOMPARE(another.front()["vid"].toString(), QString("17500322"));
        QCOMPARE(another.front()["htime"].toInteger(), qint64(42));
        QCOMPARE(another.front()["nameCn"].toString(), QString("远星方舟2")); // the album's
        for (const char* key : {"title", "vtime", "nc", "img", "picAll", "subTitle", "videoType"})
            QVERIFY2(!another.front().contains(key), key);
        const auto fresh = recordsOf("7005000");
        QCOMPARE(fresh.size(), qsizetype(1));
        QStringList keys = fresh.front().keys();
        keys.sort();
        QCOMPARE(keys, QStringList({"cid", "from", "htime", "nvid", "pid", "uid", "upgc", "utime", "vid", "vtype"}));
    }

    // Reading the cloud's answers writes no error line: the records' untyped fields (a text, a
    // number, an object, a list) are taken as they stand.
    void cloudAnswersLogNoError()
    {
        JsonConvert::logDiagnostics(); // as the client does
        QMutex logged;
        QStringList errors;
        Log::setSink([&](Log::Level level, const QString& line) {
            QMutexLocker lock(&logged);
            if (level == Log::Level::Error) errors << line;
        });
        const auto restore = qScopeGuard([] {
            Log::setSink({});
            JsonConvert::setDiagnosticSink({});
        });
        signIn();
        auto items = standin::history::cloudItems(kUid); // the service's own, untyped fields included
        QJsonObject odd = items.front();
        odd["pid"] = "7006000";
        odd["vid"] = "70060001";
        odd["platformPreVid"] = QJsonObject{{"vid", 1}};
        odd["platformNextVid"] = QJsonArray{1, "2"};
        items << odd;
        standin::history::setCloudItems(kUid, items);
        auto& store = VideoPlayerRecordUtils::instance();
        wait(store.updateCloudRecordsToLocal());
        QCOMPARE(wait(store.getRecordListFromCloundAsync(1)).size(), size_t(4));
        QMutexLocker lock(&logged);
        QCOMPARE(errors, QStringList());
    }

    // The merge after start-up and after a sign-in reads the cloud's first page of 50.
    void mergeAsksForTheFirstPageOf50_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("uploadFails");
        QTest::newRow("sign-in") << "sign-in" << false;
        QTest::newRow("start-up") << "start-up" << false;
        QTest::newRow("start-up, upload failed") << "start-up" << true;
    }
    void mergeAsksForTheFirstPageOf50()
    {
        QFETCH(QString, start);
        QFETCH(bool, uploadFails);
        auto gets = [this] {
            QList<standin::Request> out;
            for (const auto& r : server->requestsTo("/android/dynamic.php"))
                if (r.queryValue("act") == "get") out << r;
            return out;
        };
        save({row("A", "X", at(1))});
        signIn();
        server->clearRequests();
        if (uploadFails) server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Status, 500, 0, 1});
        if (start == "sign-in") {
            UserInfoServer::loginSuccess(); // the sign-in broadcast starts the upload and merge
        } else {
            QVERIFY(AppSeams::instance().syncHistoryWithCloud);
            AppSeams::instance().syncHistoryWithCloud();
        }
        QTRY_COMPARE(gets().size(), 1);
        QCOMPARE(gets()[0].queryValue("page"), QString("1"));
        QCOMPARE(gets()[0].queryValue("pagesize"), QString("50"));
        QTest::qWait(50);
        QCOMPARE(gets().size(), 1);
    }

    // A row another writer stored, its time in a form of its own, goes up once and is removed
    // like any other: the upload does not send it again, logs no failure, and after a sign-in
    // the cloud merge follows.
    void uploadRemovesRowsOfAnotherWriter_data()
    {
        QTest::addColumn<QString>("time");
        QTest::newRow("six fraction digits") << "2024-05-04 21:07:09.001000";
        QTest::newRow("microseconds of a whole millisecond") << "2024-05-04 21:07:09.120000";
        QTest::newRow("no fraction") << "2024-05-04 21:07:09";
        QTest::newRow("not a time") << "gestern";
    }
    void uploadRemovesRowsOfAnotherWriter()
    {
        QFETCH(QString, time);
        signIn();
        standin::history::setCloudItems(
            kUid, {QJsonObject{{"pid", "C"}, {"vid", "C1"}, {"utime", at(20).toSecsSinceEpoch()}, {"htime", 60}}});
        save({row("A", "X", at(1))});

        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(raw,
                                    "INSERT INTO \"ovPlayHistory\" (\"movie_id\", \"pid\", \"vid\", \"vnameCn\", "
                                    "\"duration\", \"offset\", \"updateTime\") VALUES ('B', 'B', 'Y', '旁', 2700, 30, ?)",
                                    -1, &stmt, nullptr),
                 SQLITE_OK);
        const QByteArray text = time.toUtf8();
        sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        const qint64 theirs = sqlite3_last_insert_rowid(raw);
        const auto stillThere = [&] {
            sqlite3_stmt* find = nullptr;
            sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM \"ovPlayHistory\" WHERE \"ID\" = ?", -1, &find, nullptr);
            sqlite3_bind_int64(find, 1, theirs);
            const bool found = sqlite3_step(find) == SQLITE_ROW && sqlite3_column_int(find, 0) > 0;
            sqlite3_finalize(find);
            return found;
        };
        const auto closeRaw = qScopeGuard([&] { sqlite3_close(raw); });
        QVERIFY(stillThere());
        QCOMPARE(localPairs(), QStringList({"B/Y", "A/X"}));

        QMutex logged;
        QStringList errors;
        Log::setSink([&](Log::Level level, const QString& line) {
            QMutexLocker lock(&logged);
            if (level == Log::Level::Error) errors << line;
        });
        const auto restoreLog = qScopeGuard([] { Log::setSink({}); });
        server->clearRequests();
        UserInfoServer::loginSuccess(); // the sign-in broadcast starts the upload, then the merge
        QTRY_VERIFY(localPairs().contains("C/C1"));
        QCOMPARE(requestsOf("get").size(), 1);
        QCOMPARE(imports().size(), size_t(1));
        const QString sent = imports()[0].formValue("data");
        QVERIFY2(sent.contains("\"Y\"") && sent.contains("\"X\""), qPrintable(sent));
        QVERIFY(!stillThere());
        {
            QMutexLocker lock(&logged);
            QCOMPARE(errors, QStringList());
        }
        QVERIFY(cloudPairs().contains("B/Y"));
    }

    // A delete whose second statement fails (a trigger refuses the second row) reports the
    // failure and keeps both rows: nothing of it is committed.
    void deleteFailingHalfWayKeepsBothRows_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("refused"); // the statement the trigger refuses for the second row
        QTest::newRow("pairs") << "pairs" << "DELETE";
        QTest::newRow("ids, the second chunk") << "ids" << "DELETE";
        QTest::newRow("uploaded rows") << "uploaded" << "DELETE";
        QTest::newRow("marking") << "mark" << "UPDATE";
        QTest::newRow("removing marked rows") << "remove" << "DELETE";
        QTest::newRow("viewer, signed out") << "viewer" << "DELETE";
        QTest::newRow("viewer, signed in, marking") << "viewer signed in" << "UPDATE";
        QTest::newRow("viewer, signed in, removing") << "viewer signed in" << "DELETE";
    }
    void deleteFailingHalfWayKeepsBothRows()
    {
        QFETCH(QString, operation);
        QFETCH(QString, refused);
        auto& db = DatabaseHelper::instance();
        save({row("A", "X", at(1)), row("B", "Y", at(2))});
        const auto rows = localRows(); // newest first
        const QStringList vids{"X", "Y"}, pids{"A", "B"};
        if (operation == "remove") QCOMPARE(wait(db.markDeleted(vids, pids)), 2);

        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(dbPath().toUtf8(), &raw), SQLITE_OK);
        const QByteArray trigger = "CREATE TRIGGER refuse BEFORE " + refused.toUtf8() +
                                   " ON \"ovPlayHistory\" WHEN OLD.\"vid\" = 'Y' BEGIN SELECT RAISE(ABORT, 'refused'); END";
        QCOMPARE(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        int result = 0;
        QList<bool> outcomes;
        if (operation == "pairs") {
            result = wait(db.deleteSelectedLocalItemsWithVidsAndPids(vids, pids));
        } else if (operation == "ids") {
            // A/X in the first chunk of 500, B/Y in the second.
            QList<qint64> ids{rows[1].ID};
            for (int i = 0; i < 499; ++i) ids << 1000000 + i;
            ids << rows[0].ID;
            result = wait(db.deleteSelectedLocalItems(ids));
        } else if (operation == "uploaded") {
            result = wait(db.deleteUnchangedItems({rows[1], rows[0]}, kUid));
            QCOMPARE(storedRows("ovPlayHistoryUploaded"), 0); // nothing kept of a delete undone
        } else if (operation == "mark") {
            result = wait(db.markDeleted(vids, pids));
        } else if (operation == "remove") {
            result = wait(db.removeDeleted(vids, pids));
        } else {
            if (operation == "viewer signed in") signIn();
            wait(VideoPlayerRecordUtils::instance().deleteSelectedCloundAndLocalData(
                {item("A", "X"), item("B", "Y")}, {}, [&](bool ok) { outcomes << ok; }));
            QCOMPARE(outcomes, QList<bool>({false}));
            result = -1;
        }
        QVERIFY2(result < 0, qPrintable(QString::number(result)));
        QCOMPARE(storedRows(), 2);
        // Rows the cloud confirmed stay marked (hidden, sent again later); the others still show.
        const bool confirmed = operation == "remove" || (operation == "viewer signed in" && refused == "DELETE");
        QCOMPARE(localPairs(), confirmed ? QStringList() : QStringList({"B/Y", "A/X"}));
        QCOMPARE(wait(db.pendingDeletes()).size(), confirmed ? size_t(2) : size_t(0));
    }

    // Deleting reports a local delete that failed instead of calling it done.
    void deleteReportsAFailedLocalDelete_data() { signedInOrOut(); }
    void deleteReportsAFailedLocalDelete()
    {
        QFETCH(bool, signedIn);
        if (signedIn) signIn();
        auto& db = DatabaseHelper::instance();
        // No database can be opened.
        db.setAssetPathForTests(":/no/such/asset");
        OVCloudRecordItemModel item;
        item.pid = "A";
        item.vid = "X";
        QList<bool> outcomes;
        int failures = 0;
        wait(VideoPlayerRecordUtils::instance().deleteSelectedCloundAndLocalData(
            {item}, [&](int, const QString&) { ++failures; }, [&](bool ok) { outcomes << ok; }));
        QCOMPARE(failures, 0);
        QCOMPARE(outcomes, QList<bool>({false}));
        // With the database back, the same delete is done.
        db.setAssetPathForTests({});
        save({row("A", "X", at(1))});
        wait(VideoPlayerRecordUtils::instance().deleteSelectedCloundAndLocalData(
            {item}, [&](int, const QString&) { ++failures; }, [&](bool ok) { outcomes << ok; }));
        QCOMPARE(outcomes, QList<bool>({false, true}));
        QVERIFY(localPairs().isEmpty());
    }

    void cleanupTestCase()
    {
        if (UserInfoServer::isLogin()) signOut();
        DatabaseHelper::instance().resetForTests();
    }
};

QTEST_MAIN(TestHistoryStore)
#include "tst_history_store.moc"
