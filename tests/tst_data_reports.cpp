#include "base/app_config.h"
#include "generated/json/base/json_convert.h"
#include "endpoints_history.h"
#include "json_support.h"
#include "log_capture.h"
#include "test_env.h"
#include "tools/clock.h"
#include "tools/connectivity_util.h"
#include "tools/data_report_utils.h"
#include "tools/file_util.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/util.h"
#include "base/player_seams.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Type = OVDataCenterStatisticsType;

// Runs a coroutine task to completion before returning, so each test step finishes before the next
// one starts; the overload below covers tasks without a result.
template <typename T> T wait(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }
void wait(QCoro::Task<void>&& task) { QCoro::waitFor(std::move(task)); }

// Random digits and clock readings vary from run to run.
QString normalised(QString query)
{
    // The r value must be exactly 12 digits and sit at the start or after "&"; the lookahead
    // leaves the following "&" unconsumed, so the next pair can still match.
    static const QRegularExpression random(QStringLiteral("(^|&)r=[0-9]{12}(?=&|$)"));
    // Also matches after "=" so a time nested in a value is caught, e.g.
    // "ap=time=1714800000000000&r=123456789012" becomes "ap=time=T&r=R".
    static const QRegularExpression times(QStringLiteral("(^|[&=])(time|ctime|stime)=[0-9]{16}(?=&|$)"));
    query.replace(random, QStringLiteral("\\1r=R"));
    query.replace(times, QStringLiteral("\\1\\2=T"));
    return query;
}

// Fixed local clock reading that init restores; the virtual login uuid is built from its
// milliseconds since the epoch.
QDateTime base() { return QDateTime(QDate(2024, 5, 4), QTime(21, 7, 0)); }

} // namespace

class TestDataReports : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    // Serves as the documents location, so the cache folder lives under it and disappears with the
    // fixture.
    QTemporaryDir documents;
    // Value the test clock returns; tests move it forward to simulate elapsed time between calls.
    QDateTime now;
    std::unique_ptr<LogCapture> logCapture;

    QString cacheDir() const { return documents.path() + "/cacheDataCenter"; }
    // Includes hidden files and sorts by name, so comparisons against expected kept lists are
    // exact in content and order.
    QStringList cached() const { return QDir(cacheDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QList<standin::history::Report> reports(const QString& path) const
    {
        QList<standin::history::Report> out;
        for (const auto& r : standin::history::dataCenterReports())
            if (r.path == path) out << r;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        QVERIFY(documents.isValid());
        const QString docs = documents.path();
        FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
        server = testenv::startStandin();
        QVERIFY(server);
        // The hook reads `now` on each call, so later assignments to `now` take effect without
        // registering the hook again.
        Clock::setForTests([this] { return now; });
        logCapture = std::make_unique<LogCapture>();
    }

    void init()
    {
        testenv::resetPreferences();
        Storages::setString("deviceId", "dev-123");
        now = base();
        logCapture->clear();
        ConnectivityUtil::setStateForTests(true);
        standin::history::reset();
        server->clearFailures();
        server->clearRequests();
        // Starts each test with no cached files; cacheResend recreates the folder with mkpath.
        QDir(cacheDir()).removeRecursively();
    }

    // A required key with an empty value is written as "-", and an empty optional key is dropped.
    // Non-ASCII text is percent-encoded and "%" becomes "%25", while "&", "=" and spaces pass
    // through unchanged.
    void formatting_data()
    {
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("query");
        QTest::newRow("empty required") << QStringList{"a"} << "x" << "a=-&b=x";
        QTest::newRow("empty optional") << QStringList{} << "x" << "b=x";
        QTest::newRow("chinese") << QStringList{} << "北京 市" << "b=%E5%8C%97%E4%BA%AC%20%E5%B8%82";
        QTest::newRow("ampersand kept") << QStringList{} << "k=v&w" << "b=k=v&w";
        QTest::newRow("blank only") << QStringList{} << "a b" << "b=a b";
        QTest::newRow("percent with equals") << QStringList{} << "50%=x" << "b=50%25=x";
    }
    void formatting()
    {
        QFETCH(QStringList, required);
        QFETCH(QString, b);
        QFETCH(QString, query);
        // Pairs come out in input order, so "a" precedes "b" whenever both are written.
        QCOMPARE(DataReportUtils::formatContentWithRawData({{"a", ""}, {"b", b}}, required), query);
    }

    void helpers()
    {
        // A page id of -1 yields "-" in the third slot.
        QCOMPARE(DataReportUtils::queryRefWithPageid(-1), QString("031_-_-_-_-"));
        QCOMPARE(DataReportUtils::queryRefWithPageid(3), QString("031_-_3_-_-"));
        // Zero maps to "100"; other codes are zero-padded to three digits.
        QCOMPARE(OVDCPageIDStr::formatPageIDEnumCode(0), QString("100"));
        QCOMPARE(OVDCPageIDStr::formatPageIDEnumCode(7), QString("007"));
        QCOMPARE(OVDCPageIDStr::formatPageIDEnumCode(123), QString("123"));
        QCOMPARE(DataReportUtils::basename("a/b\\c"), QString("c"));
        QCOMPARE(DataReportUtils::basename("a\\b/c"), QString("c"));
        QCOMPARE(DataReportUtils::basename("abc"), QString("abc"));
        // The type is the number before the comma, so 9 gives KVEnv. Non-numeric text, 15 and a
        // signed "+9" all give Error.
        QCOMPARE(DataReportUtils::getStatisticsTypeByCachedFilename("9,17000000000001230.5"), Type::OVDataCenterStatisticsTypeKVEnv);
        QCOMPARE(DataReportUtils::getStatisticsTypeByCachedFilename("abc"), Type::OVDataCenterStatisticsTypeError);
        QCOMPARE(DataReportUtils::getStatisticsTypeByCachedFilename("15,1"), Type::OVDataCenterStatisticsTypeError);
        QCOMPARE(DataReportUtils::getStatisticsTypeByCachedFilename("+9,1"), Type::OVDataCenterStatisticsTypeError);
        QVERIFY(QRegularExpression("^[0-9]{12}$").match(DataReportUtils::generateRandomValue()).hasMatch());
        QCOMPARE(DataReportUtils::launchTypeValue(LaunchType::LaunchType_Normal), QString("1"));
        QCOMPARE(DataReportUtils::launchTypeValue(LaunchType::LaunchType_First), QString("4"));
    }

    void reportFamiliesByteForByte()
    {
        // Saved geo data supplies the lo and la fields of the login and action queries.
        AppConfig::saveGeoData(testjson::parse("{\"longitude\": \"121.47\", \"latitude\": \"31.23\"}"));
        const QString device = "dev-123";
        const QString bssid = wait(Util::getMacAddress());
        const QString install = wait(Util::getInstallid()).value_or("");
        const QString pcode = ConstConfig::currentPCode();
        const QString osv = QSysInfo::productVersion();
        const QString ro = Util::getDeviceResolution();
        // Optional fields appear only when the host provides a value; MAC address, install id and
        // resolution may be empty.
        auto opt = [](const QString& key, const QString& value) {
            return value.isEmpty() ? QString() : "&" + key + "=" + value;
        };
        // ssid falls back to "-" when no MAC address is found.
        const QString ssid = bssid.isEmpty() ? "-" : bssid;

        // Virtual login: one login and one environment report with the same content.
        wait(DataReportUtils::login());
        // Reports arrive asynchronously, so the count is polled; one login gives a /lg/ and an
        // /env/ report.
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 2);
        const QString uuid = Storages::getString("kVirtualLoginUUID");
        // With the base clock, the uuid is "dev-123_<epoch ms>.0".
        QCOMPARE(uuid, device + "_" + QString::number(base().toMSecsSinceEpoch()) + ".0");
        auto loginQuery = [&](const QString& st, const QString& onlen) {
            const QString lp = "usertype=-&onlen=" + onlen + "&destopid=" + device + "&sysstatus=1&app=1.0.2&vip=0";
            return "p1=1&p2=zodedevizezodorir&p3=009&uid=-&lc=" + device + "&auid=" + device + "&uuid=" + uuid +
                   "&lp=" + lp + "&ch=vora&pcode=" + pcode + "&st=" + st +
                   "&r=R&nt=ethernet&location=country%7Clocation&os=windows&osv=" + osv +
                   "&app=1.0.2&bd=windows&xh=windows" + opt("ro", ro) + "&br=ie&ep=" + lp + "&ssid=" + ssid +
                   "&ctime=T&lo=121.47&la=31.23&app_name=ZodeDevizezOdorir&model=Linux" + opt("idfa", bssid) +
                   "&stime=T" + opt("install_id", install) + "&apprunid=" + uuid;
        };
        // A login carries st=0 and onlen "-".
        QCOMPARE(normalised(reports("/lg/").value(0).rawQuery), loginQuery("0", "-"));
        // The raw query is compared without normalising, so the environment report reuses the
        // login's random value and times as well.
        QCOMPARE(reports("/env/").value(0).rawQuery, reports("/lg/").value(0).rawQuery);

        // A second check 30 ms later sends nothing.
        now = base().addMSecs(30);
        wait(DataReportUtils::login());
        // Gives a late report time to arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(standin::history::dataCenterReports().size(), 2);

        // Logout 250 ms after the login: quit action, logout and environment reports.
        now = base().addMSecs(250);
        wait(DataReportUtils::logoutp());
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 5);
        // A logout carries st=1 and onlen 250.00, the 250 ms since the login, with two decimals.
        QCOMPARE(normalised(reports("/lg/").value(1).rawQuery), loginQuery("1", "250.00"));
        auto actionQuery = [&](const QString& code, const QString& ap, const QString& page) {
            return "p1=1&p2=zodedevizezodorir&p3=009&acode=" + code + "&ap=" + ap +
                   "&deviceid=" + device + "&app=1.0.2&vip=0&ar=false&cid=-&pid=-&vid=-&uid=-&uuid=" + uuid +
                   "&lc=" + device + "&cur_url=" + page + "&ch=vora&pcode=" + pcode + "&auid=" + device +
                   "&r=R&lid=-&nt=ethernet&ctime=T&la=31.23&lo=121.47&app_name=ZodeDevizezOdorir&stime=T" +
                   opt("idfa", bssid) + "&app=1.0.2" + opt("install_id", install) + "&adcount=0&apprunid=" + uuid;
        };
        // A quit action uses code 12 and page 100.
        QCOMPARE(normalised(reports("/op/").value(0).rawQuery),
                 actionQuery("12", "time=T&destopid=" + device + "&pageid=100", "100"));

        // Launch, first of the day.
        wait(DataReportUtils::addLaunchTime(3, 0, LaunchType::LaunchType_First));
        QTRY_COMPARE(reports("/op/").size(), 2);
        // addLaunchTime(3, 0, First) gives ut and type1 "3.00", type2 "0.00", starttype 4 (First's
        // launch value) and page 001.
        QCOMPARE(normalised(reports("/op/").value(1).rawQuery),
                 actionQuery("11",
                             "ut=3.00&type1=3.00&type2=0.00&time=T&destopid=" + device + "&starttype=4&pageid=001",
                             "001"));
        // Online delivery leaves no cache files behind.
        QVERIFY(cached().isEmpty());
    }

    void playReportsLeaveThroughThePlayerSeam()
    {
        const auto& send = PlayerSeams::instance().sendPlayReport;
        QVERIFY(send);
        // vid is required, so its empty value becomes "-"; the empty optional cid is dropped, and
        // apprunid is appended empty.
        send({{"p1", "1"}, {"ac", "play"}, {"vid", ""}, {"pid", "P1"}, {"cid", ""}}, {"p1", "ac", "vid"});
        QTRY_COMPARE(reports("/pl/").size(), 1);
        QCOMPARE(reports("/pl/").value(0).rawQuery, QString("p1=1&ac=play&vid=-&pid=P1&apprunid="));
    }

    void actionsNeedAVirtualLoginAndOfflineRules()
    {
        // Before any virtual login: nothing sent, nothing cached.
        wait(DataReportUtils::addLaunchTime(1, 0, LaunchType::LaunchType_Normal));
        QTest::qWait(50);
        QVERIFY(standin::history::dataCenterReports().isEmpty());
        QVERIFY(cached().isEmpty());

        // Offline: a login makes a login and an environment file; a quit one action file; other
        // actions and offline KVAction sends are dropped.
        ConnectivityUtil::setStateForTests(false);
        wait(DataReportUtils::login());
        QTRY_COMPARE(cached().size(), 2);
        wait(DataReportUtils::logoutp());
        QTRY_COMPARE(cached().size(), 5);
        wait(DataReportUtils::sendStatisticsWithType(Type::OVDataCenterStatisticsTypeKVAction, "a=1"));
        wait(DataReportUtils::sendActionStatisticsWithUrlContent("a=2", OVDCActionCode(13)));
        QTest::qWait(50);
        QCOMPARE(cached().size(), 5);
        QStringList types;
        // The type is the name's prefix before the comma: 6 is the quit action, 7 and 8 are the
        // two login files and 9 is each environment file.
        for (const QString& name : cached()) types << name.section(',', 0, 0);
        types.sort();
        QCOMPARE(types, QStringList({"6", "7", "8", "9", "9"}));
        QVERIFY(standin::history::dataCenterReports().isEmpty());

        // Back online: the next check delivers them and empties the cache.
        ConnectivityUtil::setStateForTests(true);
        // Moves the clock past the earlier login, so this check is not the repeat that sends
        // nothing.
        now = now.addSecs(1);
        wait(DataReportUtils::login());
        QTRY_VERIFY(cached().isEmpty());
        // Seven reports: the five cached files plus this check's login and environment reports.
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 7);
    }

    // The resend over cache folders: oldest first by the digits right after the comma, every
    // file of a report type sent, a delivered file deleted, and every other file kept.
    void cacheResend_data()
    {
        QTest::addColumn<QStringList>("files");   // "name|content"
        QTest::addColumn<QStringList>("failing"); // paths the data centre refuses
        QTest::addColumn<QStringList>("sent");    // "path?content", in sending order
        QTest::addColumn<QStringList>("kept");
        QStringList everyType, everySent;
        // Indexed by type; an empty path means the type is never sent and its file stays.
        const char* paths[] = {"",      "/m/l?", "/m/l?", "/m/p?", "/m/d?", "/m/c?", "/op/?", "/lg/?",
                               "/lg/?", "/env/?", "/pl/?", "/pad/?", "/qy/?", "/er/?", ""};
        for (int type = 0; type <= 14; ++type) {
            const QString content = QStringLiteral("p1=1&ac=x&t=%1").arg(type);
            // For example, type 9 gives file "9,1714800000009" holding "p1=1&ac=x&t=9"; the
            // two-digit suffix makes send order follow type order.
            everyType << QStringLiteral("%1,17148000000%2|%3").arg(type).arg(type, 2, 10, QChar('0')).arg(content);
            if (*paths[type]) everySent << QString::fromLatin1(paths[type]) + content;
        }
        QTest::newRow("every type") << everyType << QStringList() << everySent
                                    << QStringList({"0,1714800000000", "14,1714800000014"});
        // A file with empty content is not sent and is kept.
        QTest::newRow("empty file") << QStringList({"9,1714800000000|", "9,1714800000001|k=1"}) << QStringList()
                                    << QStringList({"/env/?k=1"}) << QStringList({"9,1714800000000"});
        // Only the valid type 9 file is sent; all files with unknown, signed, overflowing or
        // unparsable types stay.
        QTest::newRow("unknown type") << QStringList({"abc|k=1", "15,1714800000000|k=2", "x9,1|k=3", "-1,2|k=4",
                                                      "99999999999999999999,1|k=5", "9,1714800000000|k=6"})
                                      << QStringList() << QStringList({"/env/?k=6"})
                                      << QStringList({"-1,2", "15,1714800000000", "99999999999999999999,1", "abc",
                                                      "x9,1"});
        // Ordered by leading digits after the comma: "x7" counts as 0, then 3, 4, 5 (from
        // "0005.5"), 20 (from "20abc") and 1000. Type 7 goes to /lg/, and every file is deleted.
        QTest::newRow("digits after the comma")
            << QStringList({"9,20abc|k=20", "9,1000|k=1000", "9,3|k=3", "9,x7|k=0", "9,0005.5|k=5", "7,4|k=4"})
            << QStringList() << QStringList({"/env/?k=0", "/env/?k=3", "/lg/?k=4", "/env/?k=5", "/env/?k=20",
                                             "/env/?k=1000"})
            << QStringList();
        // Play reports lacking an ac pair are kept unsent; "ac=first" without p1 is also kept.
        QTest::newRow("play report without ac") << QStringList({"10,1|p1=1&tk=2", "10,2|ac=first", "10,3|p1=1&ac=x"})
                                                << QStringList() << QStringList({"/pl/?p1=1&ac=x"})
                                                << QStringList({"10,1", "10,2"});
        // /env/ answers 500, so k=1 is tried and kept. The control character and the UTF-8 bytes
        // go out raw, as logged.
        QTest::newRow("refused, control characters, other bytes")
            << QStringList({"9,1|k=1", "6,2|bad\x01", "6,3|k=\xe2\x82\xac"}) << QStringList({"/env/"})
            << QStringList({"/env/?k=1", "/op/?bad\x01", "/op/?k=\xe2\x82\xac"}) << QStringList({"9,1"});
    }
    void cacheResend()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, kept);
        QVERIFY(QDir().mkpath(cacheDir()));
        for (const QString& file : files) {
            QFile f(cacheDir() + "/" + file.section('|', 0, 0));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file.section('|', 1).toUtf8());
        }
        // Each listed path answers with status 500 for this test.
        for (const QString& path : failing) server->injectFailure(path, {standin::Failure::Kind::Status, 500, 0, -1});
        wait(DataReportUtils::sendCachedStatistics());
        QTRY_COMPARE(cached(), kept);
        // Captures path and query from each report log line, stopping before "&apprunid=", to
        // recover the order in which sends were tried.
        static const QRegularExpression address(QStringLiteral("^统计上报url： http://[^/]+(/.*)&apprunid="));
        QStringList order;
        for (const QString& line : logCapture->lines())
            if (const auto m = address.match(line); m.hasMatch()) order << m.captured(1);
        QCOMPARE(order, sent);
        // Each delivered file went once; a kept one was tried and stays for the next resend.
        QCOMPARE(standin::history::dataCenterReports().size(), sent.size() - failing.size());
    }

    // A report value holding "#" reaches the service whole, and so does the rest of the query;
    // "&" and "=" inside a value stay as the service reads them.
    void reportValuesReachTheServiceWhole_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("rawQuery");
        // "#" is sent as "%23", so it is not read as a fragment start; "&" and "=" inside the
        // value stay literal.
        QTest::newRow("hash alone") << "a#b" << QByteArray("v=a%23b&z=1&apprunid=run-7");
        QTest::newRow("hash with ampersand") << "k=v#w&x" << QByteArray("v=k=v%23w&x&z=1&apprunid=run-7");
        QTest::newRow("ampersand and equals") << "k=v&w" << QByteArray("v=k=v&w&z=1&apprunid=run-7");
        QTest::newRow("chinese") << "北京#" << QByteArray("v=%E5%8C%97%E4%BA%AC%23&z=1&apprunid=run-7");
    }
    void reportValuesReachTheServiceWhole()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, rawQuery);
        // Supplies the apprunid value appended to every query.
        Storages::setString("kVirtualLoginUUID", "run-7");
        wait(DataReportUtils::sendDictStatisticsWithType(Type::OVDataCenterStatisticsTypeKVEnv,
                                                         {{"v", value}, {"z", "1"}}, {}));
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 1);
        QCOMPARE(standin::history::dataCenterReports().first().rawQuery, rawQuery);
        QVERIFY(cached().isEmpty());
    }

    void logsMaskSecrets()
    {
        wait(DataReportUtils::sendStatisticsWithType(Type::OVDataCenterStatisticsTypeKVPlay,
                                                     "ac=play&tk=playtoken42&sso_tk=ssotoken42&token=t42"));
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 1);
        const QStringList lines = logCapture->lines();
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines) {
            // The play token, SSO token and token values must not appear in any log line; "t42"
            // also covers the other two.
            QVERIFY2(!line.contains("playtoken42") && !line.contains("ssotoken42") && !line.contains("t42"),
                     qPrintable(line));
        }
    }

    void offlineOnlineCycleDeliversEachReportOnce()
    {
        // Half made while the data centre fails, half while the network is off.
        server->injectFailure("/env/", {standin::Failure::Kind::Status, 500, 0, -1});
        for (int i = 0; i < 100; ++i)
            wait(DataReportUtils::sendDictStatisticsWithType(Type::OVDataCenterStatisticsTypeKVEnv,
                                                             {{"seq", QString::number(i)}}, {}));
        ConnectivityUtil::setStateForTests(false);
        for (int i = 100; i < 200; ++i)
            wait(DataReportUtils::sendDictStatisticsWithType(Type::OVDataCenterStatisticsTypeKVEnv,
                                                             {{"seq", QString::number(i)}}, {}));
        // Two hundred files may take long to write, hence the 30 s limit.
        QTRY_COMPARE_WITH_TIMEOUT(cached().size(), 200, 30000);
        QVERIFY(standin::history::dataCenterReports().isEmpty());

        // A resend while offline does nothing; then three started together deliver each once.
        wait(DataReportUtils::sendCachedStatistics());
        // Offline, a resend leaves every file in place.
        QCOMPARE(cached().size(), 200);
        ConnectivityUtil::setStateForTests(true);
        server->clearFailures();
        // All three resends start before any is awaited, so they overlap on the same cache files.
        auto a = DataReportUtils::sendCachedStatistics();
        auto b = DataReportUtils::sendCachedStatistics();
        auto c = DataReportUtils::sendCachedStatistics();
        wait(std::move(a));
        wait(std::move(b));
        wait(std::move(c));
        QTRY_VERIFY_WITH_TIMEOUT(cached().isEmpty(), 30000);
        wait(DataReportUtils::sendCachedStatistics());
        QTest::qWait(100);
        QSet<QString> seen;
        for (const auto& r : standin::history::dataCenterReports()) {
            // The sequence is the query's first pair, e.g. "seq=17"; a repeat means a file was
            // delivered twice.
            const QString seq = QString::fromLatin1(r.rawQuery).section('&', 0, 0);
            QVERIFY2(!seen.contains(seq), qPrintable("sent twice: " + seq));
            seen.insert(seq);
        }
        // All 200 distinct sequences arrived, so nothing was lost either.
        QCOMPARE(seen.size(), 200);
    }

    void cleanupTestCase()
    {
        logCapture.reset();
        // Removes the clock hook, which captures this fixture, before the fixture is destroyed.
        Clock::setForTests({});
    }
};

QTEST_MAIN(TestDataReports)
#include "tst_data_reports.moc"
