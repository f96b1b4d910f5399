/*
 * Builds the password sign-in tab over its LoginAccountsModel. Edits, the eye, the agreement box
 * and the buttons all feed the model. Every changed signal from the model runs refresh, which
 * writes the enabled, ticked and shown states back onto the controls. A successful sign-in pops
 * one login route.
 */
#include "views/loginsdk/login_accounts_page.h"

#include "api/service/account_service.h"
#include "tools/log.h"
#include "tools/util.h"
#include "view_models/login_accounts_model.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_page.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LoginAccounts::LoginAccounts(QWidget* parent) : QWidget(parent), m_model(new LoginAccountsModel(this)) {
    setObjectName(QStringLiteral("loginAccounts"));
    QVBoxLayout* layout = loginTabForm(this);
    // The layout from loginTabForm belongs to the fixed-width form, and that widget is the parent
    // of every control below.
    QWidget* form = layout->parentWidget();

    m_name = new LoginTextField({QStringLiteral("请输入手机号"), 30, false, false, QString(), QStringLiteral("账号")}, form);
    layout->addWidget(m_name);
    layout->addSpacing(40);
    m_password = new LoginTextField(
        {QStringLiteral("6-16位字母/数字/符号"), 16, false, true, QString(), QStringLiteral("密码")}, form);
    layout->addWidget(m_password);
    layout->addSpacing(12);
    auto* row = new QHBoxLayout;
    m_agreement = new LoginAgreementRow(QColor(0x88, 0x88, 0x88), form);
    row->addWidget(m_agreement);
    row->addStretch();
    m_forgot = new QPushButton(QStringLiteral("忘记密码"), form);
    m_forgot->setFont(Theme::font(13));
    m_forgot->setCursor(Qt::PointingHandCursor);
    keyboardControl(m_forgot);
    m_forgot->setAccessibleName(m_forgot->text());
    m_forgot->setStyleSheet(framelessButtonStyle(QStringLiteral("#888888")));
    row->addWidget(m_forgot);
    layout->addLayout(row);
    layout->addSpacing(72);
    m_login = new LoginMainButton(QStringLiteral("登录"), 16, QColor(0x24, 0x97, 0xE9, 0x7F), form);
    layout->addWidget(m_login);
    layout->addStretch();
    // Enter on either field or on the box presses the login button. The reminders are installed
    // afterwards, so they see Enter first and stop it while the agreement is unticked.
    m_name->pressOnReturn(m_login);
    m_password->pressOnReturn(m_login);
    m_agreement->pressOnReturn(m_login);
    m_agreement->remindOnReturn({m_name->edit(), m_password->edit()});
    // As read on screen: the fields with the eye, the agreement row with its links, then 登录.
    loginTabOrder({m_name->edit(), m_password->edit(), m_password->eyeButton(), m_agreement->box(),
                   m_agreement->link(), m_forgot, m_login});

    // Chinese characters are dropped from both fields as they are typed.
    connect(m_name, &LoginTextField::edited, m_model, [this](const QString& text) {
        // The cleaned text goes back into the field before it reaches the model, so pasted text
        // loses its Chinese characters both on screen and in the model. setCleanText uses setText,
        // which does not raise edited again.
        const QString clean = LoginAccountsModel::withoutChinese(text);
        m_name->setCleanText(clean);
        m_model->setLoginname(clean);
    });
    connect(m_password, &LoginTextField::edited, m_model, [this](const QString& text) {
        const QString clean = LoginAccountsModel::withoutChinese(text);
        m_password->setCleanText(clean);
        m_model->setPassword(clean);
    });
    connect(m_name, &LoginTextField::cleared, m_model, [this] { m_model->setLoginname(QString()); });
    connect(m_password, &LoginTextField::cleared, m_model, [this] { m_model->setPassword(QString()); });
    connect(m_password->eyeButton(), &QPushButton::clicked, m_model, &LoginAccountsModel::toggleShowPwd);
    connect(m_agreement, &LoginAgreementRow::toggled, m_model, &LoginAccountsModel::toggleAgree);
    connect(m_forgot, &QPushButton::clicked, this, [] {
        Log::d(QStringLiteral("重设密码"));
        auto open = Util::jumpLaunchURL(AccountService::backPasswordUrl());
        Q_UNUSED(open);
    });
    // Connected with the model as context, so a press that arrives after the model is gone is not
    // delivered.
    connect(m_login, &QPushButton::clicked, m_model, [this] {
        auto login = m_model->loginsdk();
        Q_UNUSED(login);
    });
    connect(m_model, &LoginAccountsModel::changed, this, &LoginAccounts::refresh);
    connect(m_model, &LoginAccountsModel::signedIn, this, [this] { LoginPage::popLoginRoutes(this, 1); });
    refresh();
}

// Empties the password text while the field still exists, before the child widgets are destroyed.
LoginAccounts::~LoginAccounts() {
    m_password->edit()->clear();
}

void LoginAccounts::showEvent(QShowEvent* event) {
    // Set on every show, so the model holds whatever LoginPage::userProvider returns for this tab
    // at that moment.
    m_model->setUserProvider(LoginPage::userProvider(this));
    QWidget::showEvent(event);
}

void LoginAccounts::refresh() {
    m_login->setEnabled(m_model->isLoginEnabled());
    m_agreement->setTicked(m_model->isAgree());
    m_password->setPasswordShown(m_model->isShowPwd());
}
