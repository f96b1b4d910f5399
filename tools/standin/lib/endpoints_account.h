#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace standin {
class Server;
struct Request;
struct Reply;

// The slide value the client sends when the captcha's piece is lined up with the notch of the
// puzzle it was served, as the client draws both.
int captchaNotchValue();

// What the stand-in account service knows; tests read and set it directly.
struct AccountState {
    QSet<QString> registered;            // numbers with an account
    QHash<QString, QString> passwords;   // number -> password, for the password sign-in
    QHash<QString, QString> codes;       // number -> the last SMS code sent to it
    QHash<QString, QString> codeActions; // number -> the action that code was sent for
    QStringList weakPasswords;           // refused by the weak-password check
    QStringList qrIssued;                // QR codes handed out, oldest first
    QSet<QString> qrScanned;             // codes a test marked as scanned and confirmed
    QString qrTokenWithout;              // a confirmed scan answers without `sso_tk` for this guid
    bool captchaRequired = false;        // code requests need a solved captcha first
    QString captchaId;                   // the puzzle last served
    int captchaAnswer = captchaNotchValue(); // the slide value that solves it, give or take
    int captchaTolerance = 4;
    int captchasServed = 0;
    // Forced answers by path: errorCode and message (a service refusal of any kind).
    QHash<QString, QPair<int, QString>> errors;
    QString lastRegisteredPassword;      // the registration's password after decryption
    QStringList tokensIssued;
    QByteArray profileReply;             // when set, the profile request answers this text
};

AccountState& accountState();
// Back to the sample account: 13800138000 registered with the password "Abc_123456".
void resetAccountState();

void registerAccountEndpoints(Server& server);
// The passport password sign-in ("act" "newLogin" of the user API), and the profile answer a
// test set; nothing for other calls.
std::optional<Reply> accountPassportReply(const Request& request);

// RSA PKCS #1 v1.5 decryption of Base64 text with the test deployment's private key; nothing
// when it does not decrypt.
std::optional<QString> decryptWithTestKey(const QString& base64);
// Signature check of an account-form request: the pairs of its query (GET) or form (POST).
bool accountRequestSigned(const Request& request, const QString& address);

} // namespace standin
