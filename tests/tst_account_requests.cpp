// The account and passport requests byte for byte as the stand-in receives them, the typing of
// their replies, the failures, and the password's encryption round trip.
#include "api/common_params.h"
#include "api/knetwork_tool.h"
#include "api/service/account_service.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_account.h"
#include "endpoints_api.h"
#include "test_env.h"
#include "tools/storages.h"
#include "tools/util.h"
#include "view_models/user_view_model.h"

#include <QTest>

namespace {

QCoro::Task<bool> online() { co_return true; }
QCoro::Task<bool> offline() { co_return false; }

using Pairs = QList<QPair<QString, QString>>;

// "key=value" per pair; "*" in an expected value matches anything non-empty.
bool sameShape(const Pairs& got, const QStringList& expected, QString* why) {
    if (got.size() != expected.size()) {
        *why = QStringLiteral("%1 pairs, expected %2").arg(got.size()).arg(expected.size());
        return false;
    }
    for (int i = 0; i < got.size(); ++i) {
        const QString key = expected[i].section('=', 0, 0), value = expected[i].section('=', 1);
        if (got[i].first != key || (value == "*" ? got[i].second.isEmpty() : got[i].second != value)) {
            *why = QStringLiteral("pair %1: %2=%3, expected %4").arg(i).arg(got[i].first, got[i].second, expected[i]);
            return false;
        }
    }
    return true;
}

} // namespace

class TestAccountRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        SessionTokenStore::setServiceName("VoraDesktop-tst_account_requests");
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
        // Geo pairs go out in their stored order, before region and lang.
        Storages::setString("VoraDeviceGeo", R"({"country":"CN","province":"上海","city":"上海"})");
    }
    void init() {
        standin::resetAccountState();
        server->clearRequests();
        server->clearFailures();
        KNetWorkTool::instance().setConnectivityProbe(online);
    }

    // What the stand-in receives for each of the eleven requests.
    void requestTable() {
        enum class Sign { Account, Api, None };
        struct Row {
            const char* name;
            std::function<void()> send;
            QByteArray method;
            QString path;
            QStringList query, form;
            Sign sign;
        };
        const QString pcode = CommonParams::pcode();
        const QStringList common{"pcode=" + pcode, "version=1.0.2", "country=CN", "province=上海", "city=上海",
                                 "region=CN", "lang=chs"};
        const QString token = "tk-1893456000000";
        const QString devid = QCoro::waitFor(Util::getDeiviceId()); // "" where the platform has none
        const std::vector<Row> rows{
            {"QR create", [] { QCoro::waitFor(AccountService::requestQrcodeWithTk()); }, "GET",
             "/sdkAccount/createLoginQRCode/version/3.0", {"version=3.0", "plat=vora_cn_1601", "type=pc"}, {}, Sign::Account},
            {"QR poll", [] { QCoro::waitFor(AccountService::checkScanQrCodeResultWithTk("qr-9")); }, "GET",
             "/sdkAccount/checkLoginQRCode/version/3.0", {"version=3.0", "plat=vora_cn_1601", "type=pc", "guid=qr-9"}, {},
             Sign::Account},
            {"mobile check", [] { QCoro::waitFor(AccountService::getCheckMobileUrl("13800138000")); }, "GET",
             "/sdkAccount/checkMobileExists/mobile/13800138000", {"version=3.0"}, {}, Sign::Account},
            {"SMS code", [] { QCoro::waitFor(AccountService::getRequestSMS("13800138000", "shortloginreg", "", "")); },
             "GET", "/SdkAccount/clientSendCode",
             {"version=3.0", "mobile=13800138000", "plat=vora_cn_1601", "captchaType=2", "action=shortloginreg"}, {},
             Sign::Account},
            {"SMS code with captcha",
             [] { QCoro::waitFor(AccountService::getRequestSMS("13900139000", "reg", "cap-1", "97")); }, "GET",
             "/SdkAccount/clientSendCode",
             {"version=3.0", "mobile=13900139000", "plat=vora_cn_1601", "captchaType=2", "action=reg", "captchaId=cap-1",
              "captchaValue=97"},
             {}, Sign::Account},
            // The captcha pair goes only as a pair.
            {"SMS code with only a captcha id",
             [] { QCoro::waitFor(AccountService::getRequestSMS("13900139000", "reg", "cap-1", "")); }, "GET",
             "/SdkAccount/clientSendCode",
             {"version=3.0", "mobile=13900139000", "plat=vora_cn_1601", "captchaType=2", "action=reg"}, {},
             Sign::Account},
            {"SMS code with only a captcha value",
             [] { QCoro::waitFor(AccountService::getRequestSMS("13900139000", "reg", "", "97")); }, "GET",
             "/SdkAccount/clientSendCode",
             {"version=3.0", "mobile=13900139000", "plat=vora_cn_1601", "captchaType=2", "action=reg"}, {},
             Sign::Account},
            {"SMS sign-in", [] { QCoro::waitFor(AccountService::mobileShortRegAndLogin("13800138000", "246810")); },
             "POST", "/SdkAccount/mobileShortRegAndLogin", {},
             {"version=3.0", "mobile=13800138000", "code=246810", "plat=vora_cn_1601", "registService=shortloginreg",
              "profile=1"},
             Sign::Account},
            {"weak check", [] { QCoro::waitFor(AccountService::getIsweak("abc123")); }, "POST", "/sdkAccount/IsweakPwd", {},
             {"version=3.0", "password=" + Util::md5String("abc123")}, Sign::Account},
            {"registration", [] { QCoro::waitFor(AccountService::doRegister("13900139000", "abc123", "135790")); }, "POST",
             "/sdkAccount/regUser/version/3.0", {},
             {"version=3.0", "loginname=13900139000", "plat=vora_cn_1601", "password=*", "encrypt=1", "code=135790"},
             Sign::Account},
            {"captcha picture", [] { QCoro::waitFor(AccountService::postGeetestShow()); }, "POST", "/web/verify/GeetestShow",
             {}, {"imgType=webp"}, Sign::None},
            {"password sign-in", [] { QCoro::waitFor(AccountService::passwordLogin("13800138000", "Abc_123456")); },
             "POST", "/android/dynamic.php", QStringList{"mod=passport", "ctl=index", "act=newLogin"} + common,
             {"loginname=13800138000", "password=Abc_123456", "profile=1", "plat=vora_cn_1601", "devid=" + devid, "sign=*"},
             Sign::Api},
            {"profile", [token] { QCoro::waitFor(UserViewModel::requestUserInfo(token)); }, "GET", "/android/dynamic.php",
             QStringList{"mod=passport", "ctl=index", "act=getUserByTk", "tk=" + token} + common, {}, Sign::Api},
            {"token deletion", [] { UserInfoServer::loginOut({}); }, "POST", "/sdkAccount/delTokenAction", {},
             {"sso_tk=tk-1893456000000", "version=3.0"}, Sign::Account},
        };
        for (const Row& row : rows) {
            server->clearRequests();
            row.send();
            QTRY_VERIFY2(!server->requestsTo(row.path).isEmpty(), row.name);
            const standin::Request r = server->requestsTo(row.path).last();
            QString why;
            QVERIFY2(r.method == row.method, row.name);
            QVERIFY2(sameShape(r.queryPairs(), row.query, &why), qPrintable(QString(row.name) + ": query " + why));
            QVERIFY2(sameShape(r.formPairs(), row.form, &why), qPrintable(QString(row.name) + ": form " + why));
            QVERIFY2(r.header("SSOTK").isEmpty(), row.name);
            QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            switch (row.sign) {
            case Sign::Account:
                QVERIFY2(standin::accountRequestSigned(r, server->origin() + row.path), row.name);
                break;
            case Sign::Api: QVERIFY2(standin::apiTkValid(r), row.name); break;
            case Sign::None: QVERIFY2(r.header("TK").isEmpty(), row.name); break;
            }
        }
    }

    // The sign is the MD5 of version, name, password, device id and the salt of service.ini.
    void passwordSign() {
        const QString devid = QCoro::waitFor(Util::getDeiviceId());
        const auto reply = QCoro::waitFor(AccountService::passwordLogin("13800138000", "Abc_123456"));
        QVERIFY(reply.succeeded());
        const auto r = server->requestsTo("/android/dynamic.php").last();
        QCOMPARE(r.formValue("devid"), devid);
        QCOMPARE(r.formValue("sign"),
                 Util::md5String("1.0.2" + QString("13800138000") + "Abc_123456" + devid + standin::Server::passwordSalt()));
        QVERIFY(!reply.text("sso_tk").isEmpty());
        // A wrong password: the service's refusal, typed as a number.
        const auto refused = QCoro::waitFor(AccountService::passwordLogin("13800138000", "x"));
        QVERIFY(refused.counts());
        QVERIFY(!refused.succeeded());
        QCOMPARE(refused.message(), std::optional<QString>("用户名或密码错误"));
    }

    void replyTyping_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("declaredJson");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<bool>("captcha");
        QTest::addColumn<bool>("statusNumber1");
        QTest::addColumn<bool>("statusText1");
        QTest::addColumn<bool>("failed"); // the screens then say the service could not be reached
        QTest::newRow("number 0") << QByteArray(R"({"errorCode":0,"status":1})") << false << true << true << false << true << false << false;
        QTest::newRow("text 0 is a failure") << QByteArray(R"({"errorCode":"0","status":"1"})") << false << true << false << false << false << true << false;
        QTest::newRow("1149") << QByteArray(R"({"errorCode":1149})") << false << true << false << true << false << false << false;
        QTest::newRow("decoded by the client") << QByteArray(R"({"errorCode":0})") << true << false << false << false << false << false << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << false << false << false << false << false << true;
        QTest::newRow("cut JSON declared") << QByteArray(R"({"errorCode":0,"bean")") << true << false << false << false << false << false << true;
        QTest::newRow("a list") << QByteArray("[0]") << false << false << false << false << false << false << true;
        QTest::newRow("cut-off object") << QByteArray("{\"code\":0,\"msg\":\"") << false << false << false << false << false << false << true;
        QTest::newRow("cut-off object declared") << QByteArray("{\"code\":0,\"msg\":\"") << true << false << false << false << false << false << true;
        // Decoded by the client but no object: as unreadable as a cut answer.
        QTest::newRow("a list declared") << QByteArray("[1,2,3]") << true << false << false << false << false << false << true;
        QTest::newRow("null declared") << QByteArray("null") << true << false << false << false << false << false << true;
    }
    void replyTyping() {
        QFETCH(QByteArray, body);
        QFETCH(bool, declaredJson);
        QFETCH(bool, counts);
        QFETCH(bool, succeeded);
        QFETCH(bool, captcha);
        QFETCH(bool, statusNumber1);
        QFETCH(bool, statusText1);
        QFETCH(bool, failed);
        const AccountReply reply = AccountReply::fromBody(HttpBody::decode(body, declaredJson));
        QCOMPARE(reply.failed(), failed);
        QCOMPARE(reply.counts(), counts);
        QCOMPARE(reply.succeeded(), succeeded);
        QCOMPARE(reply.needsCaptcha(), captcha);
        QCOMPARE(reply.numberIs("status", 1), statusNumber1);
        QCOMPARE(reply.textIs("status", "1"), statusText1);
        QCOMPARE(reply.message(), std::nullopt); // no message: a toast shows nothing
    }

    void transportFailures() {
        server->injectFailure("/sdkAccount/IsweakPwd", {standin::Failure::Kind::Status, 500, 0, 1});
        const auto failed = QCoro::waitFor(AccountService::getIsweak("abc123"));
        QCOMPARE(failed.failureCode, std::optional<int>(-1));
        QCOMPARE(failed.failureMessage, QString("未知异常"));
        KNetWorkTool::instance().setConnectivityProbe(offline);
        const int before = server->requests().size();
        const auto off = QCoro::waitFor(AccountService::mobileShortRegAndLogin("13800138000", "123456"));
        QCOMPARE(off.failureCode, std::optional<int>(1000));
        QCOMPARE(off.failureMessage, QString("网络异常，请检查你的网络"));
        QCOMPARE(server->requests().size(), before); // nothing was sent
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo("tk-1")), QString("网络异常，请检查你的网络"));
    }

    // The profile counts only with errorCode "0" and status "1" as texts.
    void profileTyping_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("answer");
        QTest::newRow("number 0") << QByteArray(R"({"errorCode":0,"status":"1","message":"","bean":{"uid":"1"}})") << "";
        QTest::newRow("status 2") << QByteArray(R"({"errorCode":"0","status":"2","message":"账号已冻结","bean":{"uid":"1"}})")
                                  << "账号已冻结";
        QTest::newRow("number status") << QByteArray(R"({"errorCode":"0","status":1,"bean":{"uid":"1"}})") << "";
        QTest::newRow("not an object") << QByteArray("[]") << "";
        QTest::newRow("success") << QByteArray(R"({"errorCode":"0","status":"1","bean":{"uid":"77","nickname":"小澜"}})")
                                 << "success";
    }
    void profileTyping() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, answer);
        UserInfoServer::loginOut({});
        standin::accountState().profileReply = reply;
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo("tk-42")), answer);
        QCOMPARE(UserInfoServer::isLogin(), answer == "success");
        if (answer == "success") {
            // Exactly the bean, re-encoded.
            QCOMPARE(Storages::getString(UserInfoServer::kUserInfoKey), QString(R"({"uid":"77","nickname":"小澜"})"));
            QCOMPARE(UserInfoServer::getToken(), QString("tk-42"));
        }
        UserInfoServer::loginOut({});
    }

    // The password leaves encrypted; the stand-in's private key reads it back.
    void rsaRoundTrip() {
        const auto encrypted = QCoro::waitFor(Util::encodeString("Abc_密码123"));
        QVERIFY(encrypted);
        QVERIFY(!encrypted->contains("Abc"));
        QCOMPARE(standin::decryptWithTestKey(*encrypted), std::optional<QString>("Abc_密码123"));

        QVERIFY(QCoro::waitFor(AccountService::getRequestSMS("13900139000", "reg", "", "")).succeeded());
        const QString code = standin::accountState().codes.value("13900139000");
        const auto reply = QCoro::waitFor(AccountService::doRegister("13900139000", "Qwe_789", code));
        QVERIFY(reply.succeeded());
        QCOMPARE(standin::accountState().lastRegisteredPassword, QString("Qwe_789"));
        QVERIFY(!reply.beanText("sso_tk").isEmpty());
        // The body carried no clear password, and "+" and "/" of the Base64 stayed intact.
        const auto r = server->requestsTo("/sdkAccount/regUser/version/3.0").last();
        QVERIFY(!r.body.contains("Qwe_789"));
        QCOMPARE(standin::decryptWithTestKey(r.formValue("password")), std::optional<QString>("Qwe_789"));
    }

    // A number that could change the address stays one path segment.
    void mobileIsOnePathSegment() {
        QCoro::waitFor(AccountService::getCheckMobileUrl("138/../x?y"));
        QVERIFY(!server->requestsTo("/sdkAccount/checkMobileExists/mobile/*").isEmpty());
        QCOMPARE(server->requestsTo("/sdkAccount/checkMobileExists/mobile/*").last().rawQuery, QByteArray("version=3.0"));
    }

    void browserPages() {
        const QString o = server->origin();
        QCOMPARE(AccountService::termsUrl(), o + "/protocol/registerprotocol");
        QCOMPARE(AccountService::backPasswordUrl(),
                 o + "/user/backpwd?ver=3.0&lang=zh-cn&country=CN&plat=www&next_action=" +
                     QString::fromLatin1(QUrl::toPercentEncoding(o)));
    }
};

QTEST_MAIN(TestAccountRequests)
#include "tst_account_requests.moc"
