#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

class QThread;

namespace platform {

// Work that runs once per process: the first call runs it, later calls wait for that run (or
// return at once when it is done). Lives for the process: waiters resume from the event loop after
// the run ends.
class OncePerProcess : public QObject {
    Q_OBJECT
public:
    // Null until the first call.
    static OncePerProcess* of(OncePerProcess*& slot);
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> work);
    bool isDone() const { return m_done; }

Q_SIGNALS:
    void finished();

private:
    bool m_running = false;
    bool m_done = false;
};

// The application waits for `thread` before it goes: as it quits its event loop, or as it is
// destroyed where none ran. A worker drawing with OpenGL must not outlive the display connection.
// Called on the UI thread.
void waitBeforeTheApplicationGoes(QThread* thread);

// Runs `work` on a thread of its own and completes once it has ended; the application waits for
// it before it goes (waitBeforeTheApplicationGoes). `lent`, when given, is moved to that thread for the work (the work moves it back).
QCoro::Task<void> onOwnThread(std::function<void()> work, QObject* lent = nullptr);

} // namespace platform
