/*
 * Declares the password sign-in tab. It owns its LoginAccountsModel as a child and exposes the
 * model and each control through getters. showEvent hands the model the login page's user
 * provider, and refresh copies the model's state onto the controls.
 */
#pragma once

#include <QWidget>

class LoginAccountsModel;
class LoginTextField;
class LoginAgreementRow;
class LoginMainButton;
class QPushButton;

// The password sign-in tab.
class LoginAccounts : public QWidget {
    Q_OBJECT
public:
    explicit LoginAccounts(QWidget* parent = nullptr);
    ~LoginAccounts() override;

    LoginAccountsModel* model() const { return m_model; }
    LoginTextField* nameField() const { return m_name; }
    LoginTextField* passwordField() const { return m_password; }
    LoginAgreementRow* agreement() const { return m_agreement; }
    LoginMainButton* loginButton() const { return m_login; }
    QPushButton* forgotLink() const { return m_forgot; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LoginAccountsModel* m_model;
    LoginTextField* m_name;
    LoginTextField* m_password;
    LoginAgreementRow* m_agreement;
    QPushButton* m_forgot;
    LoginMainButton* m_login;
};
