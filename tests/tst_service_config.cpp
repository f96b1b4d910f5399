#include "base/service_config.h"
#include "test_env.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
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
    }

    void missingFileLeavesEveryValueEmpty()
    {
        auto& config = ServiceConfig::instance();
        config.reload(QStringLiteral("/nonexistent/service.ini"));
        QCOMPARE(config.host(ServiceConfig::Host::MobileApi), QString());
        QCOMPARE(config.apiSignKey(), QString());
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
