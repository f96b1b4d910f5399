#include "models/slide_image.h"

#include "generated/json/base/json_convert.h"

#include <cmath>
#include <limits>

namespace {

std::optional<QString> textAt(const JsonValue& json, const char* key) {
    const auto v = jsonv::findString(json, key);
    if (!v) return std::nullopt;
    return jsonconv::qtext(*v);
}

// A whole number of the 64-bit range; a real is cut toward zero. Anything that does not fit
// (NaN, infinities, 1e300, an unsigned beyond the signed range) reads as absent.
std::optional<qint64> integerAt(const JsonValue& json, const char* key) {
    const JsonValue* v = jsonv::find(json, key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) {
        if (v->get_uint64() > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v->get_uint64());
    }
    if (!v->is_double()) return std::nullopt;
    const double t = std::trunc(v->get_double());
    // -2^63 and 2^63 are exact doubles; the range is [-2^63, 2^63).
    constexpr double kLimit = 9223372036854775808.0;
    if (!(t >= -kLimit && t < kLimit)) return std::nullopt; // NaN fails both
    return qint64(t);
}

JsonValue out(const std::optional<QString>& v) {
    return v ? jsonv::text(v->toStdString()) : JsonValue(nullptr);
}
JsonValue out(const std::optional<qint64>& v) {
    return v ? JsonValue(std::int64_t(*v)) : JsonValue(nullptr);
}

} // namespace

SlideImage SlideImage::fromJson(const JsonValue& json) {
    SlideImage image;
    image.b = textAt(json, "b");
    image.i = textAt(json, "i");
    image.l = integerAt(json, "l");
    image.p = textAt(json, "p");
    image.s = textAt(json, "s");
    image.t = integerAt(json, "t");
    image.y = integerAt(json, "y");
    return image;
}

JsonValue SlideImage::toJson() const {
    JsonObject o;
    o["b"] = out(b);
    o["i"] = out(i);
    o["l"] = out(l);
    o["p"] = out(p);
    o["s"] = out(s);
    o["t"] = out(t);
    o["y"] = out(y);
    return o;
}
