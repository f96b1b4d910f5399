#pragma once

#include "generated/json/base/json_value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <any>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

// The conversion core shared by every JSON entity.
//
// Decoding never fails as a whole: a value that cannot be coerced to its field's type leaves the
// field absent, a list that cannot be coerced becomes an empty list, and each such failure
// writes one diagnostic line. Entities are plain structs whose decoder and encoder are derived
// from one field table (see json_entity.h).

// A field holding a JSON object as decoded, without further conversion ("Map").
using JsonMap = JsonValue;

// A value taken exactly as it stands in the document, whatever its type. As a list element
// it has no conversion, so a non-empty untyped list always decodes to an empty list.
struct JsonAny {
    JsonValue value;
    bool operator==(const JsonAny&) const = default;
};

namespace jsonconv {

// The text form of any JSON value: texts as they are, integers in decimal, reals in their
// shortest round-trip form with a whole value keeping one ".0", true/false, "null", and
// objects and lists in their compact printed form.
QString textForm(const JsonValue& v);
// A JSON text (UTF-8) as a QString.
inline QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string textFormStd(const JsonValue& v);

// A JSON text as a QString. Short texts come back shared with the last equal one this thread
// made (a large list repeats its flags, codes and dates in every element): the same value,
// one allocation fewer.
QString sharedText(std::string_view s);

// Lenient integer parse: surrounding blanks, an optional sign and a "0x" prefix (hexadecimal).
// A leading "0" is decimal. No fallback to reals.
std::optional<qint64> parseInteger(std::string_view text);
// Real parse of a whole text (surrounding blanks allowed); "Infinity" and "NaN" are accepted.
std::optional<double> parseReal(std::string_view text);

// What a diagnostic tells: a value that could not be read, or an untyped list, which always reads
// as empty and is no fault.
enum class Diagnostic { Failure, UntypedList };

// Writes one diagnostic line: "asT<NAME> FAILURE TRACE".
void diagnose(const char* typeName, const std::string& failure, Diagnostic kind = Diagnostic::Failure);

// Result of one coercion: a value, absent without complaint, or a failure text.
template <typename T>
struct Coerced {
    std::optional<T> value;
    std::string failure; // non-empty: the coercion failed
};

template <typename T, typename = void>
struct Converter; // specialised per field type below

template <typename T, typename = void>
struct IsEntity : std::false_type {};
template <typename T>
struct IsEntity<T, std::void_t<decltype(T::jsonFields())>> : std::true_type {};

template <>
struct Converter<QString> {
    static constexpr const char* name() { return "String"; }
    static bool exact(const JsonValue& v) { return v.is_string(); }
    static QString take(const JsonValue& v)
    {
        const auto& s = v.get_string();
        return sharedText(std::string_view(s.data(), s.size()));
    }
    static Coerced<QString> asT(const JsonValue& v) { return {textForm(v), {}}; }
    static JsonValue encode(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        return jsonv::text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    }
};

template <typename I>
struct Converter<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr const char* name() { return "int"; }
    static bool exact(const JsonValue& v) { return jsonv::isInteger(v); }
    static I take(const JsonValue& v)
    {
        if (v.is_uint64()) return I(v.get_uint64());
        return I(v.get_int64());
    }
    static Coerced<I> asT(const JsonValue& v)
    {
        const std::string s = textFormStd(v);
        if (auto i = parseInteger(s)) return {I(*i), {}};
        const auto r = parseReal(s);
        if (!r) return {std::nullopt, {}}; // a bad integer is silently absent
        if (!std::isfinite(*r)) return {std::nullopt, "not a finite number: " + s};
        // Truncate toward zero, clamping to the integer's range.
        const double t = std::trunc(*r);
        if (t >= double(std::numeric_limits<qint64>::max())) return {I(std::numeric_limits<qint64>::max()), {}};
        if (t <= double(std::numeric_limits<qint64>::min())) return {I(std::numeric_limits<qint64>::min()), {}};
        return {I(qint64(t)), {}};
    }
    static JsonValue encode(I i) { return JsonValue(i); }
};

template <>
struct Converter<double> {
    static constexpr const char* name() { return "double"; }
    static bool exact(const JsonValue& v) { return v.is_double(); }
    static double take(const JsonValue& v) { return v.get_double(); }
    static Coerced<double> asT(const JsonValue& v)
    {
        const std::string s = textFormStd(v);
        if (auto r = parseReal(s)) return {*r, {}};
        return {std::nullopt, "not a number: " + s};
    }
    static JsonValue encode(double d) { return JsonValue(d); }
};

template <>
struct Converter<bool> {
    static constexpr const char* name() { return "bool"; }
    static bool exact(const JsonValue& v) { return v.is_bool(); }
    static bool take(const JsonValue& v) { return v.get_bool(); }
    static Coerced<bool> asT(const JsonValue& v)
    {
        const std::string s = textFormStd(v);
        if (s == "0") return {false, {}};
        if (s == "1") return {true, {}};
        return {s == "true", {}};
    }
    static JsonValue encode(bool b) { return JsonValue(b); }
};

// Raw maps: a JSON object held as decoded.
template <>
struct Converter<JsonValue> {
    static constexpr const char* name() { return "Map"; }
    static bool exact(const JsonValue& v) { return v.is_object(); }
    static JsonValue take(const JsonValue& v) { return v; }
    static Coerced<JsonValue> asT(const JsonValue& v)
    {
        if (v.is_object()) return {v, {}};
        return {std::nullopt, std::string("expected an object, got ") + jsonv::typeName(v)};
    }
    static JsonValue encode(const JsonValue& m) { return m; }
};

// Untyped values: taken as they are when they stand alone, never convertible as list elements.
template <>
struct Converter<JsonAny> {
    static constexpr const char* name() { return "untyped"; }
    static bool exact(const JsonValue&) { return true; }
    static JsonAny take(const JsonValue& v) { return JsonAny{v}; }
    static Coerced<JsonAny> asT(const JsonValue&) { return {std::nullopt, "untyped unimplemented"}; }
    static JsonValue encode(const JsonAny& a) { return a.value; }
};

// Entities: decoded from a JSON object by their own generated decoder.
template <typename E>
struct Converter<E, std::enable_if_t<IsEntity<E>::value>> {
    static constexpr const char* name() { return E::className; }
    static bool exact(const JsonValue&) { return false; }
    static E take(const JsonValue& v) { return E::fromJson(v); }
    static Coerced<E> asT(const JsonValue& v)
    {
        if (v.is_object()) return {E::fromJson(v), {}};
        return {std::nullopt, std::string("expected an object, got ") + jsonv::typeName(v)};
    }
    static JsonValue encode(const E& e) { return e.toJson(); }
};

} // namespace jsonconv

class JsonConvert {
public:
    // A registered decoder: takes a JSON object and yields the new record (held in std::any).
    using Decoder = std::function<std::any(const JsonValue&)>;

    // The registry of entity decoders by class name.
    static const QHash<QString, Decoder>& convertFuncMap();
    static bool registerDecoder(const QString& className, Decoder decoder);

    // Coerces one value to T; absent for null, a missing value or a failed coercion.
    template <typename T>
    static std::optional<T> convert(const JsonValue* v)
    {
        if (!v || v->is_null()) return std::nullopt;
        using C = jsonconv::Converter<T>;
        if (C::exact(*v)) return C::take(*v);
        auto r = C::asT(*v);
        if (!r.failure.empty()) {
            jsonconv::diagnose(C::name(), r.failure);
            return std::nullopt;
        }
        return std::move(r.value);
    }
    template <typename T>
    static std::optional<T> convert(const JsonValue& v) { return convert<T>(&v); }

    // Coerces a list; absent for null or a missing value, an empty list when the value is not a
    // list or any element fails or coerces to absent.
    template <typename T>
    static std::optional<std::vector<T>> convertListNotNull(const JsonValue* v)
    {
        if (!v || v->is_null()) return std::nullopt;
        using C = jsonconv::Converter<T>;
        if (!v->is_array()) {
            jsonconv::diagnose(C::name(), std::string("expected a list, got ") + jsonv::typeName(*v));
            return std::vector<T>{};
        }
        std::vector<T> out;
        const JsonArray& items = v->get_array();
        out.reserve(items.size());
        for (const JsonValue& e : items) {
            auto r = C::asT(e);
            if (!r.failure.empty() || !r.value) {
                constexpr auto kind = std::is_same_v<T, JsonAny> ? jsonconv::Diagnostic::UntypedList
                                                                 : jsonconv::Diagnostic::Failure;
                jsonconv::diagnose(C::name(), r.failure.empty() ? std::string("absent list element") : r.failure,
                                   kind);
                return std::vector<T>{};
            }
            out.push_back(std::move(*r.value));
        }
        return out;
    }
    template <typename T>
    static std::optional<std::vector<T>> convertListNotNull(const JsonValue& v) { return convertListNotNull<T>(&v); }

    // Observes diagnostics (tests); an empty function restores the console.
    using DiagnosticSink = std::function<void(jsonconv::Diagnostic, const QString&)>;
    static void setDiagnosticSink(DiagnosticSink sink);
    // Sends diagnostics to the application's log, which masks the values they quote: a failure as
    // an error, an untyped list read as empty at debug level.
    static void logDiagnostics();
};
