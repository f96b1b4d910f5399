// Secrets kept out of the log whatever text surrounds them: by name (the shapes that once slipped
// through), by value (every registered secret, raw or encoded, in every line the log writes), from
// many threads at once, and through the real places where secrets enter the client.
#include "api/knetwork_tool.h"
#include "api/log_mask.h"
#include "base/service_config.h"
#include "base/session_token_store.h"
#include "endpoints_account.h"
#include "log_capture.h"
#include "test_env.h"
#include "tools/log.h"
#include "view_models/login_accounts_model.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <qt6keychain/keychain.h>

#include <thread>
#include <vector>

namespace {

QCoro::Task<bool> online() { co_return true; }

const QString kMask = QString::fromLatin1(LogMask::kMask);

// The forms a secret takes in the texts the client logs.
QString percentOnce(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }
QString percentTwice(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(percentOnce(s))); }
QString lowerHex(const QString& encoded)
{
    QString out = encoded;
    for (qsizetype i = 0; i + 2 < out.size(); ++i)
        if (out[i] == '%') {
            out[i + 1] = out[i + 1].toLower();
            out[i + 2] = out[i + 2].toLower();
        }
    return out;
}
QString jsonEscaped(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}
// Every character as "\u00XX" (or its own code), as some JSON writers put what is not ASCII.
QString unicodeEscaped(const QString& s)
{
    QString out;
    for (const QChar c : s) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

// Reads like a log line: the lines written while it lives.
QString logged(const QString& line)
{
    // Workers may log meanwhile (the history store as a sign-in lands).
    LogCapture capture(QThread::currentThread());
    Log::d(line);
    return capture.lines().value(0);
}

// Puts the token into the credential store directly, past the client.
bool storeDirectly(const QString& token)
{
    QKeychain::WritePasswordJob job(SessionTokenStore::serviceName());
    job.setAutoDelete(false);
    job.setKey(QString::fromLatin1(SessionTokenStore::kItem));
    job.setTextData(token);
    QSignalSpy done(&job, &QKeychain::Job::finished);
    job.start();
    if (done.isEmpty()) done.wait(10000);
    return job.error() == QKeychain::NoError;
}

} // namespace

class TestLogMask : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-tst_log_mask"));
        server = testenv::startStandin();
        QVERIFY(server);
        KNetWorkTool::instance().setConnectivityProbe(online);
    }
    void cleanupTestCase() { QCoro::waitFor(SessionTokenStore::remove()); }

    // By name, with nothing registered: a stray quote, an encoded quote, a name inside a quoted
    // text, a key that is itself an address or a pair, a secret's value holding another pair.
    void shapesByName_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList shapes{
            "a=\" token=\"SEC01\" b=1",
            "\" {\"sso_tk\":\"SEC01\"}",
            "\" sso_tk=\"SEC01\"",
            "cannot open \"http://h/p?userkey=u {\"sso_tk\":\"SEC01\"}",
            "msg=\"token= {\"token\":\"SEC01\"}",
            "a=%22\" token=\"SEC01\"",
            "x=\"y\" z=\" password=\"SEC01\" w=1",
            "a=\"b\\\" token=\"SEC01\"",
            "{\"a\":\"x=\\\" token=\\\"SEC01\\\"\"}",
            "{\"http://h/p?sso_tk=SEC01\":\"x\"}",
            "{\"a\":{\"token=SEC01\":1}}",
            "token=5?token: SEC01",
            "token= token=\"SEC01\" a=1",
            // and a few of their kin
            "a=token=SEC01",
            "a=%2522\" token=%2522SEC01%2522",
            "{\"a\":\"{\\\\\\\"x\\\\\\\":\\\\\\\"y\\\\\\\" \\\\\\\"token\\\\\\\":\\\\\\\"SEC01\\\\\\\"}\"}",
            "x='y token='SEC01' z",
            "Set-Cookie: a=\"b\" sid=SEC01",
            // a quoted text that ends in a secret name with no value, and the secret after it
            "msg=\"token= sso_tk=\"SEC01\" a=1&",
            "x=\"a password= userkey=\"SEC01\"",
            "\"Token=?captchaValue=\"SEC01\" a=1,",
            // a name percent-encoded twice
            "a=1&%2574oken=SEC01&b=2",
            "pass%2577ord=SEC01",
        };
        for (const QString& shape : shapes) QTest::newRow(qPrintable(shape)) << shape;
    }
    void shapesByName()
    {
        QFETCH(QString, text);
        for (const QString& masked : {LogMask::maskQuery(text), LogMask::maskAnswer(text)}) {
            QVERIFY2(!masked.contains("SEC01"), qPrintable(masked));
            QVERIFY2(masked.contains(kMask), qPrintable(masked));
        }
    }

    // A secret's name is a name, not a piece of another word: read as words (camelCase, "_", "-",
    // "."), ordinary names keep their values, and each spelling of a secret's name still masks, in
    // any case, also where a short one ("sign", "auth", "tk") starts or ends a one-word compound.
    // A header's value ends where the header does, also in headers listed on one line.
    void namesAsWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        const QStringList readable{
            "tokenType=Bearer",
            "{\"author\":\"Lu Xun\",\"design\":\"flat\",\"signal\":\"strong\"}",
            "author=LuXun&design=flat&signal=strong",
            "{\"sessionCount\":3,\"ticketCount\":12}",
            "sessionCount=3&ticketCount=12",
            "lastKnownPosition=152000",
            "{\"lastKnownPosition\":152000,\"pointKey\":\"p-1700\"}",
            "pointKey=p-1700",
            "{Accept: */*, Content-Type: text/plain}",
            "authorName=LuXun&signalStrength=3&redesign=2&reassign=0&resign=0",
        };
        for (const QString& text : readable) QTest::newRow(qPrintable(text)) << text << text;
        const QStringList secret{
            "token", "TK", "SSOTK", "sso_tk", "ssoTk", "access_token", "X-Auth-Token", "userCenterTVToken", "auth",
            "authCode", "Authorization", "Proxy-Authorization", "session", "sessionId", "JSESSIONID", "ticket",
            "passwd", "password", "newPassword", "pwd", "secret", "clientSecret", "sign", "md5Sign", "signature",
            "Set-Cookie", "cookie", "userkey", "userKey", "user_key", "captchaValue", "mobile", "loginName", "code",
            "smsCode", "sms_code", "md5sign", "apisign", "authcode", "authkey", "signkey", "usertk",
            "oauth_verifier", "sIgn", "tK",
            // a number or a version after the text, and compounds that hold an ordinary word
            "apisignv2", "usertk2", "oauth2code", "reqsign1", "codesign", "presign", "passign", "authorkey",
            "userauthor",
        };
        QStringList spellings;
        for (const QString& name : secret)
            for (const QString& spelling : {name, name.toLower(), name.toUpper()})
                if (!spellings.contains(spelling)) spellings << spelling;
        for (const QString& name : spellings) {
            QTest::newRow(qPrintable(name + "=")) << name + "=SEC01&a=1" << name + "=" + kMask + "&a=1";
            QTest::newRow(qPrintable(name + " in JSON"))
                << "{\"" + name + "\":\"SEC01\"}" << "{\"" + name + "\":\"" + kMask + "\"}";
        }
        QTest::newRow("headers on one line") << "{Authorization: Bearer SEC01.x-y, Accept: */*}"
                                             << "{Authorization: Bearer " + kMask + ", Accept: */*}";
        QTest::newRow("a header list in a message")
            << "headers [Cookie: sid=SEC01; a=1, Accept-Language: zh-CN] sent"
            << "headers [Cookie: " + kMask + ", Accept-Language: zh-CN] sent";
        QTest::newRow("a header line") << "Authorization: Digest username=\"u\", response=\"SEC01\"\nAccept: */*"
                                       << "Authorization: Digest " + kMask + "\nAccept: */*";
    }
    void namesAsWords()
    {
        QFETCH(QString, text);
        QTEST(LogMask::maskQuery(text), "masked");
        QTEST(LogMask::maskAnswer(text), "masked");
    }

    // By value: one registered secret with every character that an encoding changes, in each form
    // it takes; what surrounds it stays readable.
    void valueForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        const QString s = QStringLiteral("pA5s+/=w\"o\\rd é&1");
        LogMask::registerSecret(s);
        QTest::newRow("raw") << "x " + s + " y" << "x " + kMask + " y";
        QTest::newRow("inside a word") << "ab" + s + "cd" << "ab" + kMask + "cd";
        QTest::newRow("percent-encoded") << "p=" + percentOnce(s) + "&q=1" << "p=" + kMask + "&q=1";
        QTest::newRow("lower-case hex") << "p=" + lowerHex(percentOnce(s)) + "&q=1" << "p=" + kMask + "&q=1";
        QTest::newRow("percent-encoded twice") << "next=" + percentTwice(s) << "next=" + kMask;
        QTest::newRow("three times") << "n=" + percentOnce(percentTwice(s)) << "n=" + kMask;
        QTest::newRow("JSON") << "{\"m\":\"" + jsonEscaped(s) + "\"}" << "{\"m\":\"" + kMask + "\"}";
        QTest::newRow("JSON in JSON") << "{\"m\":\"{\\\"n\\\":\\\"" + jsonEscaped(jsonEscaped(s)) + "\\\"}\"}"
                                      << "{\"m\":\"{\\\"n\\\":\\\"" + kMask + "\\\"}\"}";
        QTest::newRow("\\u escapes") << "m=" + unicodeEscaped(s) << "m=" + kMask;
        QTest::newRow("percent-encoded JSON")
            << "d=" + percentOnce("{\"m\":\"" + jsonEscaped(s) + "\"}")
            << "d=" + percentOnce("{\"m\":\"") + kMask + percentOnce("\"}");
        QTest::newRow("form blank") << "p=" + percentOnce(s).replace("%20", "+") << "p=" + kMask;
        QTest::newRow("half encoded") << s.left(5) + percentOnce(s.mid(5)) << kMask;
        QTest::newRow("twice in a line") << s + "|" + percentOnce(s) << kMask + "|" + kMask;
        QTest::newRow("a piece too short to tell") << "x pA5 y" << "x pA5 y";
        QTest::newRow("after a percent sign") << "100%" + s << "100%" + kMask;
        // A backslash right before it reads as the escape of its first character, and goes with it.
        QTest::newRow("after a backslash") << "C:\\" + s << "C:" + kMask;
    }
    void valueForms()
    {
        QFETCH(QString, text);
        QTEST(logged(text), "logged");
        QTEST(LogMask::maskSecrets(text), "logged");
    }

    // A piece of a secret is masked where a text was cut, from kMinPieceLength bytes on; ordinary
    // text that starts or ends like a secret stays readable, cut or not. A text the client did not
    // write itself (a server's answer, a toolkit message, a child's output line) is read as cut at
    // both ends, whoever logs it: a secret may have been split across two of them.
    void piecesAtCuts_data()
    {
        QTest::addColumn<QString>("reader"); // "secrets" with the cut, "answer", "excerpt", "toolkit"
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("logged");
        const QString s = QStringLiteral("pW\"cut%Secret-9f86d081");
        LogMask::registerSecret(s);
        const int none = int(LogMask::Cut::None), start = int(LogMask::Cut::Start), end = int(LogMask::Cut::End);
        QTest::newRow("end") << "secrets" << "Response Text: {\"m\":\"" + s.left(9) << end
                             << "Response Text: {\"m\":\"" + kMask;
        QTest::newRow("end, JSON-escaped") << "secrets" << "{\"m\":\"" + jsonEscaped(s.left(8)) << end
                                           << "{\"m\":\"" + kMask;
        QTest::newRow("end, percent-encoded") << "secrets" << "u=" + percentOnce(s.left(10)) << end << "u=" + kMask;
        QTest::newRow("start") << "secrets" << s.mid(8) + "\", \"n\":1}" << start << kMask + "\", \"n\":1}";
        QTest::newRow("both") << "secrets" << s.mid(12) + " " + s.left(8) << int(LogMask::Cut::Both)
                              << kMask + " " + kMask;
        QTest::newRow("piece too short") << "secrets" << "x " + s.left(7) << end << "x " + s.left(7);
        QTest::newRow("end, not cut") << "secrets" << "x " + s.left(12) << none << "x " + s.left(12);
        QTest::newRow("start, not cut") << "secrets" << s.mid(8) + " x" << none << s.mid(8) + " x";
        QTest::newRow("answer, start") << "answer" << s.mid(8) + "\", \"n\":1}" << none << kMask + "\", \"n\":1}";
        QTest::newRow("answer, end") << "answer" << "{\"m\":\"" + jsonEscaped(s.left(9)) << none
                                     << "{\"m\":\"" + kMask;
        QTest::newRow("answer, piece too short") << "answer" << s.mid(16) + " " + s.left(7) << none
                                                 << s.mid(16) + " " + s.left(7);
        const QString filler(LogMask::kExcerptBytes, QLatin1Char('x'));
        const QString longBody = s.mid(10) + " " + filler;
        QTest::newRow("excerpt of a long answer, start")
            << "excerpt" << longBody << none
            << kMask + " " + filler.left(LogMask::kExcerptBytes - s.mid(10).size() - 1) +
                   QStringLiteral("… (%1 bytes)").arg(longBody.size());
        QTest::newRow("toolkit message") << "toolkit" << s.mid(9) + " and " + s.left(10) << none
                                         << "qt: " + kMask + " and " + kMask;
        // Punctuation or a blank between the cut and the piece, as a child's output quotes or ends
        // it: the piece is masked, what stands beside it stays.
        LogMask::registerSecret(QStringLiteral("tk-1999999999001"));
        LogMask::registerSecret(QStringLiteral("UKFEED77c0a1f3")); // a user key
        const QStringList besideCuts[] = {
            {"head tk-19999.", "head " + kMask + "."},
            {"\"99999001\" tail", "\"" + kMask + "\" tail"},
            {"(tk-19999)", "(" + kMask + ")"},
            {"'99999001', tail", "'" + kMask + "', tail"},
            {" [\"tk-19999\", ", " [\"" + kMask + "\", "},
            // punctuation and blanks beyond ASCII, as a Chinese line quotes and ends
            {"无法打开“tk-19999”", "无法打开“" + kMask + "”"},
            {"（99999001） tail", "（" + kMask + "） tail"},
            {"打开失败：UKFEED77。", "打开失败：" + kMask + "。"},
            {"head tk-19999…", "head " + kMask + "…"},
            {"«99999001» tail", "«" + kMask + "» tail"},
            {"head tk-19999\u00a0", "head " + kMask + "\u00a0"},
            {"\u300099999001 tail", "\u3000" + kMask + " tail"},
            {"open%E2%80%9Ctk-19999%E2%80%9D", "open%E2%80%9C" + kMask + "%E2%80%9D"},
            {"say \\u201ctk-19999\\u201d", "say \\u201c" + kMask + "\\u201d"},
            // Ideographs are letters: a piece with words between it and the cut was not cut there.
            {"（99999001）打开“tk-19999”失败", "（" + kMask + "）打开“tk-19999”失败"},
            {"失败（99999001） 打开“tk-19999”。", "失败（99999001） 打开“" + kMask + "”。"},
        };
        for (const QStringList& row : besideCuts) {
            QTest::newRow(qPrintable("cut, " + row[0])) << "secrets" << row[0] << int(LogMask::Cut::Both) << row[1];
            QTest::newRow(qPrintable("answer, " + row[0])) << "answer" << row[0] << none << row[1];
        }
        QTest::newRow("toolkit message, punctuation at the cuts")
            << "toolkit" << "'99999001' and (tk-19999)." << none << "qt: '" + kMask + "' and (" + kMask + ").";
        QTest::newRow("toolkit message, punctuation beyond ASCII at the cuts")
            << "toolkit" << "「99999001」与“tk-19999”。" << none << "qt: 「" + kMask + "」与“" + kMask + "”。";
        // Only a piece that a cut could have made: the start of a secret at the start of a text, or
        // its end at the end, is ordinary text.
        QTest::newRow("answer, pieces the wrong way round")
            << "answer" << "(tk-19999) and '99999001'." << none << "(tk-19999) and '99999001'.";
        QTest::newRow("not cut, punctuation beside") << "secrets" << "(tk-19999) '99999001'" << none
                                                     << "(tk-19999) '99999001'";
    }
    void piecesAtCuts()
    {
        QFETCH(QString, reader);
        QFETCH(QString, text);
        QFETCH(int, cut);
        if (reader == QLatin1String("secrets")) {
            QTEST(LogMask::maskSecrets(text, LogMask::Cut(cut)), "logged");
        } else if (reader == QLatin1String("answer")) {
            QTEST(LogMask::maskAnswer(text), "logged");
        } else if (reader == QLatin1String("excerpt")) {
            QTEST(LogMask::answerExcerpt(text.toUtf8()), "logged");
        } else {
            const QtMessageHandler testLibrary = qInstallMessageHandler(nullptr);
            Log::installQtMessageHandler(); // as the application does when it starts
            const auto restore = qScopeGuard([testLibrary] { qInstallMessageHandler(testLibrary); });
            LogCapture capture(QThread::currentThread());
            qWarning().noquote() << text;
            QCOMPARE(capture.lines().size(), 1);
            QTEST(capture.lines().first(), "logged");
        }
    }

    // With the SMS code 731942 registered, page numbers, counts and ports that start or end like
    // it stay readable: in a line, an address, an answer, and also where a text was cut.
    void ordinaryTextStaysReadable()
    {
        LogMask::registerSecret(QStringLiteral("731942"));
        for (const QString line : {"GET /list?page=7319", "1942 rows read", "listening on 127.0.0.1:7319"}) {
            QCOMPARE(logged(line), line);
            QCOMPARE(LogMask::maskQuery(line), line);
            QCOMPARE(LogMask::maskAnswer(line), line);
            QCOMPARE(LogMask::maskSecrets(line, LogMask::Cut::Both), line);
        }
        QCOMPARE(logged("code 731942 sent"), "code " + kMask + " sent");
    }

    // A secret found by its name is masked by value too, everywhere else in the line and in every
    // form; under a name whose value outlives the line (a user key, a token) it is registered at
    // once, so that later lines lose it as well. A signature, made anew for every request, is not.
    void valuesFoundByName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("laterLogged");
        const QString uk = QStringLiteral("UKFEED123");
        QTest::newRow("user key in an address")
            << "update: http://h/download?userkey=" + uk + " " + uk + " q=" + uk + " {\"k\":\"" + uk + "\"}"
            << "update: http://h/download?userkey=" + kMask + " " + kMask + " q=" + kMask + " {\"k\":\"" + kMask + "\"}"
            << "again " + uk << "again " + kMask;
        const QString key = QStringLiteral("Uk+Fe/ED=1\"2345");
        QTest::newRow("encoded user key")
            << "GET /download?userkey=" + percentOnce(key) + " plain " + key + " q=" + percentTwice(key) + " j=\\\"" +
                   jsonEscaped(jsonEscaped(key)) + "\\\""
            << "GET /download?userkey=" + kMask + " plain " + kMask + " q=" + kMask + " j=\\\"" + kMask + "\\\""
            << "again " + lowerHex(percentOnce(key)) + " " + jsonEscaped(key) << "again " + kMask + " " + kMask;
        QTest::newRow("token in a form")
            << "data: a=1&sso_tk=tk-form-4471aa&b=2 next=http%253A%252F%252Fh%252F%253Ft%253Dtk-form-4471aa"
            << "data: a=1&sso_tk=" + kMask + "&b=2 next=http%253A%252F%252Fh%252F%253Ft%253D" + kMask
            << "tk-form-4471aa" << kMask;
        // A name percent-encoded twice is the same name: its value is registered as well.
        int twice = 0;
        for (const QString name : {"sso%255Ftk", "sso_t%256B", "pass%2577ord"}) {
            const QString value = QStringLiteral("twice-encoded-name-%1").arg(++twice);
            QTest::newRow(qPrintable(name)) << "a=1&" + name + "=" + value + "&b=2"
                                            << "a=1&" + name + "=" + kMask + "&b=2" << "later " + value
                                            << "later " + kMask;
        }
        QTest::newRow("signature")
            << "GET /x?sign=Sg0a1b2c3d4&echo=Sg0a1b2c3d4" << "GET /x?sign=" + kMask + "&echo=" + kMask
            << "echo=Sg0a1b2c3d4" << "echo=Sg0a1b2c3d4";
        QTest::newRow("short code") << "code=4417&page=4417" << "code=" + kMask + "&page=" + kMask << "page=4417"
                                    << "page=4417";
    }
    void valuesFoundByName()
    {
        QFETCH(QString, text);
        QTEST(LogMask::maskQuery(text), "masked");
        QFETCH(QString, later);
        QTEST(logged(later), "laterLogged");
    }

    // A text learned from a line, then registered where it entered the client (a token of the
    // sign-in answer, then stored), stays a secret for the run, however many are learned after it.
    void learnedThenRegisteredIsKept()
    {
        const QString token = QStringLiteral("tk-learned-then-kept-01");
        QCOMPARE(LogMask::maskAnswer("{\"sso_tk\":\"" + token + "\"}"), "{\"sso_tk\":\"" + kMask + "\"}");
        LogMask::registerSecret(token);
        for (int i = 0; i <= LogMask::kMaxLearnedSecrets; ++i)
            LogMask::maskQuery(QStringLiteral("sso_tk=learned-%1-filler").arg(i));
        QCOMPARE(logged("again " + token), "again " + kMask);
    }

    // Values too short to tell from ordinary text are not registered; the empty one neither.
    void shortValuesAreNotRegistered()
    {
        LogMask::registerSecret(QString());
        LogMask::registerSecret(QStringLiteral("GET"));
        QCOMPARE(logged("GET / 200"), QString("GET / 200"));
        LogMask::registerSecret(QStringLiteral("8642"));
        QCOMPARE(logged("code 8642, GET"), "code " + kMask + ", GET");
    }

    // Registered values in random surroundings (quotes, encoded quotes, JSON, header lines, pairs,
    // cut lines), each in a random form: none is found in what the log writes, nor in what the
    // maskers give. A fixed seed: the same cases on every run.
    void registeredValuesInRandomSurroundings()
    {
        QRandomGenerator random(20261215);
        const QString alphabets[] = {
            QStringLiteral("0123456789"),
            QStringLiteral("0123456789abcdef"),
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-_ \"'\\%&=?#;,:{}[]<>@!~*()"),
            QStringLiteral("aeiouxyz0123456789éüñ中文"),
        };
        auto randomText = [&random](const QString& alphabet, int length) {
            QString out;
            for (int i = 0; i < length; ++i) out += alphabet[random.bounded(int(alphabet.size()))];
            return out;
        };
        QStringList secrets;
        for (int i = 0; i < 40; ++i) {
            const QString& alphabet = alphabets[i % std::size(alphabets)];
            QString secret = randomText(alphabet, 6 + random.bounded(40));
            if (i % 5 == 0) secret = QStringLiteral("tk-") + randomText(alphabets[0], 13);
            LogMask::registerSecret(secret);
            secrets << secret;
        }
        const QStringList left{"",        " ",       "\"",           "%22",         "'",  "token=", "a=\" b=",
                               "{\"a\":\"", "sso_tk\":\"", "Authorization: Bearer ", "Cookie: sid=", "\\\"", "=",
                               "&",       "?x=",     "#",            ":",           "\n", "x",      "中",
                               "cannot open \"http://h/p?u=", "%2522", "\\\\\\\"", "msg=\"token= {\"token\":\""};
        const QStringList right{"", " ", "\"", "%22", "'", "&b=1", "\"}", "\",\"n\":1}", "\\\"", ";", ",", "\n",
                                "x", "中", "\" b=1", "%2522", "}}", "\r\nHost: h"};
        enum Form { Raw, Once, Lower, Twice, Json, JsonTwice, Unicode, FormBlank, Partial, Count };
        int checked = 0;
        for (int round = 0; round < 3000; ++round) {
            const QString secret = secrets[random.bounded(int(secrets.size()))];
            const int form = random.bounded(int(Count));
            QString encoded;
            switch (form) {
            case Raw: encoded = secret; break;
            case Once: encoded = percentOnce(secret); break;
            case Lower: encoded = lowerHex(percentOnce(secret)); break;
            case Twice: encoded = percentTwice(secret); break;
            case Json: encoded = jsonEscaped(secret); break;
            case JsonTwice: encoded = jsonEscaped(jsonEscaped(secret)); break;
            case Unicode: encoded = unicodeEscaped(secret); break;
            case FormBlank: encoded = percentOnce(secret).replace("%20", "+"); break;
            case Partial:
                // Some characters encoded, some not; "%" always is (or it would start an escape).
                for (const QChar c : secret)
                    encoded += c == '%' || random.bounded(2) ? percentOnce(QString(c)) : QString(c);
                break;
            }
            QString before = left[random.bounded(int(left.size()))] + randomText(alphabets[3], random.bounded(4));
            QString after = randomText(alphabets[3], random.bounded(4)) + right[random.bounded(int(right.size()))];
            // An unfinished escape ("%", "%2", "%25", a backslash) right before a form that is only
            // found decoded reads as part of it; the raw secret and its usual forms (percent-encoded
            // once or twice, JSON-escaped once) are found there all the same.
            static const QRegularExpression unfinishedEscape(QStringLiteral("(%(25)*[0-9A-Fa-f]?|\\\\)$"));
            if (form == JsonTwice || form == Unicode || form == FormBlank || form == Partial)
                if (unfinishedEscape.match(before).hasMatch()) before += ' ';
            // A cut text: it ends inside the secret, or starts inside it.
            const int cut = random.bounded(6);
            QString shown = encoded;
            const int pieceRoom = int(secret.size() - LogMask::kMinPieceLength);
            LogMask::Cut cutAt = LogMask::Cut::None;
            if (cut == 0 && form == Raw && pieceRoom > 0) {
                shown = secret.left(LogMask::kMinPieceLength + random.bounded(pieceRoom));
                after.clear();
                cutAt = LogMask::Cut::End;
            } else if (cut == 1 && form == Raw && pieceRoom > 0) {
                shown = secret.right(LogMask::kMinPieceLength + random.bounded(pieceRoom));
                before.clear();
                cutAt = LogMask::Cut::Start;
            }
            const QString line = before + shown + after;
            const QStringList outs = cutAt == LogMask::Cut::None
                                         ? QStringList{logged(line), LogMask::maskQuery(line), LogMask::maskAnswer(line)}
                                         : QStringList{LogMask::maskSecrets(line, cutAt)};
            for (const QString& out : outs) {
                const bool leaked = out.contains(secret) || out.contains(shown);
                if (leaked) qWarning().noquote() << "leaked:" << line << "->" << out;
                QVERIFY(!leaked);
            }
            ++checked;
        }
        QCOMPARE(checked, 3000);
    }

    // Lines written from workers while others register: every line is masked with what was
    // registered before it was written.
    void manyThreads()
    {
        LogCapture capture;
        constexpr int kThreads = 6;
        constexpr int kLines = 40;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) {
                    const QString secret = QStringLiteral("thr%1-secret-%2").arg(t).arg(i);
                    LogMask::registerSecret(secret);
                    Log::d(QStringLiteral("worker %1 {\"x\":\"%2\"} %3").arg(t).arg(secret, percentOnce(secret)));
                }
            });
        for (std::thread& thread : threads) thread.join();
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), kThreads * kLines);
        for (const QString& line : lines) QVERIFY2(!line.contains("-secret-"), qPrintable(line));
    }

    // The session token from the credential store, then a new one and a sign-out: all of them
    // stay secrets for the run.
    void credentialStoreTokens()
    {
        const QString stored = QStringLiteral("tk-stored-7f3a9c21");
        QVERIFY(storeDirectly(stored));
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        QCOMPARE(SessionTokenStore::token(), stored);
        const QString odd = "cannot open \"http://h/p?u=1 {\"x\":\"";
        QCOMPARE(logged(odd + stored + "\"}"), odd + kMask + "\"}");

        const QString next = QStringLiteral("tk-next-5e8d0b44");
        QVERIFY(QCoro::waitFor(SessionTokenStore::save(next)));
        QVERIFY(QCoro::waitFor(SessionTokenStore::remove()));
        const QString line = logged("old " + stored + " new {\\\"t\\\":\\\"" + next + "\\\"}");
        QCOMPARE(line, "old " + kMask + " new {\\\"t\\\":\\\"" + kMask + "\\\"}");
    }

    // The deployment's signing keys and salt, read from service.ini; the application id is no
    // secret and stays readable.
    void serviceIniKeys()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("service.ini");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[hosts]\naccount=http://127.0.0.1:1\n"
                       "[signing]\napi_key=K3yOfTheApiForm20\napi_appid=app1d0000001\n"
                       "account_key=Acc0untK3yOfTheForm40\n[login]\npassword_salt=Sa1tOfTheLog1n18\n");
        }
        ServiceConfig::instance().reload(path);
        const QString line = logged("x=\" sign=\"K3yOfTheApiForm20 " + percentOnce("Acc0untK3yOfTheForm40") +
                                    " {\\\"s\\\":\\\"Sa1tOfTheLog1n18\\\"} app1d0000001");
        QCOMPARE(line, "x=\" sign=\"" + kMask + " " + kMask + " {\\\"s\\\":\\\"" + kMask + "\\\"} app1d0000001");
        // The stand-in's settings again, for the sign-in below.
        ServiceConfig::instance().reload(
            server->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    }

    // A password sign-in against the stand-in: the typed password and the token of the answer
    // never reach the log, neither while it runs nor in any odd shape afterwards.
    void signInAnswer()
    {
        standin::resetAccountState();
        LogCapture capture;
        LoginAccountsModel model;
        model.setLoginname(QStringLiteral("13800138000"));
        model.setPassword(QStringLiteral("Abc_123456"));
        model.toggleAgree();
        QCoro::waitFor(model.loginsdk());
        QTRY_VERIFY(!standin::accountState().tokensIssued.isEmpty());
        const QString token = standin::accountState().tokensIssued.last();
        QTRY_COMPARE(SessionTokenStore::token(), token);
        for (const QString& line : capture.lines()) {
            QVERIFY2(!line.contains(token), qPrintable(line));
            QVERIFY2(!line.contains("Abc_123456"), qPrintable(line));
        }
        const QString odd = "a=%22\" note=\"";
        QCOMPARE(logged(odd + token + " " + jsonEscaped("Abc_123456")), odd + kMask + " " + kMask);
        QVERIFY(QCoro::waitFor(SessionTokenStore::remove()));
    }

    // An answer excerpt cut inside a secret shows no piece of it; a number cut at its end stays.
    void excerptCutInsideASecret()
    {
        const QString secret = QStringLiteral("cutSecret-0123456789abcdef");
        LogMask::registerSecret(secret);
        QByteArray body = "{\"filler\":\"";
        // The excerpt ends 12 characters into the secret.
        body += QByteArray(LogMask::kExcerptBytes - body.size() - 7 - 12, 'f');
        body += "\",\"x\":\"" + secret.toUtf8() + "\"}";
        const QString excerpt = LogMask::answerExcerpt(body);
        QVERIFY2(excerpt.endsWith("\"x\":\"" + kMask + QStringLiteral("… (%1 bytes)").arg(body.size())),
                 qPrintable(excerpt.right(60)));

        LogMask::registerSecret(QStringLiteral("731942"));
        const QByteArray page = "{\"n\":\"" + QByteArray(LogMask::kExcerptBytes - 19, 'x') + "\",\"page\":7319,\"m\":1}";
        const QString pageExcerpt = LogMask::answerExcerpt(page);
        QVERIFY2(pageExcerpt.contains(QStringLiteral("\"page\":7319… (")), qPrintable(pageExcerpt.right(40)));
    }
};

QTEST_MAIN(TestLogMask)
#include "tst_log_mask.moc"
