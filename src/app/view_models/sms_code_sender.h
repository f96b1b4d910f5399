#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

// The channel between a code-sending page and the captcha dialog it opened: true when the code
// was sent (the dialog closes with "1"), false for a new puzzle. The dialog clears it after each
// signal, so that each acts once.
class SlideVerifyNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<bool> value() const { return m_value; }
    void setValue(std::optional<bool> value) {
        m_value = value;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    std::optional<bool> m_value;
};

// Asking the account service for an SMS code, with the slide captcha it may demand (1149) and,
// where the page has one, the 60 s resend countdown. Each code-sending page owns one.
class SmsCodeSender : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString action;              // "shortloginreg" or "reg"
        bool countdownRunsAtStart = false; // the registration's SMS page: "重新获取(60s)" at once
    };
    explicit SmsCodeSender(Options options, QObject* parent = nullptr);
    ~SmsCodeSender() override;

    // Sends the code request for `mobile` with the stored captcha values. Ignored while one is
    // in flight. On errorCode 0 `sent` follows; on 1149 `captchaRequested` (or a new puzzle).
    QCoro::Task<void> request(QString mobile);
    // The captcha dialog's answer: stores the values and asks again.
    QCoro::Task<void> verifySlide(QString captchaId, QString captchaValue);
    // The page opened the dialog / the dialog closed (a fresh notifier for the next one).
    void slideOpened();
    void slideClosed();

    // The countdown.
    void createTimer();
    void tick();
    void releaseTimer();

    QString captchaId() const { return m_captchaId; }
    QString captchaValue() const { return m_captchaValue; }
    void setCaptcha(const QString& id, const QString& value) {
        m_captchaId = id;
        m_captchaValue = value;
    }
    bool isSlideShowing() const { return m_isSlideShowing; }
    SlideVerifyNotifier* isSuccessV() const { return m_isSuccessV; }
    int countdown() const { return m_countdown; }
    QString codeBtnText() const { return m_codeBtnText; }
    bool canSendCode() const { return m_canSendCode; }
    bool inFlight() const { return m_inFlight; }
    QTimer& codeTimer() { return m_codeTimer; }

Q_SIGNALS:
    void changed();
    void sent();
    void captchaRequested();
    void toast(const QString& text);

private:
    Options m_options;
    QString m_mobile;
    QString m_captchaId, m_captchaValue;
    bool m_isSlideShowing = false;
    QPointer<SlideVerifyNotifier> m_isSuccessV;
    int m_countdown = 60;
    QString m_codeBtnText;
    bool m_canSendCode = true;
    bool m_inFlight = false;
    QTimer m_codeTimer;
};
