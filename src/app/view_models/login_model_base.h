#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "view_models/user_view_model.h"

struct AccountReply;
class SmsCodeSender;

// What the sign-in models share: the frame's user holder, toasts shown and signalled, and the
// last step of a sign-in once the service has handed out a session token.
class LoginModelBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setUserProvider(UserViewModel* users) { m_users = users; }

    // Characters from U+4E00 to U+9FA5 are dropped from what is typed.
    static QString withoutChinese(const QString& text);

    // What a sign-in page says when a request did not reach the service or its answer could not
    // be read (a failed reply): the offline words while offline, else what the other pages say
    // (the missing settings and the folder they go into, or the network hint).
    static QString unreachableText(const AccountReply& reply);
    // Shows unreachableText as a toast and returns it, for a sender that signals its own toasts.
    static QString toastUnreachable(const AccountReply& reply);

Q_SIGNALS:
    void changed();
    void signedIn();
    void toast(const QString& text);

protected:
    void showToast(const std::optional<QString>& text);
    // The sender's state and toasts become the model's; a sent code starts its countdown.
    void relaySmsCodes(SmsCodeSender* sender);
    // A reply the service refused: its message is logged and shown.
    void showRefusal(const AccountReply& reply);
    // A failed reply: unreachableText is shown.
    void showUnreachable(const AccountReply& reply);
    // Signs in with `token`, also when the model is gone by then (the holder belongs to the frame,
    // not the page). A live model then emits signedIn, or logs `failureLog` with the answer (when
    // given) and shows "登录失败".
    static QCoro::Task<void> finishSignIn(QPointer<LoginModelBase> self, QString token,
                                          QPointer<UserViewModel> users, QString failureLog);

    QPointer<UserViewModel> m_users;
};
