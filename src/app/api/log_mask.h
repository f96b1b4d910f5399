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
// Two nets. The first is by value: every secret the client holds is registered where it enters
// the process (the credential store, a sign-in answer, a typed password or code, the deployment's
// keys), and each of its occurrences is replaced in every line the log writes, whatever text
// surrounds it: raw, percent-encoded once or more (either case of hex), JSON-escaped, or both.
// The second is by name, for secrets the client has not been told about (a signature it makes,
// a token in an answer it has not read yet): a name is secret when, in any case, it holds one
// of the texts of kSecretNames where that row says (see SecretName::Place). A new secret field
// is one more row there. A value found by name is masked by value too, wherever else the same
// text holds it (plain, quoted or encoded), and under a learned name it is registered at once.
namespace LogMask {

inline constexpr auto kMask = "******";

struct SecretName {
    const char* text;
    // Where the text must stand in a name. A name is read as words, split at "_", "-", ".",
    // blanks, camelCase and numbers ("userCenterTVToken" is user, center, tv, token; "usertk2" is
    // usertk, 2; "apisignv2" is apisign, v, 2), and as parts, split at the separators and numbers
    // alone ("sIgn" is one part). Anywhere: inside the name with its separators dropped
    // ("userKey", "user_key", "JSESSIONID"). Edge: at the start or end of a word or a part
    // ("md5sign", "authcode", "usertk", "oauth_verifier", "oauth2code"), or at the start of an
    // ordinary word that other letters come before ("userauthor"), for short texts found inside
    // ordinary names ("tk" of lastKnown and pointKey); not in a word or part that is one of
    // kOrdinaryWords as a whole ("author", "signalStrength", but "authorkey", "codesign").
    // Name: only as the whole name ("code" of pcode).
    // Whatever the rows say, a name of more than one word whose last word is "count" or "type"
    // tells how many or what kind ("sessionCount", "tokenType"), and holds no secret.
    enum class Place { Anywhere, Edge, Name };
    Place place = Place::Anywhere;
    // In an answer's JSON a number under this name is a status ("code":0 of an envelope), kept
    // readable; a text or any other value is still replaced. The secret of this name only ever
    // goes out, in a query or form, where it is always replaced.
    bool answerNumberKept = false;
    // A text under this name in a logged request or answer is a credential that outlives the
    // line: the log registers it as a secret by value (see registerSecret).
    bool learned = false;
};

// Ordinary words that begin or end with an Edge text: a word or part that is one of them names
// no secret ("authorName", "signalStrength", "redesign"); one that only holds one does
// ("codesign", "presign", "passign", "authorkey"). Kept short: a harmless name missing here loses
// its value in the log, which costs less than a secret shown.
inline constexpr const char* kOrdinaryWords[] = {
    "author", "authors", "authority", "coauthor", "signal",   "signals", "signaling",
    "signalling", "design", "redesign", "assign", "reassign", "resign",
};

inline constexpr SecretName kSecretNames[] = {
    {.text = "token", .learned = true},   // access_token, X-Auth-Token, userCenterTVToken, the CDN play token
    {.text = "tk", .place = SecretName::Place::Edge, .learned = true}, // TK, sso_tk, usertk
    {.text = "ssotk", .learned = true},   // SSOTK
    {.text = "session", .learned = true}, // session ids and cookies
    {.text = "ticket", .learned = true},
    {.text = "passw", .learned = true},   // password, passwd
    {.text = "pwd", .learned = true},
    {.text = "secret", .learned = true},
    {.text = "sign", .place = SecretName::Place::Edge}, // sign, md5sign, signKey (made anew each request)
    {.text = "signature"},
    {.text = "auth", .place = SecretName::Place::Edge}, // X-Auth-Token, authCode, authkey, oauth_verifier
    {.text = "authoriz"},                 // Authorization, Proxy-Authorization
    {.text = "authoris"},
    {.text = "authent"},                  // WWW-Authenticate
    {.text = "cookie"},                   // Cookie, Set-Cookie, Set-Cookie2
    {.text = "userkey", .learned = true}, // the purchase page's user key (userkey, userKey, user_key)
    {.text = "captcha"},                  // captchaId, captchaValue of the slide captcha
    {.text = "mobile"},                   // the typed mobile number of SMS sign-in and registration
    {.text = "loginname"},                // the account name of registration
    {.text = "code", .place = SecretName::Place::Name, .answerNumberKept = true}, // the SMS code of sign-in and registration
    {.text = "smscode"},                  // the same under its longer names (smsCode, sms_code)
};

// A query, form or JSON key, or a header name, whose value never reaches the log.
bool isSecretKey(QStringView name);

// Secrets by value. A value shorter than this is not registered: three characters or fewer are
// found all over ordinary log text ("200", "GET", "true"), so that masking them would garble
// every line, and they hide nothing that could not be guessed. SMS codes (six digits), passwords,
// keys and tokens are all longer.
inline constexpr qsizetype kMinSecretLength = 4;
// A text learned from a line (see SecretName::learned) is taken from the first length to the
// second, when it is one word of printable ASCII: shorter texts under such names are states and
// flags ("none", "valid"), longer ones or several words are messages, not credentials.
inline constexpr qsizetype kMinLearnedLength = 8;
inline constexpr qsizetype kMaxLearnedLength = 256;
// At most this many learned texts are kept, the oldest forgotten first; registered ones are all
// kept for the run, also after the sign-out that replaced them (they are still secrets).
inline constexpr int kMaxLearnedSecrets = 64;
// At most this many characters of a value are registered (longer ones are cut there; the masked
// stretch then runs to the end of the value's match of this length).
inline constexpr qsizetype kMaxSecretLength = 4096;

// Registers `value` as a secret for the rest of the run. Safe from any thread; registering a
// value twice costs nothing.
void registerSecret(const QString& value);

// Where a text was cut out of a longer one (an answer's excerpt, a text split across lines):
// there a secret may have been cut, and a piece of one is all that is left of it.
enum class Cut { None = 0, Start = 1, End = 2, Both = Start | End };
// A piece of a secret is masked at a cut only from this many bytes on: shorter ones are found
// at the end of ordinary text by chance (a page number or a port that starts an SMS code).
inline constexpr qsizetype kMinPieceLength = 8;

// `text` with every occurrence of every registered secret replaced by kMask: raw, percent-encoded
// once or more, JSON-escaped, a form's "+" for a blank, and a piece of one at a cut of
// kMinPieceLength or more. Safe from any thread.
QString maskSecrets(const QString& text, Cut cut = Cut::None);

// Registers the values that secret names hold in `text` (as maskQuery finds them, and decoded
// once as well): for an address the client is handed and hands on, whose secrets may come back
// without their names (the update feed's download page, quoted by the browser opener).
void registerNamedSecrets(const QString& text);

// Each of the following masks by name and then by value (maskSecrets, and the values found by
// name); a text under a learned name is registered. A text the client did not write itself (a
// child's output, a toolkit's message, a server's answer) is read as cut at both ends: a
// secret may have been split across two of them.

// An address or a query/form text: the values of the secret keys and any user information
// of an address are replaced.
QString maskQuery(const QString& text, Cut cut = Cut::None);
// A header value: replaced whole for a secret header name; the secret values of an address in
// any other header ("Location") are replaced.
QString maskHeader(const QByteArray& name, const QString& value);
// An answer text (JSON or key=value): the values of the secret keys are replaced, also inside
// texts that are themselves JSON or an address. The server wrote it: it is read as cut at both
// ends.
QString maskAnswer(const QString& text);
// An answer body for the log: its first kExcerptBytes masked (read as cut at both ends, as every
// answer), then "… (N bytes)" when longer, so that a large body costs the UI thread little.
inline constexpr qsizetype kExcerptBytes = 4096;
QString answerExcerpt(const QByteArray& body);

} // namespace LogMask
