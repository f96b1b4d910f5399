#include "bench_figures.h"
#include "api/http_transport.h"
#include "standin_server.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// Four hostile answers at once (bodies without end and without a length, from a stand-in service
// on a thread of its own, as a remote one) while the client's transport goes through a session
// of ordinary answers, against the same session alone; each side in processes of its own, in
// alternating rounds. Prints the peak resident memory of both, with the target that the four
// cost at most four answer limits in every round (the session with them peaks at most 4 × the
// limit above the session alone of the same round), and the bytes read on each hostile
// connection (target: at most the limit + 4 MiB) beside what the service managed to send on it.
//   bench_hostile_answers                          runs the children, prints the figures and targets
//   bench_hostile_answers --child SIDE ORIGIN      one side ("session" or "hostile") against the
//                                                  service at ORIGIN; prints "key=value" lines

namespace {

constexpr int kRounds = 3;
constexpr int kHostile = 4;
constexpr int kSessionRounds = 5;
constexpr double kMiB = 1024.0 * 1024.0;

const char* const kFixtures[] = {"channel_list.json", "channel_page.json", "play_card.json", "play_card_dated.json",
                                 "play_card_ztlist.json", "play_info.json", "play_vlist_page2.json",
                                 "search_content.json", "search_home.json", "fav_list.json", "cloud_history.json",
                                 "user_info.json"};

// The ordinary work: every answer of a page visit or two, a few times over, one after another.
QCoro::Task<int> session(HttpTransport& transport, QString origin)
{
    int failures = 0;
    for (int round = 0; round < kSessionRounds; ++round) {
        for (const char* name : kFixtures) {
            const HttpResult result =
                co_await transport.send("GET", QUrl(origin + QStringLiteral("/session/") + QLatin1String(name)), {});
            if (result.failed || !result.body || !result.body->object()) ++failures;
        }
    }
    co_return failures;
}

// The bytes each network thread of the process has read (its sockets' reads), largest first.
// Every transport has a network manager, and every manager a thread of its own.
std::vector<qint64> networkThreadReads()
{
    std::vector<qint64> reads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("QNetworkAccess")) continue;
        QFile io(tasks.filePath(task + QStringLiteral("/io")));
        if (!io.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar:")) reads.push_back(line.mid(6).trimmed().toLongLong());
    }
    std::sort(reads.rbegin(), reads.rend());
    return reads;
}

int child(const QString& side, const QString& origin)
{
    HttpTransport transport(HttpTransport::Logging::Headers);
    QElapsedTimer clock;
    clock.start();
    // The four come to four of the client's transports at once (its clients each have one).
    std::vector<std::unique_ptr<HttpTransport>> others;
    std::vector<QCoro::Task<HttpResult>> hostile;
    if (side == QLatin1String("hostile")) {
        for (int i = 0; i < kHostile; ++i) {
            others.push_back(std::make_unique<HttpTransport>(HttpTransport::Logging::Headers));
            hostile.push_back(
                others.back()->send("GET", QUrl(origin + QStringLiteral("/hostile/endless?n=%1").arg(i)), {}));
        }
    }
    const int failures = QCoro::waitFor(session(transport, origin));
    const qint64 sessionMs = clock.elapsed();
    int tooLarge = 0;
    for (auto& task : hostile) tooLarge += QCoro::waitFor(std::move(task)).tooLarge ? 1 : 0;
    std::printf("peak_kib=%ld\nsession_failures=%d\nsession_ms=%lld\ntoo_large=%d\nall_ms=%lld\n", statusKiB("VmHWM:"),
                failures, sessionMs, tooLarge, clock.elapsed());
    const std::vector<qint64> reads = networkThreadReads();
    for (int i = 0; i < kHostile && side == QLatin1String("hostile"); ++i)
        std::printf("read_%d=%lld\n", i, i < int(reads.size()) ? reads[std::size_t(i)] : -1LL);
    std::fflush(stdout);
    return 0;
}

QMap<QString, double> runChild(const QString& program, const QString& side, const QString& origin)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("--child"), side, origin});
    process.waitForFinished(600000);
    QMap<QString, double> figures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.contains('='))
            figures.insert(QString::fromLatin1(line.split('=').first()), line.split('=').last().toDouble());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 3 && args.at(1) == QLatin1String("--child")) return child(args.at(2), args.at(3));

    standin::ServerThread server;
    const bool listening = server.start([](standin::Server& s) {
        s.route("GET", QStringLiteral("/session/*"), [](const standin::Request& r) {
            return standin::Reply::json(standin::Server::fixture(r.path.section(QLatin1Char('/'), -1)));
        });
    });
    if (!listening) {
        std::fputs("bench_hostile_answers: the stand-in service could not listen\n", stderr);
        return 1;
    }
    const QString origin = server->origin();
    Series alone, withHostile, cost, sentMiB, readMiB, hostileMs;
    int failures = 0;
    int refused = 0;
    int closed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto a = runChild(app.applicationFilePath(), QStringLiteral("session"), origin);
        server->clearRequests();
        const auto h = runChild(app.applicationFilePath(), QStringLiteral("hostile"), origin);
        if (!a.contains(QStringLiteral("peak_kib")) || !h.contains(QStringLiteral("peak_kib"))) {
            std::fputs("bench_hostile_answers: a child did not finish\n", stderr);
            return 1;
        }
        alone.add(a.value(QStringLiteral("peak_kib")) / 1024.0);
        withHostile.add(h.value(QStringLiteral("peak_kib")) / 1024.0);
        // What the four cost in this round, against the session alone in the same round.
        cost.add(withHostile.v.back() - alone.v.back());
        hostileMs.add(h.value(QStringLiteral("all_ms")));
        failures += int(a.value(QStringLiteral("session_failures")) + h.value(QStringLiteral("session_failures")));
        refused += int(h.value(QStringLiteral("too_large")));
        for (int i = 0; i < kHostile; ++i)
            readMiB.add(h.value(QStringLiteral("read_%1").arg(i), -kMiB) / kMiB);
        // The child has gone, so every connection has; what the service sent is final.
        for (int wait = 0; wait < 100; ++wait) {
            const auto streams = server->streams();
            if (std::all_of(streams.cbegin(), streams.cend(), [](const standin::StreamRecord& s) { return s.closed; }))
                break;
            QThread::msleep(50);
        }
        for (const standin::StreamRecord& stream : server->streams()) {
            sentMiB.add(double(stream.bytesSent) / kMiB);
            closed += stream.closed ? 1 : 0;
        }
    }

    const double limitMiB = double(HttpTransport::kMaxAnswerBytes) / kMiB;
    std::printf("four endless answers (no length) at once beside a session of %d ordinary answers, against the "
                "session alone; %d alternating rounds, each side in a process of its own (median / worst):\n",
                int(std::size(kFixtures)) * kSessionRounds, kRounds);
    std::printf("  peak resident, session alone          %7.1f / %7.1f MiB\n", alone.median(), alone.worst());
    std::printf("  peak resident, with the four answers  %7.1f / %7.1f MiB (the four abandoned after %.0f / %.0f ms)\n",
                withHostile.median(), withHostile.worst(), hostileMs.median(), hostileMs.worst());
    // Judged by the worst round: one round over the limit is a miss, whatever the others did.
    std::printf("  the four cost %.1f MiB in the median round, %.1f MiB in the worst (target <= 4 x the %.0f MiB "
                "answer limit = %.0f MiB in every round): target %s\n",
                cost.median(), cost.worst(), limitMiB, 4 * limitMiB, verdict(cost.worst() <= 4 * limitMiB));
    std::printf("  read per hostile connection (by its network thread): median %.1f MiB, most %.1f MiB (target <= "
                "the limit + 4 MiB = %.0f MiB): target %s\n",
                readMiB.median(), readMiB.worst(), limitMiB + 4,
                verdict(int(readMiB.v.size()) == kRounds * kHostile &&
                        *std::min_element(readMiB.v.begin(), readMiB.v.end()) >= 0 && readMiB.worst() <= limitMiB + 4));
    std::printf("  sent by the service per hostile connection: median %.1f MiB, most %.1f MiB (beyond what was read: "
                "what the kernel's socket buffers took, unread); connections closed: %d of %d\n",
                sentMiB.median(), sentMiB.worst(), closed, kRounds * kHostile);
    std::printf("  answers abandoned at the limit: %d of %d; ordinary answers failed: %d\n", refused,
                kRounds * kHostile, failures);
    return 0;
}
