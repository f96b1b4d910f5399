#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// Identifiers, digests, encryption and small platform questions shared by the whole client.
class Util {
public:
    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    static QString md5String(const QString& text);

    // The platform device identifier, trimmed, cached under "deviceId"; "" when the platform
    // has none (then nothing is stored).
    static QCoro::Task<QString> getDeiviceId();
    // The install identifier of "vora_data.dat", made (UUID v4) on first use. Concurrent first
    // calls share one identifier. Nothing when the documents folder cannot be used.
    static QCoro::Task<std::optional<QString>> getInstallid();
    // The stored virtual-login identifier; "" when none is stored.
    static QCoro::Task<QString> getVirtualLoginUUID();
    // BSSID of the Wi-Fi access point; "" when there is none.
    static QCoro::Task<QString> getMacAddress();

    // "Mac", "Windows", "iOS", "Android", "Linux", or "".
    static QString KHWName();
    // True when the text holds a character from U+4E00 to U+9FA5.
    static bool containsChinese(const QString& text);
    // Physical size of the main view in pixels as "<width>*<height>", each a real number
    // with its decimal part ("1920.0*1080.0"); "" when there is no main view yet.
    static QString getDeviceResolution();

    // Opens an http or https address in the browser. Nothing on success, else the failure
    // text "Could not launch <address>".
    static QCoro::Task<std::optional<QString>> jumpLaunchURL(const QString& address);
    // Hands a web address to the system browser; when that cannot be done (no browser, or not
    // an http or https address) the viewer is told so with a toast, also when the opener fails
    // only after this has answered. True when a browser took it.
    static QCoro::Task<bool> openInBrowser(QUrl url);
    static inline const QString kBrowserFailedText = QStringLiteral("无法打开网页，请检查系统的默认浏览器设置");

    // RSA (PKCS #1 v1.5) with the public key of the ":/key/public.pem" asset, as Base64.
    // Nothing when the key cannot be read or the text does not fit.
    static QCoro::Task<std::optional<QString>> encodeString(const QString& text);

    // The credit-skipping switch ("KSetOperatorMovieJumpHeadTipIsAllowed" == 1).
    static bool operatorMovieJumpHeadTipIsAllowed();
    static void saveOperatorMovieJumpHeadTipIsAllowed(bool allowed);

    // Stores "" under "kLastLogoutFileName".
    static void setLastLououtFileName();
};
