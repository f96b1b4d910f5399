#pragma once

#include "view_models/sms_code_sender.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "view_models/login_model_base.h"

// The SMS sign-in tab: number, code, agreement; a registered number gets a sign-in code, an
// unknown one goes to registration.
class LoginMessageModel : public LoginModelBase {
    Q_OBJECT
public:
    explicit LoginMessageModel(QObject* parent = nullptr);
    ~LoginMessageModel() override;

    void setMobile(const QString& mobile);
    void setCode(const QString& code);
    void toggleAgree();
    // The get-code link.
    QCoro::Task<void> getCheckMobileUrl();
    // The "登录" button.
    QCoro::Task<void> doLogin();

    QString mobile() const { return m_mobile; }
    QString code() const { return m_code; }
    bool isAgree() const { return m_isAgree; }
    // Enabled while both fields are filled, the box is ticked and no sign-in is in flight.
    bool isLoginEnabled() const { return m_isLoginEnabled && !m_loginInFlight; }
    bool codeLinkEnabled() const { return m_sender->canSendCode() && !m_checkInFlight && !m_sender->inFlight(); }
    SmsCodeSender* sender() const { return m_sender; }

Q_SIGNALS:
    void registerRequested(const QString& mobile);

private:
    void dealLoginBtnState();

    QString m_mobile, m_code;
    bool m_isAgree = false;
    bool m_isLoginEnabled = false;
    bool m_loginInFlight = false;
    bool m_checkInFlight = false;
    SmsCodeSender* m_sender;
};
