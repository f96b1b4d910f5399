#include "api/log_mask.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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
            if (inner.contains(QLatin1Char('=')) || inner.contains(QLatin1Char(':')) || inner.contains(QLatin1Char('"'))) {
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

// The end of a line, where a header line's value ends.
qsizetype lineEnd(const QString& t, qsizetype from)
{
    qsizetype j = from;
    while (j < t.size() && t[j] != QLatin1Char('\n') && t[j] != QLatin1Char('\r')) ++j;
    return j;
}

// A key, its name percent-decoded as often as it was encoded.
QString decodedKey(QString key)
{
    key.replace(QLatin1Char('+'), QLatin1Char(' '));
    for (int level = 0; level < kMaxNesting && key.contains(QLatin1Char('%')); ++level) {
        const QString decoded = QUrl::fromPercentEncoding(key.toUtf8());
        if (decoded == key) break;
        key = decoded;
    }
    return key;
}

// A non-secret value that is percent-encoded (once or more) and holds secrets of its own: the
// value masked and encoded again as often; nothing when it holds none.
std::optional<QString> maskEncoded(const QString& value, int depth, bool answer)
{
    QString inner = value;
    for (int level = 1; depth + level <= kMaxNesting && inner.contains(QLatin1Char('%')); ++level) {
        const QString decoded = QUrl::fromPercentEncoding(inner.toUtf8());
        if (decoded == inner) break;
        inner = decoded;
        QString masked = maskText(inner, depth + level, answer);
        if (masked == inner) continue;
        for (int i = 0; i < level; ++i) masked = QString::fromLatin1(QUrl::toPercentEncoding(masked, "*"));
        return masked;
    }
    return std::nullopt;
}

// The closed quoted texts of `t` (JSON strings), in order: maskJson has masked inside them.
std::vector<std::pair<qsizetype, qsizetype>> quotedSpans(const QString& t)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    qsizetype i = t.indexOf(QLatin1Char('"'));
    while (i >= 0 && i < t.size()) {
        bool closed = false;
        const qsizetype end = stringEnd(t, i, &closed);
        if (!closed) break;
        spans.emplace_back(i, end);
        i = t.indexOf(QLatin1Char('"'), end);
    }
    return spans;
}

// "name=value" pairs (queries, fragments, form bodies, cookie lists, "a = b, c = d") and
// "Name: value" lines (headers quoted in messages): every value of a secret name is replaced.
// The value of any other name is read as text in turn, so an address that is itself a value
// ("next=https://h/cb?sso_tk=...") is masked too. Closed quoted texts are values, not
// searched: maskJson has been inside them.
QString maskPairs(const QString& t, int depth, bool answer)
{
    // A name starts the text or follows a separator; "://" after a scheme is no pair.
    static const QRegularExpression nameRe(
        QStringLiteral(R"((?:^|(?<=[?&;,#:\s]))([^=:&?#;,\s"]+)([ \t]*(?:=|:(?!//))[ \t]*))"));
    // An unquoted value runs to the next separator or quote (also an escaped one, of a JSON
    // text); a comma inside it is part of it unless a pair or a blank follows.
    static const QRegularExpression valueRe(QStringLiteral(
        R"((?:[^&#;,\s"\\]|\\(?!")|,(?=[^&#;,\s"])(?![^=:&?#;,\s"]+[ \t]*=))*)"));
    // The schemes of an Authorization line stay readable before their masked credentials.
    static const QRegularExpression schemeRe(QStringLiteral("(?:Basic|Bearer|Digest|Negotiate|NTLM)[ \t]+"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto spans = quotedSpans(t);
    auto span = spans.begin();
    QString out;
    qsizetype last = 0; // copied up to here
    qsizetype from = 0; // searched from here
    while (from < t.size()) {
        const QRegularExpressionMatch m = nameRe.match(t, from);
        if (!m.hasMatch()) break;
        while (span != spans.end() && span->second <= m.capturedStart(1)) ++span;
        if (span != spans.end() && span->first < m.capturedStart(1)) {
            from = span->second;
            continue;
        }
        const bool secret = LogMask::isSecretKey(decodedKey(m.captured(1)));
        const bool line = m.captured(2).contains(QLatin1Char(':'));
        qsizetype start = m.capturedEnd(2);
        qsizetype end = start;
        QString replacement;
        if (start < t.size() && t[start] == QLatin1Char('"')) {
            // A quoted value loses its content and keeps its quotes. A quote that is never
            // closed (a stray one, or a text cut short) gives no end to the value: a secret's
            // value is then all the rest, and any other name's value is no more than the quote,
            // so that the pairs after it are still found.
            bool closed = false;
            end = stringEnd(t, start, &closed);
            if (!secret) {
                from = closed ? end : start + 1;
                continue;
            }
            ++start;
            if (closed) --end;
            replacement = QLatin1String(LogMask::kMask);
        } else if (line) {
            // A header's value is the rest of its line.
            if (!secret) {
                from = start;
                continue;
            }
            const QRegularExpressionMatch scheme =
                schemeRe.match(t, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (scheme.hasMatch()) start = scheme.capturedEnd();
            end = lineEnd(t, start);
            // An answer's status number stays readable ("code: 1001"), as in its JSON.
            if (answer && isJsonNumber(QStringView(t).mid(start, end - start).trimmed()) &&
                answerNumberKept(decodedKey(m.captured(1)))) {
                from = end;
                continue;
            }
            replacement = QLatin1String(LogMask::kMask);
        } else {
            end = valueRe.match(t, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                      .capturedEnd();
            const QString value = t.mid(start, end - start);
            if (secret && !(answer && isJsonNumber(value) && answerNumberKept(decodedKey(m.captured(1))))) {
                replacement = QLatin1String(LogMask::kMask);
            } else if (const auto masked = maskEncoded(value, depth, answer)) {
                replacement = *masked;
            } else {
                // Pairs inside the value (an address with its query) are found from its start.
                from = start;
                continue;
            }
        }
        if (end <= start) {
            from = end;
            continue;
        }
        out += QStringView(t).mid(last, start - last);
        out += replacement;
        last = from = end;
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
