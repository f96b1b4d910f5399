#include "platform/once_per_process.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroThread>
#include <QThread>

namespace platform {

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
    const QMetaObject::Connection quitting =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
    thread->start();
    auto finished = qCoro(thread).waitForFinished();
    co_await finished;
    QObject::disconnect(quitting);
    delete thread;
}

} // namespace platform
