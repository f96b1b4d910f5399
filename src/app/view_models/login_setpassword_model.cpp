/*
 * Backs the registration password page. setPassword checks the length (6 to 16) and that the text
 * differs from the mobile number, clears the weak flag and the meter, and starts getIsweak for six
 * or more characters. That answer counts only while the field still holds the same text, compared
 * by MD5. Only then can it enable 下一步 and colour the meter. next sends the "reg" code through the
 * owned SmsCodeSender, whose changed and toast signals are forwarded. Its sent signal emits
 * goSmsVerify with the password and the sender's captcha values.
 */
#include "view_models/login_setpassword_model.h"

#include "api/service/account_service.h"
#include "view_models/login_model_base.h"
#include "tools/log.h"
#include "tools/util.h"

#include <QPointer>
#include <QRegularExpression>

LoginSetpasswordModel::LoginSetpasswordModel(QString mobile, QObject* parent)
    : QObject(parent), m_mobile(std::move(mobile)), m_strengthColors(strengthColorsFor(0)),
      m_sender(new SmsCodeSender({QStringLiteral("reg"), false}, this)) {
    connect(m_sender, &SmsCodeSender::changed, this, &LoginSetpasswordModel::changed);
    connect(m_sender, &SmsCodeSender::toast, this, &LoginSetpasswordModel::toast);
    connect(m_sender, &SmsCodeSender::sent, this, [this] {
        Q_EMIT goSmsVerify(m_mobile, m_password, m_sender->captchaId(), m_sender->captchaValue());
    });
}

LoginSetpasswordModel::~LoginSetpasswordModel() {
    clearSecrets();
}

void LoginSetpasswordModel::clearSecrets() {
    m_password.fill(QChar(u'\0'));
    m_password.clear();
}

int LoginSetpasswordModel::passwordStrength(const QString& password) {
    static const QRegularExpression alphabet(QStringLiteral("[a-zA-Z]"));
    static const QRegularExpression decimal(QStringLiteral("\\d"));
    static const QRegularExpression punctuationOrSymbol(QStringLiteral("[^\\w\\s]|_"));
    // Each class counts once however often it appears: "abc123" is 2, "a1!" is 3 and "" is 0. "_"
    // counts as a symbol even though \w matches it.
    return int(password.contains(alphabet)) + int(password.contains(decimal)) +
           int(password.contains(punctuationOrSymbol));
}

std::array<QColor, 3> LoginSetpasswordModel::strengthColorsFor(int strength) {
    const QColor grey(0x55, 0x55, 0x55);
    // The strength picks how many of the three bars are coloured, and any value outside 1 to 3
    // leaves all three grey.
    switch (strength) {
    case 1: return {QColor(0xFF, 0x50, 0x33), grey, grey};
    case 2: return {QColor(0xFE, 0xC6, 0x1A), QColor(0xFE, 0xC6, 0x1A), grey};
    case 3: return {QColor(0x6E, 0xB4, 0x0F), QColor(0x6E, 0xB4, 0x0F), QColor(0x6E, 0xB4, 0x0F)};
    default: return {grey, grey, grey};
    }
}

void LoginSetpasswordModel::setPasswordStrenth(int strength) {
    m_strengthColors = strengthColorsFor(strength);
}

void LoginSetpasswordModel::toggleShowPwd() {
    m_isShowPwd = !m_isShowPwd;
    Q_EMIT changed();
}

void LoginSetpasswordModel::setPassword(const QString& password) {
    m_password.fill(QChar(u'\0'));
    m_password = password;
    const qsizetype n = password.size();
    m_isLengthOk = n >= 6 && n <= 16;
    // An empty text is not counted as differing from the mobile number.
    m_isNotMobile = n > 0 && password != m_mobile;
    // A new text is not known to be strong until the service says so for this very text.
    m_isNotWeak = false;
    m_isNextEnabled = false;
    setPasswordStrenth(0);
    if (n >= 6) {
        auto check = getIsweak(password);
        Q_UNUSED(check);
    }
    Q_EMIT changed();
}

QCoro::Task<void> LoginSetpasswordModel::getIsweak(QString password) {
    QPointer<LoginSetpasswordModel> self(this);
    const QString sentMd5 = Util::md5String(password);
    const AccountReply reply = co_await AccountService::getIsweak(password);
    password.fill(QChar(u'\0'));
    if (!self) co_return;
    // Only the answer for the text now in the field counts.
    if (Util::md5String(m_password) != sentMd5) co_return;
    if (reply.failed()) {
        // Otherwise 下一步 stays off without a word.
        Q_EMIT toast(LoginModelBase::toastUnreachable(reply));
        co_return;
    }
    if (!reply.counts()) co_return;
    // A nonzero errorCode clears the not-weak flag, so the step stays off and the meter stays
    // grey.
    if (!reply.numberIs("errorCode", 0)) {
        m_isNotWeak = false;
        m_isNextEnabled = false;
        setPasswordStrenth(0);
        Q_EMIT changed();
        co_return;
    }
    // An answer whose pwdMD5 differs from the MD5 that was sent is not taken as the verdict on
    // this text.
    if (reply.beanText("pwdMD5") != sentMd5) co_return;
    m_isNotWeak = true;
    // Strength shows only when all three rules pass. A strong 20-character text stays grey because
    // m_isLengthOk is false.
    if (m_isLengthOk && m_isNotMobile) {
        m_isNextEnabled = true;
        setPasswordStrenth(passwordStrength(m_password));
    }
    Q_EMIT changed();
}

QCoro::Task<void> LoginSetpasswordModel::next() {
    // isNextEnabled is also false while the sender has a request out, so a tap during a send does
    // nothing.
    if (!isNextEnabled()) co_return;
    Log::d(QStringLiteral("设置密码下一步"));
    co_await m_sender->request(m_mobile);
}
