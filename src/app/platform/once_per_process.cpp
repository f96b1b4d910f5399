#include "platform/once_per_process.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroThread>
#include <QPointer>
#include <QThread>

#include <utility>

namespace platform {

namespace {

// Our own threads that may still run (UI thread only).
QList<QPointer<QThread>>& ownThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForOwnThreads()
{
    const QList<QPointer<QThread>> threads = std::exchange(ownThreads(), {});
    for (const QPointer<QThread>& thread : threads)
        if (thread) thread->wait();
}

} // namespace

void waitBeforeTheApplicationGoes(QThread* thread)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // An application that never ran its event loop (a test) never says it quits: its post routines
    // run first thing as it goes, before its windows and its display connection.
    static QPointer<QCoreApplication> routineOf;
    if (routineOf != app) {
        routineOf = app;
        qAddPostRoutine(waitForOwnThreads);
    }
    ownThreads().removeIf([](const QPointer<QThread>& t) { return !t || t->isFinished(); });
    ownThreads().append(thread);
    QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
}

OncePerProcess* OncePerProcess::of(OncePerProcess*& slot)
{
    if (!slot) {
        slot = new OncePerProcess;
        slot->setParent(qApp);
    }
    return slot;
}

QCoro::Task<void> OncePerProcess::run(std::function<QCoro::Task<void>()> work)
{
    if (m_done) co_return;
    if (m_running) {
        co_await qCoro(this, &OncePerProcess::finished);
        co_return;
    }
    m_running = true;
    auto running = work();
    co_await running;
    m_running = false;
    m_done = true;
    Q_EMIT finished();
}

QCoro::Task<void> onOwnThread(std::function<void()> work, QObject* lent)
{
    QThread* thread = QThread::create(std::move(work));
    if (lent) lent->moveToThread(thread);
    waitBeforeTheApplicationGoes(thread);
    thread->start();
    auto finished = qCoro(thread).waitForFinished();
    co_await finished;
    delete thread;
}

} // namespace platform
