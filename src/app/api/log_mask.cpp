#include "api/log_mask.h"

#include <QRegularExpression>

namespace {

// Keys whose values never reach the log. "code" is an SMS code in a request; in answers it is
// the harmless status number, so answers leave it alone.
const QString kRequestKeys = QStringLiteral("sso_tk|tk|password|code|userKey|userkey|token");
const QString kAnswerKeys = QStringLiteral("sso_tk|tk|password|userKey|userkey|token");

QString maskPairs(QString text, const QString& keys) {
    static const QRegularExpression requestRe(
        QStringLiteral("(^|[?&;\\s])(%1)=([^&#\\s]*)").arg(kRequestKeys));
    static const QRegularExpression answerRe(QStringLiteral("(^|[?&;\\s])(%1)=([^&#\\s]*)").arg(kAnswerKeys));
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
    return maskPairs(text, kRequestKeys);
}

QString maskHeader(const QByteArray& name, const QString& value) {
    if (name.compare("SSOTK", Qt::CaseInsensitive) == 0 || name.compare("TK", Qt::CaseInsensitive) == 0 ||
        name.compare("Cookie", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kMask);
    return value;
}

QString maskAnswer(const QString& text) {
    static const QRegularExpression jsonRe(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)").arg(kAnswerKeys));
    QString out = text;
    out.replace(jsonRe, QStringLiteral("\\1\"") + QLatin1String(kMask) + QStringLiteral("\""));
    return maskPairs(out, kAnswerKeys);
}

} // namespace LogMask
