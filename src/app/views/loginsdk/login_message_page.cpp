/*
 * Builds the SMS sign-in tab: a mobile field, a code field with a get-code link, the agreement row
 * and the sign-in button, laid out in the shared tab column. Edits, ticks and clicks go straight
 * into LoginMessageModel, and its changed signal runs refresh, which copies the model's state back
 * onto the widgets. The outcome signals lead elsewhere: signedIn pops the dialog,
 * registerRequested pushes the set-password page, and the SMS sender's captchaRequested opens the
 * slide captcha through connectCaptcha.
 */
#include "views/loginsdk/login_message_page.h"

#include "view_models/login_message_model.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_page.h"
#include "views/loginsdk/login_setpassword_page.h"
#include "views/loginsdk/slide_dialog.h"
#include "views/project/navigator.h"

#include <QVBoxLayout>

// The verify callback and the wait coroutine hold the sender through a QPointer, so a sender
// deleted while the dialog is up is skipped. slideOpened is reported before the push, and
// slideClosed only after pushAndWait returns, once the dialog's route is gone.
void connectCaptcha(QWidget* page, SmsCodeSender* sender) {
    QObject::connect(sender, &SmsCodeSender::captchaRequested, page, [page, sender] {
        Navigator* navigator = Navigator::of(page);
        // With no navigator above the page, the request is dropped and slideOpened is never
        // reported.
        if (!navigator) return;
        sender->slideOpened();
        QPointer<SmsCodeSender> guard(sender);
        auto* dialog = new SlideDialog(sender->isSuccessV(), [guard](QString id, QString value) -> QCoro::Task<void> {
            if (guard) co_await guard->verifySlide(id, value);
        });
        // The lambda is called at once and its task is not awaited, so the handler returns while
        // the wait carries on; navigator, dialog and guard are passed as arguments rather than
        // captured.
        auto wait = [](Navigator* navigator, QWidget* dialog, QPointer<SmsCodeSender> guard) -> QCoro::Task<void> {
            co_await navigator->pushAndWait(dialog, LoginPage::routeOptions());
            if (guard) guard->slideClosed();
        }(navigator, dialog, guard);
        Q_UNUSED(wait);
    });
}

LoginMessage::LoginMessage(QWidget* parent) : QWidget(parent), m_model(new LoginMessageModel(this)) {
    setObjectName(QStringLiteral("loginMessage"));
    QVBoxLayout* layout = loginTabForm(this);
    QWidget* form = layout->parentWidget();

    // Options in field order: hint, at most 11 characters, digits only, not a password, no link,
    // accessible name.
    m_mobile = new LoginTextField({QStringLiteral("请输入手机号"), 11, true, false, QString(), QStringLiteral("手机号")}, form);
    layout->addWidget(m_mobile);
    layout->addSpacing(40);
    m_code = new LoginTextField({QStringLiteral("请输入验证码"), 6, true, false, QStringLiteral("获取验证码"),
                                 QStringLiteral("验证码")},
                                form);
    layout->addWidget(m_code);
    layout->addSpacing(12);
    m_agreement = new LoginAgreementRow(QColor(0x99, 0x99, 0x99), form);
    layout->addWidget(m_agreement);
    layout->addSpacing(72);
    m_login = new LoginMainButton(QStringLiteral("登录"), 16, QColor(0x24, 0x97, 0xE9, 0x7F), form);
    layout->addWidget(m_login);
    layout->addStretch();
    // Every pressOnReturn comes before remindOnReturn, the order the agreement row requires.
    m_mobile->pressOnReturn(m_login);
    m_code->pressOnReturn(m_login);
    m_agreement->pressOnReturn(m_login);
    m_agreement->remindOnReturn({m_mobile->edit(), m_code->edit()});
    // As read on screen: the fields with the get-code link, the agreement row, then 登录.
    loginTabOrder({m_mobile->edit(), m_code->edit(), m_code->linkButton(), m_agreement->box(),
                   m_agreement->link(), m_login});

    connect(m_mobile, &LoginTextField::edited, m_model, &LoginMessageModel::setMobile);
    // cleared carries no text, so the model is reset to an empty mobile here.
    connect(m_mobile, &LoginTextField::cleared, m_model, [this] { m_model->setMobile(QString()); });
    connect(m_code, &LoginTextField::edited, m_model, &LoginMessageModel::setCode);
    connect(m_code, &LoginTextField::cleared, m_model, [this] { m_model->setCode(QString()); });
    connect(m_agreement, &LoginAgreementRow::toggled, m_model, &LoginMessageModel::toggleAgree);
    // Starts the mobile check behind the get-code link; the task is dropped, and its result comes
    // back through changed.
    connect(m_code->linkButton(), &QPushButton::clicked, m_model, [this] {
        auto check = m_model->getCheckMobileUrl();
        Q_UNUSED(check);
    });
    connect(m_login, &QPushButton::clicked, m_model, [this] {
        auto login = m_model->doLogin();
        Q_UNUSED(login);
    });
    connect(m_model, &LoginMessageModel::changed, this, &LoginMessage::refresh);
    // Pops only the dialog on top, and only if it carries the loginRoute mark.
    connect(m_model, &LoginMessageModel::signedIn, this, [this] { LoginPage::popLoginRoutes(this, 1); });
    connect(m_model, &LoginMessageModel::registerRequested, this, [this](const QString& mobile) {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(new LoginSetpassword(mobile), LoginPage::routeOptions());
    });
    connectCaptcha(this, m_model->sender());
    refresh();
}

LoginMessage::~LoginMessage() {
    m_code->edit()->clear();
}

void LoginMessage::showEvent(QShowEvent* event) {
    // Set on every show, because the provider is looked up above the page and is null until the
    // page sits inside the frame.
    m_model->setUserProvider(LoginPage::userProvider(this));
    QWidget::showEvent(event);
}

void LoginMessage::refresh() {
    m_login->setEnabled(m_model->isLoginEnabled());
    m_agreement->setTicked(m_model->isAgree());
    SmsCodeSender* sender = m_model->sender();
    // The link's text and colour follow the sender, but whether it takes clicks follows the model,
    // so the two can differ.
    m_code->setLink(sender->codeBtnText(), sender->canSendCode());
    m_code->linkButton()->setEnabled(m_model->codeLinkEnabled());
}
