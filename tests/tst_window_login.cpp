// Every way in and out in a real window: the dialog and its tabs, QR, SMS with the captcha,
// password, registration, sign-out, the pages that follow the user, and a log that never
// carries a number, code, password or token.
#include "api/knetwork_tool.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "endpoints_account.h"
#include "my_app.h"
#include "player/control/media_player_helper.h"
#include "player/control/mpv_player.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "screen_reader.h"
#include "test_env.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/toast.h"
#include "view_models/channel_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/login_message_model.h"
#include "view_models/login_scans_model.h"
#include "view_models/slide_captcha_model.h"
#include "view_models/sms_code_sender.h"
#include "view_models/user_view_model.h"
#include "views/home/channel_view.h"
#include "views/home/home_page.h"
#include "views/loginsdk/login_accounts_page.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_message_page.h"
#include "views/loginsdk/login_out_page.h"
#include "views/loginsdk/login_page.h"
#include "views/loginsdk/login_scans_page.h"
#include "views/loginsdk/login_setpassword_page.h"
#include "views/loginsdk/login_smsverify_page.h"
#include "views/loginsdk/slide_dialog.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/search/search_bar.h"
#include "views/search/search_box.h"
#include "views/search/search_home_page_less.h"
#include "views/search/search_suggest_list_page.h"

#include "base/service_config.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

// Whether `log` holds `secret`. A secret of digits only (an SMS code, a phone number) counts
// where no digit adjoins it: a random six-digit code may well be part of a longer number,
// a time or an id in the log, which is no leak.
bool holds(const QString& log, const QString& secret) {
    const bool digits = std::all_of(secret.begin(), secret.end(), [](QChar c) { return c.isDigit(); });
    for (qsizetype at = log.indexOf(secret); at >= 0; at = log.indexOf(secret, at + 1)) {
        if (!digits) return true;
        const qsizetype end = at + secret.size();
        if ((at == 0 || !log[at - 1].isDigit()) && (end == log.size() || !log[end].isDigit())) return true;
    }
    return false;
}

constexpr int kWait = 30000;

QCoro::Task<bool> online() { co_return true; }

struct Recorder : VoraBaseListener {
    QStringList events;
    Recorder() { UserInfoServer::addVoraListener(this); }
    ~Recorder() override { UserInfoServer::removeVoraListener(this); }
    void onLoginSuccess(const JsonValue&) override { events << "in"; }
    void onLogoutSuccess(const JsonValue&) override { events << "out"; }
};

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

void type(LoginTextField* field, const QString& text) {
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), text);
}

// The window's focus widget: the application's while the window is active, and the one keys
// would reach. Tests run side by side on one display, so the window is not made active (that
// would take the display's focus from the others); keys go straight to this widget.
QPointer<QWidget> g_window;
QWidget* focused() {
    return g_window ? g_window->focusWidget() : nullptr;
}

// Keys as the user presses them: to whatever has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* w = focused()) QTest::keyClick(w, Qt::Key(key), modifiers);
}
void typeKeys(const QString& text) {
    if (QWidget* w = focused()) QTest::keyClicks(w, text);
}
// A key held down, as the window system sends it: the first press, then a release and a press
// marked as auto-repeated for each repeat, then the release; each to what has the focus then.
void keyDown(int key) {
    if (QWidget* w = focused()) QTest::keyPress(w, Qt::Key(key));
}
void keyRepeats(int key, int count) {
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
    for (int i = 0; i < count; ++i)
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QWidget* w = focused();
            if (!w) return;
            QKeyEvent event(type, key, Qt::NoModifier, text, /*autorep=*/true);
            QApplication::sendEvent(w, &event);
        }
}
void keyUp(int key) {
    if (QWidget* w = focused()) QTest::keyRelease(w, Qt::Key(key));
}
// Presses Tab until `target` has the focus; false when it never comes.
bool tabTo(const QWidget* target) {
    for (int i = 0; i < 40 && focused() != target; ++i)
        press(Qt::Key_Tab);
    return focused() == target;
}
bool focusIn(const QWidget* w) {
    return w && w->isAncestorOf(focused());
}

// Where the puzzle shows the notch's left edge, found in the picture as drawn: the x at which
// both rows of cells turn darkest at once (the shaded notch spans both rows; the scenery's
// slopes do not turn at the same x in both).
double drawnNotchLeft(SlideDialog* slide) {
    QWidget* puzzle = nullptr;
    for (auto* w : slide->findChildren<QWidget*>())
        if (w->accessibleName() == QStringLiteral("拼图")) puzzle = w;
    if (!puzzle) return -1;
    const QImage shot = puzzle->grab().toImage();
    const auto level = [&shot](int x, int top, int bottom) {
        double sum = 0;
        for (int y = top; y < bottom; ++y) sum += qGray(shot.pixel(x, y));
        return sum / (bottom - top) + 1;
    };
    // Inside the notch's rows of each row of cells, right of the piece (at the start).
    const int rows[2][2] = {{50, 62}, {67, 85}};
    double best = 2, at = -1;
    for (int x = 50; x < shot.width() - 50; ++x) {
        double turn = 1;
        for (const auto& r : rows) turn *= level(x + 2, r[0], r[1]) / level(x - 2, r[0], r[1]);
        if (turn < best) best = turn, at = x;
    }
    return at;
}

// How far the piece moves for one unit of the slider.
double pieceShift(SlideDialog* slide) {
    const SlideCaptchaModel* m = slide->model();
    return m->realW() / (m->sliderRailLength() + m->sliderImgL() - 7);
}

QStringList toasts(QWidget* root) {
    QStringList out;
    for (auto* label : root->findChildren<QLabel*>(QStringLiteral("toast"))) out << label->text();
    return out;
}

} // namespace

class TestWindowLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<MyApp> app;
    QStringList logLines;
    QStringList secrets; // what the log must never hold

    Navigator* nav() const { return app->navigator(); }

    LoginPage* openDialog() {
        UserInfoServer::showLoginPage(app->navigator()->top());
        LoginPage* page = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<LoginPage*>(nav()->top())), kWait); }();
        return page;
    }
    // Opens the dialog on the password tab with the registered number, its password and the
    // agreement ticked; the login button is left for the caller.
    LoginAccounts* filledPasswordTab() {
        auto* page = openDialog();
        if (!page) return nullptr;
        click(page->tabButton(2));
        auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
        type(accounts->nameField(), "13800138000");
        type(accounts->passwordField(), "Abc_123456");
        click(accounts->agreement()->box());
        return accounts;
    }
    template <typename T> T* waitTop() {
        T* page = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<T*>(nav()->top())), kWait); }();
        return page;
    }
    void signOutQuietly() {
        if (UserInfoServer::isLogin()) UserInfoServer::loginOut({});
        Storages::remove(UserInfoServer::kUserInfoKey);
    }
    void noteTokens() {
        for (const QString& t : standin::accountState().tokensIssued)
            if (!secrets.contains(t)) secrets << t;
    }

    // By keys: the SMS tab, a number typed, the keyboard on 获取验证码.
    void smsTabAtCodeLink(LoginMessage** tab) {
        auto* page = openDialog();
        QVERIFY(tabTo(page->tabButton(1)));
        press(Qt::Key_Space);
        auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
        QVERIFY(tabTo(sms->mobileField()->edit()));
        typeKeys("13800138000");
        QVERIFY(tabTo(sms->codeField()->linkButton()));
        *tab = sms;
    }

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        SessionTokenStore::setServiceName("VoraDesktop-tst_window_login");
        server = testenv::startStandin();
        QVERIFY(server);
        QVERIFY(QCoro::waitFor(SessionTokenStore::load()));
        KNetWorkTool::instance().setConnectivityProbe(online);
        MpvPlayer::extraOptions() = {{"ao", "null"}};
        Storages::setBool(QStringLiteral("PrivateProtocolShowed"), true);
        QDesktopServices::setUrlHandler("http", this, "ignoreUrl");
        Log::setSink([this](Log::Level, const QString& line) { logLines << line; });
        app = std::make_unique<MyApp>();
        app->resize(1054, 660);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        g_window = app.get();
    }
    // Each case starts at the loaded home page, signed out, with nothing of the case before still
    // on its way (a sign-out reloads every channel page shown so far): its requests and its
    // injected failures are its own.
    void init() {
        auto* home = app->findChild<HomePage*>();
        QVERIFY(home);
        QList<QPointer<ChannelViewModel>> shown;
        for (auto* page : app->findChildren<ChannelView*>())
            if (page->model()->loaded()) shown << page->model();
        signOutQuietly();
        standin::resetAccountState();
        while (nav()->depth() > 1) nav()->pop();
        QTRY_COMPARE(nav()->depth(), 1);
        if (app->homePageViewModel()->expandViewType() != HomePageExpandViewType::none) {
            app->homePageViewModel()->removeHomePageExpandView();
            app->homePageViewModel()->disposeCurrentSearchText();
        }
        QTRY_VERIFY_WITH_TIMEOUT(home->pageStack() && qobject_cast<ChannelView*>(home->pageStack()->currentWidget()) &&
                                     home->pageStack()->isVisible(),
                                 kWait);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(shown.cbegin(), shown.cend(),
                                             [](const auto& m) { return !m || m->loaded() || m->loadFailed(); }),
                                 kWait);
        KeyFocus::setKeyboardMode(false);
        server->clearFailures();
        server->clearRequests();
    }
    void cleanupTestCase() {
        Log::setSink({});
        QDesktopServices::unsetUrlHandler("http");
        app.reset();
    }

    // The avatar opens the dialog on the QR tab; tabs keep their state until it closes.
    void dialogOpensOnTheQrTab() {
        QWidget* avatar = nullptr;
        const auto findAvatar = [&] {
            for (auto* b : app->findChildren<QWidget*>(QStringLiteral("navigationAvatar")))
                if (b->accessibleName() == QStringLiteral("头像") && b->isVisible()) avatar = b;
            return avatar != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(findAvatar(), kWait);
        click(avatar);
        auto* page = waitTop<LoginPage>();
        QCOMPARE(page->currentIndex(), 0);
        QCOMPARE(page->size(), QSize(550, 450));
        QCOMPARE(page->mapTo(app.get(), QPoint(0, 0)), QPoint((1054 - 550) / 2, (660 - 450) / 2));
        QTRY_VERIFY_WITH_TIMEOUT(!static_cast<LoginScans*>(page->tabPage(0))->codeImage().isNull(), kWait);

        {
            // A screen reader hears a list of page tabs, the shown one selected, and each change.
            AccessibilityRecorder recorder;
            click(page->tabButton(1));
            const std::pair<QWidget*, QString> heard[] = {
                {page->tabButton(0)->parentWidget(), QStringLiteral("PageTabList")},
                {page->tabButton(0), QStringLiteral("PageTab 扫码登录 selectable")},
                {page->tabButton(1), QStringLiteral("PageTab 短信登录 selectable selected")},
                {page->tabButton(2), QStringLiteral("PageTab 密码登录 selectable")},
            };
            for (const auto& [widget, expected] : heard) QCOMPARE(heardOf(widget), expected);
            QAccessible::State selected;
            selected.selected = true;
            QVERIFY(AccessibilityRecorder::told(page->tabButton(0), selected));
            QVERIFY(AccessibilityRecorder::told(page->tabButton(1), selected));
        }
        auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
        QVERIFY(sms->isVisible());
        type(sms->mobileField(), "13800abc138000"); // only digits, at most 11
        QCOMPARE(sms->mobileField()->edit()->text(), QString("13800138000"));
        click(page->tabButton(2));
        click(page->tabButton(1));
        QCOMPARE(sms->mobileField()->edit()->text(), QString("13800138000"));
        auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
        QLineEdit* password = accounts->passwordField()->edit();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), 0x2022);

        click(page->closeButton());
        QTRY_COMPARE(nav()->depth(), 1);
        page = openDialog();
        QCOMPARE(page->currentIndex(), 0);
        QCOMPARE(static_cast<LoginMessage*>(page->tabPage(1))->mobileField()->edit()->text(), QString());
    }

    void qrSignIn() {
        Recorder recorder;
        auto* page = openDialog();
        auto* scans = static_cast<LoginScans*>(page->tabPage(0));
        QTRY_VERIFY_WITH_TIMEOUT(!scans->model()->guid().isEmpty(), kWait);
        // Polling goes on behind another tab.
        click(page->tabButton(2));
        standin::accountState().qrScanned.insert(scans->model()->guid());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE(nav()->depth(), 1);
        QCOMPARE(recorder.events, QStringList{"in"});
        QVERIFY(toasts(app.get()).contains("登录成功"));
        QCOMPARE(UserInfoServer::getToken(), standin::accountState().tokensIssued.last());
        noteTokens();
    }

    void smsSignInWithCaptcha() {
        standin::accountState().captchaRequired = true;
        auto* page = openDialog();
        click(page->tabButton(1));
        auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
        type(sms->mobileField(), "13800138000");
        click(sms->codeField()->linkButton());
        auto* slide = waitTop<SlideDialog>();
        QTRY_VERIFY_WITH_TIMEOUT(!slide->background().isNull(), kWait); // the WebP picture decoded
        QTRY_VERIFY_WITH_TIMEOUT(slide->model()->slideImage().complete(), kWait);
        QPointer<SlideDialog> guard(slide);
        // The piece let go where its left edge meets the notch's, as the viewer sees it: the
        // service takes that value and closes the dialog. The grip's x is the slider's value.
        const double notch = drawnNotchLeft(slide);
        QVERIFY(notch > 0);
        const int grip = qRound(notch / pieceShift(slide));
        QTest::mousePress(slide->slider(), Qt::LeftButton, {}, QPoint(grip, 25));
        QVERIFY2(qAbs(slide->model()->pieceLeft() - notch) < 2, qPrintable(QString::number(notch)));
        QTest::mouseRelease(slide->slider(), Qt::LeftButton, {}, QPoint(grip, 25));
        QTRY_VERIFY_WITH_TIMEOUT(!guard, kWait); // a refused slide would bring a new puzzle instead
        QCOMPARE(server->requestsTo("/SdkAccount/clientSendCode").size(), 2); // the refusal, then the slide
        QTRY_VERIFY(toasts(app.get()).contains("短信已发至您手机"));
        QVERIFY(!sms->codeField()->linkButton()->isEnabled());
        // The countdown runs: "重新获取(59s)" a second after the code was sent, then on down.
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^重新获取\\(5\\ds\\)$").match(sms->codeField()->linkButton()->text()).hasMatch(),
                                 kWait);

        const QString code = standin::accountState().codes.value("13800138000");
        secrets << code;
        type(sms->codeField(), code);
        QVERIFY(!sms->loginButton()->isEnabled());
        click(sms->agreement()->box());
        QVERIFY(sms->loginButton()->isEnabled());
        click(sms->loginButton());
        // In flight: a second click sends nothing more.
        QVERIFY(!sms->loginButton()->isEnabled());
        click(sms->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE(nav()->depth(), 1);
        QCOMPARE(server->requestsTo("/SdkAccount/mobileShortRegAndLogin").size(), 1);
        noteTokens();
    }

    void passwordSignIn() {
        auto* page = openDialog();
        click(page->tabButton(2));
        auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
        type(accounts->nameField(), "13800138000");
        type(accounts->passwordField(), "Abc_123456");
        secrets << "Abc_123456";
        click(accounts->agreement()->box());
        // Wrong first: the service's message.
        accounts->passwordField()->edit()->selectAll();
        type(accounts->passwordField(), "wrong1");
        click(accounts->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(toasts(app.get()).contains("用户名或密码错误"), kWait);
        QVERIFY(!UserInfoServer::isLogin());
        accounts->passwordField()->edit()->selectAll();
        type(accounts->passwordField(), "Abc_123456");
        click(accounts->passwordField()->eyeButton());
        QCOMPARE(accounts->passwordField()->edit()->echoMode(), QLineEdit::Normal);
        QTRY_VERIFY(accounts->loginButton()->isEnabled());
        click(accounts->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE(nav()->depth(), 1);
        noteTokens();
    }

    // Out of the service's reach, or answered with no JSON, the dialog says why, in the words of
    // the other pages: on the QR tab (besides its retry overlay) and on 登录 of the password tab.
    void unreachableServiceIsTold_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("no settings") << "no settings";
        QTest::newRow("closed port") << "closed port";
        QTest::newRow("broken body") << "broken body";
    }
    void unreachableServiceIsTold() {
        QFETCH(QString, cause);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const auto restore = qScopeGuard([&] { ServiceConfig::instance().reload(server->writeServiceIni(folder)); });
        QString words;
        if (cause == "no settings") {
            QVERIFY(QFile::remove(folder + "/service.ini"));
            ServiceConfig::instance().reload();
            if (!ServiceConfig::instance().filePath().isEmpty()) QSKIP("this machine has system-wide service settings");
            words = QString("缺少服务配置文件，请将 service.ini 放到 ~%1/").arg(folder.mid(QDir::homePath().size()));
        } else if (cause == "closed port") {
            QVERIFY(!testenv::pointAtAClosedPort(*server, folder).isEmpty());
            words = "网络不给力，请检查网络设置";
        } else {
            server->injectFailure("/*", {standin::Failure::Kind::BrokenBody});
            words = "网络不给力，请检查网络设置";
        }
        const auto shownToasts = [this] {
            QStringList out;
            for (auto* label : app->findChildren<QLabel*>(QStringLiteral("toast")))
                if (label->isVisible()) out << label->text();
            return out;
        };
        Toast::showToast(QStringLiteral("-"));
        QTRY_COMPARE(shownToasts(), QStringList{"-"}); // the last case's words gone
        auto* page = openDialog();
        auto* scans = static_cast<LoginScans*>(page->tabPage(0));
        QTRY_VERIFY_WITH_TIMEOUT(shownToasts().contains(words), kWait);
        QVERIFY(scans->model()->showMask());
        QCOMPARE(scans->model()->showText(), QString("请求失败"));
        // Drawn over the white square, with its retry.
        QAbstractButton* retry = nullptr;
        for (auto* b : scans->findChildren<QAbstractButton*>())
            if (b->text() == QString("重试") && b->isVisible()) retry = b;
        QVERIFY(retry);

        Toast::showToast(QStringLiteral("-"));
        QTRY_COMPARE(shownToasts(), QStringList{"-"}); // the last case's words gone
        click(page->tabButton(2));
        auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
        type(accounts->nameField(), "13800138000");
        type(accounts->passwordField(), "Abc_123456");
        click(accounts->agreement()->box());
        QTRY_VERIFY(accounts->loginButton()->isEnabled());
        click(accounts->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(shownToasts().contains(words), kWait);
        QTRY_VERIFY(accounts->loginButton()->isEnabled()); // ready for another try
        QVERIFY(!UserInfoServer::isLogin());
    }

    void registration() {
        Recorder recorder;
        auto* page = openDialog();
        click(page->tabButton(1));
        auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
        type(sms->mobileField(), "13900139000");
        secrets << "13900139000" << "13800138000";
        click(sms->codeField()->linkButton());
        auto* setPassword = waitTop<LoginSetpassword>();
        QVERIFY(server->requestsTo("/SdkAccount/clientSendCode").isEmpty());
        type(setPassword->passwordField(), "abcdef"); // weak
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/sdkAccount/IsweakPwd").size(), 1, kWait);
        QTest::qWait(100);
        QVERIFY(!setPassword->nextButton()->isEnabled());
        setPassword->passwordField()->edit()->selectAll();
        type(setPassword->passwordField(), "Zxc_2468");
        secrets << "Zxc_2468";
        QTRY_VERIFY_WITH_TIMEOUT(setPassword->nextButton()->isEnabled(), kWait);
        click(setPassword->nextButton());
        auto* verify = waitTop<LoginSmsVerify>();
        QCOMPARE(verify->numberLabel()->text(), QString("139****9000"));
        QCOMPARE(verify->codeField()->linkButton()->text(), QString("重新获取(60s)"));
        const QString code = standin::accountState().codes.value("13900139000");
        secrets << code;
        type(verify->codeField(), code.left(5));
        QVERIFY(!verify->nextButton()->isEnabled());
        type(verify->codeField(), code.mid(5));
        QVERIFY(verify->nextButton()->isEnabled());
        click(verify->nextButton());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE(nav()->depth(), 1); // the SMS page, the set-password page and the dialog
        QCOMPARE(standin::accountState().lastRegisteredPassword, QString("Zxc_2468"));
        QCOMPARE(recorder.events, QStringList{"in"});
        noteTokens();
    }

    void signOut() {
        Recorder recorder;
        QCOMPARE(QCoro::waitFor(UserViewModel::requestUserInfo("tk-1893456000000")), QString("success"));
        secrets << "tk-1893456000000";
        QSignalSpy changed(app->userViewModel(), &UserViewModel::changed);
        UserInfoServer::outLoginPage(nav()->top());
        auto* confirm = waitTop<LoginOutPage>();
        QAbstractButton* quit = nullptr;
        for (auto* b : confirm->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("退出")) quit = b;
        QVERIFY(quit);
        click(quit);
        QTRY_COMPARE(nav()->depth(), 1);
        QVERIFY(!UserInfoServer::isLogin());
        QCOMPARE(UserInfoServer::getToken(), QString());
        QCOMPARE(recorder.events, QStringList{"out"});
        QCOMPARE(changed.size(), 1);
        // The deletion carries the token of the sign-in it ended.
        const auto deleted = [this] {
            for (const auto& r : server->requestsTo("/sdkAccount/delTokenAction"))
                if (r.formValue("sso_tk") == QLatin1String("tk-1893456000000")) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(deleted(), kWait);
    }

    // A sign-out while the profile answer is on its way wins: nobody is signed in afterwards.
    void signOutRacesAPendingProfile() {
        Recorder recorder;
        auto* accounts = filledPasswordTab();
        QVERIFY(accounts);
        // Both the sign-in and the profile answer late; sign out once the profile is asked for.
        // Those two only: a channel page may still be reloading after the case before.
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Slow, 500, 1500, 1, {"act", "newLogin"}});
        server->injectFailure("/android/dynamic.php", {standin::Failure::Kind::Slow, 500, 1500, 1, {"act", "getUserByTk"}});
        click(accounts->loginButton());
        const auto profileAsked = [this] {
            for (const auto& r : server->requestsTo("/android/dynamic.php"))
                if (r.queryValue("act") == QLatin1String("getUserByTk")) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(profileAsked(), kWait);
        UserInfoServer::loginOut({});
        QTRY_VERIFY_WITH_TIMEOUT(toasts(app.get()).contains("登录失败"), kWait); // the late answer counts for nothing
        QVERIFY(!UserInfoServer::isLogin());
        QVERIFY(!recorder.events.contains("in"));
        QCOMPARE(UserInfoServer::getToken(), QString());
        noteTokens();
    }

    // The home page follows the user: a loaded channel page asks again after a sign-out.
    void homePageFollowsTheUser() {
        auto* home = app->findChild<HomePage*>();
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(home->pageStack() && home->pageStack()->count() > 0, kWait);
        auto* channel = qobject_cast<ChannelView*>(home->pageStack()->currentWidget());
        QVERIFY(channel);
        QTRY_VERIFY_WITH_TIMEOUT(channel->model()->loaded(), kWait);
        const int version = channel->model()->dataVersion();
        auto* accounts = filledPasswordTab();
        QVERIFY(accounts);
        click(accounts->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QVERIFY(channel->model()->dataVersion() > version); // re-filtered for the signed-in user
        server->clearRequests();
        app->userViewModel()->loginOut();
        QTRY_VERIFY_WITH_TIMEOUT(!server->requestsTo("/android/dynamic.php").isEmpty(), kWait);
        noteTokens();
    }

    // A preview in the player asks for the same video again once the viewer signs in.
    void playerFollowsTheUser() {
        Storages::setString(UserInfoServer::kUserInfoKey, QString());
        PlayerPageHelper::enterInPlayerPage(nav()->top(), "p-member", "10058421", "2");
        auto* player = waitTop<VoraPlayerPage>();
        VoraPlayerScreen* screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = player->playerView()->screen()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, kWait);
        QCOMPARE(screen->mainPlayersMade(), 1);
        auto* accounts = filledPasswordTab();
        QVERIFY(accounts);
        click(accounts->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(nav()->top(), static_cast<QWidget*>(player), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(screen->mainPlayersMade(), 2, kWait);
        noteTokens();
        nav()->pop();
    }

    // By keys alone: the set-password page takes the keys typed after "获取验证码", and the
    // number on the SMS tab below keeps what was typed into it.
    void keysStayWithTheSetPasswordPage() {
        auto* page = openDialog();
        QTRY_VERIFY(focusIn(page)); // the dialog holds the keyboard from the start
        QVERIFY(tabTo(page->tabButton(1)));
        press(Qt::Key_Space);
        QCOMPARE(page->currentIndex(), 1);
        auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
        QVERIFY(tabTo(sms->mobileField()->edit()));
        typeKeys("1391234500");
        QVERIFY(tabTo(sms->codeField()->linkButton()));
        press(Qt::Key_Space); // an unknown number: the set-password page opens
        auto* setPassword = waitTop<LoginSetpassword>();
        QTRY_COMPARE(focused(), setPassword->passwordField()->edit());
        typeKeys("12");
        QCOMPARE(setPassword->passwordField()->edit()->text(), QString("12"));
        QCOMPARE(sms->mobileField()->edit()->text(), QString("1391234500"));
        // Tab goes round the page, never into the dialog below.
        for (int i = 0; i < 12; ++i) {
            press(Qt::Key_Tab);
            QVERIFY2(focusIn(setPassword), qPrintable(QString::number(i)));
        }
        // Esc goes back: the dialog takes the keyboard again, on its SMS tab.
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->top(), static_cast<QWidget*>(page));
        QVERIFY(focusIn(sms));
        QCOMPARE(sms->mobileField()->edit()->text(), QString("1391234500"));
        QVERIFY(tabTo(sms->mobileField()->edit()));
        press(Qt::Key_End);
        typeKeys("1");
        QCOMPARE(sms->mobileField()->edit()->text(), QString("13912345001"));
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->depth(), 1);
    }

    // By keys alone: with the search field focused, the dialog opened over it takes the typing.
    void keysStayOutOfTheSearchBehind() {
        auto* home = app->findChild<HomePage*>();
        QVERIFY(home && home->pageStack());
        app->homePageViewModel()->addHomePageExpandView(HomePageExpandViewType::search,
                                                        new SearchHomePageLess());
        SearchHomePageLess* search = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (search = qobject_cast<SearchHomePageLess*>(home->pageStack()->currentWidget())) &&
                search->navigationBar(),
            kWait);
        QLineEdit* field = search->navigationBar()->searchBar()->field();
        QTRY_COMPARE_WITH_TIMEOUT(focused(), static_cast<QWidget*>(field), kWait);

        UserInfoServer::showLoginPage(field); // as the avatar beside it does
        auto* page = waitTop<LoginPage>();
        QVERIFY(focusIn(page));
        typeKeys("abc");
        press(Qt::Key_Return);
        QCOMPARE(field->text(), QString());
        QVERIFY(!search->box()->suggestList()->isVisible());
        // Closed, the search field has the keyboard back.
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->depth(), 1);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(field));
        typeKeys("abc");
        QCOMPARE(field->text(), QString("abc"));

        app->homePageViewModel()->removeHomePageExpandView();
        app->homePageViewModel()->disposeCurrentSearchText();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChannelView*>(home->pageStack()->currentWidget()), kWait);
    }

    // By keys alone: Tab walks the password tab in reading order, Space ticks and presses,
    // Enter in a field signs in.
    void passwordSignInByKeys() {
        Recorder recorder;
        auto* page = openDialog();
        QTRY_COMPARE(focused(), page->tabButton(0));
        QVERIFY(tabTo(page->tabButton(2)));
        press(Qt::Key_Return);
        QCOMPARE(page->currentIndex(), 2);
        auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
        QVERIFY(tabTo(accounts->nameField()->edit()));
        typeKeys("13800138000");
        QVERIFY(tabTo(accounts->passwordField()->edit()));
        typeKeys("Abc_123456");
        // Enter while the agreement is not ticked: the button is disabled, nothing is sent, and a
        // toast says what is missing; on the box itself too.
        press(Qt::Key_Return);
        QVERIFY(!accounts->loginButton()->isEnabled());
        QTRY_VERIFY(toasts(app.get()).contains(LoginAgreementRow::reminderText()));
        QVERIFY(tabTo(accounts->agreement()->box()));
        Toast::showToast(QStringLiteral("-"));
        QTRY_VERIFY(!toasts(app.get()).contains(LoginAgreementRow::reminderText()));
        press(Qt::Key_Return);
        QVERIFY(!accounts->agreement()->box()->isChecked());
        QTRY_VERIFY(toasts(app.get()).contains(LoginAgreementRow::reminderText()));
        press(Qt::Key_Space);
        QVERIFY(accounts->agreement()->box()->isChecked());
        QVERIFY(accounts->loginButton()->isEnabled());

        // Tab follows the screen: the eye beside its field comes before the agreement row.
        const QList<const QWidget*> order{accounts->agreement()->link(),
                                          accounts->forgotLink(),
                                          accounts->loginButton(),
                                          page->tabButton(0),
                                          page->tabButton(1),
                                          page->tabButton(2),
                                          page->closeButton(),
                                          accounts->nameField()->edit(),
                                          accounts->passwordField()->edit(),
                                          accounts->passwordField()->eyeButton(),
                                          accounts->agreement()->box()};
        QList<const QWidget*> walked;
        for (int i = 0; i < order.size(); ++i) {
            press(Qt::Key_Tab);
            walked << focused();
        }
        QCOMPARE(walked, order);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), accounts->passwordField()->eyeButton());
        press(Qt::Key_Space);
        QCOMPARE(accounts->passwordField()->edit()->echoMode(), QLineEdit::Normal);

        QVERIFY(tabTo(accounts->passwordField()->edit()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE(nav()->depth(), 1);
        QCOMPARE(recorder.events, QStringList{"in"});
        QVERIFY(focusIn(nav()->page(0)->parentWidget()) || focused() == nav()->page(0)->parentWidget());
        noteTokens();
    }

    // The captcha takes the keyboard too: Esc closes it, and the slider moves and lets go by keys.
    void captchaByKeys() {
        standin::accountState().captchaRequired = true;
        LoginMessage* sms = nullptr;
        smsTabAtCodeLink(&sms);
        QVERIFY(sms);
        press(Qt::Key_Space);
        QPointer<SlideDialog> slide = waitTop<SlideDialog>();
        QTRY_VERIFY(focusIn(slide));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!slide);
        QTRY_VERIFY(focusIn(sms));
        QVERIFY(!sms->model()->sender()->isSlideShowing());

        // Asked again: the piece is walked to the notch and let go.
        QTRY_COMPARE(focused(), sms->codeField()->linkButton());
        press(Qt::Key_Space);
        slide = waitTop<SlideDialog>();
        QTRY_VERIFY_WITH_TIMEOUT(slide->model()->slideImage().complete(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!slide->background().isNull(), kWait);
        const double notch = drawnNotchLeft(slide);
        QVERIFY(tabTo(slide->slider()));
        for (int i = 0; i < 300 && slide->model()->pieceLeft() < notch - pieceShift(slide) / 2; ++i)
            press(Qt::Key_Right);
        QVERIFY2(qAbs(slide->model()->pieceLeft() - notch) < 2, qPrintable(QString::number(notch)));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!slide, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(toasts(app.get()).contains("短信已发至您手机"), kWait);
        // The link counts down; the keyboard is where the code goes, and Enter signs in with it.
        QTRY_COMPARE(focused(), sms->codeField()->edit());
        const QString code = standin::accountState().codes.value("13800138000");
        secrets << code;
        typeKeys(code);
        QVERIFY(tabTo(sms->agreement()->box()));
        press(Qt::Key_Space);
        QVERIFY(tabTo(sms->codeField()->edit()));
        press(Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        QTRY_COMPARE(nav()->depth(), 1);
        noteTokens();
    }

    // By keys alone, as typed on either tab: the first field, Tab, the second, Enter. The clear
    // buttons stay out of the way; Tab goes through the fields, the agreement box, the eye or the
    // get-code link, the button and the links.
    void typeTabTypeEnterSignsIn_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("password") << 2;
        QTest::newRow("sms") << 1;
    }
    void typeTabTypeEnterSignsIn() {
        QFETCH(int, tab);
        auto* page = openDialog();
        QTRY_COMPARE(focused(), page->tabButton(0));
        QVERIFY(tabTo(page->tabButton(tab)));
        press(Qt::Key_Space);
        QCOMPARE(page->currentIndex(), tab);
        LoginTextField *first = nullptr, *second = nullptr;
        LoginAgreementRow* agreement = nullptr;
        QList<const QWidget*> order;
        QString path, secret;
        if (auto* accounts = qobject_cast<LoginAccounts*>(page->tabPage(tab))) {
            first = accounts->nameField(), second = accounts->passwordField(), agreement = accounts->agreement();
            order = {second->eyeButton(), agreement->box(), agreement->link(), accounts->forgotLink(), accounts->loginButton()};
            path = "/android/dynamic.php", secret = "Abc_123456";
        } else {
            auto* sms = static_cast<LoginMessage*>(page->tabPage(tab));
            first = sms->mobileField(), second = sms->codeField(), agreement = sms->agreement();
            order = {second->linkButton(), agreement->box(), agreement->link(), sms->loginButton()};
            path = "/SdkAccount/mobileShortRegAndLogin", secret = "246810";
            standin::accountState().codes.insert("13800138000", secret);
        }
        order << page->tabButton(0) << page->tabButton(1) << page->tabButton(2) << page->closeButton()
              << first->edit() << second->edit();
        secrets << secret;
        QVERIFY(tabTo(agreement->box()));
        press(Qt::Key_Space);

        QVERIFY(tabTo(first->edit()));
        typeKeys("13800138000");
        press(Qt::Key_Tab);
        typeKeys(secret);
        QCOMPARE(first->edit()->text(), QString("13800138000"));
        QCOMPARE(second->edit()->text(), secret);
        QVERIFY(first->clearButton()->isVisible() && second->clearButton()->isVisible());
        QList<const QWidget*> walked;
        for (int i = 0; i < order.size(); ++i) {
            press(Qt::Key_Tab);
            walked << focused();
        }
        QCOMPARE(walked, order);

        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        const bool password = tab == 2;
        QList<standin::Request> sent;
        for (const auto& r : server->requestsTo(path))
            if (!password || r.queryValue("act") == QLatin1String("newLogin")) sent << r;
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().formValue(password ? "loginname" : "mobile"), QString("13800138000"));
        QCOMPARE(sent.first().formValue(password ? "password" : "code"), secret);
        QTRY_COMPARE(nav()->depth(), 1);
        noteTokens();
    }

    // By keys alone: the page or captcha that "获取验证码" opened closes, and the link has the
    // keyboard again, though it was disabled while the number was checked; Space asks again and
    // leaves the agreement alone.
    void focusComesBackToTheCodeLink_data() {
        QTest::addColumn<bool>("captcha");
        QTest::newRow("set-password page") << false;
        QTest::newRow("captcha") << true;
    }
    void focusComesBackToTheCodeLink() {
        QFETCH(bool, captcha);
        standin::accountState().captchaRequired = captcha;
        auto* page = openDialog();
        QVERIFY(tabTo(page->tabButton(1)));
        press(Qt::Key_Space);
        auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
        QVERIFY(tabTo(sms->mobileField()->edit()));
        typeKeys(captcha ? "13800138000" : "13912345678");
        QAbstractButton* link = sms->codeField()->linkButton();
        QVERIFY(tabTo(link));
        const auto opened = [this, captcha]() -> QWidget* {
            if (captcha) return waitTop<SlideDialog>();
            return waitTop<LoginSetpassword>();
        };
        for (int round = 0; round < 2; ++round) {
            press(Qt::Key_Space);
            QPointer<QWidget> over = opened();
            QVERIFY(over);
            QTRY_VERIFY(focusIn(over));
            press(Qt::Key_Escape);
            QTRY_VERIFY(!over);
            QTRY_COMPARE(focused(), link);
            QVERIFY(!sms->agreement()->box()->isChecked());
        }
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->depth(), 1);
    }

    // By keys alone, with a number that needs no captcha: the code is sent and the keyboard is in
    // the code field, though the link was disabled (and the focus moved on from it) while the
    // number was checked.
    void codeFieldTakesTheKeyboardOnceTheCodeIsSent() {
        LoginMessage* sms = nullptr;
        smsTabAtCodeLink(&sms);
        QVERIFY(sms);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!sms->model()->sender()->canSendCode(), kWait); // counting down
        QTRY_COMPARE(focused(), sms->codeField()->edit());
        const QString code = standin::accountState().codes.value("13800138000");
        secrets << code;
        typeKeys(code);
        QCOMPARE(sms->codeField()->edit()->text(), code);
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->depth(), 1);
    }

    // By keys alone, on either tab: the first field, Tab, the second, Tab, Space ticks the box and
    // Enter on it sends the form as Enter in a field does; it never unticks the box.
    void enterOnTheAgreementBoxSendsTheForm_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("sends");
        QTest::newRow("password") << 2 << "Abc_123456" << true;
        QTest::newRow("sms") << 1 << "135790" << true;
        QTest::newRow("password, none typed: 登录 disabled") << 2 << "" << false;
    }
    void enterOnTheAgreementBoxSendsTheForm() {
        QFETCH(int, tab);
        QFETCH(QString, second);
        QFETCH(bool, sends);
        auto* page = openDialog();
        QVERIFY(tabTo(page->tabButton(tab)));
        press(Qt::Key_Space);
        LoginTextField* first = nullptr;
        LoginAgreementRow* agreement = nullptr;
        QAbstractButton* login = nullptr;
        QString path;
        if (auto* accounts = qobject_cast<LoginAccounts*>(page->tabPage(tab))) {
            first = accounts->nameField(), agreement = accounts->agreement(), login = accounts->loginButton();
            path = "/android/dynamic.php";
        } else {
            auto* sms = static_cast<LoginMessage*>(page->tabPage(tab));
            first = sms->mobileField(), agreement = sms->agreement(), login = sms->loginButton();
            path = "/SdkAccount/mobileShortRegAndLogin";
            standin::accountState().codes.insert("13800138000", second);
        }
        if (!second.isEmpty()) secrets << second;
        QVERIFY(tabTo(first->edit()));
        typeKeys("13800138000");
        press(Qt::Key_Tab);
        typeKeys(second);
        press(Qt::Key_Tab); // the eye, or the get-code link
        press(Qt::Key_Tab);
        QCOMPARE(focused(), agreement->box());
        press(Qt::Key_Space);
        QVERIFY(agreement->box()->isChecked());
        QCOMPARE(login->isEnabled(), sends);
        press(Qt::Key_Return);
        QVERIFY(agreement->box()->isChecked());
        if (!sends) {
            QCOMPARE(focused(), agreement->box());
            press(Qt::Key_Escape);
            QTRY_COMPARE(nav()->depth(), 1);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(UserInfoServer::isLogin(), kWait);
        int sent = 0;
        for (const auto& r : server->requestsTo(path))
            sent += tab == 1 || r.queryValue("act") == QLatin1String("newLogin");
        QCOMPARE(sent, 1);
        QTRY_COMPARE(nav()->depth(), 1);
        noteTokens();
    }

    // Enter held down on a control that leaves the dialog open acts once. The repeats go to what
    // has the keyboard by then: the control, where the focus went while its request ran, or the
    // code field once the code is on its way, with 登录 enabled there.
    void heldEnterActsOnce_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("eye") << "eye";
        QTest::newRow("获取验证码") << "code";
        QTest::newRow("登录 while its request runs") << "login";
    }
    void heldEnterActsOnce() {
        QFETCH(QString, control);
        const bool sms = control == "code";
        auto* page = openDialog();
        QVERIFY(tabTo(page->tabButton(sms ? 1 : 2)));
        press(Qt::Key_Space);
        LoginTextField *first = nullptr, *second = nullptr;
        LoginAgreementRow* agreement = nullptr;
        QAbstractButton *target = nullptr, *login = nullptr;
        std::function<bool()> settled; // the press has had its whole effect
        if (sms) {
            auto* tab = static_cast<LoginMessage*>(page->tabPage(1));
            first = tab->mobileField(), second = tab->codeField(), agreement = tab->agreement();
            login = tab->loginButton();
            target = second->linkButton();
            settled = [sender = tab->model()->sender()] { return !sender->canSendCode(); }; // counting down
        } else {
            auto* tab = static_cast<LoginAccounts*>(page->tabPage(2));
            first = tab->nameField(), second = tab->passwordField(), agreement = tab->agreement();
            login = tab->loginButton();
            if (control == "eye") {
                target = second->eyeButton();
                settled = [] { return true; };
            } else {
                target = login;
                settled = [this, login] { return toasts(app.get()).contains("用户名或密码错误") && login->isEnabled(); };
            }
        }
        // Both fields filled and the box ticked: 登录 is enabled wherever the repeats land.
        QVERIFY(tabTo(first->edit()));
        typeKeys("13800138000");
        QVERIFY(tabTo(second->edit()));
        typeKeys("135791");
        QVERIFY(tabTo(agreement->box()));
        press(Qt::Key_Space);
        QVERIFY(login->isEnabled());
        QVERIFY(tabTo(target));
        QSignalSpy pressed(target, &QAbstractButton::clicked);
        // Every press of any of the dialog's buttons (登录, the terms link where the focus may go).
        QObject presses;
        int anyPressed = 0;
        for (auto* button : page->findChildren<QAbstractButton*>())
            connect(button, &QAbstractButton::clicked, &presses, [&anyPressed] { ++anyPressed; });

        keyDown(Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
        keyRepeats(Qt::Key_Return, 5); // while its request runs
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kWait);
        keyRepeats(Qt::Key_Return, 5); // and once it is done
        keyUp(Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(anyPressed, 1);
        if (control == "eye") QCOMPARE(second->edit()->echoMode(), QLineEdit::Normal);
        if (sms) QCOMPARE(server->requestsTo("/SdkAccount/clientSendCode").size(), 1);
        QVERIFY(!UserInfoServer::isLogin());
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->depth(), 1);
    }

    // By keys after a refusal, on either tab: 登录 pressed by Enter is disabled while its request
    // runs and the keyboard moves on (to the terms link); once the service refuses, the keyboard
    // is on 登录 again, so the next Enter sends the form again and never opens the terms page.
    void keyboardBackOnLoginAfterARefusal_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("password, a wrong password") << 2;
        QTest::newRow("sms, a wrong code") << 1;
    }
    void keyboardBackOnLoginAfterARefusal() {
        QFETCH(int, tab);
        auto* page = openDialog();
        QVERIFY(tabTo(page->tabButton(tab)));
        press(Qt::Key_Space);
        LoginTextField *first = nullptr, *second = nullptr;
        LoginAgreementRow* agreement = nullptr;
        QAbstractButton* login = nullptr;
        QString path, wrong;
        if (auto* accounts = qobject_cast<LoginAccounts*>(page->tabPage(tab))) {
            first = accounts->nameField(), second = accounts->passwordField(), agreement = accounts->agreement();
            login = accounts->loginButton();
            path = "/android/dynamic.php", wrong = "wrong1";
        } else {
            auto* sms = static_cast<LoginMessage*>(page->tabPage(tab));
            first = sms->mobileField(), second = sms->codeField(), agreement = sms->agreement();
            login = sms->loginButton();
            path = "/SdkAccount/mobileShortRegAndLogin", wrong = "135790";
            standin::accountState().codes.insert("13800138000", "246810");
        }
        const auto sent = [this, path, tab] {
            int n = 0;
            for (const auto& r : server->requestsTo(path))
                n += tab == 1 || r.queryValue("act") == QLatin1String("newLogin");
            return n;
        };
        QVERIFY(tabTo(first->edit()));
        typeKeys("13800138000");
        QVERIFY(tabTo(second->edit()));
        typeKeys(wrong);
        QVERIFY(tabTo(agreement->box()));
        press(Qt::Key_Space);
        QVERIFY(tabTo(login));
        QSignalSpy terms(agreement->link(), &QAbstractButton::clicked);

        for (int round = 1; round <= 2; ++round) {
            press(Qt::Key_Return);
            QVERIFY(!login->isEnabled()); // while its request runs
            QVERIFY(focused() != login);
            QTRY_VERIFY_WITH_TIMEOUT(sent() == round && login->isEnabled(), kWait);
            QCOMPARE(focused(), login);
        }
        QCOMPARE(terms.size(), 0);
        QVERIFY(!UserInfoServer::isLogin());
        press(Qt::Key_Escape);
        QTRY_COMPARE(nav()->depth(), 1);
    }

    // Last, by design: nothing of the above reached the log. It reads the log of the whole run and
    // the secrets every case before it noted, so it must run after them: run alone or before the
    // sign-ins it fails on their count rather than pass on an empty log.
    void noSecretReachedTheLog() {
        const QString all = logLines.join('\n');
        QVERIFY(all.contains("SdkAccount/mobileShortRegAndLogin")); // the requests were logged
        QVERIFY(all.contains("checkMobileExists"));
        QVERIFY(secrets.size() > 12);
        for (const QString& secret : std::as_const(secrets))
            QVERIFY2(!secret.isEmpty() && !holds(all, secret), qPrintable(secret));
    }

public Q_SLOTS:
    void ignoreUrl(const QUrl&) {}
};

QTEST_MAIN(TestWindowLogin)
#include "tst_window_login.moc"
