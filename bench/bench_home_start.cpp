#include "bench_figures.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <ctime>

// Cold start of the client (home_start_client: the launcher's start-up with a paint watch, linking
// what the launcher links), from process start to the home page painted with its channel column
// and the first channel's blocks (against the stand-in service), measured against a separate bare
// Qt Widgets program (bare_qt_window, linking nothing of the client) started to its first paint,
// in alternating rounds. Each start is a fresh process with fresh preferences and caches. Prints
// the median and worst of both, the ratio (target <= 3), and where the client's time goes:
// process start and shared-library loading up to main, the application object, the first
// request reaching the service, the paint. The window's preparation for OpenGL composition (which
// a video view uses) waits until the viewer is away: each start tells whether its window was
// already prepared, or composing with OpenGL, at the paint (neither should be).
//
// Then, from the first paint on, in rounds of fresh starts:
// - scroll: the channel page is scrolled for 8 s as a viewer scrolls with a mouse wheel, in
//   bursts of wheel steps with pauses of 300-600 ms between them (each round its own pattern);
//   the UI thread's longest turn and turns over 50 ms in each round, how late the wheel steps
//   came, whether the preparation ran during the scroll and whether the window's native window
//   was replaced (target, in the worst round: no turn over 50 ms, no preparation, the same native
//   window); then when the preparation came after the last wheel step, and its turns;
// - idle: the home page is left alone until the preparation is done; when each of its two steps
//   came after the paint and the turn each ran in, and the longest other turn meanwhile.

namespace {

constexpr int kRounds = 7;
constexpr int kScrollRounds = 5;
constexpr int kIdleRounds = 3;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
    double paintedMs = -1;
    double mainMs = -1;    // process start and library loading, until main runs
    double appMs = -1;     // until the application object is up
    double requestMs = -1; // until the first request reached the service
    bool openGLAtPaint = false;
    bool readyAtPaint = false;
    QByteArray rest; // what a client that goes on after its paint printed then
};

// One start of `program` (with `args`) in a fresh sandbox. With `untilEnd`, the client goes on
// after its paint: its output is read until it ends.
Start timeStart(standin::Server& server, const QString& program, const QStringList& args, bool untilEnd = false)
{
    Start out;
    QTemporaryDir home;
    server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));
    const QProcessEnvironment env = agreedHomeEnvironment(QDir(home.path()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    qint64 firstRequestNs = -1;
    const QMetaObject::Connection seen = QObject::connect(&server, &standin::Server::requestReceived, [&] {
        if (firstRequestNs < 0) firstRequestNs = monotonicNs();
    });
    QByteArray output;
    const qint64 startNs = monotonicNs();
    child.start(program, args);
    // The stand-in answers on this thread's event loop while the child starts.
    while (!output.contains("painted")) {
        if (child.state() == QProcess::NotRunning && !child.bytesAvailable()) break;
        if ((monotonicNs() - startNs) > 30000000000LL) break;
        child.waitForReadyRead(1);
        output += child.readAllStandardOutput();
        QCoreApplication::processEvents();
    }
    const qint64 endNs = monotonicNs();
    QObject::disconnect(seen);
    if (!output.contains("painted")) return out;
    out.paintedMs = double(endNs - startNs) / 1e6;
    for (const QByteArray& line : output.split('\n')) {
        const double at = double(line.mid(line.indexOf('=') + 1).toLongLong() - startNs) / 1e6;
        if (line.startsWith("main=")) out.mainMs = at;
        else if (line.startsWith("app=")) out.appMs = at;
        else if (line == "opengl_at_paint=1") out.openGLAtPaint = true;
        else if (line == "ready_at_paint=1") out.readyAtPaint = true;
    }
    if (firstRequestNs > 0) out.requestMs = double(firstRequestNs - startNs) / 1e6;
    if (untilEnd) out.rest = output;
    while (untilEnd && child.state() != QProcess::NotRunning && (monotonicNs() - startNs) < 60000000000LL) {
        child.waitForReadyRead(5);
        out.rest += child.readAllStandardOutput();
        QCoreApplication::processEvents();
    }
    child.waitForFinished(5000);
    out.rest += child.readAllStandardOutput();
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The "key=value" figure a client printed after its paint; -1 when it is missing.
double figure(const QByteArray& output, const QByteArray& key)
{
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1).toDouble();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    standin::Server server;
    if (!server.listen()) {
        std::fputs("bench_home_start: the stand-in service could not listen\n", stderr);
        return 1;
    }
    const QString client = QStringLiteral(HOME_START_CLIENT);
    const QString bareProgram = QStringLiteral(BARE_QT_WINDOW);
    std::vector<double> bare, home, mainAt, appAt, requestAt, bareMainAt;
    int composingAtPaint = 0, readyAtPaint = 0;
    timeStart(server, bareProgram, {}); // warm the file cache of both
    timeStart(server, client, {});
    for (int i = 0; i < kRounds; ++i) {
        const Start b = timeStart(server, bareProgram, {});
        const Start h = timeStart(server, client, {});
        if (b.paintedMs < 0 || h.paintedMs < 0) {
            std::fputs("bench_home_start: a start did not paint\n", stderr);
            return 1;
        }
        bare.push_back(b.paintedMs);
        bareMainAt.push_back(b.mainMs);
        home.push_back(h.paintedMs);
        mainAt.push_back(h.mainMs);
        appAt.push_back(h.appMs);
        requestAt.push_back(h.requestMs);
        if (h.openGLAtPaint) ++composingAtPaint;
        if (h.readyAtPaint) ++readyAtPaint;
    }
    const double b = median(bare), h = median(home);
    std::printf("cold start, %d alternating rounds:\n", kRounds);
    std::printf("  bare Qt Widgets program to first paint   median %7.1f ms  worst %7.1f ms (main at %.1f ms)\n", b,
                worst(bare), median(bareMainAt));
    std::printf("  client to channels painted               median %7.1f ms  worst %7.1f ms\n", h, worst(home));
    std::printf("  ratio client/bare: %.2f (target <= 3): target %s\n", h / b, h / b <= 3.0 ? "met" : "missed");
    std::printf("  where the client's time goes (medians, from process start): main runs at %.1f ms (loading the "
                "shared libraries), the application object is up at %.1f ms, the first request reaches the service "
                "at %.1f ms, the channels are painted at %.1f ms\n",
                median(mainAt), median(appAt), median(requestAt), h);
    std::printf("  the preparation for OpenGL composition is not on that way: the window was prepared at the channels' "
                "paint in %d of %d starts and composed with OpenGL in %d; the preparation waits until the viewer is "
                "away (below)\n",
                readyAtPaint, kRounds, composingAtPaint);

    // Scrolled as a viewer scrolls, each round with its own pattern of bursts and pauses.
    Series scrollLongest, scrollOver50, scrollRange, stepLate, readyAfter, presentedAfter, scrollReadyTurn,
        scrollPresentTurn;
    int replaced = 0, preparedWhileScrolling = 0, composingAfterScroll = 0;
    for (int i = 0; i < kScrollRounds; ++i) {
        const Start s = timeStart(server, client, {QStringLiteral("--scroll"), QString::number(i + 1)}, true);
        if (s.paintedMs < 0 || figure(s.rest, "scroll_longest_ms") < 0) {
            std::fputs("bench_home_start: a scrolling start did not finish\n", stderr);
            return 1;
        }
        scrollLongest.add(figure(s.rest, "scroll_longest_ms"));
        scrollOver50.add(figure(s.rest, "scroll_over50"));
        scrollRange.add(figure(s.rest, "scroll_range"));
        stepLate.add(figure(s.rest, "step_late_ms"));
        std::printf("  # scroll round %d: longest turn %.1f ms, turns over 50 ms %.0f, wheel steps %.0f (latest %.1f ms "
                    "late), preparation during the scroll %.0f\n",
                    i + 1, figure(s.rest, "scroll_longest_ms"), figure(s.rest, "scroll_over50"),
                    figure(s.rest, "scroll_steps"), figure(s.rest, "step_late_ms"),
                    figure(s.rest, "prepared_while_scrolling"));
        if (figure(s.rest, "window_replaced") != 0) ++replaced;
        if (figure(s.rest, "prepared_while_scrolling") != 0) ++preparedWhileScrolling;
        if (figure(s.rest, "opengl_at_end") != 0) ++composingAfterScroll;
        if (figure(s.rest, "ready_after_scroll_ms") >= 0) {
            readyAfter.add(figure(s.rest, "ready_after_scroll_ms"));
            scrollReadyTurn.add(figure(s.rest, "ready_turn_ms"));
        }
        if (figure(s.rest, "presented_after_scroll_ms") >= 0) {
            presentedAfter.add(figure(s.rest, "presented_after_scroll_ms"));
            scrollPresentTurn.add(figure(s.rest, "present_turn_ms"));
        }
    }
    std::printf("home page scrolled from its first paint for 8 s with a mouse wheel, bursts of 2-6 steps with pauses of "
                "300-600 ms between them, %d rounds (median / worst round):\n",
                kScrollRounds);
    std::printf("  longest UI-thread turn %.1f / %.1f ms; turns over 50 ms %.0f / %.0f; wheel steps late by at most %.1f "
                "/ %.1f ms (page %.0f px high past the view)\n",
                scrollLongest.median(), scrollLongest.worst(), scrollOver50.median(), scrollOver50.worst(),
                stepLate.median(), stepLate.worst(), scrollRange.median());
    std::printf("  the preparation for OpenGL composition ran during the scroll in %d rounds, the native window was "
                "replaced in %d, the window composed with OpenGL after it in %d\n",
                preparedWhileScrolling, replaced, composingAfterScroll);
    std::printf("  after the scroll the preparation came in %zu and %zu of %d rounds (its two steps), %.0f / %.0f ms and "
                "%.0f / %.0f ms after the last wheel step; its turns %.1f / %.1f ms and %.1f / %.1f ms\n",
                readyAfter.v.size(), presentedAfter.v.size(), kScrollRounds, readyAfter.median(), readyAfter.worst(),
                presentedAfter.median(), presentedAfter.worst(), scrollReadyTurn.median(), scrollReadyTurn.worst(),
                scrollPresentTurn.median(), scrollPresentTurn.worst());
    std::printf("  target: no turn over 50 ms while the viewer scrolls, no preparation during the scroll, the native "
                "window kept (worst round): target %s\n",
                verdict(scrollLongest.worst() <= 50 && scrollOver50.worst() == 0 && preparedWhileScrolling == 0 &&
                        replaced == 0));

    // Left alone: when the preparation's steps come and what their turns cost.
    Series readyAt, readyTurn, presentedAt, presentTurn, otherLongest, idleOver50;
    int idleReplaced = 0, idleComposing = 0, presentRepainted = 0;
    for (int i = 0; i < kIdleRounds; ++i) {
        const Start s = timeStart(server, client, {QStringLiteral("--idle")}, true);
        if (s.paintedMs < 0 || figure(s.rest, "idle_longest_ms") < 0) {
            std::fputs("bench_home_start: an idle start did not finish\n", stderr);
            return 1;
        }
        otherLongest.add(figure(s.rest, "other_longest_ms"));
        idleOver50.add(figure(s.rest, "idle_over50"));
        if (figure(s.rest, "window_replaced") != 0) ++idleReplaced;
        if (figure(s.rest, "opengl_at_end") != 0) ++idleComposing;
        if (figure(s.rest, "ready_after_ms") >= 0) {
            readyAt.add(figure(s.rest, "ready_after_ms"));
            readyTurn.add(figure(s.rest, "ready_turn_ms"));
        }
        if (figure(s.rest, "presented_after_ms") >= 0) {
            presentedAt.add(figure(s.rest, "presented_after_ms"));
            presentTurn.add(figure(s.rest, "present_turn_ms"));
            if (figure(s.rest, "present_paints") > 0) ++presentRepainted;
        }
        const auto stepText = [](double at, double turn) {
            char text[64];
            if (at < 0) return std::string("not seen");
            std::snprintf(text, sizeof text, "at %.0f ms (turn %.1f ms)", at, turn);
            return std::string(text);
        };
        std::printf("  # idle round %d: ready %s, presented once %s, %.0f widgets painted in its turn, longest other "
                    "turn %.1f ms\n",
                    i + 1, stepText(figure(s.rest, "ready_after_ms"), figure(s.rest, "ready_turn_ms")).c_str(),
                    stepText(figure(s.rest, "presented_after_ms"), figure(s.rest, "present_turn_ms")).c_str(),
                    figure(s.rest, "present_paints"), figure(s.rest, "other_longest_ms"));
    }
    std::printf("home page left alone from its first paint until the preparation for OpenGL composition is done (given "
                "up after 15 s), %d rounds (median / worst):\n",
                kIdleRounds);
    const auto seenText = [](const Series& at, const Series& turn) {
        if (at.v.empty()) return std::string("not seen");
        char text[160];
        std::snprintf(text, sizeof text, "%.0f / %.0f ms after the first paint, its turn %.1f / %.1f ms", at.median(),
                      at.worst(), turn.median(), turn.worst());
        return std::string(text);
    };
    std::printf("  step 1 (what the window composes with made) in %zu rounds: %s\n", readyAt.v.size(),
                seenText(readyAt, readyTurn).c_str());
    std::printf("  step 2 (presented once through OpenGL) in %zu rounds: %s; widgets painted in its turn in %d of them "
                "(none expected: it presents the content as it stands)\n",
                presentedAt.v.size(), seenText(presentedAt, presentTurn).c_str(), presentRepainted);
    const int notSeen = int(2 * kIdleRounds - int(readyAt.v.size()) - int(presentedAt.v.size()));
    std::printf("  target: each turn of the preparation under 50 ms (a step not seen misses it; %d not seen): target "
                "%s\n",
                notSeen, verdict(notSeen == 0 && readyTurn.worst() < 50 && presentTurn.worst() < 50));
    std::printf("  longest other UI-thread turn %.1f / %.1f ms, turns over 50 ms in all %.0f / %.0f; native window "
                "replaced in %d rounds, composing with OpenGL at the end in %d\n",
                otherLongest.median(), otherLongest.worst(), idleOver50.median(), idleOver50.worst(), idleReplaced,
                idleComposing);
    return 0;
}
