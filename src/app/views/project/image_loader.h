#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The one loader of network pictures: a disk cache in the cache folder, a memory cache of
// decoded pictures, and one request per address however many views wait for it. Only http and
// https addresses are fetched; everything else fails at once. A few pictures are in flight at
// once, whatever their hosts; the others wait their turn. One nobody waits for any more is not
// fetched, and gives its place up to one that is wanted.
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
    // Drops both caches and every fetch, and starts over with the cache folder of the standard
    // paths now in force (tests sandbox it).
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
    // Pictures downloading or decoding at once, across hosts: with each up to the size limit,
    // this bounds the memory pictures in flight can take.
    static constexpr int kMaxFetches = 6;
    // How far the network thread reads ahead of the loader.
    static constexpr qint64 kReadAheadBytes = 256 * 1024;
    // No view shows more than this: a picture whose header declares more is not decoded.
    static constexpr int kMaxPictureSide = 4096;
    static constexpr qint64 kMaxPicturePixels = 16'000'000;

private:
    ImageLoader();
    void setUpNetwork();
    void finished(QNetworkReply* reply);
    void deliver(const QString& url, const QImage& image);

    struct Waiter {
        QPointer<QObject> receiver;
        Callback callback;
    };
    // One download under way.
    struct Fetch {
        QString url; // the address as asked, before any normalising
        // The bytes as read, joined once complete (not copied again and again as they grow).
        QByteArrayList pieces;
        qint64 received = 0;
        bool tooLarge = false;
        bool overdue = false;
        // Abandoned for a wanted picture, as nobody waited for it any more.
        bool dropped = false;
    };
    bool wanted(const QString& url) const;
    // Starts what waits, as far as the budget allows.
    void startWaiting();
    void startLater();
    void start(const QString& url);
    void watchLimits(QNetworkReply* reply);
    void receiverGone();

    QNetworkAccessManager* m_network = nullptr;
    qint64 m_maxPictureBytes = kMaxPictureBytes;
    int m_pictureDeadlineMs = kPictureDeadlineMs;
    QCache<QString, QImage> m_memory;
    // Who waits for each address, fetched or still in the queue.
    QHash<QString, QList<Waiter>> m_waiters;
    // Addresses waiting for a place, in the order they were asked for.
    QList<QString> m_queue;
    QHash<QNetworkReply*, Fetch> m_fetches;
    // Pictures arrived and being decoded: they hold their bytes, so they count against the
    // budget as downloads do.
    int m_decoding = 0;
    bool m_startScheduled = false;
    // Decoding takes its own threads: a picture never waits behind answers being parsed, nor
    // they behind it.
    QThreadPool m_decoders;
};
