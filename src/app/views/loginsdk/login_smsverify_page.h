/*
 * Declares the SMS-code registration page, built from the mobile, password, captcha id and captcha
 * value gathered by the earlier steps. It owns its model and exposes it, the code field, the
 * buttons and the number label. showEvent hands the model a user provider each time the page
 * appears.
 */
#pragma once

#include <QWidget>

class LoginSmsVerifyModel;
class LoginTextField;
class LoginMainButton;
class QPushButton;
class QLabel;

// The second registration step: the SMS code, then the account.
class LoginSmsVerify : public QWidget {
    Q_OBJECT
public:
    LoginSmsVerify(const QString& mobile, const QString& password, const QString& captchaId,
                   const QString& captchaValue, QWidget* parent = nullptr);
    ~LoginSmsVerify() override;

    LoginSmsVerifyModel* model() const { return m_model; }
    LoginTextField* codeField() const { return m_code; }
    LoginMainButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* numberLabel() const { return m_number; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LoginSmsVerifyModel* m_model;
    LoginTextField* m_code;
    LoginMainButton* m_next;
    QPushButton* m_back;
    QPushButton* m_close;
    QLabel* m_number;
};
