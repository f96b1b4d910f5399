#pragma once

#include <QMetaObject>
#include <QCoreApplication>
#include <coroutine>
#include <utility>
#include <deque>

// A non-reentrant lock for coroutines on the UI thread: a second caller waits (without
// blocking the event loop) until the first has left. Waiters are resumed in arrival order,
// each from the event loop rather than from inside the releasing call.
class AsyncLock {
public:
    class Guard {
    public:
        explicit Guard(AsyncLock* lock) : m_lock(lock) {}
        Guard(Guard&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard()
        {
            if (m_lock) m_lock->release();
        }

    private:
        AsyncLock* m_lock;
    };

    class Awaiter {
    public:
        explicit Awaiter(AsyncLock* lock) : m_lock(lock) {}
        bool await_ready() noexcept
        {
            if (m_lock->m_locked) return false;
            m_lock->m_locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { m_lock->m_waiters.push_back(waiter); }
        Guard await_resume() noexcept { return Guard(m_lock); }

    private:
        AsyncLock* m_lock;
    };

    // co_await lock.acquire() yields a Guard that releases the lock when it goes.
    Awaiter acquire() { return Awaiter(this); }
    bool isLocked() const { return m_locked; }

private:
    void release()
    {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        // Ownership passes straight to the next waiter; the lock stays taken.
        const std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
