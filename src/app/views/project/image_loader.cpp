#include "views/project/image_loader.h"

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

namespace {

struct Decoded {
    QImage image;
    QSize refused; // the size a picture declared when it was too large to decode
};

Decoded decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A picture larger than any screen is not worth the memory, nor the time: a few bytes can
    // declare millions of pixels, each to be filled. The header says how many before any is.
    reader.setAllocationLimit(256);
    const QSize declared = reader.size();
    if (declared.width() > ImageLoader::kMaxPictureSide || declared.height() > ImageLoader::kMaxPictureSide ||
        qint64(qMax(0, declared.width())) * qMax(0, declared.height()) > ImageLoader::kMaxPicturePixels)
        return {QImage(), declared};
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied && image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return {image, QSize()};
}

qsizetype cost(const QImage& image) { return qMax<qsizetype>(1, image.sizeInBytes()); }

} // namespace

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

ImageLoader::ImageLoader() : m_memory(kMemoryCacheBytes)
{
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
        cache->setMaximumCacheSize(kDiskCacheBytes);
        m_network->setCache(cache);
    }
}

bool ImageLoader::isFetchable(const QString& url)
{
    if (url.isEmpty()) return false;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage ImageLoader::cached(const QString& url) const
{
    const QImage* image = m_memory.object(url);
    return image ? *image : QImage();
}

void ImageLoader::load(const QString& url, QObject* receiver, Callback callback)
{
    if (!callback) return;
    if (!isFetchable(url)) {
        callback(QImage());
        return;
    }
    if (const QImage* image = m_memory.object(url)) {
        callback(*image);
        return;
    }
    // A view gone may free a place for a picture still waiting.
    if (receiver) connect(receiver, &QObject::destroyed, this, &ImageLoader::receiverGone, Qt::UniqueConnection);
    auto it = m_waiters.find(url);
    if (it != m_waiters.end()) {
        it->append({receiver, std::move(callback)}); // shares the request already on its way
        return;
    }
    m_waiters.insert(url, {{receiver, std::move(callback)}});
    m_queue.append(url);
    startWaiting();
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
                if (it.key()->isFinished() || wanted(it->url)) continue;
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
        startWaiting();
    });
}

void ImageLoader::receiverGone() { startLater(); }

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
        reply->abort();
    };
    // The transfer limit only catches silence: a host dripping a byte now and then would hold
    // the connection (and every view waiting on it) for ever. The timer goes with the reply.
    QTimer::singleShot(m_pictureDeadlineMs, reply, [this, reply] {
        if (reply->isFinished()) return;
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
            deliver(url, QImage());
        } else {
            // Decoding is the slow part: off the UI thread, on threads of its own.
            ++m_decoding;
            auto* watcher = new QFutureWatcher<Decoded>(this);
            connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, url] {
                watcher->deleteLater();
                --m_decoding;
                const Decoded decoded = watcher->result();
                if (decoded.refused.isValid())
                    Log::e(QStringLiteral("picture of %1 × %2 pixels not decoded")
                               .arg(decoded.refused.width())
                               .arg(decoded.refused.height()));
                if (!decoded.image.isNull()) m_memory.insert(url, new QImage(decoded.image), cost(decoded.image));
                deliver(url, decoded.image);
                startWaiting();
            });
            const QByteArray bytes = fetch.pieces.size() == 1 ? fetch.pieces.first() : fetch.pieces.join();
            watcher->setFuture(QtConcurrent::run(&m_decoders, decode, bytes));
        }
    }
    startWaiting();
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
    m_memory.clear();
    m_waiters.clear();
    m_queue.clear();
    m_fetches.clear();
    if (auto* cache = m_network ? m_network->cache() : nullptr) cache->clear();
    setUpNetwork();
}
