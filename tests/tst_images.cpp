#include "test_env.h"
#include "views/project/cache_image.h"
#include "views/project/image_loader.h"
#include "views/project/vora_placeholder_image.h"

#include "tools/log.h"

#include <QScopeGuard>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <algorithm>
#include <limits>

using State = NetworkImageView::State;

namespace {
// What the layers between a sender and the loader (socket buffers on both sides) may hold when
// the loader stops reading.
constexpr qint64 kBufferedBytes = 8 * 1024 * 1024;
} // namespace

// The picture loader and its two views against the stand-in service.
class TestImages : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Server> m_server;
    // A hostile server sends from a thread of its own, as a remote one would: on the loader's
    // thread it could only send while the loader let it.
    standin::ServerThread m_hostile;

    QString address(const QString& name) const { return m_server->origin() + QStringLiteral("/images/") + name; }
    int fetches(const QString& name) const { return int(m_server->requestsTo(QStringLiteral("/images/") + name).size()); }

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
        QVERIFY(m_hostile.start());
    }
    void init()
    {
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
        QCOMPARE(view->image().size(), QSize(400, 225));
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
    // network thread stops with it instead of reading on into memory. Whatever the time, the
    // host can send no more meanwhile than the buffers between hold.
    void picturesAreNotReadAheadOfTheLoader()
    {
        auto view = poster(m_hostile->origin() + QStringLiteral("/hostile/endless?type=image/png"));
        const auto sent = [this] { return m_hostile->streams().isEmpty() ? 0 : m_hostile->streams().first().bytesSent; };
        const QDeadlineTimer bound(30000);
        while (sent() < 1024 * 1024 && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(view->state() == State::loading);
        const qint64 before = sent();
        QThread::msleep(1000); // the loader's thread does something else meanwhile
        const qint64 whileBusy = sent() - before;
        QVERIFY2(whileBusy <= kBufferedBytes, qPrintable(QString::number(whileBusy)));
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 30000);
        QCOMPARE(view->state(), State::failed);
        QTRY_VERIFY_WITH_TIMEOUT(m_hostile->streams().first().closed, 20000);
        QVERIFY2(sent() <= ImageLoader::kMaxPictureBytes + kBufferedBytes, qPrintable(QString::number(sent())));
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
        if (loads) QCOMPARE(view->image().size(), QSize(width, height));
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
        QVERIFY(!ImageLoader::instance().cached(address(QStringLiteral("poster-d.png"))).isNull());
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
