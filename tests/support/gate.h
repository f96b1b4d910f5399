#pragma once

#include <QObject>
#include <QTimer>

// A point that a test's coroutine waits at (`co_await qCoro(&gate, &Gate::opened)`) until the
// test opens it; the coroutine then goes on from the event loop, as after a real answer.
class Gate final : public QObject {
    Q_OBJECT
public:
    void open()
    {
        QTimer::singleShot(0, this, [this] { Q_EMIT opened(); });
    }

Q_SIGNALS:
    void opened();
};
