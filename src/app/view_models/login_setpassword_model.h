#pragma once

#include "view_models/sms_code_sender.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <array>

// The first registration step: the password rules, the service's weak-password check, the
// strength meter, and the registration code ("reg") that leads to the SMS page.
class LoginSetpasswordModel : public QObject {
    Q_OBJECT
public:
    explicit LoginSetpasswordModel(QString mobile, QObject* parent = nullptr);
    ~LoginSetpasswordModel() override;

    // Runs the rules for a new text of the field.
    void setPassword(const QString& password);
    void toggleShowPwd();
    // "下一步".
    QCoro::Task<void> next();
    void clearSecrets();

    QString mobile() const { return m_mobile; }
    QString password() const { return m_password; }
    bool isShowPwd() const { return m_isShowPwd; }
    bool isLengthOk() const { return m_isLengthOk; }
    bool isNotMobile() const { return m_isNotMobile; }
    bool isNotWeak() const { return m_isNotWeak; }
    bool isNextEnabled() const { return m_isNextEnabled && !m_sender->inFlight(); }
    std::array<QColor, 3> strengthColors() const { return m_strengthColors; }
    SmsCodeSender* sender() const { return m_sender; }

    // The number of kinds of characters: letters, digits, and anything else or "_".
    static int passwordStrength(const QString& password);
    static std::array<QColor, 3> strengthColorsFor(int strength);

Q_SIGNALS:
    void changed();
    // The code was sent: the SMS page opens with these values.
    void goSmsVerify(const QString& mobile, const QString& password, const QString& captchaId,
                     const QString& captchaValue);
    void toast(const QString& text);

private:
    QCoro::Task<void> getIsweak(QString password);
    void setPasswordStrenth(int strength);

    QString m_mobile;
    QString m_password;
    bool m_isShowPwd = false;
    bool m_isNextEnabled = false;
    bool m_isLengthOk = false;
    bool m_isNotMobile = false;
    bool m_isNotWeak = false;
    std::array<QColor, 3> m_strengthColors;
    SmsCodeSender* m_sender;
};
