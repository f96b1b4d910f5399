/*
 * Builds the SMS-code registration step inside the shared registration form: a masked number, a
 * code field with a resend link, and a next button. All of it is backed by a LoginSmsVerifyModel
 * made from the mobile, password and captcha values. Field edits flow into the model, the resend
 * link and the next button start model tasks, and every model change runs refresh() to restate the
 * link and button from the model and its SmsCodeSender. Back, close and a successful sign-in all
 * leave through LoginPage::popLoginRoutes.
 */
#include "views/loginsdk/login_smsverify_page.h"

#include "view_models/login_smsverify_model.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_message_page.h"
#include "views/loginsdk/login_page.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LoginSmsVerify::LoginSmsVerify(const QString& mobile, const QString& password, const QString& captchaId,
                               const QString& captchaValue, QWidget* parent)
    : QWidget(parent), m_model(new LoginSmsVerifyModel(mobile, password, captchaId, captchaValue, this)) {
    setObjectName(QStringLiteral("loginSmsVerify"));
    // registrationForm fills m_back and m_close through the pointers, so the connections below can
    // only use them after this call.
    QVBoxLayout* formLayout = registrationForm(this, QStringLiteral("短信验证"), 30, &m_back, &m_close);
    QWidget* form = formLayout->parentWidget();
    auto* sentTo = new QHBoxLayout;
    sentTo->setSpacing(0);
    auto* prefix = new QLabel(QStringLiteral("验证码已发送至："), form);
    prefix->setFont(Theme::font(15));
    prefix->setStyleSheet(QStringLiteral("color:#888888;"));
    m_number = new QLabel(LoginSmsVerifyModel::maskedMobile(mobile), form);
    // Plain text keeps the masked number from being read as markup.
    m_number->setTextFormat(Qt::PlainText);
    m_number->setFont(Theme::font(15));
    m_number->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    sentTo->addStretch();
    sentTo->addWidget(prefix);
    sentTo->addWidget(m_number);
    sentTo->addStretch();
    formLayout->addLayout(sentTo);
    formLayout->addSpacing(50);
    // The link text given here is only a starting value; refresh() at the end of the constructor
    // replaces it with the sender's own text and enabled state.
    m_code = new LoginTextField({QStringLiteral("请输入验证码"), 6, true, false, QStringLiteral("重新获取(60s)"),
                                 QStringLiteral("验证码")},
                                form);
    formLayout->addWidget(m_code);
    formLayout->addSpacing(72);
    m_next = new LoginMainButton(QStringLiteral("下一步"), 16, QColor(0x24, 0x97, 0xE9, 0x7F), form);
    formLayout->addWidget(m_next);
    formLayout->addStretch();
    m_code->pressOnReturn(m_next);

    connect(m_code, &LoginTextField::edited, m_model, &LoginSmsVerifyModel::setCode);
    connect(m_code, &LoginTextField::cleared, m_model, [this] { m_model->setCode(QString()); });
    // The resend task is held in a local and not awaited, so the click handler returns at once;
    // the next button's register task below is handled the same way.
    connect(m_code->linkButton(), &QPushButton::clicked, m_model, [this] {
        auto resend = m_model->resend();
        Q_UNUSED(resend);
    });
    // Back asks popLoginRoutes for 1, while close and a sign-in ask for 3.
    connect(m_back, &QPushButton::clicked, this, [this] { LoginPage::popLoginRoutes(this, 1); });
    connect(m_close, &QPushButton::clicked, this, [this] { LoginPage::popLoginRoutes(this, 3); });
    connect(m_next, &QPushButton::clicked, m_model, [this] {
        auto reg = m_model->doRegister();
        Q_UNUSED(reg);
    });
    connect(m_model, &LoginSmsVerifyModel::changed, this, &LoginSmsVerify::refresh);
    connect(m_model, &LoginSmsVerifyModel::signedIn, this, [this] { LoginPage::popLoginRoutes(this, 3); });
    connectCaptcha(this, m_model->sender());
    // Sets the link and button state before any model change arrives.
    refresh();
}

// The body runs before QWidget's destructor deletes the child widgets, so m_code is still alive
// here.
LoginSmsVerify::~LoginSmsVerify() {
    m_code->edit()->clear();
}

void LoginSmsVerify::showEvent(QShowEvent* event) {
    // The provider is looked up on every show rather than in the constructor, where the page may
    // still have no parent.
    m_model->setUserProvider(LoginPage::userProvider(this));
    QWidget::showEvent(event);
}

void LoginSmsVerify::refresh() {
    SmsCodeSender* sender = m_model->sender();
    m_code->setLink(sender->codeBtnText(), sender->canSendCode());
    // The link stays disabled while a send is in flight, so repeated taps cannot start a second
    // request.
    m_code->linkButton()->setEnabled(sender->canSendCode() && !sender->inFlight());
    m_next->setEnabled(m_model->isNextEnabled());
}
