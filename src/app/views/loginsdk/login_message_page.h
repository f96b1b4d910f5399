#pragma once

#include <QWidget>

class LoginMessageModel;
class LoginTextField;
class LoginAgreementRow;
class LoginMainButton;
class SmsCodeSender;

// The SMS sign-in tab.
class LoginMessage : public QWidget {
    Q_OBJECT
public:
    explicit LoginMessage(QWidget* parent = nullptr);
    ~LoginMessage() override;

    LoginMessageModel* model() const { return m_model; }
    LoginTextField* mobileField() const { return m_mobile; }
    LoginTextField* codeField() const { return m_code; }
    LoginAgreementRow* agreement() const { return m_agreement; }
    LoginMainButton* loginButton() const { return m_login; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LoginMessageModel* m_model;
    LoginTextField* m_mobile;
    LoginTextField* m_code;
    LoginAgreementRow* m_agreement;
    LoginMainButton* m_login;
};

// Opens the slide captcha for `sender` over `page` when the service asks for one.
void connectCaptcha(QWidget* page, SmsCodeSender* sender);
