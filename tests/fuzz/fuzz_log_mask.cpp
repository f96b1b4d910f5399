// libFuzzer target for the log masker (built beside the tests, run briefly by ctest and at length
// by scripts/fuzz). The input is cut into a text before and a text after a secret, and a few bytes
// that choose the secret and its form:
//  - a registered secret, raw or in one of its encoded forms: neither the secret nor the form
//    that was put in may come out of maskSecrets, maskQuery or maskAnswer;
//  - a secret nobody registered, as the value of a secret name: it may not come out of maskQuery
//    or maskAnswer (the masker by name). Its value is one that the text around it does not hold:
//    the same text there may stand under a harmless name, and show. The name stands after a "&",
//    as a name does: glued to the text before it, it would be part of another word.
// The whole input is also masked as it is, for the sanitizers.
#include "api/log_mask.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QStringList& secrets()
{
    // Digits (an SMS code), hex (a signature), Base64 with its "+/=", a token, a password with
    // the characters that every encoding changes, and one with characters beyond ASCII.
    static const QStringList list{
        QStringLiteral("246810"),
        QStringLiteral("9f86d081884c7d659a2feaa0c55ad015"),
        QStringLiteral("Zm9v+YmFy/YmF6=="),
        QStringLiteral("tk-1893456000123"),
        QStringLiteral("p\"a%s\\w:o&r=d ?#;,{}"),
        QStringLiteral("pässwörd-密码-1"),
    };
    return list;
}

// Names whose values the masker by name replaces, and that no answer teaches it by value.
const QStringList& secretNames()
{
    static const QStringList list{QStringLiteral("sign"), QStringLiteral("Signature"), QStringLiteral("captchaValue"),
                                  QStringLiteral("mobile"), QStringLiteral("smsCode"), QStringLiteral("auth_code"),
                                  QStringLiteral("authcode"), QStringLiteral("md5sign")};
    return list;
}

// The unregistered secret: this text and a number. It has no start that is also its end, so that
// the text around it cannot form it with a part of it.
const QString kUnregistered = QStringLiteral("Zq8Xw2Lm9Kp4Rt");

QString plantedValue(const QString& before, const QString& after)
{
    // Every value the texts hold takes characters of their own: a free one is soon found.
    for (int n = 0;; ++n) {
        const QString value = kUnregistered + QString::number(n);
        if (!before.contains(value) && !after.contains(value)) return value;
    }
}

QString percentOnce(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

QString lowerHex(QString encoded)
{
    for (qsizetype i = 0; i + 2 < encoded.size(); ++i)
        if (encoded[i] == u'%') {
            encoded[i + 1] = encoded[i + 1].toLower();
            encoded[i + 2] = encoded[i + 2].toLower();
            i += 2;
        }
    return encoded;
}

QString jsonEscaped(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

QString encoded(const QString& s, int form)
{
    switch (form) {
    case 0: return s;
    case 1: return percentOnce(s);
    case 2: return percentOnce(percentOnce(s));
    case 3: return lowerHex(percentOnce(s));
    case 4: return jsonEscaped(s);
    case 5: return jsonEscaped(jsonEscaped(s));
    default: {
        QString out;
        for (const QChar c : s) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        return out;
    }
    }
}

void fail(const char* what, const QString& in, const QString& out)
{
    std::fprintf(stderr, "%s\n  in:  %s\n  out: %s\n", what, qPrintable(in), qPrintable(out));
    std::abort();
}

bool initialised = [] {
    for (const QString& s : secrets()) LogMask::registerSecret(s);
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const QString whole = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    LogMask::maskSecrets(whole);
    LogMask::maskSecrets(whole, LogMask::Cut::Both);
    LogMask::maskQuery(whole);
    LogMask::maskQuery(whole, LogMask::Cut::Both);
    LogMask::maskAnswer(whole);

    const uint8_t choice = data[0];
    const size_t split = 3 + data[1] % (size - 2);
    const QString before = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(split - 3));
    const QString after = QString::fromUtf8(reinterpret_cast<const char*>(data + split), qsizetype(size - split));

    if (data[2] & 1) {
        // By name: an unregistered value after a secret name.
        const QString value = plantedValue(before, after);
        const QString line = before + u'&' + secretNames()[choice % secretNames().size()] + u'=' + value + after;
        for (const QString& out : {LogMask::maskQuery(line), LogMask::maskAnswer(line)})
            if (out.contains(value)) fail("a secret name's value came out", line, out);
        return 0;
    }
    const QString& secret = secrets()[choice % secrets().size()];
    const int form = (choice / secrets().size()) % 7;
    const QString shown = encoded(secret, form);
    // Forms found only decoded (JSON in JSON, \u escapes) read an unfinished escape right before
    // them ("%", "%2", "%25", a backslash) as part of themselves: not a shape any line has.
    static const QRegularExpression unfinishedEscape(QStringLiteral(R"((%(25)*[0-9A-Fa-f]?|\\)$)"));
    if (form >= 5 && unfinishedEscape.match(before).hasMatch()) return 0;
    const QString line = before + shown + after;
    for (const QString& out : {LogMask::maskSecrets(line), LogMask::maskQuery(line), LogMask::maskAnswer(line)})
        if (out.contains(secret) || out.contains(shown)) fail("a registered secret came out", line, out);
    return 0;
}
