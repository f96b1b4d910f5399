#pragma once

#include "platform/graphics_warm_up.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>

// Watches a window's preparation for OpenGL composition (platform::prepareVideoComposition)
// through the platform's public probes. Its first step (the window gets what it composes with)
// shows as videoCompositionReady turning true; its second (the window presented once through
// OpenGL) as presentedThroughOpenGL turning true, seen at the first event after the turn it ran in.
// Each step is stamped with the time on the caller's clock and the length of the UI-thread turn
// it ran in: the turn the caller's next 1 ms probe tick waited behind, passed to tick(). The
// widgets of the window painted in that turn are counted (none: it presents what is drawn). A
// video view that makes the window compose first (the change made on the way to a video) is told
// apart, and so is a window that composes with OpenGL from the start (nothing to prepare).
class PreparationWatch : public QObject {
public:
    PreparationWatch(QWidget* window, const QElapsedTimer& clock) : m_window(window), m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~PreparationWatch() override { qApp->removeEventFilter(this); }

    qint64 readyAtMs = -1;   // when the first step was seen
    qint64 readyTurnNs = 0;  // the turn it ran in
    qint64 presentedAtMs = -1;
    qint64 presentTurnNs = 0;
    int presentPaints = 0;   // widgets repainted in the second step's turn
    bool videoFirst = false; // a video view made the window compose before the preparation did

    bool done() const { return (presentedAtMs >= 0 && !m_presentPending) || videoFirst; }
    // The second step has run and the turn it ran in is not yet known.
    bool presentPending() const { return m_presentPending; }

    // From each probe tick, with the length of the turn the tick waited behind.
    void tick(qint64 lastTurnNs)
    {
        if (!m_window) return;
        seePresent();
        if (readyAtMs < 0 && !videoFirst && platform::videoCompositionReady(m_window)) {
            if (platform::composesWithOpenGL(m_window)) {
                videoFirst = true;
                return;
            }
            readyAtMs = m_clock.elapsed();
            readyTurnNs = lastTurnNs;
        }
        if (m_presentPending) {
            m_presentPending = false;
            presentTurnNs = lastTurnNs;
            presentPaints = m_paintsInTurn;
        }
        m_paintsInTurn = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_window || presentedAtMs >= 0) return false;
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            ++m_paintsInTurn;
        else
            seePresent();
        return false;
    }

private:
    void seePresent()
    {
        if (presentedAtMs >= 0 || !m_window || !platform::presentedThroughOpenGL(m_window)) return;
        presentedAtMs = m_clock.elapsed();
        m_presentPending = true;
    }

    QPointer<QWidget> m_window;
    const QElapsedTimer& m_clock;
    bool m_presentPending = false;
    int m_paintsInTurn = 0;
};
