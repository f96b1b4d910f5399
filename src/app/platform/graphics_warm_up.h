#pragma once

#include <QCoro/QCoroTask>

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

} // namespace platform
