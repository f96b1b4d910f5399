#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Reading the X display from outside the client, as a person looking at the screen would.
namespace x11probe {

// The standard output of `program`, or "" when it did not finish within 10 s.
QString run(const QString& program, const QStringList& arguments);
// The integer after "name:" in xwininfo's output, or -1.
int field(const QString& info, const QString& name);
// The shown top-level window titled `title` (Qt also gives its hidden leader window the name).
QString shownWindow(const QString& title);
// The colour of one screen pixel as "#RRGGBB".
QString pixel(int x, int y);
// Starts the real launcher on the display with its settings, data and caches under `home`.
bool startLauncher(QProcess& launcher, const QString& home);

} // namespace x11probe
