#include "bench_figures.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <ctime>

// Cold start of the client (home_start_client: the launcher's start-up with a paint watch, linking
// what the launcher links), from process start to the home page painted with its channel column
// and the first channel's blocks (against the stand-in service), measured against a separate bare
// Qt Widgets program (bare_qt_window, linking nothing of the client) started to its first paint,
// in alternating rounds. Each start is a fresh process with fresh preferences and caches. Prints
// the median and worst of both, the ratio (target <= 3), and where the client's time goes:
// process start and shared-library loading up to main, the application object, the first
// request reaching the service, the paint. The window's change to OpenGL composition (which a
// video view needs) waits until the home page idles: each start tells whether its window already
// composed with OpenGL at the paint.
//
// Then, from the first paint on, in rounds of fresh starts:
// - scroll: the channel page scrolls down and up for 6 s, a step every 16 ms; the UI thread's
//   longest turn meanwhile, and whether the window's native window was replaced or its surface
//   type changed (target: no turn over 50 ms while the home page scrolls);
// - idle: the home page is left alone until the window composes with OpenGL; how long after the
//   paint the change came, and the UI thread's longest turn meanwhile: the preparation's cost,
//   paid while the viewer is idle.

namespace {

constexpr int kRounds = 7;
constexpr int kRunRounds = 3;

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
    int composingAtPaint = 0;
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
    std::printf("  the window's change to OpenGL composition is not on that way: the window composed with OpenGL at the "
                "channels' paint in %d of %d starts; the change waits until the home page idles (below), so the cold "
                "start pays nothing for it\n",
                composingAtPaint, kRounds);

    std::vector<double> scrollLongest, scrollOver50, scrollRange;
    int replaced = 0, surfaceChanged = 0;
    for (int i = 0; i < kRunRounds; ++i) {
        const Start s = timeStart(server, client, {QStringLiteral("--scroll")}, true);
        if (s.paintedMs < 0 || figure(s.rest, "scroll_longest_ms") < 0) {
            std::fputs("bench_home_start: a scrolling start did not finish\n", stderr);
            return 1;
        }
        scrollLongest.push_back(figure(s.rest, "scroll_longest_ms"));
        scrollOver50.push_back(figure(s.rest, "scroll_over50"));
        scrollRange.push_back(figure(s.rest, "scroll_range"));
        if (figure(s.rest, "window_replaced") != 0) ++replaced;
        if (figure(s.rest, "surface_changed") != 0) ++surfaceChanged;
    }
    std::printf("home page scrolled down and up from its first paint for 6 s, a step every 16 ms, %d rounds:\n",
                kRunRounds);
    std::printf("  longest UI-thread turn median %.1f ms worst %.1f ms; turns over 50 ms median %.0f worst %.0f (page "
                "%.0f px high past the view); native window replaced in %d rounds, surface type changed in %d\n",
                median(scrollLongest), worst(scrollLongest), median(scrollOver50), worst(scrollOver50),
                median(scrollRange), replaced, surfaceChanged);
    std::printf("  target: no turn over 50 ms while the home page scrolls: target %s\n",
                worst(scrollLongest) <= 50 && replaced == 0 ? "met" : "missed");

    std::vector<double> changedAfter, idleLongest, changeTurn, afterLongest, beforeLongest, idleOver50;
    int idleReplaced = 0;
    for (int i = 0; i < kRunRounds; ++i) {
        const Start s = timeStart(server, client, {QStringLiteral("--idle")}, true);
        if (s.paintedMs < 0 || figure(s.rest, "idle_longest_ms") < 0) {
            std::fputs("bench_home_start: an idle start did not finish\n", stderr);
            return 1;
        }
        idleLongest.push_back(figure(s.rest, "idle_longest_ms"));
        idleOver50.push_back(figure(s.rest, "idle_over50"));
        beforeLongest.push_back(figure(s.rest, "before_longest_ms"));
        if (figure(s.rest, "window_replaced") > 0) ++idleReplaced;
        if (figure(s.rest, "composed_after_ms") < 0) continue;
        changedAfter.push_back(figure(s.rest, "composed_after_ms"));
        changeTurn.push_back(figure(s.rest, "change_turn_ms"));
        afterLongest.push_back(figure(s.rest, "after_longest_ms"));
    }
    std::printf("home page left idle from its first paint until the window composes with OpenGL (given up after 15 s), "
                "%d rounds:\n",
                kRunRounds);
    if (changedAfter.empty()) {
        std::printf("  the window never changed\n");
    } else {
        std::printf("  changed in %zu of %d rounds (native window replaced in %d), %.0f ms after the first paint "
                    "(median), worst %.0f ms\n",
                    changedAfter.size(), kRunRounds, idleReplaced, median(changedAfter), worst(changedAfter));
        std::printf("  the preparation's cost, paid while the viewer is idle: the change's turn median %.1f ms worst "
                    "%.1f ms; the longest turn in the second after it (the window's first frames through OpenGL) "
                    "median %.1f ms worst %.1f ms\n",
                    median(changeTurn), worst(changeTurn), median(afterLongest), worst(afterLongest));
    }
    std::printf("  before the change, longest UI-thread turn: median %.1f ms worst %.1f ms; over the whole run: median "
                "%.1f ms worst %.1f ms, turns over 50 ms worst %.0f\n",
                median(beforeLongest), worst(beforeLongest), median(idleLongest), worst(idleLongest), worst(idleOver50));
    return 0;
}
