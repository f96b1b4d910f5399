#include "api/knetwork_tool.h"
#include "api/log_mask.h"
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
#include "platform/platform_services.h"

#include <QCoro/QCoroTask>
#include <QChildEvent>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace {
QCoro::Task<bool> online() { co_return true; }

// The outcome of opening `page`, waited for at most kOutcomeLimitMs: an opener run whose outcome
// never comes fails the test here, not at the test runner's time-out. Absent when it never came.
constexpr int kOutcomeLimitMs = 60000;
std::optional<std::optional<QString>> openedWithin(const QString& page)
{
    auto outcome = std::make_shared<std::optional<std::optional<QString>>>();
    // Left to finish on its own when it does not in time.
    Util::jumpLaunchURL(page).then([outcome](std::optional<QString> failure) { *outcome = std::move(failure); });
    // The outcome tells whether it came in time.
    (void)QTest::qWaitFor([&outcome] { return outcome->has_value(); }, kOutcomeLimitMs);
    return *outcome;
}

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

// The desktop openers the client may meet, as xdg-open scripts on the search path.
enum class Opener {
    none,       // no opener at all
    failing,    // no browser behind it: says so quoting the address on its error output, fails
    succeeding, // hands the address on and says so
    waiting,    // hands it on once the file "go" exists (made by the test from the event loop)
    runningOn,  // keeps running with the browser until the file "stop" exists, then complains
};

QByteArray openerScript(Opener opener, const QByteArray& dir)
{
    // Only the shell's own commands and /bin/sleep: nothing else is on the search path.
    const QByteArray waitFor = "i=0; while [ ! -e " + dir + "/%1 ] && [ $i -lt 600 ]; do /bin/sleep 0.1; i=$((i+1)); done\n";
    switch (opener) {
    case Opener::none: return {};
    case Opener::failing:
        return "printf \"xdg-open: no method available for opening '%s'\\n\" \"$1\" >&2\n"
               "printf '%s\\n' \"$1\" >> " + dir + "/tried\nexit 3\n";
    case Opener::succeeding:
        return "echo 'Opening in existing browser session.'\nprintf '%s\\n' \"$1\" >> " + dir + "/opened\nexit 0\n";
    case Opener::waiting:
        return QByteArray(waitFor).replace("%1", "go") + "[ -e " + dir + "/go ] || exit 4\n"
               "printf '%s\\n' \"$1\" >> " + dir + "/opened\nexit 0\n";
    case Opener::runningOn:
        return "printf '%s\\n' \"$1\" >> " + dir + "/opened\n" + QByteArray(waitFor).replace("%1", "stop") +
               "echo \"browser quit: $1\" >&2\nexit 1\n";
    }
    return {};
}
} // namespace

// Pages handed to the system browser go through the desktop's opener. What the opener prints
// (it may quote the address, with its user key) reaches the log masked and never the console;
// when it fails, the viewer is told so instead of nothing happening.
class TestBrowserLaunch : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<QWidget> overlay;
    int toastsShown = 0; // toasts put on the overlay since the test function began
    QTemporaryDir bin;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == overlay.get() && event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++toastsShown;
        return false;
    }

    QString toastText() const
    {
        auto* toast = overlay->findChild<QLabel*>(QStringLiteral("toast"));
        return toast ? toast->text() : QString();
    }
    QString marker(const char* name) const { return bin.filePath(QString::fromLatin1(name)); }
    // The addresses the opener handed on (or, for "tried", was given), one a line.
    QStringList pages(const char* file = "opened") const
    {
        QFile f(marker(file));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void useOpener(Opener opener)
    {
        for (const char* name : {"xdg-open", "opened", "tried", "go", "stop"}) QFile::remove(marker(name));
        if (opener == Opener::none) return;
        writeOpener("#!/bin/sh\n" + openerScript(opener, QFile::encodeName(bin.path())));
    }
    void writeOpener(const QByteArray& text)
    {
        QFile script(marker("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(text);
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        // The desktop's opener is the only program on the search path; no browser is named in
        // the environment.
        QVERIFY(bin.isValid());
        qputenv("PATH", QFile::encodeName(bin.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        platform::registerLinuxServices(); // as the launcher does
        overlay = std::make_unique<QWidget>();
        overlay->resize(800, 600);
        Toast::installOverlay(overlay.get());
        overlay->installEventFilter(this);
        Storages::remove("userCenterUserInfo");
        SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-tst_browser_launch"));
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
    }
    void init()
    {
        qDeleteAll(overlay->findChildren<QLabel*>(QStringLiteral("toast")));
        toastsShown = 0;
    }
    void cleanup() { Log::setSink({}); }

    void openingAPage_data()
    {
        QTest::addColumn<QString>("page"); // "purchase", "pay-per-view", or an address
        QTest::addColumn<int>("opener");
        QTest::addColumn<bool>("toast");
        QTest::newRow("help page, no opener") << "https://help.vora.test/faq" << int(Opener::none) << true;
        QTest::newRow("help page, no browser") << "https://help.vora.test/faq" << int(Opener::failing) << true;
        QTest::newRow("help page, a browser") << "https://help.vora.test/faq" << int(Opener::succeeding) << false;
        QTest::newRow("not a web address") << "file:///etc/passwd" << int(Opener::succeeding) << true;
        QTest::newRow("membership purchase, no browser") << "purchase" << int(Opener::failing) << true;
        QTest::newRow("membership purchase, a browser") << "purchase" << int(Opener::succeeding) << false;
        QTest::newRow("pay-per-view purchase, no browser") << "pay-per-view" << int(Opener::failing) << true;
    }
    void openingAPage()
    {
        QFETCH(QString, page);
        QFETCH(int, opener);
        QFETCH(bool, toast);
        useOpener(Opener(opener));
        if (page == QLatin1String("purchase")) {
            QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page());
        } else if (page == QLatin1String("pay-per-view")) {
            QCoro::waitFor(LaunchVipPurchase::launchTVODBuyH5Page(QStringLiteral("10086521")));
        } else {
            const auto outcome = openedWithin(page);
            QVERIFY2(outcome, "no outcome of the opener");
            const std::optional<QString> failure = *outcome;
            QCOMPARE(failure.has_value(), toast);
            if (failure) QCOMPARE(*failure, QStringLiteral("Could not launch ") + page);
        }
        // The purchase pages do not wait for the opener.
        if (toast) QTRY_COMPARE_WITH_TIMEOUT(toastText(), Util::kBrowserFailedText, 10000);
        else QTRY_COMPARE_WITH_TIMEOUT(pages().size(), 1, 10000);
        QCOMPARE(toastText(), toast ? Util::kBrowserFailedText : QString());
        QCOMPARE(toastsShown, toast ? 1 : 0);
        if (!toast) QVERIFY2(page.startsWith(QLatin1String("http")) ? pages().first() == page
                                                                    : pages().first().contains(QLatin1String("package-group")),
                             qPrintable(pages().first()));
        else QVERIFY(pages().isEmpty());
    }

    // The update check's download page goes the same way as every other page: without a
    // browser the viewer is told so. A user key in its address is a secret from the moment the
    // feed is read: an opener that wraps the address after the key's name shows it on a line
    // of its own, and that line is logged masked.
    void updateDownloadPage_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("keyed");
        QTest::newRow("no browser") << false << false;
        QTest::newRow("a browser") << true << false;
        QTest::newRow("a browser, a user key in the address") << true << true;
    }
    void updateDownloadPage()
    {
        QFETCH(bool, browser);
        QFETCH(bool, keyed);
        useOpener(browser ? Opener::succeeding : Opener::failing);
        if (keyed)
            writeOpener("#!/bin/sh\nprintf 'Opening %s\\n' \"${1%%userkey=*}userkey=\"\n"
                        "printf '%s in a new window\\n' \"${1#*userkey=}\"\n"
                        "printf '%s\\n' \"$1\" >> " + QFile::encodeName(bin.path()) + "/opened\n");
        QStringList logged;
        Log::setSink([&logged](Log::Level, const QString& line) { logged << line; });
        standin::usercentre::setFeed(keyed ? standin::usercentre::Feed::keyed : standin::usercentre::Feed::newer);
        const auto feedBack = qScopeGuard([] { standin::usercentre::setFeed(standin::usercentre::Feed::older); });
        UserPage page;
        page.resize(1070, 660);
        page.show();
        QTRY_COMPARE_WITH_TIMEOUT(page.shownState(), QStringLiteral("shown"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.viewModel()->hasNewVersion(), 10000);
        QWidget* entry = page.entry(QStringLiteral("检查版本更新"));
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        if (keyed) {
            const QString key = QString::fromLatin1(standin::usercentre::kFeedUserKey);
            QTRY_COMPARE_WITH_TIMEOUT(pages(), QStringList{"https://www.example.com/download?userkey=" + key}, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(logged.contains(QStringLiteral("browser: ****** in a new window")), 10000);
            QVERIFY2(!logged.join(QLatin1Char('\n')).contains(key), qPrintable(logged.join(QLatin1Char('\n'))));
        } else if (browser) {
            QTRY_COMPARE_WITH_TIMEOUT(pages(), QStringList{QStringLiteral("https://www.example.com/download")}, 10000);
            QCOMPARE(toastText(), QString());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(toastText(), Util::kBrowserFailedText, 10000);
        }
    }

    // Signed in, the membership page goes out through an address that carries the user key,
    // and an opener without a browser quotes that address on its error output: the key
    // reaches neither the console nor the log, the opener's words reach the log masked, and
    // the viewer hears that nothing opened.
    void userKeyReachesNoOutput()
    {
        useOpener(Opener::failing);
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
        bool tried = false;
        bool told = false;
        const QByteArray written = outputOf(
            [this, &tried, &told] {
                QCoro::waitFor(LaunchVipPurchase::launchVipPurchaseH5Page());
                // Until the opener has spoken and the viewer has been told (or it is clear
                // they never will be).
                tried = QTest::qWaitFor([this] { return !pages("tried").isEmpty(); }, 10000);
                told = QTest::qWaitFor([this] { return toastText() == Util::kBrowserFailedText; }, 10000);
            },
            scratch.filePath(QStringLiteral("output")));
        QVERIFY(tried);
        QVERIFY(pages("tried").first().contains(QLatin1String("userkey=uk-5f3a9c"))); // the opener had the key
        QVERIFY(told);
        QVERIFY2(!written.contains("uk-5f3a9c"), written.constData());
        const QList<QByteArray> lines = written.split('\n');
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [](const QByteArray& line) {
                                 return line.contains("[E] browser: xdg-open: no method available for opening") &&
                                        line.contains("sysCookie?userkey=******");
                             }),
                 written.constData());
    }

    // The opener runs beside the UI thread: here it waits for a file that only the event loop,
    // running meanwhile, makes.
    void openerNeverHoldsTheUiThread()
    {
        useOpener(Opener::waiting);
        const QString page = QStringLiteral("https://help.vora.test/faq");
        QTimer::singleShot(0, this, [this] {
            QFile go(marker("go"));
            QVERIFY(go.open(QIODevice::WriteOnly));
        });
        const auto outcome = openedWithin(page);
        QVERIFY2(outcome, "no outcome of the opener");
        QCOMPARE(*outcome, std::nullopt);
        QCOMPARE(pages(), QStringList{page});
        QCOMPARE(toastText(), QString());
    }

    // An opener that keeps running with the browser it started is taken to have opened the
    // page; what it says later reaches only the log, masked. When it fails after all, the viewer
    // is told then, once.
    void openerRunningOnWithTheBrowser()
    {
        useOpener(Opener::runningOn);
        QStringList logged;
        Log::setSink([&logged](Log::Level, const QString& line) { logged << line; });
        const QString page = QStringLiteral("https://help.vora.test/faq?sso_tk=st-3141");
        const auto outcome = openedWithin(page);
        QVERIFY2(outcome, "no outcome of the opener");
        QCOMPARE(*outcome, std::nullopt);
        QCOMPARE(pages(), QStringList{page});
        QVERIFY(logged.contains(QStringLiteral("browser: the opener runs on with the browser")));
        QCOMPARE(toastsShown, 0);
        QFile stop(marker("stop"));
        QVERIFY(stop.open(QIODevice::WriteOnly));
        stop.close();
        QTRY_VERIFY_WITH_TIMEOUT(logged.contains(QStringLiteral("browser: the opener failed (exit status 1)")), 20000);
        QVERIFY2(logged.contains(QStringLiteral("browser: browser quit: https://help.vora.test/faq?sso_tk=******")),
                 qPrintable(logged.join(QLatin1Char('\n'))));
        QVERIFY(!logged.join(QLatin1Char('\n')).contains(QLatin1String("st-3141")));
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), Util::kBrowserFailedText, 10000);
        QCOMPARE(toastsShown, 1);
    }

    // What openers that end at once say and how they end: each line reaches the log masked,
    // also a last one without a line end; a line too long to be a message is dropped whole,
    // line end or not; an opener that cannot even start has failed.
    void openerOutput_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QStringList>("logged"); // each is part of some logged line
        QTest::addColumn<QString>("notLogged");  // part of no logged line
        // 128 KiB without a line end.
        const QByteArray long128k = "s=xxxxxxxx; i=0; while [ $i -lt 14 ]; do s=$s$s; i=$((i+1)); done\n";
        QTest::newRow("cannot start (bad interpreter line)")
            << QByteArray("#!/nonexistent/interpreter\necho never\n") << true
            << QStringList{QStringLiteral("could not be started")} << QStringLiteral("never");
        QTest::newRow("last line without a line end")
            << QByteArray("#!/bin/sh\nprintf 'first line\\nOpening %s' \"$1\"\n") << false
            << QStringList{QStringLiteral("browser: first line"),
                           QStringLiteral("browser: Opening https://help.vora.test/faq?sso_tk=******")}
            << QStringLiteral("st-2718");
        // A secret the client holds, split by the opener over two lines: each half is a piece of
        // it at a line's start or end.
        QTest::newRow("a held secret split over two lines")
            << QByteArray("#!/bin/sh\nprintf 'split head tk-19999\\n99999001 split tail\\n' >&2\n") << false
            << QStringList{QStringLiteral("browser: split head ******"), QStringLiteral("browser: ****** split tail")}
            << QStringLiteral("tk-19999");
        // The same with punctuation or a blank between a piece and its line's start or end.
        QTest::newRow("a held secret's pieces beside punctuation")
            << QByteArray("#!/bin/sh\nprintf 'head tk-19999.\\n\"99999001\" tail\\n(tk-19999)\\n' >&2\n"
                          "printf \"'99999001', tail\\n\"\n")
            << false
            << QStringList{QStringLiteral("browser: head ******."), QStringLiteral("browser: \"******\" tail"),
                           QStringLiteral("browser: (******)"), QStringLiteral("browser: '******', tail")}
            << QStringLiteral("9999");
        // The same in a Chinese line, with its own quotes and brackets.
        QTest::newRow("a held secret's pieces beside punctuation beyond ASCII")
            << QByteArray("#!/bin/sh\nprintf '无法打开“tk-19999”\\n（99999001） tail\\n' >&2\n") << false
            << QStringList{QStringLiteral("browser: 无法打开“******”"), QStringLiteral("browser: （******） tail")}
            << QStringLiteral("9999");
        QTest::newRow("long line, then a short one")
            << QByteArray("#!/bin/sh\n" + long128k + "printf '%s long-line-end\\nshort line\\n' \"$s\" >&2\n") << false
            << QStringList{QStringLiteral("a line of opener output over 65536 bytes, not logged"),
                           QStringLiteral("browser: short line")}
            << QStringLiteral("long-line-end");
        // It runs on until the output has been dropped: dropped then, not piled up to its end.
        const QByteArray untilStop = "i=0; while [ ! -e " + QFile::encodeName(bin.path()) +
                                     "/stop ] && [ $i -lt 600 ]; do /bin/sleep 0.1; i=$((i+1)); done\n";
        QTest::newRow("no line end at all")
            << QByteArray("#!/bin/sh\n" + long128k + "printf '%s' \"$s\"\n" + untilStop) << false
            << QStringList{QStringLiteral("a line of opener output over 65536 bytes, not logged")}
            << QStringLiteral("xxxxxxxx");
    }
    void openerOutput()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, failed);
        QFETCH(QStringList, logged);
        QFETCH(QString, notLogged);
        LogMask::registerSecret(QStringLiteral("tk-1999999999001")); // as a signed-in client holds its token
        useOpener(Opener::none);
        writeOpener(script);
        QStringList lines;
        Log::setSink([this, &lines](Log::Level, const QString& line) {
            lines << line;
            if (line.contains(QLatin1String("not logged"))) QFile(marker("stop")).open(QIODevice::WriteOnly);
        });
        const QString page = QStringLiteral("https://help.vora.test/faq?sso_tk=st-2718");
        const auto outcome = openedWithin(page);
        QVERIFY2(outcome, "no outcome of the opener");
        QCOMPARE(outcome->has_value(), failed);
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(notLogged), qPrintable(all.left(2000)));
        for (const QString& part : logged)
            QVERIFY2(all.contains(part), qPrintable(part + QLatin1String(" in:\n") + all.left(2000)));
        QCOMPARE(toastText(), failed ? Util::kBrowserFailedText : QString());
        QCOMPARE(toastsShown, failed ? 1 : 0);
    }
};

QTEST_MAIN(TestBrowserLaunch)
#include "tst_browser_launch.moc"
