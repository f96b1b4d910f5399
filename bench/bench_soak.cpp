#include "bench_figures.h"
#include "platform/memory_policy.h"
#include "player/control/player_engine.h"
#include "standin_server.h"
#include "views/project/image_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

// A long evening with the client: soak_client (the launcher's start-up, then a viewer's random
// actions through the window: posters, channels, scrolling, filter pages, search, the history
// pop-up; in the player quality, speed, episodes and related videos, the next episode, back)
// against the stand-in service, for SOAK_MINUTES minutes (30 by default; fewer for a quick run).
// Every kSampleMs the client's resident memory, anonymous memory, threads and open descriptors
// are read from /proc; what its allocator holds (live and freed-but-kept) comes from the client.
//
// Prints a row a minute, the five-minute medians, and the target: the median resident memory of
// the last ten minutes within 10 MB of the ten minutes before (for a run shorter than 30
// minutes, its last third against the third before), in each state apart: on the home side, and
// in the player at each quality. A player holds some 60 MiB more (its decoder's frames, its
// threads, the video's copies of the window), and at 720p some 25 MiB more than at the stand-in's
// 360p (the quality chosen last carries on to the next videos), so the median over all
// samples, or over all the player's, says as much about how the viewer's random walk split its
// time as about growth; the first is printed, not judged. A sample counts for a state once the
// client has been in it for kSettleMs; a state with fewer than kFewestJudged samples in either
// window is left unjudged. The peak is to be read against the
// client's stated cache bounds, which the report lists. SOAK_SEED picks the viewer's actions;
// SOAK_CLIENT names another build of the client to run. SOAK_WINDOW keeps the window "normal" (as
// it opens; the default), "maximised" or "fullscreen" throughout (see soak_client); for the last
// two a window manager (openbox) runs on the display for the session. The client's environment passes on
// (MALLOC_ARENA_MAX, say, or SOAK_PROBE=1 to see what
// malloc_trim gives back and what the decoded pictures hold).
//
// The reference is the same client's memory earlier in the same run: a session that levels off
// holds as much in its last ten minutes as in the ten before.

namespace {

constexpr int kSampleMs = 5000;
constexpr double kTargetMB = 10.0;
// Entering or leaving the player, memory takes a few seconds to settle (the decoder's first
// frames, the pages' pictures scaled again).
constexpr qint64 kSettleMs = 5000;
// Fewer samples than this in either window leave a state unjudged.
constexpr int kFewestJudged = 6;

struct Sample {
    double atMin = 0;
    double rssMiB = 0, anonMiB = 0;
    int threads = 0, fds = 0;
    // "home" or "player CODE" (the quality playing) once settled; empty while moving between them.
    QByteArray state;
};

struct HeapLine {
    double atMin = 0;
    double inUseMiB = 0, freeMiB = 0;
    int widgets = 0;
};

long statusOf(qint64 pid, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

int descriptorsOf(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// An empty `only` takes every sample.
double medianOf(const std::vector<Sample>& samples, double fromMin, double toMin, double Sample::*field,
                const QByteArray& only = {}, int* count = nullptr)
{
    Series s;
    for (const Sample& x : samples)
        if (x.atMin >= fromMin && x.atMin < toMin && (only.isEmpty() || x.state == only)) s.add(x.*field);
    if (count) *count = int(s.v.size());
    return s.median();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double minutes = qEnvironmentVariableIsSet("SOAK_MINUTES") ? qEnvironmentVariable("SOAK_MINUTES").toDouble() : 30;
    const quint32 seed = qEnvironmentVariableIsSet("SOAK_SEED") ? qEnvironmentVariable("SOAK_SEED").toUInt() : 41;
    if (minutes <= 0) {
        std::fputs("bench_soak: SOAK_MINUTES must be a positive number\n", stderr);
        return 1;
    }
    standin::Server server;
    if (!server.listen()) {
        std::fputs("bench_soak: the stand-in service could not listen\n", stderr);
        return 1;
    }
    QTemporaryDir home;
    server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));
    const QString windowMode = qEnvironmentVariableIsSet("SOAK_WINDOW") ? qEnvironmentVariable("SOAK_WINDOW")
                                                                          : QStringLiteral("normal");
    if (windowMode != QLatin1String("normal") && windowMode != QLatin1String("maximised") &&
        windowMode != QLatin1String("fullscreen")) {
        std::fputs("bench_soak: SOAK_WINDOW is normal, maximised or fullscreen\n", stderr);
        return 1;
    }
    // Maximised and full screen are the desktop's to grant.
    QProcess windowManager;
    if (windowMode != QLatin1String("normal")) {
        windowManager.setStandardOutputFile(QProcess::nullDevice());
        windowManager.setStandardErrorFile(QProcess::nullDevice());
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!windowManager.waitForStarted(10000)) {
            std::fputs("bench_soak: a maximised or full-screen soak needs openbox\n", stderr);
            return 1;
        }
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QProcess child;
    child.setProcessEnvironment(agreedHomeEnvironment(QDir(home.path())));
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // SOAK_CLIENT_LOG keeps what the client writes to standard error (its log, a crash's last words).
    child.setStandardErrorFile(qEnvironmentVariableIsSet("SOAK_CLIENT_LOG") ? qEnvironmentVariable("SOAK_CLIENT_LOG")
                                                                            : QProcess::nullDevice());
    // SOAK_CLIENT runs another build of the client (a copy kept from before a change, say).
    const QString program = qEnvironmentVariableIsSet("SOAK_CLIENT") ? qEnvironmentVariable("SOAK_CLIENT") : QStringLiteral(SOAK_CLIENT);
    child.start(program, {QString::number(minutes), QString::number(seed), windowMode});
    if (!child.waitForStarted(10000)) {
        std::fputs("bench_soak: the client did not start\n", stderr);
        return 1;
    }
    const qint64 pid = child.processId();
    std::printf("soak: %.1f minutes, viewer seed %u, window %s, a sample every %d s\n", minutes, seed,
                qPrintable(windowMode), kSampleMs / 1000);
    std::printf("  %6s %9s %9s %8s %5s  %s\n", "minute", "rss MiB", "anon MiB", "threads", "fds", "allocator: live / kept free MiB, widgets");
    std::fflush(stdout);

    std::vector<Sample> samples;
    std::vector<HeapLine> heap;
    QByteArray pending, trims, done, windowLine;
    int actions = 0;
    QElapsedTimer clock;
    clock.start();
    QByteArray state;
    qint64 stateSinceMs = 0;
    qint64 nextSampleMs = 0;
    int lastRowMinute = -1;
    const qint64 limitMs = qint64(minutes * 60000) + 120000;
    while (child.state() != QProcess::NotRunning && clock.elapsed() < limitMs) {
        child.waitForReadyRead(20);
        pending += child.readAllStandardOutput();
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
            const QByteArray line = pending.left(nl);
            const QList<QByteArray> f = line.split(' ');
            if (line.startsWith("action ")) ++actions;
            else if (line.startsWith("state ") && f.size() >= 3) {
                state = line.mid(line.indexOf(' ', 6) + 1);
                stateSinceMs = clock.elapsed();
            }
            else if (line.startsWith("heap ") && f.size() >= 4)
                heap.push_back({f[1].toDouble() / 60000, f[2].toDouble() / 1024, f[3].toDouble() / 1024,
                                f.size() > 5 ? f[5].toInt() : 0});
            else if (line.startsWith("probe ") || line.startsWith("widgets ")) trims += line + '\n';
            else if (line.startsWith("done ")) done = line;
            else if (line.startsWith("window ")) {
                windowLine = line;
                std::printf("  %s\n", line.constData());
            }
        }
        QCoreApplication::processEvents(); // the stand-in answers on this thread
        if (clock.elapsed() < nextSampleMs) continue;
        nextSampleMs += kSampleMs;
        const long rss = statusOf(pid, "VmRSS:");
        if (rss < 0) continue;
        Sample s;
        s.atMin = double(clock.elapsed()) / 60000;
        s.rssMiB = double(rss) / 1024;
        s.anonMiB = double(statusOf(pid, "RssAnon:")) / 1024;
        s.threads = int(statusOf(pid, "Threads:"));
        s.fds = descriptorsOf(pid);
        if (clock.elapsed() - stateSinceMs >= kSettleMs) s.state = state;
        samples.push_back(s);
        // The stand-in keeps every request it saw; the soak reads none of them.
        server.clearRequests();
        if (int(s.atMin) != lastRowMinute) {
            lastRowMinute = int(s.atMin);
            const HeapLine h = heap.empty() ? HeapLine{} : heap.back();
            std::printf("  %6d %9.1f %9.1f %8d %5d  %.1f / %.1f, %d\n", lastRowMinute, s.rssMiB, s.anonMiB, s.threads,
                        s.fds, h.inUseMiB, h.freeMiB, h.widgets);
            std::fflush(stdout);
        }
    }
    QByteArray ending;
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        ending = "it did not finish in time and was stopped";
    } else if (child.exitStatus() == QProcess::CrashExit) {
        ending = "it crashed at minute " + QByteArray::number(double(clock.elapsed()) / 60000, 'f', 1);
    } else if (child.exitCode() != 0) {
        ending = "it ended at minute " + QByteArray::number(double(clock.elapsed()) / 60000, 'f', 1) + " with status " +
                 QByteArray::number(child.exitCode());
    }
    pending += child.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n'))
        if (line.startsWith("done ")) done = line;
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }
    if (samples.size() < 4) {
        std::fputs("bench_soak: the client ended before the soak had samples\n", stderr);
        return 1;
    }

    const double end = std::min(minutes, samples.back().atMin);
    // The states seen, "home" first, then the player at each quality.
    std::vector<QByteArray> states;
    for (const Sample& x : samples)
        if (!x.state.isEmpty() && std::find(states.begin(), states.end(), x.state) == states.end())
            states.push_back(x.state);
    std::sort(states.begin(), states.end(), [](const QByteArray& a, const QByteArray& b) {
        const bool aHome = a == "home", bHome = b == "home";
        return aHome != bHome ? aHome : a < b;
    });
    std::printf("five-minute medians (rss MiB / anon MiB, threads, fds; rss MiB in each state: home, and the player "
                "at each quality's code):\n");
    for (double from = 0; from < end - 0.5; from += 5) {
        const auto in = [&](const Sample& x) { return x.atMin >= from && x.atMin < from + 5; };
        Series threads, fds;
        for (const Sample& x : samples)
            if (in(x)) {
                threads.add(x.threads);
                fds.add(x.fds);
            }
        QByteArray perState;
        for (const QByteArray& state : states) {
            int n = 0;
            const double median = medianOf(samples, from, from + 5, &Sample::rssMiB, state, &n);
            perState += "  " + state + ' ' + (n ? QByteArray::number(median, 'f', 1) : QByteArray("-")) + " (" +
                        QByteArray::number(n) + ')';
        }
        std::printf("  %4.0f-%-4.0f %7.1f / %6.1f  %3.0f  %3.0f %s\n", from, std::min(from + 5, end),
                    medianOf(samples, from, from + 5, &Sample::rssMiB), medianOf(samples, from, from + 5, &Sample::anonMiB),
                    threads.median(), fds.median(), perState.constData());
    }
    const double window = end >= 30 ? 10 : end / 3;
    const double last = medianOf(samples, end - window, end + 1, &Sample::rssMiB);
    const double before = medianOf(samples, end - 2 * window, end - window, &Sample::rssMiB);
    const double lastAnon = medianOf(samples, end - window, end + 1, &Sample::anonMiB);
    const double beforeAnon = medianOf(samples, end - 2 * window, end - window, &Sample::anonMiB);
    const auto peak = std::max_element(samples.begin(), samples.end(),
                                       [](const Sample& a, const Sample& b) { return a.rssMiB < b.rssMiB; });
    const double growthMB = (last - before) * 1.048576;
    std::printf("median resident memory over all samples (it mixes the states, so it is not judged), last %.1f min "
                "%.1f MiB, the %.1f min before %.1f MiB: %+.1f MB (anonymous %.1f -> %.1f MiB)\n",
                window, last, window, before, growthMB, beforeAnon, lastAnon);
    int judged = 0;
    bool met = true;
    for (const QByteArray& state : states) {
        const char* name = state.constData();
        int nLast = 0, nBefore = 0;
        const double inLast = medianOf(samples, end - window, end + 1, &Sample::rssMiB, state, &nLast);
        const double inBefore = medianOf(samples, end - 2 * window, end - window, &Sample::rssMiB, state, &nBefore);
        if (nLast < kFewestJudged || nBefore < kFewestJudged) {
            std::printf("  %s: %d and %d samples, too few to judge\n", name, nBefore, nLast);
            continue;
        }
        const double grewMB = (inLast - inBefore) * 1.048576;
        ++judged;
        met = met && std::abs(grewMB) <= kTargetMB;
        std::printf("  %s: median resident memory, last %.1f min %.1f MiB (%d samples), the %.1f min before %.1f MiB "
                    "(%d): %+.1f MB\n",
                    name, window, inLast, nLast, window, inBefore, nBefore, grewMB);
    }
    std::printf("target: each state within %.0f MB: %s\n", kTargetMB,
                judged == 0 ? "not judged (no state had enough samples)" : verdict(met));
    std::printf("peak resident memory %.1f MiB at minute %.1f; threads %d-%d, descriptors %d-%d\n", peak->rssMiB,
                peak->atMin,
                std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.threads < b.threads; })->threads,
                std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.threads < b.threads; })->threads,
                std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.fds < b.fds; })->fds,
                std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.fds < b.fds; })->fds);
    if (!heap.empty())
        std::printf("allocator at the end: %.1f MiB live, %.1f MiB freed but kept\n", heap.back().inUseMiB, heap.back().freeMiB);
    if (!trims.isEmpty())
        std::printf("probe (ms, rss KiB; after malloc_trim; after forgetting the decoded pictures and trimming):\n%s",
                    trims.constData());
    const QByteArray outcome =
        !done.isEmpty() ? done : "the client did not finish" + (ending.isEmpty() ? QByteArray() : ": " + ending);
    std::printf("viewer: %d actions; %s\n", actions, outcome.constData());
    // What the peak is to be read against: the bounds the client states, at this window's size.
    int width = 0, height = 0;
    if (const qsizetype at = done.indexOf("window="); at >= 0)
        std::sscanf(done.constData() + at, "window=%dx%d", &width, &height);
    else if (const QList<QByteArray> f = windowLine.split(' '); f.size() >= 3)
        std::sscanf(f[2].constData(), "%dx%d", &width, &height);
    const double mib = 1024.0 * 1024.0;
    const double image = 4.0 * width * height / mib;
    std::printf("stated bounds: decoded pictures cached %.0f MiB (those the kept pages show come on top); each player "
                "core's demuxer %.0f MiB ahead + %.0f MiB behind (two cores at most, a page playing while the next "
                "starts); while a video composes the window, one freed window-sized block kept in the heap (at most "
                "%.1f MiB)",
                ImageLoader::kMemoryCacheBytes / mib, engine::kDemuxerReadAheadBytes / mib,
                engine::kDemuxerKeptBehindBytes / mib, platform::kLargestHeldBlockBytes / mib);
    if (width > 0 && height > 0)
        std::printf("; the window's image here %dx%d = %.1f MiB, of which a player in it keeps several copies (the "
                    "backing store, its copy at each flush, the composed texture, the video view's framebuffer, the "
                    "engine's own)",
                    width, height, image);
    std::printf("\n");
    return done.isEmpty() ? 1 : 0;
}
