#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "view_models/login_model_base.h"

// The QR sign-in: asks the account service for a code, polls it every 4 s, and lets it expire on
// the 76th tick (more than 300 s counted). A confirmed scan completes the sign-in.
class LoginScansModel : public LoginModelBase {
    Q_OBJECT
public:
    explicit LoginScansModel(QObject* parent = nullptr);
    ~LoginScansModel() override;

    static constexpr int kPollMs = 4000;
    static constexpr int kExpirySeconds = 300;

    // `create`: ask for a new code; otherwise poll the current one.
    QCoro::Task<void> requestTimestamp(bool create);
    // One poll tick (the timer's; tests call it to stand in for the clock).
    void tick();
    // The overlay's button.
    void retryRequestQrCode();

    QString guid() const { return m_guid; }
    QString qrImg() const { return m_qrImg; }
    bool showMask() const { return m_showMask; }
    QString showText() const { return m_showText; }
    QString showBtnText() const { return m_showBtnText; }
    int timeCount() const { return m_timeCount; }
    bool polling() const { return m_pollTimer.isActive(); }
    QTimer& pollTimer() { return m_pollTimer; }

private:
    void retryShowTextBtn(bool show, const QString& text = QString(), const QString& button = QString());
    QCoro::Task<void> getUserInfoRequest(QString token);

    QString m_guid, m_qrImg;
    bool m_showMask = false;
    QString m_showText = QStringLiteral("二维码已过期");
    QString m_showBtnText = QStringLiteral("刷新");
    int m_timeCount = 0;
    QTimer m_pollTimer;
    bool m_completing = false;
};
