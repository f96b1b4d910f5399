#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace platform {

// Makes the process's first OpenGL context cheap. The window composes with OpenGL only from the
// moment a video view joins it, and the OpenGL driver loads then: a large part of a second with
// software GL, spent on the UI thread on the way to the first frame. This loads the driver and
// makes one throw-away context on worker threads, so that a video view later only creates its own.
// The UI thread only makes a small offscreen surface once the driver is in.
//
// Runs once per process; a second call waits for the first run. Does nothing off X11, or when
// the toolkit was told to draw through EGL there.
QCoro::Task<void> warmUpGraphics();

// Whether the warm-up has made an OpenGL context: the process can draw with OpenGL.
bool openGLWarmedUp();

// Moves the window's change to OpenGL composition off the way to the first video. The first
// OpenGL widget in a window makes the toolkit replace the window's native window with one that
// composes through OpenGL, and compose it that way from then on: a couple of hundred
// milliseconds on the UI thread, which a video view would otherwise spend in the turn that shows
// it. Here a hidden OpenGL widget joins the window instead, in a turn of its own, once the
// warm-up is done and the window is on screen and has not repainted for a moment; a window that
// keeps painting is not changed (its first video view makes the change then). The window keeps
// its state and, when it had it, the focus.
//
// Completes when the window composes with OpenGL, or at once when it cannot (no OpenGL warm-up,
// window gone). Waits for as long as the window is not on screen: no OpenGL work is done for a
// window that is not exposed.
QCoro::Task<void> prepareVideoComposition(QWidget* window);

// Makes `host`'s window compose with OpenGL now, when it is on screen and does not yet: to be
// called just before a video view joins it, and what the preparation above does once the window
// idles. While the toolkit replaces the window's native window, a picture of the window is shown
// over it, until the new native window has presented a frame: the window is never seen blank.
void composeForVideo(QWidget* host);

} // namespace platform
