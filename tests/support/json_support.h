#pragma once

#include "generated/json/base/json_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

// Small conveniences for tests that build, read and compare JSON values.
namespace testjson {

// The document, or null when the text is not JSON (the test's own checks then fail).
inline JsonValue parse(std::string_view text)
{
    auto v = jsonv::parse(text);
    return v ? std::move(*v) : JsonValue();
}
inline JsonValue parse(const QByteArray& text) { return parse(std::string_view(text.constData(), std::size_t(text.size()))); }
inline JsonValue parse(const QString& text) { return parse(text.toUtf8()); }
inline JsonValue parse(const char* text) { return parse(std::string_view(text)); }

// A successful answer of the service around `body` (JSON text).
inline QByteArray envelope(const QByteArray& body) { return R"({"header":{"status":"1"},"body":)" + body + "}"; }

// The compact printed form.
inline std::string dump(const JsonValue& v) { return jsonv::print(v); }
inline QString qdump(const JsonValue& v) { return QString::fromStdString(jsonv::print(v)); }

// The value at a JSON pointer ("/body/list/0"), or null when there is none.
inline const JsonValue* at(const JsonValue& v, std::string_view pointer)
{
    boost::json::error_code ec;
    return v.find_pointer(boost::json::string_view(pointer.data(), pointer.size()), ec);
}

// An object's keys in order.
inline QStringList keys(const JsonValue& v)
{
    QStringList out;
    if (const JsonObject* o = v.if_object())
        for (const auto& item : *o) out.append(QString::fromUtf8(item.key().data(), qsizetype(item.key().size())));
    return out;
}

// Removes a key from an object, keeping the order of the others.
inline void erase(JsonValue& v, std::string_view key)
{
    JsonObject* o = v.if_object();
    if (!o || !o->contains(key)) return;
    JsonObject kept;
    kept.reserve(o->size());
    for (auto& item : *o)
        if (item.key() != key) kept.emplace(item.key(), std::move(item.value()));
    *o = std::move(kept);
}

// The JSON pointers at which two values differ (the order of an object's keys aside); empty when
// they are equal.
inline void differences(const JsonValue& a, const JsonValue& b, const std::string& path, std::vector<std::string>& out)
{
    const JsonObject* oa = a.if_object();
    const JsonObject* ob = b.if_object();
    if (oa && ob) {
        QStringList ka = keys(a), kb = keys(b);
        ka.sort();
        kb.sort();
        if (ka != kb) out.push_back(path + " (keys)");
        for (const auto& item : *oa)
            if (const JsonValue* other = ob->if_contains(item.key()))
                differences(item.value(), *other, path + "/" + std::string(item.key()), out);
        return;
    }
    const JsonArray* la = a.if_array();
    const JsonArray* lb = b.if_array();
    if (la && lb) {
        if (la->size() != lb->size()) out.push_back(path + " (size)");
        for (std::size_t i = 0; i < la->size() && i < lb->size(); ++i)
            differences((*la)[i], (*lb)[i], path + "/" + std::to_string(i), out);
        return;
    }
    if (a != b) out.push_back(path + ": " + dump(a) + " != " + dump(b));
}
inline std::vector<std::string> differences(const JsonValue& a, const JsonValue& b)
{
    std::vector<std::string> out;
    differences(a, b, std::string(), out);
    return out;
}

} // namespace testjson
