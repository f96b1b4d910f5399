/*
 * Records, once per process, that the start content has shown, and lets waiting work resume on
 * that moment or after a timeout. markStartContentShown sets the shared Milestone flag and emits
 * shown a single time. FirstPaintWatch turns a widget's first paint into that call, and
 * startContentShownOr awaits the signal unless the flag is already set.
 */
#include "platform/start_milestone.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

class Milestone : public QObject {
    Q_OBJECT
public:
    static Milestone& instance()
    {
        static Milestone milestone;
        return milestone;
    }
    bool reached = false;
Q_SIGNALS:
    void shown();
};

// Goes with its widget, or once the widget has painted.
class FirstPaintWatch : public QObject {
public:
    // Parented to the widget, so the watcher is deleted with it if the widget goes before it ever
    // paints.
    explicit FirstPaintWatch(QWidget* content) : QObject(content) { content->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Marked after the paint has gone to the screen, not before it.
            QTimer::singleShot(0, [] { markStartContentShown(); });
            deleteLater();
        }
        // Returns false in every case, so the paint still reaches the widget.
        return false;
    }
};

} // namespace

void markStartContentShown()
{
    Milestone& milestone = Milestone::instance();
    // Later calls return here, so shown is emitted at most once.
    if (milestone.reached) return;
    milestone.reached = true;
    Q_EMIT milestone.shown();
}

void markStartContentShownOnPaint(QWidget* content)
{
    if (!content || startContentShown()) return;
    new FirstPaintWatch(content);
}

bool startContentShown() { return Milestone::instance().reached; }

QCoro::Task<void> startContentShownOr(std::chrono::milliseconds fallback)
{
    Milestone& milestone = Milestone::instance();
    if (milestone.reached) co_return;
    // With a timeout, qCoro resumes either on shown or once fallback has elapsed; both end the
    // wait the same way.
    co_await qCoro(&milestone, &Milestone::shown, fallback);
}

} // namespace platform

#include "start_milestone.moc"
