#pragma once

#include <QCoro/QCoroTask>

namespace player {

// The first video a process draws compiles what the engine draws it with: its shaders, and with a
// software rasteriser the driver's machine code for them in the state they are drawn in. That is
// over a hundred milliseconds, in the video view's first paint on the UI thread, the longest turn
// of the first entry into the player. Later entries find the code in the driver's shader cache.
//
// Draws a generated picture of the kind the service's videos are (8-bit 4:2:0, HD) through a core
// configured as the player's, into a framebuffer made as the video view's is, at the sizes a view
// draws at, on a worker thread of its own: the driver's shader cache then holds that code. The
// start runs it while the viewer is away; a video view made before that runs it at once and waits
// for it before drawing. Runs once per process (a second call waits for the first), after the
// OpenGL warm-up (nothing without it); completes when done or given up.
QCoro::Task<void> warmUpVideoDrawing();

// Whether the warm-up has run to its end in this process, drawn or given up.
bool videoDrawingWarmUpDone();
// Whether it has drawn a frame (tests and benchmarks).
bool videoDrawingWarmedUp();

} // namespace player
