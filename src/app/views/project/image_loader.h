#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// How a picture fills its box.
enum class BoxFit {
    cover,   // fills the box, cropping what overflows, keeping the aspect ratio
    contain, // shows the whole picture, letter-boxed
    fill,    // stretched to the box
};

// Where a picture is shown: its box in device pixels and how it fills it. An empty box takes the
// picture at its own size (bounded by the pixel limit).
struct PictureShown {
    QSize box;
    BoxFit fit = BoxFit::cover;
    bool operator==(const PictureShown&) const = default;
};

// The one loader of network pictures: a disk cache in the cache folder, a memory cache of
// decoded pictures, and one request per address however many views wait for it. Only http and
// https addresses are fetched; everything else fails at once. A few pictures are in flight at
// once, whatever their hosts; the others wait their turn. One nobody waits for any more is not
// fetched, and gives its place up to one that is wanted.
// A picture is decoded no larger than it is shown, and only that is kept: memory follows the
// screen, not what a host sends. It is read once for all the sizes asked for it at a time (a
// JPEG, whose reader scales, once for each). One refused for its size is not fetched again.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    // Called once with the picture, or with a null image when the address is unusable, the
    // request fails or the bytes do not decode.
    using Callback = std::function<void(const QImage& image)>;

    using Shown = PictureShown;

    static ImageLoader& instance();

    // The picture for `url` as shown in `shown`, delivered to `callback` while `receiver` lives:
    // at once when it is in memory or cannot be fetched, else from the event loop once it has
    // arrived. A picture larger than its box comes scaled down to it (a cover cropped to it).
    void load(const QString& url, QObject* receiver, Callback callback, Shown shown = {});
    // Drops what `receiver` still waits for from `url`: a view asking again at another size no
    // longer wants the old one, and it is not decoded for nobody.
    void withdraw(const QString& url, QObject* receiver);
    // The picture already in memory for `url` as shown in `shown`, or a null image.
    QImage cached(const QString& url, Shown shown = {}) const;
    static bool isFetchable(const QString& url);

    // The size a picture of `picture` pixels is scaled to for `shown` (never up), before a
    // cover is cropped to its box.
    static QSize scaledSize(QSize picture, Shown shown);
    // The size of the picture a delivered image was made from (its own size when not scaled).
    static QSize pictureSize(const QImage& image);

    // Forgets the decoded pictures (the disk cache stays).
    void clearMemoryCache();
    // Drops both caches and every fetch, and starts over with the cache folder of the standard
    // paths now in force (tests sandbox it).
    void resetForTests();

    // The bounds of what the loader keeps: each cache stays within its own, however long the
    // run. Decoded pictures in memory, by their pixels' bytes:
    static constexpr qint64 kMemoryCacheBytes = 96 * 1024 * 1024;
    // Addresses waiting for their turn to be fetched. Past this the longest waiting is given up
    // (its views show their failure) for the one just asked.
    static constexpr int kMaxPendingPictures = 1024;
    // Addresses refused for their size (declared, too large for their reader, decoded or sent),
    // answered at once for the rest of the run instead of being fetched again. Past this the least
    // recently asked is forgotten.
    static constexpr int kMaxRefusedPictures = 1024;
    // No picture is held beyond this: one announced or arriving larger is abandoned at once.
    static constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
    // Tests use a smaller limit than the product's.
    void setMaxPictureBytesForTests(qint64 bytes) { m_maxPictureBytes = bytes; }
    // No picture takes longer than this, however steadily it trickles in.
    static constexpr int kPictureDeadlineMs = 60000;
    void setPictureDeadlineForTests(int ms) { m_pictureDeadlineMs = ms; }
    // The pictures as fetched, in the cache folder.
    static constexpr qint64 kDiskCacheBytes = 200 * 1024 * 1024;
    static_assert(kDiskCacheBytes > 2 * kMaxPictureBytes);
    // Pictures downloading or decoding at once, across hosts: with each up to the size limit,
    // this bounds the memory pictures in flight can take.
    static constexpr int kMaxFetches = 6;
    // How far the network thread reads ahead of the loader.
    static constexpr qint64 kReadAheadBytes = 256 * 1024;
    // No view shows more than this: a picture whose header declares more is not decoded.
    // The decoded size is checked too: a header can lie (a GIF's screen can be far larger than
    // its first frame).
    static constexpr int kMaxPictureSide = 4096;
    static constexpr qint64 kMaxPicturePixels = 16'000'000;
    // What one decoded picture may allocate: the pixel limit at four bytes a pixel.
    static constexpr int kDecodeAllocationMiB = 64;
    static_assert(kMaxPicturePixels * 4 <= qint64(kDecodeAllocationMiB) * 1024 * 1024);

    // Tests hold arrived pictures before their decoding starts, to see the budget count them.
    void holdDecodingForTests(bool hold);
    int decodingForTests() const { return m_decoding; }
    // How many times a picture's pixels have been read by a reader since the process started.
    static int readsForTests();
    int pendingForTests() const { return int(m_queue.size()); }
    int refusedForTests() const { return int(m_refused.size()); }
    bool isRefusedForTests(const QString& url) const { return m_refused.contains(url); }
    // Tests use smaller bounds than the product's (taking effect for what comes next).
    void setMemoryCacheBytesForTests(qint64 bytes) { m_memory.setMaxCost(bytes); }
    void setMaxPendingForTests(int count) { m_maxPending = count; }
    void setMaxRefusedForTests(int count) { m_refused.setMaxCost(count); }
    void setDiskCacheBytesForTests(qint64 bytes);

private:
    ImageLoader();
    void setUpNetwork();
    qint64 diskCacheLimit() const;
    void finished(QNetworkReply* reply);
    // Hands `image` (null: the picture failed) to every view waiting for `url`.
    void deliver(const QString& url, const QImage& image);
    // Decodes the bytes once for each way the views waiting for `url` show it.
    void decode(const QString& url, const QByteArray& bytes);
    // Returns whether views asked meanwhile for other sizes that only decoding it again serves.
    bool decoded(const QString& url, const QList<Shown>& shown, const QList<QImage>& images, QSize refused);
    // Remembers that `url` was refused for its size: it is not fetched again.
    void refuse(const QString& url);
    static QString memoryKey(const QString& url, Shown shown);

    struct Waiter {
        QPointer<QObject> receiver;
        Callback callback;
        Shown shown;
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
    // Drops the asks of views gone, and addresses nobody waits for any more.
    void dropUnwanted();
    // Keeps the addresses waiting for a place within their bound.
    void boundQueue();

    QNetworkAccessManager* m_network = nullptr;
    qint64 m_maxPictureBytes = kMaxPictureBytes;
    int m_pictureDeadlineMs = kPictureDeadlineMs;
    QCache<QString, QImage> m_memory;
    // Addresses refused for their size, each costing one.
    QCache<QString, QSize> m_refused;
    int m_maxPending = kMaxPendingPictures;
    qint64 m_diskCacheBytes = kDiskCacheBytes;
    // Who waits for each address, fetched or still in the queue.
    QHash<QString, QList<Waiter>> m_waiters;
    // Addresses waiting for a place, in the order they were asked for.
    QList<QString> m_queue;
    QHash<QNetworkReply*, Fetch> m_fetches;
    // Pictures arrived and being decoded: they hold their bytes, so they count against the
    // budget as downloads do.
    int m_decoding = 0;
    bool m_holdDecoding = false;
    QList<std::function<void()>> m_heldDecoding;
    bool m_startScheduled = false;
    // Decoding takes its own threads: a picture never waits behind answers being parsed, nor
    // they behind it.
    QThreadPool m_decoders;
};
