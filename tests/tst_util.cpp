/*
 * Unit tests for the utility, file, storage, encryption and memory-policy helpers, run against a
 * temporary documents folder and a fake device-identifier layer. initTestCase registers the fake
 * once with platform::Services and keeps a plain pointer to steer its answer. init resets
 * preferences, makes a fresh temporary directory and points the documents locator at its Documents
 * subfolder, so each test starts with no stored identifiers or files. Asynchronous helpers return
 * QCoro tasks, which the tests block on with QCoro::waitFor. The allocator tests read glibc's
 * mallinfo2 counters and are skipped elsewhere and under AddressSanitizer.
 */
#include "platform/memory_policy.h"
#include "platform/platform_services.h"
#include "standin_server.h"
#include "test_env.h"
#include "tools/file_util.h"
#include "tools/hex_color.h"
#include "tools/storage.h"
#include "tools/storages.h"
#include "tools/util.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// A device-identifier layer that answers what the test says and counts the questions.
class FakeDeviceInfo final : public platform::DeviceInfo {
public:
    // Returned unchanged by deviceId; std::nullopt stands for a platform that has no identifier to
    // give.
    std::optional<QString> answer;
    // Incremented on every deviceId call and set back to zero in init, so each row counts only its
    // own questions.
    int asked = 0;
    QCoro::Task<std::optional<QString>> deviceId() override
    {
        ++asked;
        co_return answer;
    }
};

QByteArray decryptWithStandinKey(const QByteArray& cipher)
{
    // The key sits one level above the fixtures directory; cleanPath folds the "/.." away.
    QFile file(QDir::cleanPath(standin::Server::fixturesDir() + QStringLiteral("/../keys/private.pem")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray pem = file.readAll();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return {};
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    QByteArray out;
    size_t length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    // The first EVP_PKEY_decrypt, with a null output buffer, only reports an upper bound for the
    // plaintext length in length.
    if (EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
        EVP_PKEY_decrypt(ctx, nullptr, &length, in, size_t(cipher.size())) > 0) {
        // The buffer is sized to that bound, and after the second call it is cut to the length
        // actually written.
        out.resize(qsizetype(length));
        if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length, in, size_t(cipher.size())) > 0)
            out.truncate(qsizetype(length));
        else
            out.clear();
    }
    // Both the context and the key are freed on every path that reaches here, including a failed
    // decryption.
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    return out;
}

} // namespace

class TestUtil : public QObject {
    Q_OBJECT

    FakeDeviceInfo* m_device = nullptr;
    // Replaced in each init; QTemporaryDir removes its directory when deleted, so the previous
    // test's files go with it.
    std::unique_ptr<QTemporaryDir> m_documents;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        auto device = std::make_unique<FakeDeviceInfo>();
        m_device = device.get();
        // Ownership passes to platform::Services; m_device stays only as a handle for setting the
        // answer and reading the count.
        platform::Services::registerDeviceInfo(std::move(device));
    }
    void init()
    {
        testenv::resetPreferences();
        m_documents = std::make_unique<QTemporaryDir>();
        const QString documents = m_documents->path() + QStringLiteral("/Documents");
        // Documents is a subfolder that init does not create, so the tests see how the code under
        // test makes it.
        FileUtil::setDocumentsLocatorForTests([documents] { return documents; });
        m_device->asked = 0;
    }
    // An empty function replaces the locator so none keeps pointing into the directory that the
    // next init deletes.
    void cleanup() { FileUtil::setDocumentsLocatorForTests({}); }

    void md5()
    {
        QCOMPARE(Util::md5String(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(Util::md5String(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        // UTF-8 bytes of the text, not UTF-16.
        QCOMPARE(Util::md5String(QStringLiteral("澜昱")),
                 QString::fromLatin1(QCryptographicHash::hash("澜昱", QCryptographicHash::Md5).toHex()));
    }

    void containsChinese_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("latin") << "Hello World 123" << false;
        QTest::newRow("empty") << "" << false;
        // Rows cover a character at the end of the text and at both ends of the range checked;
        // fullwidth punctuation and kana alone must not count.
        QTest::newRow("one at the end") << "abc视" << true;
        QTest::newRow("first of range") << "x一" << true;
        QTest::newRow("last of range") << "龥" << true;
        QTest::newRow("fullwidth punctuation only") << "，。！" << false;
        QTest::newRow("japanese kana") << "カタカナ" << false;
    }
    void containsChinese()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Util::containsChinese(text), expected);
    }

    void hexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Six hex digits give an opaque colour (alpha 255); with eight, the first pair is alpha,
        // as in "#991F1F1F" giving alpha 0x99 over 1F,1F,1F. The leading '#' is optional.
        QTest::newRow("#FFFFFF") << "#FFFFFF" << QColor(255, 255, 255, 255);
        QTest::newRow("#1F1F1F") << "#1F1F1F" << QColor(0x1F, 0x1F, 0x1F, 255);
        QTest::newRow("1F1F1F") << "1F1F1F" << QColor(0x1F, 0x1F, 0x1F, 255);
        QTest::newRow("#991F1F1F") << "#991F1F1F" << QColor(0x1F, 0x1F, 0x1F, 0x99);
        QTest::newRow("alpha without #") << "801D1D22" << QColor(0x1D, 0x1D, 0x22, 0x80);
        QTest::newRow("accent") << "#FFE91808" << QColor(0xE9, 0x18, 0x08, 0xFF);
        QTest::newRow("not hex") << "#GGGGGG" << QColor();
    }
    void hexColor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const QColor got = HexColor::fromHex(text);
        // Validity is compared first, and rgba only for valid colours, so the "not hex" row only
        // needs fromHex to return an invalid colour.
        QCOMPARE(got.isValid(), color.isValid());
        if (color.isValid()) QCOMPARE(got.rgba(), color.rgba());
    }

    void deviceIdentifier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("platformId");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("storedAfter");
        // A stored "deviceId" is returned without asking the platform (asked stays 0). Otherwise
        // the platform answer is trimmed and stored, and a missing or blank answer leaves both
        // result and storage empty.
        QTest::newRow("stored wins") << "X1" << std::optional<QString>("Y2") << "X1" << 0 << "X1";
        QTest::newRow("platform trimmed") << "" << std::optional<QString>("  ab-12 \n") << "ab-12" << 1 << "ab-12";
        QTest::newRow("platform has none") << "" << std::optional<QString>() << "" << 1 << "";
        QTest::newRow("platform blank") << "" << std::optional<QString>("   ") << "" << 1 << "";
    }
    void deviceIdentifier()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, platformId);
        QFETCH(QString, expected);
        QFETCH(int, asked);
        QFETCH(QString, storedAfter);
        // Preferences were reset in init, so leaving the key unset is how the rows model "nothing
        // stored".
        if (!stored.isEmpty()) Storages::setString(QStringLiteral("deviceId"), stored);
        m_device->answer = platformId;
        QCOMPARE(QCoro::waitFor(Util::getDeiviceId()), expected);
        QCOMPARE(m_device->asked, asked);
        QCOMPARE(Storages::getString(QStringLiteral("deviceId")), storedAfter);
    }

    void installIdentifierRoundTrip()
    {
        // With no data file yet the answer is an empty string, not std::nullopt.
        QCOMPARE(QCoro::waitFor(Storage::getPrivateData()), std::optional<QString>(QString()));
        const auto first = QCoro::waitFor(Util::getInstallid());
        QVERIFY(first);
        QCOMPARE(QUuid::fromString(*first).version(), QUuid::Random);
        // 36 characters is the braceless form of a UUID.
        QCOMPARE(first->size(), 36);
        // It lives in the documents folder, not in the preferences: a reset keeps it.
        testenv::resetPreferences();
        QCOMPARE(QCoro::waitFor(Util::getInstallid()), first);
        QCOMPARE(QCoro::waitFor(Storage::getPrivateData()), first);

        const QString path = m_documents->path() + QStringLiteral("/Documents/vora_data.dat");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds one line: the key, a colon, the identifier and a newline.
        QCOMPARE(file.readAll(), QByteArray("appname_appver_installid:") + first->toUtf8() + "\n");
        // The mask covers group and other read and write bits; none may be set.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    void concurrentFirstCallsShareOneIdentifier()
    {
        // Both calls are made before either is awaited; they must agree on one identifier and
        // write only one line.
        auto a = Util::getInstallid();
        auto b = Util::getInstallid();
        const auto first = QCoro::waitFor(a);
        const auto second = QCoro::waitFor(b);
        QVERIFY(first && !first->isEmpty());
        QCOMPARE(second, first);
        QFile file(m_documents->path() + QStringLiteral("/Documents/vora_data.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("appname_appver_installid"), 1);
    }

    void installIdentifierLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The value is what follows the last colon, so "a:b-1" yields "b-1"; the first matching
        // line wins and no match yields an empty string.
        QTest::newRow("after the last colon") << QByteArray("appname_appver_installid:a:b-1\n") << "b-1";
        QTest::newRow("first matching line") << QByteArray("other:1\nappname_appver_installid:first\n"
                                                           "appname_appver_installid:second\n")
                                             << "first";
        QTest::newRow("no matching line") << QByteArray("something:else\n") << "";
    }
    void installIdentifierLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QVERIFY(QDir().mkpath(m_documents->path() + QStringLiteral("/Documents")));
        QFile file(m_documents->path() + QStringLiteral("/Documents/vora_data.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(QCoro::waitFor(Storage::getPrivateData()), std::optional<QString>(expected));
        // Setting a new identifier keeps the existing content at the start of the file rather than
        // rewriting it.
        QVERIFY(QCoro::waitFor(Storage::setPrivateData(QStringLiteral("new-id"))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(content));
    }

    void foldersAreOwnerOnly()
    {
        const QString sqlite = QCoro::waitFor(FileUtil::appSqlitePath());
        QCOMPARE(sqlite, m_documents->path() + QStringLiteral("/Documents/RuvuZave"));
        const QString cache = QCoro::waitFor(FileUtil::appDataCenterCachePath());
        QCOMPARE(cache, m_documents->path() + QStringLiteral("/Documents/cacheDataCenter"));
        for (const QString& folder : {sqlite, cache, m_documents->path() + QStringLiteral("/Documents")}) {
            QVERIFY(QFileInfo(folder).isDir());
            // 0x077 covers the group and other permission bits of QFile::Permissions; the folders
            // must have none of them.
            QCOMPARE(QFileInfo(folder).permissions() & 0x077, QFile::Permissions());
        }
        QVERIFY(QCoro::waitFor(FileUtil::writeToFile(QStringLiteral("r1.txt"), QStringLiteral("上报"))));
        // writeToFile puts the named file into the cache folder; fileExits is true for that file
        // but false for the folder itself.
        QVERIFY(FileUtil::fileExits(cache + QStringLiteral("/r1.txt")));
        QVERIFY(!FileUtil::fileExits(cache));
        // The second write replaces the content: the file reads "b", not the first text followed
        // by "b".
        QVERIFY(QCoro::waitFor(FileUtil::writeToFile(QStringLiteral("r1.txt"), QStringLiteral("b"))));
        QFile written(cache + QStringLiteral("/r1.txt"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("b"));
    }

    void reportFileNamesStayInTheCacheFolder()
    {
        // Names that climb out with "..", contain a separator or are empty are all refused.
        for (const QString& name : {QStringLiteral("../escape.txt"), QStringLiteral("a/b"), QStringLiteral(".."),
                                    QString()})
            QVERIFY2(!QCoro::waitFor(FileUtil::writeToFile(name, QStringLiteral("x"))), qPrintable(name));
        // "../escape.txt" would land directly in Documents if it had been accepted.
        QVERIFY(!QFileInfo::exists(m_documents->path() + QStringLiteral("/Documents/escape.txt")));
    }

    void noDocumentsFolder_data()
    {
        QTest::addColumn<QString>("answer");
        // An empty, root or relative answer counts as having no documents folder: every derived
        // path is empty, writes fail and no identifier is made.
        QTest::newRow("empty") << "";
        QTest::newRow("root") << "/";
        QTest::newRow("relative") << "Documents";
    }
    void noDocumentsFolder()
    {
        QFETCH(QString, answer);
        FileUtil::setDocumentsLocatorForTests([answer] { return answer; });
        QCOMPARE(QCoro::waitFor(FileUtil::getApplicationDocumentsDirectoryPath()), QString());
        QCOMPARE(QCoro::waitFor(FileUtil::appSqlitePath()), QString());
        QCOMPARE(QCoro::waitFor(FileUtil::appDataCenterCachePath()), QString());
        QVERIFY(!QCoro::waitFor(FileUtil::writeToFile(QStringLiteral("r.txt"), QStringLiteral("x"))));
        QCOMPARE(QCoro::waitFor(Util::getInstallid()), std::nullopt);
        // Nothing may be created under the root or, for the relative answer, in the working
        // directory.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/RuvuZave")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/cacheDataCenter")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("Documents")));
    }

    void encryptionMatchesTheServiceKey()
    {
        for (const QString& plain : {QStringLiteral("Passw0rd!"), QStringLiteral("密码123"), QString()}) {
            const auto encoded = QCoro::waitFor(Util::encodeString(plain));
            QVERIFY(encoded);
            // Strict Base64 decoding makes malformed output fail the test instead of decoding to
            // partial bytes.
            const QByteArray cipher = QByteArray::fromBase64(encoded->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            QVERIFY(!cipher.isEmpty());
            // The plaintext is the UTF-8 bytes of the text; the empty string must round-trip to an
            // empty array.
            QCOMPARE(decryptWithStandinKey(cipher), plain.toUtf8());
        }
        // PKCS #1 v1.5 pads at random: the same text never encrypts the same way twice.
        QVERIFY(QCoro::waitFor(Util::encodeString(QStringLiteral("a"))) !=
                QCoro::waitFor(Util::encodeString(QStringLiteral("a"))));
        // Too long for one RSA block: a failure, not a crash or a truncated secret.
        QCOMPARE(QCoro::waitFor(Util::encodeString(QString(1000, QLatin1Char('x')))), std::nullopt);
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("custom scheme") << "vora://pay";
        QTest::newRow("no host") << "https://";
        QTest::newRow("empty") << "";
    }
    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, address);
        // Each refused address yields the message "Could not launch " followed by the address
        // itself.
        QCOMPARE(QCoro::waitFor(Util::jumpLaunchURL(address)),
                 std::optional<QString>(QStringLiteral("Could not launch ") + address));
    }

    void creditSkipping()
    {
        // Off by default after a preference reset.
        QVERIFY(!Util::operatorMovieJumpHeadTipIsAllowed());
        Util::saveOperatorMovieJumpHeadTipIsAllowed(true);
        QVERIFY(Util::operatorMovieJumpHeadTipIsAllowed());
        Util::saveOperatorMovieJumpHeadTipIsAllowed(false);
        // Turning it off stores the integer 0 rather than removing the key.
        QCOMPARE(Storages::getInt(QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed")), 0);
        QVERIFY(!Util::operatorMovieJumpHeadTipIsAllowed());
    }

    void smallAnswers()
    {
        // The hardware name expected on the platform these tests run on.
        QCOMPARE(Util::KHWName(), QStringLiteral("Linux"));
        QCOMPARE(QCoro::waitFor(Util::getVirtualLoginUUID()), QString());
        Storages::setString(QStringLiteral("kVirtualLoginUUID"), QStringLiteral("d_1.0"));
        QCOMPARE(QCoro::waitFor(Util::getVirtualLoginUUID()), QStringLiteral("d_1.0"));
        // No Wi-Fi layer registered: no access point.
        QCOMPARE(QCoro::waitFor(Util::getMacAddress()), QString());
        Storages::setString(QStringLiteral("kLastLogoutFileName"), QStringLiteral("x"));
        // The key remains present afterwards but holds an empty string.
        Util::setLastLououtFileName();
        QVERIFY(Storages::contains(QStringLiteral("kLastLogoutFileName")));
        QCOMPARE(Storages::getString(QStringLiteral("kLastLogoutFileName")), QString());
    }

    // A block of a picture's size is mapped on its own and unmapped when freed, even after a far
    // larger block came and went: left to itself the C library takes the largest block freed as
    // its new threshold and carves smaller ones out of its heaps, where what they leave stays
    // resident.
    void largeBlocksGoBackWhenFreed()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the C library's own allocator only");
#else
        platform::applyMemoryPolicy();
        // volatile keeps the allocation and free from being optimized away. Freeing 8 MiB first is
        // what would otherwise raise the C library's mapping threshold.
        void* volatile large = std::malloc(8 * 1024 * 1024);
        std::free(large);
        // hblkhd is the number of bytes held in separately mapped blocks.
        const size_t mappedBefore = mallinfo2().hblkhd;
        void* volatile picture = std::malloc(400 * 225 * 4);
        QVERIFY(picture);
        // 400 × 225 × 4 = 360000 bytes must appear as a mapped block, and vanish again when freed.
        QVERIFY(mallinfo2().hblkhd >= mappedBefore + 400 * 225 * 4);
        std::free(picture);
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
#endif
    }

    // While a window composes with OpenGL, a block of its image's size comes from the heap and,
    // freed, stays there for the next flush instead of being mapped afresh each time; once it
    // stops, such blocks are mapped on their own again. A block of exactly the held size is one of
    // them (its bookkeeping comes on top), up to the largest the C library can keep in a heap.
    void windowSizedBlocksHeldWhileComposing_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<qint64>("block");
        // 1920 × 1080 × 4 = 8294400 bytes; the smaller row asks for 1280 × 720 × 4 = 3686400.
        constexpr qint64 k1080 = 1920 * 1080 * 4;
        QTest::newRow("a smaller window") << k1080 << qint64(1280 * 720 * 4);
        QTest::newRow("exactly the held size") << k1080 << k1080;
        QTest::newRow("exactly the largest held size") << qint64(platform::kLargestHeldBlockBytes)
                                                       << qint64(platform::kLargestHeldBlockBytes);
        QTest::newRow("a screen larger than is held") << qint64(64LL * 1024 * 1024)
                                                      << qint64(platform::kLargestHeldBlockBytes);
    }
    void windowSizedBlocksHeldWhileComposing()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the C library's own allocator only");
#else
        QFETCH(qint64, held);
        QFETCH(qint64, block);
        const size_t image = size_t(block);
        platform::applyMemoryPolicy();
        platform::holdWindowSizedBlocks(held);
        const size_t mappedBefore = mallinfo2().hblkhd;
        void* volatile first = std::malloc(image);
        QVERIFY(first);
        // An unchanged hblkhd shows the block came from the heap, not from a new mapping.
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
        std::free(first);
        // fordblks counts free bytes kept in the heap; after the free it must hold at least the
        // block's size.
        QVERIFY(mallinfo2().fordblks >= image);
        void* volatile second = std::malloc(image);
        QVERIFY(second);
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
        std::free(second);

        // Once it stops, what the heap kept goes back with the release that follows.
        const int releases = platform::freedMemoryReleases();
        platform::holdWindowSizedBlocks(0);
        // Polls the event loop for up to 60 seconds until a release has run after the hold was
        // lifted.
        QTRY_VERIFY_WITH_TIMEOUT(platform::freedMemoryReleases() > releases, 60000);
        void* volatile after = std::malloc(image);
        QVERIFY(after);
        // With the hold lifted, a block of the same size is mapped on its own again and unmapped
        // when freed.
        QVERIFY(mallinfo2().hblkhd >= mappedBefore + image);
        std::free(after);
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
#endif
    }

    // Releases asked for in a burst (a page closing frees over several turns) make one.
    void freedMemoryReleasesCoalesce()
    {
        const int before = platform::freedMemoryReleases();
        // Five requests in a row must produce exactly one release, and a later request one more.
        for (int i = 0; i < 5; ++i) platform::releaseFreedMemorySoon();
        QTRY_COMPARE_WITH_TIMEOUT(platform::freedMemoryReleases(), before + 1, 60000);
        platform::releaseFreedMemorySoon();
        QTRY_COMPARE_WITH_TIMEOUT(platform::freedMemoryReleases(), before + 2, 60000);
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestUtil)
#include "tst_util.moc"
