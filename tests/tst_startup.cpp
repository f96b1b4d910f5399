/*
 * Drives the application's start-up routine end to end with every outward effect replaced by a
 * recorder. The fake title bar, the update channel, the seams in AppSeams and a log sink each
 * append a line to the shared calls list, and the clock is pinned to noon on one fixed day.
 * initTestCase installs these fakes once. init closes any window left over, resets preferences and
 * the config, and empties calls, so each test starts from a first launch. startApp clears calls
 * once the window is shown, so a test compares only what its own window events ask for.
 */
#include "app_main.h"
#include "base/app_config.h"
#include "base/app_seams.h"
#include "my_app.h"
#include "platform/platform_services.h"
#include "platform/window_manager.h"
#include "test_env.h"
#include "tools/clock.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/toast.h"
#include "view_models/app_config_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/user_view_model.h"
#include "views/home/home_page.h"
#include "views/project/navigator.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QTest>

namespace {

// What start-up and the window events asked of the outside world, in order.
QStringList calls;

// Stands in for the web-view title bar; a test sets isSubWindow to make start-up believe it was
// launched as the title-bar sub-window.
class FakeTitleBar final : public platform::WebViewTitleBar {
public:
    // Returned by every check; init puts it back to false, and titleBarSubWindowRunsNothingElse
    // sets it to true.
    bool isSubWindow = false;
    bool runAsTitleBarSubWindow(const QStringList& arguments) override
    {
        // The arguments are joined by spaces, so a launch with the single argument launcher
        // records "title-bar check launcher".
        calls << QStringLiteral("title-bar check ") + arguments.join(QLatin1Char(' '));
        return isSubWindow;
    }
};

// Records only the method name and answers every call with no result, so the start-up test can
// check that the channel was never asked.
class RecordingUpdateChannel final : public platform::UpdateChannel {
public:
    QCoro::Task<std::optional<QString>> invokeMethod(const QString& method, const QVariant&) override
    {
        calls << QStringLiteral("update channel ") + method;
        co_return std::nullopt;
    }
};

// Keeps only the two user-kind lines that start-up logs, so calls shows whether a launch counted
// as a new user without the rest of the log.
void recordUserKind()
{
    Log::setSink([](Log::Level, const QString& line) {
        if (line == QStringLiteral("新装机用户") || line == QStringLiteral("老用户")) calls << line;
    });
}

// Each seam only records its name. The history database opener also suspends for a millisecond, so
// start-up must await a step that really completes later.
void recordSeams()
{
    auto& seams = AppSeams::instance();
    seams.virtualLogin = [] { calls << QStringLiteral("virtual login"); };
    seams.logout = [] { calls << QStringLiteral("logout"); };
    seams.addLaunchTime = [](double, double, LaunchType type) { calls << QStringLiteral("launch time ") + enumText(type); };
    seams.openHistoryDatabase = []() -> QCoro::Task<void> {
        calls << QStringLiteral("open history database");
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    };
    seams.syncHistoryWithCloud = [] { calls << QStringLiteral("sync history"); };
    seams.refreshVipInfo = [] { calls << QStringLiteral("refresh profile"); };
    seams.requestAlertMessages = [] { calls << QStringLiteral("alert messages"); };
    seams.initMediaLibrary = [] { calls << QStringLiteral("media library"); };
}

// The fixed "now" for every test; the close and minimise tests compare stored login times against
// this day.
QDateTime noon() { return QDateTime(QDate(2024, 3, 10), QTime(12, 0)); }

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    FakeTitleBar* m_titleBar = nullptr;

    // Runs start-up to a shown window, then forgets what it asked.
    QWidget* startApp()
    {
        // app::main is a coroutine, and waitFor blocks until it finishes; at that point the window
        // is not yet shown (see startUpRunsInOrder).
        auto task = app::main({QStringLiteral("launcher")});
        QCoro::waitFor(task);
        QWidget* window = WindowManager::window();
        if (!window) return nullptr;
        // Showing happens later on the event loop, so this waits for it; returning nullptr on a
        // timeout lets callers fail through QVERIFY.
        if (!QTest::qWaitFor([window] { return window->isVisible(); })) return nullptr;
        // Drops start-up's own calls, so tests compare only what their later events add.
        calls.clear();
        return window;
    }

    // Finds the MyApp widget inside the managed window; a window must be open.
    static MyApp* frame() { return WindowManager::window()->findChild<MyApp*>(); }

    void closeWindow()
    {
        // Closing deletes the window asynchronously, so the QPointer is polled until it becomes
        // null; otherwise the next test could still reach the old window through WindowManager.
        if (QPointer<QWidget> window = WindowManager::window()) {
            window->close();
            QVERIFY(QTest::qWaitFor([&window] { return window.isNull(); }));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        // Keeps the application running when a test closes its only window, so later tests can
        // start it again.
        QApplication::setQuitOnLastWindowClosed(false);
        auto titleBar = std::make_unique<FakeTitleBar>();
        // The raw pointer is kept so tests can change isSubWindow after ownership has moved into
        // the services registry.
        m_titleBar = titleBar.get();
        platform::Services::registerWebViewTitleBar(std::move(titleBar));
        platform::Services::registerUpdateChannel(std::make_unique<RecordingUpdateChannel>());
        recordSeams();
        recordUserKind();
        // Pinning the clock keeps the "same day" and "new day" cases stable whatever time the
        // suite runs.
        Clock::setForTests([] { return noon(); });
    }
    void init()
    {
        closeWindow();
        testenv::resetPreferences();
        AppConfig::resetForTests();
        m_titleBar->isSubWindow = false;
        // Cleared after closeWindow, because closing the old window itself records logout and
        // possibly virtual login.
        calls.clear();
    }

    void startUpRunsInOrder()
    {
        // Unloading storage lets the test check that start-up loads it again.
        Storages::unloadForTests();
        auto task = app::main({QStringLiteral("launcher")});
        QCoro::waitFor(task);
        QWidget* window = WindowManager::window();
        QVERIFY(window);
        // Everything up to the alert messages runs before the window is shown.
        QVERIFY(!window->isVisible());
        // With storage unloaded and the config reset, this counts as a first launch, so the
        // new-user line and LaunchType_First appear in the sequence.
        QCOMPARE(calls, QStringList({"title-bar check launcher", "virtual login", "open history database",
                                     "media library", "新装机用户", "launch time LaunchType.LaunchType_First",
                                     "alert messages"}));
        QVERIFY(Storages::isLoaded());

        QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }));
        // History sync is only awaited after the window is shown; it does not need to be in the
        // earlier sequence.
        QVERIFY(QTest::qWaitFor([] { return calls.contains(QStringLiteral("sync history")); }));
        // The window opens at exactly its minimum size.
        QCOMPARE(window->size(), QSize(1070, 660));
        QCOMPARE(window->minimumSize(), QSize(1070, 660));
        QCOMPARE(window->windowTitle(), QStringLiteral("澜昱视频"));
        // The window keeps the native frame but paints a fully transparent background.
        QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window->palette().color(QPalette::Window).alpha(), 0);
        // Linux has no update framework to tell about the feed.
        QVERIFY(!calls.join(QLatin1Char('\n')).contains(QStringLiteral("update channel")));
    }

    // From start-up on the toolkit's own warnings are lines of the log, masked like requests.
    void toolkitMessagesGoThroughTheLog()
    {
        QVERIFY(startApp());
        QStringList lines;
        // Keeps only Error-level lines, so the forwarded toolkit warning is the single line
        // caught. This sink replaces the recorder until recordUserKind puts it back.
        Log::setSink([&lines](Log::Level level, const QString& line) {
            if (level == Log::Level::Error) lines << line;
        });
        // The userkey query value should come back as asterisks while the rest of the message is
        // kept, with a "qt: " prefix added in front.
        qWarning("Unable to detect a web browser to launch 'https://a.test/sysCookie?userkey=uk-1&plat=pc'");
        // Restored before the compare, so a failing check does not leave installed a sink that
        // refers to the local lines list.
        recordUserKind();
        QCOMPARE(lines, QStringList{"qt: Unable to detect a web browser to launch "
                                    "'https://a.test/sysCookie?userkey=******&plat=pc'"});
    }

    void secondLaunchIsAnOldUserOnTheSameDay()
    {
        QVERIFY(startApp());
        closeWindow();
        // Resetting the config drops the in-memory state, so only what the first launch stored can
        // make the second one a normal launch on the same pinned day.
        AppConfig::resetForTests();
        calls.clear();
        QVERIFY(startApp());
        QVERIFY(!AppConfig::isNewUser());
        QCOMPARE(AppConfig::launchType(), LaunchType::LaunchType_Normal);
    }

    void titleBarSubWindowRunsNothingElse()
    {
        m_titleBar->isSubWindow = true;
        Storages::unloadForTests();
        auto task = app::main({QStringLiteral("launcher"), QStringLiteral("multi_window")});
        QCoro::waitFor(task);
        // Only the title-bar check is recorded: there is no login, no storage load and no window,
        // so sub-window mode ends start-up at once.
        QCOMPARE(calls, QStringList({"title-bar check launcher multi_window"}));
        QVERIFY(!Storages::isLoaded());
        QVERIFY(!WindowManager::window());
    }

    void frameProvidesHoldersAndHomePage()
    {
        QVERIFY(startApp());
        MyApp* app = frame();
        QVERIFY(app);
        // The home page is the only page, so it is both the navigator's top and its page 0.
        QWidget* home = app->navigator()->top();
        QVERIFY(qobject_cast<HomePage*>(home));
        QCOMPARE(app->navigator()->page(0), home);
        QCOMPARE(Navigator::of(home), app->navigator());
        // MyApp::of finds view models from any widget under the frame; asking twice gives the same
        // instance, and a null widget gives null.
        auto* homeModel = MyApp::of<HomePageViewModel>(home);
        QVERIFY(homeModel);
        QCOMPARE(MyApp::of<HomePageViewModel>(home), homeModel);
        QVERIFY(MyApp::of<UserViewModel>(home));
        QVERIFY(MyApp::of<AppConfigViewModel>(home));
        QCOMPARE(MyApp::of<UserViewModel>(nullptr), nullptr);
    }

    void closeSendsLoginOnlyOnANewDay_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("lastVirtualLogin");
        QTest::addColumn<QStringList>("expected");
        // With no stored login time, closing counts as a new day.
        QTest::newRow("none stored") << std::optional<QDateTime>() << QStringList({"logout", "virtual login"});
        // These are boundary rows. One second after midnight is the same day as the pinned noon,
        // while one second before midnight on the previous day is not. The same day of the month a
        // month earlier is also a new day, so the whole date is compared.
        QTest::newRow("earlier today") << std::optional(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1)))
                                       << QStringList({"logout"});
        QTest::newRow("late yesterday") << std::optional(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)))
                                        << QStringList({"logout", "virtual login"});
        QTest::newRow("same day last month") << std::optional(QDateTime(QDate(2024, 2, 10), QTime(12, 0)))
                                             << QStringList({"logout", "virtual login"});
    }
    void closeSendsLoginOnlyOnANewDay()
    {
        QFETCH(std::optional<QDateTime>, lastVirtualLogin);
        QFETCH(QStringList, expected);
        QPointer<QWidget> window = startApp();
        QVERIFY(window);
        // Stored as milliseconds since the epoch in a double under kVirtualLoginTime; it is
        // written after start-up so that closing reads this row's value.
        if (lastVirtualLogin)
            Storages::setDouble(QStringLiteral("kVirtualLoginTime"), double(lastVirtualLogin->toMSecsSinceEpoch()));
        window->close();
        // Logout and the optional login happen synchronously inside close(); the window's deletion
        // is only awaited afterwards.
        QCOMPARE(calls, expected);
        QVERIFY(QTest::qWaitFor([&window] { return window.isNull(); }));
    }

    void minimiseThenFocus()
    {
        QWidget* window = startApp();
        QVERIFY(window);
        // One minute before the pinned noon is the same day, so minimising only logs out.
        Storages::setDouble(QStringLiteral("kVirtualLoginTime"), double(noon().addSecs(-60).toMSecsSinceEpoch()));
        window->showMinimized();
        QCOMPARE(calls, QStringList({"logout"}));
        QVERIFY(frame()->wasMinimized());

        calls.clear();
        QEvent activate(QEvent::WindowActivate);
        // The first activation after a minimise logs back in and clears the minimised mark.
        QApplication::sendEvent(window, &activate);
        QCOMPARE(calls, QStringList({"virtual login"}));
        QVERIFY(!frame()->wasMinimized());

        calls.clear();
        // A second activation, no longer following a minimise, only refreshes the profile.
        QApplication::sendEvent(window, &activate);
        QCOMPARE(calls, QStringList({"refresh profile"}));
    }

    void minimiseOnANewDayAlsoSendsLogin()
    {
        QWidget* window = startApp();
        QVERIFY(window);
        // A full day back, so minimising also logs in again.
        Storages::setDouble(QStringLiteral("kVirtualLoginTime"), double(noon().addDays(-1).toMSecsSinceEpoch()));
        window->showMinimized();
        QCOMPARE(calls, QStringList({"logout", "virtual login"}));
    }

    void heightNeverStaysBelow660()
    {
        QWidget* window = startApp();
        QVERIFY(window);
        // Let the window shrink so that the frame's own floor is what holds.
        window->setMinimumSize(0, 0);
        window->resize(900, 700);
        // Lets the resize settle, since 700 is above the floor and should stay as set.
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), QSize(900, 700));
        window->resize(900, 500);
        // The frame pushes the height back up to 660 after the resize, hence the polling compare;
        // the width of 900 is kept.
        QTRY_COMPARE(window->size(), QSize(900, 660));
    }

    void toastsShowOverThePage()
    {
        QVERIFY(startApp());
        QWidget* overlay = frame()->overlayLayer();
        QCOMPARE(Toast::overlay(), overlay);
        auto toasts = [overlay] { return overlay->findChildren<QLabel*>(QStringLiteral("toast")); };
        // An empty string and a missing value both show nothing.
        Toast::showToast(QString());
        Toast::showToast(std::nullopt);
        QVERIFY(toasts().isEmpty());

        Toast::showToast(QStringLiteral("收藏成功"));
        // The second toast replaces the first, leaving a single label with the latest text.
        Toast::showToast(QStringLiteral("<b>登录成功</b>"));
        QTRY_COMPARE(toasts().size(), 1);
        QLabel* toast = toasts().first();
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("<b>登录成功</b>"));
        // Plain-text format, so the markup is shown literally rather than rendered.
        QCOMPARE(toast->textFormat(), Qt::PlainText);
        QVERIFY(overlay->geometry().contains(toast->geometry()));
        // The toast lies over every page.
        QCOMPARE(overlay->children().last(), toast);
    }
};

// A full QApplication is needed because the tests create widgets.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
