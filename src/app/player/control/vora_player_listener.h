/*
 * Declares a listener interface of fifteen hooks, one per player event, each receiving a
 * VideoPlayerValue by const reference; a subclass overrides just the events it handles.
 */
#pragma once

#include "player/control/video_player_value.h"

// Receiver of one adapter's player events. Every callback gets the adapter's current snapshot
// and does nothing unless overridden.
class VoraPlayerListener {
public:
    // Virtual, so deleting a listener through this base runs the subclass destructor.
    virtual ~VoraPlayerListener() = default;
    virtual void onCompleted(const VideoPlayerValue&) {}
    virtual void onDuration(const VideoPlayerValue&) {}
    virtual void onPosition(const VideoPlayerValue&) {}
    virtual void onPlaying(const VideoPlayerValue&) {}
    virtual void onPlaylist(const VideoPlayerValue&) {}
    virtual void onError(const VideoPlayerValue&) {}
    virtual void onPrepare(const VideoPlayerValue&) {}
    virtual void onBuffering(const VideoPlayerValue&) {}
    virtual void onBuffer(const VideoPlayerValue&) {}
    virtual void onPitch(const VideoPlayerValue&) {}
    virtual void onVolume(const VideoPlayerValue&) {}
    virtual void onRate(const VideoPlayerValue&) {}
    virtual void onInit(const VideoPlayerValue&) {}
    virtual void onSeek(const VideoPlayerValue&) {}
    virtual void onSize(const VideoPlayerValue&) {}
};
