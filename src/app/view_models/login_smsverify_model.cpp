/*
 * Runs the registration code page. The captcha from the password page goes to this page's own
 * "reg" SmsCodeSender, which is relayed through LoginModelBase. setCode enables registering at
 * exactly six characters. doRegister marks itself in flight and sends the mobile, password and
 * code. On errorCode 0 with a token it finishes the sign-in through finishSignIn, even when the
 * page is gone by then, while failures and refusals are shown only while the model lives.
 */
#include "view_models/login_smsverify_model.h"

#include "api/log_mask.h"
#include "api/service/account_service.h"
#include "tools/log.h"
#include "view_models/user_view_model.h"

LoginSmsVerifyModel::LoginSmsVerifyModel(QString mobile, QString password, QString captchaId,
                                         QString captchaValue, QObject* parent)
    : LoginModelBase(parent), m_mobile(std::move(mobile)), m_password(std::move(password)),
      m_sender(new SmsCodeSender({QStringLiteral("reg"), true}, this)) {
    m_sender->setCaptcha(captchaId, captchaValue);
    relaySmsCodes(m_sender);
    Log::d(QStringLiteral("进入短信验证页"));
}

LoginSmsVerifyModel::~LoginSmsVerifyModel() {
    clearSecrets();
}

void LoginSmsVerifyModel::clearSecrets() {
    m_password.fill(QChar(u'\0'));
    m_password.clear();
    m_code.fill(QChar(u'\0'));
    m_code.clear();
}

QString LoginSmsVerifyModel::maskedMobile(const QString& mobile) {
    // Only characters that exist are replaced.
    if (mobile.size() <= 3) return mobile + QStringLiteral("****");
    // At most four characters are covered: "12345678901" gives "123****8901", and "12345" gives
    // "123****" because only two characters exist to cover.
    const qsizetype covered = std::min<qsizetype>(4, mobile.size() - 3);
    return mobile.left(3) + QStringLiteral("****") + mobile.mid(3 + covered);
}

void LoginSmsVerifyModel::setCode(const QString& code) {
    m_code = code;
    m_isNextEnabled = m_code.size() == 6;
    Q_EMIT changed();
}

QCoro::Task<void> LoginSmsVerifyModel::resend() {
    if (!m_sender->canSendCode()) co_return;
    co_await m_sender->request(m_mobile);
}

QCoro::Task<void> LoginSmsVerifyModel::doRegister() {
    if (!isNextEnabled()) co_return;
    Log::d(QStringLiteral("点击注册下一步"));
    m_inFlight = true;
    Q_EMIT changed();
    QPointer<LoginSmsVerifyModel> self(this);
    // Copied before the await, so finishSignIn still gets the frame's holder if this page is
    // destroyed meanwhile.
    const QPointer<UserViewModel> users = m_users;
    LogMask::registerSecret(m_password);
    LogMask::registerSecret(m_code);
    const AccountReply reply = co_await AccountService::doRegister(m_mobile, m_password, m_code);
    if (reply.failed() && self) {
        showUnreachable(reply);
    } else if (reply.counts() && reply.numberIs("errorCode", 0)) {
        const QString token = reply.beanText("sso_tk");
        if (!token.isEmpty())
            co_await finishSignIn(self.data(), token, users, QStringLiteral("登录错误信息==%1"));
    } else if (reply.counts() && self) {
        showRefusal(reply);
    }
    if (!self) co_return;
    m_inFlight = false;
    Q_EMIT changed();
}
