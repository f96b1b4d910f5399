// The client side of the cold-start benchmark: the launcher's start-up, linking only what the
// launcher links, plus a watch that prints when main runs, when the application object is up,
// and ends the process on the first paint of the first channel's blocks (the channel column is
// built and shown in the same pass), printing too whether the window composed with OpenGL then.
//
// From that first paint on, instead of ending:
//   --scroll N  scrolls the channel page as a viewer does with a mouse wheel: bursts of a few wheel
//               steps, each burst followed by a pause of 300-600 ms, down to the end and back up,
//               for eight seconds (N seeds the bursts' pattern); the wheel events go to the channel
//               page's viewport through the application, as the window system's do. Prints the UI
//               thread's turns meanwhile (how late a 1 ms timer comes), how late the wheel steps
//               came, whether the window's preparation for OpenGL composition ran during the
//               scroll, and whether its native window was replaced. Then leaves the window alone
//               (at most 15 s) until the preparation is done, and prints how long after the last
//               wheel step each of its steps came: the watch sees them when they come;
//   --idle      leaves the home page alone until the preparation's second step (at most 15 s),
//               then a second more, and prints when each step came after the first paint, each
//               step's turn, how many widgets the second step painted (drew and presented through
//               OpenGL), and the UI thread's turns.
#include "app_main.h"
#include "platform/graphics_warm_up.h"
#include "platform/platform_services.h"
#include "preparation_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int kScrollMs = 8000;
constexpr int kGiveUpMs = 15000;
// After the preparation: the window's next frames.
constexpr int kAfterPreparationMs = 1000;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Times the UI thread's turns with a 1 ms precise timer; a tick later than its interval waited
// behind a turn that long. `onTick` runs after each tick is counted.
struct TurnProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = -1, longestNs = 0, lastTurnNs = 0;
    int over16 = 0, over50 = 0;
    std::function<void()> onTick;
    TurnProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        lastTurnNs = 0;
        if (lastNs >= 0) {
            lastTurnNs = std::max<qint64>(0, now - lastNs - 1000000);
            longestNs = std::max(longestNs, lastTurnNs);
            if (lastTurnNs > 16000000) ++over16;
            if (lastTurnNs > 50000000) ++over50;
        }
        lastNs = now;
        if (onTick) onTick();
    }
    void start()
    {
        clock.start();
        timer.start();
    }
};

double ms(qint64 ns) { return double(ns) / 1e6; }

// Scrolls the channel page with wheel steps in bursts (2-6 steps 30-70 ms apart, then a pause of
// 300-600 ms), down to its end and back up, for kScrollMs; then waits for the preparation, prints
// the figures and ends the process.
class ScrollRun {
public:
    ScrollRun(QWidget* body, quint32 seed)
        : m_window(body->window()), m_firstWindow(m_window->internalWinId()), m_random(seed),
          m_watch(m_window, m_probe.clock)
    {
        m_probe.onTick = [this] { tick(); };
        m_probe.start();
        m_step.setSingleShot(true);
        m_step.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_step, &QTimer::timeout, [this] { step(); });
        m_leftInBurst = burstLength();
        plan(0);
    }

private:
    int burstLength() { return 2 + int(m_random.bounded(5)); }

    void plan(int inMs)
    {
        m_dueNs = m_probe.clock.nsecsElapsed() + qint64(inMs) * 1000000;
        m_step.start(inMs);
    }

    // The channel page's scroll area on screen; the page may be rebuilt while it scrolls.
    QScrollArea* shownScroll()
    {
        if (m_scroll && m_scroll->isVisible()) return m_scroll;
        for (auto* scroll : m_window->findChildren<QScrollArea*>(QStringLiteral("channelScroll")))
            if (scroll->isVisible()) return m_scroll = scroll;
        return nullptr;
    }

    void step()
    {
        const qint64 now = m_probe.clock.nsecsElapsed();
        m_stepLateNs = std::max(m_stepLateNs, now - m_dueNs);
        if (QScrollArea* area = shownScroll()) {
            QScrollBar* bar = area->verticalScrollBar();
            m_range = std::max(m_range, bar->maximum());
            if (m_down && bar->value() >= bar->maximum()) m_down = false;
            else if (!m_down && bar->value() <= bar->minimum()) m_down = true;
            QWidget* viewport = area->viewport();
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, m_down ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            ++m_steps;
        }
        m_lastStepMs = m_probe.clock.elapsed();
        if (m_lastStepMs >= kScrollMs) {
            m_scrolling = false;
            m_scrollTicks = m_probe;
            QTimer::singleShot(kGiveUpMs, [this] { end(); });
            return;
        }
        if (--m_leftInBurst > 0) {
            plan(30 + int(m_random.bounded(41)));
        } else {
            m_leftInBurst = burstLength();
            plan(300 + int(m_random.bounded(301)));
        }
    }

    void tick()
    {
        m_watch.tick(m_probe.lastTurnNs);
        if (m_scrolling && (m_watch.readyAtMs >= 0 || m_watch.presentedAtMs >= 0)) m_preparedWhileScrolling = true;
        if (!m_scrolling && m_watch.done() && !m_ending) {
            m_ending = true;
            QTimer::singleShot(kAfterPreparationMs, [this] { end(); });
        }
    }

    void end()
    {
        const auto after = [this](qint64 atMs) { return atMs < 0 ? -1LL : (long long)(atMs - m_lastStepMs); };
        std::printf("scroll_longest_ms=%.1f\nscroll_over16=%d\nscroll_over50=%d\nscroll_range=%d\nscroll_steps=%d\n"
                    "step_late_ms=%.1f\nprepared_while_scrolling=%d\nready_after_scroll_ms=%lld\n"
                    "ready_turn_ms=%.1f\npresented_after_scroll_ms=%lld\npresent_turn_ms=%.1f\npresent_paints=%d\n"
                    "opengl_at_end=%d\nwindow_replaced=%d\n",
                    ms(m_scrollTicks.longestNs), m_scrollTicks.over16, m_scrollTicks.over50, m_range, m_steps,
                    ms(m_stepLateNs), m_preparedWhileScrolling ? 1 : 0, after(m_watch.readyAtMs),
                    ms(m_watch.readyTurnNs), after(m_watch.presentedAtMs), ms(m_watch.presentTurnNs), m_watch.presentPaints,
                    platform::composesWithOpenGL(m_window) ? 1 : 0, m_window->internalWinId() != m_firstWindow ? 1 : 0);
        std::fflush(stdout);
        std::_Exit(0);
    }

    // The figures of the scroll itself, frozen at its end.
    struct Frozen {
        qint64 longestNs = 0;
        int over16 = 0, over50 = 0;
        Frozen& operator=(const TurnProbe& probe)
        {
            longestNs = probe.longestNs;
            over16 = probe.over16;
            over50 = probe.over50;
            return *this;
        }
    };

    QWidget* m_window;
    const WId m_firstWindow;
    QRandomGenerator m_random;
    TurnProbe m_probe;
    PreparationWatch m_watch;
    Frozen m_scrollTicks;
    QTimer m_step;
    QPointer<QScrollArea> m_scroll;
    qint64 m_dueNs = 0, m_stepLateNs = 0, m_lastStepMs = 0;
    int m_leftInBurst = 0, m_range = 0, m_steps = 0;
    bool m_down = true, m_scrolling = true, m_preparedWhileScrolling = false, m_ending = false;
};

// Leaves the home page alone until the preparation's second step, then kAfterPreparationMs more
// (at most kGiveUpMs in all); then prints the figures and ends the process.
class IdleRun {
public:
    explicit IdleRun(QWidget* body)
        : m_window(body->window()), m_firstWindow(m_window->internalWinId()), m_watch(m_window, m_probe.clock)
    {
        m_probe.onTick = [this] { tick(); };
        m_probe.start();
        QTimer::singleShot(kGiveUpMs, [this] {
            if (!m_ending) end();
        });
    }

private:
    void tick()
    {
        const bool wasReady = m_watch.readyAtMs >= 0, presentPending = m_watch.presentPending();
        m_watch.tick(m_probe.lastTurnNs);
        // The turns the steps ran in are theirs; every other turn is the rest's.
        if (wasReady == (m_watch.readyAtMs >= 0) && !presentPending)
            m_otherNs = std::max(m_otherNs, m_probe.lastTurnNs);
        if (m_watch.done() && !m_ending) {
            m_ending = true;
            QTimer::singleShot(kAfterPreparationMs, [this] { end(); });
        }
    }

    void end()
    {
        m_probe.tick();
        std::printf("ready_after_ms=%lld\nready_turn_ms=%.1f\npresented_after_ms=%lld\npresent_turn_ms=%.1f\n"
                    "present_paints=%d\n"
                    "idle_longest_ms=%.1f\nidle_over16=%d\nidle_over50=%d\nother_longest_ms=%.1f\nopengl_at_end=%d\n"
                    "window_replaced=%d\n",
                    (long long)m_watch.readyAtMs, ms(m_watch.readyTurnNs), (long long)m_watch.presentedAtMs,
                    ms(m_watch.presentTurnNs), m_watch.presentPaints, ms(m_probe.longestNs), m_probe.over16, m_probe.over50, ms(m_otherNs),
                    platform::composesWithOpenGL(m_window) ? 1 : 0, m_window->internalWinId() != m_firstWindow ? 1 : 0);
        std::fflush(stdout);
        std::_Exit(0);
    }

    QWidget* m_window;
    const WId m_firstWindow;
    TurnProbe m_probe;
    PreparationWatch m_watch;
    qint64 m_otherNs = 0; // the longest turn that was not one of the preparation's
    bool m_ending = false;
};

class FirstPaint : public QObject {
public:
    QString mode;
    quint32 seed = 1;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("channelBody")) {
            m_seen = true;
            auto* body = static_cast<QWidget*>(watched);
            std::printf("opengl_at_paint=%d\nready_at_paint=%d\npainted\n",
                        platform::composesWithOpenGL(body->window()) ? 1 : 0,
                        platform::videoCompositionReady(body->window()) ? 1 : 0);
            std::fflush(stdout);
            // Each run ends the process itself.
            if (mode == QLatin1String("--scroll"))
                QTimer::singleShot(0, body, [this, body] { m_scroll = std::make_unique<ScrollRun>(body, seed); });
            else if (mode == QLatin1String("--idle"))
                QTimer::singleShot(0, body, [this, body] { m_idle = std::make_unique<IdleRun>(body); });
            else std::_Exit(0);
        }
        return false;
    }

private:
    bool m_seen = false;
    std::unique_ptr<ScrollRun> m_scroll;
    std::unique_ptr<IdleRun> m_idle;
};

} // namespace

int main(int argc, char* argv[])
{
    std::printf("main=%lld\n", monotonicNs());
    QApplication application(argc, argv);
    std::printf("app=%lld\n", monotonicNs());
    std::fflush(stdout);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜昱视频"));
    std::setlocale(LC_NUMERIC, "C");
    FirstPaint watch;
    if (argc > 1) watch.mode = QString::fromLatin1(argv[1]);
    if (argc > 2) watch.seed = quint32(std::strtoul(argv[2], nullptr, 10));
    application.installEventFilter(&watch);
    platform::registerLinuxServices();
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    return application.exec();
}
