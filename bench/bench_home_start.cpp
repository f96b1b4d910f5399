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
// request reaching the service, the paint.

namespace {

constexpr int kRounds = 7;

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
};

// One start of `program` (with `args`) in a fresh sandbox.
Start timeStart(standin::Server& server, const QString& program, const QStringList& args)
{
    Start out;
    QTemporaryDir home;
    server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));
    QFile prefs(home.filePath(QStringLiteral("config/Vora/VoraDesktop.conf")));
    if (prefs.open(QIODevice::WriteOnly)) prefs.write("[General]\nPrivateProtocolShowed=true\n");
    prefs.close();
    const QProcessEnvironment env = privateHomeEnvironment(QDir(home.path()));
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
    }
    if (firstRequestNs > 0) out.requestMs = double(firstRequestNs - startNs) / 1e6;
    child.waitForFinished(5000);
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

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
    return 0;
}
