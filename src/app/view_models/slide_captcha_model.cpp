/*
 * Turns slider positions into the captcha's coordinates and drives the puzzle fetch. Every size
 * derives from m_scale, fixed at construction. listen reacts once to each true or false on the
 * notifier.
 */
#include "view_models/slide_captcha_model.h"

#include "api/service/account_service.h"
#include "view_models/sms_code_sender.h"

// 288 / 315 = 0.914…, floored to one decimal, gives scale 0.9, hence itemW 17.7, realW 283.201,
// sliderImgL 44.4 and dragLimit 216.201.
SlideCaptchaModel::SlideCaptchaModel(QObject* parent)
    : QObject(parent), m_scale(floor1(288 / (0.5 * 630))) {}

void SlideCaptchaModel::drag(double value) {
    if (value > dragLimit()) return;
    m_sliderValue = value;
    Q_EMIT changed();
}

QString SlideCaptchaModel::releaseValue() const {
    // With scale 0.9 and slider 100: 100 × 283.201 / 263.601 × 0.9 = 96.69, rounded up to "97".
    const double v = std::ceil(m_sliderValue * (realW() / (realW() - 64 + sliderImgL())) * m_scale);
    return QString::number(qint64(v));
}

double SlideCaptchaModel::pieceLeft() const {
    // With scale 0.9 the divisor is 219.201 + 44.4 − 7 = 256.601, so slider 100 puts the piece at
    // about 110.4.
    return m_sliderValue * (realW() / (sliderRailLength() + sliderImgL() - 7));
}

double SlideCaptchaModel::pieceTop() const {
    return double(m_slideImage.y.value_or(0)) / m_scale - 2;
}

double SlideCaptchaModel::alignmentX(int c) {
    // Columns 0..7 lean left and 8..15 right, mirrored: c = 7 gives −8.5/135, c = 8 gives
    // +8.5/135.
    return c <= 7 ? (18.0 * c - 135 + 0.5) / 135 : (18.0 * c - 135 - 0.5) / 135;
}

QCoro::Task<void> SlideCaptchaModel::getInitImgRequest() {
    m_refreshing = true;
    Q_EMIT changed();
    QPointer<SlideCaptchaModel> self(this);
    const AccountReply reply = co_await AccountService::postGeetestShow();
    if (!self) co_return;
    if (reply.counts() && reply.numberIs("errorCode", 0)) {
        const JsonValue* bean = jsonv::find(reply.object, "bean");
        // A failed reply or an empty bean keeps the previous puzzle, but refreshing still ends.
        if (bean && bean->is_object() && !bean->get_object().empty()) m_slideImage = SlideImage::fromJson(*bean);
    }
    m_refreshing = false;
    m_isFirstBuild = false;
    Q_EMIT changed();
}

void SlideCaptchaModel::listen(SlideVerifyNotifier* notifier) {
    m_notifier = notifier;
    if (!notifier) return;
    connect(notifier, &SlideVerifyNotifier::changed, this, [this] {
        if (!m_notifier) return;
        const std::optional<bool> value = m_notifier->value();
        if (!value) return;
        if (*value) {
            Q_EMIT solved();
        } else {
            auto fetch = getInitImgRequest();
            Q_UNUSED(fetch);
            m_sliderValue = 0;
            Q_EMIT changed();
        }
        // Each signal acts once.
        if (m_notifier) m_notifier->setValue(std::nullopt);
    });
}
