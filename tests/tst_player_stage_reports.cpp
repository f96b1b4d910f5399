#include "player/viewmodel/data_report_player_utils.h"
#include "player/viewmodel/play_viewmodel.h"
#include "base/player_seams.h"
#include "test_env.h"
#include "tools/connectivity_util.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {

using Report = QList<QPair<QString, QString>>;

QString value(const Report& report, const QString& key)
{
    for (const auto& [k, v] : report)
        if (k == key) return v;
    return QStringLiteral("<absent>");
}

} // namespace

// The playback stage reporter's clock-driven rules: the heartbeat, the unload's end state and
// the stall detector, with a wall clock of the test's own.
class TestPlayerStageReports : public QObject {
    Q_OBJECT
    QList<Report> reports;
    qint64 now = 1'700'000'000'000;

    // A page's view model with play information, its reporter seeing a prepared, playing video.
    std::unique_ptr<PlayerViewModel> page(qint64 positionMs, qint64 durationMs = 1'200'000)
    {
        auto vm = std::make_unique<PlayerViewModel>(QStringLiteral("31415926"), QStringLiteral("10058421"),
                                                    QStringLiteral("2"), 0, nullptr);
        vm->playItem->playInfo = PlayInfoModelEntity();
        DataReportPlayerUtils* reporter = vm->dataReportUtils();
        reporter->playerValue.isPrepare = true;
        reporter->playerValue.isPlaying = true;
        reporter->playerValue.position = positionMs;
        reporter->playerValue.duration = durationMs;
        return vm;
    }
    QStringList stages() const
    {
        QStringList out;
        for (const auto& r : reports) out << value(r, QStringLiteral("ac"));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        DataReportPlayerUtils::clock() = [this] { return now; };
        PlayerSeams::instance().sendPlayReport = [this](const Report& fields, const QStringList&) { reports << fields; };
        ConnectivityUtil::setStateForTests(true);
    }
    void init() { reports.clear(); }
    void cleanupTestCase()
    {
        PlayerSeams::instance().sendPlayReport = {};
        DataReportPlayerUtils::clock() = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }

    // Heartbeats after 15 s of playing time, 60 s after that, then every 180 s.
    void heartbeatInterval_data()
    {
        QTest::addColumn<int>("sent"); // Time reports with time in them so far
        QTest::addColumn<int>("seconds");
        QTest::newRow("first") << 0 << 15;
        QTest::newRow("second") << 1 << 60;
        QTest::newRow("third") << 2 << 180;
    }
    void heartbeatInterval()
    {
        QFETCH(int, sent);
        QFETCH(int, seconds);
        auto vm = page(100'000);
        DataReportPlayerUtils* reporter = vm->dataReportUtils();
        reporter->heartbeatCount = sent;
        reporter->stageSeconds = 0;
        reporter->stageStartMs = now;
        QTRY_VERIFY(!reports.isEmpty()); // the launch report
        reports.clear();

        now += qint64(seconds - 1) * 1000;
        reporter->refreshTimeState();
        QTest::qWait(50);
        QVERIFY2(!stages().contains(QStringLiteral("time")), qPrintable(stages().join(',')));
        now += 1000;
        reporter->refreshTimeState();
        QTRY_VERIFY(stages().contains(QStringLiteral("time")));
        QCOMPARE(value(reports[stages().indexOf(QStringLiteral("time"))], QStringLiteral("pt")),
                 QString::number(seconds));
        // The total starts again at 0.
        reports.clear();
        now += 1000;
        reporter->refreshTimeState();
        QTest::qWait(50);
        QVERIFY(!stages().contains(QStringLiteral("time")));
    }

    // Closing the page within the last 30 s counts as watched to the end.
    void unloadEndState_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("finished");
        QTest::newRow("20 s left") << 1180 << 1200 << true;
        QTest::newRow("29 s left") << 1171 << 1200 << true;
        QTest::newRow("30 s left") << 1170 << 1200 << false;
        QTest::newRow("100 s left") << 1100 << 1200 << false;
        QTest::newRow("short video") << 5 << 20 << true;
        QTest::newRow("not started") << 0 << 1200 << false;
        QTest::newRow("no length") << 25 << 0 << false;
    }
    void unloadEndState()
    {
        QFETCH(int, position);
        QFETCH(int, duration);
        QFETCH(bool, finished);
        auto vm = page(qint64(position) * 1000, qint64(duration) * 1000);
        DataReportPlayerUtils* reporter = vm->dataReportUtils();
        reporter->setEstState(OvMPPlayESTState::MoviePlay);
        reporter->sessionUnload();
        QCOMPARE(reporter->estState,
                 finished ? OvMPPlayESTState::MovieFinsh : OvMPPlayESTState::MoviePlay);
        QTRY_VERIFY(stages().contains(QStringLiteral("end")));
    }

    // A new page's first check never compares its video with another page's: the detector's
    // state is the reporter's own.
    void stallDetectorStateBelongsToOneReporter()
    {
        auto first = page(41'000);
        DataReportPlayerUtils* a = first->dataReportUtils();
        QCoro::waitFor(a->refreshBlcokState());
        now += 1000;
        a->playerValue.position = 42'000;
        QCoro::waitFor(a->refreshBlcokState());
        QCOMPARE(a->lastCheckPositionSeconds, 42);

        // The next page starts at the same second, one second later.
        auto second = page(42'000);
        DataReportPlayerUtils* b = second->dataReportUtils();
        now += 1000;
        QCoro::waitFor(b->refreshBlcokState());
        QVERIFY(!b->isBlocking);
        QTest::qWait(50);
        QVERIFY2(!stages().contains(QStringLiteral("block")), qPrintable(stages().join(',')));

        // Its own frozen position is a stall.
        now += 1000;
        QCoro::waitFor(b->refreshBlcokState());
        QVERIFY(b->isBlocking);
        QTRY_VERIFY(stages().contains(QStringLiteral("block")));
        QVERIFY(!a->isBlocking);
    }

    // The page's closing reports are sent even though the page, and its reporter with it, is
    // gone before they are built.
    void closingReportsOutliveThePage()
    {
        auto vm = page(100'000);
        DataReportPlayerUtils* reporter = vm->dataReportUtils();
        QTRY_VERIFY(!reports.isEmpty()); // the launch report
        reports.clear();
        reporter->stageSeconds = 30;
        reporter->stageStartMs = 0;
        reporter->dispose();
        vm.reset();
        QTRY_COMPARE(stages(), QStringList({"time", "end"}));
        QCOMPARE(value(reports[0], QStringLiteral("pt")), QStringLiteral("30"));
        QCOMPARE(value(reports[0], QStringLiteral("vid")), QStringLiteral("31415926"));
        QCOMPARE(value(reports[1], QStringLiteral("uuid")), value(reports[0], QStringLiteral("uuid")));
        QVERIFY(!value(reports[1], QStringLiteral("uuid")).isEmpty());
    }
};

QTEST_MAIN(TestPlayerStageReports)
#include "tst_player_stage_reports.moc"
