/*
 * Holds the SMS sign-in tab's state. getCheckMobileUrl() asks the account service about the
 * number, then either requests a code through the owned SmsCodeSender or emits registerRequested.
 * doLogin() checks the lengths locally, sends the number and code, and passes a returned token to
 * finishSignIn. The sender's change, toast and sent signals are relayed through the base class.
 */
#include "view_models/login_message_model.h"

#include "api/log_mask.h"
#include "api/service/account_service.h"
#include "tools/log.h"
#include "tools/toast.h"
#include "view_models/user_view_model.h"

LoginMessageModel::LoginMessageModel(QObject* parent)
    : LoginModelBase(parent), m_sender(new SmsCodeSender({QStringLiteral("shortloginreg"), false}, this)) {
    relaySmsCodes(m_sender);
}

LoginMessageModel::~LoginMessageModel() {
    m_code.fill(QChar(u'\0'));
}

void LoginMessageModel::setMobile(const QString& mobile) {
    m_mobile = mobile;
    dealLoginBtnState();
}

void LoginMessageModel::setCode(const QString& code) {
    m_code = code;
    dealLoginBtnState();
}

void LoginMessageModel::toggleAgree() {
    m_isAgree = !m_isAgree;
    dealLoginBtnState();
}

void LoginMessageModel::dealLoginBtnState() {
    m_isLoginEnabled = !m_code.isEmpty() && !m_mobile.isEmpty() && m_isAgree;
    Q_EMIT changed();
}

QCoro::Task<void> LoginMessageModel::getCheckMobileUrl() {
    if (!codeLinkEnabled()) co_return;
    m_checkInFlight = true;
    Q_EMIT changed();
    QPointer<LoginMessageModel> self(this);
    // Copied, so editing the field during the request does not change the number a code is sent
    // to.
    const QString mobile = m_mobile;
    const AccountReply reply = co_await AccountService::getCheckMobileUrl(mobile);
    if (!self) co_return;
    m_checkInFlight = false;
    Q_EMIT changed();
    if (reply.failed()) {
        showUnreachable(reply);
        co_return;
    }
    if (!reply.counts()) co_return;
    // Only a status of "1" goes on; any other status shows the service's message.
    if (!reply.textIs("status", QStringLiteral("1"))) {
        showToast(reply.message());
        co_return;
    }
    // A result of 1 requests a code; any other value sends the number to registration.
    if (reply.beanNumberIs("result", 1)) co_await m_sender->request(mobile);
    else Q_EMIT registerRequested(mobile);
}

QCoro::Task<void> LoginMessageModel::doLogin() {
    if (!isLoginEnabled()) co_return;
    Log::d(QStringLiteral("点击登录"));
    // For example, a 10-character number is refused and an 11-character one passes; the code needs
    // at least 6 characters.
    if (m_mobile.size() <= 10) {
        showToast(QStringLiteral("账号不对"));
        co_return;
    }
    if (m_code.size() < 6) {
        showToast(QStringLiteral("验证码不对"));
        co_return;
    }
    m_loginInFlight = true;
    Q_EMIT changed();
    QPointer<LoginMessageModel> self(this);
    const QPointer<UserViewModel> users = m_users;
    LogMask::registerSecret(m_code);
    const AccountReply reply = co_await AccountService::mobileShortRegAndLogin(m_mobile, m_code);
    if (reply.failed()) {
        // With the tab gone, the toast goes straight to the frame and no state is reset.
        if (!self) {
            Toast::showToast(unreachableText(reply));
            co_return;
        }
        showUnreachable(reply);
        m_loginInFlight = false;
        Q_EMIT changed();
        co_return;
    }
    if (reply.counts() && reply.numberIs("errorCode", 0)) {
        const QString token = reply.text("sso_tk");
        // An empty token falls through to the reset with no message.
        if (!token.isEmpty()) {
            // A reply after the dialog closed still signs the user in; it pops nothing.
            co_await finishSignIn(self.data(), token, users, QString());
        }
    } else if (reply.counts() && self) {
        showRefusal(reply);
    }
    if (!self) co_return;
    m_loginInFlight = false;
    Q_EMIT changed();
}
