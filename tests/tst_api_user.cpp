#include "api/api_base.h"
#include "api/knetwork_tool.h"
#include "api/service/app_api_service.h"
#include "api/service/app_common_server.h"
#include "api/service/app_play_api_service.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_api.h"
#include "test_env.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "view_models/user_view_model.h"

#include <QCoro/QCoroTimer>
#include <QDesktopServices>
#include <QDirIterator>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <qt6keychain/keychain.h>

namespace {
QCoro::Task<bool> online() {
    co_return true;
}
QCoro::Task<bool> offline() {
    co_return false;
}
const QString kToken = "tk-1893456000000";

// Reads the credential store directly, bypassing the client's memory copy.
QString storedToken() {
    QKeychain::ReadPasswordJob job(SessionTokenStore::serviceName());
    // The job lives on the stack, so it must not delete itself once finished.
    job.setAutoDelete(false);
    job.setKey("userCenterTVToken");
    QSignalSpy done(&job, &QKeychain::Job::finished);
    job.start();
    // Waits only if finished was not already emitted inside start(), for up to 10 s. Any keychain
    // error, including a missing entry, reads as an empty string, which is what the sign-out
    // checks compare against.
    if (done.isEmpty()) done.wait(10000);
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

// Appends "name:in" or "name:out" to a shared log on each broadcast, so tests can check order and
// which listeners were reached; onLogin runs inside the broadcast, letting a test change the
// listener list mid-dispatch.
struct Recorder : VoraBaseListener {
    QStringList* log;
    QString name;
    std::function<void()> onLogin;
    Recorder(QStringList* l, QString n) : log(l), name(std::move(n)) {}
    // The listener list outlives every test function: a failed check must not leave it behind.
    ~Recorder() override { UserInfoServer::removeVoraListener(this); }
    void onLoginSuccess(const JsonValue&) override {
        log->append(name + ":in");
        if (onLogin) onLogin();
    }
    void onLogoutSuccess(const JsonValue&) override { log->append(name + ":out"); }
};

// Same idea for page listeners: each history-refresh dispatch appends the name, and hook runs
// during the dispatch itself.
struct PageRecorder : VoraPageListener {
    QStringList* log;
    QString name;
    std::function<void()> hook;
    PageRecorder(QStringList* l, QString n) : log(l), name(std::move(n)) {}
    ~PageRecorder() override { ListenerTool::removeVoraListener(this); }
    void onHistoryRefresh(const QString&) override {
        log->append(name);
        if (hook) hook();
    }
};
} // namespace

class TestApiUser : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    void signOutAndWait() {
        const int before = server->requestsTo("/sdkAccount/delTokenAction").size();
        UserInfoServer::loginOut({});
        QTRY_COMPARE(server->requestsTo("/sdkAccount/delTokenAction").size(), before + 1);
    }

private Q_SLOTS:
    // The service name is set before load() so every read and write of this run goes to a
    // test-only keychain entry. The online probe set here is the default that later functions
    // restore.
    void initTestCase() {
        testenv::init();
        SessionTokenStore::setServiceName("VoraDesktop-tst_api_user");
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
    }

    // A successful sign-in must keep the token in memory and in the credential store, and nowhere
    // in preferences or in files under the sandbox's config, data and home directories.
    void tokenLivesOnlyInTheCredentialStore() {
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success"));
        QCOMPARE(UserInfoServer::getToken(), kToken);
        QCOMPARE(storedToken(), kToken);
        QVERIFY(UserInfoServer::isLogin());
        // The profile is the "bean" object only.
        const JsonValue profile = UserInfoServer::getUserInfoMap();
        QCOMPARE(UserInfoServer::getUserModel().uid, std::optional<QString>("228374615"));
        QCOMPARE(UserInfoServer::getHeadImg(), QString("https://img.example.com/avatar/200x200/u2283.jpg"));
        QVERIFY(!jsonv::find(profile, "errorCode"));

        // No preference and no file of the sandbox holds the token.
        QSettings().sync();
        for (const QString& key : QSettings().allKeys())
            QVERIFY(!QSettings().value(key).toString().contains(kToken));
        // Walks every regular file below each directory; a file that cannot be opened fails the
        // test, and a file holding the token is reported by name.
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) {
            QDirIterator files(QString::fromUtf8(qgetenv(var)), QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile f(files.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(!f.readAll().contains(kToken.toUtf8()), qPrintable(f.fileName()));
            }
        }

        // A fresh start reads it back from the store.
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        QCOMPARE(UserInfoServer::getToken(), kToken);

        signOutAndWait();
        QCOMPARE(UserInfoServer::getToken(), QString());
        // Memory is cleared at once but the store asynchronously, hence the retrying compare here.
        QTRY_COMPARE(storedToken(), QString());
        QVERIFY(!UserInfoServer::isLogin());
        // The deletion carried the ended sign-in's token, signed in the account form.
        const auto del = server->requestsTo("/sdkAccount/delTokenAction").last();
        // Compared in order: the ended sign-in's token and the version field, and no other pair.
        QCOMPARE(del.formPairs(), (QList<QPair<QString, QString>>{{"sso_tk", kToken}, {"version", "3.0"}}));
        QVERIFY(standin::accountTkValid(del, server->origin() + "/sdkAccount/delTokenAction"));
    }

    void profileRequestFailures() {
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo("expired")),
                 QString("登录已过期，请重新登录"));
        KNetWorkTool::instance().setConnectivityProbe(offline);
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("网络异常，请检查你的网络"));
        // Put back before the checks that follow, since the rest of this function and the later
        // functions expect the online probe.
        KNetWorkTool::instance().setConnectivityProbe(online);
        QVERIFY(!UserInfoServer::isLogin());
        QCOMPARE(UserInfoServer::getToken(), QString());
        QVERIFY(!jsonv::find(UserInfoServer::getUserInfoMap(), "uid"));

        // The success test is on text: a numeric errorCode 0 is a refusal.
        server->route("*", "/android/dynamic.php", [](const standin::Request&) {
            return standin::Reply::text(R"({"errorCode":0,"status":"1","message":"x","bean":{"uid":"1"}})");
        });
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("x"));
        QVERIFY(!UserInfoServer::isLogin());
        server = testenv::startStandin(); // fresh routes
    }

    // Raw profile text goes straight into storage, bypassing sign-in. "a,b,c" gives head "b" and
    // "a,b" gives "a", while ",b" gives an empty head. An empty uid means signed out, but a
    // numeric uid 1 counts as signed in, and isvip may be a number or text. The numeric canceltime
    // yields a 10-character end date, and "x" yields none.
    void membershipReads_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<bool>("senior");
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("vipDateLength");
        QTest::newRow("not json") << "{oops" << false << false << false << "" << 0;
        QTest::newRow("empty uid") << R"({"uid":"","isvip":1})" << false << false << false << "" << 0;
        QTest::newRow("three pictures")
            << R"({"uid":"1","isvip":1,"picture":"a,b,c","vipinfo":[{"vipType":"2","canceltime":"1893456000000"}]})"
            << true << true << true << "b" << 10;
        QTest::newRow("two pictures, no vipinfo")
            << R"({"uid":"1","isvip":"1","picture":"a,b","vipinfo":[]})" << true << true << false << "a" << 0;
        QTest::newRow("leading comma")
            << R"({"uid":1,"isvip":0,"picture":",b","vipinfo":[{"vipType":"2","canceltime":"x"}]})" << true
            << false << false << "" << 0;
    }
    void membershipReads() {
        QFETCH(QString, profile);
        Storages::setString("userCenterUserInfo", profile);
        QTEST(UserInfoServer::isLogin(), "login");
        QTEST(UserInfoServer::isUserVip(), "vip");
        QTEST(UserInfoServer::isSeniorVipUser(), "senior");
        QTEST(UserInfoServer::getHeadImg(), "head");
        QTEST(int(UserInfoServer::getVipDate().size()), "vipDateLength");
        Storages::remove("userCenterUserInfo");
    }

    void broadcastSkipsRemovedListenerAndGoesOn() {
        QStringList log;
        Recorder a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
        // Runs inside a's callback, before b and c are reached.
        a.onLogin = [&] {
            UserInfoServer::removeVoraListener(&b);
            UserInfoServer::addVoraListener(&d);
        };
        for (auto* l : {&a, &b, &c})
            UserInfoServer::addVoraListener(l);
        // A stored profile with a uid is what lets loginSuccess broadcast.
        Storages::setString("userCenterUserInfo", R"({"uid":"1"})");
        UserInfoServer::loginSuccess();
        QCOMPARE(log, QStringList({"a:in", "c:in"})); // b was removed meanwhile, d added meanwhile
        for (auto* l : {&a, &c, &d})
            UserInfoServer::removeVoraListener(l);
        Storages::remove("userCenterUserInfo");

        // No profile: no broadcast.
        log.clear();
        UserInfoServer::addVoraListener(&c);
        UserInfoServer::loginSuccess();
        QVERIFY(log.isEmpty());
        UserInfoServer::removeVoraListener(&c);

        QStringList pages;
        PageRecorder p1(&pages, "p1"), p2(&pages, "p2"), p3(&pages, "p3");
        p1.hook = [&] { ListenerTool::removeVoraListener(&p2); };
        for (auto* p : {&p1, &p2, &p3})
            ListenerTool::addVoraListener(p);
        // Dispatches onHistoryRefresh to the page listeners; p2, removed by p1's hook, is skipped
        // while p3 is still called.
        ListenerTool::_methodCallHandler();
        QCOMPARE(pages, QStringList({"p1", "p3"}));
        for (auto* p : {&p1, &p3})
            ListenerTool::removeVoraListener(p);
    }

    void signOutWinsOverALateProfileAnswer() {
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Slow, 200, 300, 1});
        auto pending = UserViewModel::requestUserInfo(kToken);
        QTRY_COMPARE(server->requestsTo("/android/dynamic.php").size() > 0, true);
        UserInfoServer::loginOut({});
        QVERIFY(QCoro::waitFor(pending) != QString("success"));
        QVERIFY(!UserInfoServer::isLogin());
        QCOMPARE(UserInfoServer::getToken(), QString());
        QTRY_COMPARE(storedToken(), QString());
    }

    void signOutWinsOverTheCredentialStoreWrite() {
        // Once the profile answer is in, another write holds the store; the sign-out comes as it
        // ends, so it lands while the sign-in's own write waits its turn.
        int probes = 0;
        // probes counts calls to the probe; the second call starts the competing save of
        // "tk-other" and chains the sign-out onto its completion.
        KNetWorkTool::instance().setConnectivityProbe([&probes]() -> QCoro::Task<bool> {
            if (++probes == 2)
                SessionTokenStore::save("tk-other").then([](bool) { UserInfoServer::loginOut({}); });
            co_return true;
        });
        // The probe lambda refers to the local counter, so it must be replaced before this
        // function returns, even when a check fails.
        const auto restore = qScopeGuard([] { KNetWorkTool::instance().setConnectivityProbe(online); });
        // The interrupted sign-in reports neither "success" nor a message: it returns an empty
        // string.
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString());
        QVERIFY(!UserInfoServer::isLogin());
        QVERIFY(!jsonv::find(UserInfoServer::getUserInfoMap(), "uid"));
        // Neither the sign-in's own write nor "tk-other" may remain in the store.
        QTRY_COMPARE(storedToken(), QString());
    }

    // A refresh that finds the same end date must not broadcast. Once the stored end date differs
    // from what the service reports, the refresh broadcasts a login.
    void refreshVipInfoBroadcastsOnlyOnAChangedEndDate() {
        QStringList log;
        Recorder r(&log, "r");
        UserInfoServer::addVoraListener(&r);
        UserViewModel model;
        QSignalSpy changed(&model, &UserViewModel::changed);
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success"));
        // updateUserInfo emits changed once, and loginOut below emits it again, hence the counts 1
        // and then 2.
        QCoro::waitFor(model.updateUserInfo());
        QCOMPARE(changed.size(), 1);
        log.clear();
        QCoro::waitFor(UserInfoServer::refreshVipInfo());
        QVERIFY(log.isEmpty());
        // The stored end date differs from what the service now says.
        Storages::setString(
            "userCenterUserInfo",
            R"({"uid":"228374615","vipinfo":[{"vipType":"2","canceltime":"1700000000000"}]})");
        QCoro::waitFor(UserInfoServer::refreshVipInfo());
        QCOMPARE(log, QStringList({"r:in"}));
        // The model's sign-out broadcasts a logout and clears the stored token.
        QCoro::waitFor(model.loginOut());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(log, QStringList({"r:in", "r:out"}));
        UserInfoServer::removeVoraListener(&r);
        QTRY_COMPARE(storedToken(), QString());
    }

    // restoreSession takes a time limit and a store loader. Start-up stops waiting after the
    // limit, yet a late answer still signs in and broadcasts exactly once.
    void startUpDoesNotWaitForTheCredentialStore() {
        using namespace std::chrono_literals;
        QStringList log;
        Recorder r(&log, "r");
        UserInfoServer::addVoraListener(&r);
        // A store that answers only after start-up has stopped waiting for it (a locked keyring).
        bool answered = false;
        // Starts the real load at once but hands its result over only after 400 ms, longer than
        // the 50 ms limit used below.
        auto lateStore = [&answered]() -> QCoro::Task<bool> {
            auto reading = SessionTokenStore::load();
            co_await QCoro::sleepFor(400ms);
            const bool ok = co_await std::move(reading);
            answered = true;
            co_return ok;
        };

        // Signs in first, so the store holds kToken for the restore to find.
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success"));
        // With a 50 ms limit, restoreSession returns before lateStore finishes, so nothing is
        // restored or broadcast yet.
        QCoro::waitFor(UserInfoServer::restoreSession(50ms, lateStore));
        QVERIFY(!UserInfoServer::isLogin());
        QVERIFY(log.isEmpty());
        QTRY_VERIFY(answered);
        QVERIFY(UserInfoServer::isLogin());
        QCOMPARE(UserInfoServer::getToken(), kToken);
        QCOMPARE(log, QStringList({"r:in"}));

        // A sign-out while the store is silent wins over its late answer.
        answered = false;
        log.clear();
        QCoro::waitFor(UserInfoServer::restoreSession(50ms, lateStore));
        // The sign-out falls between the 50 ms limit and the 400 ms answer; the late answer must
        // then be ignored, leaving only the logout in the log.
        signOutAndWait();
        QTRY_VERIFY(answered);
        QVERIFY(!UserInfoServer::isLogin());
        QCOMPARE(UserInfoServer::getToken(), QString());
        QCOMPARE(log, QStringList({"r:out"}));

        // A store that answers at once: start-up goes on signed in, with no second broadcast.
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success"));
        log.clear();
        // With a 10 s limit the load completes in time; the session already exists, so no login
        // broadcast follows.
        QCoro::waitFor(UserInfoServer::restoreSession(10s, [] { return SessionTokenStore::load(); }));
        QVERIFY(UserInfoServer::isLogin());
        QCOMPARE(UserInfoServer::getToken(), kToken);
        QVERIFY(log.isEmpty());

        // No store at all: signed out for this run, until a new sign-in.
        QCoro::waitFor(UserInfoServer::restoreSession(10s, []() -> QCoro::Task<bool> { co_return false; }));
        QVERIFY(!UserInfoServer::isLogin());
        // A new sign-in still works after the failed restore.
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success"));
        QVERIFY(UserInfoServer::isLogin());
        signOutAndWait();
        QTRY_COMPARE(storedToken(), QString());
    }

    // Collects every log line while running sign-in, favourites, history, the purchase page, a
    // form post carrying a password and SMS code, and play-address parsing. It then checks that no
    // listed secret appears anywhere in the log.
    void noSecretReachesTheLog() {
        QStringList lines;
        Log::setSink([&lines](Log::Level, const QString& l) { lines << l; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        // Any http address opened during the test goes to ignoreUrl instead of the desktop's
        // handler.
        QDesktopServices::setUrlHandler("http", this, "ignoreUrl");

        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success"));
        UserInfoServer::loginSuccess();
        QCoro::waitFor(AppApiService::requestChannelWall());
        QCoro::waitFor(APPCommonServer::addFavWithVideoInfo([](bool) {}, "1001", "2001"));
        QCoro::waitFor(
            APPCommonServer::getUserHistory([](int, const QString&) {}, 20, [](const HttpBody&) {}));
        QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page()); // fetches the user key
        // A password and an SMS code in a form body and in a query.
        QCoro::waitFor(KHttpNetWork::post(
            {{"mobile", "13800000000"}, {"password", "s3cret-Pass"}, {"code", "246810"}}, {},
            server->origin() + "/sdkAccount/login", [](const HttpBody&) {}, {},
            ParamMap{{"code", "246810"}, {"password", "s3cret-Pass"}}));
        QCoro::waitFor(
            AppPlayApiService::parserPlayG3Url(server->origin() + "/cdn/gslb?token=play-secret-9"));
        signOutAndWait();
        // Reset before the checks; the scope guard resets the sink again if an earlier check
        // returned early.
        Log::setSink({});
        QDesktopServices::unsetUrlHandler("http");

        const QString all = lines.join("\n");
        // Without this, an empty log would pass every secret check below.
        QVERIFY(all.contains("/favorite/add")); // the requests were logged
        for (const QString& secret : {kToken, QString("s3cret-Pass"), QString("246810"), QString("uk-5f3a9c"),
                                      QString("play-secret-9"), QString("c23rKQXoTEdRk9azsc")})
            QVERIFY2(!all.contains(secret), qPrintable(secret));
    }

public Q_SLOTS:
    // Receives the URLs handed over by setUrlHandler and drops them.
    void ignoreUrl(const QUrl&) {}
};

QTEST_MAIN(TestApiUser)
#include "tst_api_user.moc"
