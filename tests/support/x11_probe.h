#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

struct xcb_connection_t;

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

// The desktop's start-up notification messages (_NET_STARTUP_INFO) sent to the display's root
// window from the moment this exists, read as a dock's start-up feedback reads them, e.g.
// "remove: ID=..." once a launched program's window shows.
class StartupMessages {
public:
    StartupMessages(); // on the display DISPLAY names
    ~StartupMessages();
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;
    bool isValid() const { return m_connection != nullptr; }
    // Every complete message received so far.
    QStringList received();

private:
    xcb_connection_t* m_connection = nullptr;
    unsigned m_begin = 0;
    unsigned m_more = 0;
    QHash<unsigned, QByteArray> m_partial; // by sending window
    QStringList m_messages;
};

// An X server of the test's own (Xvfb, 1920x1080): the tests run in parallel on one shared
// display, where another test's window can cover the launcher's, take its clicks or hide its
// pixels. While it lives, DISPLAY names it for this process and every program it starts.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    bool isValid() const { return !m_name.isEmpty(); }

private:
    QProcess m_server;
    QByteArray m_previous;
    QString m_name;
};

} // namespace x11probe
