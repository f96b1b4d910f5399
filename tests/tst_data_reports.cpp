#include "base/app_config.h"
#include "generated/json/base/json_convert.h"
#include "endpoints_history.h"
#include "json_support.h"
#include "test_env.h"
#include "tools/clock.h"
#include "tools/connectivity_util.h"
#include "tools/data_report_utils.h"
#include "tools/file_util.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/util.h"
#include "player/viewmodel/player_seams.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Type = OVDataCenterStatisticsType;

template <typename T> T wait(QCoro::Task<T>&& task) { return QCoro::waitFor(std::move(task)); }
void wait(QCoro::Task<void>&& task) { QCoro::waitFor(std::move(task)); }

// Random digits and clock readings vary from run to run.
QString normalised(QString query)
{
    static const QRegularExpression random(QStringLiteral("(^|&)r=[0-9]{12}(?=&|$)"));
    static const QRegularExpression times(QStringLiteral("(^|[&=])(time|ctime|stime)=[0-9]{16}(?=&|$)"));
    query.replace(random, QStringLiteral("\\1r=R"));
    query.replace(times, QStringLiteral("\\1\\2=T"));
    return query;
}

QDateTime base() { return QDateTime(QDate(2024, 5, 4), QTime(21, 7, 0)); }

} // namespace

class TestDataReports : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    QTemporaryDir documents;
    QDateTime now;
    QStringList logLines;

    QString cacheDir() const { return documents.path() + "/cacheDataCenter"; }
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
        Clock::setForTests([this] { return now; });
        Log::setSink([this](Log::Level, const QString& line) { logLines << line; });
    }

    void init()
    {
        testenv::resetPreferences();
        Storages::setString("deviceId", "dev-123");
        now = base();
        logLines.clear();
        ConnectivityUtil::setStateForTests(true);
        standin::history::reset();
        server->clearFailures();
        server->clearRequests();
        QDir(cacheDir()).removeRecursively();
    }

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
        QCOMPARE(DataReportUtils::formatContentWithRawData({{"a", ""}, {"b", b}}, required), query);
    }

    void helpers()
    {
        QCOMPARE(DataReportUtils::queryRefWithPageid(-1), QString("031_-_-_-_-"));
        QCOMPARE(DataReportUtils::queryRefWithPageid(3), QString("031_-_3_-_-"));
        QCOMPARE(OVDCPageIDStr::formatPageIDEnumCode(0), QString("100"));
        QCOMPARE(OVDCPageIDStr::formatPageIDEnumCode(7), QString("007"));
        QCOMPARE(OVDCPageIDStr::formatPageIDEnumCode(123), QString("123"));
        QCOMPARE(DataReportUtils::basename("a/b\\c"), QString("c"));
        QCOMPARE(DataReportUtils::basename("a\\b/c"), QString("c"));
        QCOMPARE(DataReportUtils::basename("abc"), QString("abc"));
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
        AppConfig::saveGeoData(testjson::parse("{\"longitude\": \"121.47\", \"latitude\": \"31.23\"}"));
        const QString device = "dev-123";
        const QString bssid = wait(Util::getMacAddress());
        const QString install = wait(Util::getInstallid()).value_or("");
        const QString pcode = ConstConfig::currentPCode();
        const QString osv = QSysInfo::productVersion();
        const QString ro = Util::getDeviceResolution();
        auto opt = [](const QString& key, const QString& value) {
            return value.isEmpty() ? QString() : "&" + key + "=" + value;
        };
        const QString ssid = bssid.isEmpty() ? "-" : bssid;

        // Virtual login: one login and one environment report with the same content.
        wait(DataReportUtils::login());
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 2);
        const QString uuid = Storages::getString("kVirtualLoginUUID");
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
        QCOMPARE(normalised(reports("/lg/").value(0).rawQuery), loginQuery("0", "-"));
        QCOMPARE(reports("/env/").value(0).rawQuery, reports("/lg/").value(0).rawQuery);

        // A second check 30 ms later sends nothing.
        now = base().addMSecs(30);
        wait(DataReportUtils::login());
        QTest::qWait(100);
        QCOMPARE(standin::history::dataCenterReports().size(), 2);

        // Logout 250 ms after the login: quit action, logout and environment reports.
        now = base().addMSecs(250);
        wait(DataReportUtils::logoutp());
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 5);
        QCOMPARE(normalised(reports("/lg/").value(1).rawQuery), loginQuery("1", "250.00"));
        auto actionQuery = [&](const QString& code, const QString& ap, const QString& page) {
            return "p1=1&p2=zodedevizezodorir&p3=009&acode=" + code + "&ap=" + ap +
                   "&deviceid=" + device + "&app=1.0.2&vip=0&ar=false&cid=-&pid=-&vid=-&uid=-&uuid=" + uuid +
                   "&lc=" + device + "&cur_url=" + page + "&ch=vora&pcode=" + pcode + "&auid=" + device +
                   "&r=R&lid=-&nt=ethernet&ctime=T&la=31.23&lo=121.47&app_name=ZodeDevizezOdorir&stime=T" +
                   opt("idfa", bssid) + "&app=1.0.2" + opt("install_id", install) + "&adcount=0&apprunid=" + uuid;
        };
        QCOMPARE(normalised(reports("/op/").value(0).rawQuery),
                 actionQuery("12", "time=T&destopid=" + device + "&pageid=100", "100"));

        // Launch, first of the day.
        wait(DataReportUtils::addLaunchTime(3, 0, LaunchType::LaunchType_First));
        QTRY_COMPARE(reports("/op/").size(), 2);
        QCOMPARE(normalised(reports("/op/").value(1).rawQuery),
                 actionQuery("11",
                             "ut=3.00&type1=3.00&type2=0.00&time=T&destopid=" + device + "&starttype=4&pageid=001",
                             "001"));
        QVERIFY(cached().isEmpty());
    }

    void playReportsLeaveThroughThePlayerSeam()
    {
        const auto& send = PlayerSeams::instance().sendPlayReport;
        QVERIFY(send);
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
        for (const QString& name : cached()) types << name.section(',', 0, 0);
        types.sort();
        QCOMPARE(types, QStringList({"6", "7", "8", "9", "9"}));
        QVERIFY(standin::history::dataCenterReports().isEmpty());

        // Back online: the next check delivers them and empties the cache.
        ConnectivityUtil::setStateForTests(true);
        now = now.addSecs(1);
        wait(DataReportUtils::login());
        QTRY_VERIFY(cached().isEmpty());
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 7);
    }

    void cacheHygiene()
    {
        QDir().mkpath(cacheDir());
        auto put = [&](const QString& name, const QByteArray& content) {
            QFile f(cacheDir() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        put("abc", "p1=1");                                   // foreign: left alone
        put("9,1714800000000000", "newer=1");                 // resent second
        put("9,1714799999000000", "older=1");                 // resent first
        put(QString::fromUtf8("9,17147\u00e9"), "x=1");       // unprintable name: removed
        put("9,1714800000001000", QByteArray(70 * 1024, 'a')); // too large: removed
        put("9,1714800000002000", "bad\x01");                 // control character: removed
        put("10,1714800000003000", "no-stage=1");             // a play report without "&ac=": left
        put("14,1714800000004000", "k=1");                    // a type that can never be sent: removed
        wait(DataReportUtils::sendCachedStatistics());
        QTRY_COMPARE(cached(), QStringList({"10,1714800000003000", "abc"}));
        QStringList sent;
        for (const QString& line : logLines)
            if (line.startsWith("统计上报url： ")) sent << line.section("/env/?", 1).section("&apprunid", 0, 0);
        QCOMPARE(sent, QStringList({"older=1", "newer=1"}));
    }

    void logsMaskSecrets()
    {
        wait(DataReportUtils::sendStatisticsWithType(Type::OVDataCenterStatisticsTypeKVPlay,
                                                     "ac=play&tk=playtoken42&sso_tk=ssotoken42&token=t42"));
        QTRY_COMPARE(standin::history::dataCenterReports().size(), 1);
        QVERIFY(!logLines.isEmpty());
        for (const QString& line : logLines) {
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
        QTRY_COMPARE_WITH_TIMEOUT(cached().size(), 200, 30000);
        QVERIFY(standin::history::dataCenterReports().isEmpty());

        // A resend while offline does nothing; then three started together deliver each once.
        wait(DataReportUtils::sendCachedStatistics());
        QCOMPARE(cached().size(), 200);
        ConnectivityUtil::setStateForTests(true);
        server->clearFailures();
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
            const QString seq = QString::fromLatin1(r.rawQuery).section('&', 0, 0);
            QVERIFY2(!seen.contains(seq), qPrintable("sent twice: " + seq));
            seen.insert(seq);
        }
        QCOMPARE(seen.size(), 200);
    }

    void cleanupTestCase()
    {
        Log::setSink({});
        Clock::setForTests({});
    }
};

QTEST_MAIN(TestDataReports)
#include "tst_data_reports.moc"
