// The sign-in screens' logic without a window: password rules and strength, the weak-password
// check's stale answers, the resend countdown, the captcha arithmetic and the QR code's life.
#include "api/knetwork_tool.h"
#include "api/service/account_service.h"
#include "endpoints_account.h"
#include "models/slide_image.h"
#include "test_env.h"
#include "tools/util.h"
#include "view_models/login_accounts_model.h"
#include "view_models/login_message_model.h"
#include "view_models/login_scans_model.h"
#include "view_models/login_setpassword_model.h"
#include "view_models/login_smsverify_model.h"
#include "view_models/slide_captcha_model.h"
#include "view_models/sms_code_sender.h"

#include "base/service_config.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
// Connectivity probe that always reports the network as up; initTestCase installs it, and the
// broken-service test reinstalls it after swapping in the offline one.
QCoro::Task<bool> online() { co_return true; }
// Probe that always reports the network as down; only the "offline" row of the broken-service test
// installs it.
QCoro::Task<bool> offline() { co_return false; }
} // namespace

class TestLoginModels : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        KNetWorkTool::instance().setConnectivityProbe(online);
    }
    // Runs before each test so that request counts, injected failures and account state such as
    // errors, scanned QR codes and sent codes never leak from one slot into the next.
    void init() {
        standin::resetAccountState();
        server->clearRequests();
        server->clearFailures();
    }

    // Every model is built for 13900139000, so the row holding that number fails only the
    // not-mobile rule. Strength is expected to be 0 in every row where the next button stays
    // disabled.
    void passwordRules_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("lengthOk");
        QTest::addColumn<bool>("notMobile");
        QTest::addColumn<bool>("notWeak");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<int>("strength");
        // "abc123" mixes two character kinds and gets strength 2; the next two rows add a third
        // kind, an underscore or punctuation, and reach 3.
        QTest::newRow("two kinds") << "abc123" << true << true << true << true << 2;
        QTest::newRow("underscore counts") << "Abc_12" << true << true << true << true << 3;
        QTest::newRow("punctuation") << "abc!23" << true << true << true << true << 3;
        QTest::newRow("letters only") << "abcdefg" << true << true << true << true << 1;
        QTest::newRow("weak") << "abcdef" << true << true << false << false << 0;
        QTest::newRow("the number itself") << "13900139000" << true << false << true << false << 0;
        // Too short to be checked at all, so notWeak stays at its cleared value of false.
        QTest::newRow("five characters") << "ab12_" << false << true << false << false << 0;
        // Seventeen characters fail the length rule, but the weak check is still sent because only
        // passwords under six characters skip it.
        QTest::newRow("seventeen") << "abcdefgh123456789" << false << true << true << false << 0;
    }
    void passwordRules() {
        QFETCH(QString, password);
        QFETCH(bool, lengthOk);
        QFETCH(bool, notMobile);
        QFETCH(bool, notWeak);
        QFETCH(bool, nextEnabled);
        QFETCH(int, strength);
        LoginSetpasswordModel model(QStringLiteral("13900139000"));
        model.setPassword(password);
        QCOMPARE(model.isLengthOk(), lengthOk);
        QCOMPARE(model.isNotMobile(), notMobile);
        // Passwords of six or more characters send exactly one IsweakPwd request. For example
        // "ab12_" sends none and "abcdefgh123456789" sends one.
        const int checks = password.size() >= 6 ? 1 : 0;
        QTRY_COMPARE(server->requestsTo("/sdkAccount/IsweakPwd").size(), checks);
        // Without this pause an expected-false notWeak would pass at once, before the answer
        // arrived and had a chance to change it.
        if (checks) QTest::qWait(50); // the answer is handled
        QTRY_COMPARE(model.isNotWeak(), notWeak);
        QCOMPARE(model.isNextEnabled(), nextEnabled);
        QCOMPARE(model.strengthColors(), LoginSetpasswordModel::strengthColorsFor(strength));
    }

    // Strength n colours the first n of the three segments and leaves the rest grey: 1 uses one
    // colour, 2 a second colour twice, 3 a third colour on all three.
    void strengthColours() {
        const QColor grey("#555555");
        QCOMPARE(LoginSetpasswordModel::strengthColorsFor(0), (std::array<QColor, 3>{grey, grey, grey}));
        QCOMPARE(LoginSetpasswordModel::strengthColorsFor(1), (std::array<QColor, 3>{QColor("#FF5033"), grey, grey}));
        QCOMPARE(LoginSetpasswordModel::strengthColorsFor(2),
                 (std::array<QColor, 3>{QColor("#FEC61A"), QColor("#FEC61A"), grey}));
        QCOMPARE(LoginSetpasswordModel::strengthColorsFor(3),
                 (std::array<QColor, 3>{QColor("#6EB40F"), QColor("#6EB40F"), QColor("#6EB40F")}));
    }

    // A late answer for an earlier text ticks nothing; a refusal leaves "下一步" disabled.
    void weakCheckAnswersOnlyForTheCurrentText() {
        // Weak checks run asynchronously per text, so this test mixes a slow answer, a text too
        // short to check, and a refused check.
        LoginSetpasswordModel model(QStringLiteral("13900139000"));
        // Slows the next IsweakPwd answer so it arrives after the text has already changed.
        server->injectFailure("/sdkAccount/IsweakPwd", {standin::Failure::Kind::Slow, 500, 800, 1});
        model.setPassword(QStringLiteral("abc123")); // slow answer
        // Five characters send no check, yet the change must still discard the pending answer for
        // "abc123".
        model.setPassword(QStringLiteral("abc12"));  // too short: no check
        QVERIFY(!model.isNotWeak());
        // 1.5 s is long enough for the slowed answer to come back; the assertions below prove it
        // was ignored.
        QTest::qWait(1500); // the slow "not weak" answer for abc123 has arrived
        QVERIFY(!model.isNotWeak());
        QVERIFY(!model.isNextEnabled());
        QCOMPARE(model.strengthColors(), LoginSetpasswordModel::strengthColorsFor(0));

        // A fresh six-plus-character text with a normal-speed answer enables next again.
        model.setPassword(QStringLiteral("abc1234"));
        QTRY_VERIFY(model.isNextEnabled());
        // Typing on clears the states at once, before any answer.
        model.setPassword(QStringLiteral("abc12345"));
        // Checked synchronously right after setPassword, so the reset cannot come from any server
        // answer.
        QVERIFY(!model.isNotWeak());
        QVERIFY(!model.isNextEnabled());
        QTRY_VERIFY(model.isNextEnabled());
        // A failed check leaves the button disabled.
        standin::accountState().errors.insert("/sdkAccount/IsweakPwd", {1001, "服务繁忙"});
        model.setPassword(QStringLiteral("abc123456"));
        // Four checks in all, for abc123, abc1234, abc12345 and abc123456; abc12 sent none.
        QTRY_COMPARE(server->requestsTo("/sdkAccount/IsweakPwd").size(), 4);
        // Gives the refusal time to be handled before asserting that nothing got enabled.
        QTest::qWait(100);
        QVERIFY(!model.isNotWeak());
        QVERIFY(!model.isNextEnabled());
    }

    void countdownTexts() {
        // The false flag builds the sender idle, with the button on its initial text, while the
        // true flag below starts the countdown in the constructor.
        SmsCodeSender sender({QStringLiteral("shortloginreg"), false});
        QCOMPARE(sender.codeBtnText(), QString("获取验证码"));
        QVERIFY(sender.canSendCode());
        // Starting the timer blocks sending at once, but the text keeps its initial wording until
        // tick() runs.
        sender.createTimer();
        // The real 1 s timer is stopped so that each tick() call is exactly one second of
        // countdown.
        sender.codeTimer().stop(); // the test is the clock
        QVERIFY(!sender.canSendCode());
        QCOMPARE(sender.codeBtnText(), QString("获取验证码")); // until the first tick
        QStringList seen;
        // Sixty ticks run a full countdown: tick 1 shows 59s, tick 59 shows 1s, and tick 60 shows
        // the plain retry text instead of 0s.
        for (int i = 0; i < 60; ++i) {
            sender.tick();
            seen << sender.codeBtnText();
        }
        QCOMPARE(seen.first(), QString("重新获取(59s)"));
        QCOMPARE(seen.at(58), QString("重新获取(1s)"));
        QCOMPARE(seen.last(), QString("重新获取"));
        QVERIFY(!seen.contains("重新获取(0s)"));
        QVERIFY(sender.canSendCode());
        // After the last tick the counter is back at 60, ready for the next send.
        QCOMPARE(sender.countdown(), 60);

        // A sender built with true is already counting down from 60 on a running 1000 ms timer, as
        // the sms-verify page expects.
        SmsCodeSender verify({QStringLiteral("reg"), true});
        QCOMPARE(verify.codeBtnText(), QString("重新获取(60s)"));
        QVERIFY(!verify.canSendCode());
        QVERIFY(verify.codeTimer().isActive());
        QCOMPARE(verify.codeTimer().interval(), 1000);
    }

    void captchaArithmetic_data() {
        QTest::addColumn<double>("slider");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<double>("pieceLeft");
        // The sent value is text and is smaller than the slider position, while pieceLeft is
        // larger: for slider 100 the sent value is "97" and the piece sits at about 110.37.
        QTest::newRow("start") << 0.0 << "0" << 0.0;
        QTest::newRow("100") << 100.0 << "97" << 110.37;
        // 216 lies just under dragLimit (216.201), so it is still accepted.
        QTest::newRow("near the limit") << 216.0 << "209" << 238.39;
    }
    void captchaArithmetic() {
        QFETCH(double, slider);
        QFETCH(QString, sent);
        QFETCH(double, pieceLeft);
        SlideCaptchaModel model;
        // Fixed geometry; realW minus dragLimit is 283.201 - 216.201 = 67.
        QCOMPARE(model.scale(), 0.9);
        QCOMPARE(model.itemW(), 17.7);
        QCOMPARE(model.itemH(), 64.4);
        QCOMPARE(model.sliderImgL(), 44.4);
        QVERIFY(qAbs(model.realW() - 283.201) < 1e-9);
        QCOMPARE(model.sliderSteps(), 219);
        QVERIFY(qAbs(model.dragLimit() - 216.201) < 1e-9);
        model.drag(slider);
        QCOMPARE(model.sliderValue(), slider);
        QCOMPARE(model.releaseValue(), sent);
        QVERIFY2(qAbs(model.pieceLeft() - pieceLeft) < 0.01, qPrintable(QString::number(model.pieceLeft())));
        // Beyond the limit the piece stays where it was.
        model.drag(216.3);
        QCOMPARE(model.sliderValue(), slider);
    }

    void captchaPuzzle() {
        // alignmentX gives values of equal size and opposite sign at index 0 and index 15, and
        // alignmentY does the same at 0 and 16.
        QVERIFY(qAbs(SlideCaptchaModel::alignmentX(0) + 0.99630) < 1e-4);
        QVERIFY(qAbs(SlideCaptchaModel::alignmentX(15) - 0.99630) < 1e-4);
        QCOMPARE(SlideCaptchaModel::alignmentY(0), 0.9666666666666667);
        QCOMPARE(SlideCaptchaModel::alignmentY(16), -0.9666666666666667);

        SlideCaptchaModel model;
        SlideVerifyNotifier notifier;
        // The notifier is how the dialog reports a verdict; listening ties the model's reset and
        // solved signal to its value.
        model.listen(&notifier);
        QCoro::waitFor(model.getInitImgRequest());
        QVERIFY(model.slideImage().complete());
        QCOMPARE(model.slideImage().p->size(), 32);
        QCOMPARE(model.slideImage().i, std::optional<QString>(standin::accountState().captchaId));
        model.drag(100);
        // y 50 puts the piece at about 53.56.
        SlideImage moved = model.slideImage();
        moved.y = 50;
        // Computed in the test itself, not by the model: 50 / 0.9 = 55.556, and minus 2 gives
        // 53.556, about 53.56.
        QVERIFY(qAbs(double(*moved.y) / model.scale() - 2 - 53.56) < 0.01);
        // A refresh keeps the slider; a false answer brings a new puzzle with the slider at 0.
        QCoro::waitFor(model.getInitImgRequest());
        QCOMPARE(model.sliderValue(), 100.0);
        QSignalSpy solved(&model, &SlideCaptchaModel::solved);
        // A false verdict resets the slider to 0, clears the notifier back to nullopt and fetches
        // a third puzzle, which captchasServed then counts.
        notifier.setValue(false);
        QCOMPARE(model.sliderValue(), 0.0);
        QCOMPARE(notifier.value(), std::nullopt);
        QTRY_COMPARE(standin::accountState().captchasServed, 3);
        // A true verdict emits solved exactly once and again clears the notifier, so the next
        // verdict starts from nullopt.
        notifier.setValue(true);
        QCOMPARE(solved.size(), 1);
        QCOMPARE(notifier.value(), std::nullopt);

        // toJson writes all seven keys in order, absent ones as null.
        SlideImage partial;
        partial.i = "c1";
        // The expected text lists the keys alphabetically, b, i, l, p, s, t, y, with only i
        // filled.
        QCOMPARE(QString::fromStdString(jsonv::print(partial.toJson())),
                 QString(R"({"b":null,"i":"c1","l":null,"p":null,"s":null,"t":null,"y":null})"));
    }

    // y, l and t are whole numbers of the 64-bit range; whatever does not fit reads as absent.
    void captchaNumbers_data() {
        // Infinity and NaN have no JSON spelling, so those three rows are built directly as
        // doubles in captchaNumbers.
        QTest::addColumn<QString>("number"); // JSON text, or "inf", "-inf", "nan"
        QTest::addColumn<std::optional<qint64>>("read");
        const qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
        QTest::newRow("integer") << "50" << std::optional<qint64>(50);
        QTest::newRow("negative") << "-7" << std::optional<qint64>(-7);
        // Reals are truncated toward zero: 50.9 reads as 50 and -3.7 as -3.
        QTest::newRow("real cut toward zero") << "50.9" << std::optional<qint64>(50);
        QTest::newRow("negative real") << "-3.7" << std::optional<qint64>(-3);
        QTest::newRow("largest integer") << "9223372036854775807" << std::optional<qint64>(max);
        QTest::newRow("smallest integer") << "-9223372036854775808" << std::optional<qint64>(min);
        // One past the qint64 maximum, written as an integer, reads as absent rather than wrapping
        // around.
        QTest::newRow("unsigned beyond") << "9223372036854775808" << std::optional<qint64>();
        QTest::newRow("largest unsigned") << "18446744073709551615" << std::optional<qint64>();
        // The double 2^63 is out of range even though 2^63 - 1 is not, while the double -2^63
        // below fits exactly and reads as the minimum.
        QTest::newRow("real 2^63") << "9.223372036854775808e18" << std::optional<qint64>();
        QTest::newRow("real below -2^63") << "-9.3e18" << std::optional<qint64>();
        QTest::newRow("real -2^63") << "-9.223372036854775808e18" << std::optional<qint64>(min);
        QTest::newRow("1e300") << "1e300" << std::optional<qint64>();
        QTest::newRow("-1e300") << "-1e300" << std::optional<qint64>();
        QTest::newRow("infinity") << "inf" << std::optional<qint64>();
        QTest::newRow("minus infinity") << "-inf" << std::optional<qint64>();
        QTest::newRow("not a number") << "nan" << std::optional<qint64>();
        // A quoted number is text, not a number, so it reads as absent.
        QTest::newRow("text") << "\"50\"" << std::optional<qint64>();
        QTest::newRow("null") << "null" << std::optional<qint64>();
    }
    void captchaNumbers() {
        QFETCH(QString, number);
        QFETCH(std::optional<qint64>, read);
        // Each row's value is written to l, t and y alike, so one row checks all three fields the
        // same way.
        JsonValue value;
        if (number == "inf")
            value = std::numeric_limits<double>::infinity();
        else if (number == "-inf")
            value = -std::numeric_limits<double>::infinity();
        else if (number == "nan")
            value = std::numeric_limits<double>::quiet_NaN();
        else
            value = *jsonv::parse(number.toStdString());
        JsonObject bean;
        // b is set to a plain string so the test can show that a bad number in l, t or y leaves
        // the other fields readable.
        bean["b"] = "https://img.example/b.webp";
        for (const char* key : {"l", "t", "y"})
            bean[key] = value;
        const SlideImage image = SlideImage::fromJson(bean);
        QCOMPARE(image.l, read);
        QCOMPARE(image.t, read);
        QCOMPARE(image.y, read);
        QCOMPARE(image.b, std::optional<QString>("https://img.example/b.webp"));
    }

    void captchaFailureShowsLoadError() {
        SlideCaptchaModel model;
        // isFirstBuild is true only until the first fetch ends; it turns false even when that
        // fetch fails.
        QVERIFY(model.isFirstBuild());
        // The next GeetestShow request answers with HTTP status 500.
        server->injectFailure("/web/verify/GeetestShow", {standin::Failure::Kind::Status, 500, 0, 1});
        QCoro::waitFor(model.getInitImgRequest());
        QVERIFY(!model.isFirstBuild());
        QVERIFY(!model.slideImage().complete());
        // After the failure no refresh is left in progress and the puzzle stays incomplete.
        QVERIFY(!model.refreshing());
    }

    // The fake clock: tick() stands in for the 4 s timer.
    void qrCodeExpiresOnThe76thTick() {
        LoginScansModel model;
        QCOMPARE(model.pollTimer().interval(), 4000);
        QCoro::waitFor(model.requestTimestamp(true));
        QCOMPARE(model.guid(), QString("qr-1"));
        QVERIFY(model.polling());
        model.pollTimer().stop();
        // 75 ticks of 4 s each make timeCount 300 without expiring; the 76th tick crosses the
        // limit.
        for (int i = 0; i < 75; ++i) model.tick();
        QVERIFY(!model.showMask());
        QCOMPARE(model.timeCount(), 300);
        model.tick();
        QVERIFY(model.showMask());
        QCOMPARE(model.showText(), QString("二维码已过期"));
        QCOMPARE(model.showBtnText(), QString("刷新"));
        // Expiry stops polling and shows the overlay with its text and refresh button.
        QVERIFY(!model.polling());
        // The expiring tick still polls.
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/sdkAccount/checkLoginQRCode/version/3.0").size(), 76, 30000);

        // "刷新" hides the overlay at once; the new code lives its full time.
        for (int i = 0; i < 10; ++i) model.tick();
        // Ten ticks after expiry, a refresh hides the overlay at once, asks for a new code and
        // starts polling again.
        model.retryRequestQrCode();
        QVERIFY(!model.showMask());
        QTRY_COMPARE(model.guid(), QString("qr-2"));
        // The new code resets timeCount to 0 instead of carrying over the earlier ticks.
        QCOMPARE(model.timeCount(), 0);
        QVERIFY(model.polling());
    }

    void qrCreateFailureStopsPolling() {
        LoginScansModel model;
        QCoro::waitFor(model.requestTimestamp(true));
        QVERIFY(model.polling());
        // Only the second createLoginQRCode request gets HTTP status 500, which stops polling and
        // shows the retry overlay.
        server->injectFailure("/sdkAccount/createLoginQRCode/*", {standin::Failure::Kind::Status, 500, 0, 1});
        QCoro::waitFor(model.requestTimestamp(true));
        QVERIFY(!model.polling());
        QVERIFY(model.showMask());
        QCOMPARE(model.showText(), QString("请求失败"));
        QCOMPARE(model.showBtnText(), QString("重试"));
        // A refusal shows its message and keeps the code.
        standin::accountState().errors.insert("/sdkAccount/createLoginQRCode/*", {1201, "请稍后再试"});
        QSignalSpy toasts(&model, &LoginScansModel::toast);
        QCoro::waitFor(model.requestTimestamp(true));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QString("请稍后再试"));
        // Neither the failed request nor the refused one produced a code, so qr-1 is still shown.
        QCOMPARE(model.guid(), QString("qr-1"));
    }

    void qrPollRefusalToastsAndGoesOn() {
        LoginScansModel model;
        QCoro::waitFor(model.requestTimestamp(true));
        model.pollTimer().stop();
        QSignalSpy toasts(&model, &LoginScansModel::toast);
        model.tick(); // not scanned yet: status 0, nothing
        QTRY_COMPARE(server->requestsTo("/sdkAccount/checkLoginQRCode/version/3.0").size(), 1);
        QTest::qWait(50);
        QCOMPARE(toasts.size(), 0);
        // Refusing a poll toasts its message but, as the next assertions show, keeps polling.
        standin::accountState().errors.insert("/sdkAccount/checkLoginQRCode/*", {1305, "二维码已失效"});
        model.pollTimer().start();
        model.tick();
        QTRY_COMPARE(toasts.size(), 1);
        QVERIFY(model.polling());
        // Confirmed without a token: polling stops, the code stays, no overlay.
        standin::accountState().errors.clear();
        standin::accountState().qrScanned.insert(model.guid());
        standin::accountState().qrTokenWithout = model.guid();
        model.tick();
        QTRY_VERIFY(!model.polling());
        QVERIFY(!model.showMask());
        QCOMPARE(model.guid(), QString("qr-1"));
    }

    void qrProfileFailureIsToldAndAsksANewCode() {
        // The scan is confirmed, but the profile for its token comes back as no JSON at all.
        LoginScansModel model;
        QCoro::waitFor(model.requestTimestamp(true));
        model.pollTimer().stop();
        // Breaks only the request whose act parameter is getUserByTk, by answering HTTP 500 with a
        // body that is not JSON.
        server->injectFailure("/*", {standin::Failure::Kind::BrokenBody, 500, 0, 1, {"act", "getUserByTk"}});
        standin::accountState().qrScanned.insert(model.guid());
        QSignalSpy toasts(&model, &LoginScansModel::toast);
        model.tick();
        // The failed profile request triggers a new code, qr-2, and the long timeout covers both
        // requests.
        QTRY_COMPARE_WITH_TIMEOUT(model.guid(), QString("qr-2"), 20000);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QString("登录失败"));
        QVERIFY(model.polling());
    }

    void smsTabChecks_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        // Ten digits fail the account-number check and five digits fail the code check; either one
        // is reported locally, before any login request.
        QTest::newRow("ten digits") << "1380013800" << "123456" << "账号不对";
        QTest::newRow("five-digit code") << "13800138000" << "12345" << "验证码不对";
    }
    void smsTabChecks() {
        QFETCH(QString, mobile);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        LoginMessageModel model;
        model.setMobile(mobile);
        model.setCode(code);
        // Login stays disabled until the agreement is accepted, and toggling it again disables
        // login.
        QVERIFY(!model.isLoginEnabled());
        model.toggleAgree();
        QVERIFY(model.isLoginEnabled());
        QSignalSpy toasts(&model, &LoginMessageModel::toast);
        QCoro::waitFor(model.doLogin());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), toast);
        QVERIFY(server->requestsTo("/SdkAccount/mobileShortRegAndLogin").isEmpty());
        model.toggleAgree();
        QVERIFY(!model.isLoginEnabled());
    }

    void smsCodeWithCaptcha() {
        standin::accountState().captchaRequired = true;
        QVERIFY(QCoro::waitFor(AccountService::postGeetestShow()).succeeded()); // the puzzle on screen
        LoginMessageModel model;
        model.setMobile(QStringLiteral("13800138000"));
        QSignalSpy captcha(model.sender(), &SmsCodeSender::captchaRequested);
        QSignalSpy toasts(&model, &LoginMessageModel::toast);
        // The mobile check asks for the captcha dialog instead of sending the code, so sending is
        // still allowed.
        QCoro::waitFor(model.getCheckMobileUrl());
        QCOMPARE(captcha.size(), 1);
        QVERIFY(model.sender()->canSendCode());
        // Opening the slide dialog gives it a notifier that carries the verdict back to the
        // dialog.
        model.sender()->slideOpened();
        SlideVerifyNotifier* notifier = model.sender()->isSuccessV();
        QList<std::optional<bool>> signals_;
        connect(notifier, &SlideVerifyNotifier::changed, this, [&] { signals_ << notifier->value(); });
        // A wrong slide: a new puzzle, no toast; the right one: the dialog closes.
        QCoro::waitFor(model.sender()->verifySlide(standin::accountState().captchaId, QStringLiteral("40")));
        QCOMPARE(signals_, (QList<std::optional<bool>>{false}));
        QVERIFY(toasts.isEmpty());
        const QString solving = QString::number(standin::accountState().captchaAnswer);
        // The right answer is sent as captchaValue with clientSendCode, sets the notifier to true,
        // starts the countdown and stores a code for the number.
        QCoro::waitFor(model.sender()->verifySlide(standin::accountState().captchaId, solving));
        QCOMPARE(signals_, (QList<std::optional<bool>>{false, true}));
        QCOMPARE(toasts.last().first().toString(), QString("短信已发至您手机"));
        QVERIFY(!model.sender()->canSendCode());
        QVERIFY(model.sender()->codeTimer().isActive());
        QVERIFY(!model.codeLinkEnabled());
        const auto sent = server->requestsTo("/SdkAccount/clientSendCode").last();
        QCOMPARE(sent.queryValue("captchaValue"), solving);
        QVERIFY(!standin::accountState().codes.value("13800138000").isEmpty());
        // While the countdown runs the link does nothing.
        const int checks = server->requestsTo("/sdkAccount/checkMobileExists/mobile/13800138000").size();
        // While the countdown runs, the link sends no checkMobileExists request.
        QCoro::waitFor(model.getCheckMobileUrl());
        QCOMPARE(server->requestsTo("/sdkAccount/checkMobileExists/mobile/13800138000").size(), checks);
        // Closing the dialog drops the notifier, and the next dialog gets a new one.
        model.sender()->slideClosed();
        QVERIFY(model.sender()->isSuccessV() != notifier);
    }

    // Any other refusal while the captcha shows asks it for a new puzzle and shows the message.
    void captchaAnotherRefusal() {
        standin::accountState().captchaRequired = true;
        QVERIFY(QCoro::waitFor(AccountService::postGeetestShow()).succeeded());
        LoginMessageModel model;
        model.setMobile(QStringLiteral("13800138000"));
        QSignalSpy captcha(model.sender(), &SmsCodeSender::captchaRequested);
        QCoro::waitFor(model.getCheckMobileUrl());
        QCOMPARE(captcha.size(), 1);
        model.sender()->slideOpened();
        SlideVerifyNotifier* notifier = model.sender()->isSuccessV();
        QList<std::optional<bool>> signals_;
        connect(notifier, &SlideVerifyNotifier::changed, this, [&] { signals_ << notifier->value(); });
        QSignalSpy toasts(&model, &LoginMessageModel::toast);
        // A refused send after a correct slide is not a wrong answer, yet the notifier still reads
        // false so the open dialog loads a new puzzle.
        standin::accountState().errors.insert("/SdkAccount/clientSendCode", {1302, "发送过于频繁"});
        QCoro::waitFor(model.sender()->verifySlide(standin::accountState().captchaId,
                                                   QString::number(standin::accountState().captchaAnswer)));
        QCOMPARE(signals_, (QList<std::optional<bool>>{false}));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QString("发送过于频繁"));
        QVERIFY(model.sender()->canSendCode()); // no countdown
        // The dialog already open gets the new puzzle; captchaRequested is not emitted a second
        // time.
        QCOMPARE(captcha.size(), 1);            // the open dialog is asked, no second one
    }

    void unknownNumberGoesToRegistration() {
        LoginMessageModel model;
        model.setMobile(QStringLiteral("13900139000"));
        QSignalSpy reg(&model, &LoginMessageModel::registerRequested);
        QCoro::waitFor(model.getCheckMobileUrl());
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg.first().first().toString(), QString("13900139000"));
        QVERIFY(server->requestsTo("/SdkAccount/clientSendCode").isEmpty());
        QVERIFY(model.sender()->canSendCode());
    }

    // The account fields drop U+4E00 to U+9FA5, both ends included, and keep their neighbours.
    void typingDropsChinese_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("mixed") << QStringLiteral("abc中文123") << "abc123";
        QTest::newRow("only Chinese") << QStringLiteral("密码") << "";
        // Both bounds of the dropped range are tested along with the code point just outside each;
        // full-width digits lie outside it and are kept.
        QTest::newRow("lower end") << QString("a%1b").arg(QChar(0x4E00)) << "ab";
        QTest::newRow("below the range")
            << QString("a%1b").arg(QChar(0x4DFF)) << QString("a%1b").arg(QChar(0x4DFF));
        QTest::newRow("upper end") << QString("a%1b").arg(QChar(0x9FA5)) << "ab";
        QTest::newRow("above the range")
            << QString("a%1b").arg(QChar(0x9FA6)) << QString("a%1b").arg(QChar(0x9FA6));
        QTest::newRow("full-width digit") << QStringLiteral("１2") << QStringLiteral("１2");
    }
    void typingDropsChinese() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(LoginAccountsModel::withoutChinese(typed), kept);
    }

    void maskedNumber_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("shown");
        // Only the eleven-digit number keeps its last four digits; shorter numbers keep at most
        // their first three characters, followed by four asterisks.
        QTest::newRow("eleven") << "13912345678" << "139****5678";
        QTest::newRow("seven") << "1391234" << "139****";
        QTest::newRow("five") << "13912" << "139****";
        QTest::newRow("two") << "13" << "13****";
        QTest::newRow("empty") << "" << "****";
    }
    void maskedNumber() {
        QFETCH(QString, mobile);
        QFETCH(QString, shown);
        QCOMPARE(LoginSmsVerifyModel::maskedMobile(mobile), shown);
    }

    // A request that cannot reach the service, or whose answer is no complete JSON object (a
    // portal's page, a cut answer, a list or null), says why on every sign-in tab, in the words
    // the other pages use: the missing settings and where they go, the network hint, or
    // (offline) the offline words. The QR code keeps its retry overlay besides.
    void unreachableServiceIsToldOnEveryTab_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QByteArray>("answer"); // sent as JSON in place of every answer
        QTest::newRow("no settings") << "no settings" << QByteArray();
        QTest::newRow("closed port") << "closed port" << QByteArray();
        QTest::newRow("offline") << "offline" << QByteArray();
        QTest::newRow("broken body") << "answer" << QByteArray("{\"header\": {\"error\"");
        QTest::newRow("cut-off object") << "answer" << QByteArray("{\"code\":0,\"msg\":\"");
        QTest::newRow("a list") << "answer" << QByteArray("[1,2,3]");
        QTest::newRow("null") << "answer" << QByteArray("null");
    }
    void unreachableServiceIsToldOnEveryTab() {
        QFETCH(QString, cause);
        QFETCH(QByteArray, answer);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // Puts the settings file back, marks the network as reachable and clears injected
        // failures, undoing every way breakService can break things.
        auto mend = [&] {
            ServiceConfig::instance().reload(server->writeServiceIni(folder));
            KNetWorkTool::instance().setConnectivityProbe(online);
            server->clearFailures();
        };
        // The guard runs mend even when a QVERIFY or QTRY fails and returns early, so later tests
        // get a working service.
        const auto restore = qScopeGuard(mend);
        // The settings-file message shows the folder relative to home: a folder of
        // "<home>/.config/app" gives "~/.config/app/".
        const QString words = cause == "no settings"
                                  ? QString("缺少服务配置文件，请将 service.ini 放到 ~%1/").arg(folder.mid(QDir::homePath().size()))
                              : cause == "offline" ? "网络异常，请检查你的网络"
                                                   : "网络不给力，请检查网络设置";
        // Returns false when the service could not be broken as asked (no file removed, or no
        // closed port found), and QVERIFY then stops the row.
        auto breakService = [&] {
            if (cause == "no settings") {
                const bool removed = QFile::remove(folder + "/service.ini");
                ServiceConfig::instance().reload();
                return removed;
            }
            if (cause == "closed port") return !testenv::pointAtAClosedPort(*server, folder).isEmpty();
            if (cause == "offline") KNetWorkTool::instance().setConnectivityProbe(offline);
            else server->injectFailure("/*", {standin::Failure::Kind::BrokenBody, 200, 0, -1, {}, answer});
            return true;
        };
        QVERIFY(breakService());
        // If settings still load after the user file is removed, they come from elsewhere and the
        // row cannot be tested.
        if (cause == "no settings" && !ServiceConfig::instance().filePath().isEmpty())
            QSKIP("this machine has system-wide service settings");

        // Each tab's request, and what it showed.
        QStringList shown, expected;
        // Each tab's first toast is recorded next to the expected words, and the lists are
        // compared once at the end so every wrong tab shows at the same time.
        auto said = [&](const QString& tab, auto* model, auto signal, auto request) {
            QSignalSpy toasts(model, signal);
            request();
            QTRY_VERIFY_WITH_TIMEOUT(!toasts.isEmpty(), 20000);
            shown << tab + ": " + toasts.first().first().toString();
            expected << tab + ": " + words;
        };
        LoginAccountsModel password;
        password.setLoginname("13800138000");
        password.setPassword("Abc_123456");
        password.toggleAgree();
        said("密码登录", &password, &LoginAccountsModel::toast, [&] { QCoro::waitFor(password.loginsdk()); });
        // After the failure the button is enabled again, so the user can retry.
        QVERIFY(password.isLoginEnabled()); // ready for another try

        LoginMessageModel sms;
        sms.setMobile("13800138000");
        said("获取验证码", &sms, &LoginMessageModel::toast, [&] { QCoro::waitFor(sms.getCheckMobileUrl()); });
        // The code link is enabled again after its failed check.
        QVERIFY(sms.codeLinkEnabled());
        sms.setCode("123456");
        sms.toggleAgree();
        said("短信登录", &sms, &LoginMessageModel::toast, [&] { QCoro::waitFor(sms.doLogin()); });
        QVERIFY(sms.isLoginEnabled());

        LoginScansModel qr;
        said("扫码登录", &qr, &LoginScansModel::toast, [&] { QCoro::waitFor(qr.requestTimestamp(true)); });
        // Besides the toast, the QR tab shows its retry overlay.
        QVERIFY(qr.showMask());
        QCOMPARE(qr.showText(), QString("请求失败"));
        QCOMPARE(qr.showBtnText(), QString("重试"));

        LoginSetpasswordModel setPassword("13800138000");
        // Here the failing request is the weak check that setPassword sends for a text of ten
        // characters.
        said("设置密码", &setPassword, &LoginSetpasswordModel::toast, [&] { setPassword.setPassword("Abc_123456"); });
        QVERIFY(!setPassword.isNextEnabled());

        LoginSmsVerifyModel verify("13800138000", "Abc_123456", "", "");
        verify.setCode("123456");
        said("注册", &verify, &LoginSmsVerifyModel::toast, [&] { QCoro::waitFor(verify.doRegister()); });
        QVERIFY(verify.isNextEnabled());
        // Nothing reached the stand-in, or it answered each request.
        QCOMPARE(server->requests().size(), cause == "answer" ? 6 : 0);

        // 下一步 of a password the service passed, then the registration code's request fails.
        mend();
        setPassword.setPassword("Abc_1234567");
        QTRY_VERIFY_WITH_TIMEOUT(setPassword.isNextEnabled(), 20000);
        QVERIFY(breakService());
        said("下一步", &setPassword, &LoginSetpasswordModel::toast, [&] { QCoro::waitFor(setPassword.next()); });
        QVERIFY(setPassword.isNextEnabled()); // ready for another try
        // The failed send leaves the code button usable and no countdown running.
        QVERIFY(setPassword.sender()->canSendCode());

        QCOMPARE(shown, expected);
    }

    void smsVerifyButton() {
        // A model built with a mobile number and password starts counting down at once, as if a
        // code had just been sent.
        LoginSmsVerifyModel model("13900139000", "abc123", "", "");
        // Next is enabled only from six code digits: five keep it disabled.
        model.setCode("12345");
        QVERIFY(!model.isNextEnabled());
        model.setCode("123456");
        QVERIFY(model.isNextEnabled());
        QVERIFY(!model.sender()->canSendCode());
        QCOMPARE(model.sender()->codeBtnText(), QString("重新获取(60s)"));
    }
};

// Generates main(); the moc include below supplies the meta-object code for this Q_OBJECT class
// defined in a .cpp file.
QTEST_MAIN(TestLoginModels)
#include "tst_login_models.moc"
