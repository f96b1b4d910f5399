/*
 * Small client-wide helpers, all static members of Util: identifiers read from or cached in
 * storage, an MD5 digest, RSA encryption with a bundled public key, platform and screen facts, and
 * opening web addresses in the system browser. The asynchronous helpers are QCoro tasks.
 * getInstallid lets its callers through one process-wide lock in turn, so a first identifier is
 * made only once. jumpLaunchURL parses strictly and hands the address to openInBrowser, which
 * alone shows the failure toast.
 */
#include "tools/util.h"

#include "generated/json/base/json_value.h"
#include "platform/platform_services.h"
#include "tools/async_lock.h"
#include "tools/log.h"
#include "tools/storage.h"
#include "tools/storages.h"
#include "tools/toast.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <QWindow>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

const QString kDeviceId = QStringLiteral("deviceId");
const QString kJumpHeadTip = QStringLiteral("KSetOperatorMovieJumpHeadTipIsAllowed");
const QString kLastLogoutFileName = QStringLiteral("kLastLogoutFileName");

// A function-local static, so one lock is built on first use and shared by every getInstallid call
// in the process.
AsyncLock& installIdLock()
{
    static AsyncLock lock;
    return lock;
}

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// Encrypts in one PKCS #1 v1.5 operation, so the input must fit one block. A 2048-bit key gives
// 256 bytes out and takes at most 245 bytes in (256 minus 11 bytes of padding). Longer input makes
// EVP_PKEY_encrypt fail and the result is nothing. Each OpenSSL object sits in a unique_ptr, so
// every early return frees it.
std::optional<QByteArray> rsaEncrypt(const QByteArray& pem, const QByteArray& plain)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio) return std::nullopt;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    size_t outLength = 0;
    // The first call passes no output buffer and only reports the size needed. The second writes
    // into a buffer of that size and may report a shorter final length, hence the truncate.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLength, in, size_t(plain.size())) <= 0) return std::nullopt;
    QByteArray out(qsizetype(outLength), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLength, in,
                         size_t(plain.size())) <= 0)
        return std::nullopt;
    out.truncate(qsizetype(outLength));
    return out;
}

// Real numbers are written with their decimal part, as "1920.0".
QString realText(double value)
{
    return QString::fromStdString(jsonconv::realText(value));
}

} // namespace

QString Util::md5String(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<QString> Util::getDeiviceId()
{
    const QString stored = Storages::getString(kDeviceId);
    if (!stored.isEmpty()) co_return stored;
    const std::optional<QString> platformId = co_await platform::Services::deviceInfo().deviceId();
    // When the platform has no identifier the result is "" and nothing is stored, so the next call
    // asks the platform again.
    if (!platformId) co_return QString();
    const QString trimmed = platformId->trimmed();
    // A blank identifier is as good as none: storing it would pin "" for every later run.
    if (trimmed.isEmpty()) co_return QString();
    Storages::setString(kDeviceId, trimmed);
    co_return trimmed;
}

QCoro::Task<std::optional<QString>> Util::getInstallid()
{
    // Without this two first calls could both find no identifier and each make one.
    const AsyncLock::Guard guard = co_await installIdLock().acquire();
    // Nothing from storage means it could not be read. Then no identifier is made, so an
    // identifier that exists but cannot be read is never replaced.
    const std::optional<QString> stored = co_await Storage::getPrivateData();
    if (!stored) co_return std::nullopt;
    if (!stored->isEmpty()) co_return *stored;
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A failed save is only logged. The caller still gets the new identifier, and the next run,
    // finding none stored, makes a different one.
    if (!co_await Storage::setPrivateData(identifier))
        Log::e(QStringLiteral("install identifier not saved; it lasts for this run only"));
    co_return identifier;
}

QCoro::Task<QString> Util::getVirtualLoginUUID() { co_return (co_await Storage::getString()).value_or(QString()); }

QCoro::Task<QString> Util::getMacAddress()
{
    co_return (co_await platform::Services::wifiInfo().wifiBSSID()).value_or(QString());
}

// Chosen at compile time. Android is tested before Linux because Qt also defines Q_OS_LINUX on
// Android.
QString Util::KHWName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Mac");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_IOS)
    return QStringLiteral("iOS");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("Android");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QString();
#endif
}

bool Util::containsChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5) return true;
    return false;
}

// Takes the top-level widget named "mainWindow" and scales its logical size by the device pixel
// ratio: 1280 by 720 at ratio 1.5 gives "1920.0*1080.0".
QString Util::getDeviceResolution()
{
    const QWidget* view = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("mainWindow")) {
            view = w;
            break;
        }
    }
    if (!view) return QString();
    const double ratio = view->devicePixelRatioF();
    return realText(view->width() * ratio) + QLatin1Char('*') + realText(view->height() * ratio);
}

QCoro::Task<std::optional<QString>> Util::jumpLaunchURL(const QString& address)
{
    const QString failure = QStringLiteral("Could not launch ") + address;
    // StrictMode makes a malformed address invalid; openInBrowser then refuses it and shows the
    // toast itself, and this adds only the failure text.
    if (!co_await openInBrowser(QUrl(address, QUrl::StrictMode))) co_return failure;
    co_return std::nullopt;
}

QCoro::Task<bool> Util::openInBrowser(QUrl url)
{
    // Only web addresses leave the client, whatever the service sends.
    const QString scheme = url.scheme().toLower();
    const bool web =
        url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // A copy of this lambda goes into the opener's late-failure callback, so that callback can
    // still log and toast after this coroutine has returned.
    const auto tellFailed = [](const QString& why) {
        Log::e(QStringLiteral("could not open a page in the browser (%1)").arg(why));
        Toast::showToast(kBrowserFailedText);
    };
    // The opener may fail after it seemed to have handed the page on: the viewer is told then.
    if (web && co_await platform::Services::browserLauncher().openUrl(
                   url, [tellFailed] { tellFailed(QStringLiteral("the opener failed late")); }))
        co_return true;
    tellFailed(web ? QStringLiteral("no browser") : QStringLiteral("not a web address"));
    co_return false;
}

QCoro::Task<std::optional<QString>> Util::encodeString(const QString& text)
{
    QFile asset(QStringLiteral(":/key/public.pem"));
    if (!asset.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("encodeString: public key asset missing"));
        co_return std::nullopt;
    }
    const std::optional<QByteArray> encrypted = rsaEncrypt(asset.readAll(), text.toUtf8());
    if (!encrypted) {
        // Empties OpenSSL's per-thread error queue, so the failure left by rsaEncrypt does not
        // show up in a later OpenSSL call on this thread.
        ERR_clear_error();
        Log::e(QStringLiteral("encodeString: encryption failed"));
        co_return std::nullopt;
    }
    co_return QString::fromLatin1(encrypted->toBase64());
}

bool Util::operatorMovieJumpHeadTipIsAllowed() { return Storages::getInt(kJumpHeadTip) == 1; }

void Util::saveOperatorMovieJumpHeadTipIsAllowed(bool allowed) { Storages::setInt(kJumpHeadTip, allowed ? 1 : 0); }

void Util::setLastLououtFileName() { Storages::setString(kLastLogoutFileName, QString()); }
