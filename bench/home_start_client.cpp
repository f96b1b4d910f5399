// The client side of the cold-start benchmark: the launcher's start-up, linking only what the
// launcher links, plus a watch that prints when main runs, when the application object is up,
// and ends the process on the first paint of the first channel's blocks (the channel column is
// built and shown in the same pass), printing too whether the window composed with OpenGL then.
//
// From that first paint on, instead of ending:
//   --scroll  scrolls the channel page down and up for six seconds, a step every 16 ms, as a
//             viewer who scrolls right after the home page shows, then prints the UI thread's
//             turns meanwhile (how late a 1 ms timer comes) and whether the window's native
//             window was replaced or its surface type changed;
//   --idle    leaves the home page alone until the window composes with OpenGL (at most 15 s),
//             then a second more, and prints when the change came and the UI thread's turns.
#include "app_main.h"
#include "platform/platform_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int kScrollMs = 6000;
constexpr int kIdleGiveUpMs = 15000;
// After the change: the new native window's first frames and the cover's removal.
constexpr int kAfterChangeMs = 1000;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool composesWithOpenGL(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->surfaceType() == QSurface::OpenGLSurface;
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

// Scrolls the channel page down to its end and back up, over and over, a step every 16 ms (the
// page never stops moving), for kScrollMs; then prints the figures and ends the process.
class ScrollRun {
public:
    explicit ScrollRun(QWidget* body)
        : m_window(body->window()), m_openGLAtStart(composesWithOpenGL(m_window)),
          m_firstWindow(m_window->internalWinId())
    {
        m_probe.onTick = [this] {
            if (composesWithOpenGL(m_window) != m_openGLAtStart) m_surfaceChanged = true;
        };
        m_probe.start();
        QObject::connect(&m_steps, &QTimer::timeout, [this] { step(); });
        m_steps.start(16);
    }

private:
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
        if (QScrollArea* area = shownScroll()) {
            QScrollBar* bar = area->verticalScrollBar();
            m_range = std::max(m_range, bar->maximum());
            if (m_down && bar->value() >= bar->maximum()) m_down = false;
            else if (!m_down && bar->value() <= bar->minimum()) m_down = true;
            bar->setValue(bar->value() + (m_down ? 40 : -40));
        }
        if (m_probe.clock.elapsed() < kScrollMs) return;
        m_probe.tick();
        std::printf("scroll_longest_ms=%.1f\nscroll_over16=%d\nscroll_over50=%d\nscroll_range=%d\n"
                    "opengl_at_start=%d\nopengl_at_end=%d\nsurface_changed=%d\nwindow_replaced=%d\n",
                    double(m_probe.longestNs) / 1e6, m_probe.over16, m_probe.over50, m_range, m_openGLAtStart ? 1 : 0,
                    composesWithOpenGL(m_window) ? 1 : 0, m_surfaceChanged ? 1 : 0,
                    m_window->internalWinId() != m_firstWindow ? 1 : 0);
        std::fflush(stdout);
        std::_Exit(0);
    }

    QWidget* m_window;
    const bool m_openGLAtStart;
    const WId m_firstWindow;
    TurnProbe m_probe;
    QTimer m_steps;
    QPointer<QScrollArea> m_scroll;
    int m_range = 0;
    bool m_down = true;
    bool m_surfaceChanged = false;
};

// Leaves the home page alone until the window composes with OpenGL, then kAfterChangeMs more
// (at most kIdleGiveUpMs in all); then prints the figures and ends the process.
class IdleRun {
public:
    explicit IdleRun(QWidget* body) : m_window(body->window()), m_firstWindow(m_window->internalWinId())
    {
        m_probe.onTick = [this] { tick(); };
        m_probe.start();
        if (composesWithOpenGL(m_window)) {
            m_changedAtMs = 0;
            QTimer::singleShot(kAfterChangeMs, [this] { end(); });
        }
        QTimer::singleShot(kIdleGiveUpMs, [this] {
            if (m_changedAtMs < 0) end();
        });
    }

private:
    void tick()
    {
        // The turn that made the change is the one the first tick to see it waited behind.
        if (m_changedAtMs < 0 && composesWithOpenGL(m_window)) {
            m_changedAtMs = m_probe.clock.elapsed();
            m_changeTurnNs = m_probe.lastTurnNs;
            QTimer::singleShot(kAfterChangeMs, [this] { end(); });
            return;
        }
        qint64& longest = m_changedAtMs < 0 ? m_beforeNs : m_afterNs;
        longest = std::max(longest, m_probe.lastTurnNs);
    }

    void end()
    {
        m_probe.tick();
        std::printf("composed_after_ms=%lld\nidle_longest_ms=%.1f\nidle_over16=%d\nidle_over50=%d\n"
                    "before_longest_ms=%.1f\nchange_turn_ms=%.1f\nafter_longest_ms=%.1f\nwindow_replaced=%d\n",
                    m_changedAtMs, double(m_probe.longestNs) / 1e6, m_probe.over16, m_probe.over50,
                    double(m_beforeNs) / 1e6, double(m_changeTurnNs) / 1e6, double(m_afterNs) / 1e6,
                    m_window->internalWinId() != m_firstWindow ? 1 : 0);
        std::fflush(stdout);
        std::_Exit(0);
    }

    QWidget* m_window;
    const WId m_firstWindow;
    TurnProbe m_probe;
    qint64 m_changedAtMs = -1;
    qint64 m_beforeNs = 0;     // the longest turn before the change
    qint64 m_changeTurnNs = 0; // the change's own turn
    qint64 m_afterNs = 0;      // the longest after it (the new native window's first frames)
};

class FirstPaint : public QObject {
public:
    QString mode;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("channelBody")) {
            m_seen = true;
            auto* body = static_cast<QWidget*>(watched);
            std::printf("opengl_at_paint=%d\npainted\n", composesWithOpenGL(body->window()) ? 1 : 0);
            std::fflush(stdout);
            // Each run ends the process itself.
            if (mode == QLatin1String("--scroll"))
                QTimer::singleShot(0, body, [this, body] { m_scroll = std::make_unique<ScrollRun>(body); });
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
    application.installEventFilter(&watch);
    platform::registerLinuxServices();
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    return application.exec();
}
