#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The one loader of network pictures: a disk cache in the cache folder, a memory cache of
// decoded pictures, and one request per address however many views wait for it. Only http and
// https addresses are fetched; everything else fails at once.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    // Called once with the picture, or with a null image when the address is unusable, the
    // request fails or the bytes do not decode.
    using Callback = std::function<void(const QImage& image)>;

    static ImageLoader& instance();

    // The picture for `url`, delivered to `callback` while `receiver` lives: at once when it is
    // in memory or cannot be fetched, else from the event loop once it has arrived.
    void load(const QString& url, QObject* receiver, Callback callback);
    // The picture already in memory for `url`, or a null image.
    QImage cached(const QString& url) const;
    static bool isFetchable(const QString& url);

    // Forgets the decoded pictures (the disk cache stays).
    void clearMemoryCache();
    // Drops both caches and starts over with the cache folder of the standard paths now
    // in force (tests sandbox it).
    void resetForTests();

    static constexpr qint64 kMemoryCacheBytes = 96 * 1024 * 1024;
    // No picture is held beyond this: one announced or arriving larger is abandoned at once.
    static constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
    // Tests use a smaller limit than the product's.
    void setMaxPictureBytesForTests(qint64 bytes) { m_maxPictureBytes = bytes; }
    // No picture takes longer than this, however steadily it trickles in.
    static constexpr int kPictureDeadlineMs = 60000;
    void setPictureDeadlineForTests(int ms) { m_pictureDeadlineMs = ms; }
    static constexpr qint64 kDiskCacheBytes = 200 * 1024 * 1024;

private:
    ImageLoader();
    void setUpNetwork();
    void finished(QNetworkReply* reply);
    void deliver(const QString& url, const QImage& image);

    struct Waiter {
        QPointer<QObject> receiver;
        Callback callback;
    };
    void watchLimits(QNetworkReply* reply);

    QNetworkAccessManager* m_network = nullptr;
    qint64 m_maxPictureBytes = kMaxPictureBytes;
    int m_pictureDeadlineMs = kPictureDeadlineMs;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_inFlight;
};
