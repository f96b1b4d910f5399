// The user centre's models (and its page) on the offscreen platform: position texts, day sections, the edit bar, the
// update feed, paging and deleting, against the stand-in service and a real SQLite file.
#include "api/knetwork_tool.h"
#include "api/service/app_common_server.h"
#include "base/app_config.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_favourites.h"
#include "endpoints_history.h"
#include "endpoints_user_centre.h"
#include "test_env.h"
#include "tools/clock.h"
#include "tools/connectivity_util.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/file_util.h"
#include "tools/storages.h"
#include "tools/util.h"
#include "view_models/favorite_sheet_view_model.h"
#include "view_models/history_sheet_view_model.h"
#include "view_models/user_page_view_model.h"
#include "views/mine/history_strip.h"
#include "views/mine/user_about_page.h"
#include "views/mine/user_page.h"
#include "views/home/horizontal_pager.h"
#include "views/project/shadow_arrow.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

namespace {

// Session token that signIn saves through SessionTokenStore before it writes the profile; nothing
// else in these tests reads it.
const QString kToken = QStringLiteral("tk-1893456000000");

// Connectivity probe given to KNetWorkTool in initTestCase; it finishes at once with true, so
// network calls here act as if the machine is online.
QCoro::Task<bool> online() { co_return true; }

// Runs a coroutine to its end with QCoro::waitFor, so synchronous test code can call the
// asynchronous store and service APIs; the task is moved in, so callers pass a temporary.
template <typename T> T wait(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }

// Builds a cloud history record whose pid is "p" plus the vid and whose title is the vid; utime
// stays unset unless given, which daySections uses for its record without a time.
OVCloudRecordItemModel item(const QString& vid, std::optional<qint64> utime = std::nullopt)
{
    OVCloudRecordItemModel r;
    r.vid = vid;
    r.pid = QStringLiteral("p") + vid;
    r.title = vid;
    r.utime = utime;
    return r;
}

// Builds a local player record for the SQLite store: album fills both movie_id and pid, the
// position is 30 of 2700 seconds, and updateTime is minutesAgo minutes before now, so 2 gives now
// minus 120 seconds and smaller values are newer.
VideoPlayerRecord row(const QString& album, const QString& video, int minutesAgo)
{
    VideoPlayerRecord r;
    r.movie_id = album;
    r.pid = album;
    r.vid = video;
    r.vnameCn = QStringLiteral("本地") + video;
    r.offset = 30;
    r.duration = 2700;
    r.updateTime = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    return r;
}

// Builds a favourite object in the shape the favourites list returns; favorite_id is inserted only
// when id is set, so std::nullopt yields an item with no id, as favouritesDeleteKeepsWhatHasNoId
// needs. The id goes in as a double because QJsonValue holds numbers that way.
QJsonObject favourite(std::optional<qint64> id, const QString& title)
{
    QJsonObject o{{"video_id", 1000}, {"play_id", 2000}, {"category", 2}, {"title", title}};
    if (id) o.insert("favorite_id", double(*id));
    return o;
}

// Lists the vids in item order, with an empty string for a missing vid, so an index into the
// result is the same index toggleSelected takes.
QStringList vids(const std::vector<OVCloudRecordItemModel>& items)
{
    QStringList out;
    for (const auto& i : items) out << i.vid.value_or(QString());
    return out;
}

// Lists the favourite titles in order, with an empty string where a title is missing, for
// order-sensitive comparisons.
QStringList titles(const std::vector<FavItemModel>& items)
{
    QStringList out;
    for (const auto& i : items) out << i.title.value_or(QString());
    return out;
}

} // namespace

// One test object runs every case; the standin server and the temporary documents folder live for
// the whole run, and init puts the session, database, server records and connectivity back to a
// known state before each case.
class TestUserCentreModels : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    // Temporary folder given to FileUtil as the documents location in initTestCase, so the SQLite
    // file and the folder that init deletes live here and go away with the run.
    QTemporaryDir documents;

    // Saves the token first and then the profile with uid 228374615, and only then checks isLogin,
    // so a case that needs the signed-in path stops here if either step failed. That uid is the
    // one historyDeleteInCloudAndLocally reads cloud items for.
    void signIn()
    {
        QVERIFY(wait(SessionTokenStore::save(kToken)));
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"228374615","nickname":"小明","isvip":1})"));
        QVERIFY(UserInfoServer::isLogin());
    }
    // Undoes both halves of signIn; results are not checked, so this also runs when nothing was
    // saved.
    void signOut()
    {
        wait(SessionTokenStore::remove());
        Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey));
    }
    // Counts only requests to dynamic.php whose act query is "get"; other acts on the same path
    // are not counted, so racingLoadsKeepEveryRow can count cloud loads exactly.
    int cloudGets() const
    {
        int n = 0;
        for (const auto& r : server->requestsTo(QStringLiteral("/android/dynamic.php")))
            n += r.queryValue(QStringLiteral("act")) == QLatin1String("get") ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    // The order matters: the time zone is set before any local date is computed, the documents
    // locator and the service name before the token store loads, and the probe after the server
    // has started.
    void initTestCase()
    {
        // Day sections are judged in local time: one fixed zone for every run.
        qputenv("TZ", "Asia/Shanghai");
        // tzset makes the C runtime re-read TZ now, so local-time conversions in this process use
        // the zone just set.
        tzset();
        testenv::init();
        QVERIFY(documents.isValid());
        const QString docs = documents.path();
        // The lambda captures the path by value, so the locator stays valid after this function
        // returns.
        FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
        SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-tst_user_centre_models"));
        server = testenv::startStandin();
        QVERIFY(server);
        // Loads the token store once for the run; signIn and signOut then save to and remove from
        // it.
        QVERIFY(wait(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
    }

    // Runs before every case: signed out, a fresh database with no asset path, the history,
    // favourites and user-centre data of the standin server reset, online, and no clock override.
    void init()
    {
        signOut();
        DatabaseHelper::instance().resetForTests();
        DatabaseHelper::instance().setAssetPathForTests({});
        // Deletes the RuvuZave folder under the documents location, so files from an earlier case
        // cannot leak into this one.
        QDir(documents.path() + QStringLiteral("/RuvuZave")).removeRecursively();
        standin::history::reset();
        standin::favourites::reset();
        standin::usercentre::reset();
        // Recorded requests and injected failures are cleared, so request counts such as cloudGets
        // start from zero in each case.
        server->clearRequests();
        server->clearFailures();
        ConnectivityUtil::setStateForTests(true);
        // An empty setting is passed so no case inherits another case's clock.
        Clock::setForTests({});
    }

    // htime is the watched position in seconds and vtime the video length. Worked rows: 3725 is 1
    // h 2 min 5 s and shows only hours and minutes; 125 is 2 min 5 s; 59 is under a minute; 0 or
    // 7200 with a 7200 length reads as finished.
    void positionText_data()
    {
        QTest::addColumn<qint64>("htime");
        QTest::addColumn<qint64>("vtime");
        QTest::addColumn<QString>("text");
        QTest::newRow("hours and minutes") << qint64(3725) << qint64(7200) << QStringLiteral("观看至1小时2分钟");
        QTest::newRow("whole hour") << qint64(3600) << qint64(7200) << QStringLiteral("观看至1小时");
        QTest::newRow("minutes and seconds") << qint64(125) << qint64(7200) << QStringLiteral("观看至2分钟5秒");
        QTest::newRow("whole minutes") << qint64(120) << qint64(7200) << QStringLiteral("观看至2分钟");
        QTest::newRow("under a minute") << qint64(59) << qint64(7200) << QStringLiteral("观看不足1分钟");
        QTest::newRow("start") << qint64(0) << qint64(7200) << QStringLiteral("观看结束");
        QTest::newRow("end marker") << qint64(-1) << qint64(7200) << QStringLiteral("观看结束");
        QTest::newRow("end marker, no duration") << qint64(-1) << qint64(-5) << QStringLiteral("观看结束");
        QTest::newRow("at the duration") << qint64(7200) << qint64(7200) << QStringLiteral("观看结束");
        // Without a length nothing but the end marker says the video was finished.
        QTest::newRow("no duration") << qint64(125) << qint64(0) << QStringLiteral("观看至2分钟5秒");
        QTest::newRow("6 s, no duration") << qint64(6) << qint64(0) << QStringLiteral("观看不足1分钟");
        // With no length a zero position reads as under a minute, while with a length it reads as
        // finished (the "start" row).
        QTest::newRow("start, no duration") << qint64(0) << qint64(0) << QStringLiteral("观看不足1分钟");
        QTest::newRow("end marker, duration 0") << qint64(-1) << qint64(0) << QStringLiteral("观看结束");
        // Any other negative position is spelt out, its remainders never negative.
        QTest::newRow("-61 of 100") << qint64(-61) << qint64(100) << QStringLiteral("观看至58分钟59秒");
        // Each negative row except the end marker matches the position taken within one hour: -5
        // gives 3600 − 5 = 3595 s, 59 min 55 s; -61 gives 3539 s, 58 min 59 s; -60 gives 3540 s,
        // whole minutes only.
        QTest::newRow("-5") << qint64(-5) << qint64(7200) << QStringLiteral("观看至59分钟55秒");
        QTest::newRow("-2, no duration") << qint64(-2) << qint64(0) << QStringLiteral("观看至59分钟58秒");
        QTest::newRow("-60") << qint64(-60) << qint64(7200) << QStringLiteral("观看至59分钟");
        // -3600 leaves 0 within the hour and reads as finished; -3661 leaves -61 and so gives the
        // same 58 min 59 s as -61.
        QTest::newRow("-3600: nothing left") << qint64(-3600) << qint64(7200) << QStringLiteral("观看结束");
        QTest::newRow("-3661: hours below 0") << qint64(-3661) << qint64(7200) << QStringLiteral("观看至58分钟59秒");
        // The duration's sign does not change a negative position's text: -61 reads the same with
        // 100 or -100.
        QTest::newRow("-61, a negative duration") << qint64(-61) << qint64(-100) << QStringLiteral("观看至58分钟59秒");
    }
    // Checks the static text function alone, with no model or service involved.
    void positionText()
    {
        QFETCH(qint64, htime);
        QFETCH(qint64, vtime);
        QFETCH(QString, text);
        QCOMPARE(HistorySheetViewModel::getPlayHistoryShowInfo(htime, vtime), text);
    }

    // from 1 reads as the web prefix and 5 as the computer prefix; with from unset the web prefix
    // is used, and with htime unset the position reads as finished. progress clamps to 0 for a
    // negative position, gives 1 at the length, and gives 0 for a zero or missing length.
    void detailLineAndBar()
    {
        OVCloudRecordItemModel web = item(QStringLiteral("a"));
        web.from = 1;
        web.htime = 125;
        web.vtime = 7200;
        QCOMPARE(HistorySheetViewModel::detailText(web), QStringLiteral("[网页] 观看至2分钟5秒"));
        web.from = 5;
        QCOMPARE(HistorySheetViewModel::detailText(web), QStringLiteral("[电脑] 观看至2分钟5秒"));
        web.from.reset();
        web.htime.reset();
        QCOMPARE(HistorySheetViewModel::detailText(web), QStringLiteral("[网页] 观看结束"));
        QCOMPARE(HistorySheetViewModel::progress(-1, 100), 0.0);
        QCOMPARE(HistorySheetViewModel::progress(100, 100), 1.0);
        QCOMPARE(HistorySheetViewModel::progress(50, 0), 0.0);
        QCOMPARE(HistorySheetViewModel::progress(50, std::nullopt), 0.0);
        // The picture: "400*225", else the plain image.
        OVCloudRecordItemModel pictured = item(QStringLiteral("b"));
        pictured.img = QStringLiteral("http://x/img.png");
        QCOMPARE(HistorySheetViewModel::pictureUrl(pictured), QStringLiteral("http://x/img.png"));
        pictured.picAll = ovcloud::PicAll();
        // An empty 400*225 entry counts as absent, so the plain image is used.
        pictured.picAll->x400x225 = QString();
        QCOMPARE(HistorySheetViewModel::pictureUrl(pictured), QStringLiteral("http://x/img.png"));
        pictured.picAll->x400x225 = QStringLiteral("http://x/wide.png");
        QCOMPARE(HistorySheetViewModel::pictureUrl(pictured), QStringLiteral("http://x/wide.png"));
    }

    // now is 21:00. The record at 00:00:05 on the same day is today whether its utime is in
    // seconds or milliseconds, 10 seconds before midnight the night before is earlier, and a
    // record with no utime falls into earlier. Sections hold indices into items, kept in input
    // order.
    void daySections()
    {
        const QDateTime now(QDate(2024, 5, 4), QTime(21, 0));
        const qint64 morning = QDateTime(QDate(2024, 5, 4), QTime(0, 0, 5)).toSecsSinceEpoch();
        const qint64 lastNight = QDateTime(QDate(2024, 5, 3), QTime(23, 59, 50)).toSecsSinceEpoch();
        const std::vector<OVCloudRecordItemModel> items{
            item(QStringLiteral("today-ms"), morning * 1000), // 13 digits: milliseconds
            item(QStringLiteral("yesterday"), lastNight),
            item(QStringLiteral("today-s"), morning),
            item(QStringLiteral("no time")),
        };
        // now is passed in, so the result does not depend on when the test runs; the fixed TZ from
        // initTestCase sets where midnight falls.
        const auto sections = HistorySheetViewModel::getHistorySection(items, now);
        QCOMPARE(sections.today, (std::vector<int>{0, 2}));
        QCOMPARE(sections.earlier, (std::vector<int>{1, 3}));
        // Only earlier records: no "今天" at all.
        const auto earlierOnly = HistorySheetViewModel::getHistorySection({items[1]}, now);
        QVERIFY(earlierOnly.today.empty());
        QCOMPARE(earlierOnly.earlier.size(), size_t(1));
    }

    // Counts up to 99 are shown as they are and anything above as 99+; only zero turns deleting
    // off and uses the idle colour.
    void editBarCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canDelete");
        QTest::newRow("none") << 0 << QStringLiteral("删除(0)") << false;
        QTest::newRow("one") << 1 << QStringLiteral("删除(1)") << true;
        QTest::newRow("99") << 99 << QStringLiteral("删除(99)") << true;
        QTest::newRow("100") << 100 << QStringLiteral("删除(99+)") << true;
        QTest::newRow("120") << 120 << QStringLiteral("删除(99+)") << true;
    }
    void editBarCount()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(bool, canDelete);
        // A bare EditBarState is used: setEditCount sets the text, canDelete and the colour
        // together.
        EditBarState bar;
        bar.setEditCount(count);
        QCOMPARE(bar.deleteText, text);
        QCOMPARE(bar.canDelete, canDelete);
        QCOMPARE(bar.deleteColor, canDelete ? EditBarState::kActiveDelete : EditBarState::kIdleDelete);
    }

    // The loader hands over 120 items at once, so load finishes inside load(). After selecting
    // all, unselecting one leaves 119, still shown as 99+, while the select-all text goes back to
    // 全选.
    void editModeOverALongList()
    {
        HistorySheetViewModel model;
        int deletes = 0;
        model.setLoader([](int, std::function<void(const HistorySheetViewModel::Items&)> deliver) {
            HistorySheetViewModel::Items items;
            for (int i = 0; i < 120; ++i) items.push_back(item(QString::number(i)));
            deliver(items);
        });
        model.setDeleter([&deletes](auto, auto, auto) { ++deletes; });
        model.load();
        model.changeEditState();
        QCOMPARE(model.editBar().editText, QStringLiteral("取消"));
        model.changeAllSelectState();
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(99+)"));
        QCOMPARE(model.editBar().selectAllText, QStringLiteral("取消全选"));
        model.toggleSelected(3);
        QCOMPARE(model.editBar().selectAllText, QStringLiteral("全选"));
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(99+)"));
        // With not every item selected, the first toggle selects all of them again and the second
        // clears them.
        model.changeAllSelectState(); // all again
        model.changeAllSelectState(); // none
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(0)"));
        QCOMPARE(model.editBar().deleteColor, EditBarState::kIdleDelete);
        // With nothing selected the deleter is never called.
        model.deleClick();
        QCOMPARE(deletes, 0);
        // Leaving edit mode clears the selection.
        model.toggleSelected(0);
        model.changeEditState();
        // checkNeedDelCount counts the selected entries in allItems, so zero proves leaving edit
        // mode cleared the selection that toggleSelected(0) made.
        QCOMPARE(EditBarState::checkNeedDelCount(model.allItems()), 0);
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(0)"));
        // Paging asks for the next page number each time a load has answered.
        QCOMPARE(model.currentPage(), 1);
        // 990 and 995 of 1000 are both within 20 of the end; because the loader answers at once,
        // the first scroll's load has finished before the second, so the page goes 1 to 2 to 3.
        model.scrolled(990, 1000);
        model.scrolled(995, 1000);
        QCOMPARE(model.currentPage(), 3);
    }

    // Scrolling pages on only once the offset passes the largest offset minus 20.
    void historyPagingBoundary_data()
    {
        QTest::addColumn<int>("fromEnd");
        QTest::addColumn<bool>("pagesOn");
        // With a largest offset of 1000 the threshold is 980: 21 and 20 px from the end give
        // offsets 979 and 980, which do not page; 19 px gives 981, which does.
        QTest::newRow("21 px from the end") << 21 << false;
        QTest::newRow("20 px from the end") << 20 << false;
        QTest::newRow("19 px from the end") << 19 << true;
        QTest::newRow("at the end") << 0 << true;
    }
    void historyPagingBoundary()
    {
        QFETCH(int, fromEnd);
        QFETCH(bool, pagesOn);
        HistorySheetViewModel model;
        QList<int> asked;
        // The loader records each page it is asked for and answers at once with one item named
        // after the page.
        model.setLoader([&asked](int page, std::function<void(const HistorySheetViewModel::Items&)> deliver) {
            asked << page;
            deliver({item(QString::number(page))});
        });
        model.load();
        model.scrolled(1000 - fromEnd, 1000);
        QCOMPARE(model.currentPage(), pagesOn ? 2 : 1);
        QCOMPARE(asked, (pagesOn ? QList<int>{1, 2} : QList<int>{1}));
    }

    // feedDocument gives the bytes the standin server serves for each Feed value. The version
    // comes from sparkle:shortVersionString, or from the enclosure when that is all there is, and
    // newer is judged against the client's own version, which the "same" row shows is not newer.
    void feedVersions_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        using standin::usercentre::Feed;
        QTest::newRow("1.0.3+5") << standin::usercentre::feedDocument(Feed::newer) << QStringLiteral("1.0.3") << true;
        QTest::newRow("1.0.1") << standin::usercentre::feedDocument(Feed::older) << QStringLiteral("1.0.1") << false;
        QTest::newRow("enclosure only") << standin::usercentre::feedDocument(Feed::enclosure) << QStringLiteral("1.0.5")
                                        << true;
        QTest::newRow("same") << QByteArray("<rss xmlns:sparkle=\"s\"><sparkle:shortVersionString>1.0.2"
                                            "</sparkle:shortVersionString></rss>")
                              << QStringLiteral("1.0.2") << false;
        // An enclosure that carries no version gives an empty version, which is never newer.
        QTest::newRow("enclosure without version")
            << QByteArray("<rss xmlns:sparkle=\"s\"><item><enclosure url=\"x\"/></item></rss>") << QString() << false;
        // Bytes that are not XML give no version, even though they hold a version string.
        QTest::newRow("not xml") << QByteArray("{\"version\":\"9.9.9\"}") << QString() << false;
        // Escaped markup in the value is read back as the text "<b>2", not parsed as an element,
        // and that text counts as newer.
        QTest::newRow("markup in the value is text")
            << QByteArray("<rss xmlns:sparkle=\"s\"><sparkle:shortVersionString>&lt;b&gt;2"
                          "</sparkle:shortVersionString></rss>")
            << QStringLiteral("<b>2") << true;
        // An entity that is not declared makes the document unreadable, so no version is taken
        // from it.
        QTest::newRow("undeclared entity")
            << QByteArray("<rss xmlns:sparkle=\"s\"><sparkle:shortVersionString>9&v;</sparkle:shortVersionString></rss>")
            << QString() << false;
        // A document missing its closing rss tag gives no version, even though the version element
        // itself is complete.
        QTest::newRow("cut short")
            << QByteArray("<rss xmlns:sparkle=\"s\"><sparkle:shortVersionString>9.9</sparkle:shortVersionString>")
            << QString() << false;
        // Declarations are refused: no entity of the document is expanded or fetched.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY v SYSTEM \"file:///etc/hostname\">]>"
                          "<rss xmlns:sparkle=\"s\"><sparkle:shortVersionString>&v;</sparkle:shortVersionString></rss>")
            << QString() << false;
        QTest::newRow("internal entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY v \"9.9.9\">]>"
                          "<rss xmlns:sparkle=\"s\"><sparkle:shortVersionString>&v;</sparkle:shortVersionString></rss>")
            << QString() << false;
    }
    // readFeed parses the bytes alone; isNewerVersion is then applied to whatever version it
    // produced, the empty one included.
    void feedVersions()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QString, version);
        QFETCH(bool, newer);
        const auto info = UserPageViewModel::readFeed(feed);
        QCOMPARE(info.version, version);
        QCOMPARE(UserPageViewModel::isNewerVersion(info.version), newer);
    }

    // Versions are ordered part by part, the dot-separated numbers as numbers; a part with text
    // after its number, or none, compares that text as text.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1: a before b, 0: the same, 1: a after b
        QTest::newRow("1.0.10 > 1.0.2") << "1.0.10" << "1.0.2" << 1;
        QTest::newRow("1.1 > 1.0.9") << "1.1" << "1.0.9" << 1;
        QTest::newRow("1.0.2 = 1.0.2") << "1.0.2" << "1.0.2" << 0;
        QTest::newRow("2 > 1.9.9") << "2" << "1.9.9" << 1;
        QTest::newRow("10.0 > 9.99") << "10.0" << "9.99" << 1;
        QTest::newRow("1.0.2.0 = 1.0.2") << "1.0.2.0" << "1.0.2" << 0;
        QTest::newRow("1.0.2.1 > 1.0.2") << "1.0.2.1" << "1.0.2" << 1;
        QTest::newRow("1.02 = 1.2") << "1.02" << "1.2" << 0;
        QTest::newRow("beyond 64 bits") << "1.18446744073709551617" << "1.18446744073709551616" << 1;
        // A suffix ranks after the same number without one, but the number is compared first, so
        // 1.0.2-beta still comes before 1.0.3 and after 1.0.2; two suffixes compare as text, beta
        // before rc.
        QTest::newRow("1.0.2-beta > 1.0.2") << "1.0.2-beta" << "1.0.2" << 1;
        QTest::newRow("1.0.2-beta < 1.0.3") << "1.0.2-beta" << "1.0.3" << -1;
        QTest::newRow("1.0.10-beta > 1.0.2") << "1.0.10-beta" << "1.0.2" << 1;
        QTest::newRow("1.0.2-beta < 1.0.2-rc") << "1.0.2-beta" << "1.0.2-rc" << -1;
        QTest::newRow("1.0.x > 1.0.2") << "1.0.x" << "1.0.2" << 1;
        // The empty version comes before any real one and equals itself.
        QTest::newRow("empty < 1.0.2") << "" << "1.0.2" << -1;
        QTest::newRow("empty = empty") << "" << "" << 0;
    }
    // Only signs are compared, since compareVersions may return any magnitude; swapping the
    // arguments must flip the sign.
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        QCOMPARE(sign(UserPageViewModel::compareVersions(a, b)), order);
        QCOMPARE(sign(UserPageViewModel::compareVersions(b, a)), -order);
        // When b is the client's own version, isNewerVersion(a) must agree with the order just
        // checked.
        if (b == QLatin1String(UserPageViewModel::kClientVersion))
            QCOMPARE(UserPageViewModel::isNewerVersion(a), order > 0);
    }

    // Only http and https addresses with a host are opened, the scheme in any case; other schemes,
    // a missing host, relative paths and the empty string are refused.
    void feedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://www.example.com/download") << true;
        QTest::newRow("http") << QStringLiteral("http://www.example.com/d?a=1") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://www.example.com/") << true;
        QTest::newRow("file") << QStringLiteral("file:///usr/bin/vora-setup") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("smb") << QStringLiteral("smb://host/share/setup.exe") << false;
        QTest::newRow("no host") << QStringLiteral("https:///setup") << false;
        QTest::newRow("relative") << QStringLiteral("/download") << false;
        QTest::newRow("empty") << QString() << false;
    }
    // openableAddress returns an optional; only whether it holds a value is checked here.
    void feedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(UserPageViewModel::openableAddress(address).has_value(), opens);
    }

    // The whole check against the stand-in's feed: the badge and the page it would open.
    void updateCheckAgainstTheFeed_data()
    {
        QTest::addColumn<int>("feed");
        QTest::addColumn<bool>("badge");
        QTest::newRow("newer") << int(standin::usercentre::Feed::newer) << true;
        QTest::newRow("older") << int(standin::usercentre::Feed::older) << false;
        QTest::newRow("enclosure") << int(standin::usercentre::Feed::enclosure) << true;
    }
    // setFeed chooses which document the standin server serves for this row; the model gets a
    // loader that never delivers.
    void updateCheckAgainstTheFeed()
    {
        QFETCH(int, feed);
        QFETCH(bool, badge);
        standin::usercentre::setFeed(standin::usercentre::Feed(feed));
        UserPageViewModel model;
        model.setLoader([](auto) {});
        // Waits for the whole check, fetch and parse included, to finish before the badge is read.
        wait(model.checkNewAppVersion(ConstConfig::appUpdateURL()));
        QCOMPARE(model.hasNewVersion(), badge);
        // A tap address exists exactly when the badge shows, and then it is the feed's download
        // page.
        const auto address = model.updateTapAddress();
        QCOMPARE(address.has_value(), badge);
        if (badge) QCOMPARE(address->toString(), QStringLiteral("https://www.example.com/download"));
        // The fetch is a plain one: no signature, no session.
        const auto asked = server->requestsTo(QStringLiteral("/android/index.php"));
        // Exactly one request went to index.php, and it carried neither a TK nor an SSOTK header.
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.front().header("TK").isEmpty());
        QVERIFY(asked.front().header("SSOTK").isEmpty());
    }

    // An answer of an earlier load never replaces a later load's list, in each of the three
    // models.
    void olderRepliesAreDropped()
    {
        // Each loader only stores its deliver callback, so the test answers the two loads itself
        // in reverse order.
        std::vector<std::function<void(const HistorySheetViewModel::Items&)>> pending;
        HistorySheetViewModel sheet;
        sheet.setLoader([&pending](int, auto deliver) { pending.push_back(deliver); });
        sheet.load();
        // resetAfterPlay starts a second load while the first is still waiting.
        sheet.resetAfterPlay();
        QCOMPARE(pending.size(), size_t(2));
        pending[1]({item(QStringLiteral("new"))});
        pending[0]({item(QStringLiteral("old"))});
        QCOMPARE(vids(sheet.allItems()), QStringList{QStringLiteral("new")});

        std::vector<std::function<void(const UserPageViewModel::Items&)>> strip;
        UserPageViewModel page;
        page.setLoader([&strip](auto deliver) { strip.push_back(deliver); });
        page.loadHistory();
        page.refreshPage();
        strip[1]({item(QStringLiteral("new"))});
        // The later load's answer ends loading even though the earlier one is still pending.
        QVERIFY(!page.isLoading());
        strip[0]({item(QStringLiteral("old"))});
        QCOMPARE(vids(page.historyItems()), QStringList{QStringLiteral("new")});

        std::vector<FavoriteSheetViewModel::Success> favs;
        FavoriteSheetViewModel favourites;
        favourites.setLoader([&favs](QString, QString, auto, auto success) { favs.push_back(success); });
        favourites.load();
        favourites.resetAfterPlay();
        // Builds a reply in the shape the favourites loader reads, body.data.items, with one item
        // whose id is 1 and whose title is the one given.
        auto page1 = [](const QString& title) {
            HttpBody body;
            body.text = QStringLiteral(R"({"body":{"data":{"items":[{"favorite_id":1,"title":"%1"}]}}})").arg(title);
            return body;
        };
        favs[1](page1(QStringLiteral("new")));
        favs[0](page1(QStringLiteral("old")));
        QCOMPARE(titles(favourites.favItems()), QStringList{QStringLiteral("new")});
    }

    // Two page-1 loads at once, signed in, with rows not uploaded yet: one cloud request, both
    // callers answered, and no local row lost.
    void racingLoadsKeepEveryRow()
    {
        // Three local rows are written and awaited, each a minute older than the one before,
        // before any list is asked for.
        signIn();
        for (const auto& r : {row(QStringLiteral("900001"), QStringLiteral("9000011"), 1),
                              row(QStringLiteral("900002"), QStringLiteral("9000021"), 2),
                              row(QStringLiteral("900003"), QStringLiteral("9000031"), 3)})
            wait(r.update());
        auto& store = VideoPlayerRecordUtils::instance();
        std::vector<QStringList> answers;
        // Both page-1 requests are made before either can answer, so they overlap; the
        // expectations below need them to share one cloud request.
        store.getRecordListFromClound([&answers](const auto& items) { answers.push_back(vids(items)); }, 1);
        store.getRecordListFromClound([&answers](const auto& items) { answers.push_back(vids(items)); }, 1);
        // QTRY_COMPARE runs the event loop until both callbacks have fired.
        QTRY_COMPARE(answers.size(), size_t(2));
        QCOMPARE(answers[0], answers[1]);
        for (const QString& local : {QStringLiteral("9000011"), QStringLiteral("9000021"), QStringLiteral("9000031")})
            QVERIFY2(answers[0].contains(local), qPrintable(answers[0].join(',')));
        // The cloud's records were merged in too.
        QVERIFY(answers[0].contains(QStringLiteral("18837270")));
        QCOMPARE(cloudGets(), 1);
        // A later ask is a load of its own.
        store.getRecordListFromClound([&answers](const auto& items) { answers.push_back(vids(items)); }, 1);
        QTRY_COMPARE(answers.size(), size_t(3));
        QCOMPARE(answers[2], answers[0]);
        QCOMPARE(cloudGets(), 2);
        // The number of rows in the local table equals the number of items answered.
        QCOMPARE(wait(VideoPlayerRecord::queryAllRows()).value().size(), size_t(answers[0].size()));
    }

    // No loader or deleter is set, and the list holds both the local row's vid and a cloud vid, so
    // this case goes through the model's own loading and deleting against the store and the
    // standin server.
    void historyDeleteInCloudAndLocally()
    {
        signIn();
        wait(row(QStringLiteral("900001"), QStringLiteral("9000011"), 1).update());
        HistorySheetViewModel model;
        QSignalSpy toasts(&model, &HistorySheetViewModel::toastRequested);
        model.load();
        QTRY_VERIFY(model.isLoaded());
        const QStringList before = vids(model.allItems());
        QVERIFY(before.contains(QStringLiteral("18837270")));
        QVERIFY(before.contains(QStringLiteral("9000011")));

        // Offline while signed in: refused, still editing with the selection.
        model.changeEditState();
        // Indices come from before, which follows allItems order, so each toggle picks the
        // intended record.
        model.toggleSelected(int(before.indexOf(QStringLiteral("18837270"))));
        model.toggleSelected(int(before.indexOf(QStringLiteral("9000011"))));
        ConnectivityUtil::setStateForTests(false);
        model.deleClick();
        // QTRY is used because the failure toast may only arrive once the event loop runs.
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.front().front().toString(), QStringLiteral("删除播放记录失败"));
        // The refused delete keeps edit mode and both selections, so the user can try again.
        QVERIFY(model.editBar().isEditing);
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(2)"));

        ConnectivityUtil::setStateForTests(true);
        model.deleClick();
        QTRY_VERIFY(!model.editBar().isEditing);
        // After a successful delete the list reloads; loadIdle waits for that reload to end before
        // the list is checked.
        QTRY_VERIFY(model.loadIdle());
        QTRY_VERIFY(!vids(model.allItems()).contains(QStringLiteral("9000011")));
        QVERIFY(!vids(model.allItems()).contains(QStringLiteral("18837270")));
        QCOMPARE(model.allItems().size(), size_t(before.size() - 2));
        // The cloud list for the signed-in uid no longer holds the deleted cloud vid.
        for (const auto& cloud : standin::history::cloudItems(QStringLiteral("228374615")))
            QVERIFY(cloud.value("vid").toString() != QLatin1String("18837270"));
        // The local table shrinks by the same two records as the list.
        QCOMPARE(wait(VideoPlayerRecord::queryAllRows()).value().size(), size_t(before.size() - 2));
        // Success adds no toast, so the count is still the one from the offline attempt.
        QCOMPARE(toasts.size(), 1);
    }

    void historyDeleteNotDoneLocally()
    {
        // The store answers that the rows could not be deleted: no success, nothing reloaded.
        HistorySheetViewModel model;
        QSignalSpy toasts(&model, &HistorySheetViewModel::toastRequested);
        int loads = 0;
        model.setLoader([&loads](int, std::function<void(const HistorySheetViewModel::Items&)> deliver) {
            ++loads;
            // Two items carrying only vids are enough for selecting and deleting.
            HistorySheetViewModel::Items items(2);
            items[0].vid = QStringLiteral("1");
            items[1].vid = QStringLiteral("2");
            deliver(items);
        });
        // The deleter reports failure at once, so plain checks follow without QTRY.
        model.setDeleter([](auto, auto, std::function<void(bool)> done) { done(false); });
        model.load();
        QVERIFY(model.isLoaded());
        model.changeEditState();
        model.toggleSelected(1);
        model.deleClick();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.front().front().toString(), QStringLiteral("删除播放记录失败"));
        QVERIFY(model.editBar().isEditing);
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(1)"));
        // One load means the failed delete started no reload.
        QCOMPARE(loads, 1);
    }

    // Pages hold 20 items: a full page of 20 means more may follow, so a second page is asked for
    // even when it turns out empty; 19 means there is no more.
    void favouritesPaging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("secondPage");
        QTest::newRow("exactly 20") << 20 << true;
        QTest::newRow("19") << 19 << false;
        QTest::newRow("25") << 25 << true;
    }
    void favouritesPaging()
    {
        QFETCH(int, count);
        QFETCH(bool, secondPage);
        signIn();
        QList<QJsonObject> items;
        for (int i = 0; i < count; ++i) items << favourite(5000 + i, QStringLiteral("收藏%1").arg(i));
        standin::favourites::setItems(items);
        FavoriteSheetViewModel model;
        model.load();
        QTRY_VERIFY(model.isLoaded());
        // The first page is capped at 20 items.
        QCOMPARE(int(model.favItems().size()), std::min(count, 20));
        QCOMPARE(model.hasMore(), secondPage);
        // 990 of 1000 is within 20 of the end, the same paging threshold as in
        // historyPagingBoundary.
        model.scrolled(990, 1000);
        if (secondPage) {
            // The second request asks for page 2 with a page size of 20, and once it is answered
            // the list holds every item.
            QTRY_COMPARE(server->requestsTo(QStringLiteral("/favorite/listfavorite")).size(), 2);
            QTRY_VERIFY(model.loadIdle());
            QCOMPARE(int(model.favItems().size()), count);
            QCOMPARE(server->requestsTo(QStringLiteral("/favorite/listfavorite")).last().queryValue(QStringLiteral("page")),
                     QStringLiteral("2"));
            QCOMPARE(server->requestsTo(QStringLiteral("/favorite/listfavorite")).last().queryValue(QStringLiteral("pagesize")),
                     QStringLiteral("20"));
        } else {
            // The 100 ms wait gives any request sent by mistake time to be recorded before the
            // count is checked.
            QTest::qWait(100);
            QCOMPARE(server->requestsTo(QStringLiteral("/favorite/listfavorite")).size(), 1);
        }
    }

    // The player's favourite button and the favourites sheet act on one list: an album added
    // while playing is listed, and deleting it from the sheet clears every episode's state.
    void favouriteFromThePlayerIsListedAndDeletedThere()
    {
        signIn();
        standin::favourites::setItems({});
        bool added = false;
        // Adds album 338600 through the player-side call with one episode and waits for its
        // callback.
        QCoro::waitFor(APPCommonServer::addFavWithVideoInfo([&](bool v) { added = v; }, "338600", "18900001"));
        QVERIFY(added);
        FavoriteSheetViewModel model;
        model.load();
        QTRY_COMPARE(model.favItems().size(), size_t(1));
        QCOMPARE(model.favItems().front().play_id, std::optional<qint64>(338600));
        // playTarget gives back the episode that was added.
        QCOMPARE(FavoriteSheetViewModel::playTarget(model.favItems().front()).vid, QStringLiteral("18900001"));
        bool state = false;
        // The state is asked for a different episode of the same album and is still true, so the
        // favourite belongs to the album.
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo([&](bool v) { state = v; }, "338600", "18900002"));
        QVERIFY(state);

        model.changeEditState();
        model.toggleSelected(0);
        model.deleClick();
        // The delete from the sheet also clears the player-side state checked below.
        QTRY_VERIFY(model.favItems().empty());
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo([&](bool v) { state = v; }, "338600", "18900002"));
        QVERIFY(!state);
    }

    void favouritesPlayTargetAndPicture()
    {
        FavItemModel f;
        f.video_id = 17500321;
        // An empty video_id in the play record falls back to the item's video_id as text, and pid
        // stays empty while play_id is unset.
        f.play_record = fav::PlayRecord();
        f.play_record->video_id = QString();
        auto target = FavoriteSheetViewModel::playTarget(f);
        QCOMPARE(target.vid, QStringLiteral("17500321"));
        QCOMPARE(target.pid, QString());
        f.play_record->video_id = QStringLiteral("18837270");
        f.play_id = 338512;
        f.category = 2;
        // Once every field is set, vid comes from the play record, pid from play_id and cid from
        // category, e.g. 18837270/338512/2.
        target = FavoriteSheetViewModel::playTarget(f);
        QCOMPARE(target.vid + '/' + target.pid + '/' + target.cid, QStringLiteral("18837270/338512/2"));
        f.picAll = fav::PicAll();
        f.picAll->x200x150 = QStringLiteral("http://x/small.png");
        QCOMPARE(FavoriteSheetViewModel::pictureUrl(f), QStringLiteral("http://x/small.png"));
        // 400x300 is preferred over 200x150; with neither set the picture is the empty string.
        f.picAll->x400x300 = QStringLiteral("http://x/big.png");
        QCOMPARE(FavoriteSheetViewModel::pictureUrl(f), QStringLiteral("http://x/big.png"));
        f.picAll = fav::PicAll();
        QCOMPARE(FavoriteSheetViewModel::pictureUrl(f), QString());
    }

    // A selected favourite without an id cannot be deleted at the service: it stays.
    void favouritesDeleteKeepsWhatHasNoId()
    {
        signIn();
        // Ids are 1, none, 3, 4 and 5; selecting indices 0, 1 and 3 picks 甲, the id-less item and
        // 丁.
        standin::favourites::setItems({favourite(1, "甲"), favourite(std::nullopt, "无编号"), favourite(3, "丙"),
                                            favourite(4, "丁"), favourite(5, "戊")});
        FavoriteSheetViewModel model;
        QSignalSpy toasts(&model, &FavoriteSheetViewModel::toastRequested);
        model.load();
        QTRY_COMPARE(model.favItems().size(), size_t(5));
        model.changeEditState();
        model.toggleSelected(0);
        model.toggleSelected(1);
        model.toggleSelected(3);
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(3)"));

        // Refused by the service (body code 500): nothing changes but the toast.
        standin::favourites::setDeleteCode(500);
        model.deleClick();
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.front().front().toString(), QStringLiteral("删除收藏失败"));
        QVERIFY(model.editBar().isEditing);
        QCOMPARE(model.editBar().deleteText, QStringLiteral("删除(3)"));
        QCOMPARE(model.favItems().size(), size_t(5));

        standin::favourites::setDeleteCode(200);
        model.deleClick();
        QTRY_VERIFY(!model.editBar().isEditing);
        // Only ids 1 and 4 are sent, comma-joined; the id-less item stays with 丙 and 戊, and edit
        // mode ends.
        QCOMPARE(titles(model.favItems()), (QStringList{"无编号", "丙", "戊"}));
        QCOMPARE(model.editBar().editText, QStringLiteral("编辑"));
        QCOMPARE(standin::favourites::deleteRequests().last(), QStringLiteral("1,4"));
        QCOMPARE(standin::favourites::items().size(), 3);
        // No reload followed.
        QCOMPARE(server->requestsTo(QStringLiteral("/favorite/listfavorite")).size(), 1);

        // Only id-less items selected: nothing can be asked of the service.
        model.changeEditState();
        // Index 0 is now the id-less item; deleting it alone shows a toast and sends no third
        // delete request.
        model.toggleSelected(0);
        model.deleClick();
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(standin::favourites::deleteRequests().size(), 2);
        QCOMPARE(model.favItems().size(), size_t(3));
    }

    // Only the number 200 in body.code counts as accepted; the same code as a string is refused,
    // and a reply with no body, one that is not an object, or one that is not JSON gives no
    // verdict.
    void favouritesDeleteReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("accepted"); // 1 yes, 0 no, -1 ignored
        QTest::newRow("200") << R"({"header":{},"body":{"code":200}})" << 1;
        QTest::newRow("500") << R"({"header":{},"body":{"code":500}})" << 0;
        QTest::newRow("code as text") << R"({"header":{},"body":{"code":"200"}})" << 0;
        QTest::newRow("no body") << R"({"header":{}})" << -1;
        QTest::newRow("not an object") << R"(["code",200])" << -1;
        QTest::newRow("not json") << "ok" << -1;
    }
    // deleteAccepted returns an optional bool; -1 stands for no verdict in the table.
    void favouritesDeleteReplies()
    {
        QFETCH(QString, reply);
        QFETCH(int, accepted);
        HttpBody body;
        body.text = reply;
        const auto verdict = FavoriteSheetViewModel::deleteAccepted(body);
        QCOMPARE(verdict ? int(*verdict) : -1, accepted);
    }

    void stripArrowTargets_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("target");
        // A 600-wide list 100 from its end (largest offset 600) goes exactly to the end.
        QTest::newRow("right, near the end") << true << 500 << 600 << 600;
        QTest::newRow("right, a full page") << true << 0 << 250 << 250;
        QTest::newRow("left, to the start") << false << 300 << 600 << 0;
        QTest::newRow("left, a page") << false << 500 << 200 << 300;
        // With a width of 0 the right arrow still moves, from 0 to 300.
        QTest::newRow("no size yet") << true << 0 << 0 << 300;
    }
    void stripArrowTargets()
    {
        QFETCH(bool, right);
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, target);
        // The third argument, 600, is the largest offset for every row.
        QCOMPARE(UserPageViewModel::stripTarget(right, offset, 600, width), target);
    }

    // The strip's arrows by its position: hidden at the ends, and the right one after paging
    // to the end.
    void stripArrows()
    {
        // Ten items in a 600-wide strip give a largest offset above 600, so there is room to page.
        HistoryStrip strip;
        strip.resize(600, HistoryStrip::kHeight);
        std::vector<OVCloudRecordItemModel> items;
        for (int i = 0; i < 10; ++i) items.push_back(item(QString::number(i)));
        strip.setItems(items);
        strip.show();
        const int end = strip.pager()->maxOffset();
        QVERIFY(end > 600);
        // checkPageControlState sets the arrows from the offset: at 0 only the left one is hidden.
        strip.checkPageControlState();
        QVERIFY(strip.leftArrow()->isHidden());
        QVERIFY(!strip.rightArrow()->isHidden());
        strip.pager()->setOffset(end - 100);
        // From 100 before the end, one page to the right is clamped to the end; QTRY lets the
        // offset settle through the event loop.
        strip.page(true);
        QTRY_COMPARE(strip.pager()->offset(), end);
        QTRY_VERIFY(strip.rightArrow()->isHidden());
        QVERIFY(!strip.leftArrow()->isHidden());
    }

    // The page follows a sign-out and the history pop-up's refresh; the renewal entry shows only
    // for a signed-in subscriber.
    void userPageFollowsTheUser()
    {
        // A profile without a session token: the page's own re-read of the profile finds nothing.
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"10086","nickname":"小明","isvip":0,"isSubScribeVip":"0"})"));
        // The page is built after the profile is written, so its first reading sees a profile with
        // isvip 0.
        UserPage page;
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.shownState(), QStringLiteral("shown"));
        QStringList header = page.headerTexts();
        QVERIFY2(header.contains(QStringLiteral("小明")), qPrintable(header.join('|')));
        QVERIFY(header.contains(QStringLiteral("UID:10086")));
        // A non-subscriber sees the join entry and no renewal management.
        QVERIFY(header.contains(QStringLiteral("开通会员")));
        QVERIFY(!header.contains(QStringLiteral("管理自动续费")));
        // An empty history: no strip at all.
        QVERIFY(!page.historyStrip()->isVisible());

        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"10086","nickname":"小明","isvip":1,"isSubScribeVip":"1",)"
                                           R"("vipinfo":[{"vipType":"1","canceltime":"1893456000000"}]})"));
        QSignalSpy changes(page.viewModel(), &UserPageViewModel::changed);
        // _methodCallHandler is called with no arguments, the way the history pop-up's refresh
        // reaches the page, and makes the page re-read the changed profile.
        ListenerTool::_methodCallHandler();
        // The reload may already be through on a fast store: only its end is certain.
        QTRY_COMPARE(page.shownState(), QStringLiteral("shown"));
        header = page.headerTexts();
        // Once signed in as a subscriber, the header shows renewal management and an expiry line
        // taken from canceltime.
        QVERIFY(header.contains(QStringLiteral("管理自动续费")));
        QVERIFY(header.contains(QStringLiteral("会员续费")));
        QVERIFY(header.contains(QStringLiteral("2030-01-01到期")));

        Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey));
        // The profile is removed before logout_sucess is delivered, so the re-read finds no user
        // and the header goes back to the sign-in prompt.
        UserInfoServer::_methodCallHandler(QStringLiteral("logout_sucess"), JsonObject());
        QTRY_COMPARE(page.shownState(), QStringLiteral("shown"));
        header = page.headerTexts();
        QVERIFY(header.contains(QStringLiteral("点击登录")));
        QVERIFY(header.contains(QStringLiteral("开通会员")));
        QVERIFY(!header.contains(QStringLiteral("管理自动续费")));
        QVERIFY(!header.contains(QStringLiteral("小明")));
    }

    void creditSkipSwitchIsStored()
    {
        // The stored value is set to 0 before the page is built, so the switch starts unchecked.
        Storages::setInt(QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed"), 0);
        UserPage page;
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.shownState(), QStringLiteral("shown"));
        QCOMPARE(page.creditSkipSwitch()->property("checked").toBool(), false);
        QTest::mouseClick(page.creditSkipSwitch(), Qt::LeftButton);
        QCOMPARE(Storages::getInt(QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed")), 1);
        // Util reads the same stored key, so the player side sees the change at once.
        QVERIFY(Util::operatorMovieJumpHeadTipIsAllowed());
        // A second click writes 0 back, so each click flips the stored value.
        QTest::mouseClick(page.creditSkipSwitch(), Qt::LeftButton);
        QCOMPARE(Storages::getInt(QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed")), 0);
    }

    void aboutLines()
    {
        // The product line carries the client version, the same one the version checks compare
        // against; the code line puts AppConfig::pcode() in parentheses.
        QCOMPARE(UserAboutPage::productLine(), QStringLiteral("澜昱视频 PC客户端  V1.0.2"));
        QCOMPARE(UserAboutPage::codeLine(), QStringLiteral("(") + AppConfig::pcode() + QStringLiteral(")"));
    }
};

// QTEST_MAIN builds the application object and runs the private slots in order, initTestCase once
// and init before each case.
QTEST_MAIN(TestUserCentreModels)
#include "tst_user_centre_models.moc"
