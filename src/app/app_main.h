#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace app {

// The application's entry, called by the launcher once the QApplication exists and the
// platform services are registered. Completes once start-up is set in motion; the application
// then lives in its window and the event loop.
QCoro::Task<void> main(QStringList arguments);

} // namespace app
