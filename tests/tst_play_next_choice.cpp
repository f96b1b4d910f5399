#include "models/play_info_model_entity.h"
#include "player/viewmodel/play_card_video_model.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

// The next video chosen at the edges of an episode page, on the stand-in's sample card (one
// album, episodes 27730001 to 27730050 on the first of two pages).
class TestPlayNextChoice : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    void load(PlayCardVideoModel& model, const QString& vid)
    {
        QSignalSpy changed(&model, &PlayCardVideoModel::changed);
        model.onRequestBodyData(vid);
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
    }

    // The second-to-last episode of a page is followed by the last one of the same page.
    void secondToLastEpisodeTakesTheLast()
    {
        PlayCardVideoModel model(QString("2"), "10086521", "");
        load(model, "27730049");
        QTRY_VERIFY_WITH_TIMEOUT(model.nextInfo(), 20000);
        QCOMPARE(model.nextInfo()->vid, QString("27730050"));
        QCOMPARE(model.nextInfo()->pid, QString("10086521"));
        QCOMPARE(model.nextInfo()->videoTypeKey, QString("180001"));
    }

    // A preview outside the list of an album's last (here: only) page is followed by the first
    // later preview, or the first feature that is paid or not before it.
    void previewOnTheLastPage_data()
    {
        QTest::addColumn<QString>("episode");
        QTest::addColumn<bool>("laterPreviewListed");
        QTest::addColumn<QString>("next");
        QTest::newRow("feature of its episode") << "5" << false << "27730005";
        QTest::newRow("a later preview comes first") << "5" << true << "27730004";
        QTest::newRow("a paid feature before it") << "49" << false << "27730007";
    }
    void previewOnTheLastPage()
    {
        QFETCH(QString, episode);
        QFETCH(bool, laterPreviewListed);
        PlayCardVideoModel model(QString("2"), "10086521", "");
        load(model, "27730003");
        QTRY_VERIFY_WITH_TIMEOUT(model.nextInfo(), 20000);
        // The album has a single page: the held page is the last.
        const auto list = model.currentVideoList();
        QVERIFY(list && list->videoInfo && list->videoInfo->size() == 50);
        list->pagenavi = QStringList{QStringLiteral("1-50")};
        if (laterPreviewListed) {
            auto& item = (*list->videoInfo)[3]; // 27730004
            item.videoTypeKey = QStringLiteral("180002");
            item.episode = QStringLiteral("6");
        }
        PlayInfoModelVideoInfo preview;
        preview.vid = QStringLiteral("27739901");
        preview.pid = QStringLiteral("10086521");
        preview.cid = QStringLiteral("2");
        preview.videoTypeKey = QStringLiteral("180002");
        preview.episode = episode;
        server->clearRequests();
        QSignalSpy decided(&model, &PlayCardVideoModel::nextInfoChanged);
        model.onUpdateBodyData(&preview);
        QTRY_VERIFY_WITH_TIMEOUT(decided.size() >= 1 && model.nextInfo(), 20000);
        QTEST(model.nextInfo()->vid, "next");
        QCOMPARE(model.nextInfo()->pid, QString("10086521"));
        QCOMPARE(server->requestsTo("/play/vlist").size(), 0); // nothing fetched for it
    }
};

QTEST_MAIN(TestPlayNextChoice)
#include "tst_play_next_choice.moc"
