#include "base/service_config.h"
#include "test_env.h"
#include "tools/log.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestServiceConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void hostsAndKeysComeFromServiceIni()
    {
        auto server = testenv::startStandin();
        QVERIFY(server);
        auto& config = ServiceConfig::instance();
        QCOMPARE(config.host(ServiceConfig::Host::MobileApi), server->origin());
        QCOMPARE(config.host(ServiceConfig::Host::Account), server->origin());
        QCOMPARE(config.apiSignKey(), standin::Server::apiSignKey());
        QCOMPARE(config.apiAppId(), standin::Server::apiAppId());
        QCOMPARE(config.accountSignKey(), standin::Server::accountSignKey());
        QCOMPARE(config.passwordLoginSalt(), standin::Server::passwordSalt());
        QCOMPARE(config.missingNotice(), QString());
    }

    void missingFileLeavesEveryValueEmpty()
    {
        auto& config = ServiceConfig::instance();
        config.reload(QStringLiteral("/nonexistent/service.ini"));
        QCOMPARE(config.host(ServiceConfig::Host::MobileApi), QString());
        QCOMPARE(config.apiSignKey(), QString());
    }

    void unusableFilesAreReportedWithTheirPath_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<dir>" puts a folder in the file's place
        QTest::addColumn<QString>("report");
        QTest::newRow("JSON, not INI") << QByteArray("{\"hosts\": {\"mobile_api\": \"http://x\"}}") << "is not a valid settings file";
        QTest::newRow("unclosed section") << QByteArray("[hosts\nmobile_api=http://x\n") << "is not a valid settings file";
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5) << "is not a valid settings file";
        QTest::newRow("a folder") << QByteArray("<dir>") << "cannot be read";
    }
    void unusableFilesAreReportedWithTheirPath()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, report);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("service.ini"));
        if (content == "<dir>") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QStringList errors;
        Log::setSink([&errors](Log::Level level, const QString& line) {
            if (level == Log::Level::Error) errors << line;
        });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        ServiceConfig::instance().reload(path);
        QVERIFY2(!errors.isEmpty() && errors.first().contains(path) && errors.first().contains(report),
                 qPrintable(errors.join('\n')));
        QCOMPARE(ServiceConfig::instance().host(ServiceConfig::Host::MobileApi), QString());
        // The viewer is told which file to mend.
        QVERIFY2(ServiceConfig::instance().missingNotice().contains(path), qPrintable(ServiceConfig::instance().missingNotice()));
    }

    void hostsWithUserInformationAreRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("service.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[hosts]\nmobile_api=http://user:s3cret@api.example/\naccount=https://sso.example/\n");
        file.close();
        QStringList lines;
        Log::setSink([&lines](Log::Level, const QString& line) { lines << line; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        auto& config = ServiceConfig::instance();
        config.reload(path);
        QCOMPARE(config.host(ServiceConfig::Host::MobileApi), QString());
        QCOMPARE(config.host(ServiceConfig::Host::MobileApi), QString());
        QCOMPARE(config.host(ServiceConfig::Host::Account), QStringLiteral("https://sso.example"));
        const QStringList refusals = lines.filter(QStringLiteral("user information"));
        QCOMPARE(refusals.size(), 1); // reported once
        QVERIFY(refusals.first().contains(QStringLiteral("hosts/mobile_api")));
        QVERIFY(!lines.join('\n').contains(QStringLiteral("s3cret")));
    }

    void standinRecordsAndFails()
    {
        auto server = testenv::startStandin();
        QNetworkAccessManager nam;
        auto get = [&](const QString& path) {
            std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(server->origin() + path))));
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            done.wait(5000);
            return std::pair{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        };
        QCOMPARE(get(QStringLiteral("/ping?a=1&b=%2B")).second, QByteArray("pong"));
        QCOMPARE(server->requestsTo(QStringLiteral("/ping")).size(), 1);
        QCOMPARE(server->requestsTo(QStringLiteral("/ping")).first().queryValue(QStringLiteral("b")), QStringLiteral("+"));

        server->injectFailure(QStringLiteral("/ping"), standin::Failure{standin::Failure::Kind::Status, 500, 0, 1});
        QCOMPARE(get(QStringLiteral("/ping")).first, 500);
        QCOMPARE(get(QStringLiteral("/ping")).first, 200);
    }
};

QTEST_GUILESS_MAIN(TestServiceConfig)
#include "tst_service_config.moc"
