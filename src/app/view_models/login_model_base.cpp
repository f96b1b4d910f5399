/*
 * Shares sign-in helpers among the login tabs: error text and toasts when the service is
 * unreachable, relaying of SmsCodeSender signals, and finishSignIn. finishSignIn runs
 * LoginCompletion and reports the outcome only if the tab still exists. showToast sends each
 * message both to the global toast and, when non-empty, to the tab's toast signal.
 */
#include "view_models/login_model_base.h"

#include "api/service/account_service.h"
#include "base/service_config.h"
#include "tools/log.h"
#include "tools/toast.h"
#include "view_models/login_completion.h"
#include "view_models/sms_code_sender.h"

QString LoginModelBase::withoutChinese(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FA5) out.append(c);
    return out;
}

QString LoginModelBase::unreachableText(const AccountReply& reply) {
    const ServiceConfig& config = ServiceConfig::instance();
    // Without settings no request goes anywhere, online or not: that is what needs mending.
    if (reply.failureCode == 1000 && config.missingNotice().isEmpty() && !reply.failureMessage.isEmpty())
        return reply.failureMessage;
    return config.unreachableNotice();
}

QString LoginModelBase::toastUnreachable(const AccountReply& reply) {
    const QString words = unreachableText(reply);
    Toast::showToast(words);
    return words;
}

void LoginModelBase::showUnreachable(const AccountReply& reply) {
    showToast(unreachableText(reply));
}

void LoginModelBase::showToast(const std::optional<QString>& text) {
    Toast::showToast(text);
    // The global toast gets every text, but the signal fires only for a non-empty one.
    if (text && !text->isEmpty()) Q_EMIT toast(*text);
}

void LoginModelBase::relaySmsCodes(SmsCodeSender* sender) {
    connect(sender, &SmsCodeSender::changed, this, &LoginModelBase::changed);
    connect(sender, &SmsCodeSender::toast, this, &LoginModelBase::toast);
    connect(sender, &SmsCodeSender::sent, this, [this, sender] {
        // The countdown starts before the toast, once the code has been sent.
        sender->createTimer();
        showToast(QStringLiteral("短信已发至您手机"));
    });
}

void LoginModelBase::showRefusal(const AccountReply& reply) {
    Log::d(QStringLiteral("请求错误参数=%1").arg(reply.message().value_or(QString())));
    showToast(reply.message());
}

QCoro::Task<void> LoginModelBase::finishSignIn(QPointer<LoginModelBase> self, QString token,
                                               QPointer<UserViewModel> users, QString failureLog) {
    const QString answer = co_await LoginCompletion::complete(std::move(token), users);
    // The session is completed even when the tab is gone, but then no signal or toast follows.
    if (!self) co_return;
    if (answer == QLatin1String("success")) {
        Q_EMIT self->signedIn();
        co_return;
    }
    // failureLog's %1 is filled with the answer; an empty failureLog skips the log line.
    if (!failureLog.isEmpty()) Log::d(failureLog.arg(answer));
    self->showToast(QStringLiteral("登录失败"));
}
