#include "api/log_mask.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// Texts nested in texts (an address in a JSON string in a form value...) are followed this deep.
constexpr int kMaxNesting = 4;

// `answer`: the text is (part of) an answer, not a request.
QString maskText(const QString& text, int depth, bool answer);

bool nameMatches(const LogMask::SecretName& secret, QStringView name)
{
    const QLatin1String text(secret.text);
    return secret.wholeNameOnly ? name.compare(text, Qt::CaseInsensitive) == 0
                                : name.contains(text, Qt::CaseInsensitive);
}

// Every row that makes `name` secret lets an answer show a number under it.
bool answerNumberKept(QStringView name)
{
    bool kept = false;
    for (const LogMask::SecretName& secret : LogMask::kSecretNames) {
        if (!nameMatches(secret, name)) continue;
        if (!secret.answerNumberKept) return false;
        kept = true;
    }
    return kept;
}

// A JSON number: digits with an optional sign, fraction and exponent.
bool isJsonNumber(QStringView v)
{
    static const QRegularExpression numberRe(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return numberRe.match(v).hasMatch();
}

QString maskedValue() { return QLatin1Char('"') + QLatin1String(LogMask::kMask) + QLatin1Char('"'); }

// A JSON string's content (between the quotes) as text. Unknown escapes keep their character.
QString unescapeJson(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        switch (e.unicode()) {
        case 'b': out += QLatin1Char('\b'); break;
        case 'f': out += QLatin1Char('\f'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
            bool ok = false;
            const ushort code = i + 4 < s.size() ? s.mid(i + 1, 4).toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i += 4;
            } else {
                out += e;
            }
            break;
        }
        default: out += e; break;
        }
    }
    return out;
}

QString escapeJson(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
    }
    return out + QLatin1Char('"');
}

// The end (one past) of the JSON string that opens at `from`; `closed` tells whether its
// closing quote was found before the text ended (a log excerpt may be cut inside one).
qsizetype stringEnd(const QString& t, qsizetype from, bool* closed)
{
    qsizetype j = from + 1;
    while (j < t.size() && t[j] != QLatin1Char('"')) j += t[j] == QLatin1Char('\\') ? 2 : 1;
    *closed = j < t.size();
    return *closed ? j + 1 : t.size();
}

// The end of the JSON value that starts at `from`: a string, a nested object or list, or a
// scalar up to the next separator.
qsizetype valueEnd(const QString& t, qsizetype from)
{
    if (from >= t.size()) return from;
    bool closed = false;
    if (t[from] == QLatin1Char('"')) return stringEnd(t, from, &closed);
    if (t[from] == QLatin1Char('{') || t[from] == QLatin1Char('[')) {
        int level = 0;
        qsizetype j = from;
        while (j < t.size()) {
            const QChar c = t[j];
            if (c == QLatin1Char('"')) {
                j = stringEnd(t, j, &closed);
                continue;
            }
            if (c == QLatin1Char('{') || c == QLatin1Char('[')) ++level;
            else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && --level == 0) return j + 1;
            ++j;
        }
        return t.size();
    }
    qsizetype j = from;
    while (j < t.size() && !QStringLiteral(",}] \t\r\n").contains(t[j])) ++j;
    return j;
}

// JSON (or a cut piece of it): every value of a secret key is replaced; a string value that is
// itself JSON or holds an address is masked in turn.
QString maskJson(const QString& t, int depth, bool answer)
{
    QString out;
    out.reserve(t.size());
    qsizetype i = 0;
    while (i < t.size()) {
        if (t[i] != QLatin1Char('"')) {
            out += t[i++];
            continue;
        }
        bool closed = false;
        const qsizetype end = stringEnd(t, i, &closed);
        qsizetype k = end;
        while (k < t.size() && t[k].isSpace()) ++k;
        if (closed && k < t.size() && t[k] == QLatin1Char(':')) {
            // A key: copied with its colon; a secret one loses its value.
            const QString key = unescapeJson(QStringView(t).mid(i + 1, end - i - 2));
            ++k;
            while (k < t.size() && t[k].isSpace()) ++k;
            out += QStringView(t).mid(i, k - i);
            i = k;
            if (LogMask::isSecretKey(key) && i < t.size()) {
                const qsizetype end = valueEnd(t, i);
                const QStringView value = QStringView(t).mid(i, end - i);
                const bool kept = answer && isJsonNumber(value) && answerNumberKept(key);
                out += kept ? value.toString() : maskedValue();
                i = end;
            }
            continue;
        }
        const QStringView token = QStringView(t).mid(i, end - i);
        i = end;
        if (closed && depth < kMaxNesting) {
            const QString inner = unescapeJson(token.mid(1, token.size() - 2));
            if (inner.contains(QLatin1Char('=')) || inner.contains(QLatin1Char('"'))) {
                const QString masked = maskText(inner, depth + 1, answer);
                if (masked != inner) {
                    out += escapeJson(masked);
                    continue;
                }
            }
        }
        out += token;
    }
    return out;
}

// "key=value" pairs (queries, form bodies, cookie lists): every value of a secret key is
// replaced; an encoded value that holds pairs or JSON of its own is masked in turn.
QString maskPairs(const QString& t, int depth, bool answer)
{
    // A value ends at ";" as a key does: "a=1;token=x" holds two pairs.
    static const QRegularExpression pairRe(QStringLiteral("(^|[?&;\\s])([^=&?#;\\s\"]+)=([^&#;\\s\"]*)"));
    QString out;
    qsizetype last = 0;
    auto it = pairRe.globalMatch(t);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString key = m.captured(2);
        key.replace(QLatin1Char('+'), QLatin1Char(' '));
        key = QUrl::fromPercentEncoding(key.toUtf8());
        const QString value = m.captured(3);
        QString replacement = value;
        if (LogMask::isSecretKey(key)) {
            replacement = QLatin1String(LogMask::kMask);
        } else if (depth < kMaxNesting && value.contains(QLatin1Char('%'))) {
            const QString inner = QUrl::fromPercentEncoding(value.toUtf8());
            const QString masked = maskText(inner, depth + 1, answer);
            if (masked != inner) replacement = QString::fromLatin1(QUrl::toPercentEncoding(masked, "*"));
        }
        if (replacement == value) continue;
        out += QStringView(t).mid(last, m.capturedStart(3) - last);
        out += replacement;
        last = m.capturedEnd(3);
    }
    if (last == 0) return t;
    out += QStringView(t).mid(last);
    return out;
}

QString maskText(const QString& text, int depth, bool answer)
{
    const bool maybeJson = text.contains(QLatin1Char('"'));
    return maskPairs(maybeJson ? maskJson(text, depth, answer) : text, depth, answer);
}

} // namespace

namespace LogMask {

bool isSecretKey(QStringView name)
{
    return std::any_of(std::begin(kSecretNames), std::end(kSecretNames),
                       [name](const SecretName& secret) { return nameMatches(secret, name); });
}

QString maskQuery(const QString& text)
{
    // An address with user information ("http://user:pass@host/") loses it.
    static const QRegularExpression userInfoRe(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@\\s]*@"));
    QString out = text;
    out.replace(userInfoRe, QStringLiteral("\\1"));
    // The account service's mobile check carries the number as its last path segment.
    static const QRegularExpression mobilePathRe(QStringLiteral("(/checkMobileExists/mobile/)[^/?#\\s]*"));
    out.replace(mobilePathRe, QStringLiteral("\\1") + QLatin1String(kMask));
    return maskText(out, 0, false);
}

QString maskHeader(const QByteArray& name, const QString& value)
{
    if (isSecretKey(QString::fromLatin1(name))) return QString::fromLatin1(kMask);
    return maskQuery(value);
}

QString maskAnswer(const QString& text) { return maskText(text, 0, true); }

QString answerExcerpt(const QByteArray& body)
{
    if (body.size() <= kExcerptBytes) return maskAnswer(QString::fromUtf8(body));
    // Cut on a character boundary: UTF-8 continuation bytes are 10xxxxxx.
    qsizetype cut = kExcerptBytes;
    while (cut > 0 && (uchar(body.at(cut)) & 0xC0) == 0x80) --cut;
    return maskAnswer(QString::fromUtf8(body.left(cut))) + QStringLiteral("… (%1 bytes)").arg(body.size());
}

} // namespace LogMask
