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
        QTest::newRow("cut at the end") << "Response Text: {\"m\":\"" + jsonEscaped(s.left(6))
                                        << "Response Text: {\"m\":\"" + kMask;
        QTest::newRow("cut at the start") << s.mid(9) + "\", \"n\":1}" << kMask + "\", \"n\":1}";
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
            // A cut line: the text ends inside the secret, or starts inside it.
            const int cut = random.bounded(6);
            QString shown = encoded;
            if (cut == 0 && form == Raw) {
                shown = secret.left(LogMask::kMinSecretLength + random.bounded(int(secret.size()) - 3));
                after.clear();
            } else if (cut == 1 && form == Raw) {
                shown = secret.right(LogMask::kMinSecretLength + random.bounded(int(secret.size()) - 3));
                before.clear();
            }
            const QString line = before + shown + after;
            for (const QString& out : {logged(line), LogMask::maskQuery(line), LogMask::maskAnswer(line)}) {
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

    // An answer excerpt cut inside a secret shows no piece of it.
    void excerptCutInsideASecret()
    {
        const QString secret = QStringLiteral("cutSecret-0123456789abcdef");
        LogMask::registerSecret(secret);
        QByteArray body = "{\"filler\":\"";
        body += QByteArray(LogMask::kExcerptBytes - body.size() - 8, 'f');
        body += "\",\"x\":\"" + secret.toUtf8() + "\"}";
        const QString excerpt = LogMask::answerExcerpt(body);
        QVERIFY(excerpt.endsWith(QStringLiteral("… (%1 bytes)").arg(body.size())));
        QVERIFY2(!excerpt.contains(secret.left(LogMask::kMinSecretLength)), qPrintable(excerpt.right(60)));
    }
};

QTEST_MAIN(TestLogMask)
#include "tst_log_mask.moc"
