#pragma once

#include "view_models/sms_code_sender.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "view_models/login_model_base.h"

// The second registration step: the registration code, then the account with the encrypted
// password; its session token completes the sign-in.
class LoginSmsVerifyModel : public LoginModelBase {
    Q_OBJECT
public:
    LoginSmsVerifyModel(QString mobile, QString password, QString captchaId, QString captchaValue,
                        QObject* parent = nullptr);
    ~LoginSmsVerifyModel() override;

    void setCode(const QString& code);
    QCoro::Task<void> resend();
    QCoro::Task<void> doRegister();
    void clearSecrets();

    QString mobile() const { return m_mobile; }
    QString code() const { return m_code; }
    bool isNextEnabled() const { return m_isNextEnabled && !m_inFlight; }
    SmsCodeSender* sender() const { return m_sender; }

    // The number with its 4th to 7th characters replaced by "****"; a shorter number keeps
    // what it has and shows the asterisks for the missing part.
    static QString maskedMobile(const QString& mobile);

private:
    QString m_mobile, m_password, m_code;
    bool m_isNextEnabled = false;
    bool m_inFlight = false;
    SmsCodeSender* m_sender;
};
