// The sign-in dialog's tabs and steps, the registration pages, the captcha and sign-out.
#include "base/user_info_server.h"
#include "my_app.h"
#include "scenes.h"
#include "tools/storages.h"
#include "view_models/user_view_model.h"
#include "view_models/login_scans_model.h"
#include "view_models/sms_code_sender.h"
#include "views/loginsdk/login_accounts_page.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_message_page.h"
#include "views/loginsdk/login_out_page.h"
#include "views/loginsdk/login_page.h"
#include "views/loginsdk/login_scans_page.h"
#include "views/loginsdk/login_setpassword_page.h"
#include "views/loginsdk/login_smsverify_page.h"
#include "views/loginsdk/slide_dialog.h"
#include "views/project/navigator.h"

#include <QTest>

namespace {

// Shows the sign-in dialog over the navigator's current top page, then casts the new top to
// LoginPage; if the cast fails it returns null without clicking, and each scene that uses the page
// returns early on null. On success it clicks the tab button at `tab` and waits 600 ms. The scenes
// below assume tab 0 holds a LoginScans, tab 1 a LoginMessage and tab 2 a LoginAccounts.
LoginPage* openLogin(Stage& s, int tab) {
    UserInfoServer::showLoginPage(s.app->navigator()->top());
    auto* page = qobject_cast<LoginPage*>(s.app->navigator()->top());
    if (page) {
        QTest::mouseClick(page->tabButton(tab), Qt::LeftButton);
        Stage::settle(600);
    }
    return page;
}

// Focuses the field's inner edit before the key clicks so the text arrives as typing into the
// focused widget would; QTest::keyClicks sends one press and release per character to that edit.
void type(LoginTextField* field, const QString& text) {
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), text);
}

// The call to addScenes runs during static initialisation of this file; the bool only holds its
// result so the registration happens. Each entry pairs a scene name with a lambda that is given
// the Stage.
const bool added = addScenes({
    // By keys on the password tab: Enter with the agreement unticked says so, and Tab has gone on
    // to the eye beside the password.
    {QStringLiteral("login_keys_agreement_reminder"), [](Stage& s) {
         // The window is activated first and given up to 3000 ms to become active, so that focus
         // and the Tab chain behave as in an active window before any key is pressed.
         s.window->activateWindow();
         Stage::waitFor([&] { return s.window->isActiveWindow(); }, 3000);
         auto* page = openLogin(s, 2);
         if (!page) return;
         // static_cast is unchecked: it relies on tab 2 holding a LoginAccounts.
         auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
         type(accounts->nameField(), QStringLiteral("13800138000"));
         type(accounts->passwordField(), QStringLiteral("Abc_123456"));
         // Return is pressed while the agreement box has never been clicked, unlike the
         // login_password scene; Tab then moves focus on from the password edit.
         QTest::keyClick(accounts->passwordField()->edit(), Qt::Key_Return);
         QTest::keyClick(accounts->passwordField()->edit(), Qt::Key_Tab);
         Stage::settle(300);
     }},
    {QStringLiteral("login_qr_fresh"), [](Stage& s) {
         openLogin(s, 0);
         // A null page is not checked here; this wait comes on top of the 600 ms that openLogin
         // already spent.
         Stage::settle(1200); // the code's picture
     }},
    {QStringLiteral("login_qr_expired"), [](Stage& s) {
         auto* page = openLogin(s, 0);
         if (!page) return;
         Stage::settle(1000);
         // The model is reached through an unchecked cast of tab 0 to LoginScans.
         auto* model = static_cast<LoginScans*>(page->tabPage(0))->model();
         // Stopping the poll timer first means only the manual ticks below advance the model, with
         // no timed tick added during the scene.
         model->pollTimer().stop();
         // The 76 ticks run synchronously, one after another, with no settle between them.
         for (int i = 0; i < 76; ++i) model->tick();
     }},
    {QStringLiteral("login_sms_number"), [](Stage& s) {
         auto* page = openLogin(s, 1);
         if (!page) return;
         auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
         type(sms->mobileField(), QStringLiteral("13800138000"));
     }},
    {QStringLiteral("login_sms_code_countdown"), [](Stage& s) {
         auto* page = openLogin(s, 1);
         if (!page) return;
         auto* sms = static_cast<LoginMessage*>(page->tabPage(1));
         type(sms->mobileField(), QStringLiteral("13800138000"));
         // The number is typed before the code field's link button is clicked, so the click acts
         // on a filled mobile field.
         QTest::mouseClick(sms->codeField()->linkButton(), Qt::LeftButton);
         Stage::settle(2600); // the code is sent and two seconds counted
         type(sms->codeField(), QStringLiteral("246810"));
         // The agreement box is clicked only after both fields are filled, so the shot shows the
         // complete form.
         QTest::mouseClick(sms->agreement()->box(), Qt::LeftButton);
     }},
    {QStringLiteral("login_password"), [](Stage& s) {
         auto* page = openLogin(s, 2);
         if (!page) return;
         auto* accounts = static_cast<LoginAccounts*>(page->tabPage(2));
         type(accounts->nameField(), QStringLiteral("13800138000"));
         type(accounts->passwordField(), QStringLiteral("Abc_123456"));
         QTest::mouseClick(accounts->agreement()->box(), Qt::LeftButton);
     }},
    {QStringLiteral("login_set_password_meter"), [](Stage& s) {
         openLogin(s, 1);
         // The set-password page is built directly with a number and pushed over the login dialog
         // with LoginPage's route options; openLogin's result is not used because only the dialog
         // underneath is wanted.
         auto* page = new LoginSetpassword(QStringLiteral("13900139000"));
         s.app->navigator()->push(page, LoginPage::routeOptions());
         Stage::settle(300);
         // After a 300 ms settle for the push, the password is typed into the page through the
         // pointer kept here.
         type(page->passwordField(), QStringLiteral("abc1234"));
         Stage::settle(800); // the weak-password answer
     }},
    {QStringLiteral("login_set_password_weak"), [](Stage& s) {
         openLogin(s, 1);
         auto* page = new LoginSetpassword(QStringLiteral("13900139000"));
         s.app->navigator()->push(page, LoginPage::routeOptions());
         Stage::settle(300);
         type(page->passwordField(), QStringLiteral("abcdef"));
         Stage::settle(800);
     }},
    {QStringLiteral("login_sms_verify"), [](Stage& s) {
         openLogin(s, 1);
         // The last two constructor arguments are left as empty QStrings.
         auto* page = new LoginSmsVerify(QStringLiteral("13900139000"), QStringLiteral("abc1234"), QString(), QString());
         s.app->navigator()->push(page, LoginPage::routeOptions());
         Stage::settle(300);
         type(page->codeField(), QStringLiteral("1357"));
     }},
    {QStringLiteral("login_captcha"), [](Stage& s) {
         openLogin(s, 1);
         auto* notifier = new SlideVerifyNotifier;
         // The slide dialog gets a fresh notifier and a callback coroutine that completes at once,
         // so finishing the slide starts no further work.
         auto* dialog = new SlideDialog(notifier, [](QString, QString) -> QCoro::Task<void> { co_return; });
         s.app->navigator()->push(dialog, LoginPage::routeOptions());
         Stage::settle(1500); // the puzzle's pictures
         // Press and release fall on the same point of the slider, (100, 25), with no move between
         // them.
         QTest::mousePress(dialog->slider(), Qt::LeftButton, {}, QPoint(100, 25));
         QTest::mouseRelease(dialog->slider(), Qt::LeftButton, {}, QPoint(100, 25));
     }},
    {QStringLiteral("login_sign_out_question"), [](Stage& s) {
         // signIn(false) is used here, as in the user centre's not-member scene, so a user is
         // signed in before the sign-out question is asked.
         s.signIn(false);
         // Only the sign-out question is opened over the top page; nothing answers it.
         UserInfoServer::outLoginPage(s.app->navigator()->top());
     }},
    {QStringLiteral("login_signed_in_avatar"), [](Stage& s) {
         // The profile as a sign-in stores it, with a picture the stand-in serves.
         Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                             QStringLiteral(R"({"uid":"228374615","nickname":"追剧的小明","isvip":1,"picture":"%1/images/avatar-1.png",)"
                                            R"("vipinfo":[{"vipType":"1","canceltime":"1893456000000"}]})")
                                 .arg(s.imageOrigin));
         // The profile is written straight to storage, so changed is emitted by hand for views
         // bound to the user view model to update; the 1200 ms settle then lets the picture load.
         Q_EMIT s.app->userViewModel()->changed();
         Stage::settle(1200);
     }},
});

} // namespace
