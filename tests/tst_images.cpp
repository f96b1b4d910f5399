#include "test_env.h"
#include "tiny_gif.h"
#include "tiny_png.h"
#include "platform/memory_policy.h"
#include "views/project/cache_image.h"
#include "views/project/image_loader.h"
#include "views/project/vora_placeholder_image.h"

#include "tools/log.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QHttpServerResponder>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <limits>

using State = NetworkImageView::State;

namespace {
// What the layers between a sender and the loader (socket buffers on both sides) may hold when
// the loader stops reading.
constexpr qint64 kBufferedBytes = 8 * 1024 * 1024;

using standin::tinyGif;

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage solid(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x5C, 0x8C));
    return image;
}

// A picture in three bands of colour across its longer side: red, green in the middle, blue.
QImage banded(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const bool wide = size.width() >= size.height();
    const int length = wide ? size.width() : size.height();
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    QPainter painter(&image);
    for (int i = 0; i < 3; ++i) {
        const int from = length * i / 3, to = length * (i + 1) / 3;
        const QRect band = wide ? QRect(from, 0, to - from, size.height()) : QRect(0, from, size.width(), to - from);
        painter.fillRect(band, colours[i]);
    }
    return image;
}

// `jpeg` with an EXIF record saying how the picture is turned (1 as it is, 6 a quarter clockwise,
// 8 a quarter the other way).
QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14); // big-endian, the first directory at 8
    exif += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10); // one entry: orientation, a short
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray(6, '\0'); // its padding, and no next directory
    QByteArray segment("\xff\xe1", 2);
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// A picture in `format` whose rows each differ from the next, but for rows 3-5 of every ten,
// which are alike (added up once), and row 6, which is like them but for its last five pixels;
// every fifth column differs from the next. A row or column added up in the wrong block, left
// out, or taken for the one before changes its block's mean.
QImage patterned(QSize size, QImage::Format format)
{
    QImage out(size, format);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) palette.append(qRgba(i, 255 - i, (i * 7) % 256, format == QImage::Format_Indexed8 ? 255 - i / 2 : 255));
    if (format == QImage::Format_Mono) out.setColorTable({qRgb(0x1E, 0x5C, 0x8C), qRgb(0xF0, 0xE0, 0xC0)});
    if (format == QImage::Format_Indexed8) out.setColorTable(palette);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int tenth = y % 10;
            const int row = tenth >= 3 && tenth <= 6 ? y - tenth + 3 : y;
            int value = (row * 7 + (x / 5) * 3) % 256;
            if (tenth == 6 && x >= size.width() - 5) value ^= 0x84;
            switch (format) {
            case QImage::Format_Grayscale8: out.scanLine(y)[x] = uchar(value); break;
            case QImage::Format_Grayscale16: reinterpret_cast<quint16*>(out.scanLine(y))[x] = quint16(value * 251 + x % 7); break;
            case QImage::Format_Indexed8: out.scanLine(y)[x] = uchar(value); break;
            case QImage::Format_Mono: out.setPixel(x, y, uint((value >> 2) & 1)); break;
            default: out.setPixelColor(x, y, QColor(value, 255 - value, (value * 7) % 256, 128 + value / 2)); break;
            }
        }
    }
    return out;
}

bool near(QColor a, QColor b, int by = 8)
{
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by && std::abs(a.blue() - b.blue()) <= by;
}

// The peak resident memory of this process since it was last reset, in bytes.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Makes the peak resident memory start again from what the process holds now.
bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// What each network thread of this process has read (its sockets' reads), by thread. Every
// network manager has a thread of its own.
QHash<QString, qint64> networkThreadReads()
{
    QHash<QString, qint64> reads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("QNetworkAccess")) continue;
        QFile io(tasks.filePath(task + QStringLiteral("/io")));
        if (!io.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar:")) reads.insert(task, line.mid(6).trimmed().toLongLong());
    }
    return reads;
}

qint64 readSince(const QHash<QString, qint64>& before)
{
    qint64 read = 0;
    const QHash<QString, qint64> now = networkThreadReads();
    for (auto it = now.cbegin(); it != now.cend(); ++it) read += it.value() - before.value(it.key(), 0);
    return read;
}
} // namespace

// The picture loader and its two views against the stand-in service.
class TestImages : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Server> m_server;
    // A hostile server sends from a thread of its own, as a remote one would: on the loader's
    // thread it could only send while the loader let it.
    standin::ServerThread m_hostile;

    // Pictures made by the tests, served under /pictures/ with their length and under
    // /unannounced/ without (the connection closes after them).
    QHash<QString, QByteArray> m_pictures;

    QString address(const QString& name) const { return m_server->origin() + QStringLiteral("/images/") + name; }
    int fetches(const QString& name) const { return int(m_server->requestsTo(QStringLiteral("/images/") + name).size()); }
    QString served(const QString& name, const QByteArray& bytes)
    {
        m_pictures.insert(name, bytes);
        return m_server->origin() + QStringLiteral("/pictures/") + name;
    }
    // Pictures asked for under /held/ are answered only when a test lets them go: what views ask
    // meanwhile, they ask while the picture downloads.
    std::vector<std::pair<QByteArray, std::unique_ptr<QHttpServerResponder>>> m_held;
    QString held(const QString& name, const QByteArray& bytes)
    {
        m_pictures.insert(name, bytes);
        return m_server->origin() + QStringLiteral("/held/") + name;
    }
    void letHeldGo()
    {
        for (auto& [bytes, responder] : m_held) responder->write(bytes, "application/octet-stream");
        m_held.clear();
    }
    // What a view asks for when it is resized: it checks at its next paint, and asks once the
    // layout has settled.
    static void resizeAndSettle(QWidget* view, QSize size)
    {
        view->resize(size);
        view->repaint();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static std::unique_ptr<NetworkImageView> shown(const QString& url, BoxFit fit, QSize size)
    {
        NetworkImageView::Options options;
        options.fit = fit;
        options.placeholderAsset = QStringLiteral("assets/images/smallimage_placeholder_logo.png");
        options.errorAsset = options.placeholderAsset;
        auto view = std::make_unique<NetworkImageView>(url, options);
        view->resize(size);
        view->show();
        return view;
    }

    // The picture of `url` as the loader delivers it for `shown` (a null image on failure, or
    // when nothing came within the time allowed).
    static QImage loaded(const QString& url, ImageLoader::Shown shown)
    {
        QObject receiver;
        QImage image;
        bool done = false;
        ImageLoader::instance().load(url, &receiver, [&](const QImage& delivered) { image = delivered, done = true; }, shown);
        const QDeadlineTimer bound(30000);
        while (!done && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return image;
    }

    static std::unique_ptr<CachedNetImg> poster(const QString& url)
    {
        auto view = std::make_unique<CachedNetImg>(url, QStringLiteral("assets/images/smallimage_placeholder_logo.png"),
                                                   QStringLiteral("assets/images/smallimage_placeholder_logo.png"));
        view->resize(86, 48);
        view->show();
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        m_server = testenv::startStandin();
        QVERIFY(m_server);
        m_server->route("GET", QStringLiteral("/pictures/*"), [this](const standin::Request& r) {
            const auto it = m_pictures.constFind(r.path.section(QLatin1Char('/'), -1));
            if (it == m_pictures.cend()) return standin::Reply::text("not found", 404);
            standin::Reply reply;
            reply.body = *it;
            reply.contentType = "application/octet-stream";
            return reply;
        });
        m_server->streamRoute("GET", QStringLiteral("/unannounced/*"), [this](const standin::Request& r, QHttpServerResponder&& responder) {
            const QByteArray bytes = m_pictures.value(r.path.section(QLatin1Char('/'), -1));
            QTcpSocket* socket = responder.socket();
            responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            responder.writeHeader("Content-Type", "application/octet-stream");
            responder.writeHeader("Connection", "close");
            responder.writeBody(bytes);
            socket->disconnectFromHost();
        });
        m_server->streamRoute("GET", QStringLiteral("/held/*"), [this](const standin::Request& r, QHttpServerResponder&& responder) {
            m_held.emplace_back(m_pictures.value(r.path.section(QLatin1Char('/'), -1)),
                                std::make_unique<QHttpServerResponder>(std::move(responder)));
        });
        QVERIFY(m_hostile.start());
    }
    void init()
    {
        m_held.clear();
        ImageLoader::instance().resetForTests();
        m_server->clearRequests();
        m_hostile->clearRequests();
    }

    void placeholderThenPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << "poster-a.png";
        QTest::newRow("webp") << "poster-b.webp";
    }
    void placeholderThenPicture()
    {
        QFETCH(QString, name);
        auto view = poster(address(name));
        QCOMPARE(view->state(), State::loading);
        QTRY_COMPARE(view->state(), State::loaded);
        // Held at the size shown (the 400 × 225 picture scaled, and cropped to the box it covers).
        QCOMPARE(view->image().size(), QSize(86, 48) * view->devicePixelRatioF());
        QCOMPARE(ImageLoader::pictureSize(view->image()), QSize(400, 225));
        QTRY_COMPARE(view->fadeProgress(), 1.0); // faded in
        QCOMPARE(fetches(name), 1);
    }

    void failuresShowTheErrorLogo_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("404") << "/images/missing.png" << true;
        QTest::newRow("undecodable bytes") << "/images/broken.png" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file address") << "file:///etc/hostname" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/a.png" << false;
        QTest::newRow("no host") << "http:///images/poster.png" << false;
    }
    void failuresShowTheErrorLogo()
    {
        QFETCH(QString, url);
        QFETCH(bool, fetched);
        if (url.startsWith(QLatin1Char('/'))) url = m_server->origin() + url;
        auto view = poster(url);
        QTRY_COMPARE(view->state(), State::failed);
        QVERIFY(view->image().isNull());
        // What the view shows: the dark box, never a hole.
        const QImage shot = view->grab().toImage();
        QCOMPARE(shot.pixelColor(1, 1), QColor(0x22, 0x22, 0x22));
        QCOMPARE(m_server->requests().size(), fetched ? 1 : 0);
    }

    void oneRequestPerAddress()
    {
        const QString name = QStringLiteral("poster-c.png");
        // Two views asking at once share one request.
        auto first = poster(address(name));
        auto second = poster(address(name));
        QTRY_COMPARE(first->state(), State::loaded);
        QTRY_COMPARE(second->state(), State::loaded);
        QCOMPARE(fetches(name), 1);

        // A later view is served from memory at once, without fading.
        auto third = poster(address(name));
        QCOMPARE(third->state(), State::loaded);
        QCOMPARE(third->fadeProgress(), 1.0);

        // With the memory cache gone, the disk cache answers.
        ImageLoader::instance().clearMemoryCache();
        auto fourth = poster(address(name));
        QTRY_COMPARE(fourth->state(), State::loaded);
        QCOMPARE(fetches(name), 1);
    }

    // The limit scaled down to 256 KiB (the product's is 16 MiB): a host announcing or sending
    // more is cut off, the view shows its failure, and the host manages to send little more than
    // the limit (what the buffers between hold) before it sees the connection closed.
    void picturesHaveASizeLimit_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loads");
        QTest::newRow("endless bytes") << "/hostile/endless?type=image/png" << false;
        QTest::newRow("announced too large") << "/hostile/endless?type=image/png&length=104857600" << false;
        // Refused from the header alone: nothing more comes that reading could count.
        QTest::newRow("announced too large, then silent") << "/hostile/drip?type=image/png&length=104857600&ms=100000"
                                                          << false;
        QTest::newRow("a poster below the limit") << "/images/poster-e.png" << true;
    }
    void picturesHaveASizeLimit()
    {
        QFETCH(QString, path);
        QFETCH(bool, loads);
        constexpr qint64 kLimit = 256 * 1024;
        ImageLoader::instance().setMaxPictureBytesForTests(kLimit);
        const auto restore = qScopeGuard([] { ImageLoader::instance().setMaxPictureBytesForTests(ImageLoader::kMaxPictureBytes); });
        QStringList lines;
        Log::setSink([&lines](Log::Level, const QString& line) { lines << line; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        const bool hostile = path.startsWith(QLatin1String("/hostile/"));
        auto view = poster((hostile ? m_hostile->origin() : m_server->origin()) + path);
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 20000);
        QCOMPARE(view->state(), loads ? State::loaded : State::failed);
        if (!hostile) return;
        QVERIFY2(lines.contains(QStringLiteral("picture larger than 262144 bytes abandoned")), qPrintable(lines.join('\n')));
        QCOMPARE(m_hostile->streams().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_hostile->streams().first().closed, 20000);
        const qint64 sent = m_hostile->streams().first().bytesSent;
        QVERIFY2(sent <= kLimit + kBufferedBytes, qPrintable(QString::number(sent)));
    }

    // A loader whose thread is busy elsewhere (painting, say) stops reading for a while: the
    // network thread stops with it instead of reading on into memory. Judged by what the client's
    // network thread read, not by what the host managed to push into the kernel's buffers
    // (which may hold tens of MiB, by its settings).
    void picturesAreNotReadAheadOfTheLoader()
    {
        // The loader's read-ahead, with room for the pieces the network thread holds on its way
        // (as the transport's own limit allows).
        constexpr qint64 kReadAllowance = 4 * 1024 * 1024;
        const QHash<QString, qint64> start = networkThreadReads();
        auto view = poster(m_hostile->origin() + QStringLiteral("/hostile/endless?type=image/png"));
        const auto read = [&start] { return readSince(start); };
        const QDeadlineTimer bound(30000);
        while (read() < 1024 * 1024 && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(view->state() == State::loading);
        const qint64 before = read();
        QThread::msleep(1000); // the loader's thread does something else meanwhile
        const qint64 whileBusy = read() - before;
        QVERIFY2(whileBusy <= kReadAllowance, qPrintable(QString::number(whileBusy)));
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 30000);
        QCOMPARE(view->state(), State::failed);
        QTRY_VERIFY_WITH_TIMEOUT(m_hostile->streams().first().closed, 20000);
        QVERIFY2(read() <= ImageLoader::kMaxPictureBytes + kReadAllowance, qPrintable(QString::number(read())));
    }

    // The size cap (256 KiB here) is the largest picture taken: one of exactly the cap loads, one
    // byte more is abandoned, whether the host announces its length or not.
    void picturesUpToTheSizeCap_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("loads");
        constexpr qint64 kCap = 256 * 1024;
        QTest::newRow("exactly the cap, announced") << kCap << true << true;
        QTest::newRow("a byte over, announced") << kCap + 1 << true << false;
        QTest::newRow("exactly the cap, unannounced") << kCap << false << true;
        QTest::newRow("a byte over, unannounced") << kCap + 1 << false << false;
    }
    void picturesUpToTheSizeCap()
    {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(bool, loads);
        ImageLoader::instance().setMaxPictureBytesForTests(256 * 1024);
        const auto restore = qScopeGuard([] { ImageLoader::instance().setMaxPictureBytesForTests(ImageLoader::kMaxPictureBytes); });
        QStringList lines;
        Log::setSink([&lines](Log::Level, const QString& line) { lines << line; });
        const auto resetSink = qScopeGuard([] { Log::setSink({}); });
        // A small PNG, padded after its end to the size wanted (decoders stop at the end).
        QByteArray bytes = encoded(solid(QSize(40, 30)), "PNG");
        QVERIFY(bytes.size() < size);
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        const QString name = QStringLiteral("capped-%1.png").arg(size);
        served(name, bytes);
        const QString url = m_server->origin() + (announced ? QStringLiteral("/pictures/") : QStringLiteral("/unannounced/")) + name;
        auto view = shown(url, BoxFit::cover, QSize(40, 30));
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 20000);
        QCOMPARE(view->state(), loads ? State::loaded : State::failed);
        QCOMPARE(lines.contains(QStringLiteral("picture larger than 262144 bytes abandoned")), !loads);
    }

    // However large a picture comes, a view holds it (and the memory cache keeps it) at the
    // size shown, times the device pixel ratio, by its fit: a 4000 × 4000 poster in a 220 × 124
    // box is 220 × 124 pixels. One smaller than its box is not scaled up.
    void picturesAreHeldAtTheSizeShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSize>("held");
        QTest::addColumn<bool>("coloured"); // its pixels are the picture's colour (a blank GIF's are not)
        const QSize box(220, 124);
        const QSize large(4000, 4000);
        QTest::newRow("png, cover") << "large.png" << large << int(BoxFit::cover) << box << true;
        QTest::newRow("jpeg, cover") << "large.jpg" << large << int(BoxFit::cover) << box << true;
        QTest::newRow("a 35-byte gif, cover") << "large.gif" << large << int(BoxFit::cover) << box << false;
        QTest::newRow("png, contain") << "large.png" << large << int(BoxFit::contain) << QSize(124, 124) << true;
        QTest::newRow("png, fill") << "large.png" << large << int(BoxFit::fill) << box << true;
        QTest::newRow("wide png, cover") << "wide.png" << QSize(4000, 1000) << int(BoxFit::cover) << box << true;
        // Not scaled up, whatever the device pixel ratio.
        QTest::newRow("smaller than its box, contain") << "small.png" << QSize(100, 100) << int(BoxFit::contain)
                                                       << QSize() << true;
        QTest::newRow("smaller than its box, fill") << "small.png" << QSize(100, 100) << int(BoxFit::fill) << QSize() << true;
    }
    void picturesAreHeldAtTheSizeShown()
    {
        QFETCH(QString, name);
        QFETCH(QSize, picture);
        QFETCH(int, fit);
        QFETCH(QSize, held);
        QFETCH(bool, coloured);
        const QString url = served(name, name.endsWith(QLatin1String(".gif")) ? tinyGif(picture, picture)
                                             : encoded(solid(picture), name.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG"));
        if (name.endsWith(QLatin1String(".gif"))) QVERIFY(m_pictures.value(name).size() <= 35);
        auto view = shown(url, BoxFit(fit), QSize(220, 124));
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 30000);
        QCOMPARE(view->state(), State::loaded);
        const qreal ratio = view->devicePixelRatioF();
        if (!held.isValid()) held = picture / ratio;
        QCOMPARE(view->image().size(), held * ratio);
        QCOMPARE(ImageLoader::pictureSize(view->image()), picture);
        const QImage cached =
            ImageLoader::instance().cached(url, {QSize(220, 124) * ratio, BoxFit(fit)});
        QCOMPARE(cached.size(), held * ratio);
        // Nothing larger is kept for it: the whole picture is not in memory.
        QVERIFY(ImageLoader::instance().cached(url).isNull());
        // Still the picture, not a blank: its colour in the middle of the box.
        if (coloured) {
            const QImage shot = view->grab().toImage();
            const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
            const QColor expected(0x1E, 0x5C, 0x8C);
            QVERIFY2(std::abs(middle.red() - expected.red()) <= 3 && std::abs(middle.green() - expected.green()) <= 3 &&
                         std::abs(middle.blue() - expected.blue()) <= 3,
                     qPrintable(middle.name()));
        }
    }

    // A view shown larger than the picture it holds asks again at the new size; one shown at
    // the same size again is served from memory.
    void aViewGrownAsksAgain()
    {
        const QString url = served(QStringLiteral("grown.png"), encoded(solid(QSize(2000, 1000)), "PNG"));
        auto view = shown(url, BoxFit::cover, QSize(100, 50));
        QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        const qreal ratio = view->devicePixelRatioF();
        QCOMPARE(view->image().size(), QSize(100, 50) * ratio);
        view->resize(400, 200);
        QTRY_COMPARE_WITH_TIMEOUT(view->image().size(), QSize(400, 200) * ratio, 20000);
        QCOMPARE(view->state(), State::loaded);
        auto again = shown(url, BoxFit::cover, QSize(400, 200));
        QCOMPARE(again->state(), State::loaded);
        QCOMPARE(again->image().size(), QSize(400, 200) * ratio);
    }

    // A header can lie: a GIF of a few bytes declares a small frame on a huge logical screen,
    // and decoders make the whole screen. Refused by the size it decodes to, whatever it
    // declared, and never decoded beyond what the pixel limit allows.
    void picturesDecodingToTooManyPixels_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("loads");
        QTest::newRow("8000 x 8000 screen") << QSize(8000, 8000) << false;
        QTest::newRow("screen wider than 4096") << QSize(4097, 16) << false;
        QTest::newRow("a screen exactly 4096 wide") << QSize(4096, 16) << true;
        QTest::newRow("screen over 16 megapixels") << QSize(4000, 4001) << false;
        QTest::newRow("a small screen") << QSize(300, 200) << true;
    }
    void picturesDecodingToTooManyPixels()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, loads);
        const QByteArray bytes = tinyGif(screen, QSize(10, 10));
        QVERIFY(bytes.size() <= 35);
        const QString url = served(QStringLiteral("screen-%1x%2.gif").arg(screen.width()).arg(screen.height()), bytes);
        auto view = poster(url);
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 30000);
        QCOMPARE(view->state(), loads ? State::loaded : State::failed);
        if (loads) QCOMPARE(ImageLoader::pictureSize(view->image()), screen);
    }

    // Pictures arrived and waiting for their decoding hold their places in the budget: with as
    // many decoding as the budget allows, the next picture is not fetched until one is done.
    void decodingCountsAgainstTheBudget()
    {
        ImageLoader& loader = ImageLoader::instance();
        loader.holdDecodingForTests(true);
        const auto release = qScopeGuard([&loader] { loader.holdDecodingForTests(false); });
        std::vector<std::unique_ptr<CachedNetImg>> views;
        for (int i = 0; i <= ImageLoader::kMaxFetches; ++i)
            views.push_back(poster(address(QStringLiteral("poster-budget-%1.png").arg(i))));
        const QString last = QStringLiteral("poster-budget-%1.png").arg(ImageLoader::kMaxFetches);
        QTRY_COMPARE_WITH_TIMEOUT(loader.decodingForTests(), ImageLoader::kMaxFetches, 20000);
        QTest::qWait(300); // a request made would reach the service meanwhile
        QCOMPARE(fetches(last), 0);
        loader.holdDecodingForTests(false);
        for (const auto& view : views) QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        QCOMPARE(fetches(last), 1);
    }

    // A few bytes can declare a picture larger than any view shows, each pixel costing time to
    // decode: such a picture is refused from its header, before any pixel is.
    void picturesDeclaringTooManyPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("loads");
        QTest::newRow("8224 x 2463") << 8224 << 2463 << false;
        QTest::newRow("wider than 4096") << 4097 << 1 << false;
        QTest::newRow("exactly 4096 wide") << 4096 << 16 << true;
        QTest::newRow("exactly 4096 tall") << 16 << 4096 << true;
        QTest::newRow("taller than 4096") << 1 << 4097 << false;
        QTest::newRow("over 16 megapixels") << 4000 << 4001 << false;
        QTest::newRow("a small one of the same make") << 300 << 200 << true;
    }
    void picturesDeclaringTooManyPixels()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, loads);
        auto view = poster(m_server->origin() + QStringLiteral("/hostile/gif?w=%1&h=%2").arg(width).arg(height));
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 20000);
        QCOMPARE(view->state(), loads ? State::loaded : State::failed);
        if (loads) QCOMPARE(ImageLoader::pictureSize(view->image()), QSize(width, height));
    }

    // However many pictures are asked for, from however many hosts, only a few download at
    // once; the others wait their turn, and all arrive.
    void picturesShareABudget()
    {
        standin::Server other;
        QVERIFY(other.listen());
        std::vector<std::unique_ptr<CachedNetImg>> views;
        for (int i = 0; i < 5; ++i)
            for (standin::Server* host : {m_server.get(), &other})
                views.push_back(poster(host->origin() + QStringLiteral("/hostile/gif?w=20&h=10&ms=300&n=%1").arg(i)));
        for (const auto& view : views) QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 30000);
        // The most answers the two hosts had under way at one time.
        std::vector<std::pair<qint64, int>> events;
        for (standin::Server* host : {m_server.get(), &other}) {
            for (const standin::StreamRecord& stream : host->streams()) {
                events.emplace_back(stream.startedNs, 1);
                // One never completed counts as under way to the end.
                events.emplace_back(stream.completedNs ? stream.completedNs : std::numeric_limits<qint64>::max(), -1);
            }
        }
        QVERIFY(events.size() >= std::size_t(20));
        std::sort(events.begin(), events.end()); // at one instant, an end before a start
        int open = 0;
        int most = 0;
        for (const auto& [at, change] : events) most = std::max(most, open += change);
        QVERIFY2(most <= ImageLoader::kMaxFetches, qPrintable(QString::number(most)));
    }

    // A picture whose views are gone is never fetched once it waits for its turn, and one
    // downloading for nobody gives its place to a wanted one.
    void viewsGoneGiveUpTheirPlaces()
    {
        std::vector<std::unique_ptr<CachedNetImg>> dripping;
        for (int i = 0; i < ImageLoader::kMaxFetches; ++i)
            dripping.push_back(poster(m_hostile->origin() + QStringLiteral("/hostile/drip?type=image/gif&ms=200&n=%1").arg(i)));
        QTRY_COMPARE_WITH_TIMEOUT(m_hostile->streams().size(), qsizetype(ImageLoader::kMaxFetches), 20000);
        auto gone = poster(address(QStringLiteral("poster-f.png")));
        auto waiting = poster(address(QStringLiteral("poster-g.png")));
        gone.reset();
        dripping.clear();
        QTRY_COMPARE_WITH_TIMEOUT(waiting->state(), State::loaded, 20000);
        QCOMPARE(fetches(QStringLiteral("poster-f.png")), 0);
        // The place was taken from a download nobody waited for: its connection is closed.
        const auto anyClosed = [this] {
            const auto streams = m_hostile->streams();
            return std::any_of(streams.cbegin(), streams.cend(), [](const standin::StreamRecord& s) { return s.closed; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(anyClosed(), 20000);
    }

    // A download that has failed finishes a moment later. A wanted picture asking for its place
    // in between waits for that: the failed one is not aborted on top of its failure, which the
    // toolkit answers with a warning of an internal problem.
    void aFailedDownloadIsNotAbortedAgain()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("must only be called once")));
        // A host that sends a little of what it announced, then hangs up.
        QTcpServer cut;
        QVERIFY(cut.listen(QHostAddress::LocalHost));
        connect(&cut, &QTcpServer::newConnection, &cut, [&cut] {
            while (QTcpSocket* socket = cut.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    if (socket->property("answered").toBool()) return;
                    socket->setProperty("answered", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\nabc");
                    socket->disconnectFromHost();
                });
            }
        });
        std::vector<std::unique_ptr<CachedNetImg>> dripping;
        for (int i = 0; i < ImageLoader::kMaxFetches - 1; ++i)
            dripping.push_back(poster(m_hostile->origin() + QStringLiteral("/hostile/drip?type=image/gif&ms=200&n=%1").arg(i)));
        QTRY_COMPARE_WITH_TIMEOUT(m_hostile->streams().size(), qsizetype(ImageLoader::kMaxFetches - 1), 20000);

        auto failing = std::make_unique<QObject>();
        const QString cutUrl = QStringLiteral("http://127.0.0.1:%1/cut.png").arg(cut.serverPort());
        ImageLoader::instance().load(cutUrl, failing.get(), [](const QImage&) {});
        QPointer<QNetworkReply> reply;
        for (QNetworkReply* r : ImageLoader::instance().findChildren<QNetworkReply*>())
            if (r->url() == QUrl(cutUrl)) reply = r;
        QVERIFY2(reply, "the download of the cut picture was not started");
        std::unique_ptr<CachedNetImg> later;
        connect(reply, &QNetworkReply::errorOccurred, this, [&] {
            failing.reset();
            later = poster(address(QStringLiteral("poster-g.png")));
        });
        QTRY_VERIFY_WITH_TIMEOUT(later, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(later->state(), State::loaded, 20000);
    }

    // A picture dripping in a byte every 100 ms never falls silent long enough for the transfer
    // limit; the whole-picture deadline (1.5 s here, 60 s in the product) cuts it off.
    void picturesHaveADeadline()
    {
        ImageLoader::instance().setPictureDeadlineForTests(1500);
        const auto restore = qScopeGuard([] { ImageLoader::instance().setPictureDeadlineForTests(ImageLoader::kPictureDeadlineMs); });
        auto view = poster(m_server->origin() + QStringLiteral("/hostile/drip?ms=100"));
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 20000);
        QCOMPARE(view->state(), State::failed);
    }

    void viewGoneBeforeThePictureArrives()
    {
        standin::Failure slow;
        slow.kind = standin::Failure::Kind::Slow;
        slow.delayMs = 300;
        m_server->injectFailure(QStringLiteral("/images/*"), slow);
        auto view = poster(address(QStringLiteral("poster-d.png")));
        view.reset(); // the late answer must find nobody to call
        QTRY_COMPARE(fetches(QStringLiteral("poster-d.png")), 1);
        QTest::qWait(500);
        m_server->clearFailures();
        const QSize box = QSize(86, 48) * qApp->devicePixelRatio();
        QVERIFY(!ImageLoader::instance().cached(address(QStringLiteral("poster-d.png")), {box, BoxFit::cover}).isNull());
    }

    // Views of one address asking for it while it downloads share the one fetch, and each gets
    // the picture at its own size. A view that asks again meanwhile (resized to another shape)
    // gets it at its new size only: nothing is decoded for the size it gave up.
    void viewsAskingWhileItDownloads()
    {
        const QString url = held(QStringLiteral("shared.png"), encoded(banded(QSize(1600, 800)), "PNG"));
        auto small = shown(url, BoxFit::cover, QSize(100, 50));
        auto large = shown(url, BoxFit::cover, QSize(300, 150));
        auto reshaped = shown(url, BoxFit::cover, QSize(100, 100));
        QTRY_COMPARE(m_held.size(), std::size_t(1));
        resizeAndSettle(reshaped.get(), QSize(240, 60));
        letHeldGo();
        const qreal ratio = small->devicePixelRatioF();
        for (const auto* view : {small.get(), large.get(), reshaped.get()})
            QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        QCOMPARE(small->image().size(), QSize(100, 50) * ratio);
        QCOMPARE(large->image().size(), QSize(300, 150) * ratio);
        QCOMPARE(reshaped->image().size(), QSize(240, 60) * ratio);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/held/shared.png")).size(), 1);
        QVERIFY(ImageLoader::instance().cached(url, {QSize(100, 100) * ratio, BoxFit::cover}).isNull());
    }

    // A cover keeps the middle of the picture: of a picture in three bands (red, green, blue)
    // twice as long as its box, a square box shows the green one only, and its edges too.
    void aCoverKeepsTheMiddle_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("wide, cropped at the sides") << QSize(1200, 400);
        QTest::newRow("tall, cropped at top and bottom") << QSize(400, 1200);
        QTest::newRow("smaller than its box, cropped at the sides") << QSize(60, 20);
    }
    void aCoverKeepsTheMiddle()
    {
        QFETCH(QSize, picture);
        const QString url = served(QStringLiteral("bands-%1x%2.png").arg(picture.width()).arg(picture.height()),
                                   encoded(banded(picture), "PNG"));
        auto view = shown(url, BoxFit::cover, QSize(100, 100));
        QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        QTRY_COMPARE(view->fadeProgress(), 1.0);
        const QImage shot = view->grab().toImage();
        const int w = shot.width() - 1, h = shot.height() - 1;
        // A little inside the edges: smoothing may blend the last pixel with the next band.
        const int in = qMax(2, shot.width() / 25);
        for (const QPoint& at : {QPoint(in, in), QPoint(w - in, in), QPoint(in, h - in), QPoint(w - in, h - in), QPoint(w / 2, h / 2)})
            QVERIFY2(near(shot.pixelColor(at), Qt::green, 40),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(at.x()).arg(at.y()).arg(shot.pixelColor(at).name())));
    }

    // A hidden view (its page behind another) lets its scaled copy go and keeps its picture: shown
    // again, it draws the same without asking again.
    void hiddenViewsLetTheirScaledCopyGo()
    {
        const QString url = held(QStringLiteral("kept.png"), encoded(banded(QSize(800, 200)), "PNG"));
        QWidget page;
        page.resize(400, 100);
        NetworkImageView::Options options;
        options.fit = BoxFit::contain;
        auto* view = new NetworkImageView(url, options, &page);
        view->resize(400, 100);
        page.show();
        QTRY_COMPARE(m_held.size(), std::size_t(1));
        letHeldGo();
        QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        QTRY_COMPARE(view->fadeProgress(), 1.0);
        const QImage before = view->grab().toImage();
        QVERIFY(view->holdsScaledCopy());
        page.hide();
        QVERIFY(!view->holdsScaledCopy());
        QCOMPARE(view->state(), State::loaded);
        page.show();
        QCOMPARE(view->grab().toImage(), before);
        QVERIFY(view->holdsScaledCopy());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/held/kept.png")).size(), 1);
    }

    // Cover and contain of one address in one box are two different pictures, whichever is
    // asked first and whether the other is already in memory or still downloading.
    void coverAndContainOfOneAddress_data()
    {
        QTest::addColumn<bool>("together");
        QTest::newRow("the second asked once the first is in memory") << false;
        QTest::newRow("both asked while it downloads") << true;
    }
    void coverAndContainOfOneAddress()
    {
        QFETCH(bool, together);
        const QString url = held(QStringLiteral("fits.png"), encoded(banded(QSize(800, 200)), "PNG"));
        auto cover = shown(url, BoxFit::cover, QSize(200, 200));
        if (!together) {
            QTRY_COMPARE(m_held.size(), std::size_t(1));
            letHeldGo();
            QTRY_COMPARE_WITH_TIMEOUT(cover->state(), State::loaded, 20000);
        }
        auto contain = shown(url, BoxFit::contain, QSize(200, 200));
        // Asked again (no cache keeps these answers) unless it is already there.
        QTRY_VERIFY_WITH_TIMEOUT(contain->state() != State::loading || !m_held.empty(), 20000);
        letHeldGo();
        QTRY_COMPARE_WITH_TIMEOUT(contain->state(), State::loaded, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(cover->state(), State::loaded, 20000);
        const qreal ratio = cover->devicePixelRatioF();
        QCOMPARE(cover->image().size(), QSize(200, 200) * ratio);
        QCOMPARE(contain->image().size(), QSize(200, 50) * ratio);
        if (together) QCOMPARE(m_server->requestsTo(QStringLiteral("/held/fits.png")).size(), 1);
        // The cover is the green middle; the contained picture still has its red and blue ends.
        QVERIFY(near(cover->image().pixelColor(0, 0), Qt::green, 40));
        QVERIFY(near(contain->image().pixelColor(0, contain->image().height() / 2), Qt::red, 40));
    }

    // A view resized asks again when what it holds no longer does: grown past it, shrunk below
    // half of it, or (a cover) changed to another shape. It then holds the new size. Shrunk by
    // less, it keeps what it has.
    void aViewResizedAsksAgain_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QSize>("held"); // by the view once it has settled
        QTest::newRow("cover grown") << int(BoxFit::cover) << QSize(100, 50) << QSize(400, 200) << QSize(400, 200);
        QTest::newRow("cover shrunk below half") << int(BoxFit::cover) << QSize(400, 200) << QSize(150, 75) << QSize(150, 75);
        QTest::newRow("contain shrunk below half") << int(BoxFit::contain) << QSize(400, 400) << QSize(150, 150)
                                                   << QSize(150, 75);
        QTest::newRow("cover to another shape") << int(BoxFit::cover) << QSize(200, 100) << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("cover shrunk by a little") << int(BoxFit::cover) << QSize(400, 200) << QSize(300, 150) << QSize(400, 200);
    }
    void aViewResizedAsksAgain()
    {
        QFETCH(int, fit);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(QSize, held);
        const QString url = served(QStringLiteral("resized.png"), encoded(solid(QSize(2000, 1000)), "PNG"));
        auto view = shown(url, BoxFit(fit), from);
        QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        const qreal ratio = view->devicePixelRatioF();
        resizeAndSettle(view.get(), to);
        QTRY_COMPARE_WITH_TIMEOUT(view->image().size(), held * ratio, 20000);
        // Held: painting again at this size asks no more (an answer would be a new image).
        const qint64 key = view->image().cacheKey();
        resizeAndSettle(view.get(), to);
        QTest::qWait(300);
        QCOMPARE(view->image().cacheKey(), key);
        QCOMPARE(view->image().size(), held * ratio);
        QCOMPARE(view->state(), State::loaded);
    }

    // A GIF declaring a small frame on a huge screen: the reader would make the whole screen. The
    // readers' allocation limit refuses it before: while it is refused, the process never holds
    // more than that limit's worth on top of what it held.
    void aHugeGifScreenIsRefusedWithinTheAllocationLimit_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("5000 x 5000 (95 MiB)") << QSize(5000, 5000);
        QTest::newRow("8000 x 8000 (244 MiB)") << QSize(8000, 8000);
    }
    void aHugeGifScreenIsRefusedWithinTheAllocationLimit()
    {
        QFETCH(QSize, screen);
        const QString url = served(QStringLiteral("huge-%1.gif").arg(screen.width()), tinyGif(screen, QSize(10, 10)));
        auto view = poster(url);
        QVERIFY(resetPeakResident());
        const qint64 before = peakResident();
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 30000);
        QCOMPARE(view->state(), State::failed);
        const qint64 rise = peakResident() - before;
        // The limit, and what the process may take meanwhile for anything else.
        const qint64 allowed = qint64(ImageLoader::kDecodeAllocationMiB) * 1024 * 1024 + 16 * 1024 * 1024;
        QVERIFY2(rise <= allowed, qPrintable(QStringLiteral("%1 MiB").arg(rise / 1048576.0)));
    }

    // A run scaled by the toolkit (QT_SCALE_FACTOR, as a high-density screen is) really is: the
    // tests below then check that boxes are asked in device pixels, not logical ones.
    void theScaleFactorAsked()
    {
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        if (factor.isEmpty()) QSKIP("not a scaled run");
        auto view = poster(address(QStringLiteral("poster-scaled.png")));
        QCOMPARE(view->devicePixelRatioF(), factor.toDouble());
        QTRY_COMPARE(view->state(), State::loaded);
        QCOMPARE(view->image().size(), QSize(86, 48) * factor.toDouble());
    }

    // Views asking for another size while the picture is being decoded (after its download) are
    // served too, from the bytes already there: a view resized to another shape, and a new one.
    void sizesAskedWhileItDecodes()
    {
        ImageLoader& loader = ImageLoader::instance();
        const QString url = held(QStringLiteral("decoding.png"), encoded(banded(QSize(1600, 800)), "PNG"));
        auto resized = shown(url, BoxFit::cover, QSize(100, 50));
        QTRY_COMPARE(m_held.size(), std::size_t(1));
        loader.holdDecodingForTests(true);
        const auto release = qScopeGuard([&loader] { loader.holdDecodingForTests(false); });
        letHeldGo();
        QTRY_COMPARE_WITH_TIMEOUT(loader.decodingForTests(), 1, 20000);
        resizeAndSettle(resized.get(), QSize(240, 60));
        auto later = shown(url, BoxFit::contain, QSize(300, 300));
        later->repaint();
        loader.holdDecodingForTests(false);
        const qreal ratio = resized->devicePixelRatioF();
        QTRY_COMPARE_WITH_TIMEOUT(resized->image().size(), QSize(240, 60) * ratio, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(later->state(), State::loaded, 20000);
        QCOMPARE(later->image().size(), QSize(300, 150) * ratio);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/held/decoding.png")).size(), 1);
    }

    // A JPEG whose EXIF record turns it a quarter is scaled by its reader before it is turned:
    // the box is asked of the picture as it is shown, tall here, with its red end where the turn
    // puts it.
    void aTurnedJpegIsScaledAsShown_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("picture"); // as shown
        QTest::addColumn<QColor>("top");
        QTest::newRow("as it is") << 1 << QSize(1600, 800) << QColor(Qt::green);
        QTest::newRow("a quarter clockwise") << 6 << QSize(800, 1600) << QColor(Qt::red);
        QTest::newRow("a quarter the other way") << 8 << QSize(800, 1600) << QColor(Qt::blue);
    }
    void aTurnedJpegIsScaledAsShown()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, picture);
        QFETCH(QColor, top);
        const QString url = served(QStringLiteral("turned-%1.jpg").arg(orientation),
                                   withOrientation(encoded(banded(QSize(1600, 800)), "JPEG"), orientation));
        const QSize box(100, 200);
        const QImage image = loaded(url, {box, BoxFit::contain});
        QVERIFY(!image.isNull());
        QCOMPARE(ImageLoader::pictureSize(image), picture);
        QCOMPARE(image.size(), ImageLoader::scaledSize(picture, {box, BoxFit::contain}));
        QVERIFY2(near(image.pixelColor(image.width() / 2, 2), top, 40), qPrintable(image.pixelColor(image.width() / 2, 2).name()));
    }

    // A turned JPEG keeps its detail along both axes: its reader scales it by the same factor
    // across and down, as the toolkit itself would scale the picture turned. Stripes four pixels
    // wide across the stored picture (its halves in two colours) survive halving; scaled by the
    // shown sizes without the turn, the reader would shrink them by eight to a flat blend, and the
    // final shrink would bring back the right size without them.
    void aTurnedJpegKeepsItsDetail_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("as it is") << 1;
        QTest::newRow("a quarter clockwise") << 6;
        QTest::newRow("a quarter the other way") << 8;
    }
    void aTurnedJpegKeepsItsDetail()
    {
        QFETCH(int, orientation);
        QImage stored(1024, 256, QImage::Format_RGB32);
        for (int y = 0; y < stored.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(stored.scanLine(y));
            for (int x = 0; x < stored.width(); ++x) {
                const bool lit = (x / 4) % 2 == 0;
                line[x] = !lit ? qRgb(0, 0, 0) : x < stored.width() / 2 ? qRgb(255, 230, 40) : qRgb(40, 200, 255);
            }
        }
        const QByteArray bytes = withOrientation(encoded(stored, "JPEG", 95), orientation);
        // The reference: the toolkit's own reading, turned, and smoothly scaled.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage whole = reader.read();
        QVERIFY(!whole.isNull());
        const QSize box = whole.size() / 2;
        const QImage image =
            loaded(served(QStringLiteral("detail-%1.jpg").arg(orientation), bytes), {box, BoxFit::contain}).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), box);
        const QImage reference = whole.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        // How far the picture is from the reference, on average per channel, and how far the
        // reference is from a flat blend of its own (its stripes' contrast).
        const QImage blend = reference.scaled(box / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
        qint64 off = 0, contrast = 0;
        for (int y = 0; y < box.height(); ++y) {
            const auto* got = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto* want = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
            const auto* blended = reinterpret_cast<const QRgb*>(blend.constScanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                for (int (*channel)(QRgb) : std::initializer_list<int (*)(QRgb)>{qRed, qGreen, qBlue}) {
                    off += std::abs(channel(got[x]) - channel(want[x]));
                    contrast += std::abs(channel(blended[x]) - channel(want[x]));
                }
            }
        }
        const qint64 values = qint64(box.width()) * box.height() * 3;
        QVERIFY2(contrast > 40 * values, qPrintable(QStringLiteral("the stripes' contrast: %1").arg(double(contrast) / values)));
        QVERIFY2(off <= 12 * values, qPrintable(QStringLiteral("%1 from the reference on average").arg(double(off) / values)));
    }

    // Two sizes of one picture asked while it downloads: each view gets its own, from one fetch
    // and one reading (at the larger size, where the reader scales).
    void twoSizesOfOnePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reads");
        QTest::newRow("colour png") << "two.png" << 1;
        QTest::newRow("grey png") << "two-grey.png" << 1;
        QTest::newRow("indexed png") << "two-indexed.png" << 1;
        QTest::newRow("gif") << "two.gif" << 1;
        QTest::newRow("jpeg") << "two.jpg" << 1;
    }
    void twoSizesOfOnePicture()
    {
        QFETCH(QString, name);
        QFETCH(int, reads);
        const QImage picture = solid(QSize(1200, 600));
        QByteArray bytes;
        if (name.endsWith(QLatin1String(".gif"))) bytes = tinyGif(QSize(1200, 600), QSize(1200, 600));
        else if (name.contains(QLatin1String("grey"))) bytes = encoded(picture.convertToFormat(QImage::Format_Grayscale8), "PNG");
        else if (name.contains(QLatin1String("indexed"))) bytes = encoded(picture.convertToFormat(QImage::Format_Indexed8), "PNG");
        else bytes = encoded(picture, name.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG");
        const QString url = held(name, bytes);
        auto small = shown(url, BoxFit::cover, QSize(100, 50));
        auto large = shown(url, BoxFit::contain, QSize(300, 300));
        QTRY_COMPARE(m_held.size(), std::size_t(1));
        large->repaint(); // asked now, if it was not yet
        const int readsBefore = ImageLoader::readsForTests();
        letHeldGo();
        for (const auto* view : {small.get(), large.get()}) QTRY_COMPARE_WITH_TIMEOUT(view->state(), State::loaded, 20000);
        const qreal ratio = small->devicePixelRatioF();
        QCOMPARE(small->image().size(), QSize(100, 50) * ratio);
        QCOMPARE(large->image().size(), QSize(300, 150) * ratio);
        QCOMPARE(ImageLoader::readsForTests() - readsBefore, reads);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/held/") + name).size(), 1);
        if (name.endsWith(QLatin1String(".gif"))) return; // a blank frame
        // Both are the picture, not a blank: its colour (its grey) in the middle.
        const QColor expected = name.contains(QLatin1String("grey")) ? picture.convertToFormat(QImage::Format_Grayscale8).pixelColor(0, 0)
                                                                     : picture.pixelColor(0, 0);
        for (const auto* view : {small.get(), large.get()}) {
            const QColor middle = view->image().pixelColor(view->image().width() / 2, view->image().height() / 2);
            QVERIFY2(near(middle, expected, 6), qPrintable(middle.name()));
        }
    }

    // A large picture is never held at its full size when its reader scales as it reads, nor at
    // four bytes a pixel when it is stored in fewer: a JPEG and a colour PNG are decoded at the
    // scale shown (the PNG's reader a row at a time), a grey or indexed PNG holds its one byte a
    // pixel once. A 16-bit colour PNG is held whole at its eight bytes a pixel, and shrunk from
    // there a band of rows converted at a time, never a copy of the whole in 32 bits.
    void largeDecodesStayWithinTheirMemory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mib"); // what its decoding may hold, above what the process held
        QTest::newRow("jpeg") << "mem.jpg" << int(QImage::Format_RGB32) << QSize(4000, 4000) << 16;
        QTest::newRow("colour png") << "mem.png" << int(QImage::Format_RGB32) << QSize(4000, 4000) << 16;
        QTest::newRow("grey png") << "mem-grey.png" << int(QImage::Format_Grayscale8) << QSize(4000, 4000) << 16 + 8;
        QTest::newRow("indexed png") << "mem-indexed.png" << int(QImage::Format_Indexed8) << QSize(4000, 4000) << 16 + 8;
        // 60 MiB read, within the allocation limit; converted whole it would take 30 more.
        QTest::newRow("16-bit colour png") << "mem-64.png" << int(QImage::Format_RGBA64) << QSize(2800, 2800) << 16 + 60;
    }
    void largeDecodesStayWithinTheirMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Its shadow memory and its quarantine of freed blocks measure the sanitizer's allocator,
        // not the loader's peak: the plain build (scripts/test) measures that.
        QSKIP("peak memory under AddressSanitizer is its own");
#endif
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(int, mib);
        // As the client runs: large blocks mapped on their own and handed back when freed. A
        // block that reused what an earlier picture left in a heap would not show in the peak.
        platform::applyMemoryPolicy();
        QString url;
        {
            // Bands of colour: a few bytes to fetch, millions of pixels to decode.
            const QImage picture = banded(size).convertToFormat(QImage::Format(format));
            url = served(name, encoded(picture, name.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG"));
        }
        auto view = shown(url, BoxFit::cover, QSize(220, 124));
        QVERIFY(resetPeakResident());
        const qint64 before = peakResident();
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 30000);
        QCOMPARE(view->state(), State::loaded);
        const qint64 rise = peakResident() - before;
        QVERIFY2(rise <= qint64(mib) * 1024 * 1024, qPrintable(QStringLiteral("%1 MiB").arg(rise / 1048576.0)));
    }

    // Pictures read one after another, of one size and form, each show their own pixels, even
    // where the reader makes them in the same memory: a second picture comes in its own colour,
    // and a broken one fails rather than showing the one before.
    void aPictureReadAfterAnotherIsItsOwn_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("broken");
        QTest::newRow("grey") << int(QImage::Format_Grayscale8) << false;
        QTest::newRow("1-bit palette") << int(QImage::Format_Mono) << false;
        QTest::newRow("grey, the second broken") << int(QImage::Format_Grayscale8) << true;
        QTest::newRow("1-bit palette, the second broken") << int(QImage::Format_Mono) << true;
    }
    void aPictureReadAfterAnotherIsItsOwn()
    {
        QFETCH(int, format);
        QFETCH(bool, broken);
        const auto picture = [format](QColor colour) {
            QImage image(QSize(1200, 600), QImage::Format(format));
            if (image.format() == QImage::Format_Mono) {
                image.setColorTable({colour.rgb(), colour.rgb()});
                image.fill(0);
            } else {
                image.fill(colour);
            }
            return encoded(image, "PNG");
        };
        const ImageLoader::Shown box{QSize(120, 60), BoxFit::fill};
        const QImage first = loaded(served(QStringLiteral("first-%1.png").arg(format), picture(QColor(0xE0, 0xE0, 0xE0))), box);
        QVERIFY(!first.isNull());
        QByteArray second = picture(QColor(0x20, 0x20, 0x20));
        if (broken) second.truncate(second.size() - 40); // its pixels cut short, its header whole
        const QImage image = loaded(served(QStringLiteral("second-%1-%2.png").arg(format).arg(broken), second), box);
        if (broken) {
            QVERIFY(image.isNull());
            return;
        }
        QVERIFY(!image.isNull());
        QVERIFY2(near(image.pixelColor(60, 30), QColor(0x20, 0x20, 0x20), 2), qPrintable(image.pixelColor(60, 30).name()));
    }

    // A picture shrunk in blocks keeps its pixels where they were: each pixel of a 1000 x 600
    // picture shown in 100 x 60 is the mean of its 10 x 10 block, whatever form the picture is
    // stored in (rows read as they are, or converted a band at a time). A colour PNG's reader
    // scales by itself. As a cover of 58 x 60 or 100 x 30, only the middle blocks are made (from
    // column 210, inside a byte of a 1-bit row, or from row 150). Shrunk by a factor that is not
    // whole (to 300 x 250, or 300 x 180 and covered), block edges fall between pixels: each block
    // runs from the whole pixel at or before its edge, so blocks of two sizes each way alternate.
    void shrunkPicturesKeepTheirPixels_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("scaled"); // the whole picture's size shrunk, before a cover is cut
        QTest::addColumn<QSize>("cover");  // empty: filled
        QTest::addColumn<QPoint>("from");  // the first block shown
        const std::pair<const char*, QImage::Format> forms[] = {
            {"grey", QImage::Format_Grayscale8},
            {"16-bit grey", QImage::Format_Grayscale16},
            {"indexed, with alpha", QImage::Format_Indexed8},
            {"1-bit palette", QImage::Format_Mono},
            {"16-bit colour with alpha (converted in bands)", QImage::Format_RGBA64},
        };
        for (const auto& [name, format] : forms) {
            QTest::addRow("%s", name) << int(format) << QSize(100, 60) << QSize() << QPoint(0, 0);
            QTest::addRow("%s, a cover's middle across", name) << int(format) << QSize(100, 60) << QSize(58, 60) << QPoint(21, 0);
            QTest::addRow("%s, a cover's middle down", name) << int(format) << QSize(100, 60) << QSize(100, 30) << QPoint(0, 15);
            QTest::addRow("%s, blocks of 3 or 4 across, 2 or 3 down", name) << int(format) << QSize(300, 250) << QSize() << QPoint(0, 0);
            // From column 213 (inside a byte of a 1-bit row), or from row 140.
            QTest::addRow("%s, blocks of 3 or 4, a cover's middle across", name)
                << int(format) << QSize(300, 180) << QSize(172, 180) << QPoint(64, 0);
            QTest::addRow("%s, blocks of 3 or 4, a cover's middle down", name)
                << int(format) << QSize(300, 180) << QSize(300, 96) << QPoint(0, 42);
        }
    }
    void shrunkPicturesKeepTheirPixels()
    {
        QFETCH(int, format);
        QFETCH(QSize, scaled);
        QFETCH(QSize, cover);
        QFETCH(QPoint, from);
        const QSize picture(1000, 600);
        const QSize box = cover.isValid() ? cover : scaled;
        const ImageLoader::Shown shown{box, cover.isValid() ? BoxFit::cover : BoxFit::fill};
        QCOMPARE(ImageLoader::scaledSize(picture, shown), scaled);
        const QByteArray bytes = encoded(patterned(picture, QImage::Format(format)), "PNG");
        // What the reader makes of it, in the form the loader delivers.
        const QImage source = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!source.isNull());
        const QImage image = loaded(served(QStringLiteral("pixels-%1-%2x%3-%4x%5.png")
                                               .arg(format)
                                               .arg(scaled.width())
                                               .arg(scaled.height())
                                               .arg(box.width())
                                               .arg(box.height()),
                                           bytes),
                                    shown)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image.size(), box);
        // Block `i` of `count` along a side of `length` pixels starts at the pixel its edge falls in.
        const auto edge = [](int i, int length, int count) { return int(qint64(i) * length / count); };
        int wrong = 0;
        QString first;
        for (int by = from.y(); by < from.y() + box.height(); ++by) {
            for (int bx = from.x(); bx < from.x() + box.width(); ++bx) {
                qint64 sums[4] = {};
                const int top = edge(by, picture.height(), scaled.height()), bottom = edge(by + 1, picture.height(), scaled.height());
                const int left = edge(bx, picture.width(), scaled.width()), right = edge(bx + 1, picture.width(), scaled.width());
                for (int y = top; y < bottom; ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                    for (int x = left; x < right; ++x) {
                        sums[0] += qAlpha(line[x]);
                        sums[1] += qRed(line[x]);
                        sums[2] += qGreen(line[x]);
                        sums[3] += qBlue(line[x]);
                    }
                }
                const qint64 count = qint64(bottom - top) * (right - left);
                const QRgb got = image.pixel(bx - from.x(), by - from.y());
                const int values[4] = {qAlpha(got), qRed(got), qGreen(got), qBlue(got)};
                for (int c = 0; c < 4; ++c) {
                    const qint64 mean = (sums[c] + count / 2) / count;
                    if (std::abs(values[c] - mean) <= 1) continue;
                    if (wrong++ == 0) first = QStringLiteral("%1,%2 channel %3: %4, not %5").arg(bx).arg(by).arg(c).arg(values[c]).arg(mean);
                }
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 wrong, the first %2").arg(wrong).arg(first)));
    }

    // A picture refused for its size is refused for the rest of the run: asked again, at any
    // size, it fails at once and is not fetched again.
    void aRefusedPictureIsNotFetchedAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("16-bit grey with alpha, eight bytes a pixel over the allocation limit")
            << "refused-ga16.png" << standin::greyAlpha16Png(QSize(3000, 3000), 0x8000, 0xC000);
        QTest::newRow("declaring too many pixels") << "refused-declared.gif" << tinyGif(QSize(8000, 8000), QSize(8000, 8000));
        QTest::newRow("decoding to too many pixels") << "refused-decoded.gif" << tinyGif(QSize(4097, 16), QSize(10, 10));
        QTest::newRow("a small frame on a screen past the reader's allocation limit")
            << "refused-screen.gif" << tinyGif(QSize(8000, 8000), QSize(10, 10));
        QTest::newRow("more bytes than the size cap") << "refused-bytes.png" << QByteArray(ImageLoader::kMaxPictureBytes + 1, 'x');
    }
    void aRefusedPictureIsNotFetchedAgain()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString url = served(name, bytes);
        const QString path = QStringLiteral("/pictures/") + name;
        auto first = poster(url);
        QTRY_VERIFY_WITH_TIMEOUT(first->state() != State::loading, 30000);
        QCOMPARE(first->state(), State::failed);
        QVERIFY(ImageLoader::instance().isRefusedForTests(url));
        auto again = shown(url, BoxFit::contain, QSize(300, 300));
        QCOMPARE(again->state(), State::failed);
        QTest::qWait(200);
        QCOMPARE(m_server->requestsTo(path).size(), 1);
        // A picture that merely failed is asked again: nothing is remembered of a 404.
        const QString missing = m_server->origin() + QStringLiteral("/pictures/missing-") + name;
        auto missed = poster(missing);
        QTRY_COMPARE(missed->state(), State::failed);
        QVERIFY(!ImageLoader::instance().isRefusedForTests(missing));
    }

    // Each of the loader's stores stays within its bound (smaller here than the product's):
    // addresses waiting for a place, addresses refused, and the disk cache.
    void decodedPicturesAreBounded()
    {
        constexpr qint64 kBound = 1024 * 1024;
        ImageLoader& loader = ImageLoader::instance();
        loader.setMemoryCacheBytesForTests(kBound);
        QStringList urls;
        for (int i = 0; i < 6; ++i) {
            urls << served(QStringLiteral("kept-%1.png").arg(i), encoded(solid(QSize(300, 300)), "PNG")); // 360 KB decoded
            QVERIFY(!loaded(urls.last(), {}).isNull());
            qint64 held = 0;
            for (const QString& url : urls) held += loader.cached(url).sizeInBytes();
            QVERIFY2(held <= kBound, qPrintable(QString::number(held)));
            QVERIFY(!loader.cached(urls.last()).isNull()); // the newest is kept
        }
    }

    void pendingPicturesAreBounded()
    {
        ImageLoader& loader = ImageLoader::instance();
        loader.setMaxPendingForTests(4);
        std::vector<std::unique_ptr<NetworkImageView>> downloading, waiting;
        // Every place taken by a download held by the host.
        for (int i = 0; i < ImageLoader::kMaxFetches; ++i)
            downloading.push_back(shown(held(QStringLiteral("place-%1.png").arg(i), encoded(solid(QSize(40, 30)), "PNG")),
                                        BoxFit::cover, QSize(40, 30)));
        QTRY_COMPARE_WITH_TIMEOUT(m_held.size(), std::size_t(ImageLoader::kMaxFetches), 20000);
        for (int i = 0; i < 6; ++i) {
            waiting.push_back(shown(served(QStringLiteral("waiting-%1.png").arg(i), encoded(solid(QSize(40, 30)), "PNG")),
                                    BoxFit::cover, QSize(40, 30)));
            QVERIFY(loader.pendingForTests() <= 4);
        }
        // The longest waiting were given up for the newest.
        QCOMPARE(waiting[0]->state(), State::failed);
        QCOMPARE(waiting[1]->state(), State::failed);
        // Views gone take their asks with them.
        waiting[5].reset();
        QTRY_COMPARE(loader.pendingForTests(), 3);
        letHeldGo();
        for (int i = 2; i < 5; ++i) QTRY_COMPARE_WITH_TIMEOUT(waiting[size_t(i)]->state(), State::loaded, 20000);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/pictures/waiting-5.png")).size(), 0);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/pictures/waiting-0.png")).size(), 0);
    }

    void refusalsAreBounded()
    {
        ImageLoader& loader = ImageLoader::instance();
        loader.setMaxRefusedForTests(3);
        QStringList urls;
        for (int i = 0; i < 5; ++i) {
            urls << served(QStringLiteral("too-many-%1.gif").arg(i), tinyGif(QSize(8000, 8000), QSize(8000, 8000)));
            QVERIFY(loaded(urls.last(), {}).isNull());
            QVERIFY(loader.refusedForTests() <= 3);
        }
        QCOMPARE(loader.refusedForTests(), 3);
        QVERIFY(!loader.isRefusedForTests(urls[0]));
        QVERIFY(loader.isRefusedForTests(urls[4]));
    }

    void theDiskCacheIsBounded()
    {
        constexpr qint64 kBound = 1024 * 1024;
        ImageLoader& loader = ImageLoader::instance();
        loader.setMaxPictureBytesForTests(400 * 1000);
        const auto restore = qScopeGuard([&loader] { loader.setMaxPictureBytesForTests(ImageLoader::kMaxPictureBytes); });
        loader.setDiskCacheBytesForTests(kBound);
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
        const auto stored = [&folder] {
            qint64 bytes = 0;
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) bytes += QFileInfo(it.next()).size();
            return bytes;
        };
        for (int i = 0; i < 8; ++i) {
            // A small picture padded (after its end, which decoders stop at) with bytes that do
            // not compress, to 300 KB.
            QByteArray bytes = encoded(solid(QSize(40, 30)), "PNG");
            while (bytes.size() < 300 * 1000) bytes.append(char(QRandomGenerator::global()->generate()));
            QVERIFY(!loaded(served(QStringLiteral("stored-%1.png").arg(i), bytes), {QSize(40, 30), BoxFit::cover}).isNull());
            QVERIFY2(stored() <= kBound, qPrintable(QString::number(stored())));
        }
        QVERIFY(stored() > 0); // the pictures were stored at all
    }

    void fits_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QRectF>("source");
        QTest::addColumn<QRectF>("target");
        const QRectF box(0, 0, 200, 100);
        QTest::newRow("cover crops the sides") << int(BoxFit::cover) << QSizeF(400, 100) << QRectF(100, 0, 200, 100) << box;
        QTest::newRow("cover crops top and bottom") << int(BoxFit::cover) << QSizeF(100, 100) << QRectF(0, 25, 100, 50) << box;
        QTest::newRow("contain letter-boxes") << int(BoxFit::contain) << QSizeF(100, 100) << QRectF(0, 0, 100, 100)
                                               << QRectF(50, 0, 100, 100);
        QTest::newRow("fill stretches") << int(BoxFit::fill) << QSizeF(100, 100) << QRectF(0, 0, 100, 100) << box;
    }
    void fits()
    {
        QFETCH(int, fit);
        QFETCH(QSizeF, picture);
        QFETCH(QRectF, source);
        QFETCH(QRectF, target);
        QRectF s, t;
        NetworkImageView::fitRects(BoxFit(fit), picture, QRectF(0, 0, 200, 100), &s, &t);
        QCOMPARE(s, source);
        QCOMPARE(t, target);
    }

    void placeholderFillsItsBox()
    {
        QWidget box;
        box.resize(300, 170);
        auto* view = VoraNetworkImage::network(address(QStringLiteral("missing.png")), BoxFit::cover, {}, {}, &box);
        view->setGeometry(box.rect());
        box.show();
        QTRY_COMPARE(view->state(), State::failed);
        const QImage shot = view->grab().toImage();
        QCOMPARE(shot.size(), QSize(300, 170));
        QCOMPARE(shot.pixelColor(2, 2), QColor(0x22, 0x22, 0x22));
        QCOMPARE(shot.pixelColor(297, 167), QColor(0x22, 0x22, 0x22));

        auto* sized = VoraNetworkImage::network(address(QStringLiteral("poster-e.png")), BoxFit::fill, 113, 202);
        QCOMPARE(sized->minimumSize(), QSize(202, 113));
        delete sized;
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
