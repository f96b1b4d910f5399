/*
 * Supplies the runtime pieces of the JSON conversion layer: text forms of values, lenient integer
 * and real parsing, a per-thread cache that shares short decoded strings, diagnostic routing to a
 * replaceable sink or stderr, and the class-name registry of entity decoders. Converters call
 * textFormStd and the parsers only when a value is not already of the field's type, and they
 * report failures through diagnose.
 */
#include "generated/json/base/json_convert.h"

#include "tools/log.h"

#include <QMutex>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jsonconv {

std::string textFormStd(const JsonValue& v)
{
    switch (v.kind()) {
    case boost::json::kind::string: return std::string(v.get_string());
    case boost::json::kind::int64: return std::to_string(v.get_int64());
    case boost::json::kind::uint64: return std::to_string(v.get_uint64());
    case boost::json::kind::double_: return realText(v.get_double());
    case boost::json::kind::bool_: return v.get_bool() ? "true" : "false";
    case boost::json::kind::null: return "null";
    // Objects and arrays reach this branch and print in compact form.
    default: return jsonv::print(v);
    }
}

QString textForm(const JsonValue& v)
{
    // Strings are built straight from their UTF-8 bytes, which skips the std::string copy that
    // textFormStd would make.
    if (const auto* s = v.if_string()) return QString::fromUtf8(s->data(), qsizetype(s->size()));
    return QString::fromStdString(textFormStd(v));
}

QString sharedText(std::string_view s)
{
    // A small direct-mapped table per thread: a slot holds the bytes of its last text (up to
    // kLongest) and the string made from them.
    constexpr std::size_t kLongest = 24;
    constexpr std::size_t kSlots = 512;
    struct Slot {
        std::uint8_t size = 0;
        bool used = false;
        char bytes[kLongest];
        QString text;
    };
    // Empty texts and texts over 24 bytes bypass the table. A slot is reused only after an exact
    // size and byte match, so a collision just overwrites the slot and never returns a different
    // text. Because the table is thread_local, no lock is needed.
    if (s.empty() || s.size() > kLongest) return QString::fromUtf8(s.data(), qsizetype(s.size()));
    thread_local std::array<Slot, kSlots> table;
    // The slot from the size and the first and last eight bytes (they overlap on short texts).
    std::uint64_t head = 0, tail = 0;
    // For a 3-byte text, head holds those 3 bytes and tail stays 0. For a 10-byte text, head holds
    // bytes 0-7 and tail holds bytes 2-9.
    std::memcpy(&head, s.data(), std::min<std::size_t>(s.size(), 8));
    if (s.size() > 8) std::memcpy(&tail, s.data() + s.size() - 8, 8);
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ s.size();
    Slot& slot = table[(mixed >> 40) % kSlots];
    if (slot.used && slot.size == s.size() && std::memcmp(slot.bytes, s.data(), s.size()) == 0) return slot.text;
    slot.text = QString::fromUtf8(s.data(), qsizetype(s.size()));
    slot.size = std::uint8_t(s.size());
    std::memcpy(slot.bytes, s.data(), s.size());
    slot.used = true;
    return slot.text;
}

static std::string_view trimmed(std::string_view t)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

std::optional<qint64> parseInteger(std::string_view text)
{
    std::string_view t = trimmed(text);
    bool negative = false;
    // The sign is read before the hex prefix, so "-0x10" gives -16. A bare "0x" is not treated as
    // hex because the size must exceed 2, so it fails as decimal at the 'x'.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    // A negative value may reach one past the positive maximum: "-9223372036854775808" returns the
    // minimum directly, while the same digits without the sign exceed the limit and give no value.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<qint64>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<qint64>::max());
    if (magnitude > limit) return std::nullopt;
    if (negative) return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

std::optional<double> parseReal(std::string_view text)
{
    std::string_view t = trimmed(text);
    if (t.empty()) return std::nullopt;
    std::string_view body = t;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    if (body == "NaN") return std::nan("");
    // Only plain decimal notation: digits, one point, an optional exponent.
    if (body.empty() || !(std::isdigit((unsigned char)body.front()) || body.front() == '.')) return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike; tell them apart by the exponent's sign.
        const bool tiny = body.find("e-") != std::string_view::npos || body.find("E-") != std::string_view::npos;
        // For example, "1e-400" becomes 0.0 and "1e400" becomes HUGE_VAL, and the sign is applied
        // afterwards.
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

namespace {
QMutex sinkMutex;
JsonConvert::DiagnosticSink& sinkRef()
{
    static JsonConvert::DiagnosticSink sink;
    return sink;
}
} // namespace

void diagnose(const char* typeName, const std::string& failure, Diagnostic kind)
{
    // There is no portable stack trace here; the type and the failure locate the problem.
    const std::string line = std::string("asT<") + typeName + "> " + failure + " ";
    // The sink is copied under the lock and called after the lock is released, so a sink that
    // itself calls setDiagnosticSink or diagnose does not block on the non-recursive mutex. A
    // sample line is "asT<int> not a finite number: NaN ", ending with a space.
    JsonConvert::DiagnosticSink sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = sinkRef();
    }
    if (sink) {
        sink(kind, QString::fromStdString(line));
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace jsonconv

namespace {
QHash<QString, JsonConvert::Decoder>& registry()
{
    // Constructed on first use, so decoder registrations that run from static initialisers in
    // other files never meet an unconstructed map.
    static QHash<QString, JsonConvert::Decoder> map;
    return map;
}
} // namespace

const QHash<QString, JsonConvert::Decoder>& JsonConvert::convertFuncMap() { return registry(); }

bool JsonConvert::registerDecoder(const QString& className, Decoder decoder)
{
    // Registration runs from static initialisers while the library loads, before any thread.
    registry().insert(className, std::move(decoder));
    // QHash::insert replaces any earlier decoder of the same name. The returned true initialises
    // the bool declared by VORA_JSON_REGISTER.
    return true;
}

void JsonConvert::setDiagnosticSink(DiagnosticSink sink)
{
    QMutexLocker lock(&jsonconv::sinkMutex);
    jsonconv::sinkRef() = std::move(sink);
}

void JsonConvert::logDiagnostics()
{
    setDiagnosticSink([](jsonconv::Diagnostic kind, const QString& line) {
        // Untyped lists always read as empty and are no fault, so they go to debug level; every
        // other kind is logged as an error.
        if (kind == jsonconv::Diagnostic::UntypedList) Log::d(line);
        else Log::e(line);
    });
}
