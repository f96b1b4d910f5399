#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The decoded JSON value of the whole client. Objects keep their keys in document order and
// find them by hash; 64-bit integers, unsigned integers and reals stay apart.
using JsonValue = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

namespace jsonv {

// Deeper documents are unreadable: nothing the service sends comes near it, and it bounds the
// recursion of every later copy, comparison and print of a parsed value.
inline constexpr std::size_t kMaxDepth = 512;

// Parses one whole document (a leading UTF-8 byte-order mark is skipped). Absent when the text
// is not JSON, is nested deeper than kMaxDepth, or holds a number too large for a real. A byte
// that is not UTF-8, and a surrogate escape without its other half ("\ud83d" alone), are read
// as U+FFFD: one broken character does not cost the whole document.
std::optional<JsonValue> parse(std::string_view text);

// The compact printed form: no blanks, keys in order, reals in their text form (realText),
// non-finite reals as null, bytes that are not UTF-8 replaced by U+FFFD.
std::string print(const JsonValue& v);
void printTo(std::string& out, const JsonValue& v);

// The value of `key` when `v` is an object holding it, else null.
inline const JsonValue* find(const JsonValue& v, std::string_view key)
{
    const JsonObject* o = v.if_object();
    return o ? o->if_contains(key) : nullptr;
}
inline JsonValue* find(JsonValue& v, std::string_view key)
{
    JsonObject* o = v.if_object();
    return o ? o->if_contains(key) : nullptr;
}

// The value of `key` when it is a text.
inline std::optional<std::string_view> findString(const JsonValue& v, std::string_view key)
{
    const JsonValue* f = find(v, key);
    if (!f || !f->is_string()) return std::nullopt;
    return std::string_view(f->get_string());
}

inline bool isInteger(const JsonValue& v) { return v.is_int64() || v.is_uint64(); }
// An integer as a signed 64-bit value (an unsigned one wraps, as it always did).
inline std::int64_t integerOf(const JsonValue& v)
{
    return v.is_uint64() ? std::int64_t(v.get_uint64()) : v.get_int64();
}
// Any number as a real.
inline double numberOf(const JsonValue& v)
{
    if (v.is_double()) return v.get_double();
    if (v.is_uint64()) return double(v.get_uint64());
    return double(v.get_int64());
}

// Null, or an object or list without elements (a text or number is never empty).
inline bool isEmpty(const JsonValue& v)
{
    if (const JsonObject* o = v.if_object()) return o->empty();
    if (const JsonArray* a = v.if_array()) return a->empty();
    return v.is_null();
}

inline JsonValue text(std::string_view s) { return JsonValue(boost::json::string_view(s.data(), s.size())); }

// "null", "boolean", "number", "string", "array" or "object".
const char* typeName(const JsonValue& v);

} // namespace jsonv

namespace jsonconv {
// The one text form of a real: the shortest digits that read back to the same value, in fixed
// notation for 1e-6 <= |x| < 1e21 with a whole value keeping ".0" ("250.0", "0.0000025"),
// otherwise with an unpadded exponent ("2.5e-7", "1.5e+22"); "NaN", "Infinity", "-Infinity".
std::string realText(double value);
} // namespace jsonconv
