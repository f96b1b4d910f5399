/*
 * Turns a snapshot of the play attempt's authorisation and a position in seconds into the player's
 * preview and paywall decisions: the start seek, the tip or paywall shown at once, the later
 * strip, pausing, the preview limit and the credits point. Each decision tests the trial state in
 * a fixed order: free states first, then pay-per-view, the voucher pair, noTrial and the
 * membership pair. A position below tryTime means the preview is still running; at or past it, the
 * paywall follows.
 */
#include "player/vora_player_auth.h"

namespace VoraPlayerAuth {

namespace {
using S = OVPlayProcessTrialState;
bool isFree(S s) { return s == S::OVPlayProcessTrialStateNone || s == S::OVPlayProcessTrialStateNoPass; }
bool isVoucher(S s) { return s == S::OVPlayProcessTrialStateOwnVipVoucher || s == S::OVPlayProcessTrialStateNoVoucher; }
bool isMembership(S s) { return s == S::OVPlayProcessTrialStateNotLogin || s == S::OVPlayProcessTrialStateNotVip; }
bool isNoTrial(S s) { return s == S::OVPlayProcessTrialStateNoTrialNotLogin || s == S::OVPlayProcessTrialStateNoTrial; }

TipsAction strip(TipsStyle style, int delay = 0)
{
    TipsAction a;
    a.kind = TipsAction::Kind::Strip;
    a.strip = style;
    a.delaySeconds = delay;
    return a;
}

TipsAction paywall(PlayerPaywallOverlay::Kind kind)
{
    TipsAction a;
    a.kind = TipsAction::Kind::Paywall;
    a.paywall = kind;
    return a;
}
} // namespace

// Example: NotVip, not pay-per-view, trial allowed, tryTime 360: a start of 100 gives 1, a start
// of 400 gives 0.
int isContineInitSeekOffset(const AuthInput& a, int s)
{
    const int t = a.tryTime;
    if (isFree(a.trialState)) return -1;
    if (a.isTVOD) {
        if (a.trialState == S::OVPlayProcessTrialStateNoTrialTVODNeedPay) return 0;
        return s < t ? 1 : 0;
    }
    if (isVoucher(a.trialState)) return s < t ? 1 : 0;
    // noTrial is tested only after the voucher pair; with noTrial set, a state outside the
    // no-trial pair still gives 1.
    if (a.noTrial) return isNoTrial(a.trialState) ? 0 : 1;
    if (isMembership(a.trialState)) return s < t ? 1 : 0;
    return 1;
}

TipsAction showVipAuthTips(const AuthInput& a, int o, const QString& validityText)
{
    using K = PlayerPaywallOverlay::Kind;
    const int t = a.tryTime;
    // Free states show the validity strip, which clears after 5 s, only when there is validity
    // text.
    if (isFree(a.trialState)) return validityText.isEmpty() ? TipsAction{} : strip(TipsStyle::LookValidDaysStype, 5);
    if (a.isTVOD) {
        if (a.trialState != S::OVPlayProcessTrialStateNoTrialTVODNeedPay && o < t)
            return strip(TipsStyle::TakeALookTVODBuyStyle);
        return paywall(K::BuyTovd);
    }
    // Both voucher states end in the same UseTicket paywall; they differ only in the strip shown
    // during the preview.
    if (a.trialState == S::OVPlayProcessTrialStateOwnVipVoucher)
        return o < t ? strip(TipsStyle::TakeALookUseTicketStyle) : paywall(K::UseTicket);
    if (a.trialState == S::OVPlayProcessTrialStateNoVoucher)
        return o < t ? strip(TipsStyle::TakeALookBuyTicketStyle) : paywall(K::UseTicket);
    if (!a.noTrial) {
        if (isMembership(a.trialState)) return o < t ? strip(TipsStyle::TakeALookOpenVipStyle) : paywall(K::OpenVip);
        // Trial allowed but the state in no group: nothing is shown.
        return {};
    }
    return isNoTrial(a.trialState) ? paywall(K::OpenVip) : TipsAction{};
}

std::optional<TipsStyle> showDelayVipAuthTips(const AuthInput& a, int o)
{
    const int t = a.tryTime;
    if (isFree(a.trialState)) return std::nullopt;
    if (a.isTVOD) {
        if (a.trialState == S::OVPlayProcessTrialStateNoTrialTVODNeedPay) return std::nullopt;
        return o < t ? std::optional(TipsStyle::UseTVODBuyStyle) : std::nullopt;
    }
    if (isVoucher(a.trialState)) return o < t ? std::optional(TipsStyle::UseTicketStyle) : std::nullopt;
    // Unlike showVipAuthTips, noTrial here ends the decision before the membership pair, so no
    // strip is set.
    if (a.noTrial) return std::nullopt;
    if (isMembership(a.trialState)) return o < t ? std::optional(TipsStyle::OpenVipStyle) : std::nullopt;
    return std::nullopt;
}

bool pausesOnPlaying(const AuthInput& a, int p)
{
    if (a.trialState == S::OVPlayProcessTrialStateNone) return false;
    if (a.noTrial) return true;
    // p >= 1 keeps a tryTime of 0 from pausing at position 0; with tryTime 360, position 359 plays
    // on and 360 pauses.
    return p >= 1 && p >= a.tryTime;
}

bool previewLimitReached(const AuthInput& a, int p, bool switchingBitrate)
{
    if (a.trialState == S::OVPlayProcessTrialStateNone || switchingBitrate) return false;
    return a.noTrial || (p > 0 && p >= a.tryTime);
}

int movieTail(bool skipCreditsAllowed, const std::optional<QString>& etime)
{
    constexpr int largest = std::numeric_limits<int>::max();
    // The largest int is never below a position, so creditsReached stays false.
    if (!skipCreditsAllowed || !etime) return largest;
    bool ok = false;
    // " 1200 " gives 1200; "0" or non-numeric text falls back to the largest int.
    const int value = etime->trimmed().toInt(&ok, 10);
    return ok && value > 0 ? value : largest;
}

bool creditsReached(int tail, int p, int durationSeconds, bool hasNext)
{
    // Example: tail 1200, duration 1300, hasNext: position 1250 leaves, 1295 does not (it is not
    // below 1290).
    return hasNext && tail < p && p < durationSeconds - 10;
}

} // namespace VoraPlayerAuth
