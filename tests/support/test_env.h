#pragma once

#include "standin_server.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class Navigator;
class QWidget;

// Puts a test process into a sandbox: test-mode standard paths, a fresh preferences store and
// no real home folder. Call once from initTestCase().
namespace testenv {

void init();

// Starts the stand-in service on a free 127.0.0.1 port and points the client's deployment
// settings (service.ini) at it.
std::unique_ptr<standin::Server> startStandin();

// Points the client's deployment settings at a port of 127.0.0.1 that nothing listens on (a
// service.ini of `server`'s written into `folder`, every host changed): each request fails to
// connect. Empty when no free port was found.
QString pointAtAClosedPort(const standin::Server& server, const QString& folder);

// Clears every stored preference and loads the store again.
void resetPreferences();

// Every video the player opens starts at its beginning: the test clips are short, and a stored
// position near their end would end them before a case is through.
void playFromTheStart();

// The stand-in (startStandin) for tests that play its clips: the players make no sound, and every
// video starts at its beginning (playFromTheStart).
std::unique_ptr<standin::Server> startStandinForPlayback();

// A shown navigator of `size` with an empty page under it (set into `home`), as the frame holds
// one: pages such as the player's are pushed over it. Null when the window was not exposed.
std::unique_ptr<Navigator> shownNavigator(QSize size, QPointer<QWidget>& home);

// A case that watches what happens once per process (the start's first content, the player
// engine's loading for good) cannot share its process with the other cases, in whatever order they
// run: it runs in a process of this test program of its own, started for it alone. True in that
// process.
bool inOwnProcess();
// Runs the current case (its current data row too) alone in a new process of this test program,
// which then finds inOwnProcess() true, and waits for it. Its output goes to this one's. Empty
// when it passed; else what went wrong.
QString runInOwnProcess();

} // namespace testenv

// The first line of a case that must run in a process of its own (see testenv::inOwnProcess): the
// case's outcome here is the new process's.
#define VORA_RUN_IN_OWN_PROCESS()                                   \
    do {                                                            \
        if (!testenv::inOwnProcess()) {                             \
            const QString ownProcessFailure = testenv::runInOwnProcess(); \
            QVERIFY2(ownProcessFailure.isEmpty(), qPrintable(ownProcessFailure)); \
            return;                                                 \
        }                                                           \
    } while (false)
