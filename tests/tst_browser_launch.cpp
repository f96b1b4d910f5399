#include "api/knetwork_tool.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_user_centre.h"
#include "test_env.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/toast.h"
#include "tools/util.h"
#include "view_models/user_page_view_model.h"
#include "views/mine/user_page.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace {
QCoro::Task<bool> online() { co_return true; }

// Everything the process writes to its standard output and error while `run` runs (the test
// library prints the toolkit's warnings on the output).
QByteArray outputOf(const std::function<void()>& run, const QString& path)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (savedOut < 0 || savedErr < 0 || file < 0) return QByteArrayLiteral("could not redirect the output");
    ::dup2(file, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    run();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}
} // namespace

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
        SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-tst_browser_launch"));
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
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

    // The update check's download page goes the same way as every other page: without a
    // browser the viewer is told so.
    void updateDownloadPage_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("no browser") << false;
        QTest::newRow("a browser") << true;
    }
    void updateDownloadPage()
    {
        QFETCH(bool, browser);
        if (browser) QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openInBrowser");
        standin::usercentre::setFeed(standin::usercentre::Feed::newer);
        UserPage page;
        page.resize(1070, 660);
        page.show();
        QTRY_COMPARE_WITH_TIMEOUT(page.shownState(), QStringLiteral("shown"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.viewModel()->hasNewVersion(), 10000);
        QWidget* entry = page.entry(QStringLiteral("检查版本更新"));
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        QCOMPARE(toastText(), browser ? QString() : Util::kBrowserFailedText);
        QCOMPARE(opened, browser ? QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/download"))} : QList<QUrl>{});
    }

    // Signed in, the membership page goes out through an address that carries the user key.
    // With no browser the platform says so quoting that address: as the application routes the
    // toolkit's messages, the key reaches neither the console nor the log.
    void userKeyReachesNoOutput()
    {
        QVERIFY(QCoro::waitFor(SessionTokenStore::save(QStringLiteral("tk-1893456000000"))));
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                            QStringLiteral(R"({"uid":"228374615","nickname":"小明","isvip":0})"));
        QVERIFY(UserInfoServer::isLogin());
        const auto signOut = qScopeGuard([] {
            QCoro::waitFor(SessionTokenStore::remove());
            Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey));
        });
        Log::installQtMessageHandler(); // as the application does when it starts
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QByteArray written = outputOf([] { QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page()); },
                                            scratch.filePath(QStringLiteral("output")));
        QCOMPARE(toastText(), Util::kBrowserFailedText);
        // The platform did speak about the address, through the log and masked.
        const QList<QByteArray> lines = written.split('\n');
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [](const QByteArray& line) {
                                 return line.contains("[E] qt: ") && line.contains("sysCookie?userkey=******");
                             }),
                 written.constData());
        QVERIFY2(!written.contains("uk-5f3a9c"), written.constData());
    }
};

QTEST_MAIN(TestBrowserLaunch)
#include "tst_browser_launch.moc"
