#pragma once

#include "generated/json/base/json_convert.h"

#include <QString>
#include <vector>

struct PlayInfoModelVideoInfo;

// Listener of the sign-in and sign-out broadcasts and of the player's card events. Every
// operation does nothing unless overridden; the argument of the sign-in events is unused.
class VoraBaseListener {
public:
    virtual ~VoraBaseListener() = default;
    // "cardDataUpdate": the play information's video record, possibly absent (not owned).
    virtual void onUpdateBodyData(const PlayInfoModelVideoInfo* videoInfo) { Q_UNUSED(videoInfo); }
    // "cardDataRequest": a video id.
    virtual void onRequestBodyData(const QString& vid) { Q_UNUSED(vid); }
    virtual void onLoginSuccess(const JsonValue& value) { Q_UNUSED(value); }
    virtual void onLogoutSuccess(const JsonValue& value) { Q_UNUSED(value); }
};

// Listener of the "Historyrefresh" event (the user pages).
class VoraPageListener {
public:
    virtual ~VoraPageListener() = default;
    virtual void onHistoryRefresh(const QString& value) { Q_UNUSED(value); }
};

// Registry of the history-refresh listeners.
class ListenerTool {
public:
    static void addVoraListener(VoraPageListener* listener);
    static void removeVoraListener(VoraPageListener* listener);
    // The "Historyrefresh" broadcast. A listener removed during the walk is skipped and the
    // walk goes on, so later listeners are not left stale.
    static void _methodCallHandler();
};

namespace listeners {
// Walks a copy of `snapshot`, skipping any listener no longer in `live` at its turn.
template <typename L, typename Call> void broadcast(const std::vector<L*>& live, Call call) {
    const std::vector<L*> snapshot = live;
    for (L* listener : snapshot) {
        if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
        call(listener);
    }
}
template <typename L> void removeOne(std::vector<L*>& list, L* listener) {
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}
} // namespace listeners
