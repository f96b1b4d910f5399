/*
 * Turns JSON text into boost::json values and back into compact text. parse strips a byte-order
 * mark and runs Builder under Boost's basic_parser into an arena-backed value_stack. If that
 * fails, it retries once on a copy in which withReplacements has swapped bad UTF-8 bytes and lone
 * surrogate escapes for U+FFFD. printTo walks a value recursively, escaping strings through
 * appendEscaped (the same UTF-8 checks as utf8Length) and writing reals through realText. realText
 * rewrites the shortest scientific digits from std::to_chars into fixed or exponent form by
 * magnitude.
 */
#include "generated/json/base/json_value.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Builds the value like Boost's own parser, but reads reals with the exact conversion
// (the library's fast one can be off by a unit in the last place) and refuses reals that
// overflow instead of taking them as infinities.
struct Builder {
    // basic_parser reads these four limits from its handler and stops with an error on a larger
    // object, array, key or string; here they are the containers' own maxima.
    static constexpr std::size_t max_object_size = JsonObject::max_size();
    static constexpr std::size_t max_array_size = JsonArray::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    // Collects the pushed pieces into the finished value. It must be reset with a memory resource
    // before the first event, which parseOnce does, and it is released once the parser is done.
    boost::json::value_stack st;
    std::string number; // the leading part of a number split across input buffers

    using sv = boost::json::string_view;
    using ec_t = boost::json::error_code;

    bool on_document_begin(ec_t&) { return true; }
    bool on_document_end(ec_t&) { return true; }
    bool on_object_begin(ec_t&) { return true; }
    // push_object takes the last n key/value pairs off the stack, so keys and values must have
    // been pushed in document order: {"a":1,"b":2} ends with n = 2.
    bool on_object_end(std::size_t n, ec_t&) { st.push_object(n); return true; }
    bool on_array_begin(ec_t&) { return true; }
    bool on_array_end(std::size_t n, ec_t&) { st.push_array(n); return true; }
    // push_chars buffers a partial key or string until on_key or on_string adds the final piece
    // and completes it.
    bool on_key_part(sv s, std::size_t, ec_t&) { st.push_chars(s); return true; }
    bool on_key(sv s, std::size_t, ec_t&) { st.push_key(s); return true; }
    bool on_string_part(sv s, std::size_t, ec_t&) { st.push_chars(s); return true; }
    bool on_string(sv s, std::size_t, ec_t&) { st.push_string(s); return true; }
    // A number cut by a buffer boundary arrives in parts. They are kept because on_double's own
    // view then holds only the last part.
    bool on_number_part(sv s, ec_t&) { number.append(s.data(), s.size()); return true; }
    // Clearing here keeps the parts of a split integer from being prepended to the next real.
    bool on_int64(std::int64_t i, sv, ec_t&) { number.clear(); st.push_int64(i); return true; }
    bool on_uint64(std::uint64_t u, sv, ec_t&) { number.clear(); st.push_uint64(u); return true; }
    // For 0.1 the parser hands d and its text "0.1", and from_chars reads the same text with
    // correct rounding into exact. For 1e400, from_chars reports out of range and d, an infinity,
    // stays; the finite check then fails the parse with exponent_overflow. For 1e-400, d stays as
    // the library's zero and is accepted.
    bool on_double(double d, sv s, ec_t& ec)
    {
        if (!number.empty()) {
            number.append(s.data(), s.size());
            s = number;
        }
        double exact = d;
        // std::from_chars takes a leading '-' and an exponent sign, which covers every real the
        // JSON grammar allows.
        const auto r = std::from_chars(s.data(), s.data() + s.size(), exact);
        if (r.ec != std::errc()) exact = d; // out of range: the library's zero or infinity
        // Cleared before the finite check, so the parts are dropped on the failing path as well.
        number.clear();
        if (!std::isfinite(exact)) {
            ec = boost::json::error::exponent_overflow;
            return false;
        }
        st.push_double(exact);
        return true;
    }
    bool on_bool(bool b, ec_t&) { st.push_bool(b); return true; }
    bool on_null(ec_t&) { st.push_null(); return true; }
    // The default options do not enable comments, so these handlers only complete the interface
    // basic_parser requires.
    bool on_comment_part(sv, ec_t&) { return true; }
    bool on_comment(sv, ec_t&) { return true; }
};

// Default options except the depth limit: a document nested deeper makes the parser fail instead
// of building the value.
boost::json::parse_options options()
{
    boost::json::parse_options o;
    o.max_depth = jsonv::kMaxDepth;
    return o;
}

void appendEscaped(std::string& out, std::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += char(c);
                }
            }
            ++p;
            continue;
        }
        // One UTF-8 sequence, checked; a bad one becomes U+FFFD.
        int len = 0;
        std::uint32_t cp = 0;
        // Lead bytes 0x80-0xC1 and 0xF5-0xFF get no length and are always replaced; the low bits
        // of a valid lead start the code point.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        // A sequence cut short by the end of the text fails here, before any continuation byte
        // past end is read.
        bool ok = len > 0 && end - p >= len;
        for (int i = 1; ok && i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (ok) {
            // Rejects overlong forms, values past U+10FFFF and surrogates: E0 80 80 decodes to 0,
            // below 0x800, and ED A0 80 decodes to 0xD800, so both are replaced.
            const std::uint32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            ok = cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(p), std::size_t(len));
            p += len;
        } else {
            // The three UTF-8 bytes of U+FFFD.
            out += "\xEF\xBF\xBD";
            ++p;
        }
    }
    out += '"';
}

// The length of the valid UTF-8 sequence at p, or 0 when the byte there starts none.
int utf8Length(const unsigned char* p, const unsigned char* end)
{
    // Uses the same lead ranges and checks as appendEscaped, so withReplacements repairs the same
    // bytes that printing would replace.
    const unsigned char c = *p;
    if (c < 0x80) return 1;
    int len = 0;
    std::uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    // A truncated sequence at the end of the text counts as invalid rather than being read past
    // end.
    if (len == 0 || end - p < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    const std::uint32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) ? len : 0;
}

// Reads s as hexadecimal in either case and returns -1 on any other character. Four digits give 0
// to 0xFFFF; "d83d" gives 0xD83D.
int hexValue(std::string_view s)
{
    int v = 0;
    for (const char c : s) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= c - '0';
        else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
        else return -1;
    }
    return v;
}

// The surrogate escape "\uXXXX" at `at`, or -1.
int surrogateAt(std::string_view t, std::size_t at)
{
    // The size check comes first, so substr always yields four characters and no index passes the
    // end.
    if (at + 6 > t.size() || t[at] != '\\' || t[at + 1] != 'u') return -1;
    const int v = hexValue(t.substr(at + 2, 4));
    return v >= 0xD800 && v <= 0xDFFF ? v : -1;
}

// The text with every character the parser refuses to decode replaced by U+FFFD: bytes that
// are not UTF-8, and surrogate escapes without their other half ("\ud83d" alone). Absent when
// there is none, so a document unreadable for another reason is not parsed twice for nothing.
std::optional<std::string> withReplacements(std::string_view t)
{
    std::string out;
    bool changed = false;
    // inString flips at each unescaped quote. Escapes are consumed two bytes at a time by the
    // branch below, so \" never flips it.
    bool inString = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(t.data());
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        // Only escapes inside strings are examined. A backslash as the last byte falls through to
        // the byte check.
        if (inString && c == '\\' && i + 1 < t.size()) {
            const int first = surrogateAt(t, i);
            if (first < 0) {
                out.append(t.substr(i, 2));
                i += 2;
                continue;
            }
            const int second = surrogateAt(t, i + 6);
            if (first < 0xDC00 && second >= 0xDC00) {
                out.append(t.substr(i, 12)); // a whole pair
                i += 12;
                continue;
            }
            out += "\\ufffd";
            changed = true;
            i += 6;
            continue;
        }
        // A quote flips the state, then goes through the UTF-8 check like any other byte.
        if (c == '"') inString = !inString;
        const int len = utf8Length(bytes + i, bytes + t.size());
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            changed = true;
            ++i;
            continue;
        }
        out.append(t.substr(i, std::size_t(len)));
        i += std::size_t(len);
    }
    if (!changed) return std::nullopt;
    return out;
}

std::optional<JsonValue> parseOnce(std::string_view text, boost::json::error_code& ec)
{
    // A fresh parser per call; its handler is the Builder whose stack receives the value.
    boost::json::basic_parser<Builder> p(options());
    // One arena per document: a parse makes thousands of small allocations that all die
    // together. Copies of parts share the arena (it is reference-counted), so it lives as long
    // as anything taken from the document.
    p.handler().st.reset(boost::json::make_shared_resource<boost::json::monotonic_resource>());
    // more = false tells the parser the text is complete. The returned count falls short of the
    // size when text follows the first value, as in "1 2".
    const std::size_t n = p.write_some(false, text.data(), text.size(), ec);
    // Each failure leaves ec set, using extra_data when the parser reported no error of its own.
    if (ec || n < text.size() || !p.done()) {
        if (!ec) ec = boost::json::error::extra_data;
        return std::nullopt;
    }
    return p.handler().st.release();
}

} // namespace

namespace jsonv {

std::optional<JsonValue> parse(std::string_view text)
{
    // Dropping the byte-order mark only narrows the view; nothing is copied.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    boost::json::error_code ec;
    // The text is tried unchanged first, so a well-formed document never pays for the repair scan.
    if (auto v = parseOnce(text, ec)) return v;
    // A broken character costs only that character, whether it came as raw bytes or as an
    // escape: the rest of the answer stays readable.
    if (const auto fixed = withReplacements(text)) return parseOnce(*fixed, ec);
    // Reached when the text failed but held nothing to replace, so the failure has another cause.
    return std::nullopt;
}

// Recurses once per nesting level; values from parse stay within kMaxDepth levels.
void printTo(std::string& out, const JsonValue& v)
{
    switch (v.kind()) {
    case boost::json::kind::null: out += "null"; break;
    case boost::json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case boost::json::kind::int64: out += std::to_string(v.get_int64()); break;
    case boost::json::kind::uint64: out += std::to_string(v.get_uint64()); break;
    case boost::json::kind::double_:
        // JSON has no text for NaN or infinities, so they print as null instead of realText's
        // "NaN" or "Infinity", which parse would refuse.
        out += std::isfinite(v.get_double()) ? jsonconv::realText(v.get_double()) : std::string("null");
        break;
    case boost::json::kind::string: appendEscaped(out, v.get_string()); break;
    case boost::json::kind::array: {
        out += '[';
        bool first = true;
        for (const JsonValue& e : v.get_array()) {
            if (!first) out += ',';
            first = false;
            printTo(out, e);
        }
        out += ']';
        break;
    }
    case boost::json::kind::object: {
        out += '{';
        bool first = true;
        for (const auto& kv : v.get_object()) {
            if (!first) out += ',';
            first = false;
            appendEscaped(out, kv.key());
            out += ':';
            printTo(out, kv.value());
        }
        out += '}';
        break;
    }
    }
}

std::string print(const JsonValue& v)
{
    std::string out;
    printTo(out, v);
    return out;
}

const char* typeName(const JsonValue& v)
{
    switch (v.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return "boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_: return "number";
    case boost::json::kind::string: return "string";
    case boost::json::kind::array: return "array";
    case boost::json::kind::object: return "object";
    }
    // Reached only for a kind outside the enumeration, so every path yields a name.
    return "null";
}

} // namespace jsonv

namespace jsonconv {

// 250.0 comes from to_chars as "2.5e+02": digits "25", exponent 2, n = 2. The first branch writes
// "25", one zero and ".0", giving "250.0". 3.14 ("3.14e+00") takes the middle branch, putting
// exponent + 1 = 1 digit before the point: "3.14".
std::string realText(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest round-trip digits, as d.ddde±x.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, std::size_t(res.ptr - buf));
    const std::size_t e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    int exponent = 0;
    // The exponent is read past its '+' because std::from_chars for integers accepts '-' but not
    // '+'.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    const double magnitude = std::fabs(value);
    // Zero takes the fixed form: 0.0 arrives as "0e+00" and prints "0.0", and -0.0 keeps its sign
    // as "-0.0".
    if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
        const int n = int(digits.size());
        if (exponent >= n - 1) {
            out += digits;
            out.append(std::size_t(exponent - (n - 1)), '0');
            out += ".0";
        } else if (exponent >= 0) {
            out.append(digits, 0, std::size_t(exponent + 1));
            out += '.';
            out.append(digits, std::size_t(exponent + 1));
        } else {
            // 2.5e-06 writes "0.", then -(-6) - 1 = 5 zeros, then "25": "0.0000025".
            out += "0.";
            out.append(std::size_t(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    // Outside the fixed range the digits are re-punctuated with an unpadded exponent: to_chars'
    // "5e-07" becomes "5e-7", and "1.5e+22" stays "1.5e+22".
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

} // namespace jsonconv
