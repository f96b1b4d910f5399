/*
 * Drives PlayCardVideoModel and PlayCardPagesModel against a local test server and checks the
 * requests they send and the next episode they name. Each case builds a model for cid "2" and pid
 * "10086521", calls onRequestBodyData or onUpdateBodyData, and waits on changed or nextInfoChanged
 * before reading videoList, cardError or nextInfo(). One server is started in initTestCase and
 * shared by all cases, so request lists keep earlier cases' entries; cleanup drops any failure a
 * case injected. The last case checks the bottom-overlay timer of the UI controller and the
 * sidebar notifier's index.
 */
#include "models/play_info_model_entity.h"
#include "player/dao/play_card_dao.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "test_env.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

class TestPlayCardModel : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    // Loads the card for a playing video and waits until the model has told its observers.
    void load(PlayCardVideoModel& model, const QString& vid) {
        // The spy exists before the request, so a changed signal emitted at once is still counted.
        QSignalSpy changed(&model, &PlayCardVideoModel::changed);
        model.onRequestBodyData(vid);
        // On failure the QTRY macro returns from this helper, not from the calling test; the test
        // is marked failed and the caller goes on.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
    }

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        server = testenv::startStandin();
        // A failed check in initTestCase skips every case of this object.
        QVERIFY(server);
    }
    // Runs after each case, so a failure injected by one case never reaches the next.
    void cleanup() { server->clearFailures(); }

    void cardRequestAndNextEpisode() {
        PlayCardVideoModel model(QString("2"), "10086521", "");
        // Set first so the test can see that an arriving card replaces NoNet with NoData.
        model.cardError = CardErrorType::NoNet;
        load(model, "27730003");
        // last() picks the request from this load, because the shared server also keeps requests
        // from earlier cases.
        const auto request = server->requestsTo("/play/cards").last();
        QCOMPARE(request.queryValue("pid"), QString("10086521"));
        QCOMPARE(request.queryValue("vid"), QString("27730003"));
        QCOMPARE(request.queryValue("cid"), QString("2"));
        QVERIFY(model.videoList && model.videoInfo && model.relate);
        // A card that arrives clears the no-network state.
        QCOMPARE(model.cardError, CardErrorType::NoData);
        QVERIFY(model.nextInfo());
        QCOMPARE(model.nextInfo()->vid, QString("27730004"));
        QCOMPARE(model.nextInfo()->pid, QString("10086521"));
        QCOMPARE(model.nextInfo()->videoTypeKey, QString("180001"));
    }

    // The episode models come built from the worker that decodes the card; the card and the
    // side panel's block then read the same models.
    void cardArrivesWithItsEpisodeModels() {
        // QCoro::waitFor spins the event loop until the DAO's task ends, with no model involved.
        const auto answer = QCoro::waitFor(PlayCardDao::loadPlayCard("10086521", "27730003", "2"));
        QVERIFY(answer.entity && answer.entity->videoList);
        QVERIFY(answer.entity->videoList->commonVideoListModel);
        QVERIFY(answer.entity->videoList->varityShowVideoListModel);
        QVERIFY(answer.entity->videoList->fragmentsVideoListModel);
        // A full page holds 50 episodes, the same pagesize the model asks for when it fetches the
        // next page.
        QCOMPARE(answer.entity->videoList->commonVideoListModel->videoInfo->size(), size_t(50));

        PlayCardVideoModel model(QString("2"), "10086521", "");
        load(model, "27730003");
        QVERIFY(model.videoList && model.cardBody && model.cardBody->videoList);
        QVERIFY(model.videoList->commonVideoListModel);
        // Compares the pointers, so the card body and the model must hold the very same list
        // model, not equal copies.
        QCOMPARE(model.videoList->commonVideoListModel, model.cardBody->videoList->commonVideoListModel);
        QCOMPARE(model.currentVideoList(), model.videoList->commonVideoListModel);
    }

    void lastEpisodeOfAPageTakesTheNextPage() {
        // Delays the /play/vlist reply, leaving a window in which nextInfo() can be seen still
        // empty.
        server->injectFailure("/play/vlist", {standin::Failure::Kind::Slow, 500, 1500, 1});
        PlayCardVideoModel model(QString("2"), "10086521", "");
        QSignalSpy decided(&model, &PlayCardVideoModel::nextInfoChanged);
        // Cleared so a count of 1 means the page request made for this load.
        server->clearRequests();
        // 27730050 is the last episode of page 1, so its successor lies on page 2.
        model.onRequestBodyData("27730050");
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/play/vlist").size(), 1, 20000);
        // Nothing is named while the next page is on its way, never the first of this page.
        QVERIFY(!model.nextInfo());
        QTRY_VERIFY_WITH_TIMEOUT(model.nextInfo(), 20000);
        QCOMPARE(model.nextInfo()->vid, QString("27730051"));
        const auto page = server->requestsTo("/play/vlist").last();
        QCOMPARE(page.queryValue("pagenum"), QString("2"));
        QCOMPARE(page.queryValue("pagesize"), QString("50"));
    }

    void inPageSwitchRecomputesFromTheHeldCard() {
        PlayCardVideoModel model(QString("2"), "10086521", "");
        load(model, "27730003");
        // Card requests so far; an in-page switch must not add one.
        const int cards = server->requestsTo("/play/cards").size();
        PlayInfoModelVideoInfo info;
        info.vid = "27730010";
        info.pid = "10086521";
        QSignalSpy decided(&model, &PlayCardVideoModel::nextInfoChanged);
        // Passes a video of the held card, so the next episode is worked out without a new card
        // request: 27730010 gives 27730011.
        model.onUpdateBodyData(&info);
        QTRY_VERIFY_WITH_TIMEOUT(decided.size() >= 1, 10000);
        QCOMPARE(model.vid, QString("27730010"));
        QCOMPARE(model.nextInfo()->vid, QString("27730011"));
        QCOMPARE(server->requestsTo("/play/cards").size(), cards);
        // The same vid again keeps the record.
        model.onUpdateBodyData(&info);
        QCOMPARE(model.vid, QString("27730010"));
    }

    void onlyTheLatestCardReplyCounts() {
        // The first card reply is delayed so the second request below overtakes it.
        server->injectFailure("/play/cards", {standin::Failure::Kind::Slow, 500, 1500, 1});
        PlayCardVideoModel model(QString("2"), "10086521", "");
        QSignalSpy changed(&model, &PlayCardVideoModel::changed);
        model.onRequestBodyData("27730003");
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/play/cards").size() > 0, true, 10000);
        model.onRequestBodyData("27730007");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        // Long enough for the delayed first reply to arrive; the count must still be 1, and the
        // next episode follows 27730007, not 27730003.
        QTest::qWait(2000);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.nextInfo()->vid, QString("27730008"));
    }

    void cardWithoutBodyKeepsWhatWasHeld() {
        PlayCardVideoModel model(QString("2"), "10086521", "");
        load(model, "27730003");
        // The next card request fails with an error status.
        server->injectFailure("/play/cards", {standin::Failure::Kind::Status, 500, 0, 1});
        // load still waits for one changed signal, so the model signals even when the card fails.
        load(model, "27730003");
        QVERIFY(model.videoList);
        QCOMPARE(model.cardError, CardErrorType::NoData); // online
        QCOMPARE(model.nextInfo()->vid, QString("27730004"));
    }

    void pagesModel() {
        PlayCardPagesModel pages;
        QSignalSpy changed(&pages, &PlayCardPagesModel::changed);
        auto t = pages.getEpisodeVListUrl(2, "10086521");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 10000);
        QVERIFY(pages.getCommonVideoList(2));
        // Page 2 starts with 27730051, the episode after the last one of page 1.
        QCOMPARE(pages.getCommonVideoList(2)->videoInfo->front().vid, std::optional<QString>("27730051"));
        auto y = pages.getPeriodsVListUrl("10090311", "2023");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 10000);
        QVERIFY(pages.getVarityVideoList("2023"));
        const auto year = server->requestsTo("/play/vlist").last();
        // The year request carries month 1.
        QCOMPARE(year.queryValue("month"), QString("1"));
        // A page never fetched gives no list.
        QVERIFY(!pages.getCommonVideoList(3));
    }

    void bottomOverlayWaitClearsOnlyItsOwnOverlay() {
        VoraPlayerUIController ui;
        QWidget first, second;
        QSignalSpy changed(&ui, &VoraPlayerUIController::changed);
        // The first overlay is set with a timed clear; replacing it with the second must keep its
        // timer from clearing the second one.
        ui.setBottomOverlay(&first, 1);
        ui.setBottomOverlay(&second);
        QTest::qWait(1500);
        QCOMPARE(ui.bottomOverlay(), &second);
        ui.setBottomOverlay(&first, 1);
        // With no later overlay, the timed clear empties the slot.
        QTRY_COMPARE_WITH_TIMEOUT(ui.bottomOverlay(), nullptr, 5000);
        const int before = changed.size();
        // Empty tips text emits no change.
        ui.showBottomTips("");
        QCOMPARE(changed.size(), before);
        VoraSidebarNotifier sidebar;
        // The index stays -1 until a style is chosen; GridStyle sets 0.
        QCOMPARE(sidebar.index, -1);
        sidebar.changeSidebarStyle(SidebarStyle::GridStyle);
        QCOMPARE(sidebar.index, 0);
    }
};

// QTEST_MAIN rather than the GUI-less form, as the overlay case builds QWidget objects.
QTEST_MAIN(TestPlayCardModel)
#include "tst_play_card_model.moc"
