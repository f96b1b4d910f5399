#pragma once

#include <QStringList>

namespace app {

// The application's entry, called by the launcher once the QApplication exists and the
// platform services are registered. Returns once start-up is set in motion; the application
// then lives in its window and the event loop.
void main(const QStringList& arguments);

} // namespace app
