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

namespace {

QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A picture larger than any screen is not worth the memory.
    reader.setAllocationLimit(256);
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied && image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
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

ImageLoader::ImageLoader() : m_memory(kMemoryCacheBytes) { setUpNetwork(); }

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
    connect(m_network, &QNetworkAccessManager::finished, this, &ImageLoader::finished);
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
    auto it = m_inFlight.find(url);
    if (it != m_inFlight.end()) {
        it->append({receiver, std::move(callback)}); // shares the request already on its way
        return;
    }
    m_inFlight.insert(url, {{receiver, std::move(callback)}});
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->get(request);
    reply->setProperty("imageKey", url); // the address as asked, before any normalising
    watchLimits(reply);
}

void ImageLoader::watchLimits(QNetworkReply* reply)
{
    // A host that announces or sends more than any picture needs is cut off: checked from the
    // header and again as the bytes arrive, so memory never holds more than the limit.
    const qint64 limit = m_maxPictureBytes;
    auto tooLarge = [reply] {
        if (reply->property("tooLarge").toBool()) return;
        reply->setProperty("tooLarge", true);
        // Queued: the reply must not finish inside its own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The transfer limit only catches silence: a host dripping a byte now and then would hold
    // the connection (and every view waiting on it) for ever. The timer goes with the reply.
    QTimer::singleShot(m_pictureDeadlineMs, reply, [reply] {
        if (reply->isFinished()) return;
        reply->setProperty("overdue", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) tooLarge();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, tooLarge](qint64 received, qint64) {
        if (received > limit || reply->bytesAvailable() > limit) tooLarge();
    });
}

void ImageLoader::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QString url = reply->property("imageKey").toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property("tooLarge").toBool()) {
        Log::e(QStringLiteral("picture larger than %1 bytes abandoned").arg(m_maxPictureBytes));
        deliver(url, QImage());
        return;
    }
    if (reply->property("overdue").toBool()) {
        Log::e(QStringLiteral("picture not complete within %1 s abandoned").arg(m_pictureDeadlineMs / 1000.0));
        deliver(url, QImage());
        return;
    }
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
        deliver(url, QImage());
        return;
    }
    // Decoding is the slow part: off the UI thread.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (!image.isNull()) m_memory.insert(url, new QImage(image), cost(image));
        deliver(url, image);
    });
    watcher->setFuture(QtConcurrent::run(decode, reply->readAll()));
}

void ImageLoader::deliver(const QString& url, const QImage& image)
{
    const QList<Waiter> waiters = m_inFlight.take(url);
    if (image.isNull()) Log::d(QStringLiteral("图片加载失败"));
    for (const Waiter& waiter : waiters)
        if (waiter.receiver) waiter.callback(image);
}

void ImageLoader::clearMemoryCache() { m_memory.clear(); }

void ImageLoader::resetForTests()
{
    m_memory.clear();
    m_inFlight.clear();
    if (auto* cache = m_network ? m_network->cache() : nullptr) cache->clear();
    setUpNetwork();
}
