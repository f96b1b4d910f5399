/*
 * Drives the QR sign-in. requestTimestamp(true) fetches a code and starts the 4 s poll timer. Each
 * tick advances the age count and runs requestTimestamp(false), and a confirmed poll hands its
 * token to getUserInfoRequest. That step completes through LoginCompletion; on any answer other
 * than "success" it shows the answer and asks for a fresh code. m_showMask and its two captions
 * are what the overlay draws, and retryRequestQrCode hides the overlay before asking again. Each
 * awaiting step holds a QPointer, so an answer that arrives after the model is destroyed does
 * nothing.
 */
#include "view_models/login_scans_model.h"

#include "api/service/account_service.h"
#include "tools/log.h"
#include "view_models/login_completion.h"
#include "view_models/user_view_model.h"

LoginScansModel::LoginScansModel(QObject* parent) : LoginModelBase(parent) {
    m_pollTimer.setInterval(kPollMs);
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &LoginScansModel::tick);
}

LoginScansModel::~LoginScansModel() {
    m_pollTimer.stop();
}

// A null text or button keeps the previous caption, so retryShowTextBtn(false) only hides the
// overlay and leaves its words as they were.
void LoginScansModel::retryShowTextBtn(bool show, const QString& text, const QString& button) {
    m_showMask = show;
    if (!text.isNull()) m_showText = text;
    if (!button.isNull()) m_showBtnText = button;
    Q_EMIT changed();
}

QCoro::Task<void> LoginScansModel::requestTimestamp(bool create) {
    QPointer<LoginScansModel> self(this);
    if (create) {
        const AccountReply reply = co_await AccountService::requestQrcodeWithTk();
        if (!self) co_return;
        if (reply.failed()) {
            // No code to poll: the overlay offers a retry.
            m_pollTimer.stop();
            retryShowTextBtn(true, QStringLiteral("请求失败"), QStringLiteral("重试"));
            showUnreachable(reply);
            co_return;
        }
        if (!reply.counts()) co_return;
        if (reply.numberIs("errorCode", 0)) {
            m_guid = reply.beanText("guid");
            m_qrImg = reply.beanText("qr_img");
            // Every new code lives its full time.
            m_timeCount = 0;
            m_pollTimer.start();
            Q_EMIT changed();
        } else {
            showToast(reply.message());
        }
        co_return;
    }

    const AccountReply reply = co_await AccountService::checkScanQrCodeResultWithTk(m_guid);
    // Any reply other than status 1 ends here quietly, and the running timer asks again on its
    // next tick.
    if (!self || !reply.counts() || !reply.numberIs("status", 1)) co_return;
    if (!reply.numberIs("errorCode", 0)) {
        showToast(reply.message());
        co_return;
    }
    m_pollTimer.stop();
    const QString token = reply.beanText("sso_tk");
    if (!reply.bean() || token.isEmpty()) co_return;
    co_await getUserInfoRequest(token);
}

QCoro::Task<void> LoginScansModel::getUserInfoRequest(QString token) {
    // Keeps a second token from starting another completion while the first one is still being
    // awaited.
    if (m_completing) co_return;
    m_completing = true;
    QPointer<LoginScansModel> self(this);
    const QString answer = co_await LoginCompletion::complete(token, m_users);
    if (!self) co_return;
    m_completing = false;
    if (answer == QLatin1String("success")) {
        Q_EMIT signedIn();
        co_return;
    }
    Log::d(answer);
    // An answer that is no profile at all (not JSON, nothing) has no words of its own: the tab
    // says what the others say rather than swapping the code in silence.
    showToast(answer.isEmpty() ? QStringLiteral("登录失败") : answer);
    co_await requestTimestamp(true);
}

void LoginScansModel::tick() {
    // Each tick counts the 4 seconds of kPollMs. Tick 75 reaches 300, which is not above
    // kExpirySeconds, so tick 76 (304) shows the expiry overlay.
    m_timeCount += 4;
    if (m_timeCount > kExpirySeconds) {
        m_pollTimer.stop();
        m_timeCount = 0;
        retryShowTextBtn(true, QStringLiteral("二维码已过期"), QStringLiteral("刷新"));
    }
    auto poll = requestTimestamp(false);
    Q_UNUSED(poll);
}

void LoginScansModel::retryRequestQrCode() {
    retryShowTextBtn(false);
    auto create = requestTimestamp(true);
    Q_UNUSED(create);
}
