#pragma once

#include "base/enums.h"
#include "player/widget/player_paywall_views.h"

#include <QString>
#include <limits>
#include <optional>

using VoraEnums::OVPlayProcessTrialState;

// The preview and paywall decisions of the player screen, over plain inputs so that each rule
// reads as its table.
namespace VoraPlayerAuth {

// What the authorisation of the play attempt says, read at the moment of a decision.
struct AuthInput {
    OVPlayProcessTrialState trialState = OVPlayProcessTrialState::OVPlayProcessTrialStateNone;
    int tryTime = 0;      // preview length, whole seconds (0 when absent)
    bool noTrial = false; // no preview, or none left
    bool isTVOD = false;  // pay-per-view
};

// -1 plays freely (seek to the start when above 0); 1 a preview runs (seek, then the delayed
// strip 3 s later); 0 no seek, the paywall follows from the first events.
int isContineInitSeekOffset(const AuthInput& auth, int startOffset);

// What showVipAuthTips does at position `offset`.
struct TipsAction {
    enum class Kind { Nothing, Strip, Paywall };
    Kind kind = Kind::Nothing;
    TipsStyle strip = TipsStyle::OpenVipStyle; // with Kind::Strip
    int delaySeconds = 0;                      // with Kind::Strip: self-clearing after this
    PlayerPaywallOverlay::Kind paywall = PlayerPaywallOverlay::Kind::OpenVip; // with Kind::Paywall
    bool operator==(const TipsAction&) const = default;
};
TipsAction showVipAuthTips(const AuthInput& auth, int offset, const QString& validityText);

// The strip showDelayVipAuthTips sets at position `offset`, if any.
std::optional<TipsStyle> showDelayVipAuthTips(const AuthInput& auth, int offset);

// A play start during a preview: pause at once when nothing (more) may be seen.
bool pausesOnPlaying(const AuthInput& auth, int positionSeconds);
// The preview limit reached at a position event (never during a quality switch).
bool previewLimitReached(const AuthInput& auth, int positionSeconds, bool switchingBitrate);

// The closing-credits point: the largest integer unless credit skipping is on and the video
// gives a positive whole "etime" (other text counts as absent).
int movieTail(bool skipCreditsAllowed, const std::optional<QString>& etime);
// Leaving at the credits: past the point, more than 10 s before the end, with a next video.
bool creditsReached(int movieTail, int positionSeconds, int durationSeconds, bool hasNext);

} // namespace VoraPlayerAuth
