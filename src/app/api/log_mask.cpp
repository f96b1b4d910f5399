#include "api/log_mask.h"

#include "generated/json/base/json_value.h"

#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// By value
//
// A text is read twice as a stream of bytes: as it is (its UTF-8), and with its encodings taken
// off. For the second, first "%XX" is the byte XX (and "%25XX", "%2525XX"... the same byte,
// however often it was encoded), then backslashes are dropped, "\uXXXX" becomes its character
// and "\n", "\r", "\t", "\b", "\f" theirs. A secret is registered as it is, in its usual
// encoded forms (percent-encoded once in either case of hex and twice, JSON-escaped) and in the
// decoded stream's form, so that one multi-pattern automaton (Aho-Corasick) finds it in the
// first stream whatever stands next to it, and in the second in any mix and depth of encodings.
// Each byte of a stream remembers which characters of the text it came from; a match masks those.

// One byte of the stream and the characters [begin, end) of the text it comes from.
struct Unit {
    quint8 byte;
    qint32 begin;
    qint32 end;
};

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

void appendUtf8(std::vector<Unit>& out, char32_t cp, qint32 begin, qint32 end)
{
    auto put = [&](unsigned b) { out.push_back({quint8(b), begin, end}); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

// Characters as UTF-8 bytes; with `decode`, percent escapes as their byte (the decoding's first
// step).
void utf8Units(QStringView t, std::vector<Unit>& out, bool decode)
{
    out.clear();
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = t[i].unicode();
        if (decode && c == u'%') {
            // "%25" followed by another escape is that escape encoded once more.
            qsizetype j = i + 1;
            int value = -1;
            while (j + 1 < n) {
                const int high = hexValue(t[j].unicode());
                const int low = hexValue(t[j + 1].unicode());
                if (high < 0 || low < 0) break;
                value = high * 16 + low;
                j += 2;
                if (value != 0x25) break;
            }
            if (value >= 0) {
                out.push_back({quint8(value), qint32(i), qint32(j)});
                i = j;
                continue;
            }
        }
        if (c < 0x80) {
            out.push_back({quint8(c), qint32(i), qint32(i + 1)});
            ++i;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && t[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(c, t[i + 1].unicode()), qint32(i), qint32(i + 2));
            i += 2;
            continue;
        }
        appendUtf8(out, c, qint32(i), qint32(i + 1));
        ++i;
    }
}

// "\uXXXX" at `k` (the 'u'): its code unit, or -1.
int escapedUnit(const std::vector<Unit>& in, size_t k)
{
    if (k + 4 >= in.size() || in[k].byte != 'u') return -1;
    int value = 0;
    for (size_t d = 1; d <= 4; ++d) {
        const int h = hexValue(in[k + d].byte);
        if (h < 0) return -1;
        value = value * 16 + h;
    }
    return value;
}

// The second step: backslash escapes taken off, at any depth.
void unescaped(const std::vector<Unit>& in, std::vector<Unit>& out)
{
    out.clear();
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        if (in[i].byte != '\\') {
            out.push_back(in[i++]);
            continue;
        }
        size_t k = i;
        while (k < n && in[k].byte == '\\') ++k;
        if (k == n) break;
        const qint32 begin = in[i].begin;
        if (const int unit = escapedUnit(in, k); unit >= 0) {
            char32_t cp = char32_t(unit);
            size_t end = k + 5;
            // A surrogate pair written as two escapes.
            if (QChar::isHighSurrogate(cp)) {
                size_t m = end;
                while (m < n && in[m].byte == '\\') ++m;
                const int low = m > end ? escapedUnit(in, m) : -1;
                if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                    cp = QChar::surrogateToUcs4(char16_t(cp), char16_t(low));
                    end = m + 5;
                }
            }
            appendUtf8(out, cp, begin, in[end - 1].end);
            i = end;
            continue;
        }
        quint8 byte = in[k].byte;
        switch (byte) {
        case 'n': byte = '\n'; break;
        case 'r': byte = '\r'; break;
        case 't': byte = '\t'; break;
        case 'b': byte = '\b'; break;
        case 'f': byte = '\f'; break;
        default: break;
        }
        out.push_back({byte, begin, in[k].end});
        i = k + 1;
    }
}

// A secret's bytes as the decoded stream shows them.
QByteArray streamForm(const QString& value)
{
    std::vector<Unit> first, second;
    utf8Units(value, first, true);
    unescaped(first, second);
    QByteArray bytes;
    bytes.reserve(qsizetype(second.size()));
    for (const Unit& u : second) bytes.append(char(u.byte));
    return bytes;
}

// The content of a JSON string holding `value`, as the client's JSON writer escapes it.
QByteArray jsonEscaped(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    const std::string quoted = jsonv::print(jsonv::text(std::string_view(utf8.constData(), size_t(utf8.size()))));
    return QByteArray(quoted.data() + 1, qsizetype(quoted.size()) - 2);
}

// A percent-encoded text with its hex digits in lower case.
QByteArray lowerHex(QByteArray encoded)
{
    for (qsizetype i = 0; i + 2 < encoded.size(); ++i) {
        if (encoded[i] != '%') continue;
        encoded[i + 1] = char(std::tolower(uchar(encoded[i + 1])));
        encoded[i + 2] = char(std::tolower(uchar(encoded[i + 2])));
        i += 2;
    }
    return encoded;
}

// A secret's patterns: as it is, in its usual encoded forms and in the decoded stream's form, also
// with a form's "+" for each blank (and a blank for each "+", as a decoded form shows it).
template <typename Add>
void addPatterns(const QString& value, Add&& add)
{
    auto addForms = [&add](const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        add(utf8);
        add(jsonEscaped(v));
        const QByteArray once = QUrl::toPercentEncoding(v);
        add(once);
        add(lowerHex(once));
        add(QUrl::toPercentEncoding(QString::fromLatin1(once)));
        add(streamForm(v));
    };
    addForms(value);
    if (value.contains(QLatin1Char(' '))) addForms(QString(value).replace(QLatin1Char(' '), QLatin1Char('+')));
    if (value.contains(QLatin1Char('+'))) addForms(QString(value).replace(QLatin1Char('+'), QLatin1Char(' ')));
}

// Aho-Corasick over bytes: a trie of the patterns with failure links. The root's moves are a
// table (most bytes of a line leave the automaton at its root); deeper nodes keep their few
// children in one flat array.
class Automaton {
public:
    explicit Automaton(std::vector<QByteArray> patterns)
    {
        // The trie: with the patterns in order, each one shares its start with the one before.
        std::sort(patterns.begin(), patterns.end());
        struct Edge {
            qint32 parent;
            quint8 byte;
            qint32 child;
        };
        std::vector<Edge> edges;
        std::vector<qint32> depth{0};
        std::vector<bool> terminal{false};
        std::vector<qint32> path{0}; // the nodes along the pattern before
        const QByteArray* previous = nullptr;
        for (const QByteArray& p : patterns) {
            qsizetype shared = 0;
            if (previous)
                while (shared < p.size() && shared < previous->size() && p[shared] == (*previous)[shared]) ++shared;
            path.resize(size_t(shared) + 1);
            for (qsizetype i = shared; i < p.size(); ++i) {
                const qint32 child = qint32(depth.size());
                edges.push_back({path.back(), quint8(p[i]), child});
                depth.push_back(qint32(i + 1));
                terminal.push_back(false);
                path.push_back(child);
            }
            terminal[size_t(path.back())] = true;
            m_maxLength = std::max(m_maxLength, p.size());
            previous = &p;
        }
        // Each node's children side by side (counted, then placed).
        const size_t count = depth.size();
        m_edgeStart.assign(count + 1, 0);
        for (const Edge& e : edges) ++m_edgeStart[size_t(e.parent) + 1];
        for (size_t v = 0; v < count; ++v) m_edgeStart[v + 1] += m_edgeStart[v];
        m_edgeByte.resize(edges.size());
        m_edgeTarget.resize(edges.size());
        std::vector<qint32> placed(m_edgeStart.begin(), m_edgeStart.end() - 1);
        for (const Edge& e : edges) {
            const size_t at = size_t(placed[size_t(e.parent)]++);
            m_edgeByte[at] = e.byte;
            m_edgeTarget[at] = e.child;
        }
        m_depth = std::move(depth);
        m_fail.assign(count, 0);
        m_out.assign(count, 0);
        m_root.fill(0);
        // Breadth first: a node's failure link is found through its parent's.
        std::vector<qint32> queue;
        queue.reserve(count);
        for (qint32 e = m_edgeStart[0]; e < m_edgeStart[1]; ++e) {
            m_root[m_edgeByte[size_t(e)]] = m_edgeTarget[size_t(e)];
            queue.push_back(m_edgeTarget[size_t(e)]);
        }
        for (size_t q = 0; q < queue.size(); ++q) {
            const qint32 u = queue[q];
            m_out[size_t(u)] = terminal[size_t(u)] ? m_depth[size_t(u)] : m_out[size_t(m_fail[size_t(u)])];
            for (qint32 e = m_edgeStart[size_t(u)]; e < m_edgeStart[size_t(u) + 1]; ++e) {
                const qint32 v = m_edgeTarget[size_t(e)];
                m_fail[size_t(v)] = step(m_fail[size_t(u)], m_edgeByte[size_t(e)]);
                queue.push_back(v);
            }
        }
    }

    qint32 step(qint32 state, quint8 byte) const
    {
        while (state != 0) {
            const qint32 end = m_edgeStart[size_t(state) + 1];
            for (qint32 e = m_edgeStart[size_t(state)]; e < end; ++e)
                if (m_edgeByte[size_t(e)] == byte) return m_edgeTarget[size_t(e)];
            state = m_fail[size_t(state)];
        }
        return m_root[byte];
    }
    // The longest pattern that ends in `state`'s position (0: none).
    qint32 matched(qint32 state) const { return m_out[size_t(state)]; }
    // How many of the last bytes read lead into a pattern.
    qint32 depth(qint32 state) const { return m_depth[size_t(state)]; }
    qsizetype maxLength() const { return m_maxLength; }

private:
    std::array<qint32, 256> m_root{};
    std::vector<qint32> m_edgeStart;
    std::vector<quint8> m_edgeByte;
    std::vector<qint32> m_edgeTarget;
    std::vector<qint32> m_fail;
    std::vector<qint32> m_depth;
    std::vector<qint32> m_out;
    qsizetype m_maxLength = 0;
};

// The automaton of some secrets' patterns, and one of their reversed forms, for a piece of a
// secret at the start of a text.
struct Compiled {
    Automaton forward;
    Automaton backward;
};

// The automata of `values`' patterns; none when no value is long enough.
std::shared_ptr<const Compiled> compiledOf(const std::vector<QString>& values)
{
    QSet<QByteArray> seen;
    std::vector<QByteArray> forward;
    for (const QString& v : values)
        addPatterns(v, [&](const QByteArray& bytes) {
            if (bytes.size() < LogMask::kMinSecretLength || seen.contains(bytes)) return;
            seen.insert(bytes);
            forward.push_back(bytes);
        });
    if (forward.empty()) return nullptr;
    std::vector<QByteArray> backward;
    backward.reserve(forward.size());
    for (QByteArray p : forward) {
        std::reverse(p.begin(), p.end());
        backward.push_back(p);
    }
    return std::make_shared<const Compiled>(Compiled{Automaton(std::move(forward)), Automaton(std::move(backward))});
}

class SecretRegistry {
public:
    static SecretRegistry& instance()
    {
        static SecretRegistry registry;
        return registry;
    }

    void add(QString value, bool learned)
    {
        if (value.size() < LogMask::kMinSecretLength) return;
        if (value.size() > LogMask::kMaxSecretLength) value.truncate(LogMask::kMaxSecretLength);
        const std::lock_guard lock(m_mutex);
        if (m_known.contains(value)) {
            // Learned from a line first and registered where it entered the client later (a token
            // in the sign-in answer, then in the credential store): kept for the run after all.
            const auto it = std::find(m_learned.begin(), m_learned.end(), value);
            if (!learned && it != m_learned.end()) {
                m_learned.erase(it);
                m_registered.push_back(value);
            }
            return;
        }
        m_known.insert(value);
        if (learned) {
            m_learned.push_back(value);
            if (m_learned.size() > size_t(LogMask::kMaxLearnedSecrets)) {
                m_known.remove(m_learned.front());
                m_learned.pop_front();
            }
        } else {
            m_registered.push_back(value);
        }
        m_stale = true;
    }

    // Built again on the first use after a registration, so that many registered at once (the
    // texts of one answer) cost one build. A line written after a registration waits for it.
    std::shared_ptr<const Compiled> compiled()
    {
        const std::lock_guard lock(m_mutex);
        if (m_stale) {
            compile();
            m_stale = false;
        }
        return m_compiled;
    }

private:
    void compile()
    {
        std::vector<QString> values(m_registered);
        values.insert(values.end(), m_learned.begin(), m_learned.end());
        m_compiled = compiledOf(values);
    }

    std::mutex m_mutex;
    bool m_stale = false;
    QSet<QString> m_known;
    std::vector<QString> m_registered;
    std::deque<QString> m_learned;
    std::shared_ptr<const Compiled> m_compiled;
};

// Stretches [begin, end) of a text to mask.
using Stretches = std::vector<std::pair<qsizetype, qsizetype>>;

void addStretch(Stretches& s, qsizetype begin, qsizetype end)
{
    // Found mostly in the order of their ends: one that overlaps the last is joined to it at once.
    if (!s.empty() && s.back().second >= begin && s.back().first <= end) {
        s.back() = {std::min(begin, s.back().first), std::max(end, s.back().second)};
        return;
    }
    s.emplace_back(begin, end);
}

// Sorted, and overlapping or touching stretches joined.
void normalise(Stretches& s)
{
    std::sort(s.begin(), s.end());
    size_t kept = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (kept > 0 && s[i].first <= s[kept - 1].second) {
            s[kept - 1].second = std::max(s[kept - 1].second, s[i].second);
            continue;
        }
        s[kept++] = s[i];
    }
    s.resize(kept);
}

bool has(LogMask::Cut cuts, LogMask::Cut cut) { return (int(cuts) & int(cut)) != 0; }

// One character of a stream: its length in bytes, and whether it is punctuation or a blank,
// which may stand between a cut and a piece of a secret ("(tk-1999", "'9001', tail", "“tk-1999”",
// "（9001）"), as a line a child prints quotes or ends what it says. That is any character that is
// neither a letter nor a digit, in any script: a Chinese line quotes and ends with its own marks.
// Ideographs are letters: a piece with words between it and the cut ("“tk-1999”失败") was not
// cut there, as with Latin ones. A byte that starts no character ends a run of punctuation.
struct StreamChar {
    qsizetype length;
    bool beside;
};

template <typename ByteAt>
StreamChar charAt(qsizetype i, qsizetype n, ByteAt byteAt)
{
    const quint8 lead = byteAt(i);
    if (lead < 0x80) return {1, !std::isalnum(lead)};
    const qsizetype length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > n) return {1, false};
    char32_t cp = lead & (0x3F >> (length - 1));
    for (qsizetype k = 1; k < length; ++k) {
        const quint8 next = byteAt(i + k);
        if ((next & 0xC0) != 0x80) return {1, false};
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp > 0x10FFFF) return {1, false};
    return {length, !QChar::isLetterOrNumber(cp)};
}

// The stretches of `units` (the stream of a text) that hold a secret, or a piece of one of
// kMinPieceLength or more at a start or end of the stream where the text was cut, also with
// punctuation or blanks between it and the cut.
template <typename ByteAt, typename BeginAt, typename EndAt>
void findSecrets(Stretches& found, const Compiled& c, LogMask::Cut cut, qsizetype n, ByteAt byteAt, BeginAt beginAt,
                 EndAt endAt)
{
    if (n == 0) return;
    if (has(cut, LogMask::Cut::Start)) {
        // A piece at the start: the longest start of the stream from each byte of the leading
        // punctuation on that ends some secret (read backwards, from far enough to find it whole).
        qsizetype lead = 0;
        while (lead < n) {
            const StreamChar ch = charAt(lead, n, byteAt);
            if (!ch.beside) break;
            lead += ch.length;
        }
        qint32 back = 0;
        for (qsizetype i = std::min(n, lead + c.backward.maxLength()) - 1; i >= 0; --i) {
            back = c.backward.step(back, byteAt(i));
            if (const qint32 d = c.backward.depth(back); i <= lead && d >= LogMask::kMinPieceLength)
                addStretch(found, beginAt(i), endAt(i + d - 1));
        }
    }
    // A piece at the end: the longest end of the stream up to each byte of the trailing
    // punctuation that starts some secret.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> atEnd;
    qint32 state = 0;
    StreamChar current{0, false}; // the character that the byte read is part of
    qsizetype currentEnd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        state = c.forward.step(state, byteAt(i));
        if (const qint32 length = c.forward.matched(state)) addStretch(found, beginAt(i - length + 1), endAt(i));
        if (!has(cut, LogMask::Cut::End)) continue;
        if (i >= currentEnd) {
            current = charAt(i, n, byteAt);
            currentEnd = i + current.length;
        }
        if (!current.beside) atEnd.clear();
        if (const qint32 d = c.forward.depth(state); d >= LogMask::kMinPieceLength)
            atEnd.append({beginAt(i - d + 1), endAt(i)});
    }
    for (const auto& [begin, end] : atEnd) addStretch(found, begin, end);
}

QString replaced(const QString& text, const Stretches& stretches)
{
    if (stretches.empty()) return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (const auto& [begin, end] : stretches) {
        out += QStringView(text).mid(last, begin - last);
        out += QLatin1String(LogMask::kMask);
        last = end;
    }
    out += QStringView(text).mid(last);
    return out;
}

// `text` with the registered secrets masked, and the values of `named` (the values a secret name
// holds in this text). A piece of a registered secret is looked for where the text was cut.
QString maskValues(const QString& text, const std::vector<QString>& named = {}, LogMask::Cut cut = LogMask::Cut::None)
{
    const std::shared_ptr<const Compiled> registered = SecretRegistry::instance().compiled();
    const std::shared_ptr<const Compiled> local = named.empty() ? nullptr : compiledOf(named);
    if ((!registered && !local) || text.isEmpty()) return text;
    Stretches found;
    // Most lines are plain ASCII with nothing encoded: both streams are the text itself.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 && c != QLatin1Char('%') && c != QLatin1Char('\\');
    });
    auto scan = [&](qsizetype n, auto byteAt, auto beginAt, auto endAt) {
        // A value found by name in this text is masked whole: no piece of it was cut.
        if (registered) findSecrets(found, *registered, cut, n, byteAt, beginAt, endAt);
        if (local) findSecrets(found, *local, LogMask::Cut::None, n, byteAt, beginAt, endAt);
    };
    if (plain) {
        const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
        scan(text.size(), [data](qsizetype i) { return quint8(data[i]); }, [](qsizetype i) { return i; },
             [](qsizetype i) { return i + 1; });
        normalise(found);
        return replaced(text, found);
    }
    thread_local std::vector<Unit> raw, first, decoded;
    auto scanUnits = [&scan](const std::vector<Unit>& units) {
        scan(qsizetype(units.size()), [&units](qsizetype i) { return units[size_t(i)].byte; },
             [&units](qsizetype i) { return qsizetype(units[size_t(i)].begin); },
             [&units](qsizetype i) { return qsizetype(units[size_t(i)].end); });
    };
    utf8Units(text, raw, false);
    scanUnits(raw);
    utf8Units(text, first, true);
    unescaped(first, decoded);
    scanUnits(decoded);
    normalise(found);
    // The buffers keep their capacity for the thread's next line, up to a limit.
    for (std::vector<Unit>* buffer : {&raw, &first, &decoded})
        if (buffer->capacity() > (1 << 20)) std::vector<Unit>().swap(*buffer);
    return replaced(text, found);
}

// ---------------------------------------------------------------------------------------------
// By name

// Texts nested in texts (an address in a JSON string in a form value...) are followed this deep.
constexpr int kMaxNesting = 4;

// One masking of a text, through the texts nested in it.
struct Pass {
    // The text is (part of) an answer, not a request.
    bool answer = false;
    // The values masked by name: masked by value too, wherever else the text holds them.
    std::vector<QString> named;
};

QString maskText(const QString& text, int depth, Pass& pass);
bool isSecretName(QString key);
bool endsName(QChar c);

// A name read as words and as parts (see SecretName::Place): its letters and digits in lower
// case, the separators dropped, and where each word and each part ends in them.
struct NameWords {
    QString joined;
    QVarLengthArray<qsizetype, 8> ends;
    QVarLengthArray<qsizetype, 4> partEnds;

    explicit NameWords(QStringView name)
    {
        joined.reserve(name.size());
        const qsizetype n = name.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = name[i];
            if (!c.isLetterOrNumber()) {
                endWord(ends);
                endWord(partEnds);
                continue;
            }
            const QChar before = i > 0 ? name[i - 1] : QChar();
            // A number ends a word and a part, and so does the "v" of a version ("usertk2",
            // "oauth2code", "apisignv2").
            const bool version = (c == u'v' || c == u'V') && before.isLetter() && i + 1 < n && name[i + 1].isDigit();
            if (i > 0 && (c.isDigit() != before.isDigit() || version)) {
                endWord(ends);
                endWord(partEnds);
            }
            // camelCase: a capital after a small letter or a digit ("sessionId", "md5Sign"), and
            // the last capital of a run that a small letter follows ("TVToken").
            if (c.isUpper() && i > 0) {
                if (before.isLower() || before.isDigit() || (before.isUpper() && i + 1 < n && name[i + 1].isLower()))
                    endWord(ends);
            }
            joined += c.toLower();
        }
        endWord(ends);
        endWord(partEnds);
    }
    template <typename Ends>
    void endWord(Ends& e)
    {
        if (!joined.isEmpty() && (e.isEmpty() || e.back() != joined.size())) e.append(joined.size());
    }
    QStringView word(qsizetype k) const { return piece(ends, k); }
    template <typename Ends>
    QStringView piece(const Ends& e, qsizetype k) const
    {
        const qsizetype begin = k == 0 ? 0 : e[k - 1];
        return QStringView(joined).mid(begin, e[k] - begin);
    }
    // Whether the word or the part that holds [at, at + length) of `joined` is, as a whole, one
    // of the ordinary words.
    bool inOrdinaryWord(qsizetype at, qsizetype length) const
    {
        return inOrdinaryPiece(ends, at, length) || inOrdinaryPiece(partEnds, at, length);
    }
    template <typename Ends>
    bool inOrdinaryPiece(const Ends& e, qsizetype at, qsizetype length) const
    {
        for (qsizetype k = 0; k < e.size(); ++k) {
            const qsizetype begin = k == 0 ? 0 : e[k - 1];
            if (at < begin || at + length > e[k]) continue;
            const QStringView p = piece(e, k);
            return std::any_of(std::begin(LogMask::kOrdinaryWords), std::end(LogMask::kOrdinaryWords),
                               [p](const char* ordinary) { return p == QLatin1String(ordinary); });
        }
        return false;
    }
};

// Whether `text` stands at an edge of a word or a part of `words` (see SecretName::Place::Edge).
bool atEdge(const NameWords& words, QLatin1String text)
{
    auto found = [&](const auto& e) {
        for (qsizetype k = 0; k < e.size(); ++k) {
            const qsizetype begin = k == 0 ? 0 : e[k - 1];
            const QStringView p = words.piece(e, k);
            if (p.size() < text.size()) continue;
            auto holds = [&](qsizetype at) { return !words.inOrdinaryWord(begin + at, text.size()); };
            if (p.startsWith(text) && holds(0)) return true;
            if (p.endsWith(text) && holds(p.size() - text.size())) return true;
            // Letters glued before an ordinary word that starts with the text make a compound
            // whose last word it starts ("userauthor").
            for (const char* ordinary : LogMask::kOrdinaryWords) {
                const QLatin1String o(ordinary);
                if (!o.startsWith(text)) continue;
                for (qsizetype at = p.indexOf(o, 1); at > 0; at = p.indexOf(o, at + 1))
                    if (holds(at)) return true;
            }
        }
        return false;
    };
    return found(words.ends) || found(words.partEnds);
}

bool nameMatches(const LogMask::SecretName& secret, QStringView name, const NameWords& words)
{
    const QLatin1String text(secret.text);
    switch (secret.place) {
    case LogMask::SecretName::Place::Anywhere: return words.joined.contains(text);
    case LogMask::SecretName::Place::Edge: return atEdge(words, text);
    case LogMask::SecretName::Place::Name: return name.compare(text, Qt::CaseInsensitive) == 0;
    }
    return false;
}

// A name of more than one word that ends in one of these tells how many or what kind of a
// secret ("sessionCount", "tokenType"), not the secret.
bool namesAKind(const NameWords& words)
{
    if (words.ends.size() < 2) return false;
    const QStringView last = words.word(words.ends.size() - 1);
    return last == QLatin1String("count") || last == QLatin1String("type");
}

// Every row that makes `name` secret lets an answer show a number under it.
bool answerNumberKept(QStringView name)
{
    bool kept = false;
    const NameWords words(name);
    for (const LogMask::SecretName& secret : LogMask::kSecretNames) {
        if (!nameMatches(secret, name, words)) continue;
        if (!secret.answerNumberKept) return false;
        kept = true;
    }
    return kept;
}

// Whether `value` holds the name of a secret pair ("sso_tk=" in 'token= sso_tk="S"'): it then
// runs into that pair, whose own value is masked by its name.
bool holdsSecretName(const QString& value)
{
    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && endsName(value[i])) ++i;
        const qsizetype begin = i;
        while (i < n && !endsName(value[i])) ++i;
        qsizetype k = i;
        // A quoted key's closing quote, escaped or not.
        while (k < n && (value[k] == QLatin1Char('"') || value[k] == QLatin1Char('\\') || value[k] == QLatin1Char('\'')))
            ++k;
        if (i > begin && k < n && (value[k] == QLatin1Char('=') || value[k] == QLatin1Char(':')) &&
            isSecretName(value.mid(begin, i - begin)))
            return true;
    }
    return false;
}

// A value masked under the secret name `name`: masked by value in the rest of the text, and a
// text under a learned name registered as a secret by value at once.
void maskedByName(Pass& pass, QStringView name, const QString& value)
{
    if (holdsSecretName(value)) return;
    // As with registered values, shorter ones are all over ordinary text; the mask and the JSON
    // literals ("token":null) hide nothing.
    static const QStringList nothing{QLatin1String(LogMask::kMask), QStringLiteral("null"), QStringLiteral("true"),
                                     QStringLiteral("false")};
    if (value.size() >= LogMask::kMinSecretLength && !nothing.contains(value)) pass.named.push_back(value);
    // A credential is one word of printable ASCII of modest length; anything else under such a
    // name (a message, a cut piece of text) is masked by name all the same, but not worth
    // searching every line for.
    if (value.size() < LogMask::kMinLearnedLength || value.size() > LogMask::kMaxLearnedLength) return;
    if (!std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }))
        return;
    const NameWords words(name);
    const bool learned =
        std::any_of(std::begin(LogMask::kSecretNames), std::end(LogMask::kSecretNames),
                    [&](const LogMask::SecretName& s) { return s.learned && nameMatches(s, name, words); });
    if (learned) SecretRegistry::instance().add(value, true);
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

// The end of the bracketed value ("{...}" or "[...]") that starts at `from`, or the text's end.
qsizetype bracketEnd(const QString& t, qsizetype from)
{
    int level = 0;
    qsizetype j = from;
    bool closed = false;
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

// The end of the JSON value that starts at `from`: a string, a nested object or list, or a
// scalar up to the next separator.
qsizetype valueEnd(const QString& t, qsizetype from)
{
    if (from >= t.size()) return from;
    bool closed = false;
    if (t[from] == QLatin1Char('"')) return stringEnd(t, from, &closed);
    if (t[from] == QLatin1Char('{') || t[from] == QLatin1Char('[')) return bracketEnd(t, from);
    qsizetype j = from;
    while (j < t.size() && !QStringLiteral(",}] \t\r\n").contains(t[j])) ++j;
    return j;
}

// JSON (or a cut piece of it): every value of a secret key is replaced; a string value that is
// itself JSON or holds an address is masked in turn.
QString maskJson(const QString& t, int depth, Pass& pass)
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
                const bool kept = pass.answer && isJsonNumber(value) && answerNumberKept(key);
                if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
                    maskedByName(pass, key, unescapeJson(value.mid(1, value.size() - 2)));
                else if (!kept && !value.isEmpty() && !QStringLiteral("{[").contains(value.front()))
                    maskedByName(pass, key, value.toString());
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
                const QString masked = maskText(inner, depth + 1, pass);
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

// Where the value of a header line ends: at the line's end, or, in headers listed on one line
// ("{Authorization: Bearer S, Accept: */*}"), at the comma before the next header or at the
// bracket that closes one opened before the header's name (at `nameBegin`).
qsizetype headerEnd(const QString& t, qsizetype nameBegin, qsizetype from)
{
    static const QRegularExpression nextHeaderRe(QStringLiteral("[ \t]*[A-Za-z0-9_.-]+[ \t]*:(?!//)"));
    // Brackets left open before the name, counted when a value first meets a closing one.
    std::optional<int> opened;
    auto openedBefore = [&] {
        int count = 0;
        for (qsizetype j = 0; j < nameBegin; ++j) {
            const QChar c = t[j];
            if (c == QLatin1Char('{') || c == QLatin1Char('[')) ++count;
            else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && count > 0) --count;
        }
        return count;
    };
    int level = 0;
    for (qsizetype j = from; j < t.size(); ++j) {
        const QChar c = t[j];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) return j;
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++level;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (level == 0) {
                if (!opened) opened = openedBefore();
                if (*opened > 0) return j;
            }
            level = std::max(0, level - 1);
        } else if (c == QLatin1Char(',') && level == 0 &&
                   nextHeaderRe.match(t, j + 1, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                       .hasMatch()) {
            return j;
        }
    }
    return t.size();
}

// `text` with its "%XX" escapes decoded once; a "%" that starts no escape stays as it is.
QString percentDecodedOnce(const QString& text)
{
    if (!text.contains(QLatin1Char('%'))) return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const int high = i + 2 < utf8.size() && utf8[i] == '%' ? hexValue(char16_t(uchar(utf8[i + 1]))) : -1;
        const int low = high >= 0 ? hexValue(char16_t(uchar(utf8[i + 2]))) : -1;
        if (low < 0) {
            bytes += utf8[i];
            continue;
        }
        bytes += char(high * 16 + low);
        i += 2;
    }
    return QString::fromUtf8(bytes);
}

// Whether a key names a secret: as it stands (a form's "+" read as a blank), or decoded as often
// as it was encoded.
bool isSecretName(QString key)
{
    key.replace(QLatin1Char('+'), QLatin1Char(' '));
    for (int level = 0; level <= kMaxNesting; ++level) {
        if (LogMask::isSecretKey(key)) return true;
        const QString decoded = percentDecodedOnce(key);
        if (decoded == key) return false;
        key = decoded;
    }
    return false;
}

// A key decoded as often as it was encoded, a form's "+" read as a blank.
QString decodedKey(QString key)
{
    key.replace(QLatin1Char('+'), QLatin1Char(' '));
    for (int level = 0; level < kMaxNesting; ++level) {
        const QString decoded = percentDecodedOnce(key);
        if (decoded == key) break;
        key = decoded;
    }
    return key;
}

// A non-secret value that is percent-encoded (once or more) and holds secrets of its own: the
// value masked and encoded again as often; nothing when it holds none.
std::optional<QString> maskEncoded(const QString& value, int depth, Pass& pass)
{
    QString inner = value;
    for (int level = 1; depth + level <= kMaxNesting && inner.contains(QLatin1Char('%')); ++level) {
        const QString decoded = percentDecodedOnce(inner);
        if (decoded == inner) break;
        inner = decoded;
        QString masked = maskText(inner, depth + level, pass);
        if (masked == inner) continue;
        for (int i = 0; i < level; ++i) masked = QString::fromLatin1(QUrl::toPercentEncoding(masked, "*"));
        return masked;
    }
    return std::nullopt;
}

// The closed quoted texts of `t` (JSON strings), in order.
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

// A character that cannot be part of a name: separators, quotes, brackets and blanks.
bool endsName(QChar c)
{
    switch (c.unicode()) {
    case '=': case ':': case '&': case '?': case '#': case ';': case ',': case '"': case '\'': case '\\':
    case '{': case '}': case '[': case ']': case '(': case ')': case '<': case '>': case '/':
        return true;
    default:
        return c.isSpace();
    }
}

// A quote as it appears around a name or value: '"', '\'', a '"' after a run of backslashes
// (escaped once or more, in JSON inside JSON), or "%22" (percent-encoded once or more).
struct Quote {
    enum class Kind { None, Plain, Single, Escaped, Encoded } kind = Kind::None;
    qsizetype length = 0; // characters taken by the quote
    int depth = 0;        // backslashes before an escaped quote; "25"s in an encoded one
};

Quote quoteAt(const QString& t, qsizetype i)
{
    const qsizetype n = t.size();
    if (i >= n) return {};
    const QChar c = t[i];
    if (c == QLatin1Char('"')) return {Quote::Kind::Plain, 1, 0};
    if (c == QLatin1Char('\'')) return {Quote::Kind::Single, 1, 0};
    if (c == QLatin1Char('\\')) {
        qsizetype k = i;
        while (k < n && t[k] == QLatin1Char('\\')) ++k;
        if (k < n && t[k] == QLatin1Char('"')) return {Quote::Kind::Escaped, k - i + 1, int(k - i)};
        return {};
    }
    if (c == QLatin1Char('%')) {
        qsizetype k = i + 1;
        int level = 0;
        while (k + 1 < n && t[k] == QLatin1Char('2') && t[k + 1] == QLatin1Char('5')) {
            k += 2;
            ++level;
        }
        if (k + 1 < n && t[k] == QLatin1Char('2') && t[k + 1] == QLatin1Char('2')) return {Quote::Kind::Encoded, k + 2 - i, level};
        return {};
    }
    return {};
}

// Where the text quoted by `q` (opened just before `from`) ends: the start of its closing
// quote, or the text's end when it is never closed; `closed` tells which.
qsizetype quotedEnd(const QString& t, qsizetype from, const Quote& q, bool* closed)
{
    const qsizetype n = t.size();
    *closed = true;
    switch (q.kind) {
    case Quote::Kind::Plain: {
        const qsizetype end = stringEnd(t, from - 1, closed);
        return *closed ? end - 1 : n;
    }
    case Quote::Kind::Single: {
        const qsizetype end = t.indexOf(QLatin1Char('\''), from);
        if (end >= 0) return end;
        break;
    }
    case Quote::Kind::Escaped:
        // The closing quote has as many backslashes: one with more belongs to a deeper text.
        for (qsizetype j = t.indexOf(QLatin1Char('"'), from); j >= 0; j = t.indexOf(QLatin1Char('"'), j + 1)) {
            qsizetype k = j;
            while (k > from && t[k - 1] == QLatin1Char('\\')) --k;
            if (j - k == q.depth) return k;
        }
        break;
    case Quote::Kind::Encoded:
        for (qsizetype j = t.indexOf(QLatin1Char('%'), from); j >= 0; j = t.indexOf(QLatin1Char('%'), j + 1)) {
            const Quote other = quoteAt(t, j);
            if (other.kind == Quote::Kind::Encoded && other.depth == q.depth) return j;
        }
        break;
    case Quote::Kind::None: break;
    }
    *closed = false;
    return n;
}

// The end of an unquoted value that starts at `from`: the next separator, blank or quote (an
// escaped one too); a comma is part of it unless a pair or a blank follows. After a quoted
// (JSON) key a closing bracket ends it as well.
qsizetype plainValueEnd(const QString& t, qsizetype from, bool json)
{
    // The value runs to the next separator or quote (also an escaped one, of a JSON text); a comma
    // inside it is part of it unless a pair or a blank follows.
    static const QRegularExpression valueRe(QStringLiteral(
        R"((?:[^&#;,\s"\\]|\\(?!\\*")|,(?=[^&#;,\s"])(?![^=:&?#;,\s"]+[ \t]*=))*)"));
    static const QRegularExpression jsonValueRe(QStringLiteral(
        R"((?:[^&#;,\s"\\}\]]|\\(?!\\*")|,(?=[^&#;,\s"])(?![^=:&?#;,\s"]+[ \t]*[=:]))*)"));
    return (json ? jsonValueRe : valueRe)
        .match(t, from, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .capturedEnd();
}

// One stretch of the text to replace: by the mask, or by a value masked in its own encoding.
struct Replacement {
    qsizetype begin;
    qsizetype end;
    QString text;
};

// "name=value" pairs (queries, fragments, form bodies, cookie lists, "a = b, c = d"), "Name: value"
// lines (headers quoted in messages) and quoted keys ("name": value, also escaped or encoded):
// every value of a secret name is replaced. Every name is looked at, wherever it stands: inside
// quotes or not (a stray quote cannot hide what follows it), inside a value (a secret's value
// that holds a pair of its own masks that pair's value too, where it reaches further). The value
// of any other name that is percent-encoded is decoded and masked in turn, so that an address
// that is itself a value ("next=https%3A%2F%2Fh%2Fcb%3Fsso_tk%3D...") is masked too.
QString maskPairs(const QString& t, int depth, Pass& pass)
{
    // The schemes of an Authorization line stay readable before their masked credentials.
    static const QRegularExpression schemeRe(QStringLiteral("(?:Basic|Bearer|Digest|Negotiate|NTLM)[ \t]+"),
                                             QRegularExpression::CaseInsensitiveOption);
    const qsizetype n = t.size();
    std::vector<Replacement> found;
    std::optional<std::vector<std::pair<qsizetype, qsizetype>>> spans; // worked out when needed
    qsizetype i = 0;
    while (i < n) {
        // The next name: a run of name characters.
        while (i < n && endsName(t[i])) ++i;
        const qsizetype nameBegin = i;
        while (i < n && !endsName(t[i])) ++i;
        if (i == nameBegin) break;
        const qsizetype nameEnd = i;
        // Its closing quote (a quoted key), blanks, and the separator.
        qsizetype k = nameEnd;
        const Quote keyQuote = quoteAt(t, k);
        const bool quotedKey = keyQuote.kind != Quote::Kind::None && keyQuote.kind != Quote::Kind::Single;
        if (quotedKey) k += keyQuote.length;
        while (k < n && (t[k] == QLatin1Char(' ') || t[k] == QLatin1Char('\t'))) ++k;
        if (k >= n) break;
        const bool equals = t[k] == QLatin1Char('=');
        const bool colon = t[k] == QLatin1Char(':') && QStringView(t).mid(k + 1, 2) != QLatin1String("//");
        if (!equals && !colon) continue;
        // "Name: value" outside quotes is a header line: its value is the rest of the line.
        const bool line = colon && !quotedKey;
        ++k;
        while (k < n && (t[k] == QLatin1Char(' ') || t[k] == QLatin1Char('\t'))) ++k;
        const qsizetype start = k;
        const QString rawName = t.mid(nameBegin, nameEnd - nameBegin);
        const bool secret = isSecretName(rawName);
        const QString name = secret ? decodedKey(rawName) : QString();
        // Names inside a value are looked at too: the search goes on from the value's start.
        i = start;
        if (start >= n) break;

        const Quote valueQuote = line ? Quote{} : quoteAt(t, start);
        if (valueQuote.kind != Quote::Kind::None) {
            // A quoted value loses its content and keeps its quotes. A quote that is never closed
            // gives no end: a secret's value is then all the rest.
            if (!secret) {
                i = start + valueQuote.length;
                continue;
            }
            const qsizetype from = start + valueQuote.length;
            bool closed = false;
            const qsizetype end = quotedEnd(t, from, valueQuote, &closed);
            if (closed) maskedByName(pass, name, t.mid(from, end - from));
            if (end > from) found.push_back({from, end, QLatin1String(LogMask::kMask)});
            i = from;
            continue;
        }
        if (line) {
            if (!secret) continue;
            qsizetype from = start;
            const QRegularExpressionMatch scheme =
                schemeRe.match(t, from, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (scheme.hasMatch()) from = scheme.capturedEnd();
            // A line quoted in a text ends with the text.
            qsizetype end = headerEnd(t, nameBegin, from);
            if (!spans) spans = quotedSpans(t);
            for (const auto& [spanBegin, spanEnd] : *spans)
                if (spanBegin < nameBegin && nameBegin < spanEnd) end = std::min(end, spanEnd - 1);
            // An answer's status number stays readable ("code: 1001"), as in its JSON.
            const QString value = t.mid(from, end - from).trimmed();
            if (pass.answer && isJsonNumber(value) && answerNumberKept(name)) continue;
            maskedByName(pass, name, value);
            if (end > from) found.push_back({from, end, QLatin1String(LogMask::kMask)});
            continue;
        }
        if (secret && (t[start] == QLatin1Char('{') || t[start] == QLatin1Char('['))) {
            found.push_back({start, bracketEnd(t, start), QLatin1String(LogMask::kMask)});
            continue;
        }
        const qsizetype end = plainValueEnd(t, start, quotedKey);
        if (end <= start) continue;
        const QString value = t.mid(start, end - start);
        if (secret) {
            if (pass.answer && isJsonNumber(value) && answerNumberKept(name)) continue;
            maskedByName(pass, name, value);
            found.push_back({start, end, QLatin1String(LogMask::kMask)});
        } else if (auto masked = maskEncoded(value, depth, pass)) {
            // Masked decoded, and encoded again; names the decoding hid are still looked for in
            // it as it stands (a stretch found there masks the whole value).
            found.push_back({start, end, std::move(*masked)});
        }
    }
    if (found.empty()) return t;
    // Stretches that overlap are masked as one.
    std::sort(found.begin(), found.end(), [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
    QString out;
    out.reserve(n);
    qsizetype last = 0;
    for (size_t r = 0; r < found.size();) {
        qsizetype begin = found[r].begin;
        qsizetype end = found[r].end;
        QString text = std::move(found[r].text);
        for (++r; r < found.size() && found[r].begin < end; ++r) {
            end = std::max(end, found[r].end);
            text = QLatin1String(LogMask::kMask);
        }
        out += QStringView(t).mid(last, begin - last);
        out += text;
        last = end;
    }
    out += QStringView(t).mid(last);
    return out;
}

QString maskText(const QString& text, int depth, Pass& pass)
{
    const bool maybeJson = text.contains(QLatin1Char('"'));
    return maskPairs(maybeJson ? maskJson(text, depth, pass) : text, depth, pass);
}

// By name, then by value: the registered secrets and every value a secret name holds in the text.
QString maskNamesAndValues(const QString& text, bool answer, LogMask::Cut cut = LogMask::Cut::None)
{
    Pass pass{.answer = answer, .named = {}};
    const QString out = maskText(text, 0, pass);
    // A text read as a closed quoted one can take in a name whose value follows its closing quote
    // ('msg="token= sso_tk="S"': the first name's value is masked with the second name in it):
    // the pairs of the text as it stands are read again, for the values they hold.
    if (text.contains(QLatin1Char('"'))) maskPairs(text, 0, pass);
    return maskValues(out, pass.named, cut);
}

} // namespace

namespace LogMask {

bool isSecretKey(QStringView name)
{
    const NameWords words(name);
    if (namesAKind(words)) return false;
    return std::any_of(std::begin(kSecretNames), std::end(kSecretNames),
                       [name, &words](const SecretName& secret) { return nameMatches(secret, name, words); });
}

void registerSecret(const QString& value) { SecretRegistry::instance().add(value, false); }

QString maskSecrets(const QString& text, Cut cut) { return maskValues(text, {}, cut); }

void registerNamedSecrets(const QString& text)
{
    Pass pass;
    maskText(text, 0, pass);
    for (const QString& value : pass.named) {
        registerSecret(value);
        registerSecret(percentDecodedOnce(value));
    }
}

QString maskQuery(const QString& text, Cut cut)
{
    // An address with user information ("http://user:pass@host/") loses it.
    static const QRegularExpression userInfoRe(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@\\s]*@"));
    QString out = text;
    out.replace(userInfoRe, QStringLiteral("\\1"));
    // The account service's mobile check carries the number as its last path segment.
    static const QRegularExpression mobilePathRe(QStringLiteral("(/checkMobileExists/mobile/)[^/?#\\s]*"));
    out.replace(mobilePathRe, QStringLiteral("\\1") + QLatin1String(kMask));
    return maskNamesAndValues(out, false, cut);
}

QString maskHeader(const QByteArray& name, const QString& value)
{
    if (const QString key = QString::fromLatin1(name); isSecretKey(key)) {
        Pass pass;
        maskedByName(pass, key, value.trimmed());
        return QString::fromLatin1(kMask);
    }
    return maskQuery(value);
}

QString maskAnswer(const QString& text) { return maskNamesAndValues(text, true, Cut::Both); }

QString answerExcerpt(const QByteArray& body)
{
    if (body.size() <= kExcerptBytes) return maskAnswer(QString::fromUtf8(body));
    // Cut on a character boundary: UTF-8 continuation bytes are 10xxxxxx. The cut piece is masked
    // by itself, so that a secret cut at its end is found as the piece of one it now is.
    qsizetype cut = kExcerptBytes;
    while (cut > 0 && (uchar(body.at(cut)) & 0xC0) == 0x80) --cut;
    return maskNamesAndValues(QString::fromUtf8(body.left(cut)), true, Cut::Both) +
           QStringLiteral("… (%1 bytes)").arg(body.size());
}

} // namespace LogMask
