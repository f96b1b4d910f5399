#pragma once

#include "tools/log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <memory>

// Collects the log while it lives. Lines also come from worker threads (the history store, the
// report cache), so every access goes through one lock and readers get a copy.
class LogCapture {
public:
    // With `onlyFrom`, only the lines that thread writes.
    explicit LogCapture(QThread* onlyFrom = nullptr) : m_state(std::make_shared<State>())
    {
        Log::setSink([state = m_state, onlyFrom](Log::Level, const QString& line) {
            if (onlyFrom && QThread::currentThread() != onlyFrom) return;
            const QMutexLocker lock(&state->mutex);
            state->lines << line;
        });
    }
    ~LogCapture() { Log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->lines;
    }
    bool contains(const QString& line) const { return lines().contains(line); }
    qsizetype count(const QString& line) const { return lines().count(line); }
    void clear()
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->lines.clear();
    }

private:
    struct State {
        QMutex mutex;
        QStringList lines;
    };
    // Shared with the sink: a line written while the capture ends still finds its list.
    std::shared_ptr<State> m_state;
};
