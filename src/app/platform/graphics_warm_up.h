#pragma once

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

class QWidget;

namespace platform {

// Makes the process's first OpenGL context cheap. The window composes with OpenGL only from the
// moment a video view joins it, and the OpenGL driver loads then: a large part of a second with
// software GL, spent on the UI thread on the way to the first frame. This loads the driver and
// makes one throw-away context on worker threads, so that a video view later only creates its own.
// The UI thread only makes a small offscreen surface once the driver is in.
//
// Runs once per process; a second call waits for the first run. Does nothing where the toolkit
// draws with neither GLX nor EGL (X11 or Wayland).
QCoro::Task<void> warmUpGraphics();

// Whether the warm-up has made an OpenGL context: the process can draw with OpenGL.
bool openGLWarmedUp();
// Whether the warm-up has begun in this process, done or not, and when (steady clock; absent
// before): for tests and benchmarks.
bool graphicsWarmUpBegun();
std::optional<std::chrono::steady_clock::time_point> graphicsWarmUpBeganAt();

// A window composes with OpenGL (its content and its video views drawn together through OpenGL)
// only while it holds a video view; otherwise it draws directly, which costs far less per update
// with software OpenGL. The window keeps its native window throughout: the desktop sees no change.
//
// Moves what the first change costs off the way to the first video: once the warm-up is done, and
// while the viewer is away (no input to the application for a while, the window on screen and not
// repainting), what the window's first presentation through OpenGL compiles (the toolkit's shaders,
// the driver's code for them) is compiled on a worker into the shader caches; then the window gets
// what it composes with, and presents once through it, in two short turns. A viewer who keeps
// using the window is never held up by them: they wait.
//
// Completes when done, or at once when it cannot be done (no OpenGL warm-up, window gone, or
// composing already). Waits for as long as the window is not on screen.
QCoro::Task<void> prepareVideoComposition(QWidget* window);

// Completes once the viewer is away from `window` (on screen, no input to the application and no
// repaint for a while), as the preparation waits: for work that holds up the UI thread while it
// runs, such as loading large libraries on a worker (the dynamic loader's lock is the UI thread's
// too). Waits for as long as the window is not on screen; at once without a window.
QCoro::Task<void> untilViewerAway(QWidget* window);

// To be called on a top-level window before it is first shown. Where the toolkit draws OpenGL
// through EGL (Wayland, and X11 when told to), a native window made for drawing directly cannot
// take OpenGL later: the toolkit would replace it as the first video view joins (the desktop then
// sees a new window, placed anew, with the focus and the top of the stack taken). There the
// native window is made for OpenGL from the start (what the window composes with is made as it
// shows); the window still draws directly until a video view joins, as with GLX, where nothing
// changes.
void composeWithOpenGLFromTheStart(QWidget* window);

// For a page whose video view will join `host` soon: the window's first composition with a video
// compiles the toolkit's and the driver's code for two states (its content blended, the video's
// picture not), with a software rasteriser tens of milliseconds each, on the UI thread. Here, where
// the window does not compose yet, it gets what it composes with, presents its content once through
// OpenGL and once more over a stand-in for the picture, each in a turn of its own that the entry's
// other work and the viewer's input come between, rather than all in the turn where the page first
// shows its video. A window prepared already (see prepareVideoComposition) has only the last step
// left, whose code its preparation compiled on a worker. What the screen shows does not change. A
// step that the video view overtakes is left to its flushes. Returns at once; nothing happens twice.
void composeAheadOfVideo(QWidget* host);

// Makes `host`'s window compose with OpenGL now: to be called just before a video view joins it.
// Where OpenGL cannot draw into the window's own native window, the toolkit replaces it with one
// that it can; the window keeps its state and, when it had it, the focus.
void composeForVideo(QWidget* host);

// Whether `window` composes with OpenGL now.
bool composesWithOpenGL(const QWidget* window);
// Whether the preparation has presented `window` through OpenGL (its second step, done).
bool presentedThroughOpenGL(const QWidget* window);
// Whether `window` has what it composes with OpenGL with (prepared, or composing already).
bool videoCompositionReady(QWidget* window);

// To be called as a video view leaves `host`'s window: once none is left, the window draws
// directly again.
void videoViewLeft(QWidget* host);

} // namespace platform
