#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

class QWidget;

namespace app {

// The application's entry, called by the launcher once the QApplication exists and the
// platform services are registered. Completes once start-up is set in motion; the application
// then lives in its window and the event loop.
QCoro::Task<void> main(QStringList arguments);

// What the start puts off, once `window` shows: the player engine (libmpv and its codecs, a few
// hundred libraries) and the OpenGL driver load on workers, and the window is prepared for video,
// only after the home page has shown its content and the viewer leaves the window alone. The
// start never waits for them, a viewer who scrolls is not held up by the loader's lock, and the
// first video finds them loaded and the window composing with OpenGL.
QCoro::Task<void> loadWhatTheStartPutOff(QWidget* window);

} // namespace app
