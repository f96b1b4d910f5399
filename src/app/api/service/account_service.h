#pragma once

#include "api/knetwork_tool.h"
#include "api/request_params.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// One answer of the account (SSO) service or a passport call, typed the way the screens read
// it: the transport failure (code and message), or the body and whether it came as text.
// Only a text body counts; inside it every member keeps its JSON type, so the number 0 and the
// text "0" stay apart. A body that is no whole JSON object, text or decoded, is a failure (-1)
// like a transport one.
struct AccountReply {
    std::optional<int> failureCode; // set on a failure: 1000 offline, -1 otherwise
    QString failureMessage;
    bool isText = false;            // the body arrived as text (not decoded by the client)
    JsonValue object;               // the text decoded as a JSON object; null otherwise

    bool failed() const { return failureCode.has_value(); }
    // A text body that holds a JSON object.
    bool counts() const { return isText && object.is_object(); }

    // `key` (of the top level, or of `bean` with the beanX forms) is a JSON number equal to n.
    bool numberIs(const char* key, qint64 n) const;
    bool beanNumberIs(const char* key, qint64 n) const;
    // `key` is a JSON text equal to `text`.
    bool textIs(const char* key, const QString& text) const;
    // The JSON text of `key`; "" when absent or of another type.
    QString text(const char* key) const;
    QString beanText(const char* key) const;
    // The `message` member when it is a text; absent otherwise (a toast then shows nothing).
    std::optional<QString> message() const;
    // `bean` when it is a non-empty object.
    const JsonValue* bean() const;

    bool succeeded() const { return counts() && numberIs("errorCode", 0); }
    bool needsCaptcha() const { return counts() && numberIs("errorCode", 1149); }

    // A reply built from a delivered body (tests use it to feed typed bodies).
    static AccountReply fromBody(const HttpBody& body);
    static AccountReply fromFailure(int code, const QString& message);
};

// The account-service requests and the password sign-in, each in its fixed parameter order,
// signed as the service expects: `TK` in the account form over the address for the SSO host,
// the API form over the query for the passport call; the captcha picture is not signed.
class AccountService {
public:
    static constexpr auto kPlat = "vora_cn_1601";
    static constexpr auto kSsoVersion = "3.0";

    // The SSO host's address of `path` ("" host when not configured: the request then fails).
    static QString ssoUrl(const QString& path);

    static QCoro::Task<AccountReply> requestQrcodeWithTk();
    static QCoro::Task<AccountReply> checkScanQrCodeResultWithTk(QString guid);
    static QCoro::Task<AccountReply> getCheckMobileUrl(QString mobile);
    // The SMS code; the captcha values are sent only when both are non-empty.
    static QCoro::Task<AccountReply> getRequestSMS(QString mobile, QString action, QString captchaId,
                                                    QString captchaValue);
    static QCoro::Task<AccountReply> mobileShortRegAndLogin(QString mobile, QString code);
    // The password is sent as its MD5.
    static QCoro::Task<AccountReply> getIsweak(QString password);
    // The password is encrypted (RSA PKCS #1 v1.5 under the application's public key, Base64).
    // A failed encryption sends nothing and reads as a transport failure.
    static QCoro::Task<AccountReply> doRegister(QString mobile, QString password, QString code);
    static QCoro::Task<AccountReply> postGeetestShow();
    // Password sign-in through the passport call "newLogin".
    static QCoro::Task<AccountReply> passwordLogin(QString loginname, QString password);

    // The query and form of the password sign-in (what the request carries).
    static ParamMap passwordLoginQuery();
    static QString passwordLoginSign(const QString& loginname, const QString& password, const QString& devid);

    // The terms page and the password-reset page, opened in the browser.
    static QString termsUrl();
    static QString backPasswordUrl();
};
