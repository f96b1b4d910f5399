/*
 * Declares the page where a registration password is chosen for a given mobile number. It keeps
 * its own LoginSetpasswordModel along with the password field, the rule labels, tick labels and
 * bar widgets, and the buttons. It hands the model, the field and the buttons out through getters
 * so other code can connect to them.
 */
#pragma once

#include <QWidget>

class LoginSetpasswordModel;
class LoginTextField;
class LoginMainButton;
class QLabel;
class QPushButton;

// The first registration step: choosing the password.
class LoginSetpassword : public QWidget {
    Q_OBJECT
public:
    explicit LoginSetpassword(const QString& mobile, QWidget* parent = nullptr);
    ~LoginSetpassword() override;

    LoginSetpasswordModel* model() const { return m_model; }
    LoginTextField* passwordField() const { return m_password; }
    LoginMainButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* closeButton() const { return m_close; }

private:
    void refresh();

    LoginSetpasswordModel* m_model;
    LoginTextField* m_password;
    QList<QLabel*> m_ruleTexts, m_ruleTicks;
    QList<QWidget*> m_bars;
    LoginMainButton* m_next;
    QPushButton* m_back;
    QPushButton* m_close;
};
