#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "view_models/user_view_model.h"

// The password sign-in tab: account name and password through the passport call "newLogin".
class LoginAccountsModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LoginAccountsModel() override;

    void setUserProvider(UserViewModel* users) { m_users = users; }

    void setLoginname(const QString& name);
    void setPassword(const QString& password);
    void toggleAgree();
    void toggleShowPwd();
    QCoro::Task<void> loginsdk();
    // Forgets the typed password (the page closes).
    void clearSecrets();

    QString loginname() const { return m_loginname; }
    QString password() const { return m_password; }
    bool isAgree() const { return m_isAgree; }
    bool isShowPwd() const { return m_isShowPwd; }
    bool isLoginEnabled() const { return m_isLoginEnabled && !m_inFlight; }

    // Characters from U+4E00 to U+9FA5 are dropped from what is typed.
    static QString withoutChinese(const QString& text);

Q_SIGNALS:
    void changed();
    void signedIn();
    void toast(const QString& text);

private:
    void dealLoginBtnState();
    void showToast(const std::optional<QString>& text);

    QString m_loginname, m_password;
    bool m_isShowPwd = false;
    bool m_isLoginEnabled = false;
    bool m_isAgree = false;
    bool m_inFlight = false;
    QPointer<UserViewModel> m_users;
};
