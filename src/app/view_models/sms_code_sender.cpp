/*
 * Sends the SMS code request and routes its outcome. Success signals sent and, while the captcha
 * dialog is open, tells it true through the notifier. Error 1149 asks for a captcha or a new
 * puzzle, and other errors show the service's message. A one-second timer counts the resend button
 * down from 60 and enables it again at zero; createTimer starts it and releaseTimer ends it.
 */
#include "view_models/sms_code_sender.h"

#include "api/service/account_service.h"
#include "view_models/login_model_base.h"
#include "tools/toast.h"

SmsCodeSender::SmsCodeSender(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_isSuccessV(new SlideVerifyNotifier(this)) {
    m_codeTimer.setInterval(1000);
    m_codeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_codeTimer, &QTimer::timeout, this, &SmsCodeSender::tick);
    // The button starts disabled with the countdown already running from 60.
    if (m_options.countdownRunsAtStart) {
        m_codeBtnText = QStringLiteral("重新获取(60s)");
        m_canSendCode = false;
        createTimer();
    } else {
        m_codeBtnText = QStringLiteral("获取验证码");
    }
}

SmsCodeSender::~SmsCodeSender() {
    m_codeTimer.stop();
}

QCoro::Task<void> SmsCodeSender::request(QString mobile) {
    if (m_inFlight) co_return;
    m_inFlight = true;
    // Kept so verifySlide can ask again for the same number.
    m_mobile = mobile;
    Q_EMIT changed();
    QPointer<SmsCodeSender> self(this);
    const AccountReply reply =
        co_await AccountService::getRequestSMS(mobile, m_options.action, m_captchaId, m_captchaValue);
    if (!self) co_return;
    // Cleared before the outcome is handled, so a handler may start a new request.
    m_inFlight = false;
    Q_EMIT changed();
    if (reply.failed()) {
        Q_EMIT toast(LoginModelBase::toastUnreachable(reply));
        co_return;
    }
    // A body that is not text changes nothing.
    if (!reply.counts()) co_return;
    if (reply.numberIs("errorCode", 0)) {
        if (m_isSlideShowing && m_isSuccessV) m_isSuccessV->setValue(true);
        Q_EMIT sent();
    } else if (reply.numberIs("errorCode", 1149)) {
        if (m_isSlideShowing) {
            if (m_isSuccessV) m_isSuccessV->setValue(false);
        } else {
            Q_EMIT captchaRequested();
        }
    } else {
        if (m_isSlideShowing && m_isSuccessV) m_isSuccessV->setValue(false);
        const auto message = reply.message();
        Toast::showToast(message);
        if (message && !message->isEmpty()) Q_EMIT toast(*message);
    }
}

QCoro::Task<void> SmsCodeSender::verifySlide(QString captchaId, QString captchaValue) {
    m_captchaId = captchaId;
    m_captchaValue = captchaValue;
    // If a request is still out this returns at once, but the stored captcha values go with the
    // next one.
    co_await request(m_mobile);
}

void SmsCodeSender::slideOpened() {
    m_isSlideShowing = true;
}

void SmsCodeSender::slideClosed() {
    m_isSlideShowing = false;
    // The dialog disposes the notifier it was given; the next dialog gets a fresh one.
    if (m_isSuccessV) m_isSuccessV->deleteLater();
    m_isSuccessV = new SlideVerifyNotifier(this);
}

void SmsCodeSender::createTimer() {
    // m_countdown is not reset here; it is 60 from construction or from releaseTimer.
    m_canSendCode = false;
    m_codeTimer.start();
    Q_EMIT changed();
}

void SmsCodeSender::tick() {
    --m_countdown;
    m_codeBtnText = QStringLiteral("重新获取(%1s)").arg(m_countdown);
    // From 60 the button reads 59s down to 1s; the tick that reaches 0 releases it.
    if (m_countdown >= 1) {
        Q_EMIT changed();
        return;
    }
    releaseTimer();
}

void SmsCodeSender::releaseTimer() {
    m_canSendCode = true;
    m_codeTimer.stop();
    m_codeBtnText = QStringLiteral("重新获取");
    m_countdown = 60;
    Q_EMIT changed();
}
