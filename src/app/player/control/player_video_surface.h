#pragma once

#include "player/control/mpv_player.h"

// What the player page's video view (a QOpenGLWidget) implements to show one adapter's frames.
//
// The adapter decides the core's video output when it creates the core: a page that will attach
// a view calls MediaPlayerHelper::setRenderVideo(true) before init (vo=libmpv); without it the
// core decodes and drops frames (vo=null). After init, MediaPlayerHelper::controller() is the
// output to attach. The view creates its mpv render context from VideoOutput::core() in
// initializeGL and must free it, with its GL context current, when the output emits
// aboutToRelease() (stop, dispose, or a swap that hands the core to another adapter).
class PlayerVideoSurface {
public:
    virtual ~PlayerVideoSurface() = default;
    virtual void attachOutput(VideoOutput* output) = 0;
    virtual void detachOutput() = 0;
};
