/*
 * Answers the account requests of a local server: QR-code login, mobile lookup, SMS codes,
 * weak-password checks, registration, a slider puzzle and password login through
 * accountPassportReply. Every handler reads and writes the one process-wide AccountState returned
 * by accountState(), which registerAccountEndpoints resets and seeds before adding the routes.
 * Most handlers first check the TK signature, then look for a forced error configured for the
 * path, and only then do their work, replying with JSON sent as text. sendCode stores a six-digit
 * code per mobile that smsLogin or regUser later consume; while captchaRequired is set, sendCode
 * first demands the id issued by geetestShow and a value close to captchaAnswer.
 */
#include "endpoints_account.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <boost/json.hpp>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace standin {

namespace {

using json = boost::json::value;

// Serializes compactly, without added whitespace.
QByteArray dump(const json& j) { return QByteArray::fromStdString(boost::json::serialize(j)); }

// The account service answers JSON as text.
Reply answer(const json& j) { return Reply::text(dump(j)); }

// Lowercase hex of the MD5 of the UTF-8 text, used both for signatures and for the weak-password
// comparison.
QString md5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::string str(const QString& s) { return s.toStdString(); }

// Returns the code and message of the first entry in the errors map, in its iteration order, whose
// key pattern matches the request path; nothing if none match.
std::optional<QPair<int, QString>> forcedError(const Request& r) {
    for (auto it = accountState().errors.constBegin(); it != accountState().errors.constEnd(); ++it)
        if (pathMatches(it.key(), r.path)) return it.value();
    return std::nullopt;
}

// Only for replies shaped as errorCode and message; qrCheck and checkMobile build their own
// because their replies carry other fields.
std::optional<Reply> forced(const Request& r) {
    if (const auto e = forcedError(r)) return answer({{"errorCode", e->first}, {"message", str(e->second)}});
    return std::nullopt;
}

// The counter lives outside AccountState, so resetAccountState never rewinds it; a token is "tk-"
// followed by the fixed base plus the count, so the first token uses base + 1 and later tokens go
// up by one.
QString newToken() {
    // Unique for the process, across resets of the state.
    static qint64 issued = 0;
    const QString token = QStringLiteral("tk-%1").arg(1893456000000LL + ++issued);
    accountState().tokensIssued.append(token);
    return token;
}

// bounded's upper limit is exclusive, so the result is 100000 to 999999 and always has exactly six
// digits.
QString sixDigits() { return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(100000, 1000000)); }

// The puzzle picture: a scene with a square notch at the answer, whose halves and columns the
// background scrambles as the cell table says; the piece is the notch's square.
struct Puzzle {
    // WebP bytes of the scrambled background and of the notch square.
    QByteArray background, piece;
    // Thirty-two hex digits, one for each cell of the two-row grid, each naming a background
    // column from 0 to 15.
    QString table;
    int y = 0;
    // The notch's 40-pixel square sits at (99, 42).
    QRect notch; // in the scene, in picture pixels
};

// Encodes at quality 90; if Qt cannot write WEBP, the save fails and the bytes stay empty.
QByteArray webp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "WEBP", 90);
    return bytes;
}

const Puzzle& puzzle() {
    // The lambda runs once, on the first call, and every later call returns the same puzzle.
    static const Puzzle made = [] {
        Puzzle p;
        QImage scene(288, 120, QImage::Format_RGB32);
        QPainter painter(&scene);
        QLinearGradient sky(0, 0, 288, 120);
        sky.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
        sky.setColorAt(1, QColor(0xF2, 0xA6, 0x5A));
        painter.fillRect(scene.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xFF, 0xE0, 0x8A));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(230, 30), 18, 18);
        painter.setBrush(QColor(0x2E, 0x5E, 0x3A));
        painter.drawPolygon(QPolygonF({QPointF(0, 120), QPointF(70, 55), QPointF(140, 120)}));
        painter.setBrush(QColor(0x3F, 0x77, 0x4A));
        painter.drawPolygon(QPolygonF({QPointF(110, 120), QPointF(200, 65), QPointF(288, 120)}));
        painter.end();
        // The piece is copied before the notch is shaded, so it shows the unshaded scene.
        const QRect notch(99, 42, 40, 40);
        p.notch = notch;
        p.piece = webp(scene.copy(notch));
        QPainter shade(&scene);
        shade.fillRect(notch, QColor(0, 0, 0, 0x90));
        shade.setPen(QPen(QColor(255, 255, 255, 0xC0), 1));
        // Shrinking the rectangle by one pixel keeps the one-pixel outline inside the 40-pixel
        // square.
        shade.drawRect(notch.adjusted(0, 0, -1, -1));
        shade.end();
        p.y = 40;

        // Cell k of the grid shows column table[k] of the background: the first grid row from
        // its lower half, the second from its upper half.
        QList<int> order(16);
        std::iota(order.begin(), order.end(), 0);
        // The fixed seed gives the same permutation, and so the same table, on every run.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        QImage background(288, 120, QImage::Format_RGB32);
        QPainter out(&background);
        // For k and k + 16 the index (5k + 3) % 16 is the same, because 80 is a multiple of 16, so
        // both halves of a scene column land in one background column. Since 5 and 16 share no
        // factor, each background column receives exactly one scene column per half. For example,
        // k = 0 and k = 16 both use order[3].
        for (int k = 0; k < 32; ++k) {
            const int column = k % 16, source = order[(k * 5 + 3) % 16];
            // source is between 0 and 15, so each cell adds exactly one hex digit.
            p.table += QString::number(source, 16);
            const QRect from(column * 18, k < 16 ? 0 : 60, 18, 60);
            out.drawImage(QPoint(source * 18, k < 16 ? 60 : 0), scene.copy(from));
        }
        out.end();
        p.background = webp(background);
        return p;
    }();
    return made;
}

// The guid is "qr-" plus the number of codes issued so far, plus one. The picture address points
// at the /web/qrcode/ route served by qrImage. The signature covers the origin and path, not the
// query.
Reply qrCreate(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (auto f = forced(r)) return *f;
    const QString guid = QStringLiteral("qr-%1").arg(accountState().qrIssued.size() + 1);
    accountState().qrIssued.append(guid);
    return answer({{"errorCode", 0},
                   {"message", ""},
                   {"bean", {{"guid", str(guid)}, {"qr_img", str(server.origin() + "/web/qrcode/" + guid + ".png")}}}});
}

Reply qrCheck(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (const auto e = forcedError(r)) return answer({{"status", 1}, {"errorCode", e->first}, {"message", str(e->second)}});
    const QString guid = r.queryValue(QStringLiteral("guid"));
    // Until the guid has been marked as scanned, the reply reports waiting with status 0.
    if (!accountState().qrScanned.contains(guid)) return answer({{"status", 0}, {"errorCode", 1}, {"message", "等待扫码"}});
    // The scan is consumed, so a second check of the same guid waits again.
    accountState().qrScanned.remove(guid);
    // This guid gets a success reply whose bean has no sso_tk.
    if (guid == accountState().qrTokenWithout) return answer({{"status", 1}, {"errorCode", 0}, {"bean", boost::json::object()}});
    return answer({{"status", 1}, {"errorCode", 0}, {"message", ""}, {"bean", {{"sso_tk", str(newToken())}}}});
}

Reply qrImage(const Request& r) {
    // A plain black-and-white stand-in for the code picture.
    QImage image(142, 142, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Hashing the path makes the same address always draw the same picture.
    const QByteArray seed = QCryptographicHash::hash(r.path.toUtf8(), QCryptographicHash::Sha256);
    QPainter painter(&image);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const bool finder = (x < 7 && y < 7) || (x > 13 && y < 7) || (x < 7 && y > 13);
            // The three corner finder blocks use a fixed pattern. Every other module takes bit (x
            // + y) % 8 of hash byte (x·21 + y) % 32; for example, module (1, 2) reads bit 3 of
            // byte 23.
            const bool on = finder ? (x % 6 == 0 || y % 6 == 0 || (x % 7 > 1 && x % 7 < 5 && y % 7 > 1 && y % 7 < 5) ||
                                      x == 20 || y == 20)
                                   : (uchar(seed.at((x * 21 + y) % seed.size())) >> ((x + y) % 8)) & 1;
            if (on) painter.fillRect(8 + x * 6, 8 + y * 6, 6, 6, Qt::black);
        }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    Reply reply;
    reply.body = bytes;
    reply.contentType = "image/png";
    return reply;
}

// Unlike the other handlers, this one replies with status as the strings "0" and "1", and has no
// errorCode. The mobile is the last segment of the path.
Reply checkMobile(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"status", "0"}, {"message", "签名错误"}});
    if (const auto e = forcedError(r)) return answer({{"status", "0"}, {"message", str(e->second)}});
    const QString mobile = r.path.section(QLatin1Char('/'), -1);
    const bool known = accountState().registered.contains(mobile);
    return answer({{"status", "1"}, {"message", ""}, {"bean", {{"result", known ? 1 : 0}}}});
}

// Sending stores the code and its action per mobile, replacing any earlier ones; the code appears
// only in the state, never in the reply.
Reply sendCode(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (auto f = forced(r)) return *f;
    AccountState& state = accountState();
    if (state.captchaRequired) {
        const QString id = r.queryValue(QStringLiteral("captchaId"));
        bool numeric = false;
        const int value = r.queryValue(QStringLiteral("captchaValue")).toInt(&numeric);
        // All four conditions must hold: a non-empty id equal to the latest captchaId, a numeric
        // value, and a distance from the answer within the tolerance. With answer 100 and
        // tolerance 3, values from 97 to 103 pass.
        const bool solved = !id.isEmpty() && id == state.captchaId && numeric &&
                            std::abs(value - state.captchaAnswer) <= state.captchaTolerance;
        if (!solved) return answer({{"errorCode", 1149}, {"message", "请先完成验证"}});
    }
    const QString mobile = r.queryValue(QStringLiteral("mobile"));
    const QString code = sixDigits();
    state.codes.insert(mobile, code);
    state.codeActions.insert(mobile, r.queryValue(QStringLiteral("action")));
    return answer({{"errorCode", 0}, {"message", "发送成功"}});
}

Reply smsLogin(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (auto f = forced(r)) return *f;
    const QString mobile = r.formValue(QStringLiteral("mobile"));
    // Rejects the request when no code is stored, even if the submitted code is also empty.
    if (accountState().codes.value(mobile).isEmpty() || accountState().codes.value(mobile) != r.formValue(QStringLiteral("code")))
        return answer({{"errorCode", 1106}, {"message", "验证码错误"}});
    // The code is used up on success, and the mobile counts as registered from then on.
    accountState().codes.remove(mobile);
    accountState().registered.insert(mobile);
    // Here sso_tk sits at the top level of the reply, not inside bean as in regUser.
    return answer({{"errorCode", 0}, {"message", ""}, {"sso_tk", str(newToken())}});
}

Reply isWeak(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (auto f = forced(r)) return *f;
    const QString sent = r.formValue(QStringLiteral("password"));
    // The client is expected to send the MD5 hex of the password, which is compared with the hash
    // of each weak entry and echoed back as pwdMD5.
    for (const QString& weak : accountState().weakPasswords)
        if (md5(weak) == sent) return answer({{"errorCode", 1120}, {"message", "密码过于简单"}, {"bean", {{"pwdMD5", str(sent)}}}});
    return answer({{"errorCode", 0}, {"message", ""}, {"bean", {{"pwdMD5", str(sent)}}}});
}

Reply regUser(const Request& r, Server& server) {
    if (!accountRequestSigned(r, server.origin() + r.path)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (auto f = forced(r)) return *f;
    const QString mobile = r.formValue(QStringLiteral("loginname"));
    // Only encrypt=1 with a password that the key decrypts gets past this step; anything else
    // fails with 1004 before the code is checked.
    const auto password = r.formValue(QStringLiteral("encrypt")) == QLatin1String("1")
                              ? decryptWithTestKey(r.formValue(QStringLiteral("password")))
                              : std::optional<QString>();
    if (!password) return answer({{"errorCode", 1004}, {"message", "密码解密失败"}});
    AccountState& state = accountState();
    // The code must also have been requested with action "reg".
    if (state.codes.value(mobile).isEmpty() || state.codes.value(mobile) != r.formValue(QStringLiteral("code")) ||
        state.codeActions.value(mobile) != QLatin1String("reg"))
        return answer({{"errorCode", 1106}, {"message", "验证码错误"}});
    state.codes.remove(mobile);
    // Stores the password in clear text, so that accountPassportReply can later compare it.
    state.lastRegisteredPassword = *password;
    state.registered.insert(mobile);
    state.passwords.insert(mobile, *password);
    return answer({{"errorCode", 0}, {"message", ""}, {"bean", {{"sso_tk", str(newToken())}}}});
}

// Where the client draws the left edge of the notch, in its puzzle's units. The picture (288
// pixels) is drawn at scale 0.9, 320 units wide; cell k (17.7 units wide) shows background
// column c = table[k], shifted so that the picture's relative point ax = (18c - 135 +- 0.5) / 135
// lies on the cell's. Background column c holds scene column k % 16, so scene x lies at
// 18c + x - 18 (k % 16) in the background. The notch spans both rows of cells, whose columns
// are shifted apart by up to two units: the eye takes the middle.
double drawnNotchLeft(const Puzzle& p) {
    // drawnWidth is 288 / 0.9 = 320. For the notch at x = 99, column is 5 and the cells read are 5
    // and 21.
    constexpr double scale = 0.9, cellWidth = 17.7, drawnWidth = 288 / scale;
    const int x = p.notch.left(), column = x / 18;
    double sum = 0;
    for (const int k : {column, column + 16}) {
        const int c = QString(p.table.at(k)).toInt(nullptr, 16);
        // If c were 0, ax would be (0 − 135 + 0.5) / 135 ≈ −0.9963.
        const double ax = c <= 7 ? (18.0 * c - 135 + 0.5) / 135 : (18.0 * c - 135 - 0.5) / 135;
        // Continuing that example: cellLeft = 88.5, and pictureLeft = 88.5 − 302.3 × 0.00185 ≈
        // 87.94.
        const double cellLeft = column * cellWidth, pictureLeft = cellLeft + (cellWidth - drawnWidth) * (ax + 1) / 2;
        // For that example the added term is (0 + 99 − 90) / 0.9 = 10, giving about 97.94.
        sum += pictureLeft + (18 * c + x - 18 * column) / scale;
    }
    return sum / 2;
}

// Each call issues a new id, "cap-1", "cap-2" and so on; sendCode accepts only the latest one. The
// picture addresses point at the routes served by puzzleImage.
Reply geetestShow(Server& server) {
    AccountState& state = accountState();
    state.captchaId = QStringLiteral("cap-%1").arg(++state.captchasServed);
    const Puzzle& p = puzzle();
    const QString base = server.origin() + QStringLiteral("/web/verify/img/");
    return answer({{"errorCode", 0},
                   {"bean",
                    {{"b", str(base + "bg.webp")},
                     {"i", str(state.captchaId)},
                     {"l", 40},
                     {"p", str(p.table)},
                     {"s", str(base + "piece.webp")},
                     {"t", 0},
                     {"y", p.y}}}});
}

Reply puzzleImage(const Request& r) {
    Reply reply;
    reply.contentType = "image/webp";
    // Any path under the route that does not end in piece.webp gets the background.
    reply.body = r.path.endsWith(QLatin1String("piece.webp")) ? puzzle().piece : puzzle().background;
    return reply;
}

} // namespace

int captchaNotchValue() {
    // The slider value that puts the piece's left edge (side 44.4) there, at v x realW / (rail +
    // side - 7), and the value sent for it, ceil(v x realW / (realW - 64 + side) x scale).
    constexpr double scale = 0.9, side = 44.4, realW = 16 * 17.7 + 0.001, rail = realW - 64;
    // v = left × 256.601 / 283.201. With a left of 97.94 this gives v ≈ 88.74.
    const double v = drawnNotchLeft(puzzle()) / (realW / (rail + side - 7));
    // 88.74 × 283.201 / 263.601 × 0.9 ≈ 85.8, which rounds up to 86.
    return int(std::ceil(v * (realW / (realW - 64 + side)) * scale));
}

// One instance for the whole process; handlers change it in place.
AccountState& accountState() {
    static AccountState state;
    return state;
}

void resetAccountState() {
    AccountState& state = accountState();
    // Replacing the whole state clears every field, but leaves the token counter and the built
    // puzzle as they were.
    state = AccountState();
    state.registered = {QStringLiteral("13800138000")};
    state.passwords = {{QStringLiteral("13800138000"), QStringLiteral("Abc_123456")}};
    state.weakPasswords = {QStringLiteral("123456"), QStringLiteral("12345678"), QStringLiteral("abcdef"),
                           QStringLiteral("password"), QStringLiteral("qwerty123")};
}

std::optional<QString> decryptWithTestKey(const QString& base64) {
    // The key file is read again on every call, from ../keys next to the fixtures directory; if it
    // cannot be opened, the result is nothing.
    QFile file(QDir(Server::fixturesDir()).filePath(QStringLiteral("../keys/private.pem")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray pem = file.readAll();
    const QByteArray data = QByteArray::fromBase64(base64.toLatin1());
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return std::nullopt;
    std::optional<QString> result;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    size_t length = 0;
    // The first decrypt call, with a null output, only reports a buffer size large enough for the
    // plaintext.
    if (ctx && EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
        EVP_PKEY_decrypt(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.constData()),
                         size_t(data.size())) > 0) {
        QByteArray out(qsizetype(length), '\0');
        if (EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                             reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) > 0)
            result = QString::fromUtf8(out.left(qsizetype(length)));
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    // Drops any OpenSSL errors queued by a failure, so they do not carry over into later calls.
    ERR_clear_error();
    return result;
}

bool accountRequestSigned(const Request& request, const QString& address) {
    // The TK header must split on '.' into exactly two parts: the expected MD5 and a value mixed
    // into the hash.
    const QStringList parts = QString::fromUtf8(request.header("TK")).split(QLatin1Char('.'));
    if (parts.size() != 2) return false;
    QStringList pieces;
    const auto pairs = request.method == "GET" ? request.queryPairs() : request.formPairs();
    for (const auto& [k, v] : pairs) pieces.append(k + QLatin1Char('=') + v);
    // Sorting "k=v" strings makes the order of the sent pairs irrelevant; for example, b=2 and a=1
    // join as "a=1&b=2".
    if (pieces.size() > 1) std::sort(pieces.begin(), pieces.end());
    // The hash is compared as lowercase hex with the first part of the header, case-sensitively.
    return md5(Server::accountSignKey() + parts[1] + address + pieces.join(QLatin1Char('&'))) == parts[0];
}

// Returns nothing for any act it does not handle, so that the caller can answer those requests
// itself.
std::optional<Reply> accountPassportReply(const Request& r) {
    const QString act = r.queryValue(QStringLiteral("act"));
    // A profile reply set in the state is returned as is, without any signature check.
    if (act == QLatin1String("getUserByTk") && !accountState().profileReply.isEmpty())
        return Reply::text(accountState().profileReply);
    if (act != QLatin1String("newLogin")) return std::nullopt;
    if (!apiTkValid(r)) return answer({{"errorCode", 1003}, {"message", "签名错误"}});
    if (auto f = forced(r)) return *f;
    const QString name = r.formValue(QStringLiteral("loginname")), password = r.formValue(QStringLiteral("password")),
                  devid = r.formValue(QStringLiteral("devid"));
    // A second signature over the version string, name, password, device id and salt guards the
    // login form.
    if (r.formValue(QStringLiteral("sign")) != md5(QStringLiteral("1.0.2") + name + password + devid + Server::passwordSalt()))
        return answer({{"errorCode", 1005}, {"message", "签名校验失败"}});
    // The password is compared with the stored one exactly as it was sent.
    if (!accountState().passwords.contains(name) || accountState().passwords.value(name) != password)
        return answer({{"errorCode", 1100}, {"message", "用户名或密码错误"}});
    return answer({{"errorCode", 0}, {"message", ""}, {"sso_tk", str(newToken())}, {"bean", boost::json::object()}});
}

void registerAccountEndpoints(Server& server) {
    // Resets first, so registering the routes also seeds the default account.
    resetAccountState();
    // The lambdas keep this pointer, so the server must outlive its routes.
    Server* s = &server;
    server.route("GET", QStringLiteral("/sdkAccount/createLoginQRCode/version/3.0"),
                 [s](const Request& r) { return qrCreate(r, *s); });
    server.route("GET", QStringLiteral("/sdkAccount/checkLoginQRCode/version/3.0"),
                 [s](const Request& r) { return qrCheck(r, *s); });
    server.route("GET", QStringLiteral("/web/qrcode/*"), qrImage);
    server.route("GET", QStringLiteral("/sdkAccount/checkMobileExists/mobile/*"),
                 [s](const Request& r) { return checkMobile(r, *s); });
    server.route("GET", QStringLiteral("/SdkAccount/clientSendCode"), [s](const Request& r) { return sendCode(r, *s); });
    server.route("POST", QStringLiteral("/SdkAccount/mobileShortRegAndLogin"),
                 [s](const Request& r) { return smsLogin(r, *s); });
    server.route("POST", QStringLiteral("/sdkAccount/IsweakPwd"), [s](const Request& r) { return isWeak(r, *s); });
    server.route("POST", QStringLiteral("/sdkAccount/regUser/version/3.0"), [s](const Request& r) { return regUser(r, *s); });
    server.route("POST", QStringLiteral("/web/verify/GeetestShow"), [s](const Request& r) {
        // This route has no signature check; only a forced error can stop it.
        if (auto f = forced(r)) return *f;
        return geetestShow(*s);
    });
    server.route("GET", QStringLiteral("/web/verify/img/*"), puzzleImage);
}

} // namespace standin
