/*
 * Tests application configuration and the preference store with a controllable clock and
 * injectable seams. Clock reads m_now, and AppSeams hooks record launch reports or calls, so each
 * case sets m_now, runs the code and compares what was recorded. init resets preferences and the
 * report list before every case, so no case sees another's stored values. launch() mirrors a real
 * start-up: reset, start at one time, finish after a given run time, then wait for the start
 * task's tail.
 */
#include "base/app_config.h"
#include "base/app_seams.h"
#include "base/service_config.h"
#include "json_support.h"
#include "test_env.h"
#include "tools/clock.h"
#include "tools/log.h"
#include "tools/storage.h"
#include "tools/storages.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>


namespace {
// A local time on a fixed day, so that "same day" never straddles midnight.
QDateTime at(int day, int hour, int minute = 0, int msec = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute).addMSecs(msec));
}
} // namespace

class TestAppConfig : public QObject {
    Q_OBJECT

    QDateTime m_now;
    // Each entry holds the three values passed to the addLaunchTime seam: launch seconds, a second
    // value, and the launch type.
    QList<std::tuple<double, double, LaunchType>> m_launchReports;

    // One launch as main runs it: start, then finish after `runMs`.
    void launch(const QDateTime& startAt, qint64 runMs = 0)
    {
        m_now = startAt;
        // Clears in-memory state as a restart would, while stored preferences stay as they are.
        AppConfig::resetForTests();
        auto start = AppConfig::appLaunchStart();
        // Moving m_now between start and finish makes the reported duration equal runMs; for
        // example, 2500 ms is reported as 2.0 after truncation.
        m_now = startAt.addMSecs(runMs);
        AppConfig::appLaunchFinish();
        // Its tail (history database, sync) must not run into a later case's hooks.
        QCoro::waitFor(start);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        // Every time read goes through Clock, so setting m_now chooses "now".
        Clock::setForTests([this] { return m_now; });
        // Records each launch report instead of sending it.
        AppSeams::instance().addLaunchTime = [this](double s, double second, LaunchType t) {
            m_launchReports.append({s, second, t});
        };
    }
    void init()
    {
        testenv::resetPreferences();
        m_launchReports.clear();
    }

    // Known product codes map to their own channel names; an unknown or empty code falls back to
    // "vora".
    void productCodeAndWebChannel_data()
    {
        QTest::addColumn<QString>("pcode");
        QTest::addColumn<QString>("webch");
        QTest::newRow("mac") << "011410000" << "mac";
        QTest::newRow("windows") << "011310000" << "windows";
        QTest::newRow("lenovo") << "011310001" << "lenovo";
        QTest::newRow("huawei") << "011310002" << "huawei";
        QTest::newRow("360") << "011310003" << "360";
        QTest::newRow("other") << "011310009" << "vora";
        QTest::newRow("empty") << "" << "vora";
    }
    void productCodeAndWebChannel()
    {
        QFETCH(QString, pcode);
        QFETCH(QString, webch);
        QCOMPARE(AppConfig::webchOf(pcode), webch);
    }

    // The build under test reports code 011310000, which the table above maps to "windows".
    void linuxBuild()
    {
        QCOMPARE(AppConfig::pcode(), QStringLiteral("011310000"));
        QCOMPARE(ConstConfig::currentPCode(), QStringLiteral("011310000"));
        QCOMPARE(AppConfig::webch(), QStringLiteral("windows"));
    }

    // Text is stored raw. Unparsable text or a non-object gives an empty object and region CN. A
    // non-text country keeps the object but still falls back to CN. Key order survives the round
    // trip.
    void geoDataAndRegion_data()
    {
        QTest::addColumn<QString>("stored"); // raw text under "VoraDeviceGeo"; "" = none
        QTest::addColumn<QString>("geoDump");
        QTest::addColumn<QString>("region");
        QTest::newRow("none") << "" << "{}" << "CN";
        QTest::newRow("hk") << R"({"country":"HK"})" << R"({"country":"HK"})" << "HK";
        QTest::newRow("not json") << "{country" << "{}" << "CN";
        QTest::newRow("array") << R"(["HK"])" << "{}" << "CN";
        QTest::newRow("country not text") << R"({"country":852})" << R"({"country":852})" << "CN";
        QTest::newRow("order kept") << R"({"z":"1","longitude":"114.1","country":"TW","a":0})"
                                    << R"({"z":"1","longitude":"114.1","country":"TW","a":0})" << "TW";
    }
    void geoDataAndRegion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, geoDump);
        QFETCH(QString, region);
        // An empty row stores nothing, testing the absent key.
        if (!stored.isEmpty()) Storages::setString(QStringLiteral("VoraDeviceGeo"), stored);
        QCOMPARE(testjson::qdump(AppConfig::getGeoData()), geoDump);
        QCOMPARE(AppConfig::getLocationCountryCode(), region);
    }

    // The second save replaces the first as a whole: no key of the first survives, and the order
    // is that of the second.
    void savedGeoDataKeepsOrderAndReplaces()
    {
        AppConfig::saveGeoData(testjson::parse(R"({"country":"HK","city":"九龙","latitude":22.3})"));
        AppConfig::saveGeoData(testjson::parse(R"({"zone":"x","country":"MO","ip":"1.2.3.4"})"));
        QCOMPARE(testjson::qdump(AppConfig::getGeoData()),
                 QStringLiteral(R"({"zone":"x","country":"MO","ip":"1.2.3.4"})"));
        QCOMPARE(AppConfig::getLocationCountryCode(), QStringLiteral("MO"));
    }

    void newInstallFlag()
    {
        // resetForTests between checks makes each check act like a new process, while the stored
        // flag persists.
        AppConfig::resetForTests();
        AppConfig::checkIsNewUser();
        QVERIFY(AppConfig::isNewUser());
        QCOMPARE(Storages::getInt(QStringLiteral("VoraDesktopNewUser")), 1);

        AppConfig::resetForTests();
        AppConfig::checkIsNewUser();
        QVERIFY(!AppConfig::isNewUser());

        // Only the stored 1 marks an earlier launch.
        Storages::setInt(QStringLiteral("VoraDesktopNewUser"), 0);
        AppConfig::resetForTests();
        AppConfig::checkIsNewUser();
        QVERIFY(AppConfig::isNewUser());
    }

    // The first launch of a calendar day reports First, and later ones that day report Normal;
    // 23:59 followed by 00:01 the next day shows the boundary.
    void launchTypeAcrossDays()
    {
        launch(at(10, 9));
        QCOMPARE(std::get<2>(m_launchReports.last()), LaunchType::LaunchType_First);
        launch(at(10, 23, 59));
        QCOMPARE(std::get<2>(m_launchReports.last()), LaunchType::LaunchType_Normal);
        launch(at(11, 0, 1));
        QCOMPARE(std::get<2>(m_launchReports.last()), LaunchType::LaunchType_First);
        launch(at(11, 8));
        QCOMPARE(AppConfig::launchType(), LaunchType::LaunchType_Normal);
        // Same day of another month is another day.
        launch(QDateTime(QDate(2024, 4, 11), QTime(8, 0)));
        QCOMPARE(AppConfig::launchType(), LaunchType::LaunchType_First);
    }

    // A stored date that does not parse counts as a new day and is replaced by an ISO timestamp
    // with milliseconds.
    void unreadableLaunchDateCountsAsNewDay()
    {
        Storages::setString(QStringLiteral("kDateHasChanged"), QStringLiteral("yesterday-ish"));
        launch(at(12, 10));
        QCOMPARE(AppConfig::launchType(), LaunchType::LaunchType_First);
        QVERIFY(QDateTime::fromString(Storages::getString(QStringLiteral("kDateHasChanged")), Qt::ISODateWithMs)
                    .isValid());
    }

    // Run time is cut to whole seconds: 999 ms gives 0 and 2500 gives 2. A negative duration, from
    // a clock that moved back, reports 0 rather than a negative number.
    void launchSecondsAreTruncated_data()
    {
        QTest::addColumn<qint64>("runMs");
        QTest::addColumn<double>("seconds");
        QTest::newRow("999 ms") << qint64(999) << 0.0;
        QTest::newRow("2.5 s") << qint64(2500) << 2.0;
        QTest::newRow("exactly 3 s") << qint64(3000) << 3.0;
        QTest::newRow("clock went back") << qint64(-1500) << 0.0;
    }
    void launchSecondsAreTruncated()
    {
        QFETCH(qint64, runMs);
        QFETCH(double, seconds);
        launch(at(13, 10), runMs);
        QCOMPARE(m_launchReports.size(), 1);
        QCOMPARE(std::get<0>(m_launchReports.last()), seconds);
        // The second reported value stays 0 in every row.
        QCOMPARE(std::get<1>(m_launchReports.last()), 0.0);
    }

    // appLaunchStart must call virtualLogin and start opening the database before its first
    // suspension; sync runs only after the database task has finished.
    void launchStartSendsVirtualLoginBeforeItWaits()
    {
        QStringList calls;
        auto& seams = AppSeams::instance();
        seams.virtualLogin = [&] { calls << QStringLiteral("login"); };
        seams.openHistoryDatabase = [&]() -> QCoro::Task<void> {
            calls << QStringLiteral("open database");
            // The 1 ms sleep forces a real suspension, so "sync" can only appear after waitFor.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        };
        seams.syncHistoryWithCloud = [&] { calls << QStringLiteral("sync"); };
        m_now = at(14, 10);
        auto task = AppConfig::appLaunchStart();
        QCOMPARE(AppConfig::launchStartTime(), at(14, 10).toMSecsSinceEpoch());
        QCOMPARE(AppConfig::launchType(), LaunchType::LaunchType_Normal);
        QCOMPARE(calls, QStringList({"login", "open database"}));
        QCoro::waitFor(task);
        QCOMPARE(calls, QStringList({"login", "open database", "sync"}));
        // Cleared so later cases run the default behaviour.
        seams.virtualLogin = nullptr;
        seams.openHistoryDatabase = nullptr;
        seams.syncHistoryWithCloud = nullptr;
    }

    // Before the store is loaded, reads return defaults (empty string, -1, 0.0) and writes are
    // dropped. Loading brings back the saved values, and the dropped "dropped" write never
    // appears.
    void preferenceDefaultsBeforeLoading()
    {
        Storages::setString(QStringLiteral("deviceId"), QStringLiteral("X1"));
        Storages::setInt(QStringLiteral("VoraDesktopNewUser"), 1);
        Storages::setDouble(QStringLiteral("kVirtualLoginTime"), 1700000000123.0);
        Storages::unloadForTests();
        QCOMPARE(Storages::getString(QStringLiteral("deviceId")), QString());
        QCOMPARE(Storages::getInt(QStringLiteral("VoraDesktopNewUser")), -1);
        QCOMPARE(Storages::getDouble(QStringLiteral("kVirtualLoginTime")), 0.0);
        Storages::setString(QStringLiteral("deviceId"), QStringLiteral("dropped"));

        // Two overlapping getInstance calls must resolve to the same store.
        auto first = Storages::getInstance();
        auto second = Storages::getInstance();
        QCOMPARE(QCoro::waitFor(first), QCoro::waitFor(second));
        QCOMPARE(Storages::getString(QStringLiteral("deviceId")), QStringLiteral("X1"));
        QCOMPARE(Storages::getDouble(QStringLiteral("kVirtualLoginTime")), 1700000000123.0);
    }

    // Group and other permission bits must end up cleared, both for a newly created file and for
    // an existing file that had them set.
    void preferencesFileIsOwnerOnly()
    {
        const QString path = Storages::store()->fileName();
        constexpr auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Made anew, and an existing one left open by an earlier version.
        for (const bool existing : {false, true}) {
            Storages::unloadForTests();
            if (existing)
                QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
            else
                QFile::remove(path);
            QCoro::waitFor(Storages::getInstance());
            Storages::setString(QStringLiteral("deviceId"), QStringLiteral("X2"));
            Storages::store()->sync();
            QCOMPARE(Storages::store()->status(), QSettings::NoError);
            QCOMPARE(QFile::permissions(path) & groupOrOther, QFileDevice::Permissions());
            QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
        }
    }

    // A directory in the file's place makes every write fail. The failure must be logged only once
    // for the run, while values stay readable in memory.
    void unwritablePreferencesFileIsReportedOnce()
    {
        const QString path = Storages::store()->fileName();
        Storages::unloadForTests();
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path)); // a folder in the file's place
        QStringList errors;
        // Reports left over from earlier cases may log their own errors meanwhile.
        Log::setSink([&errors, path](Log::Level level, const QString& line) {
            // Filtering on the path keeps errors from other sources out of the count.
            if (level == Log::Level::Error && line.contains(path)) errors << line;
        });
        const auto restore = qScopeGuard([path] {
            Log::setSink({});
            QDir(path).removeRecursively();
            testenv::resetPreferences();
        });
        QCoro::waitFor(Storages::getInstance());
        for (int i = 0; i < 3; ++i) {
            Storages::setString(QStringLiteral("deviceId"), QStringLiteral("X%1").arg(i));
            Storages::remove(QStringLiteral("kDateHasChanged"));
            // Lets queued write attempts run within each iteration.
            QCoreApplication::processEvents();
        }
        QCOMPARE(Storages::getString(QStringLiteral("deviceId")), QStringLiteral("X2")); // kept for the run
        QCOMPARE(errors.size(), 1);
    }

    // Storage's key-less accessors and Storages' keyed ones share keys: setDouble lands in
    // kVirtualLoginTime, setString in kVirtualLoginUUID, and getInt reads kPlayMode.
    void bothFacadesShareOneStore()
    {
        QCoro::waitFor(Storage::setDouble(1712345678901.0));
        QCOMPARE(Storages::getDouble(QStringLiteral("kVirtualLoginTime")), 1712345678901.0);
        QCoro::waitFor(Storage::setString(QStringLiteral("dev_1712345678901.0")));
        QCOMPARE(Storages::getString(QStringLiteral("kVirtualLoginUUID")), QStringLiteral("dev_1712345678901.0"));
        Storages::setInt(QStringLiteral("kPlayMode"), 6);
        QCOMPARE(QCoro::waitFor(Storage::getInt()), 6);
        QCOMPARE(QCoro::waitFor(Storage::getString()), std::optional<QString>(QStringLiteral("dev_1712345678901.0")));
        Storages::remove(QStringLiteral("kVirtualLoginUUID"));
        // A removed key reads back as nullopt, not as an empty string.
        QCOMPARE(QCoro::waitFor(Storage::getString()), std::nullopt);
    }

    void addressesComeFromDeploymentSettings()
    {
        auto server = testenv::startStandin();
        QVERIFY(server);
        QCOMPARE(ConstConfig::userRequestUrl(), server->origin() + QStringLiteral("/android/dynamic.php"));
        QCOMPARE(ConstConfig::searchBaseUrl(), server->origin() + QStringLiteral("/"));
        QVERIFY(ConstConfig::appUpdateURL().endsWith(QStringLiteral("act=getxml&platfrom=1")));
        QVERIFY(ConstConfig::appUpdateURL().startsWith(server->origin() + QStringLiteral("/android/index.php?")));

        ServiceConfig::instance().reload(QStringLiteral("/nonexistent/service.ini"));
        QCOMPARE(ConstConfig::userRequestUrl(), QString());
        QCOMPARE(ConstConfig::appUpdateURL(), QString());
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
