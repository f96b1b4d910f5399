#include "base/user_info_server.h"
#include "test_env.h"
#include "tools/launch_vip_purchase.h"
#include "tools/storages.h"
#include "tools/toast.h"
#include "tools/util.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Pages handed to the system browser: when the system cannot open one (no browser at all),
// the viewer is told so instead of nothing happening.
class TestBrowserLaunch : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<QWidget> overlay;
    QTemporaryDir emptyBin;
    QList<QUrl> opened;

    QString toastText() const
    {
        auto* toast = overlay->findChild<QLabel*>(QStringLiteral("toast"));
        return toast ? toast->text() : QString();
    }

public Q_SLOTS:
    void openInBrowser(const QUrl& url) { opened << url; }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        // No browser anywhere: nothing on the search path and none named in the environment.
        QVERIFY(emptyBin.isValid());
        qputenv("PATH", QFile::encodeName(emptyBin.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        overlay = std::make_unique<QWidget>();
        overlay->resize(800, 600);
        Toast::installOverlay(overlay.get());
        Storages::remove("userCenterUserInfo");
    }
    void init()
    {
        opened.clear();
        qDeleteAll(overlay->findChildren<QLabel*>(QStringLiteral("toast")));
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void openingAPage_data()
    {
        QTest::addColumn<QString>("page"); // "purchase", "pay-per-view", or an address
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("toast");
        QTest::newRow("help page, no browser") << "https://help.vora.test/faq" << false << true;
        QTest::newRow("help page, a browser") << "https://help.vora.test/faq" << true << false;
        QTest::newRow("not a web address") << "file:///etc/passwd" << true << true;
        QTest::newRow("membership purchase, no browser") << "purchase" << false << true;
        QTest::newRow("membership purchase, a browser") << "purchase" << true << false;
        QTest::newRow("pay-per-view purchase, no browser") << "pay-per-view" << false << true;
    }
    void openingAPage()
    {
        QFETCH(QString, page);
        QFETCH(bool, browser);
        QFETCH(bool, toast);
        if (browser) {
            QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openInBrowser");
            QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openInBrowser");
        }
        if (page == QLatin1String("purchase")) {
            QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page());
        } else if (page == QLatin1String("pay-per-view")) {
            QCoro::waitFor(LaunchVipPurchase::launchTVODBuyH5Page(QStringLiteral("10086521")));
        } else {
            const std::optional<QString> failure = QCoro::waitFor(Util::jumpLaunchURL(page));
            QCOMPARE(failure.has_value(), toast);
            if (failure) QCOMPARE(*failure, QStringLiteral("Could not launch ") + page);
        }
        QCOMPARE(toastText(), toast ? Util::kBrowserFailedText : QString());
        QCOMPARE(opened.size(), browser && !toast ? 1 : 0);
    }
};

QTEST_MAIN(TestBrowserLaunch)
#include "tst_browser_launch.moc"
