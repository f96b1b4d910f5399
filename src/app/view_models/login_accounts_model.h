#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "view_models/login_model_base.h"

// The password sign-in tab: account name and password through the passport call "newLogin".
class LoginAccountsModel : public LoginModelBase {
    Q_OBJECT
public:
    using LoginModelBase::LoginModelBase;
    ~LoginAccountsModel() override;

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

private:
    void dealLoginBtnState();

    QString m_loginname, m_password;
    bool m_isShowPwd = false;
    bool m_isLoginEnabled = false;
    bool m_isAgree = false;
    bool m_inFlight = false;
};
