/*
 * Drives the HTTP client, request signing and the app's service calls against a local test server
 * that records every request it receives, and then checks each recorded method, query, form body
 * and header set. initTestCase starts the server once, loads the session token store and sets the
 * connectivity probe to online. init runs before every test and clears recorded requests, injected
 * failures and the signing clock. Tests that need a user call signIn first and signOut last, so
 * the next test starts signed out. Tests that replace the probe, URL handler, log sink, server or
 * update channel restore or replace it themselves.
 */
#include "api/knetwork_tool.h"
#include "api/service/app_common_server.h"
#include "api/tk_generator.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_api.h"
#include "platform/platform_services.h"
#include "platform/update_channel.h"
#include "json_support.h"
#include "tools/database/video_player_record.h"
#include "log_capture.h"
#include "test_env.h"
#include "tools/launch_vip_purchase.h"
#include "tools/ov_alert_msg_manager.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "url_catcher.h"
#include "view_models/user_view_model.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QTest>

using Pairs = QList<QPair<QString, QString>>;

namespace {
// Lowercase hex MD5 of the UTF-8 bytes, in the same form as the signatures built in
// accountSignatureVectors.
QString md5(const QString& t) {
    return QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Md5).toHex());
}
// Joins only the names, in the order they were sent, so one comparison checks both which
// parameters were sent and their order; for example {{a,1},{b,2}} gives "a,b".
QString keys(const Pairs& pairs) {
    QStringList k;
    for (const auto& p : pairs)
        k << p.first;
    return k.join(',');
}
// Connectivity probes for KNetWorkTool; offlineFailsWith1000AndSendsNothing switches to offline
// and then back to online.
QCoro::Task<bool> online() {
    co_return true;
}
QCoro::Task<bool> offline() {
    co_return false;
}
// Token used by signIn; historyRequests expects it back unchanged in the SSOTK header.
const QString kToken = "tk-1893456000000";

// Records each method name and argument in a list owned by the test, and answers every call with
// the same fixed optional text.
struct RecordingChannel : platform::UpdateChannel {
    QList<QPair<QString, QVariant>>* calls;
    std::optional<QString> answer;
    RecordingChannel(QList<QPair<QString, QVariant>>* c, std::optional<QString> a) : calls(c), answer(std::move(a)) {}
    QCoro::Task<std::optional<QString>> invokeMethod(const QString& method, const QVariant& argument) override {
        calls->append({method, argument});
        std::optional<QString> copy = answer; // co_return moves from what it is given
        co_return copy;
    }
};
} // namespace

class TestApiForm : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    // Newest request recorded for a path, or a default Request when none arrived, so a missing
    // request fails the comparisons instead of indexing an empty list.
    standin::Request last(const QString& path) {
        const auto list = server->requestsTo(path);
        return list.isEmpty() ? standin::Request{} : list.last();
    }
    // Requests the user info with kToken; the call must answer "success" for the test to go on as
    // signed in.
    void signIn() { QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo(kToken)), QString("success")); }
    // The sign-out is not awaited here, so QTRY_VERIFY polls until the token deletion request has
    // reached the server.
    void signOut() {
        UserInfoServer::loginOut({});
        QTRY_VERIFY(server->requestsTo("/sdkAccount/delTokenAction").size() > 0);
    }

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        // The token store gets a service name of its own before load is called.
        SessionTokenStore::setServiceName("VoraDesktop-tst_api_form");
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
    }
    // Gives each test an empty request log, no pending injected failures and the default signing
    // clock, set by passing an empty function.
    void init() {
        server->clearRequests();
        server->clearFailures();
        tksign::setClockForTests({});
    }

    void offlineFailsWith1000AndSendsNothing() {
        // The probe is restored before the checks, because a failing QVERIFY returns at once and
        // would otherwise leave every later test offline.
        KNetWorkTool::instance().setConnectivityProbe(offline);
        int code = 0;
        QString message;
        bool succeeded = false;
        auto answer = QCoro::waitFor(KHttpNetWork::get(
            {}, server->origin() + "/ping", {}, [&](const HttpBody&) { succeeded = true; },
            [&](int c, const QString& m) { code = c, message = m; }));
        KNetWorkTool::instance().setConnectivityProbe(online);
        QVERIFY(!answer);
        QVERIFY(!succeeded);
        QCOMPARE(code, 1000);
        QCOMPARE(message, QString("网络异常，请检查你的网络"));
        QVERIFY(server->requests().isEmpty());
    }

    void transportFailuresAreMinusOne() {
        // A 500 from the server reaches the failure callback as -1 with the generic message, not
        // as the HTTP status.
        server->injectFailure("/ping", {standin::Failure::Kind::Status, 500, 0, 1});
        int code = 0;
        QString message;
        QCoro::waitFor(KHttpNetWork::get(
            {}, server->origin() + "/ping", {}, [](const HttpBody&) {},
            [&](int c, const QString& m) { code = c, message = m; }));
        QCOMPARE(code, -1);
        QCOMPARE(message, QString("未知异常"));
        // The viewer is told no more, but the log keeps what ended the request.
        server->route("POST", "/loop", [this](const standin::Request&) {
            auto reply = standin::Reply::text("again", 307);
            reply.headers.append({QByteArray("Location"), (server->origin() + "/loop").toUtf8()});
            return reply;
        });
        {
            LogCapture log;
            QCoro::waitFor(KHttpNetWork::post({{QStringLiteral("a"), QStringLiteral("b")}}, {}, server->origin() + "/loop",
                                              [](const HttpBody&) {}, [&](int c, const QString& m) { code = c, message = m; }));
            QCOMPARE(code, -1);
            // On failure the captured log lines are printed as the message.
            QVERIFY2(log.contains(QStringLiteral("2请求错误=Too many redirects")), qPrintable(log.lines().join('\n')));
        }
        // Without a failure callback a failure is silent, and success is not called.
        bool succeeded = false;
        server->injectFailure("/ping", {standin::Failure::Kind::Status, 404, 0, 1});
        QVERIFY(!QCoro::waitFor(KHttpNetWork::get({}, server->origin() + "/ping", {},
                                                  [&](const HttpBody&) { succeeded = true; })));
        QVERIFY(!succeeded);
        // A 2xx answer without a body is a failure too.
        code = 0;
        // The success callback must stay uncalled here, and the failure callback gets -1 as for
        // any other transport failure.
        QVERIFY(!QCoro::waitFor(KHttpNetWork::get({}, server->origin() + "/cdn/empty", {},
                                                  [&](const HttpBody&) { succeeded = true; },
                                                  [&](int c, const QString&) { code = c; })));
        QVERIFY(!succeeded);
        QCOMPARE(code, -1);
    }

    // The caller already names a Content-Type, and the request must carry exactly one such header,
    // counted case-insensitively. The '+' and '&' in the values check that the form pairs come
    // back intact. The trailing ParamMap goes to the query string, not the body.
    void oneContentTypeHeaderAndFormBody() {
        QString text;
        QCoro::waitFor(KHttpNetWork::post(
            {{"a", "1+1"}, {"b", "x&y"}}, {{"Content-Type", "application/x-www-form-urlencoded"}},
            server->origin() + "/web/verify/GeetestShow", [&](const HttpBody& b) { text = b.toText(); }, {},
            ParamMap{{"q", "1"}}));
        QVERIFY(text.contains("errorCode"));
        const auto r = last("/web/verify/GeetestShow");
        int contentTypes = 0;
        for (const auto& h : r.headers)
            contentTypes += h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        QCOMPARE(contentTypes, 1);
        QCOMPARE(r.formPairs(), (Pairs{{"a", "1+1"}, {"b", "x&y"}}));
        QCOMPARE(r.queryPairs(), (Pairs{{"q", "1"}}));
    }

    // The expected account signature is md5(key + seconds + address + pairs sorted by name as
    // name=value joined with '&') followed by "." and the seconds. Traced: {{z,1},{a,2}} with an
    // address gives "...sdkAccount/xa=2&z=1". A null QVariant is signed as the text null, and a
    // value such as x&b is not escaped. generateNew uses the api key instead and appends "." plus
    // the app id.
    void accountSignatureVectors() {
        const QString k = standin::Server::accountSignKey();
        const qint64 s = 1765000000;
        QCOMPARE(KGenerator::generate({}, "", s), md5(k + "1765000000") + ".1765000000");
        QCOMPARE(KGenerator::generate({{"z", "1"}}, "", s), md5(k + "1765000000z=1") + ".1765000000");
        QCOMPARE(KGenerator::generate({{"z", "1"}, {"a", "2"}}, "https://sso.example.com/sdkAccount/x", s),
                 md5(k + "1765000000https://sso.example.com/sdkAccount/xa=2&z=1") + ".1765000000");
        QCOMPARE(KGenerator::generate({{"k", QVariant()}, {"a", "x&b"}}, "", s),
                 md5(k + "1765000000a=x&b&k=null") + ".1765000000");
        QCOMPARE(KGeneratorApp::generateNew({{"page", "1"}, {"pagesize", "20"}}, s),
                 md5(standin::Server::apiSignKey() + "1765000000page=1&pagesize=20") + ".1765000000." +
                     standin::Server::apiAppId());
        // An absent value is sent as the text it is signed with, so the service's check holds.
        const QString address = server->origin() + "/sdkAccount/delTokenAction";
        const ParamMap withAbsent{{"sso_tk", QVariant()}, {"version", "3.0"}};
        QCoro::waitFor(KHttpNetWork::post(withAbsent, {{"TK", KGenerator::generate(withAbsent, address)}}, address,
                                          [](const HttpBody&) {}));
        QCOMPARE(last("/sdkAccount/delTokenAction").formPairs(), (Pairs{{"sso_tk", "null"}, {"version", "3.0"}}));
        // The TK header was built from the same map and address, so the server's check only holds
        // if the form carries "null" for the absent value.
        QVERIFY(standin::accountTkValid(last("/sdkAccount/delTokenAction"), address));
        // With a fixed clock, two back-to-back calls that give no time must produce the same
        // signature; init resets this clock for the next test.
        tksign::setClockForTests([] { return qint64(1765000042); });
        QCOMPARE(KGenerator::generate({{"a", "1"}}, "x"), KGenerator::generate({{"a", "1"}}, "x"));
    }

    // Each call checks the exact order of parameter names. fail records a test failure if any call
    // reports one, and calls counts the successes, which must reach 4.
    void historyRequests() {
        signIn();
        int calls = 0;
        auto ok = [&](const HttpBody&) { ++calls; };
        auto fail = [&](int, const QString&) { QFAIL("history request failed"); };
        QCoro::waitFor(APPCommonServer::getUserHistory(fail, 20, ok));
        auto r = last("/android/dynamic.php");
        QCOMPARE(keys(r.queryPairs()),
                 QString("pcode,version,region,lang,mod,ctl,act,uid,page,pagesize,sso_tk"));
        QCOMPARE(r.queryValue("page"), QString("1"));
        // The uid is the one from the user info the server returned at sign-in.
        QCOMPARE(r.queryValue("uid"), QString("228374615"));
        QCOMPARE(r.header("SSOTK"), kToken.toUtf8());
        QVERIFY(standin::apiTkValid(r));

        QCoro::waitFor(APPCommonServer::delPlayRecordData("2001", "1001", 0, fail, ok));
        r = last("/android/dynamic.php");
        QCOMPARE(keys(r.queryPairs()),
                 QString("pcode,version,region,lang,mod,ctl,act,vid,uid,flush,pid,backdata,upgc,sso_tk"));
        // backdata must be sent even though it is empty.
        QCOMPARE(r.queryValue("backdata"), QString(""));

        // The import payload goes in the form body with uid and sso_tk, while act=import stays in
        // the query.
        QCoro::waitFor(APPCommonServer::postUserPlayerHistory(R"([{"vid":"1"}])", fail, ok));
        r = last("/android/dynamic.php");
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(keys(r.formPairs()), QString("uid,sso_tk,data"));
        QCOMPARE(r.queryValue("act"), QString("import"));

        VideoPlayerRecord record;
        record.vid = "9";
        record.offset = 30;
        // Only vid and offset are set, and htime carries the offset, 30, as text.
        QCoro::waitFor(APPCommonServer::postSinglePlayerHistory(record, fail, ok));
        r = last("/android/dynamic.php");
        QCOMPARE(keys(r.queryPairs()), QString("pcode,version,region,lang,mod,ctl,act,uid,sso_tk,vid,cid,pid,nvid,"
                                               "vtype,htime,from,upgc,utime"));
        QCOMPARE(r.queryValue("htime"), QString("30"));
        QCOMPARE(calls, 4);
        signOut();
    }

    void favourites() {
        QList<bool> got;
        auto cb = [&](bool v) { got << v; };
        // Signed out: answered at once, nothing sent.
        QCoro::waitFor(APPCommonServer::addFavWithVideoInfo(cb, "1001", "2001"));
        QCoro::waitFor(APPCommonServer::removeFavWithVideoInfo(cb, "1001", "2001"));
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo(cb, "1001", "2001"));
        // Signed out, add and state report false while remove reports true.
        QCOMPARE(got, (QList<bool>{false, true, false}));
        QVERIFY(server->requestsTo("/favorite/*").isEmpty());

        signIn();
        got.clear();
        QCoro::waitFor(APPCommonServer::addFavWithVideoInfo(cb, "", "2001"));
        QCOMPARE(
            keys(last("/favorite/add").queryPairs()),
            QString(
                "pcode,version,region,lang,play_id,video_id,favorite_type,sso_tk,from_type,devid,source"));
        // An empty play id is sent as 0.
        QCOMPARE(last("/favorite/add").queryValue("play_id"), QString("0"));
        // The state answer comes as text: it is decoded before it is judged.
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo(cb, "", "2001"));
        QCoro::waitFor(APPCommonServer::removeFavWithVideoInfo(cb, "", "2001"));
        QCoro::waitFor(APPCommonServer::getFavStateByVideoInfo(cb, "", "2001"));
        // Each value matches the favourite state after its call: add true, state true, remove
        // false, state false.
        QCOMPARE(got, (QList<bool>{true, true, false, false}));

        // An unreadable answer and a transport failure still call back, with the unchanged value.
        got.clear();
        server->injectFailure("/favorite/delete", {standin::Failure::Kind::BrokenBody, 200, 0, 1});
        QCoro::waitFor(APPCommonServer::removeFavWithVideoInfo(cb, "1", "2"));
        server->injectFailure("/favorite/add", {standin::Failure::Kind::Status, 500, 0, 1});
        QCoro::waitFor(APPCommonServer::addFavWithVideoInfo(cb, "1", "2"));
        // A broken body on delete gives true and a 500 on add gives false, the same values the
        // signed-out calls gave.
        QCOMPARE(got, (QList<bool>{true, false}));

        // "code" as the text "200" is no success.
        HttpBody textCode;
        textCode.json = testjson::parse(R"({"header":{},"body":{"code":"200"}})");
        // The result is a present false, not an empty optional, when the answer is readable but
        // its code is text.
        QCOMPARE(APPCommonServer::favouriteSucceeded(textCode), std::optional<bool>(false));

        QCoro::waitFor(APPCommonServer::getUserCollection(
            "1", "20", [](int, const QString&) {}, [](const HttpBody&) {}));
        QCOMPARE(keys(last("/favorite/listfavorite").queryPairs()),
                 QString("pcode,version,region,lang,category,favorite_type,from_type,page,pagesize,sso_tk,"
                         "devid,source"));
        QCoro::waitFor(APPCommonServer::delFavData(
            "7,8", [](int, const QString&) {}, [](const HttpBody&) {}));
        // The ids go through unchanged as one comma-separated favorite_id.
        QCOMPARE(last("/favorite/multidelete").queryValue("favorite_id"), QString("7,8"));
        signOut();
    }

    void alertMessages() {
        // staticUrl turns each pair into /name/value and percent-encodes the value, so '/', '?'
        // and '#' cannot split the path. An empty map gives an empty string, and numbers are
        // written as text.
        QCOMPARE(APPCommonServer::staticUrl({}), QString());
        QCOMPARE(APPCommonServer::staticUrl({{"mod", "minfo"}}), QString("/mod/minfo"));
        QCOMPARE(APPCommonServer::staticUrl({{"city", "a/b?c#d"}, {"n", 1}}), QString("/city/a%2Fb%3Fc%23d/n/1"));
        // The alert page address is "/android" followed by the common parameters as path segments,
        // ending in ".mindex.html".
        QCOMPARE(APPCommonServer::alertInfoUrl(),
                 server->origin() + "/android/mod/minfo/ctl/message/act/index/pcode/011310000/version/1.0.2/"
                                    "region/CN/lang/chs.mindex.html");

        auto& manager = OVAlertMsgManager::_instance();
        // After the reset the first lookup answers with one text at once, and QTRY_VERIFY waits
        // until the table has loaded.
        manager.resetForTests();
        QCOMPARE(manager.getOVAlertMsgByAlertID(), QString("开通会员立享超值优惠"));
        QTRY_VERIFY(manager.isLoaded());
        const auto r = last("/android/mod/minfo/ctl/message/*");
        // The message request carries no query and no TK, but it does send an SSOTK header.
        QVERIFY(r.rawQuery.isEmpty());
        QVERIFY(r.header("TK").isEmpty());
        bool hasSsotk = false;
        for (const auto& h : r.headers)
            hasSsotk |= h.first.compare("SSOTK", Qt::CaseInsensitive) == 0;
        QVERIFY(hasSsotk); // sent, empty while signed out
        // Once loaded, lookups come from the table: a different text comes back and no request is
        // sent.
        server->clearRequests();
        QCOMPARE(manager.getOVAlertMsgByAlertID(), QString("会员专享 首月仅需9.9元"));
        // An entry that is plain text yields an empty dictionary.
        QVERIFY(jsonv::isEmpty(manager.getAlertMsgDicByAlertIndex("90010"))); // a plain-text entry
        QVERIFY(server->requests().isEmpty());

        // An empty table: not loaded, and the earlier text stays.
        server->route("GET", "/android/mod/minfo/ctl/message/*", [](const standin::Request&) {
            return standin::Reply::json(R"({"header":{},"body":{}})");
        });
        QCoro::waitFor(manager.requestOVAlertMessage());
        // The table already held is kept, so the text seen before the reload still answers.
        QVERIFY(!manager.isLoaded());
        QCOMPARE(manager.getOVAlertMsgByAlertID(), QString("会员专享 首月仅需9.9元"));
    }

    void purchasePages() {
        UrlCatcher catcher;
        // Opened URLs go to the catcher instead of a browser, and the scope guard unsets the
        // handler even if a check returns early.
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        const auto unsetHandler = qScopeGuard([] { QDesktopServices::unsetUrlHandler("http"); });
        QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page());
        QCOMPARE(catcher.opened.last().toString(QUrl::FullyEncoded),
                 server->origin() + "/v2/buy/package-group.html?vipId=1&ref=pc_client&ch=windows");
        // The movie id is percent-encoded, so its '&' stays part of the value.
        QCoro::waitFor(LaunchVipPurchase::launchTVODBuyH5Page("a&b"));
        QVERIFY(catcher.opened.last()
                    .toString(QUrl::FullyEncoded)
                    .endsWith("package-ondemind-group.html?moiveId=a%26b&vipId=1&ref=pc_client&ch=windows"));

        signIn();
        QCOMPARE(QCoro::waitFor(APPCommonLoginServer::getUserkey()), QString("uk-5f3a9c"));
        QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page());
        const QString page = server->origin() + "/v2/buy/package-group.html?vipId=1&ref=pc_client&ch=windows";
        // Signed in, the same page is wrapped in /User/sysCookie with the user key, and the page
        // address goes fully percent-encoded as next_action.
        QCOMPARE(catcher.opened.last().toString(QUrl::FullyEncoded),
                 server->origin() + "/User/sysCookie?userkey=uk-5f3a9c&next_action=" +
                     QString::fromLatin1(QUrl::toPercentEncoding(page)) + "&plat=pc");
        QCoro::waitFor(LaunchVipPurchase::launchAutoSubscribeH5Page());
        // The account page sits inside the query, so it is checked in decoded form.
        QVERIFY(catcher.opened.last().query(QUrl::FullyDecoded).contains("/account?ref=ruzev&totab=2"));
        signOut();
        // After sign-out no user key is returned.
        QCOMPARE(QCoro::waitFor(APPCommonLoginServer::getUserkey()), QString());
        QDesktopServices::unsetUrlHandler("http");
    }

    void userKeyAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("key");
        // Only errorCode as the text "0" together with a bean yields the key; a numeric 0 is
        // rejected like "1" or a missing bean.
        QTest::newRow("errorCode text 0") << QByteArray(R"({"errorCode":"0","bean":{"userKey":"uk-1"}})") << "uk-1";
        QTest::newRow("errorCode number 0") << QByteArray(R"({"errorCode":0,"bean":{"userKey":"uk-1"}})") << "";
        QTest::newRow("errorCode 1") << QByteArray(R"({"errorCode":"1","bean":{"userKey":"uk-1"}})") << "";
        QTest::newRow("no bean") << QByteArray(R"({"errorCode":"0"})") << "";
    }
    void userKeyAnswers() {
        QFETCH(QByteArray, answer);
        // The route added below would stay on the server, so the guard replaces the whole server
        // with a fresh one after each row.
        const auto freshRoutes = qScopeGuard([this] { server = testenv::startStandin(); });
        server->route("GET", "/web/profile/getUserkey",
                      [answer](const standin::Request&) { return standin::Reply::text(answer); });
        QTEST(QCoro::waitFor(APPCommonLoginServer::getUserkey()), "key");
    }

    // What the sign-in and registration forms send and get back never reaches the log: the
    // number, the SMS code, the captcha answer, the account name, the password, the new token.
    void signInFieldsNeverReachTheLog() {
        QStringList lines;
        // Every log line of any level is collected, and the guard clears the sink even if a check
        // fails.
        Log::setSink([&lines](Log::Level, const QString& l) { lines << l; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        // The reply holds a token, the number and a session id nested inside a JSON string, so
        // masking has to reach into answers as well as requests.
        server->route("POST", "/sdkAccount/formEcho", [](const standin::Request&) {
            return standin::Reply::text(R"({"errorCode":0,"sso_tk":"tok-77aa","bean":{"mobile":"13912345678",)"
                                        R"("ext":"{\"sessionId\":\"sess-88bb\"}"}})");
        });
        bool answered = false;
        QCoro::waitFor(KHttpNetWork::post(
            {{"version", "3.0"}, {"loginname", "13912345678"}, {"password", "Pw-99cc"}, {"code", "135790"},
             {"captchaId", "cid-11dd"}, {"captchaValue", "cv-22ee"}},
            {{"TK", "sig-33ff"}}, server->origin() + "/sdkAccount/formEcho", [&](const HttpBody&) { answered = true; },
            {}, ParamMap{{"mobile", "13912345678"}, {"smsCode", "135790"}}));
        QVERIFY(answered);
        const QString all = lines.join('\n');
        QVERIFY(all.contains("/sdkAccount/formEcho")); // it was logged
        // Every secret from the form, query, TK header and reply must be absent from all captured
        // lines.
        for (const char* secret : {"13912345678", "Pw-99cc", "135790", "cid-11dd", "cv-22ee", "sig-33ff", "tok-77aa",
                                   "sess-88bb"})
            QVERIFY2(!all.contains(QLatin1String(secret)), secret);
    }

    void updateChannel() {
        QList<QPair<QString, QVariant>> calls;
        // The one channel the launcher registers is the one the checker talks to.
        platform::Services::registerUpdateChannel(std::make_unique<RecordingChannel>(&calls, "ok"));
        // Neither check is awaited, yet both calls must already be recorded when the count is
        // checked below.
        UpdateChecker::checkMacUpdate();
        UpdateChecker::checkWinUpdate();
        QCOMPARE(QCoro::waitFor(UpdateChecker::initWinUpdate("http://feed/?platfrom=2")),
                 std::optional<QString>("ok"));
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].first, QString("checkMacUpdate"));
        // checkMacUpdate passes an empty string, checkWinUpdate passes no value, and initWinUpdate
        // passes a map whose feedUrl is the given address.
        QCOMPARE(calls[0].second, QVariant(QString("")));
        QVERIFY(!calls[1].second.isValid());
        QCOMPARE(calls[2].second.toMap().value("feedUrl").toString(), QString("http://feed/?platfrom=2"));
        // Registering again replaces the channel, so the empty answer of the new one is returned.
        platform::Services::registerUpdateChannel(std::make_unique<RecordingChannel>(&calls, std::nullopt));
        QCOMPARE(QCoro::waitFor(UpdateChecker::initWinUpdate("x")), std::nullopt);
    }
};

// Generates main for the test object; the moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestApiForm)
#include "tst_api_form.moc"
