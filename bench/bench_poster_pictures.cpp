#include "app_main.h"
#include "bench_figures.h"
#include "platform/platform_services.h"
#include "standin_server.h"
#include "tiny_gif.h"
#include "tiny_png.h"
#include "views/project/network_image_view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QImageReader>
#include <QSet>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/resource.h>

// The client's home page with every poster answered by one kind of picture (the stand-in's own
// small posters, ordinary 1920 × 1080 ones, and floods of pictures of 4000 × 4000 pixels or
// declaring as much), each kind in a process of its own, in alternating rounds. A child runs the
// client's start-up to the home page and waits until every poster shown has loaded or failed,
// then prints its peak resident memory and the processor time it took (all its threads). Prints
// the worst round of each kind against the small posters, with the targets: every flood peaks at
// most 600 MB; ordinary posters at most 100 MB above the small ones; and no kind takes more
// processor time above the small posters than twice what decoding each of its pictures once
// takes (the reference: each kind's picture decoded whole by the toolkit's reader, as the client
// would without any scaling, timed in the same run in fresh processes, times the pictures the
// child fetched).
//   bench_poster_pictures [KIND...]            runs the children, prints the figures and targets
//                                              (of the kinds named, with the small posters, or all)
//   bench_poster_pictures --child              one client against the service its service.ini
//                                              names; prints "key=value" lines
//   bench_poster_pictures --decode FILE        decodes the picture in FILE once; prints its time

namespace {

constexpr int kRounds = 3;
constexpr double kFloodLimitMB = 600;
constexpr double kOrdinaryAboveSmallMB = 100;
constexpr double kMB = 1000.0 * 1000.0;
constexpr double kDecodeTimesAllowed = 2;

// Processor time of this process so far (every thread), in seconds.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The client until its posters have settled: every poster view shown has loaded or failed, for
// half a second on end (or two minutes have gone).
int child(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    std::setlocale(LC_NUMERIC, "C");
    platform::registerLinuxServices();
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    QElapsedTimer clock;
    clock.start();
    int settled = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        int shown = 0, loading = 0, loaded = 0, failed = 0;
        qreal ratio = 1;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (NetworkImageView* view : window->findChildren<NetworkImageView*>()) {
                if (!view->isVisible()) continue;
                ++shown;
                ratio = view->devicePixelRatioF();
                switch (view->state()) {
                case NetworkImageView::State::loading: ++loading; break;
                case NetworkImageView::State::loaded: ++loaded; break;
                case NetworkImageView::State::failed: ++failed; break;
                }
            }
        }
        settled = shown >= 20 && loading == 0 ? settled + 1 : 0;
        if (settled < 5 && clock.elapsed() < 120000) return;
        std::printf("peak_kib=%ld\nviews=%d\nloaded=%d\nfailed=%d\nloading=%d\nratio=%.2f\nms=%lld\ncpu_s=%.3f\nreads=%d\n",
                    statusKiB("VmHWM:"), shown, loaded, failed, loading, ratio, clock.elapsed(), processSeconds(),
                    ImageLoader::readsForTests());
        std::fflush(stdout);
        std::_Exit(0);
    });
    poll.start(100);
    return application.exec();
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A colourful picture that does not compress to nothing.
QImage colourful(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1E, 0x5C, 0x8C));
    gradient.setColorAt(0.5, QColor(0xE0, 0xA0, 0x30));
    gradient.setColorAt(1, QColor(0x8C, 0x2E, 0x5C));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 9));
    for (int i = 0; i < 40; ++i) painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), i * 50, i * 45);
    return image;
}

struct Kind {
    QString name;
    QString what;
    QByteArray bytes; // empty: the stand-in's own posters
    QByteArray type;
};

std::vector<Kind> kinds()
{
    std::vector<Kind> out;
    out.push_back({QStringLiteral("small"), QStringLiteral("the stand-in's own posters (400 x 225 PNG)"), {}, {}});
    out.push_back({QStringLiteral("ordinary"), QStringLiteral("1920 x 1080 JPEG posters"),
                   encoded(colourful(QSize(1920, 1080)), "JPEG", 90), "image/jpeg"});
    out.push_back({QStringLiteral("gif4000"), QStringLiteral("a 35-byte GIF of 4000 x 4000"),
                   standin::tinyGif(QSize(4000, 4000), QSize(4000, 4000)), "image/gif"});
    const QImage large = colourful(QSize(4000, 4000));
    out.push_back({QStringLiteral("png4000"), QStringLiteral("a colour PNG of 4000 x 4000"), encoded(large, "PNG"),
                   "image/png"});
    out.push_back({QStringLiteral("grey4000"), QStringLiteral("a greyscale PNG of 4000 x 4000"),
                   encoded(large.convertToFormat(QImage::Format_Grayscale8), "PNG"), "image/png"});
    out.push_back({QStringLiteral("jpeg4000"), QStringLiteral("a JPEG of 4000 x 4000"), encoded(large, "JPEG", 90),
                   "image/jpeg"});
    out.push_back({QStringLiteral("webp4000"), QStringLiteral("a WebP of 4000 x 4000"), encoded(large, "WEBP", 80),
                   "image/webp"});
    QImage flatGrey(4000, 4000, QImage::Format_Grayscale8);
    flatGrey.fill(0x80);
    out.push_back({QStringLiteral("greyflat"), QStringLiteral("a flat grey PNG of 4000 x 4000"), encoded(flatGrey, "PNG"),
                   "image/png"});
    // Rings of a few colours, in 8-bit and 1-bit palettes: flat areas, as drawings and scans have.
    QImage indexed(4000, 4000, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 64; ++i) palette.append(qRgb(i * 4, 255 - i * 3, (i * 37) % 256));
    indexed.setColorTable(palette);
    QImage mono(4000, 4000, QImage::Format_Mono);
    mono.setColorTable({qRgb(0x1E, 0x5C, 0x8C), qRgb(0xF0, 0xE0, 0xC0)});
    for (int y = 0; y < 4000; ++y) {
        uchar* line = indexed.scanLine(y);
        for (int x = 0; x < 4000; ++x) {
            const int ring = int(std::hypot(x - 2000, y - 2000)) / 60;
            line[x] = uchar(ring % 64);
            mono.setPixel(x, y, uint(ring % 2));
        }
    }
    out.push_back({QStringLiteral("indexed4000"), QStringLiteral("an 8-bit palette PNG of 4000 x 4000"),
                   encoded(indexed, "PNG"), "image/png"});
    out.push_back({QStringLiteral("mono4000"), QStringLiteral("a 1-bit palette PNG of 4000 x 4000"), encoded(mono, "PNG"),
                   "image/png"});
    // Eight bytes a pixel once read: refused by the allocation limit.
    out.push_back({QStringLiteral("greyalpha16"), QStringLiteral("a 16-bit grey+alpha PNG of 3000 x 3000 (refused)"),
                   standin::greyAlpha16Png(QSize(3000, 3000), 0x8000, 0xC000), "image/png"});
    // Noise: as many bytes as the size limit allows, each a pixel's worth.
    QImage noise(2360, 2360, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        QRandomGenerator::global()->fillRange(line, noise.bytesPerLine() / 4);
    }
    const QByteArray noisy = encoded(noise, "PNG");
    out.push_back({QStringLiteral("noise"), QStringLiteral("a noise PNG of %1 MiB").arg(noisy.size() / 1048576.0, 0, 'f', 1),
                   noisy, "image/png"});
    out.push_back({QStringLiteral("screen8000"), QStringLiteral("a 35-byte GIF, 8000 x 8000 screen around a 10 x 10 frame"),
                   standin::tinyGif(QSize(8000, 8000), QSize(10, 10)), "image/gif"});
    return out;
}

std::map<QString, double> runChild(const QString& program, standin::Server& server)
{
    QTemporaryDir home;
    server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));
    const QProcessEnvironment env = agreedHomeEnvironment(QDir(home.path()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("--child")});
    process.waitForFinished(300000);
    std::map<QString, double> figures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.contains('='))
            figures[QString::fromLatin1(line.split('=').first())] = line.split('=').last().toDouble();
    return figures;
}

// One whole decoding of the picture in the file `path` by the toolkit's reader, with the
// client's allocation limit, in a process of its own (as fresh as a client's memory, with the
// reader's plugin already loaded): prints the processor seconds it took.
int decodeChild(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QByteArray bytes = file.readAll();
    QImageReader::setAllocationLimit(ImageLoader::kDecodeAllocationMiB);
    {
        // The reader's plugin loaded first: a client has it loaded after its first picture.
        QBuffer header(&bytes);
        header.open(QIODevice::ReadOnly);
        QImageReader(&header).size();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const double start = processSeconds();
    const QImage image = reader.read();
    std::printf("decode_s=%.4f\n", processSeconds() - start);
    return 0;
}

// Processor seconds one whole decoding of `bytes` takes: the median of a few, each in a fresh
// process.
double decodeOnceSeconds(const QString& program, const QByteArray& bytes)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("picture")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 0;
    file.close();
    Series seconds;
    for (int i = 0; i < 3; ++i) {
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, {QStringLiteral("--decode"), file.fileName()});
        process.waitForFinished(60000);
        const QByteArray out = process.readAllStandardOutput().trimmed();
        if (out.startsWith("decode_s=")) seconds.add(out.mid(9).toDouble());
    }
    return seconds.median();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) return child(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--decode") == 0) return decodeChild(argv[2]);
    QCoreApplication app(argc, argv);
    std::vector<Kind> all = kinds();
    QStringList named = app.arguments().mid(1);
    named.removeIf([](const QString& argument) { return argument.startsWith(QLatin1Char('-')); }); // bench/run's options
    if (!named.isEmpty()) {
        std::erase_if(all, [&named](const Kind& kind) { return kind.name != QLatin1String("small") && !named.contains(kind.name); });
        if (all.size() == 1) {
            std::fputs("bench_poster_pictures: no such kind; the kinds: ordinary gif4000 png4000 grey4000 jpeg4000 webp4000 "
                       "greyflat indexed4000 mono4000 greyalpha16 noise screen8000\n",
                       stderr);
            return 2;
        }
    }
    // What every poster is answered with now; the service answers on its own thread.
    QMutex answerLock;
    const Kind* answer = nullptr;
    QSet<QString> postersFetched; // by the client now running
    int posterRequests = 0;       // the same, counting every request
    standin::ServerThread server;
    const bool listening = server.start([&](standin::Server& s) {
        const standin::Server::Handler own = s.handler("GET", QStringLiteral("/images/poster.png"));
        s.route("GET", QStringLiteral("/images/*"), [&, own](const standin::Request& r) {
            QMutexLocker locker(&answerLock);
            const bool poster = r.path.section(QLatin1Char('/'), -1).startsWith(QLatin1String("poster"));
            if (poster) {
                postersFetched.insert(r.path);
                ++posterRequests;
            }
            if (!answer || answer->bytes.isEmpty() || !poster) return own(r);
            standin::Reply reply;
            reply.body = answer->bytes;
            reply.contentType = answer->type;
            return reply;
        });
    });
    if (!listening) {
        std::fputs("bench_poster_pictures: the stand-in service could not listen\n", stderr);
        return 1;
    }
    std::map<QString, Series> peakMB, cpuS;
    std::map<QString, int> views, loaded, pictures, requests, reads;
    // The reference, in this run: one decoding of each kind's picture.
    std::map<QString, double> decodeOnceS;
    for (const Kind& kind : all) decodeOnceS[kind.name] = kind.bytes.isEmpty() ? 0 : decodeOnceSeconds(app.applicationFilePath(), kind.bytes);
    double ratio = 1;
    for (int round = 0; round < kRounds; ++round) {
        for (const Kind& kind : all) {
            {
                QMutexLocker locker(&answerLock);
                answer = &kind;
                postersFetched.clear();
                posterRequests = 0;
            }
            const auto figures = runChild(app.applicationFilePath(), *server.operator->());
            if (!figures.count(QStringLiteral("peak_kib"))) {
                std::fprintf(stderr, "bench_poster_pictures: the child for %s did not finish\n", qPrintable(kind.name));
                return 1;
            }
            peakMB[kind.name].add(figures.at(QStringLiteral("peak_kib")) * 1024 / kMB);
            views[kind.name] = int(figures.at(QStringLiteral("views")));
            loaded[kind.name] = int(figures.at(QStringLiteral("loaded")));
            ratio = figures.at(QStringLiteral("ratio"));
            cpuS[kind.name].add(figures.at(QStringLiteral("cpu_s")));
            reads[kind.name] = std::max(reads[kind.name], int(figures.at(QStringLiteral("reads"))));
            QMutexLocker locker(&answerLock);
            pictures[kind.name] = std::max(pictures[kind.name], int(postersFetched.size()));
            requests[kind.name] = std::max(requests[kind.name], posterRequests);
        }
    }
    const double small = peakMB[QStringLiteral("small")].worst();
    const double smallCpu = cpuS[QStringLiteral("small")].median();
    std::printf("the home page with every poster answered by one kind of picture, each in a client process of its "
                "own; %d alternating rounds, device pixel ratio %.2f; peak resident memory (median / worst):\n",
                kRounds, ratio);
    bool allMet = true;
    for (const Kind& kind : all) {
        const Series& peak = peakMB[kind.name];
        QString target;
        bool met = true;
        if (kind.name == QLatin1String("small")) {
            target = QStringLiteral("the reference");
        } else if (kind.name == QLatin1String("ordinary")) {
            met = peak.worst() <= small + kOrdinaryAboveSmallMB;
            target = QStringLiteral("%1 MB above the small ones at worst (target <= %2): target %3")
                         .arg(peak.worst() - small, 0, 'f', 1)
                         .arg(kOrdinaryAboveSmallMB, 0, 'f', 0)
                         .arg(QLatin1String(verdict(met)));
        } else {
            met = peak.worst() <= kFloodLimitMB;
            target = QStringLiteral("target <= %1 MB: target %2").arg(kFloodLimitMB, 0, 'f', 0).arg(QLatin1String(verdict(met)));
        }
        allMet = allMet && met;
        std::printf("  %-58s %7.1f / %7.1f MB (%d of %d posters shown loaded; %d requests for %d pictures); %s\n",
                    qPrintable(kind.what), peak.median(), peak.worst(), loaded[kind.name], views[kind.name],
                    requests[kind.name], pictures[kind.name], qPrintable(target));
    }
    std::printf("processor time of each client until its posters settled (median / worst), and above the small "
                "posters' median at worst, against decoding each picture fetched once (reference, this run):\n");
    for (const Kind& kind : all) {
        const Series& cpu = cpuS[kind.name];
        if (kind.name == QLatin1String("small")) {
            std::printf("  %-58s %6.2f / %6.2f s; the reference\n", qPrintable(kind.what), cpu.median(), cpu.worst());
            continue;
        }
        const double above = cpu.worst() - smallCpu;
        const double once = decodeOnceS[kind.name] * pictures[kind.name];
        const bool met = above <= kDecodeTimesAllowed * once;
        allMet = allMet && met;
        std::printf("  %-58s %6.2f / %6.2f s; %6.2f s above; %d pictures x %.3f s = %.2f s decoding each once: "
                    "%.1f times it (target <= %.0f): target %s; %d readings at most\n",
                    qPrintable(kind.what), cpu.median(), cpu.worst(), above, pictures[kind.name],
                    decodeOnceS[kind.name], once, once > 0 ? above / once : 0.0, kDecodeTimesAllowed, verdict(met),
                    reads[kind.name]);
    }
    std::printf("  verdict (worst rounds): %s\n", allMet ? "all targets met" : "a target missed");
    return 0;
}
