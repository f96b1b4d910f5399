#include "api/log_mask.h"

#include <QRegularExpression>

namespace {

// Keys whose values never reach the log.
const QString kRequestKeys = QStringLiteral("sso_tk|tk|password|code|userKey|userkey|token|mobile|loginname|captchaValue|sign");
// Answers name their secrets in any case ("Token", "USERKEY"): matched case-insensitively.
const QString kAnswerKeys = QStringLiteral("sso_tk|tk|password|code|userkey|user_key|token|access_token|mobile|loginname|captchaValue|sign");

QString maskPairs(QString text, const QString& keys) {
    static const QRegularExpression requestRe(
        QStringLiteral("(^|[?&;\\s])(%1)=([^&#\\s]*)").arg(kRequestKeys));
    static const QRegularExpression answerRe(QStringLiteral("(^|[?&;\\s])(%1)=([^&#\\s]*)").arg(kAnswerKeys),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression& re = keys == kRequestKeys ? requestRe : answerRe;
    text.replace(re, QStringLiteral("\\1\\2=") + QLatin1String(LogMask::kMask));
    // The same keys percent-encoded inside another value (a "next_action" address, for example).
    static const QRegularExpression nestedRe(
        QStringLiteral("(%3F|%26)(%1)%3D((?:(?!%26)[^&#\\s])*)").arg(kRequestKeys),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(nestedRe, QStringLiteral("\\1\\2%3D") + QLatin1String(LogMask::kMask));
    return text;
}

} // namespace

namespace LogMask {

QString maskQuery(const QString& text) {
    // An address with user information ("http://user:pass@host/") loses it.
    static const QRegularExpression userInfoRe(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@\\s]*@"));
    QString out = text;
    out.replace(userInfoRe, QStringLiteral("\\1"));
    // The account service's mobile check carries the number as its last path segment.
    out.replace(QRegularExpression(QStringLiteral("(/checkMobileExists/mobile/)[^/?#\\s]*")), QStringLiteral("\\1") + QLatin1String(kMask));
    return maskPairs(out, kRequestKeys);
}

QString maskHeader(const QByteArray& name, const QString& value) {
    if (name.compare("SSOTK", Qt::CaseInsensitive) == 0 || name.compare("TK", Qt::CaseInsensitive) == 0 ||
        name.compare("Cookie", Qt::CaseInsensitive) == 0 || name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kMask);
    return value;
}

QString maskAnswer(const QString& text) {
    static const QRegularExpression jsonRe(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)").arg(kAnswerKeys),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(jsonRe, QStringLiteral("\\1\"") + QLatin1String(kMask) + QStringLiteral("\""));
    return maskPairs(out, kAnswerKeys);
}

QString answerExcerpt(const QByteArray& body) {
    if (body.size() <= kExcerptBytes) return maskAnswer(QString::fromUtf8(body));
    // Cut on a character boundary: UTF-8 continuation bytes are 10xxxxxx.
    qsizetype cut = kExcerptBytes;
    while (cut > 0 && (uchar(body.at(cut)) & 0xC0) == 0x80) --cut;
    return maskAnswer(QString::fromUtf8(body.left(cut))) + QStringLiteral("… (%1 bytes)").arg(body.size());
}

} // namespace LogMask
