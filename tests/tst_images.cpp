#include "test_env.h"
#include "views/project/cache_image.h"
#include "views/project/image_loader.h"
#include "views/project/vora_placeholder_image.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using State = NetworkImageView::State;

// The picture loader and its two views against the stand-in service.
class TestImages : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Server> m_server;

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
    }
    void init()
    {
        ImageLoader::instance().resetForTests();
        m_server->clearRequests();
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
    // more is cut off, and the view shows its failure.
    void picturesHaveASizeLimit_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loads");
        QTest::newRow("endless bytes") << "/hostile/endless?type=image/png" << false;
        QTest::newRow("announced too large") << "/hostile/endless?type=image/png&length=104857600" << false;
        QTest::newRow("a poster below the limit") << "/images/poster-e.png" << true;
    }
    void picturesHaveASizeLimit()
    {
        QFETCH(QString, path);
        QFETCH(bool, loads);
        ImageLoader::instance().setMaxPictureBytesForTests(256 * 1024);
        const auto restore = qScopeGuard([] { ImageLoader::instance().setMaxPictureBytesForTests(ImageLoader::kMaxPictureBytes); });
        auto view = poster(m_server->origin() + path);
        QTRY_VERIFY_WITH_TIMEOUT(view->state() != State::loading, 20000);
        QCOMPARE(view->state(), loads ? State::loaded : State::failed);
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
