/*
 * Qt Test suite that drives the home page, channel page, filter page and leader-board view models
 * against a local HTTP server started through testenv, and checks both their state and the
 * addresses they request. initTestCase routes the filter-list and channel-list paths to fixture
 * files unless a case has filled filterListAnswer or channelListAnswer. init runs before every
 * case and clears recorded requests, injected failures, those overrides, the sign-in and two
 * stored keys, so each case starts signed out. Cases await the models' coroutines with
 * QCoro::waitFor, then inspect recorded requests through helpers such as channelRequests and
 * listingPaths.
 */
#include "api/service/app_api_service.h"
#include "base/user_info_server.h"
#include "endpoints_catalogue.h"
#include "json_support.h"
#include "my_app.h"
#include "test_env.h"
#include "tools/storages.h"
#include "url_catcher.h"
#include "view_models/app_config_view_model.h"
#include "view_models/channel_view_model.h"
#include "view_models/filter_leader_board_view_model.h"
#include "view_models/home_page_view_model.h"
#include "views/home/channel_view.h"
#include "views/project/navigator.h"
#include "view_models/video_filter_view_model.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using Kind = ChannelClickAction::Kind;
// Registers ChannelClickAction with the meta-type system so clickDispatch_data can store it as a
// QTest column and clickDispatch can QFETCH and QCOMPARE it per row.
Q_DECLARE_METATYPE(ChannelClickAction)

namespace {

using testjson::envelope;
using testjson::parse;

// Writes only the stored user-info JSON, with isvip 1 or 0; it sends no notice, so
// signInRefiltersAndSignOutReloads calls UserInfoServer::loginSuccess afterwards. The uid 10086 is
// what filterAddressesByteForByte later expects inside the listing address.
void signIn(bool vip)
{
    Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                        vip ? R"({"uid":"10086","isvip":1})" : R"({"uid":"10086","isvip":0})");
}

// init calls this before every case, so a case that signs in cannot leave later cases signed in.
void signOut() { Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey)); }

// Returns an empty QString when nothing matched, so a comparison fails cleanly instead of calling
// last() on an empty list.
QString lastPath(const standin::Server& server, const QString& pattern)
{
    const auto list = server.requestsTo(pattern);
    return list.isEmpty() ? QString() : list.last().path;
}

} // namespace

// Holds one server for the whole run; the two answer fields are read by the route lambdas at
// request time, so a case can set them before building a model.
class TestHomeModels : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    QByteArray filterListAnswer; // empty: the fixture
    // Same rule as filterListAnswer, for the /channel route; channelsWithoutIdsOrVipChannel sets
    // it twice within one case.
    QByteArray channelListAnswer;
    // Set once in initTestCase; listingPaths cuts this prefix so expectations start at the channel
    // id, e.g. "2/chntag/all/…".
    QString listingBase;

    // Counts only channel-page requests: act must be index and ctl must contain "55"
    // (requestsOnceAndWaitsAfterFailure sees ctl "home55"), so geo requests to the same script are
    // left out.
    int channelRequests() const
    {
        int n = 0;
        // Each bool adds 0 or 1 to n, so n is the number of matching requests.
        for (const auto& r : server->requestsTo(QStringLiteral("/android/dynamic.php")))
            n += r.queryValue(QStringLiteral("act")) == QLatin1String("index") &&
                 r.queryValue(QStringLiteral("ctl")).contains(QLatin1String("55"));
        return n;
    }
    // Relies on every matching path starting with listingBase, since mid() cuts that many
    // characters without checking the prefix.
    QStringList listingPaths() const
    {
        QStringList out;
        for (const auto& r : server->requestsTo(QStringLiteral("/android/mod/mob/ctl/listalbum60/*")))
            out << r.path.mid(listingBase.size());
        return out;
    }
    // A loaded home-page state holder with the stand-in's channel list.
    std::unique_ptr<HomePageViewModel> loadedHome()
    {
        auto home = std::make_unique<HomePageViewModel>();
        // waitFor blocks until the list request ends, so callers see a loaded list; the unique_ptr
        // lets privacyFlagAcrossTwoStarts end the holder with its scope.
        QCoro::waitFor(home->requestChannelList());
        return home;
    }

private Q_SLOTS:
    // Runs once before all cases; routes are registered here and stay for the whole run.
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        // Both filter paths give the same answer; vipLibraryAndFixedConditions tells them apart by
        // counting requests to /filtervip/list.
        for (const char* path : {"/filter/list", "/filtervip/list"})
            server->route("GET", QString::fromLatin1(path), [this](const standin::Request&) {
                return standin::Reply::json(filterListAnswer.isEmpty() ? standin::Server::fixture("filter_list.json")
                                                                       : filterListAnswer);
            });
        server->route("GET", QStringLiteral("/channel"), [this](const standin::Request&) {
            return standin::Reply::json(channelListAnswer.isEmpty() ? standin::Server::fixture("channel_list.json")
                                                                    : channelListAnswer);
        });
        // The fixed head of every listing address; the part after "cg/" begins with the channel
        // id.
        listingBase = QStringLiteral("/android/mod/mob/ctl/listalbum60/act/index/src/1/cg/");
    }
    // Runs before every case, so each case starts from an empty request log, no injected failures,
    // no answer overrides, no privacy acceptance and no stored geo answer.
    void init()
    {
        server->clearRequests();
        server->clearFailures();
        filterListAnswer.clear();
        channelListAnswer.clear();
        signOut();
        Storages::remove(QString::fromLatin1(HomePageViewModel::kPrivateProtocolKey));
        // The geo answer feeds leader-board addresses (see dotSegmentsOfOtherValuesGiveNoAddress),
        // so leaving it set would change later cases.
        Storages::remove(QStringLiteral("VoraDeviceGeo"));
    }

    // --- home page state ---------------------------------------------------------------------

    void channelListLoadsSelectsFirstAndAsksForPrivacy()
    {
        HomePageViewModel home;
        QSignalSpy changed(&home, &HomePageViewModel::changed);
        QCoro::waitFor(home.requestChannelList());
        QVERIFY(!home.loadFailed());
        // The channel_list.json fixture holds seven channels; the first, id 3000, is selected on
        // load.
        QCOMPARE(home.channelCount(), 7);
        QCOMPARE(home.selectedIndex(), 0);
        QCOMPARE(home.selectedChannelId(), QStringLiteral("3000"));
        QCOMPARE(home.channelName(5), QStringLiteral("会员"));
        // QTRY_ is needed because the privacy request appears after the load rather than within
        // it.
        QTRY_VERIFY(home.needShowPrivacy());
        // Only a lower bound is checked, so the exact number of change signals is free to vary.
        QVERIFY(changed.size() >= 2);
    }

    void failedChannelListWaitsForRetry()
    {
        // A 500 answer for /channel; the retry at the end succeeds, so the failure covers only the
        // first request.
        server->injectFailure(QStringLiteral("/channel"), {standin::Failure::Kind::Status, 500, 0, 1});
        HomePageViewModel home;
        QCoro::waitFor(home.requestChannelList());
        QVERIFY(home.loadFailed());
        QVERIFY(!home.channelList());
        // Lets queued events run, so a privacy check started by the failed load would already show
        // here.
        QTest::qWait(0);
        QVERIFY(!home.needShowPrivacy()); // the privacy check waits for a list
        // Nothing can open in the slot meanwhile, but the holder still notifies.
        QSignalSpy changed(&home, &HomePageViewModel::changed);
        // QPointer turns null once the widget is deleted, which is how the test sees that the slot
        // rejected and disposed of it.
        QPointer<QWidget> view = new QWidget;
        home.addHomePageExpandView(HomePageExpandViewType::search, view);
        // Exactly one notice even though nothing opened: the type stays none.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(home.expandViewType(), HomePageExpandViewType::none);
        QTRY_VERIFY(view.isNull());

        // A second request after the failure loads the list and selects the first channel as a
        // normal start would.
        QCoro::waitFor(home.requestChannelList());
        QVERIFY(!home.loadFailed());
        QCOMPARE(home.selectedChannelId(), QStringLiteral("3000"));
    }

    void privacyFlagAcrossTwoStarts()
    {
        {
            auto home = loadedHome();
            QTRY_VERIFY(home->needShowPrivacy());
            // Stores the acceptance under kPrivateProtocolKey; the first holder ends with this
            // scope.
            home->confirmPrivateProtocol();
        }
        // The next start reads the stored acceptance.
        Storages::unloadForTests();
        QCoro::waitFor(Storages::getInstance());
        auto home = loadedHome();
        // Gives an asynchronous privacy check time to run; without a wait the negative check below
        // could pass too early.
        QTest::qWait(50);
        QVERIFY(!home->needShowPrivacy());
        QCOMPARE(Storages::getBool(QString::fromLatin1(HomePageViewModel::kPrivateProtocolKey)), true);
    }

    void expandSlotSavesAndRestoresTheChannel()
    {
        auto home = loadedHome();
        const int count = home->channelCount();
        // From the fixture, index 3 carries cid 3, which the saved id below confirms.
        home->changeSelectChannelIndex(3); // 综艺, cid 3
        QPointer<QWidget> search = new QWidget, user = new QWidget;
        // Opening search clears the selected id, saves it, and parks selectedIndex at count, one
        // past the last tab, so no tab is highlighted.
        home->addHomePageExpandView(HomePageExpandViewType::search, search);
        QCOMPARE(home->selectedChannelId(), QString());
        QCOMPARE(home->savedChannelId(), QStringLiteral("3"));
        QCOMPARE(home->selectedIndex(), count);
        QCOMPARE(home->expandView(), search.data());
        // The user centre replaces the search page: the saved channel stays.
        home->addHomePageExpandView(HomePageExpandViewType::userInfo, user);
        QCOMPARE(home->savedChannelId(), QStringLiteral("3"));
        QTRY_VERIFY(search.isNull()); // the replaced content ends
        // Closing restores index 3 from the saved id and then clears the saved id.
        home->removeHomePageExpandView();
        QCOMPARE(home->selectedIndex(), 3);
        QCOMPARE(home->selectedChannelId(), QStringLiteral("3"));
        QCOMPARE(home->savedChannelId(), QString());
        QCOMPARE(home->expandViewType(), HomePageExpandViewType::none);
        QTRY_VERIFY(user.isNull());

        // A filter page keeps the channel highlighted.
        home->addHomePageExpandView(HomePageExpandViewType::filter, new QWidget);
        QCOMPARE(home->selectedChannelId(), QStringLiteral("3"));
        QVERIFY(home->isChannelSelected(3));
        QCOMPARE(home->selectedIndex(), count);
        // Tapping another channel closes the slot and selects it; nothing stays saved.
        home->changeSelectChannelIndex(1);
        QCOMPARE(home->selectedIndex(), 1);
        QCOMPARE(home->selectedChannelId(), QStringLiteral("2"));
        QCOMPARE(home->savedChannelId(), QString());
        QCOMPARE(home->expandViewType(), HomePageExpandViewType::none);
        // Tapping the selected channel's own tab while its filter page is open shows it again.
        home->addHomePageExpandView(HomePageExpandViewType::subChannel, new QWidget);
        // Same index as already selected, yet the call still closes the sub-channel slot instead
        // of being ignored.
        home->changeSelectChannelIndex(1);
        QCOMPARE(home->selectedIndex(), 1);
        QCOMPARE(home->expandViewType(), HomePageExpandViewType::none);
    }

    void selectionEdgeCases()
    {
        auto home = loadedHome();
        QSignalSpy changed(home.get(), &HomePageViewModel::changed);
        // Both -1 and count are out of range: no selection change and no signal, checked below.
        home->changeSelectChannelIndex(-1);
        home->changeSelectChannelIndex(home->channelCount());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(home->selectedIndex(), 0);

        // The VIP channel is found by id 1000, which sits at index 5 in the fixture.
        home->goToVipChannel();
        QCOMPARE(home->selectedChannelId(), QStringLiteral("1000"));
        QCOMPARE(home->selectedIndex(), 5);

        // Closing with nothing saved (the selection had no id) selects the first channel.
        home->changeSelectChannelIndex(0);
        home->addHomePageExpandView(HomePageExpandViewType::search, new QWidget);
        home->removeHomePageExpandView();
        QCOMPARE(home->selectedIndex(), 0);
        QCOMPARE(home->selectedChannelId(), QStringLiteral("3000"));

        // Setting then disposing the search text leaves it empty.
        home->changeCurrentSearchText(QStringLiteral("梧巷"));
        home->disposeCurrentSearchText();
        QCOMPARE(home->searchText(), QString());
    }

    void channelsWithoutIdsOrVipChannel()
    {
        // The first channel has no cid and the list has no channel with id 1000, so both the
        // selection and the VIP jump have nothing to match.
        channelListAnswer = envelope(R"({"channel":[{"name":"无编号"},{"name":"电影","cid":"1","pageid":"1001"}]})");
        HomePageViewModel home;
        QCoro::waitFor(home.requestChannelList());
        QCOMPARE(home.selectedChannelId(), QString());
        QVERIFY(!home.isChannelSelected(0)); // an empty selection never matches a missing id
        home.changeSelectChannelIndex(1);
        QSignalSpy changed(&home, &HomePageViewModel::changed);
        // With no VIP channel in the list the call does nothing and sends no signal; the selection
        // stays at 1.
        home.goToVipChannel();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(home.selectedIndex(), 1);
        // A body without a channel list is a failure.
        channelListAnswer = envelope(R"({"list":[]})");
        HomePageViewModel odd;
        QCoro::waitFor(odd.requestChannelList());
        QVERIFY(odd.loadFailed());
    }

    void geoAnswerIsStoredOnlyWhenUsable()
    {
        {
            // Building the config holder asks for geo; the fixture answer is stored once usable,
            // hence the poll on the stored string.
            AppConfigViewModel config;
            QTRY_VERIFY(Storages::getString(QStringLiteral("VoraDeviceGeo")).contains(QStringLiteral("上海")));
        }
        // A known earlier value, so the check at the end can see whether a failed answer overwrote
        // it.
        Storages::setString(QStringLiteral("VoraDeviceGeo"), QStringLiteral(R"({"country":"HK"})"));
        // Only the geo requests count: pages of an earlier case may still ask for their channels.
        const auto geoRequests = [this] {
            int n = 0;
            for (const auto& r : server->requestsTo(QStringLiteral("/android/dynamic.php")))
                n += r.queryValue(QStringLiteral("ctl")) == QLatin1String("geo");
            return n;
        };
        const int before = geoRequests();
        // The fifth field limits this 500 to requests whose ctl is geo, so channel-page requests
        // still in flight are not hit.
        server->injectFailure(QStringLiteral("/android/dynamic.php"),
                              {standin::Failure::Kind::Status, 500, 0, 1, {QStringLiteral("ctl"), QStringLiteral("geo")}});
        AppConfigViewModel failed;
        // Waits for the geo request to be made, then 100 ms more for any write to land before
        // checking the stored value is unchanged.
        QTRY_COMPARE(geoRequests(), before + 1);
        QTest::qWait(100);
        QCOMPARE(Storages::getString(QStringLiteral("VoraDeviceGeo")), QStringLiteral(R"({"country":"HK"})"));
    }

    // --- channel page model ------------------------------------------------------------------

    void blockCleaning_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<bool>("vip");
        // Each entry joins a block name and its remaining item count, e.g. "b2" is block b with
        // two items left.
        QTest::addColumn<QStringList>("kept"); // block name and item count

        const QByteArray five = R"([
            {"blockname":"a","contentStyle":"724","list":[{"at":"1"}]},
            {"blockname":"b","contentStyle":"726","list":[{"at":"1"},{"at":"12"}]},
            {"blockname":"c","contentStyle":"2","contentType":"5","list":[]},
            {"blockname":"d","contentStyle":"15","list":[]},
            {"blockname":"e","contentStyle":"724","list":[]}])";
        // Signed out: a, b and the empty filter c and ranking d stay; e (style 724, empty) is
        // dropped because it is neither filter nor ranking.
        QTest::newRow("empty filter and ranking blocks stay, others go") << five << false
                                                                         << QStringList{"a1", "b2", "c0", "d0"};
        // For members b drops its "12" item and goes from two items to one; the rest matches the
        // signed-out row.
        QTest::newRow("members lose membership offers") << five << true << QStringList{"a1", "b1", "c0", "d0"};
        const QByteArray offers = R"([
            {"blockname":"only","contentStyle":"724","list":[{"at":"12"},{"at":"12"}]},
            {"blockname":"filter","contentType":"5","list":[{"at":"12"}]},
            {"blockname":"rank","contentStyle":"15","list":[{"at":"12"}]},
            {"blockname":"nolist","contentStyle":"724"}])";
        // For members "only" loses both items and then goes as an empty block; filter and rank
        // keep their "12" item; nolist, with no list at all, is dropped in both rows.
        QTest::newRow("a block of offers only disappears for members")
            << offers << true << QStringList{"filter1", "rank1"};
        QTest::newRow("signed out keeps offers") << offers << false << QStringList{"only2", "filter1", "rank1"};
    }
    void blockCleaning()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(bool, vip);
        QFETCH(QStringList, kept);
        ChannelModelEntity data = ChannelModelEntity::fromJson(parse(R"({"focus":[{"at":"12"}],"block":)" + blocks + "}"));
        // Edits data in place; the vip flag decides whether "12" items are removed.
        ChannelViewModel::validateChannelData(data, vip);
        QStringList names;
        for (const auto& b : *data.block)
            names << *b.blockname + QString::number(b.list ? b.list->size() : 0);
        QCOMPARE(names, kept);
        QCOMPARE(data.focus->size(), size_t(1)); // carousel items are never removed
    }

    void pageTypeRule_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<int>("type");
        // Only a page with exactly one block can be a sub-channel page; an empty ranking block
        // makes it a leader board.
        QTest::newRow("one empty ranking block") << QByteArray(R"([{"contentStyle":"15","list":[]}])")
                                                 << int(ChannelPageType::subChannelLeaderBoard);
        QTest::newRow("one empty filter block") << QByteArray(R"([{"contentType":"5","redField":[]}])")
                                                << int(ChannelPageType::subChannelFilter);
        // A ranking block that holds items keeps the page an ordinary channel.
        QTest::newRow("ranking with an item") << QByteArray(R"([{"contentStyle":"15","list":[{"at":"1"}]}])")
                                              << int(ChannelPageType::channel);
        QTest::newRow("two blocks") << QByteArray(R"([{"contentStyle":"15"},{"contentType":"5"}])")
                                    << int(ChannelPageType::channel);
    }
    void pageTypeRule()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(int, type);
        // The answer is tied to page id t1 and reset right after the load, so later cases using t1
        // get the default again.
        standin::setChannelPageAnswer(QStringLiteral("t1"), envelope(R"({"block":)" + blocks + "}"));
        ChannelViewModel model(QStringLiteral("2"), QStringLiteral("t1"));
        QCoro::waitFor(model.requestChannelData());
        standin::setChannelPageAnswer(QStringLiteral("t1"), {});
        QVERIFY(model.loaded());
        QCOMPARE(int(model.pageType()), type);
    }

    void requestsOnceAndWaitsAfterFailure()
    {
        ChannelViewModel model(QStringLiteral("3000"), QStringLiteral("1003000"));
        // The first call sends one request; the second below finds data held and returns without
        // sending.
        QCoro::waitFor(model.requestChannelData());
        QVERIFY(model.loaded());
        QVERIFY(model.blocksCount() > 5);
        QCoro::waitFor(model.requestChannelData()); // data held: nothing is sent
        QCOMPARE(channelRequests(), 1);
        QCOMPARE(server->requestsTo(QStringLiteral("/android/dynamic.php")).last().queryValue(QStringLiteral("ctl")),
                 QStringLiteral("home55"));

        server->injectFailure(QStringLiteral("/android/dynamic.php"), {standin::Failure::Kind::Status, 500, 0, 1});
        ChannelViewModel failing(QStringLiteral("2"), QStringLiteral("1002"));
        int completions = 0;
        // The completion callback runs once even when the load fails, so callers waiting on it are
        // always released.
        QCoro::waitFor(failing.requestChannelData(false, [&] { ++completions; }));
        QVERIFY(failing.loadFailed());
        QCOMPARE(completions, 1);
        // After a failure a plain call does not retry; only the forced call with true sends a new
        // request.
        QCoro::waitFor(failing.requestChannelData());
        QCOMPARE(channelRequests(), 2); // no new request on its own
        QCoro::waitFor(failing.requestChannelData(true));
        QVERIFY(failing.loaded() && !failing.loadFailed());
        QCOMPARE(channelRequests(), 3);
        // The retried request carries this model's page id, 1002.
        QCOMPARE(server->requestsTo(QStringLiteral("/android/dynamic.php")).last().queryValue(QStringLiteral("pageid")),
                 QStringLiteral("1002"));
    }

    // The notice goes over the navigator that holds the page, found from the page itself.
    void refreshNoticeFindsTheNavigatorOfThePage()
    {
        Navigator navigator;
        navigator.resize(1280, 720);
        auto* page = new QWidget;
        // The page becomes a child of the navigator, which is how showRefreshNotice, given only
        // the page, can reach the navigator.
        navigator.push(page);
        ChannelView::showRefreshNotice(page);
        auto* notice = navigator.findChild<QLabel*>(QStringLiteral("refreshNotice"));
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("已为您更新到最新内容"));
        // x is centred minus 50: 1280 / 2 - 50 = 590; y 72, size 220 by 50.
        QCOMPARE(notice->geometry(), QRect(1280 / 2 - 50, 72, 220, 50));
        // The notice removes itself; up to five seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!navigator.findChild<QLabel*>(QStringLiteral("refreshNotice")), 5000);
    }

    void olderAnswerIsDropped()
    {
        ChannelViewModel model(QStringLiteral("2"), QStringLiteral("1002"));
        // The first request is held back 800 ms and then succeeds.
        server->injectFailure(QStringLiteral("/android/dynamic.php"), {standin::Failure::Kind::Slow, 0, 800, 1});
        int firstCompletions = 0;
        auto first = model.requestChannelData(false, [&] { ++firstCompletions; });
        // Waits until the slow request is recorded, so the 500 below applies to the second request
        // and not the first.
        QTRY_COMPARE(channelRequests(), 1);
        server->injectFailure(QStringLiteral("/android/dynamic.php"), {standin::Failure::Kind::Status, 500, 0, 1});
        QCoro::waitFor(model.requestChannelData(true));
        QVERIFY(model.loadFailed());
        // The slow success lands after the failure and is ignored, yet its completion callback
        // still runs once and the model stays failed.
        QCoro::waitFor(first); // the slow success arrives after the failure: dropped, but it ends
        QCOMPARE(firstCompletions, 1);
        QVERIFY(model.loadFailed());
        QVERIFY(!model.loaded());
    }

    void signInRefiltersAndSignOutReloads()
    {
        // Never requested, so it should stay unloaded after sign-out while model reloads.
        ChannelViewModel idle(QStringLiteral("2"), QStringLiteral("1002"));
        ChannelViewModel model(QStringLiteral("3000"), QStringLiteral("1003000"));
        QCoro::waitFor(model.requestChannelData());
        // Counts items whose at is "12" across all blocks; the home page fixture has one.
        auto offers = [&model] {
            int n = 0;
            for (int b = 0; b < model.blocksCount(); ++b)
                for (int i = 0; i < model.blockContentCount(b); ++i) n += model.blockContentAtValue(b, i) == "12";
            return n;
        };
        QCOMPARE(offers(), 1);
        server->clearRequests();
        signIn(true);
        UserInfoServer::loginSuccess();
        // Sign-in filters held data at once: the offer is gone and no request was sent.
        QCOMPARE(offers(), 0); // at once, without a request
        QCOMPARE(channelRequests(), 0);

        signOut();
        // Calls the logout handler directly with the method name as it stands and an empty object.
        UserInfoServer::_methodCallHandler(QStringLiteral("logout_sucess"), JsonValue(boost::json::object()));
        // Sign-out clears the loaded page at once, then a reload brings the offer back.
        QVERIFY(!model.loaded());
        QTRY_VERIFY(model.loaded());
        QCOMPARE(offers(), 1);
        QCOMPARE(channelRequests(), 1); // only the loaded page asks again
        QVERIFY(!idle.loaded());
    }

    void readsOutsideTheDataAreEmpty()
    {
        ChannelViewModel model(QStringLiteral("2"), QStringLiteral("1002"));
        // Before any load, counts are zero and reads return empty values instead of failing.
        QCOMPARE(model.blocksCount(), 0);
        QCOMPARE(model.blockTitle(0), QString());
        QVERIFY(!model.blockContentLeftCornerText(0, 0));
        QCoro::waitFor(model.requestChannelData());
        // Indexes equal to the count, past the end, or negative all read as empty.
        QCOMPARE(model.blockContentTitle(model.blocksCount(), 0), QString());
        QCOMPARE(model.blockContentTitle(1, 999), QString());
        QCOMPARE(model.focusTitle(-1), QString());
        QCOMPARE(model.blockTitle(-1), QString());
        QVERIFY(model.subChannelFilterField().empty());
    }

    void clickDispatch_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<ChannelClickAction>("action");
        // Page: carousel [play, filter entrance, sub-channel entrance, 11]; block 0 style 63
        // [filter, sub-channel, play, 12]; block 1 style 724 [7 filter-like, 11, 99, 1 without ids].
        QTest::newRow("carousel plays its own ids")
            << -1 << 0 << true << ChannelClickAction{Kind::play, "v0", "p0", "c0", {}, {}};
        // A filter entrance is at 7 with subTitle "1", and keeps only the cid.
        QTest::newRow("carousel filter entrance uses its cid")
            << -1 << 1 << true << ChannelClickAction{Kind::filterPage, {}, {}, "c1", {}, {}};
        // Empty subTitle and no page id: neither a filter nor a usable sub-channel entrance, so
        // nothing happens.
        QTest::newRow("carousel sub-channel entrance has no page id") << -1 << 2 << true << ChannelClickAction{};
        QTest::newRow("carousel 11") << -1 << 3 << true << ChannelClickAction{Kind::vipChannel, {}, {}, {}, {}, {}};
        // block and focus must agree: the carousel needs block -1 with focus true, a block needs
        // focus false.
        QTest::newRow("carousel addressed with a block index") << 0 << 0 << true << ChannelClickAction{};
        QTest::newRow("block addressed as carousel") << -1 << 0 << false << ChannelClickAction{};
        QTest::newRow("filter entrance") << 0 << 0 << false << ChannelClickAction{Kind::filterPage, {}, {}, "2", {}, {}};
        // subTitle "0" with a page id opens that sub-channel, carrying the page id and nameCn.
        QTest::newRow("sub-channel entrance")
            << 0 << 1 << false << ChannelClickAction{Kind::subChannelPage, {}, {}, "2", "90001", "热播榜"};
        QTest::newRow("play in a strip") << 0 << 2 << false << ChannelClickAction{Kind::play, "v2", "p2", "2", {}, {}};
        QTest::newRow("membership offer") << 0 << 3 << false << ChannelClickAction{Kind::buyVip, {}, {}, {}, {}, {}};
        // The same filter-like item in a style 724 block gives nothing, so entrances only act
        // inside the style 63 strip.
        QTest::newRow("7 outside a strip does nothing") << 1 << 0 << false << ChannelClickAction{};
        QTest::newRow("VIP channel") << 1 << 1 << false << ChannelClickAction{Kind::vipChannel, {}, {}, {}, {}, {}};
        QTest::newRow("unknown at") << 1 << 2 << false << ChannelClickAction{};
        // at 1 without ids still plays, with empty ids.
        QTest::newRow("missing ids play as empty") << 1 << 3 << false << ChannelClickAction{Kind::play, {}, {}, {}, {}, {}};
        QTest::newRow("outside the list") << 1 << 9 << false << ChannelClickAction{};
    }
    void clickDispatch()
    {
        QFETCH(int, block);
        QFETCH(int, item);
        QFETCH(bool, focus);
        QFETCH(ChannelClickAction, action);
        // The click page answer is kept for the rest of the run; only this case uses the id
        // "click".
        standin::setChannelPageAnswer(QStringLiteral("click"), envelope(R"({
            "focus":[{"at":"1","vid":"v0","pid":"p0","cid":"c0"},{"at":"7","subTitle":"1","cid":"c1"},
                     {"at":"7","subTitle":"","cid":"c2","nameCn":"x"},{"at":"11"}],
            "block":[{"contentStyle":"63","list":[
                        {"at":"7","subTitle":"1","cid":"2","nameCn":"全部"},
                        {"at":"7","subTitle":"0","cid":"2","pageid":"90001","nameCn":"热播榜"},
                        {"at":"1","vid":"v2","pid":"p2","cid":"2"},{"at":"12"}]},
                     {"contentStyle":"724","list":[{"at":"7","subTitle":"1","cid":"2"},{"at":"11"},{"at":"99"},{"at":"1"}]}]})"));
        ChannelViewModel model(QStringLiteral("2"), QStringLiteral("click"));
        QCoro::waitFor(model.requestChannelData());
        QCOMPARE(model.clickAction(block, item, focus), action);
    }

    void clicksOpenTheirPages()
    {
        UrlCatcher catcher;
        // Sends opened http and https links to catcher instead of a browser; both handlers are
        // removed at the end.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // MyApp builds the navigator and the home page holder that the channel clicks act on.
        MyApp app;
        HomePageViewModel* home = app.homePageViewModel();
        QCoro::waitFor(home->requestChannelList());
        QWidget* context = app.navigator()->page(0);
        ChannelViewModel model(QStringLiteral("3000"), QStringLiteral("1003000"));
        QCoro::waitFor(model.requestChannelData());
        // The generated home page: block 0 is the entrance strip [全部剧集, VIP片库, 热播榜, …].
        model.clickChannelBlockContent(context, 0, 0);
        QCOMPARE(home->expandViewType(), HomePageExpandViewType::filter);
        QVERIFY(home->expandView());
        // A sub-channel entrance replaces it; the channel id 3000 stays selected while the slot is
        // open.
        model.clickChannelBlockContent(context, 0, 2);
        QCOMPARE(home->expandViewType(), HomePageExpandViewType::subChannel);
        QCOMPARE(home->selectedChannelId(), QStringLiteral("3000"));

        int offerBlock = -1;
        // The offer block is found by title so the test does not depend on its position in the
        // fixture.
        for (int b = 0; b < model.blocksCount(); ++b)
            if (model.blockTitle(b) == QStringLiteral("会员尊享")) offerBlock = b;
        QVERIFY(offerBlock >= 0);
        model.clickChannelBlockContent(context, offerBlock, 3); // "12"
        // A membership offer opens a link whose path contains "package-group" through
        // QDesktopServices.
        QTRY_COMPARE(catcher.opened.size(), 1);
        QVERIFY(catcher.opened.first().path().contains(QStringLiteral("package-group")));
        // The "11" item jumps to the VIP channel and closes the expand slot.
        model.clickChannelBlockContent(context, offerBlock, 4); // "11"
        QCOMPARE(home->selectedChannelId(), QStringLiteral("1000"));
        QCOMPARE(home->expandViewType(), HomePageExpandViewType::none);

        model.clickChannelBlockContent(context, 1, 0); // a video of the first list
        // A play click pushes the player page onto the navigator, carrying the item's vid, pid and
        // cid as properties.
        QWidget* player = app.navigator()->top();
        QCOMPARE(player->objectName(), QStringLiteral("playerPage"));
        QCOMPARE(player->property("vid").toString(), model.blockContentVid(1, 0));
        QCOMPARE(player->property("pid").toString(), model.blockContentPid(1, 0));
        QCOMPARE(player->property("cid").toString(), model.blockContentCid(1, 0));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // --- filter page model -------------------------------------------------------------------

    void filterAddressesByteForByte()
    {
        VideoFilterViewModel model(QStringLiteral("2"));
        // Loading the filter set also requests the first listing page, seen in listingPaths below.
        QCoro::waitFor(model.requestFilterList());
        QVERIFY(model.filterListLoaded());
        QCOMPARE(model.filterTypesCount(), 4);
        const QString tail = QStringLiteral("/ps/32/uid/0/vip/0/pcode/011310000/version/1.0.2/lang/chs/region/CN.mindex.html");
        // Default address: every row at its first item gives chntag/all, area/all, year/all and
        // or/4, then page 1 of 32 items.
        QCOMPARE(listingPaths(), QStringList{"2/chntag/all/area/all/year/all/or/4/ph/420029/pn/1" + tail});
        QCOMPARE(model.currentFilterConditionText(), QStringLiteral("全部类型"));

        model.changeSelectFilterAt(2, 1); // 地区: 香港
        QTRY_VERIFY(model.videoListLoaded());
        model.changeSelectFilterAt(2, 3); // 排序: 好评 (two parameters)
        QTRY_VERIFY(model.videoListLoaded());
        // The last choice adds two segments, or/3 and desc/1, and the area choice shows as
        // area/50002 in the same path.
        QCOMPARE(listingPaths().last(), "2/chntag/all/area/50002/year/all/or/3/desc/1/ph/420029/pn/1" + tail);
        QCOMPARE(model.currentFilterConditionText(), QStringLiteral("全部类型 · 香港 · 好评"));

        // Repeats and out-of-range choices send nothing.
        server->clearRequests();
        QSignalSpy changed(&model, &VideoFilterViewModel::changed);
        // Each call is either a repeat or outside the rows or items, so none emits changed or
        // sends a listing request.
        model.changeSelectFilterAt(2, 1);
        model.changeSelectFilterAt(9, 0);
        model.changeSelectFilterAt(0, 4);
        model.changeSelectFilterAt(0, -1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(listingPaths().size(), 0);

        // Signed in: the user id rides in the address.
        signIn(false);
        QCoro::waitFor(model.requestFilterVideoList());
        // The signed-in uid 10086 replaces uid/0; vip stays 0 because signIn(false) stored isvip
        // 0.
        QVERIFY(listingPaths().last().contains(QStringLiteral("/uid/10086/vip/0/")));
    }

    void vipLibraryAndFixedConditions()
    {
        // Two sets: the first has cid 5, an area row and an empty row; the second has no cid and a
        // year row.
        filterListAnswer = envelope(R"({"data":[
            {"cid":"5","name":"动漫","types":[{"name":"地区","items":[{"name":"全部","param":[]},{"name":"日本","param":[{"key":"area","value":"7"}]}]},
                                             {"name":"空","items":[]}]},
            {"name":"无频道","types":[{"name":"年份","items":[{"name":"全部","param":[{"key":"year","value":"all"}]},{"name":"2024","param":[{"key":"year","value":"2024"}]}]}]}]})");
        VideoFilterViewModel vip(QStringLiteral("1003"));
        QCoro::waitFor(vip.requestFilterList());
        // A cid of 1003 takes its sets from /filtervip/list instead of /filter/list.
        QVERIFY(server->requestsTo(QStringLiteral("/filtervip/list")).size() == 1);
        // The empty row is dropped, leaving the set chooser plus one usable row.
        QCOMPARE(vip.filterTypesCount(), 2); // "内容" + one usable type
        QCOMPARE(vip.filterTypeNameAt(0), QStringLiteral("内容"));
        QCOMPARE(vip.filterTypeItemNameAt(1, 0), QStringLiteral("无频道"));
        QCOMPARE(vip.cid(), QStringLiteral("5"));
        const QString tail = QStringLiteral("/ps/32/uid/0/vip/1/pcode/011310000/version/1.0.2/lang/chs/region/CN.mindex.html");
        // The first item of the area row has no params, so the condition part is empty and the
        // path shows "5//ph"; these paths also carry pt/141003 and vip/1.
        QCOMPARE(listingPaths().last(), "5//ph/420029/pt/141003/pn/1" + tail);
        vip.changeSelectFilterAt(1, 1);
        QTRY_VERIFY(vip.videoListLoaded());
        // The second area item brings its one param, area/7.
        QCOMPARE(listingPaths().last(), "5/area/7/ph/420029/pt/141003/pn/1" + tail);
        // Choosing a set resets the other rows and lists that set (no cid: "1").
        vip.changeSelectFilterAt(1, 0);
        QTRY_VERIFY(vip.videoListLoaded());
        QCOMPARE(vip.cid(), QStringLiteral("1"));
        QCOMPARE(vip.selectedIndexes(), (std::vector<int>{1, 0}));
        // The set without a cid lists under "1", with its year row reset to its first item,
        // year/all.
        QCOMPARE(listingPaths().last(), "1/year/all/ph/420029/pt/141003/pn/1" + tail);
        QCOMPARE(vip.currentFilterConditionText(), QStringLiteral("无频道"));

        // A sub-channel filter: the row the fixed condition decides is gone; the condition ends
        // every path.
        filterListAnswer.clear();
        VideoFilterViewModel sub(QStringLiteral("2"));
        QCoro::waitFor(sub.requestFilterList(
            std::vector<JsonMap>{parse(R"({"redFieldTypeList":"area","redFieldDetailList":"50001"})")}));
        QCOMPARE(sub.filterTypesCount(), 3);
        for (int row = 0; row < 3; ++row) QVERIFY(sub.filterTypeNameAt(row) != QStringLiteral("地区"));
        // Three rows remain, and the fixed condition follows chntag, year and or in the path.
        QVERIFY(listingPaths().last().startsWith(QStringLiteral("2/chntag/all/year/all/or/4/area/50001/ph/")));

        // No set for the channel: no rows, and the listing goes out without conditions.
        VideoFilterViewModel none(QStringLiteral("77"));
        // Cid 77 has no set in the fixture, so there are no rows and the path carries no
        // condition, not even the fixed one.
        QCoro::waitFor(none.requestFilterList(
            std::vector<JsonMap>{parse(R"({"redFieldTypeList":"area","redFieldDetailList":"1"})")}));
        QCOMPARE(none.filterTypesCount(), 0);
        QVERIFY(listingPaths().last().startsWith(QStringLiteral("77//ph/420029/pn/1/")));
    }

    void pagingAndRetriedPage()
    {
        VideoFilterViewModel model(QStringLiteral("2"));
        QCoro::waitFor(model.requestFilterList());
        // One listing page holds 32 items, matching ps/32 in the address.
        QCOMPARE(model.filterVideosCount(), 32);
        const QString firstTitle = model.filterVideoTitleAt(0);
        // Rows collapsed to their summary stay collapsed while the grid pages on.
        model.changeCollapseFilter(true);
        QCoro::waitFor(model.requestFilterVideoList(true));
        QVERIFY(model.collapseFilter());
        QCOMPARE(model.filterVideosCount(), 64);
        QCOMPARE(model.filterVideoTitleAt(0), firstTitle);
        QVERIFY(listingPaths().last().contains(QStringLiteral("/pn/2/")));

        // Makes page 3 fail once: the count stays at 64 and the model is not left in a requesting
        // state.
        server->injectFailure(QStringLiteral("/android/mod/mob/ctl/listalbum60/*"), {standin::Failure::Kind::Status, 500, 0, 1});
        QCoro::waitFor(model.requestFilterVideoList(true));
        QVERIFY(listingPaths().last().contains(QStringLiteral("/pn/3/")));
        QCOMPARE(model.filterVideosCount(), 64);
        QVERIFY(model.videoListLoaded() && !model.isRequesting());
        // The failed page number is asked again rather than skipped, adding 16 items to reach 80.
        QCoro::waitFor(model.requestFilterVideoList(true)); // the failed page is asked again
        QVERIFY(listingPaths().last().contains(QStringLiteral("/pn/3/")));
        QCOMPARE(model.filterVideosCount(), 80);
        // Page 4 is requested but returns nothing; page() moves to 4 while the count stays at 80.
        QCoro::waitFor(model.requestFilterVideoList(true)); // past the end: nothing appended
        QVERIFY(listingPaths().last().contains(QStringLiteral("/pn/4/")));
        QCOMPARE(model.filterVideosCount(), 80);
        QCOMPARE(model.page(), 4);

        // A first page brings the rows back, and says so.
        QVERIFY(model.collapseFilter());
        QSignalSpy changed(&model, &VideoFilterViewModel::changed);
        // Asking for a first page uncollapses the rows and signals before the request completes,
        // checked before waitFor.
        auto first = model.requestFilterVideoList();
        QVERIFY(!model.collapseFilter());
        QVERIFY(!changed.isEmpty());
        QCoro::waitFor(first);
        QCOMPARE(model.page(), 1);
        QVERIFY(!model.collapseFilter());
    }

    void firstPageSupersedesARunningNextPage()
    {
        VideoFilterViewModel model(QStringLiteral("2"));
        QCoro::waitFor(model.requestFilterList());
        // The next-page request below is held back 800 ms.
        server->injectFailure(QStringLiteral("/android/mod/mob/ctl/listalbum60/*"), {standin::Failure::Kind::Slow, 0, 800, 1});
        auto next = model.requestFilterVideoList(true);
        QTRY_VERIFY(listingPaths().last().contains(QStringLiteral("/pn/2/")));
        // A next page asked for meanwhile is dropped.
        QCoro::waitFor(model.requestFilterVideoList(true));
        QCOMPARE(listingPaths().size(), 2);
        // A new choice starts a first page at once, clearing loaded state so the old albums are
        // not shown.
        model.changeSelectFilterAt(1, 0); // 古装
        QVERIFY(!model.videoListLoaded()); // the spinner, never the old albums
        QTRY_VERIFY(model.videoListLoaded());
        QCoro::waitFor(next);
        // Lets queued handling of the late page 2 run before counting: 32 items, only the new
        // first page.
        QTest::qWait(0);
        QCOMPARE(model.filterVideosCount(), 32); // the late page 2 of the old choice was dropped
        QVERIFY(listingPaths().last().startsWith(QStringLiteral("2/chntag/2001/")));
        QCOMPARE(model.page(), 1);
        QVERIFY(!model.isRequesting());
        // Paging goes on from the new choice.
        QCoro::waitFor(model.requestFilterVideoList(true));
        QVERIFY(listingPaths().last().startsWith(QStringLiteral("2/chntag/2001/")));
        QVERIFY(listingPaths().last().contains(QStringLiteral("/pn/2/")));
    }

    void unsafeSegmentsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("sent");
        // Values with a slash, a dot-dot segment, ? or # would change the address's structure, so
        // no listing request is sent.
        QTest::newRow("slash") << QByteArray("1/../../x") << false;
        QTest::newRow("dot dot") << QByteArray("..") << false;
        QTest::newRow("question") << QByteArray("1?a=b") << false;
        QTest::newRow("hash") << QByteArray("1#x") << false;
        // Non-ASCII text with a space is sent; the recorded path shows it as plain text.
        QTest::newRow("escaped text") << QByteArray("科幻 片") << true;
    }
    void unsafeSegmentsAreRefused()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, sent);
        // The value is spliced into the tag param of the only item of the only row, so it lands in
        // the first listing address.
        filterListAnswer = envelope(R"({"data":[{"cid":"2","name":"x","types":[{"name":"类型","items":[{"name":"a","param":[{"key":"tag","value":")" +
                                    value + R"("}]}]}]}]})");
        VideoFilterViewModel model(QStringLiteral("2"));
        QCoro::waitFor(model.requestFilterList());
        QCOMPARE(listingPaths().size(), sent ? 1 : 0);
        // A refused address still ends the loading state with zero items rather than leaving it
        // waiting.
        QVERIFY(model.videoListLoaded()); // never a spinner for ever
        if (sent)
            QVERIFY(listingPaths().last().startsWith(QStringLiteral("2/tag/科幻 片/ph/")));
        else
            QCOMPARE(model.filterVideosCount(), 0);
    }

    void dotSegmentsOfOtherValuesGiveNoAddress()
    {
        // A cid of ".." or a condition of "." gives an empty address instead of a path with dot
        // segments.
        QCOMPARE(PomerApiService::filterVideoListUrl(QStringLiteral(".."), QString(), false, 1, QString()), QString());
        QCOMPARE(PomerApiService::filterVideoListUrl(QStringLiteral("2"), QString(), false, 1, QStringLiteral(".")), QString());
        QCOMPARE(PomerApiService::leaderBoardUrl(QStringLiteral("..")), QString());
        // The stored geo city feeds the leader-board address, so a ".." city also gives an empty
        // address; init removes it before the next case.
        Storages::setString(QStringLiteral("VoraDeviceGeo"), QStringLiteral(R"({"city":".."})"));
        QCOMPARE(PomerApiService::leaderBoardUrl(QStringLiteral("2")), QString());
        // With no address, the call gives code -1 and sends nothing to dayplaytop.
        const auto answer = QCoro::waitFor(PomerApiService::requestLeaderBoardVideoList(QStringLiteral("2")));
        QCOMPARE(answer.code, -1);
        QCOMPARE(server->requestsTo(QStringLiteral("/android/mod/mob/ctl/dayplaytop/*")).size(), 0);
    }

    // --- leader board ------------------------------------------------------------------------

    void leaderBoardLoadsAndFails()
    {
        FilterLeaderBoardViewModel board(QStringLiteral("2"));
        // No items before the first request.
        QCOMPARE(board.videosCount(), 0);
        QCoro::waitFor(board.requestLeaderBoardData());
        QVERIFY(board.loaded());
        // The address carries the cid followed by the fixed pcode, version, lang and region
        // segments.
        QCOMPARE(lastPath(*server, QStringLiteral("/android/mod/mob/ctl/dayplaytop/*")),
                 QStringLiteral("/android/mod/mob/ctl/dayplaytop/act/index/cid/2/pcode/011310000/version/1.0.2/lang/chs/region/CN.mindex.html"));
        // The fixture holds 20 items; the first has aid 338001 and the extend text TOP1.
        QCOMPARE(board.videosCount(), 20);
        QCOMPARE(board.videoAidAt(0), QStringLiteral("338001"));
        QCOMPARE(board.videoCidAt(0), QStringLiteral("2"));
        QCOMPARE(board.videoExtendTextAt(0), std::optional<QString>(QStringLiteral("TOP1")));
        QVERIFY(board.videoImageURLAt(0).endsWith(QStringLiteral("/images/poster_169_1.png")));
        // An index past the 20 items reads as an empty title.
        QCOMPARE(board.videoTitleAt(99), QString());

        FilterLeaderBoardViewModel failing(QStringLiteral("3"));
        // One 500 answer for the leader-board path: the board ends failed, not loaded, with
        // exactly one change signal.
        server->injectFailure(QStringLiteral("/android/mod/mob/ctl/dayplaytop/*"), {standin::Failure::Kind::Status, 500, 0, 1});
        QSignalSpy changed(&failing, &FilterLeaderBoardViewModel::changed);
        QCoro::waitFor(failing.requestLeaderBoardData());
        QVERIFY(!failing.loaded() && failing.failed());
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_MAIN(TestHomeModels)
#include "tst_home_models.moc"
