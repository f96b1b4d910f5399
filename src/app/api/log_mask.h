#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

// The one place where secrets are masked before anything reaches the log: session and profile
// tokens, signatures, passwords, SMS codes, captcha answers, account names, user keys and the
// CDN play token, in addresses, form bodies, headers and answers.
//
// Keys are judged by what their name means, not by one spelling: a name is secret when, in any
// case, it holds one of the fragments of kSecretNames, or equals one of its whole names. A new
// secret field is one more row there.
namespace LogMask {

inline constexpr auto kMask = "******";

struct SecretName {
    const char* text;
    // Only the whole name counts: the text is also part of harmless names ("code" in "pcode").
    bool wholeNameOnly = false;
    // In an answer's JSON a number under this name is a status ("code":0 of an envelope), kept
    // readable; a text or any other value is still replaced. The secret of this name only ever
    // goes out, in a query or form, where it is always replaced.
    bool answerNumberKept = false;
};

inline constexpr SecretName kSecretNames[] = {
    {"token"},          // SSOTK, access_token, X-Auth-Token, the CDN play token
    {"tk"},             // TK, sso_tk
    {"session"},        // session ids and cookies
    {"ticket"},
    {"passw"},          // password, passwd
    {"pwd"},
    {"secret"},
    {"sign"},           // sign, signature
    {"auth"},           // Authorization, Proxy-Authorization
    {"cookie"},         // Cookie, Set-Cookie, Set-Cookie2
    {"userkey"},        // the purchase page's user key
    {"user_key"},
    {"captcha"},        // captchaId, captchaValue of the slide captcha
    {"mobile"},         // the typed mobile number of SMS sign-in and registration
    {"loginname"},      // the account name of registration
    {"code", true, true}, // the SMS code of sign-in and registration
    {"smscode"},        // the same under its longer names
    {"sms_code"},
};

// A query, form or JSON key, or a header name, whose value never reaches the log.
bool isSecretKey(QStringView name);

// An address or a query/form text: the values of the secret keys and any user information
// of an address are replaced.
QString maskQuery(const QString& text);
// A header value: replaced whole for a secret header name; the secret values of an address in
// any other header ("Location") are replaced.
QString maskHeader(const QByteArray& name, const QString& value);
// An answer text (JSON or key=value): the values of the secret keys are replaced, also inside
// texts that are themselves JSON or an address.
QString maskAnswer(const QString& text);
// An answer body for the log: its first kExcerptBytes masked, then "… (N bytes)" when longer, so
// that a large body costs the UI thread little.
inline constexpr qsizetype kExcerptBytes = 4096;
QString answerExcerpt(const QByteArray& body);

} // namespace LogMask
