#include "views/project/image_loader.h"

#include "api/http_transport.h"
#include "tools/log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const QString kPictureSizeKey = QStringLiteral("pictureSize");

struct Decoded {
    QList<QImage> images; // one for each way the picture is shown, in the order asked
    QSize refused;        // the size a picture declared or decoded to when it was too large
};

bool withinLimits(QSize size)
{
    return size.width() <= ImageLoader::kMaxPictureSide && size.height() <= ImageLoader::kMaxPictureSide &&
           qint64(qMax(0, size.width())) * qMax(0, size.height()) <= ImageLoader::kMaxPicturePixels;
}

// Formats the toolkit's smooth scaling takes as they are. Any other (a grey or indexed picture,
// say) it first copies whole into 32 bits a pixel: for a picture of millions of pixels, making
// that copy costs twenty times what the scaling does, and holds four bytes a pixel meanwhile.
bool scalesAsIs(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Rows of a picture of another format converted to 32 bits a few at a time, in a buffer small
// enough to be used again and again.
constexpr qsizetype kConvertedPixels = 64 * 1024;

// Block averages of a picture, taken a row at a time: the picture is cut into a grid of blocks
// as many as the pixels of `target` (their edges on whole pixels, so blocks differ by a pixel at
// most), and each pixel of `part` of the target is the mean of its block. Each row's pixels are
// added up across in the blocks (the row's sums), and the sums of a block's rows make one row of
// the result; rows outside the part are not read.
// Every format is read as it is stored (grey as one channel, a palette's index through its
// colours, a 1-bit picture by counting its bits), and a row the same as the one before is not
// added up again: a flat picture, or one of bands, costs little more than comparing its rows.
class BlockAverage {
public:
    BlockAverage(const QImage& image, QSize target, QRect part) : m_image(image), m_part(part)
    {
        // The edges of the part's blocks: across, on the picture's columns; down, on its rows.
        for (int i = part.left(); i <= part.right() + 1; ++i)
            m_columns.push_back(int(qint64(i) * image.width() / target.width()));
        for (int i = part.top(); i <= part.bottom() + 1; ++i)
            m_rows.push_back(int(qint64(i) * image.height() / target.height()));
        const QImage::Format format = image.format();
        m_grey = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
        // A 1-bit picture's block is summed as the count of its pixels set: its colour follows
        // from the two of the palette.
        m_mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
        m_channels = m_grey || m_mono ? 1 : 4;
        m_greyScale = format == QImage::Format_Grayscale16 ? 257 : 1;
        if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
            // The palette as premultiplied channels; an index past its end reads as black.
            const QList<QRgb> table = image.colorTable();
            m_palette.resize(format == QImage::Format_Indexed8 ? 256 : 2, qRgba(0, 0, 0, 255));
            for (qsizetype i = 0; i < table.size() && i < qsizetype(m_palette.size()); ++i)
                m_palette[size_t(i)] = qPremultiply(table[i]);
        }
        m_direct = m_grey || !m_palette.empty() || format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                   format == QImage::Format_ARGB32_Premultiplied;
        m_premultiply = format == QImage::Format_ARGB32;
        m_converted = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    }

    QImage run()
    {
        const int width = m_image.width();
        QImage out(m_part.size(), m_converted);
        if (out.isNull()) return {};
        const size_t sums = size_t(out.width()) * size_t(m_channels);
        m_row.assign(sums, 0);
        m_block.assign(sums, 0);
        // The picture's rows the part is made of, and the columns read of each.
        const int first = m_rows.front(), last = m_rows.back();
        const int from = m_columns.front(), to = m_columns.back();
        const int rowsAtOnce = m_direct ? last - first : int(std::clamp<qsizetype>(kConvertedPixels / width, 1, last - first));
        // Only the columns read are compared (a 1-bit row from the byte its first one is in).
        const qsizetype depth = m_image.depth();
        const qsizetype firstByte = m_direct ? from * depth / 8 : qsizetype(from) * 4;
        const qsizetype bytes = m_direct ? (to * depth + 7) / 8 - firstByte : qsizetype(to - from) * 4;
        const uchar* previous = nullptr;
        QImage band;     // rows of another format, converted
        QImage previousBand; // keeps the last row of the band before while it is compared
        int pending = 0; // rows alike, added up once, not yet in the block
        int blockRows = 0;
        int block = 0;   // the row of the result being added up
        for (int top = first; top < last; top += rowsAtOnce) {
            const int rows = qMin(rowsAtOnce, last - top);
            if (!m_direct) {
                previousBand = std::move(band);
                band = QImage(m_image.constScanLine(top), width, rows, m_image.bytesPerLine(), m_image.format());
                band.setColorTable(m_image.colorTable());
                band.convertTo(m_converted);
            }
            for (int y = 0; y < rows; ++y) {
                const uchar* line = m_direct ? m_image.constScanLine(top + y) : band.constScanLine(y);
                if (previous && std::memcmp(previous + firstByte, line + firstByte, size_t(bytes)) == 0) {
                    ++pending;
                } else {
                    flush(pending);
                    addRow(line);
                    pending = 1;
                }
                previous = line;
                ++blockRows;
                if (top + y + 1 < m_rows[size_t(block) + 1]) continue;
                flush(pending);
                pending = 0;
                write(out, block++, blockRows);
                blockRows = 0;
            }
        }
        return out;
    }

private:
    // The row's sums, `count` times over, into the block's.
    void flush(int count)
    {
        if (count == 0) return;
        for (size_t i = 0; i < m_row.size(); ++i) m_block[i] += quint64(m_row[i]) * quint64(count);
    }

    void addRow(const uchar* line)
    {
        quint32* sum = m_row.data();
        const QImage::Format format = m_direct ? m_image.format() : m_converted;
        if (m_mono) {
            addOnes(line, format == QImage::Format_MonoLSB);
            return;
        }
        for (size_t column = 0; column + 1 < m_columns.size(); ++column, sum += m_channels) {
            const int x = m_columns[column], end = m_columns[column + 1];
            switch (format) {
            case QImage::Format_Grayscale8: {
                quint32 total = 0;
                for (int i = x; i < end; ++i) total += line[i];
                sum[0] = total;
                break;
            }
            case QImage::Format_Grayscale16: {
                const auto* values = reinterpret_cast<const quint16*>(line);
                quint32 total = 0;
                for (int i = x; i < end; ++i) total += values[i];
                sum[0] = total;
                break;
            }
            case QImage::Format_Indexed8: {
                // By runs of one index: drawings and scans have long ones.
                std::fill_n(sum, 4, 0);
                int i = x;
                while (i < end) {
                    const uchar index = line[i];
                    int run = i + 1;
                    while (run < end && line[run] == index) ++run;
                    addColour(sum, m_palette[index], quint32(run - i));
                    i = run;
                }
                break;
            }
            default: { // 32 bits a pixel
                const auto* pixels = reinterpret_cast<const QRgb*>(line);
                std::fill_n(sum, 4, 0);
                int i = x;
                while (i < end) {
                    const QRgb pixel = pixels[i];
                    int run = i + 1;
                    while (run < end && pixels[run] == pixel) ++run;
                    addColour(sum, m_premultiply && m_direct ? qPremultiply(pixel) : pixel, quint32(run - i));
                    i = run;
                }
                break;
            }
            }
        }
    }

    // Rounded division by one divisor, many times over: by its reciprocal, mended where that fell a
    // unit short or over (a division instruction per channel of every pixel costs more than all
    // the adding up).
    struct Divider {
        Divider() = default;
        explicit Divider(quint64 divisor) : divisor(divisor), inverse(1.0 / double(divisor)) {}
        int operator()(quint64 total) const
        {
            const quint64 rounded = total + divisor / 2;
            auto quotient = quint64(double(rounded) * inverse);
            if ((quotient + 1) * divisor <= rounded) ++quotient;
            else if (quotient * divisor > rounded) --quotient;
            return int(quotient);
        }
        quint64 divisor = 1;
        double inverse = 1;
    };

    static void addColour(quint32* sum, QRgb colour, quint32 count)
    {
        sum[0] += quint32(qAlpha(colour)) * count;
        sum[1] += quint32(qRed(colour)) * count;
        sum[2] += quint32(qGreen(colour)) * count;
        sum[3] += quint32(qBlue(colour)) * count;
    }

    // The pixels set in each block of a 1-bit row (its first pixel in each byte's high bit, or
    // with `lsbFirst` its low one): the count up to each block's end, less the count up to its
    // start, over the row's bytes once.
    void addOnes(const uchar* line, bool lsbFirst)
    {
        quint32* sum = m_row.data();
        // From the byte the part's first column is in: the pixels before that column are set
        // apart as counted before the first block.
        int byte = m_columns.front() / 8;
        quint32 whole = 0; // the pixels set in the bytes read before `byte`
        quint32 before = 0; // the pixels set before this block
        if (const int part = m_columns.front() % 8) {
            const unsigned mask = lsbFirst ? (1u << part) - 1 : (0xFF00u >> part) & 0xFFu;
            before = kOnes[line[byte] & mask];
        }
        for (size_t column = 1; column < m_columns.size(); ++column) {
            const int end = m_columns[column];
            for (const int full = end / 8; byte < full; ++byte) whole += kOnes[line[byte]];
            quint32 upTo = whole;
            if (const int part = end % 8) { // the first `part` pixels of the next byte
                const unsigned mask = lsbFirst ? (1u << part) - 1 : (0xFF00u >> part) & 0xFFu;
                upTo += kOnes[line[byte] & mask];
            }
            *sum++ = upTo - before;
            before = upTo;
        }
    }

    // The bits set in each value of a byte.
    static constexpr std::array<quint8, 256> kOnes = [] {
        std::array<quint8, 256> ones{};
        for (unsigned i = 0; i < 256; ++i) ones[i] = quint8((i & 1) + ones[i / 2]);
        return ones;
    }();

    void write(QImage& out, int row, int rows)
    {
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(row));
        const quint64* done = m_block.data();
        // Blocks are of two widths at most: a divider for each.
        Divider one, other;
        for (int x = 0; x < out.width(); ++x, done += m_channels) {
            const quint64 count = quint64(m_columns[size_t(x) + 1] - m_columns[size_t(x)]) * quint64(rows);
            const quint64 divisor = count * (m_grey ? m_greyScale : 1); // 16-bit grey to 8
            if (one.divisor != divisor && other.divisor != divisor) (one.divisor == 1 ? one : other) = Divider(divisor);
            const Divider& mean = one.divisor == divisor ? one : other;
            if (m_grey) {
                const int grey = mean(done[0]);
                target[x] = qRgb(grey, grey, grey);
            } else if (m_mono) {
                const QRgb set = m_palette[1], clear = m_palette[0];
                const quint64 ones = done[0], zeros = count - ones;
                const auto blend = [&](int (*channel)(QRgb)) {
                    return mean(ones * quint64(channel(set)) + zeros * quint64(channel(clear)));
                };
                target[x] = qRgba(blend(qRed), blend(qGreen), blend(qBlue), blend(qAlpha));
            } else {
                target[x] = qRgba(mean(done[1]), mean(done[2]), mean(done[3]), mean(done[0]));
            }
        }
        std::fill(m_block.begin(), m_block.end(), 0);
    }

    const QImage& m_image;
    const QRect m_part;
    std::vector<int> m_columns, m_rows;
    bool m_grey = false;
    bool m_mono = false;
    int m_channels = 4;
    quint64 m_greyScale = 1;
    std::vector<QRgb> m_palette;
    bool m_direct = false;      // read as stored, not converted
    bool m_premultiply = false; // 32 bits with alpha, not premultiplied
    QImage::Format m_converted = QImage::Format_RGB32;
    std::vector<quint32> m_row;
    std::vector<quint64> m_block;
};

// `part` of `image` smoothly scaled down to `target`. A picture the toolkit cannot scale as it is
// is averaged in blocks, as it is stored, straight to the part when it is at least twice the
// target across and down (no larger picture is made, and rows the part leaves out are not read);
// nearer the target, it is reduced by whole factors first, in 32 bits, and then scaled.
QImage shrunk(const QImage& image, QSize target, QRect part)
{
    const auto cropped = [part](const QImage& scaled) { return scaled.isNull() || part == scaled.rect() ? scaled : scaled.copy(part); };
    if (scalesAsIs(image.format())) return cropped(image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (image.width() >= 2 * target.width() && image.height() >= 2 * target.height())
        return BlockAverage(image, target, part).run();
    const QSize reduced(image.width() / qMax(1, image.width() / target.width()),
                        image.height() / qMax(1, image.height() / target.height()));
    const QImage small = BlockAverage(image, reduced, QRect(QPoint(0, 0), reduced)).run();
    if (small.isNull() || small.size() == target) return cropped(small);
    return cropped(small.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A reader of `bytes` that turns the picture as its header says.
struct Reader {
    explicit Reader(const QByteArray& bytes) : reader(&buffer)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setAutoTransform(true);
    }
    QBuffer buffer;
    QImageReader reader;
};

// `image` (read from a picture of `picture` pixels, scaled by its reader when `scaled`; else it
// is the whole picture) as shown in `shown`, or a null image (with `refused` set when it was too
// large).
QImage madeFor(QImage image, QSize picture, bool scaled, ImageLoader::Shown shown, QSize* refused)
{
    if (image.isNull()) return {};
    // Whatever the header said: a GIF's screen, say, can be far larger than its first frame.
    if (!withinLimits(image.size())) {
        *refused = image.size();
        return {};
    }
    if (!scaled) picture = image.size();
    const QSize target = ImageLoader::scaledSize(picture, shown);
    // Of a cover only what its box shows is kept (and made): the middle of the picture scaled.
    QRect part(QPoint(0, 0), target);
    if (shown.fit == BoxFit::cover && !shown.box.isEmpty()) {
        const QSize kept = target.boundedTo(shown.box);
        part = QRect(QPoint((target.width() - kept.width()) / 2, (target.height() - kept.height()) / 2), kept);
    }
    if (target != image.size()) image = shrunk(image, target, part);
    else if (part != image.rect()) image = image.copy(part);
    if (image.isNull()) return {};
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    image.setText(kPictureSizeKey, QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
    return image;
}

std::atomic<int> g_reads{0};

QImage readWhole(QImageReader& reader)
{
    ++g_reads;
    return reader.read();
}

// A PNG read whole only to be shrunk here is read into the same pixels as the one before on its
// thread, when it is no larger than this: new memory for each costs more than the reading (every
// page of it mapped, cleared and unmapped again, across all the process's threads). Its reader
// writes every pixel of every row (other readers, a GIF's, draw a frame over what is there). A
// decoding thread holds this at most, and gives it back when it ends (after a while idle).
constexpr qint64 kReusedPixelBytes = 4 * 1024 * 1024;

QImage readIntoReused(QImageReader& reader)
{
    ++g_reads;
    thread_local QImage reused;
    if (!reader.read(&reused)) reused = QImage();
    return reused;
}

// The bytes a reader makes of a picture of `size` in `format`.
qint64 decodedBytes(QSize size, QImage::Format format)
{
    const qint64 bits = QImage::toPixelFormat(format).bitsPerPixel();
    return (qint64(size.width()) * bits + 31) / 32 * 4 * size.height();
}

// The logical screen a GIF declares, or an invalid size for any other picture. Its reader makes
// the whole screen, whatever size its first frame declares.
QSize gifScreen(const QByteArray& bytes)
{
    if (bytes.size() < 10 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))) return {};
    const auto side = [&bytes](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    return QSize(side(6), side(8));
}

// The picture as shown in each of `shown` (a null image where it fails).
Decoded decodeAll(const QByteArray& bytes, const QList<ImageLoader::Shown>& shown)
{
    Decoded out;
    Reader first(bytes);
    QImageReader& reader = first.reader;
    // A picture larger than any screen is not worth the memory, nor the time: a few bytes can
    // declare millions of pixels, each to be filled. The header says how many before any is, and
    // in what form they come: a reader making eight bytes of every pixel (16-bit colour, or grey
    // with alpha) would pass the allocation limit, and is not started.
    const QSize declared = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (!withinLimits(declared) ||
        (format != QImage::Format_Invalid && decodedBytes(declared, format) > qint64(ImageLoader::kDecodeAllocationMiB) * 1024 * 1024)) {
        out.refused = declared;
        out.images.resize(shown.size());
        return out;
    }
    // A picture turned a quarter is scaled before it is turned.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize picture = turned ? declared.transposed() : declared;
    // Readers that scale while decoding never hold the whole picture: a JPEG's always, a PNG's
    // for colour pictures. Such a picture is read once, at the largest size asked, and the
    // smaller ones are made from that. A grey or indexed PNG's reader would read it whole and
    // then scale it the slow way, and other readers do not scale: such a picture is read once,
    // whole, and every size is made from it here.
    const bool readerScales = reader.supportsOption(QImageIOHandler::ScaledSize) &&
                              (reader.format() == "jpeg" || scalesAsIs(format) || format == QImage::Format_ARGB32);
    QSize largest(0, 0);
    bool wholeWanted = false;
    for (const ImageLoader::Shown& one : shown) {
        const QSize wanted = ImageLoader::scaledSize(picture, one);
        if (wanted == picture || wanted.isEmpty()) wholeWanted = true;
        else largest = largest.expandedTo(wanted);
    }
    const bool scaled = readerScales && !wholeWanted;
    QImage read;
    if (scaled) {
        Reader scaledReader(bytes);
        scaledReader.reader.setScaledSize(turned ? largest.transposed() : largest);
        read = readWhole(scaledReader.reader);
    } else if (!wholeWanted && reader.format() == "png" && format != QImage::Format_Invalid &&
               decodedBytes(declared, format) <= kReusedPixelBytes) {
        // Every size asked is made anew from it: nothing made keeps its pixels.
        read = readIntoReused(reader);
    } else {
        read = readWhole(reader);
    }
    if (read.isNull()) {
        // The reader's own allocation limit refuses a GIF screen too large for it: refused for
        // its size as much as one the header or the decoded size gave away.
        const QSize screen = gifScreen(bytes);
        if (screen.isValid() && (!withinLimits(screen) || decodedBytes(screen, QImage::Format_ARGB32) >
                                                              qint64(ImageLoader::kDecodeAllocationMiB) * 1024 * 1024)) {
            out.refused = screen;
            out.images.resize(shown.size());
            return out;
        }
    }
    for (const ImageLoader::Shown& one : shown) {
        QSize refused;
        out.images.append(madeFor(read, picture, scaled, one, &refused));
        if (refused.isValid()) out.refused = refused;
    }
    return out;
}

qsizetype cost(const QImage& image) { return qMax<qsizetype>(1, image.sizeInBytes()); }

} // namespace

QSize ImageLoader::scaledSize(QSize picture, Shown shown)
{
    const QSize box = shown.box;
    if (box.isEmpty() || picture.isEmpty()) return picture;
    if (shown.fit == BoxFit::fill) return picture.boundedTo(box);
    const double across = double(box.width()) / picture.width();
    const double down = double(box.height()) / picture.height();
    const double scale = shown.fit == BoxFit::cover ? qMax(across, down) : qMin(across, down);
    if (scale >= 1) return picture;
    // Rounded up, so that a cover still covers its box.
    const auto side = [scale](int length) { return qBound(1, int(std::ceil(length * scale - 1e-6)), length); };
    return QSize(side(picture.width()), side(picture.height()));
}

QSize ImageLoader::pictureSize(const QImage& image)
{
    const QStringList parts = image.text(kPictureSizeKey).split(QLatin1Char('x'));
    if (parts.size() == 2) return QSize(parts.first().toInt(), parts.last().toInt());
    return image.size();
}

QString ImageLoader::memoryKey(const QString& url, Shown shown)
{
    if (shown.box.isEmpty()) return url;
    return url + QStringLiteral("\n%1x%2 %3").arg(shown.box.width()).arg(shown.box.height()).arg(int(shown.fit));
}

ImageLoader& ImageLoader::instance()
{
    // One per application. It goes as the application does, before its network thread could run
    // on past it.
    static QPointer<ImageLoader> loader;
    if (!loader) {
        loader = new ImageLoader();
        if (QCoreApplication::instance()) qAddPostRoutine([] { delete loader.data(); });
    }
    return *loader;
}

int ImageLoader::readsForTests() { return g_reads; }

ImageLoader::ImageLoader() : m_memory(kMemoryCacheBytes), m_refused(kMaxRefusedPictures)
{
    // The readers' own bound (for every picture of the process): what the pixel limit allows.
    QImageReader::setAllocationLimit(kDecodeAllocationMiB);
    m_decoders.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
    setUpNetwork();
}

void ImageLoader::setUpNetwork()
{
    delete m_network;
    m_network = new QNetworkAccessManager(this);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!folder.isEmpty()) {
        auto* cache = new QNetworkDiskCache(m_network);
        cache->setCacheDirectory(QDir(folder).filePath(QStringLiteral("images")));
        cache->setMaximumCacheSize(diskCacheLimit());
        m_network->setCache(cache);
    }
}

void ImageLoader::setDiskCacheBytesForTests(qint64 bytes)
{
    m_diskCacheBytes = bytes;
    if (auto* cache = qobject_cast<QNetworkDiskCache*>(m_network->cache())) cache->setMaximumCacheSize(diskCacheLimit());
}

qint64 ImageLoader::diskCacheLimit() const
{
    // The cache makes room before it stores a picture, not after: room for one is kept free.
    return qMax<qint64>(0, m_diskCacheBytes - m_maxPictureBytes);
}

bool ImageLoader::isFetchable(const QString& url)
{
    if (url.isEmpty()) return false;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage ImageLoader::cached(const QString& url, Shown shown) const
{
    const QImage* image = m_memory.object(memoryKey(url, shown));
    return image ? *image : QImage();
}

void ImageLoader::load(const QString& url, QObject* receiver, Callback callback, Shown shown)
{
    if (!callback) return;
    // Refused once for its size, it would be again: not fetched for nothing.
    if (!isFetchable(url) || m_refused.object(url)) {
        callback(QImage());
        return;
    }
    if (shown.box.isEmpty()) shown = {};
    if (const QImage* image = m_memory.object(memoryKey(url, shown))) {
        callback(*image);
        return;
    }
    // A view gone may free a place for a picture still waiting.
    if (receiver) connect(receiver, &QObject::destroyed, this, &ImageLoader::receiverGone, Qt::UniqueConnection);
    auto it = m_waiters.find(url);
    if (it != m_waiters.end()) {
        it->append({receiver, std::move(callback), shown}); // shares the request already on its way
        return;
    }
    m_waiters.insert(url, {{receiver, std::move(callback), shown}});
    m_queue.append(url);
    boundQueue();
    startWaiting();
}

void ImageLoader::withdraw(const QString& url, QObject* receiver)
{
    const auto it = m_waiters.find(url);
    if (it == m_waiters.end() || !receiver) return;
    it->removeIf([receiver](const Waiter& waiter) { return waiter.receiver == receiver; });
}

bool ImageLoader::wanted(const QString& url) const
{
    const auto it = m_waiters.constFind(url);
    if (it == m_waiters.cend()) return false;
    return std::any_of(it->cbegin(), it->cend(), [](const Waiter& waiter) { return !waiter.receiver.isNull(); });
}

void ImageLoader::startWaiting()
{
    while (!m_queue.isEmpty()) {
        const QString url = m_queue.first();
        if (!wanted(url)) { // its views went while it waited: never fetched
            m_queue.removeFirst();
            m_waiters.remove(url);
            continue;
        }
        if (m_fetches.size() + m_decoding >= kMaxFetches) {
            // A picture nobody waits for any more finishes into the cache, unless a wanted one
            // needs its place: then it goes (one at a time), and its end starts the next.
            const bool freeing = std::any_of(m_fetches.cbegin(), m_fetches.cend(), [](const Fetch& f) { return f.dropped; });
            for (auto it = m_fetches.begin(); !freeing && it != m_fetches.end(); ++it) {
                if (!replyUnderWay(*it.key()) || wanted(it->url)) continue;
                it->dropped = true;
                it.key()->abort();
                break;
            }
            return;
        }
        m_queue.removeFirst();
        start(url);
    }
}

void ImageLoader::startLater()
{
    if (m_startScheduled) return;
    m_startScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_startScheduled = false;
        dropUnwanted();
        startWaiting();
    });
}

void ImageLoader::receiverGone() { startLater(); }

void ImageLoader::dropUnwanted()
{
    // Only addresses still waiting for a place go with their views: those in flight finish (into
    // the caches, for a view that comes back).
    m_queue.removeIf([this](const QString& url) {
        if (wanted(url)) return false;
        m_waiters.remove(url);
        return true;
    });
}

void ImageLoader::boundQueue()
{
    if (m_queue.size() <= m_maxPending) return;
    dropUnwanted();
    while (m_queue.size() > m_maxPending) {
        const QString url = m_queue.takeFirst();
        Log::e(QStringLiteral("more than %1 pictures waiting: the longest waiting given up").arg(m_maxPending));
        deliver(url, QImage());
    }
}

void ImageLoader::start(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->get(request);
    // The network thread stops reading when the loader does: a limit passed ends the
    // connection instead of piling its bytes up in memory.
    reply->setReadBufferSize(kReadAheadBytes);
    Fetch fetch;
    fetch.url = url;
    m_fetches.insert(reply, fetch);
    // Handled from the event loop: a limit ends the reply from inside its own signals.
    connect(
        reply, &QNetworkReply::finished, this,
        [this, guard = QPointer<QNetworkReply>(reply)] {
            if (guard) finished(guard);
        },
        Qt::QueuedConnection);
    watchLimits(reply);
}

void ImageLoader::watchLimits(QNetworkReply* reply)
{
    // A host that announces or sends more than any picture needs is cut off: checked from the
    // header and again as the bytes are taken, so memory never holds more than the limit.
    const qint64 limit = m_maxPictureBytes;
    auto tooLarge = [this, reply] {
        const auto it = m_fetches.find(reply);
        if (it == m_fetches.end() || it->tooLarge) return;
        it->tooLarge = true;
        it->pieces.clear();
        if (replyUnderWay(*reply)) reply->abort();
    };
    // The transfer limit only catches silence: a host dripping a byte now and then would hold
    // the connection (and every view waiting on it) for ever. The timer goes with the reply.
    QTimer::singleShot(m_pictureDeadlineMs, reply, [this, reply] {
        if (!replyUnderWay(*reply)) return;
        const auto it = m_fetches.find(reply);
        if (it != m_fetches.end()) it->overdue = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [this, reply, limit, tooLarge] {
        const auto it = m_fetches.find(reply);
        if (it == m_fetches.end() || it->tooLarge || !reply->isOpen()) return;
        // What is there, no more: a read sized by the limit would allocate the limit.
        QByteArray piece = reply->read(qMin(reply->bytesAvailable(), limit + 1 - it->received));
        it->received += piece.size();
        if (!piece.isEmpty()) it->pieces.append(std::move(piece));
        if (it->received > limit) tooLarge();
    });
}

void ImageLoader::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    const auto it = m_fetches.find(reply);
    if (it == m_fetches.end()) return; // dropped by a reset
    Fetch fetch = std::move(*it);
    m_fetches.erase(it);
    const QString& url = fetch.url;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (fetch.dropped) {
        // Somebody may have asked for it again meanwhile.
        if (wanted(url)) m_queue.prepend(url);
        else m_waiters.remove(url);
    } else if (fetch.tooLarge) {
        Log::e(QStringLiteral("picture larger than %1 bytes abandoned").arg(m_maxPictureBytes));
        refuse(url);
        deliver(url, QImage());
    } else if (fetch.overdue) {
        Log::e(QStringLiteral("picture not complete within %1 s abandoned").arg(m_pictureDeadlineMs / 1000.0));
        deliver(url, QImage());
    } else if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
        deliver(url, QImage());
    } else {
        if (reply->isOpen()) {
            const QByteArray rest = reply->read(qMin(reply->bytesAvailable(), m_maxPictureBytes + 1 - fetch.received));
            fetch.received += rest.size();
            if (!rest.isEmpty()) fetch.pieces.append(rest);
        }
        if (fetch.received > m_maxPictureBytes) {
            Log::e(QStringLiteral("picture larger than %1 bytes abandoned").arg(m_maxPictureBytes));
            refuse(url);
            deliver(url, QImage());
        } else {
            decode(url, fetch.pieces.size() == 1 ? fetch.pieces.first() : fetch.pieces.join());
        }
    }
    startWaiting();
}

void ImageLoader::decode(const QString& url, const QByteArray& bytes)
{
    QList<Shown> shown;
    for (const Waiter& waiter : m_waiters.value(url))
        if (!shown.contains(waiter.shown)) shown.append(waiter.shown);
    if (shown.isEmpty()) { // every ask withdrawn: nobody to decode it for
        m_waiters.remove(url);
        return;
    }
    // A picture being decoded holds its bytes and its pixels: it counts against the budget as a
    // download does, until it is done.
    ++m_decoding;
    auto run = [this, url, bytes, shown] {
        // Decoding is the slow part: off the UI thread, on threads of its own.
        auto* watcher = new QFutureWatcher<Decoded>(this);
        connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, url, bytes, shown] {
            watcher->deleteLater();
            --m_decoding;
            const Decoded result = watcher->result();
            // Sizes asked while it was decoding are made from the bytes still at hand.
            if (decoded(url, shown, result.images, result.refused)) decode(url, bytes);
            startWaiting();
        });
        watcher->setFuture(QtConcurrent::run(&m_decoders, decodeAll, bytes, shown));
    };
    if (m_holdDecoding) m_heldDecoding.append(run);
    else run();
}

bool ImageLoader::decoded(const QString& url, const QList<Shown>& shown, const QList<QImage>& images, QSize refused)
{
    if (refused.isValid()) {
        Log::e(QStringLiteral("picture of %1 × %2 pixels not decoded").arg(refused.width()).arg(refused.height()));
        // Refused whatever its box: every view waiting for it, at any size, is answered.
        refuse(url);
        deliver(url, QImage());
        return false;
    }
    for (qsizetype i = 0; i < shown.size() && i < images.size(); ++i)
        if (!images[i].isNull()) m_memory.insert(memoryKey(url, shown[i]), new QImage(images[i]), cost(images[i]));
    QList<Waiter> waiters = m_waiters.take(url);
    QList<Waiter> later;
    for (Waiter& waiter : waiters) {
        const qsizetype i = shown.indexOf(waiter.shown);
        if (i < 0 || i >= images.size()) {
            if (waiter.receiver) later.append(std::move(waiter));
            continue;
        }
        if (images[i].isNull()) Log::d(QStringLiteral("图片加载失败"));
        if (waiter.receiver) waiter.callback(images[i]);
    }
    if (later.isEmpty()) return false;
    // A callback may have asked for the address again, and queued it: that fetch serves them.
    const bool queued = m_waiters.contains(url);
    m_waiters[url].append(later);
    return !queued;
}

void ImageLoader::refuse(const QString& url) { m_refused.insert(url, new QSize()); }

void ImageLoader::holdDecodingForTests(bool hold)
{
    m_holdDecoding = hold;
    if (hold) return;
    const QList<std::function<void()>> held = std::exchange(m_heldDecoding, {});
    for (const auto& run : held) run();
}

void ImageLoader::deliver(const QString& url, const QImage& image)
{
    const QList<Waiter> waiters = m_waiters.take(url);
    if (image.isNull()) Log::d(QStringLiteral("图片加载失败"));
    for (const Waiter& waiter : waiters)
        if (waiter.receiver) waiter.callback(image);
}

void ImageLoader::clearMemoryCache() { m_memory.clear(); }

void ImageLoader::resetForTests()
{
    holdDecodingForTests(false);
    m_memory.clear();
    m_memory.setMaxCost(kMemoryCacheBytes);
    m_refused.clear();
    m_refused.setMaxCost(kMaxRefusedPictures);
    m_maxPending = kMaxPendingPictures;
    m_diskCacheBytes = kDiskCacheBytes;
    m_waiters.clear();
    m_queue.clear();
    m_fetches.clear();
    if (auto* cache = m_network ? m_network->cache() : nullptr) cache->clear();
    setUpNetwork();
}
