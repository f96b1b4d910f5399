#include "api/api_base.h"
#include "api/common_params.h"
#include "api/log_mask.h"
#include "api/request_params.h"
#include "api/service/app_api_service.h"
#include "api/service/app_play_api_service.h"
#include "api/tk_generator.h"
#include "endpoints_api.h"
#include "json_support.h"
#include "socket_buffers.h"
#include "throwaway_tls.h"
#include "test_env.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "base/service_config.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTranslator>

using Pairs = QList<QPair<QString, QString>>;

namespace {
QString md5(const QString& t) {
    return QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Md5).toHex());
}
QString apiTk(const QString& canonical, qint64 s) {
    const QString sec = QString::number(s);
    return md5(standin::Server::apiSignKey() + sec + canonical) + "." + sec + "." +
           standin::Server::apiAppId();
}
// The caller's own pairs: everything before the common query (no geo stored: 4 pairs).
Pairs ownPairs(const standin::Request& r) {
    Pairs p = r.queryPairs();
    return p.mid(0, p.size() - 4);
}
const Pairs kCommon{{"version", "1.0.2"}, {"pcode", "011310000"}, {"region", "CN"}, {"lang", "chs"}};
// How far the client may read ahead of what it has taken: the transport's read buffer, the HTTP
// layer's and its socket's, with room to spare.
constexpr qint64 kReadAheadAllowance = HttpTransport::kReadAheadBytes + 2 * 1024 * 1024;
// What a server may have sent beyond what the client read: whatever the socket buffers on both
// sides hold, up to their limits (a busy machine lets them grow that far).
qint64 bufferedAllowance() { return kReadAheadAllowance + socketbuffers::limitBytes(); }
// A POST carries a small form; a GET nothing.
std::optional<QByteArray> formFor(const QByteArray& method) {
    return method == "POST" ? std::optional<QByteArray>("a=1") : std::nullopt;
}
QList<QPair<QByteArray, QByteArray>> formHeadersFor(const QByteArray& method) {
    if (method != "POST") return {};
    return {{"Content-Type", "application/x-www-form-urlencoded"}};
}
} // namespace

class TestApiClient : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    // A hostile server sends from a thread of its own, as a remote one would: on the client's
    // thread it could only send while the client let it.
    standin::ServerThread hostile;

    standin::Request last(const QString& path) {
        const auto list = server->requestsTo(path);
        return list.isEmpty() ? standin::Request{} : list.last();
    }

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        server->route("GET", "/plain",
                      [](const standin::Request&) { return standin::Reply::text("<html>not json</html>"); });
        const QByteArray answer = R"({"header":{"error":{"code":0,"content":""}},"body":{"filler":"0123456789abcdef"}})";
        // A complete node list, but not with status 200.
        server->route("GET", "/cdn/accepted", [](const standin::Request&) {
            return standin::Reply::json(standin::Server::fixture("cdn_url.json"), 203);
        });
        for (const QByteArray method : {"GET", "POST"})
            server->route(method, "/limits", [answer](const standin::Request&) { return standin::Reply::json(answer); });
        QVERIFY(hostile.start([](standin::Server& s) {
            s.route("GET", "/sized", [](const standin::Request& r) {
                const int bytes = r.queryValue("bytes").toInt();
                QByteArray body = "{\"filler\":\"";
                body += QByteArray(bytes - body.size() - 2, 'x') + "\"}";
                return standin::Reply::json(body);
            });
        }));
    }
    void init() {
        server->clearRequests();
        hostile->clearRequests();
        server->clearFailures();
        Storages::remove("VoraDeviceGeo");
        tksign::setClockForTests({});
    }

    void commonQueryOrderAndReplacement() {
        // The caller's "version" keeps its place with the client's value; geo pairs follow pcode.
        Storages::setString("VoraDeviceGeo", R"({"country":"HK","lon":121.5,"city":"香港"})");
        auto m = QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/play/vlist",
                                                              {{"version", "9.9"}, {"pid", "1"}}));
        QCOMPARE(m.code, 0);
        const Pairs expected{{"version", "1.0.2"}, {"pid", "1"},     {"pcode", "011310000"},
                             {"country", "HK"},    {"lon", "121.5"}, {"city", "香港"},
                             {"region", "HK"},     {"lang", "chs"}};
        QCOMPARE(last("/play/vlist").queryPairs(), expected);

        Storages::remove("VoraDeviceGeo");
        QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/play/vlist", {{"pid", "2"}}));
        QCOMPARE(last("/play/vlist").queryPairs(), (Pairs{{"pid", "2"}} + kCommon));
        bool ssotk = false;
        for (const auto& h : last("/play/vlist").headers)
            ssotk |= h.first.compare("SSOTK", Qt::CaseInsensitive) == 0 && h.second.isEmpty();
        QVERIFY(ssotk); // signed out: sent, empty
    }

    void canonicalSortIsByWholePiece() {
        QCOMPARE(tksign::canonical({"pagesize=20", "page=1"}), QString("page=1&pagesize=20"));
        QCOMPARE(tksign::canonical({"a=1", "a-b=2"}), QString("a-b=2&a=1"));
        QCOMPARE(tksign::canonical({"b=1", "B=1", "é=1"}), QString("B=1&b=1&é=1"));
    }

    // Reals go out and are signed in one text form; the old padded forms sign differently.
    void realParameters_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldText");
        QTest::newRow("tiny") << 1e-7 << "1e-7" << "1e-07";
        QTest::newRow("server time") << 1700000000.0 << "1700000000.0" << "1.7e+09";
        QTest::newRow("whole") << 250.0 << "250.0" << "250.0";
        QTest::newRow("large") << 1.5e22 << "1.5e+22" << "1.5e+22";
        QTest::newRow("small") << 0.0000025 << "0.0000025" << "2.5e-06";
    }
    void realParameters() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, oldText);
        const ParamMap map{{"t", value}, {"a", 1}};
        QCOMPARE(params::encode(map), "t=" + QUrl::toPercentEncoding(text) + "&a=1");
        const QString tk = KGeneratorApp::generateNew(map, 1765000000);
        QCOMPARE(tk, apiTk("a=1&t=" + text, 1765000000));
        if (oldText != text) QVERIFY(tk != apiTk("a=1&t=" + oldText, 1765000000));
    }

    // Documents nested far too deep are unreadable answers, in an envelope's body or alone;
    // large answers are parsed away from the UI thread and arrive whole.
    void answersOfAnyDepthAndSize_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        const int levels = 100000;
        const QByteArray arrays = QByteArray(levels, '[') + QByteArray(levels, ']');
        QByteArray objects;
        for (int i = 0; i < levels; ++i) objects += "{\"a\":";
        objects += "1" + QByteArray(levels, '}');
        const QByteArray header = R"({"header":{"status":"1"},"body":)";
        QTest::newRow("arrays alone") << arrays << -1;
        QTest::newRow("objects alone") << objects << -1;
        QTest::newRow("arrays in the body") << header + arrays + "}" << -1;
        QTest::newRow("objects in the body") << header + objects + "}" << -1;
        QByteArray items;
        for (int i = 0; i < 5000; ++i) items += (i ? ",\"" : "\"") + QByteArray(40, 'x') + "\"";
        QTest::newRow("large body") << header + R"({"items":[)" + items + "]}}" << 0;
    }
    void answersOfAnyDepthAndSize() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QVERIFY(answer.size() > 64 * 1024);
        server->route("GET", "/answer", [answer](const standin::Request&) { return standin::Reply::json(answer); });
        const auto model = QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/answer"));
        QCOMPARE(int(model.code), code);
        if (code != 0) {
            QCOMPARE(model.content, QString("unknown error"));
            QVERIFY(!model.body);
            return;
        }
        QVERIFY(model.body);
        const JsonValue* items = jsonv::find(*model.body, "items");
        QVERIFY(items && items->is_array());
        QCOMPARE(items->get_array().size(), size_t(5000));
    }

    // A broken character in an answer costs that character, raw or escaped, never the answer.
    void brokenCharactersCostOnlyThemselves() {
        server->route("GET", "/broken-characters", [](const standin::Request&) {
            return standin::Reply::json("{\"header\":{},\"body\":{\"escaped\":\"a\\ud83db\",\"raw\":\"a\xFF" "b\"}}");
        });
        const auto model = QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/broken-characters"));
        QCOMPARE(model.code, 0);
        QVERIFY(model.body);
        QCOMPARE(QString::fromStdString(std::string(*jsonv::findString(*model.body, "escaped"))), QStringLiteral("a\uFFFDb"));
        QCOMPARE(QString::fromStdString(std::string(*jsonv::findString(*model.body, "raw"))), QStringLiteral("a\uFFFDb"));
    }

    void signatureVectors_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("plus is a blank, %2B a plus") << QByteArray("b=1%2B2&a=x+y") << QString("a=x y&b=1+2");
        QTest::newRow("& inside a value splits") << QByteArray("v=a%26b&k=1") << QString("b&k=1&v=a");
        QTest::newRow("path ended in ?") << QByteArray("&z=1&a=2") << QString("&a=2&z=1");
        QTest::newRow("utf-8 escapes") << QByteArray("n=%E5%B1%B1&m=1") << QString("m=1&n=山");
        QTest::newRow("leading U+FEFF kept")
            << QByteArray("%EF%BB%BFk=%EF%BB%BF1&a=2") << QStringLiteral("a=2&\uFEFFk=\uFEFF1");
    }
    void signatureVectors() {
        QFETCH(QByteArray, query);
        QFETCH(QString, canonical);
        QCOMPARE(TKGenerator::generate(query, 1765000000), apiTk(canonical, 1765000000));
    }

    void signedRequestsAreAcceptedByTheService_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plus") << "a+b c";
        QTest::newRow("base64") << "q1/Zx+9w==";
        QTest::newRow("ampersand and equals") << "x&y=z";
        QTest::newRow("chinese") << QString::fromUtf8("第1集 \x23"
                                                      "2?");
    }
    void signedRequestsAreAcceptedByTheService() {
        QFETCH(QString, value);
        auto m =
            QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/play/vlist", {{"pid", value}}));
        QCOMPARE(m.code, 0); // the service checked TK
        QCOMPARE(last("/play/vlist").queryValue("pid"), value);
        QVERIFY(!last("/play/vlist").rawQuery.contains('+'));
    }

    // A value placed in a path stays one segment of it: escaped, and sent either to exactly
    // that address or (for "." and "..", which QUrl and the HTTP layer would resolve whatever
    // their escape) not at all.
    void pathSegments_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<bool>("sent");
        QTest::newRow("plain") << "138" << "138" << true;
        QTest::newRow("slash") << "a/b" << "a%2Fb" << true;
        QTest::newRow("query and fragment") << "?x#y" << "%3Fx%23y" << true;
        QTest::newRow("percent") << "%41" << "%2541" << true;
        QTest::newRow("dot") << "." << "%2E" << false;
        QTest::newRow("two dots") << ".." << "%2E%2E" << false;
        QTest::newRow("three dots") << "..." << "..." << true;
        QTest::newRow("dots inside") << "a..b" << "a..b" << true;
        QTest::newRow("climbing through a slash") << "../x" << "..%2Fx" << true;
    }
    void pathSegments() {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QFETCH(bool, sent);
        QCOMPARE(params::pathSegment(value), escaped);
        HttpTransport transport(HttpTransport::Logging::None);
        const auto result = QCoro::waitFor(
            transport.send("GET", QUrl(server->origin() + "/seg/" + params::pathSegment(value) + "/end"), {}));
        QVERIFY(result.failed); // no such endpoint, or refused
        const auto requests = server->requests();
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent) QCOMPARE(requests.first().path, "/seg/" + value + "/end");
    }

    void pathEndingInQuestionMark() {
        const auto p = ApiBase::prepare(server->origin() + "/play/vlist?", {{"pid", "7"}});
        QVERIFY(p.address.contains("/play/vlist?&pid=7&version="));
        auto m =
            QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/play/vlist?", {{"pid", "7"}}));
        QCOMPARE(m.code, 0);
        QVERIFY(last("/play/vlist").rawQuery.startsWith("&pid=7"));
    }

    void twoRequestsInOneSecondShareS() {
        tksign::setClockForTests([] { return qint64(1765000123); });
        QCoro::waitFor(AppApiService::requestChannelWall());
        QCoro::waitFor(AppApiService::requestChannelWall());
        const auto list = server->requestsTo("/channel");
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].header("TK"), list[1].header("TK"));
        QVERIFY(list[0].header("TK").endsWith(".1765000123." + standin::Server::apiAppId().toUtf8()));
    }

    void envelopeDecoding_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("hasBody");
        QTest::newRow("empty header, body")
            << QByteArray(R"({"header":{},"body":{"a":1}})") << true << 0 << "" << true;
        QTest::newRow("content only")
            << QByteArray(R"({"header":{"error":{"content":"维护中"}}})") << true << 0 << "维护中" << false;
        QTest::newRow("error null, body null")
            << QByteArray(R"({"header":{"error":null},"body":null})") << true << 0 << "" << false;
        QTest::newRow("code and content")
            << QByteArray(R"({"header":{"error":{"code":1001,"content":"x"}},"body":[]})") << true << 1001
            << "x" << true;
        QTest::newRow("no header") << QByteArray(R"({"body":{}})") << false << 0 << "" << false;
        QTest::newRow("header not object") << QByteArray(R"({"header":"x"})") << false << 0 << "" << false;
        QTest::newRow("code as real")
            << QByteArray(R"({"header":{"error":{"code":0.0}}})") << false << 0 << "" << false;
        QTest::newRow("code as text")
            << QByteArray(R"({"header":{"error":{"code":"0"}}})") << false << 0 << "" << false;
        QTest::newRow("content as number")
            << QByteArray(R"({"header":{"error":{"content":5}}})") << false << 0 << "" << false;
        QTest::newRow("error not object")
            << QByteArray(R"({"header":{"error":3}})") << false << 0 << "" << false;
    }
    void envelopeDecoding() {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        auto model = ApiBaseModel::fromJSON(testjson::parse(json));
        QCOMPARE(model.has_value(), accepted);
        if (!accepted) return;
        QTEST(int(model->code), "code");
        QTEST(model->content, "content");
        QTEST(model->body.has_value(), "hasBody");
    }

    // The limits scaled down: connect 200 ms, receive 2 s. The connect limit must end once the
    // request has gone out, whatever the method; the receive limit runs on while data arrives.
    void timeLimits_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<int>("failure"); // -1 none, else a standin::Failure::Kind
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("code"); // 0 success, else the envelope's failure code
        const int slow = int(standin::Failure::Kind::Slow);
        const int drip = int(standin::Failure::Kind::Drip);
        QTest::newRow("GET answered after 600 ms") << QByteArray("GET") << false << slow << 600 << false << 0;
        QTest::newRow("POST answered after 600 ms") << QByteArray("POST") << true << slow << 600 << false << 0;
        QTest::newRow("empty POST answered after 600 ms") << QByteArray("POST") << false << slow << 600 << false << 0;
        QTest::newRow("GET body dripped over 1 s") << QByteArray("GET") << false << drip << 1000 << false << 0;
        QTest::newRow("POST body dripped over 1 s") << QByteArray("POST") << true << drip << 1000 << false << 0;
        QTest::newRow("GET silent for 2 s") << QByteArray("GET") << false << slow << 3500 << false << -2;
        QTest::newRow("empty POST silent for 2 s") << QByteArray("POST") << false << slow << 3500 << false << -2;
        QTest::newRow("connection refused") << QByteArray("GET") << false << -1 << 0 << true << -1;
    }
    void timeLimits() {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        QFETCH(int, failure);
        QFETCH(int, delayMs);
        QFETCH(bool, refused);
        QFETCH(int, code);
        QTest::failOnWarning(QRegularExpression("device not open"));
        if (failure >= 0) server->injectFailure("/limits", {standin::Failure::Kind(failure), 200, delayMs, 1});

        QString origin = server->origin();
        if (refused) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            origin = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
        }
        HttpTransport transport(HttpTransport::Logging::HeadersAndBody, {200, 2000});
        QList<QPair<QByteArray, QByteArray>> headers;
        if (method == "POST") headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
        const auto result = QCoro::waitFor(transport.send(method, QUrl(origin + "/limits"), headers,
                                                          withBody ? std::optional<QByteArray>("a=1") : std::nullopt));
        if (code == 0) {
            QVERIFY2(!result.failed, qPrintable(result.errorText));
            QVERIFY(result.body && result.body->object());
        } else {
            QVERIFY(result.failed);
            QCOMPARE(ApiBase::errorModel(result).code, code);
        }
    }

    void logMasking_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("answer key in another case") << "answer" << R"({"Token":"t-1","n":1})" << R"({"Token":"******","n":1})";
        QTest::newRow("answer access_token") << "answer" << R"({"access_token": "t-2"})" << R"({"access_token": "******"})";
        QTest::newRow("answer user_key pair") << "answer" << "user_key=k-3&n=1" << "user_key=******&n=1";
        QTest::newRow("answer USERKEY") << "answer" << R"({"USERKEY":"k-4"})" << R"({"USERKEY":"******"})";
        QTest::newRow("answer code") << "answer" << R"({"code":"246810"})" << R"({"code":"******"})";
        QTest::newRow("answer sso_tk") << "answer" << R"({"sso_tk":"t-5"})" << R"({"sso_tk":"******"})";
        QTest::newRow("answer password") << "answer" << R"({"password":"p-6"})" << R"({"password":"******"})";
        QTest::newRow("Set-Cookie header") << "Set-Cookie" << "sid=s-7; HttpOnly" << "******";
        QTest::newRow("set-cookie header") << "set-cookie" << "sid=s-7" << "******";
        QTest::newRow("address with user information")
            << "query" << "http://user:pass@host.example/p?a=1" << "http://host.example/p?a=1";
        QTest::newRow("address with a user only") << "query" << "https://user@host.example/" << "https://host.example/";
        QTest::newRow("@ further on is kept") << "query" << "http://host.example/p?m=a@b" << "http://host.example/p?m=a@b";

        // Keys by what they mean, in any case and spelling, in a query, a form body, JSON, JSON
        // inside a JSON text and an address inside a form value.
        const QStringList secretKeys{"token", "accessToken", "X_TK", "sso_tk", "SessionId", "ticket", "Password",
                                     "newpasswd", "pwd", "client_secret", "sign", "Signature", "auth_code",
                                     "captchaValue", "captchaId", "mobile", "loginname", "code", "CODE", "smsCode",
                                     "userKey"};
        for (const QString& key : secretKeys) {
            const QByteArray k = key.toUtf8();
            QTest::newRow(k + " in a query")
                << "query" << "https://h.example/p?a=1&" + key + "=s-1&b=2" << "https://h.example/p?a=1&" + key + "=******&b=2";
            QTest::newRow(k + " first in a form") << "query" << key + "=s-1&b=2" << key + "=******&b=2";
            QTest::newRow(k + " in JSON")
                << "answer" << "{\"" + key + "\":\"s-1\",\"n\":1}" << "{\"" + key + "\":\"******\",\"n\":1}";
            QTest::newRow(k + " in JSON inside a text")
                << "answer" << "{\"data\":\"{\\\"" + key + "\\\":\\\"s-1\\\"}\",\"n\":1}"
                << "{\"data\":\"{\\\"" + key + "\\\":\\\"******\\\"}\",\"n\":1}";
            QTest::newRow(k + " in an address in a form value")
                << "query" << QString("next=" + QUrl::toPercentEncoding("https://h.example/?" + key + "=s-1&x=1") + "&a=1")
                << QString("next=" + QUrl::toPercentEncoding("https://h.example/?" + key + "=******&x=1", "*") + "&a=1");
        }
        for (const QString key : {"pcode", "encode", "pid", "lang", "name", "codec"}) {
            QTest::newRow(key.toUtf8() + " is kept in a query") << "query" << "a=1&" + key + "=v-1" << "a=1&" + key + "=v-1";
            QTest::newRow(key.toUtf8() + " is kept in JSON") << "answer" << "{\"" + key + "\":\"v-1\"}" << "{\"" + key + "\":\"v-1\"}";
        }
        // An envelope's status number stays readable; the SMS code under the same name does not,
        // wherever it goes out, and a text code of an answer is still replaced.
        QTest::newRow("envelope code number") << "answer" << R"({"error":{"code":1001,"msg":"x"},"code":-2})"
                                              << R"({"error":{"code":1001,"msg":"x"},"code":-2})";
        QTest::newRow("envelope code beside a secret")
            << "answer" << R"({"code":0,"data":{"token":"t-1"}})" << R"({"code":0,"data":{"token":"******"}})";
        QTest::newRow("envelope code in JSON inside a text")
            << "answer" << "{\"data\":\"{\\\"code\\\":0}\"}" << "{\"data\":\"{\\\"code\\\":0}\"}";
        QTest::newRow("SMS code number in a form") << "query" << "mobile=1&code=246810&a=1" << "mobile=******&code=******&a=1";
        QTest::newRow("SMS code number in JSON of a form value")
            << "query" << QString("data=" + QUrl::toPercentEncoding(R"({"code":246810,"a":1})"))
            << QString("data=" + QUrl::toPercentEncoding(R"({"code":"******","a":1})", "*"));
        QTest::newRow("code object in an answer") << "answer" << R"({"code":{"v":1}})" << R"({"code":"******"})";
        QTest::newRow("smsCode number beside a code number")
            << "answer" << R"({"code":0,"smsCode":246810})" << R"({"code":0,"smsCode":"******"})";
        QTest::newRow("number value") << "answer" << R"({"userid":1,"token":123456,"n":2})" << R"({"userid":1,"token":"******","n":2})";
        QTest::newRow("object value") << "answer" << R"({"ticket":{"id":"t-9","n":[1,2]},"n":2})" << R"({"ticket":"******","n":2})";
        QTest::newRow("cut inside a secret") << "answer" << "{\"a\":1,\"token\":\"abcd" << "{\"a\":1,\"token\":\"******\"";
        QTest::newRow("JSON in a form value")
            << "query" << QString("data=" + QUrl::toPercentEncoding(R"({"password":"p-1","a":1})"))
            << QString("data=" + QUrl::toPercentEncoding(R"({"password":"******","a":1})", "*"));
        for (const QByteArray header : {"SSOTK", "TK", "Cookie", "Set-Cookie", "Authorization", "proxy-authorization",
                                        "X-Auth-Token", "Set-Cookie2", "X-Session-Id", "x-csrf-token", "X-SIGN"})
            QTest::newRow(header + " header") << QString(header) << "s-1" << "******";
        QTest::newRow("Content-Type header is kept") << "Content-Type" << "application/json" << "application/json";
        QTest::newRow("Location header is masked by key")
            << "Location" << "https://h.example/?tk=s-1&a=1" << "https://h.example/?tk=******&a=1";
        // ";" parts pairs as "&" does, with or without a blank after it.
        QTest::newRow("secret after ';' in a query") << "query" << "a=1;token=s-1" << "a=1;token=******";
        QTest::newRow("secret after '; ' in a query") << "query" << "a=1; token=s-1" << "a=1; token=******";
        QTest::newRow("secret after ';' in an answer") << "answer" << "a=1;token=x" << "a=1;token=******";
        QTest::newRow("Location header with a secret after ';'")
            << "Location" << "https://h.example/p?a=1;sso_tk=s-1" << "https://h.example/p?a=1;sso_tk=******";

        // Every shape a secret takes in addresses, header lines and messages, one secret a row;
        // the text around it stays readable.
        QTest::newRow("fragment access_token")
            << "query" << "https://h.example/cb#access_token=s-1&state=2" << "https://h.example/cb#access_token=******&state=2";
        QTest::newRow("fragment sso_tk") << "query" << "https://h.example/cb#sso_tk=s-1" << "https://h.example/cb#sso_tk=******";
        QTest::newRow("fragment of an address in a value")
            << "query" << "next=https://h.example/cb#sso_tk=s-1" << "next=https://h.example/cb#sso_tk=******";
        QTest::newRow("quoted value") << "query" << R"(token="s-1" a=1)" << R"(token="******" a=1)";
        QTest::newRow("quoted value with a blank") << "answer" << R"(a=1 token="s 1")" << R"(a=1 token="******")";
        QTest::newRow("address as a value")
            << "query" << "next=https://h.example/cb?sso_tk=s-1&a=1" << "next=https://h.example/cb?sso_tk=******&a=1";
        QTest::newRow("Refresh line")
            << "query" << "Refresh: 0; url=http://h.example/p?sso_tk=s-1" << "Refresh: 0; url=http://h.example/p?sso_tk=******";
        QTest::newRow("Refresh header")
            << "Refresh" << "0; url=http://h.example/p?sso_tk=s-1" << "0; url=http://h.example/p?sso_tk=******";
        QTest::newRow("refresh markup in an answer text")
            << "answer" << "{\"html\":\"<meta http-equiv=\\\"refresh\\\" content=\\\"0; url=http://h.example/p?sso_tk=s-1\\\">\"}"
            << "{\"html\":\"<meta http-equiv=\\\"refresh\\\" content=\\\"0; url=http://h.example/p?sso_tk=******\\\">\"}";
        QTest::newRow("name: value") << "query" << "token: s-1" << "token: ******";
        QTest::newRow("name = value") << "query" << "a = 1, token = s-1" << "a = 1, token = ******";
        QTest::newRow("name = quoted value") << "query" << R"(token = "s-1")" << R"(token = "******")";
        QTest::newRow("Authorization line") << "query" << "Authorization: Bearer s-1" << "Authorization: Bearer ******";
        QTest::newRow("Authorization line in an answer text")
            << "answer" << R"({"msg":"Authorization: Basic s-1","n":1})" << R"({"msg":"Authorization: Basic ******","n":1})";
        QTest::newRow("Authorization line, Digest")
            << "query" << R"(Authorization: Digest username="u", response="s-1")" << "Authorization: Digest ******";
        QTest::newRow("header lines") << "query" << "Authorization: Bearer s-1\nHost: h.example" << "Authorization: Bearer ******\nHost: h.example";
        QTest::newRow("encoded fragment in a value")
            << "query" << "next=https%3A%2F%2Fh.example%2Fcb%23access_token%3Ds-1" << "next=https%3A%2F%2Fh.example%2Fcb%23access_token%3D******";
        QTest::newRow("status number in an answer's message")
            << "answer" << R"({"msg":"error code: 1001"})" << R"({"msg":"error code: 1001"})";
        QTest::newRow("Cookie line") << "query" << "Cookie: sid=s-1; lang=zh" << "Cookie: ******";
        QTest::newRow("comma before a secret") << "query" << "a=1,token=s-1,b=2" << "a=1,token=******,b=2";
        QTest::newRow("comma and blank after a secret") << "query" << "token=s-1, uid=7" << "token=******, uid=7";
        QTest::newRow("comma inside a secret") << "query" << "ids=1,2&token=s-1,x" << "ids=1,2&token=******";
        QTest::newRow("address in a value, encoded twice")
            << "query"
            << QString("next=" + QUrl::toPercentEncoding(QUrl::toPercentEncoding("https://h.example/cb?sso_tk=s-1&a=1")))
            << QString("next=" + QUrl::toPercentEncoding(
                                     QUrl::toPercentEncoding("https://h.example/cb?sso_tk=******&a=1", "*"), "*"));
        // A quote that is never closed hides nothing after it; a secret's own open quote still
        // takes all the rest, as its end is unknown.
        for (const QString kind : {"query", "answer"}) {
            const QByteArray k = kind.toUtf8();
            QTest::newRow(k + ": secret after an open quote")
                << kind << "a=\" token=ZqBCDEFG&b=2" << "a=\" token=******&b=2";
            QTest::newRow(k + ": open quote of a secret") << kind << "a=1&token=\"s 1 b=2" << "a=1&token=\"******";
            QTest::newRow(k + ": name encoded twice") << kind << "%2573so_tk=s-1&a=1" << "%2573so_tk=******&a=1";
            // Decoded only once this name reads "%74oken" and names nothing; its value must still go.
            QTest::newRow(k + ": token encoded twice") << kind << "%2574oken=s-1&a=1" << "%2574oken=******&a=1";
        }
        QTest::newRow("plain text is kept")
            << "query" << "at 12:00, ids=1,2 see https://h.example/p?a=1#top" << "at 12:00, ids=1,2 see https://h.example/p?a=1#top";
    }
    void logMasking() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        if (kind == "answer") QTEST(LogMask::maskAnswer(text), "logged");
        else if (kind == "query") QTEST(LogMask::maskQuery(text), "logged");
        else QTEST(LogMask::maskHeader(kind.toLatin1(), text), "logged");
    }

    void largeAnswersAreLoggedInPart() {
        QStringList lines;
        Log::setSink([&lines](Log::Level, const QString& l) { lines << l; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        // 10 000 bytes of three-byte characters after a secret: the excerpt ends on a character.
        QByteArray big = "{\"token\":\"t-secret\",\"filler\":\"";
        while (big.size() < 10000 - 2) big += "山";
        big += "\"}";
        server->route("GET", "/big", [big](const standin::Request&) {
            auto reply = standin::Reply::json(big);
            reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("sid=cookie-secret")));
            return reply;
        });
        HttpTransport transport(HttpTransport::Logging::HeadersAndBody);
        const auto result = QCoro::waitFor(transport.send("GET", QUrl(server->origin() + "/big"), {}));
        QVERIFY(!result.failed);
        const QString all = lines.join('\n');
        QVERIFY(!all.contains("t-secret") && !all.contains("cookie-secret"));
        const auto text = std::find_if(lines.cbegin(), lines.cend(),
                                       [](const QString& l) { return l.startsWith("Response Text: "); });
        QVERIFY(text != lines.cend());
        const QString suffix = QString("… (%1 bytes)").arg(big.size());
        QVERIFY2(text->endsWith(suffix), qPrintable(text->right(40)));
        const QByteArray shown = text->mid(15, text->size() - 15 - suffix.size()).toUtf8();
        QVERIFY(shown.size() <= LogMask::kExcerptBytes);
        QVERIFY(shown.size() > LogMask::kExcerptBytes - 8);
        QVERIFY(!shown.contains("\xef\xbf\xbd")); // no broken character at the cut
    }

    // Limits scaled down for the test (the product's are 64 MiB and 60 s): 1 MiB, a deadline
    // of 1.5 s besides an idle limit of 3 s. Passing a limit ends the connection: the server
    // manages to send little more than the limit (what the buffers between hold), however fast
    // it sends, and sees the connection closed.
    void answerLimits_data() {
        QTest::addColumn<QByteArray>("method"); // a POST carries a form, so it follows redirects itself
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<int>("code"); // the envelope's failure code; 0 when the answer is taken
        QTest::newRow("endless answer") << QByteArray("GET") << "/hostile/endless" << true << false << -1;
        QTest::newRow("endless text answer") << QByteArray("GET") << "/hostile/endless?type=text/html" << true << false << -1;
        QTest::newRow("announced as too large") << QByteArray("GET") << "/hostile/endless?length=104857600" << true << false << -1;
        // Refused from the header alone: nothing more comes that reading could count.
        QTest::newRow("announced as too large, then silent")
            << QByteArray("GET") << "/hostile/drip?ms=100000&length=104857600" << true << false << -1;
        QTest::newRow("one byte every 100 ms") << QByteArray("GET") << "/hostile/drip?ms=100" << false << true << -2;
        QTest::newRow("exactly at the limit") << QByteArray("GET") << "/sized?bytes=1048576" << false << false << 0;
        QTest::newRow("one byte past the limit") << QByteArray("GET") << "/sized?bytes=1048577" << true << false << -1;
        QTest::newRow("endless answer to a form") << QByteArray("POST") << "/hostile/endless" << true << false << -1;
        QTest::newRow("answer to a form announced as too large")
            << QByteArray("POST") << "/hostile/endless?length=104857600" << true << false << -1;
    }
    void answerLimits() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, tooLarge);
        QFETCH(bool, timedOut);
        QFETCH(int, code);
        constexpr qint64 kLimit = 1024 * 1024;
        HttpTransport transport(HttpTransport::Logging::HeadersAndBody, {1000, 3000, 1500});
        transport.setMaxAnswerBytesForTests(kLimit);
        const auto result = QCoro::waitFor(transport.send(method, QUrl(hostile->origin() + path), formHeadersFor(method), formFor(method)));
        QCOMPARE(result.tooLarge, tooLarge);
        QCOMPARE(result.timedOut, timedOut);
        QCOMPARE(result.failed, code != 0);
        if (code == 0) {
            QVERIFY(result.body && result.body->object());
            return;
        }
        QVERIFY(!result.body);
        QCOMPARE(ApiBase::errorModel(result).code, code);
        QVERIFY2(result.errorText.contains(tooLarge ? "larger than 1048576 bytes" : "not complete within 1.5 s"),
                 qPrintable(result.errorText));
        if (!path.startsWith("/hostile/")) return;
        QCOMPARE(hostile->streams().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(hostile->streams().first().closed, 20000);
        const qint64 sent = hostile->streams().first().bytesSent;
        QVERIFY2(sent <= kLimit + bufferedAllowance(), qPrintable(QString::number(sent)));
    }

    // A client whose thread is busy elsewhere (painting, say) stops reading for a while: the
    // network thread stops with it instead of reading on into memory, whether the request
    // carries a form or not.
    void answersAreNotReadAheadOfTheClient_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("form") << QByteArray("POST");
    }
    void answersAreNotReadAheadOfTheClient() {
        QFETCH(QByteArray, method);
        HttpTransport transport(HttpTransport::Logging::None);
        auto pending = transport.send(method, QUrl(hostile->origin() + "/hostile/endless"), formHeadersFor(method), formFor(method));
        const auto stream = [this] { return hostile->streams().value(0); };
        // What the client has read: what the server sent less what the kernel holds of it. The
        // kernel is asked first, so what is sent in between counts as read, never the reverse.
        const auto read = [this, &stream]() -> std::optional<qint64> {
            const auto held = socketbuffers::heldBytes(hostile->port(), stream().clientPort);
            if (!held) return std::nullopt;
            return stream().bytesSent - *held;
        };
        const QDeadlineTimer bound(30000);
        while (stream().bytesSent < 1024 * 1024 && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const auto before = read();
        QVERIFY(before);
        QVERIFY(*before < HttpTransport::kMaxAnswerBytes);
        QThread::msleep(1000); // the client's thread does something else meanwhile
        const auto after = read();
        QVERIFY(after);
        QVERIFY2(*after - *before <= kReadAheadAllowance, qPrintable(QString::number(*after - *before)));
        const auto result = QCoro::waitFor(std::move(pending));
        QVERIFY(result.tooLarge);
        QTRY_VERIFY_WITH_TIMEOUT(stream().closed, 20000);
        QVERIFY2(stream().bytesSent <= HttpTransport::kMaxAnswerBytes + bufferedAllowance(),
                 qPrintable(QString::number(stream().bytesSent)));
    }

    // A request carrying a token, a signature or a cookie follows a redirect only to its own
    // scheme, host and port; without secrets it follows to another host; other schemes never.
    void redirects_data() {
        QTest::addColumn<QString>("target"); // "same", "other" or an address
        QTest::addColumn<QString>("secrets"); // "none", or where the secret headers go: "last", "first"
        QTest::addColumn<bool>("followed");
        QTest::newRow("same host with secrets") << "same" << "last" << true;
        QTest::newRow("other host with secrets") << "other" << "last" << false;
        QTest::newRow("other host, secrets before a plain header") << "other" << "first" << false;
        QTest::newRow("other host without secrets") << "other" << "none" << true;
        QTest::newRow("file scheme") << "file:///etc/passwd" << "none" << false;
        QTest::newRow("ftp scheme") << "ftp://127.0.0.1/x" << "last" << false;
    }
    void redirects() {
        QFETCH(QString, target);
        QFETCH(QString, secrets);
        QFETCH(bool, followed);
        auto other = testenv::startStandin();
        QVERIFY(other);
        // Starting it pointed the service settings at it: back to `server`.
        ServiceConfig::instance().reload(server->writeServiceIni(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        const QString to = target == "same" ? server->origin() + "/ping"
                           : target == "other" ? other->origin() + "/ping" : target;
        const QList<QPair<QByteArray, QByteArray>> secret{
            {"SSOTK", "tok-secret"}, {"TK", "sig-secret"}, {"Cookie", "sid=cookie-secret"}};
        const QList<QPair<QByteArray, QByteArray>> plain{{"Accept", "*/*"}};
        const auto headers = secrets == "none" ? plain : secrets == "first" ? secret + plain : plain + secret;
        HttpTransport transport(HttpTransport::Logging::Headers);
        const QUrl url(server->origin() + "/hostile/redirect?to=" + QUrl::toPercentEncoding(to));
        const auto result = QCoro::waitFor(transport.send("GET", url, headers));
        QCOMPARE(!result.failed, followed);
        if (followed) QCOMPARE(result.body ? result.body->toText() : QString(), QString("pong"));
        if (target == "same") QCOMPARE(server->requestsTo("/ping").last().header("TK"), QByteArray("sig-secret"));
        for (const auto& r : other->requests())
            for (const QByteArray name : {"SSOTK", "TK", "Cookie"}) QVERIFY(r.header(name).isEmpty());
        if (target == "other") QCOMPARE(other->requests().size(), followed ? 1 : 0);

        // The signed client's requests carry SSOTK and TK: never to another host.
        if (target == "other") {
            const auto m = QCoro::waitFor(ApiBase::sharedInstance().get(url.toString()));
            QCOMPARE(m.code, -1);
            QCOMPARE(other->requests().size(), followed ? 1 : 0);
        }
    }

    // A 307 or 308 sends the form again: one that carries a password or an SMS code stays with
    // its own host, like a request with a token header. 301 and 302 turn a POST into a GET, 303
    // turns it into a GET whatever it was; the form goes no further then.
    void redirectedForms_data() {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameHost");
        QTest::addColumn<QByteArray>("followedAs"); // empty: not followed
        QTest::newRow("password form") << QByteArray("loginname=n-1&password=p-secret&plat=x") << 307 << false
                                       << QByteArray();
        QTest::newRow("SMS code form") << QByteArray("mobile=m-secret&code=246810") << 308 << false << QByteArray();
        QTest::newRow("password form, own host") << QByteArray("loginname=n-1&password=p-secret") << 307 << true
                                                 << QByteArray("POST");
        QTest::newRow("harmless form, 307") << QByteArray("a=1&b=2") << 307 << false << QByteArray("POST");
        QTest::newRow("harmless form, 308") << QByteArray("a=1&b=2") << 308 << false << QByteArray("POST");
        QTest::newRow("harmless form, 302") << QByteArray("a=1&b=2") << 302 << false << QByteArray("GET");
        QTest::newRow("harmless form, 303") << QByteArray("a=1&b=2") << 303 << false << QByteArray("GET");
    }
    void redirectedForms() {
        QFETCH(QByteArray, form);
        QFETCH(int, status);
        QFETCH(bool, sameHost);
        QFETCH(QByteArray, followedAs);
        auto other = testenv::startStandin();
        QVERIFY(other);
        ServiceConfig::instance().reload(server->writeServiceIni(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        standin::Server& target = sameHost ? *server : *other;
        for (const char* method : {"GET", "POST"})
            target.route(method, "/taken", [](const standin::Request&) { return standin::Reply::text("taken"); });
        // Two hops: the second redirect is followed by the same rules as the first.
        const QString to = target.origin() + "/taken";
        server->route("POST", "/moved", [this, status](const standin::Request&) {
            auto reply = standin::Reply::text("moved", status);
            reply.headers.append({QByteArray("Location"), (server->origin() + "/moved-on").toUtf8()});
            return reply;
        });
        for (const char* method : {"GET", "POST"})
            server->route(method, "/moved-on", [to, status](const standin::Request&) {
                auto reply = standin::Reply::text("moved", status);
                reply.headers.append({QByteArray("Location"), to.toUtf8()});
                return reply;
            });
        HttpTransport transport(HttpTransport::Logging::None);
        const QList<QPair<QByteArray, QByteArray>> headers{
            {"Content-Type", "application/x-www-form-urlencoded"}};
        const auto result = QCoro::waitFor(transport.send("POST", QUrl(server->origin() + "/moved"), headers, form));
        const bool followed = !followedAs.isEmpty();
        QVERIFY2(result.failed != followed, qPrintable(result.errorText));
        QCOMPARE(other->requests().size(), !sameHost && followed ? 1 : 0);
        // The first hop is always to the same host, and followed here, not by the HTTP layer: a
        // form turned into a GET goes without its body and without the headers that describe it.
        // (The HTTP layer now and then sends twice a request whose redirect it follows itself.)
        const auto hop = server->requestsTo("/moved-on");
        QVERIFY(!hop.isEmpty());
        const bool resent = status == 307 || status == 308;
        for (const standin::Request& r : hop) {
            QCOMPARE(r.method, resent ? QByteArray("POST") : QByteArray("GET"));
            QCOMPARE(r.body, resent ? form : QByteArray());
            QCOMPARE(r.header("Content-Type"), resent ? QByteArray("application/x-www-form-urlencoded") : QByteArray());
            QCOMPARE(r.header("Content-Length"), resent ? QByteArray::number(form.size()) : QByteArray());
        }
        if (!followed) return;
        QCOMPARE(result.body ? result.body->toText() : QString(), QString("taken"));
        const auto taken = target.requestsTo("/taken");
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().method, followedAs);
        QCOMPARE(taken.first().body, followedAs == "POST" ? form : QByteArray());
    }

    // A form's redirect to a relative address goes where a browser would take it: resolved
    // against the address that answered with it, which need not be the first one.
    void relativeRedirectsOfForms_data() {
        QTest::addColumn<QString>("location"); // "@other/…": an address on the other host
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("onOther"); // where the form ends
        QTest::newRow("path") << "/rel/end" << 307 << false;
        QTest::newRow("sibling with a query") << "end?x=1" << 307 << false;
        QTest::newRow("parent") << "../rel/end" << 308 << false;
        QTest::newRow("sibling, turned into a GET") << "end" << 302 << false;
        QTest::newRow("against the host redirected to") << "@other/rel/redirect?to=end" << 307 << true;
    }
    void relativeRedirectsOfForms() {
        QFETCH(QString, location);
        QFETCH(int, status);
        QFETCH(bool, onOther);
        auto other = testenv::startStandin();
        QVERIFY(other);
        ServiceConfig::instance().reload(server->writeServiceIni(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        for (standin::Server* s : {server.get(), other.get()}) {
            for (const char* method : {"GET", "POST"}) {
                s->route(method, "/rel/redirect", [status](const standin::Request& r) {
                    auto reply = standin::Reply::text("moved", status);
                    reply.headers.append({QByteArray("Location"), r.queryValue("to").toUtf8()});
                    return reply;
                });
                s->route(method, "/rel/end", [](const standin::Request&) { return standin::Reply::text("taken"); });
            }
        }
        location.replace("@other", other->origin());
        const QByteArray form("a=1&b=2");
        HttpTransport transport(HttpTransport::Logging::None);
        const QUrl url(server->origin() + "/rel/redirect?to=" + QUrl::toPercentEncoding(location));
        const auto result = QCoro::waitFor(transport.send("POST", url, formHeadersFor("POST"), form));
        QVERIFY2(!result.failed, qPrintable(result.errorText));
        QCOMPARE(result.body ? result.body->toText() : QString(), QString("taken"));
        const auto ends = (onOther ? *other : *server).requestsTo("/rel/end");
        QCOMPARE(ends.size(), 1);
        QCOMPARE((onOther ? *server : *other).requestsTo("/rel/end").size(), 0);
        const bool resent = status == 307 || status == 308;
        QCOMPARE(ends.first().method, resent ? QByteArray("POST") : QByteArray("GET"));
        QCOMPARE(ends.first().body, resent ? form : QByteArray());
        if (location.startsWith("end?")) QCOMPARE(ends.first().rawQuery, QByteArray("x=1"));
    }

    // Over TLS, with a certificate only this test's transport trusts (verification stays on): a
    // form's redirect from https to http is refused, whatever it would be sent as; to https it
    // is followed.
    void formRedirectsFromHttps_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toHttps");
        QTest::newRow("307 to http") << 307 << false;
        QTest::newRow("302 to http") << 302 << false;
        QTest::newRow("307 to https") << 307 << true;
        QTest::newRow("302 to https") << 302 << true;
    }
    void formRedirectsFromHttps() {
        QFETCH(int, status);
        QFETCH(bool, toHttps);
        const auto identity = standin::makeThrowawayTlsIdentity();
        QVERIFY(identity);
        standin::Server secure;
        secure.setTls(identity->certificate, identity->key);
        QVERIFY(secure.listen());
        QVERIFY(secure.origin().startsWith("https://"));
        const QString to = (toHttps ? secure.origin() : server->origin()) + "/taken";
        secure.route("POST", "/moved", [to, status](const standin::Request&) {
            auto reply = standin::Reply::text("moved", status);
            reply.headers.append({QByteArray("Location"), to.toUtf8()});
            return reply;
        });
        for (standin::Server* s : {&secure, server.get()})
            for (const char* method : {"GET", "POST"})
                s->route(method, "/taken", [](const standin::Request&) { return standin::Reply::text("taken"); });
        const QByteArray form("a=1&b=2");
        const QUrl url(secure.origin() + "/moved");

        // A transport that does not trust the certificate gets nothing from the server.
        HttpTransport untrusting(HttpTransport::Logging::None);
        QVERIFY(QCoro::waitFor(untrusting.send("POST", url, formHeadersFor("POST"), form)).failed);
        QCOMPARE(secure.requests().size(), 0);

        HttpTransport transport(HttpTransport::Logging::None);
        transport.trustCertificateForTests(identity->certificate);
        const auto result = QCoro::waitFor(transport.send("POST", url, formHeadersFor("POST"), form));
        QCOMPARE(secure.requestsTo("/moved").size(), 1);
        QCOMPARE(secure.requestsTo("/moved").first().body, form);
        QCOMPARE(server->requestsTo("/taken").size(), 0);
        if (!toHttps) {
            QVERIFY(result.failed);
            QCOMPARE(result.errorText, QString("Redirect to another address refused"));
            QCOMPARE(secure.requestsTo("/taken").size(), 0);
            return;
        }
        QVERIFY2(!result.failed, qPrintable(result.errorText));
        QCOMPARE(result.body ? result.body->toText() : QString(), QString("taken"));
        QCOMPARE(secure.requestsTo("/taken").size(), 1);
    }

    // A server that redirects for ever is followed the same number of times whoever follows
    // the redirects: the transport (a form), the HTTP layer (no form), or both in turn (a form
    // whose redirect turns it into a GET). The hops are numbered: the HTTP layer sometimes sends
    // one hop's request twice, which is not one more redirect.
    void redirectLoopsEnd_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::newRow("form, 307") << QByteArray("POST") << 307;
        QTest::newRow("form, 308") << QByteArray("POST") << 308;
        QTest::newRow("form, 302") << QByteArray("POST") << 302;
        QTest::newRow("form, 303") << QByteArray("POST") << 303;
        QTest::newRow("GET, 302") << QByteArray("GET") << 302;
        QTest::newRow("GET, 307") << QByteArray("GET") << 307;
    }
    void redirectLoopsEnd() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        for (const char* m : {"GET", "POST"})
            server->route(m, "/loop", [this, status](const standin::Request& r) {
                auto reply = standin::Reply::text("again", status);
                const int next = r.queryValue("hop").toInt() + 1;
                reply.headers.append({QByteArray("Location"), (server->origin() + "/loop?hop=" + QString::number(next)).toUtf8()});
                return reply;
            });
        // The toolkit in another language words its own errors differently: the client's text
        // stays its own.
        struct Localised final : QTranslator {
            bool isEmpty() const override { return false; }
            QString translate(const char*, const char* source, const char*, int) const override
            {
                return QStringLiteral("«") + QString::fromUtf8(source) + QStringLiteral("»");
            }
        } localised;
        QCoreApplication::installTranslator(&localised);
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&localised); });
        HttpTransport transport(HttpTransport::Logging::None);
        const auto result = QCoro::waitFor(transport.send(method, QUrl(server->origin() + "/loop"), formHeadersFor(method), formFor(method)));
        QSet<int> hops;
        for (const auto& r : server->requestsTo("/loop")) hops.insert(r.queryValue("hop").toInt());
        QCOMPARE(hops.size(), 1 + HttpTransport::kMaxRedirects); // 0 (the request itself) to the last redirect followed
        QCOMPARE(*std::max_element(hops.cbegin(), hops.cend()), HttpTransport::kMaxRedirects);
        QVERIFY(result.failed);
        QCOMPARE(result.errorText, QString("Too many redirects"));
        // The JSON client's envelope carries the text on.
        if (method == "GET") {
            const ApiBaseModel envelope = QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/loop"));
            QCOMPARE(envelope.code, -1);
            QCOMPARE(envelope.content, QString("Too many redirects"));
        }
    }

    void failuresBecomeEnvelopes() {
        auto& transport = ApiBase::sharedInstance().transport();
        const HttpTimeouts saved = transport.timeouts();
        transport.setTimeouts({5000, 300});
        server->injectFailure("/channel", {standin::Failure::Kind::Slow, 200, 1500, 1});
        auto slow = QCoro::waitFor(AppApiService::requestChannelWall());
        transport.setTimeouts(saved);
        QCOMPARE(slow.code, -2);
        QVERIFY(!slow.body);
        QVERIFY(!slow.content.isEmpty());

        server->injectFailure("/channel", {standin::Failure::Kind::Status, 500, 0, 1});
        auto failed = QCoro::waitFor(AppApiService::requestChannelWall());
        QCOMPARE(failed.code, -1);
        QVERIFY(!failed.body);

        auto plain = QCoro::waitFor(ApiBase::sharedInstance().get(server->origin() + "/plain"));
        QCOMPARE(plain.code, -1);
        QCOMPARE(plain.content, QString("unknown error"));

        server->injectFailure("/channel", {standin::Failure::Kind::BrokenBody, 200, 0, 1});
        auto broken = QCoro::waitFor(AppApiService::requestChannelWall());
        QCOMPARE(broken.code, -1);
        QCOMPARE(broken.content, QString("unknown error"));

        // Only http and https are fetched.
        auto other = QCoro::waitFor(ApiBase::sharedInstance().get("file:///etc/passwd"));
        QCOMPARE(other.code, -1);
    }

    void catalogueClientsAddresses() {
        QCoro::waitFor(AppApiService::requestFilterList(true));
        QCOMPARE(server->requestsTo("/filtervip/list").size(), 1);
        QCoro::waitFor(AppApiService::requestFilterList(false));
        QCOMPARE(server->requestsTo("/filter/list").size(), 1);

        QCoro::waitFor(AppApiService::requestVarietyList("88", ""));
        QCOMPARE(ownPairs(last("/play/vlist")), (Pairs{{"pid", "88"}}));
        QCoro::waitFor(AppApiService::requestVarietyList("88", "2024"));
        QCOMPARE(ownPairs(last("/play/vlist")), (Pairs{{"pid", "88"}, {"year", "2024"}}));

        auto home = QCoro::waitFor(DynamicApiService::requestChannelData("3000", "p1"));
        QCOMPARE(home.code, 0);
        QCOMPARE(ownPairs(last("/android/dynamic.php")),
                 (Pairs{{"mod", "mob"}, {"ctl", "home55"}, {"act", "index"}}));
        QCoro::waitFor(DynamicApiService::requestChannelData("2", ""));
        QCOMPARE(ownPairs(last("/android/dynamic.php")),
                 (Pairs{{"mod", "mob"}, {"ctl", "channelindex55"}, {"act", "index"}, {"pageid", ""}}));
        auto geo = QCoro::waitFor(DynamicApiService::requestGeoLocationData());
        QCOMPARE(ownPairs(last("/android/dynamic.php")),
                 (Pairs{{"luamod", "main"}, {"mod", "mob"}, {"ctl", "geo"}, {"act", "index"}}));
        QVERIFY(geo.body && jsonv::find(*geo.body, "result"));
        QCOMPARE(QCoro::waitFor(DynamicApiService::requestLaunchAppApiData()).code, 0);
        QCOMPARE(ownPairs(last("/android/dynamic.php")),
                 (Pairs{{"mod", "minfo"}, {"ctl", "apistatus"}, {"act", "index"}}));
    }

    void staticListPaths() {
        const QString base = server->origin() + "/android";
        QCOMPARE(PomerApiService::filterVideoListUrl("2", "", false, 1, ""),
                 base + "/mod/mob/ctl/listalbum60/act/index/src/1/cg/2//ph/420029/pn/1/ps/32/uid/0/vip/0/"
                        "pcode/011310000/version/1.0.2/lang/chs/region/CN.mindex.html");
        QCOMPARE(PomerApiService::filterVideoListUrl("2", "area/1/year/2024", true, 3, "10086"),
                 base +
                     "/mod/mob/ctl/listalbum60/act/index/src/1/cg/2/area/1/year/2024/ph/420029/pt/141003/pn/"
                     "3/ps/32/uid/10086/vip/1/pcode/011310000/version/1.0.2/lang/chs/region/CN.mindex.html");
        QCOMPARE(PomerApiService::leaderBoardUrl("2"),
                 base + "/mod/mob/ctl/dayplaytop/act/index/cid/2/pcode/011310000/version/1.0.2/lang/chs/"
                        "region/CN.mindex.html");

        // Server-given values cannot add segments, a query or a fragment.
        Storages::setString("VoraDeviceGeo", "{\"country\":\"CN\",\"city\":\"a/b?c#d\"}");
        QCOMPARE(PomerApiService::leaderBoardUrl("1/../x"),
                 base + "/mod/mob/ctl/dayplaytop/act/index/cid/1%2F..%2Fx/pcode/011310000/version/1.0.2/"
                        "country/CN/city/a%2Fb%3Fc%23d/lang/chs/region/CN.mindex.html");

        auto m = QCoro::waitFor(PomerApiService::requestLeaderBoardVideoList("2"));
        QCOMPARE(m.code, 0); // the common query is appended and signed
        const auto r = last("/android/mod/mob/ctl/dayplaytop/*");
        QCOMPARE(r.queryValue("city"), QString("a/b?c#d"));
        QCOMPARE(QCoro::waitFor(PomerApiService::requestFilterVideoList("2", "", false, 1, "")).code, 0);
    }

    void playClientsQueries() {
        auto info = QCoro::waitFor(AppPlayApiService::requestPlayInfo(
            "1765000000.5", "10086", "2", "1001", "2001", "720p", {{"rate", "1080p"}, {"extra", "1"}}));
        QVERIFY(info && info->videoInfo);
        const Pairs own = ownPairs(last("/play"));
        QCOMPARE(own.size(), 12);
        QStringList keys;
        for (const auto& p : own)
            keys << p.first;
        QCOMPARE(keys, QStringList({"tss", "playid", "tm", "devid", "uid", "cid", "zid", "pid", "vid",
                                    "jailbreak", "rate", "extra"}));
        QCOMPARE(own[10].second, QString("1080p"));

        QVERIFY(QCoro::waitFor(AppPlayApiService::requestUseVoucher("10086", "山河故人", "1001")));
        QCOMPARE(ownPairs(last("/yuanxian/updTicket")),
                 (Pairs{{"uid", "10086"}, {"name", "山河故人"}, {"type", "0"}, {"pid", "1001"}, {"id", ""}}));

        auto wm = QCoro::waitFor(AppWaterMarkApiService::requestWaterMark("2", "1001"));
        QVERIFY(wm && wm->result && wm->result->data && !wm->result->data->empty());
        QCOMPARE(ownPairs(last("/android/dynamic.php")), (Pairs{{"luamod", "main"},
                                                                {"mod", "mob"},
                                                                {"ctl", "waterMark"},
                                                                {"act", "index"},
                                                                {"cid", "2"},
                                                                {"pid", "1001"},
                                                                {"terminal", "2"}}));

        server->injectFailure("/play", {standin::Failure::Kind::Status, 500, 0, 1});
        QVERIFY(!QCoro::waitFor(AppPlayApiService::requestPlayInfo("", "", "2", "1", "2", "720p")));
    }

    void serverClockAdvancesMonotonically() {
        auto& clock = AppTimeStampService::instance();
        double now = 20.5;
        clock.setClockForTests([&now] { return now; });
        clock.resetForTests();
        standin::setTimestampAnswer(R"({"time":"500"})");
        QCOMPARE(QCoro::waitFor(clock.getRouterTimeStamp()), QString("500.0"));
        now = 30.75;
        QCOMPARE(QCoro::waitFor(clock.getRouterTimeStamp()), QString("510.25"));
        QCOMPARE(server->requestsTo("/android/dynamic.php").size(), 1); // asked once

        for (const QByteArray& answer :
             {QByteArray(R"({"time":"0"})"), QByteArray(R"({})"), QByteArray(R"({"time":500})"),
              QByteArray(R"({"time":"soon"})"), QByteArray("[1]")}) {
            server->clearRequests();
            clock.resetForTests();
            standin::setTimestampAnswer(answer);
            QCOMPARE(QCoro::waitFor(clock.getRouterTimeStamp()), QString());
            QCOMPARE(QCoro::waitFor(clock.getRouterTimeStamp()), QString());
            QCOMPARE(server->requestsTo("/android/dynamic.php").size(), 2); // asks again
        }
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Status, 500, 0, 1});
        clock.resetForTests();
        QCOMPARE(QCoro::waitFor(clock.getSeverTimeStamp()), QString());
        standin::setTimestampAnswer({});
        clock.setClockForTests({});
    }

    void cdnScheduling() {
        QStringList lines;
        Log::setSink([&lines](Log::Level, const QString& l) { lines << l; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        auto node = QCoro::waitFor(
            AppPlayApiService::parserPlayG3Url(server->origin() + "/cdn/gslb?token=play-secret-9&pcode=1"));
        QVERIFY(node.nodelist && !node.nodelist->empty());
        const auto r = last("/cdn/gslb");
        QVERIFY(r.header("TK").isEmpty() && r.header("SSOTK").isEmpty());
        QCOMPARE(r.queryPairs(), (Pairs{{"token", "play-secret-9"}, {"pcode", "1"}}));

        auto empty = QCoro::waitFor(
            AppPlayApiService::parserPlayG3Url(server->origin() + "/cdn/empty?token=play-secret-9"));
        QVERIFY(!empty.nodelist && !empty.location);
        QVERIFY(!QCoro::waitFor(AppPlayApiService::parserPlayG3Url(server->origin() + "/cdn/accepted")).nodelist);
        QVERIFY(!QCoro::waitFor(AppPlayApiService::parserPlayG3Url("")).nodelist);
        Log::setSink({});
        const QString all = lines.join('\n');
        QVERIFY(all.contains("解析防盗链地址失败，url: {"));
        QVERIFY(all.contains("http statusCode is {204}"));
        QVERIFY(!all.contains("play-secret-9"));
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
