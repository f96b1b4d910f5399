/*
 * Holds the password sign-in tab's state. Each setter recomputes whether the login button is
 * enabled. loginsdk() sends the name and password, hands a returned token to finishSignIn, and
 * toasts failures. The password text is overwritten with NUL characters before it is replaced or
 * cleared, and on destruction.
 */
#include "view_models/login_accounts_model.h"

#include "api/log_mask.h"
#include "api/service/account_service.h"
#include "tools/log.h"
#include "tools/toast.h"
#include "view_models/user_view_model.h"

LoginAccountsModel::~LoginAccountsModel() {
    clearSecrets();
}

void LoginAccountsModel::setLoginname(const QString& name) {
    m_loginname = name;
    dealLoginBtnState();
}

void LoginAccountsModel::setPassword(const QString& password) {
    // The old characters are overwritten before the new text is assigned.
    m_password.fill(QChar(u'\0'));
    m_password = password;
    dealLoginBtnState();
}

void LoginAccountsModel::toggleAgree() {
    m_isAgree = !m_isAgree;
    dealLoginBtnState();
}

void LoginAccountsModel::toggleShowPwd() {
    m_isShowPwd = !m_isShowPwd;
    Q_EMIT changed();
}

void LoginAccountsModel::clearSecrets() {
    m_password.fill(QChar(u'\0'));
    m_password.clear();
}

void LoginAccountsModel::dealLoginBtnState() {
    m_isLoginEnabled = !m_password.isEmpty() && !m_loginname.isEmpty() && m_isAgree;
    Q_EMIT changed();
}

QCoro::Task<void> LoginAccountsModel::loginsdk() {
    // isLoginEnabled is false while a sign-in is in flight, so repeated clicks return here.
    if (!isLoginEnabled()) co_return;
    Log::d(QStringLiteral("点击密码登录"));
    m_inFlight = true;
    Q_EMIT changed();
    QPointer<LoginAccountsModel> self(this);
    // Copied before the await, because this object may be destroyed while the request runs.
    const QPointer<UserViewModel> users = m_users;
    LogMask::registerSecret(m_password);
    const AccountReply reply = co_await AccountService::passwordLogin(m_loginname, m_password);
    if (reply.failed()) {
        // Also when the page is gone by then: the toast shows over the frame.
        if (self) showUnreachable(reply);
        else Toast::showToast(unreachableText(reply));
    } else if (reply.counts() && reply.numberIs("errorCode", 0)) {
        const QString token = reply.text("sso_tk");
        // An empty token ends the attempt with no message.
        if (!token.isEmpty())
            co_await finishSignIn(self.data(), token, users, QStringLiteral("获取用户错误信息==%1"));
    } else if (reply.counts() && self) {
        showRefusal(reply);
    }
    // If the tab was destroyed, its members are not touched.
    if (!self) co_return;
    m_inFlight = false;
    Q_EMIT changed();
}
