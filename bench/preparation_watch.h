#pragma once

#include "platform/graphics_warm_up.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QOpenGLWidget>
#include <QPointer>
#include <QWidget>

// Watches a window's preparation for OpenGL composition (platform::prepareVideoComposition)
// through the platform's public probes. Its first step (the window gets what it composes with)
// shows as videoCompositionReady turning true; its second (the window presented once through
// OpenGL) as a sync of the window (its update request) made while it composes with OpenGL and
// holds no OpenGL widget; the paints in that sync are counted: with none, nothing was drawn, so
// nothing went to the screen through OpenGL. Each step is stamped with the time on the caller's
// clock and the length of the UI-thread turn it ran in: the turn the caller's next 1 ms probe
// tick waited behind, passed to tick(). A video view that joins first (the change made on the way
// to a video) is told apart.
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
    int presentPaints = 0;   // widgets repainted by the second step (none: it presents what is drawn)
    bool videoFirst = false; // a video view made the window compose before the preparation did

    bool done() const { return (presentedAtMs >= 0 && !m_presentPending) || videoFirst; }
    // The second step has run and the turn it ran in is not yet known.
    bool presentPending() const { return m_presentPending; }

    // From each probe tick, with the length of the turn the tick waited behind.
    void tick(qint64 lastTurnNs)
    {
        if (!m_window) return;
        if (readyAtMs < 0 && !videoFirst && platform::videoCompositionReady(m_window)) {
            if (platform::composesWithOpenGL(m_window)) {
                videoFirst = true;
                return;
            }
            readyAtMs = m_clock.elapsed();
            readyTurnNs = lastTurnNs;
            return;
        }
        if (m_presentPending) {
            m_presentPending = false;
            presentTurnNs = lastTurnNs;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool sync = event->type() == QEvent::UpdateRequest, paint = event->type() == QEvent::Paint;
        if ((!sync && !paint) || videoFirst || !m_window || (presentedAtMs >= 0 && !m_presentPending)) return false;
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window) return false;
        if (!platform::composesWithOpenGL(m_window)) return false;
        if (!m_window->findChildren<QOpenGLWidget*>().isEmpty()) {
            videoFirst = true;
            return false;
        }
        if (presentedAtMs < 0) {
            presentedAtMs = m_clock.elapsed();
            m_presentPending = true;
        }
        if (paint) ++presentPaints;
        return false;
    }

private:
    QPointer<QWidget> m_window;
    const QElapsedTimer& m_clock;
    bool m_presentPending = false;
};
