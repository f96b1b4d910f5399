#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// The app-wide holder of sign-in changes: it has no state of its own and notifies after every
// sign-in and sign-out; listeners re-read the user from UserInfoServer.
class UserViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The passport profile request: "success" after storing the token and profile, else the
    // service's message or the failure text.
    static QCoro::Task<QString> requestUserInfo(QString token);
    // Deletes the token at the account service; the answer is ignored.
    static QCoro::Task<void> loginSdkOutRequest();

    // Hands the profile request and the token deletion to UserInfoServer (start-up).
    static void installHooks();

    QCoro::Task<void> updateUserInfo();
    QCoro::Task<void> loginOut();

    static constexpr auto kStoreUnavailable = "无法保存登录状态：系统钥匙串不可用";

Q_SIGNALS:
    void changed();
};
