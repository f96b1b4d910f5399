#include "models/slide_image.h"

#include "generated/json/base/json_convert.h"

namespace {

std::optional<QString> textAt(const JsonValue& json, const char* key) {
    const auto v = jsonv::findString(json, key);
    if (!v) return std::nullopt;
    return jsonconv::qtext(*v);
}

std::optional<qint64> integerAt(const JsonValue& json, const char* key) {
    const JsonValue* v = jsonv::find(json, key);
    if (!v) return std::nullopt;
    if (jsonv::isInteger(*v)) return jsonv::integerOf(*v);
    if (v->is_double()) return qint64(v->get_double());
    return std::nullopt;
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
