#pragma once

#include "generated/json/base/json_convert.h"

// Declarative entities.
//
// An entity is a plain struct of std::optional fields in the server's key order, deriving
// from JsonEntity<Self>, with a class name and one field table:
//
//   struct CdnUrlNodelist : JsonEntity<CdnUrlNodelist> {
//       static constexpr const char* className = "CdnUrlNodelist";
//       std::optional<QString> location;
//       std::optional<qint64> gone;
//       static constexpr auto jsonFields() {
//           return std::tuple{field("location", &CdnUrlNodelist::location),
//                             field("gone", &CdnUrlNodelist::gone)};
//       }
//   };
//   VORA_JSON_REGISTER(CdnUrlNodelist)   // in exactly one .cpp file: registers it under className
//
// The decoder reads each key of the table through JsonConvert and assigns a field only when the
// converted value is present; the encoder writes every key in table order, null for an absent
// field. Members that are not in the table (caches) are neither decoded nor encoded.
//
// Field types: std::optional<X> for a scalar, a raw map (JsonMap), an untyped value (JsonAny)
// or a nested entity; std::optional<std::vector<X>> or std::optional<QStringList> for a list.

namespace jsonconv {

template <typename T>
struct ListTraits : std::false_type {};
template <typename X>
struct ListTraits<std::vector<X>> : std::true_type {
    using Element = X;
    static std::vector<X> from(std::vector<X>&& v) { return std::move(v); }
};
template <>
struct ListTraits<QStringList> : std::true_type {
    using Element = QString;
    static QStringList from(std::vector<QString>&& v) { return QStringList(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end())); }
};

template <typename Owner, typename Member>
struct Field {
    std::string_view key;
    std::optional<Member> Owner::*member;
    std::string_view encodeKey; // empty: the key it reads
};

template <typename Owner, typename Member>
void decodeField(Owner& out, const Field<Owner, Member>& f, const JsonValue* v)
{
    if constexpr (ListTraits<Member>::value) {
        using E = typename ListTraits<Member>::Element;
        if (auto list = JsonConvert::convertListNotNull<E>(v)) out.*(f.member) = ListTraits<Member>::from(std::move(*list));
    } else if constexpr (std::is_same_v<Member, JsonAny>) {
        if (v && !v->is_null()) out.*(f.member) = JsonAny{*v};
    } else {
        if (auto value = JsonConvert::convert<Member>(v)) out.*(f.member) = std::move(*value);
    }
}

// The same, taking raw values and nested records over from a document the caller gives up, so
// a large raw list is moved rather than copied. Anything else reads as above.
template <typename Owner, typename Member>
void decodeField(Owner& out, const Field<Owner, Member>& f, JsonValue* v)
{
    if constexpr (std::is_same_v<Member, JsonAny>) {
        if (v && !v->is_null()) out.*(f.member) = JsonAny{std::move(*v)};
    } else if constexpr (std::is_same_v<Member, JsonValue> || IsEntity<Member>::value) {
        if (v && v->is_object()) {
            if constexpr (std::is_same_v<Member, JsonValue>) out.*(f.member) = std::move(*v);
            else out.*(f.member) = Member::fromJson(std::move(*v));
        } else {
            decodeField(out, f, static_cast<const JsonValue*>(v));
        }
    } else {
        decodeField(out, f, static_cast<const JsonValue*>(v));
    }
}

template <typename Member>
JsonValue encodeValue(const std::optional<Member>& m)
{
    if (!m) return nullptr;
    if constexpr (ListTraits<Member>::value) {
        using E = typename ListTraits<Member>::Element;
        JsonArray arr;
        arr.reserve(std::size_t(m->size()));
        for (const E& e : *m) arr.push_back(Converter<E>::encode(e));
        return arr;
    } else {
        return Converter<Member>::encode(*m);
    }
}

} // namespace jsonconv

template <typename Owner, typename Member>
constexpr jsonconv::Field<Owner, Member> field(std::string_view key, std::optional<Member> Owner::*member,
                                               std::string_view encodeKey = {})
{
    return {key, member, encodeKey};
}

// A field declared in a base (a group of keys shared by several records) but read and written
// as a field of the record Self that inherits it.
template <typename Self, typename Base, typename Member>
constexpr jsonconv::Field<Self, Member> fieldOf(std::string_view key, std::optional<Member> Base::*member,
                                                std::string_view encodeKey = {})
{
    static_assert(std::is_base_of_v<Base, Self>);
    return {key, member, encodeKey};
}

namespace jsonconv {

// Finds the keys of a field table in an object. The service sends the keys in the table's order,
// so the entry after the last one found is tried first, before the object's hashed lookup (keys
// of an object are unique: the first match is the only one).
template <typename Object>
class KeyCursor {
public:
    explicit KeyCursor(Object& object) : m_object(object) {}

    auto* find(std::string_view key)
    {
        if (m_next < m_object.size()) {
            auto& entry = *(m_object.begin() + std::ptrdiff_t(m_next));
            const auto k = entry.key();
            if (std::string_view(k.data(), k.size()) == key) {
                ++m_next;
                return &entry.value();
            }
        }
        const auto found = m_object.find(boost::json::string_view(key.data(), key.size()));
        if (found == m_object.end()) return static_cast<decltype(&found->value())>(nullptr);
        m_next = std::size_t(found - m_object.begin()) + 1;
        return &found->value();
    }

private:
    Object& m_object;
    std::size_t m_next = 0;
};

} // namespace jsonconv

template <typename Self>
struct JsonEntity {
    static Self fromJson(const JsonValue& object)
    {
        Self out{};
        const JsonObject* o = object.if_object();
        if (!o || o->empty()) return out;
        jsonconv::KeyCursor<const JsonObject> keys(*o);
        std::apply([&](const auto&... f) { (jsonconv::decodeField(out, f, keys.find(f.key)), ...); },
                   Self::jsonFields());
        return out;
    }
    // The same from a document the caller gives up: its raw values are moved, not copied.
    static Self fromJson(JsonValue&& object)
    {
        Self out{};
        JsonObject* o = object.if_object();
        if (!o || o->empty()) return out;
        jsonconv::KeyCursor<JsonObject> keys(*o);
        std::apply([&](const auto&... f) { (jsonconv::decodeField(out, f, keys.find(f.key)), ...); },
                   Self::jsonFields());
        return out;
    }

    JsonValue toJson() const
    {
        const Self& self = static_cast<const Self&>(*this);
        JsonObject out;
        out.reserve(std::tuple_size_v<decltype(Self::jsonFields())>);
        std::apply(
            [&](const auto&... f) {
                ((out[f.encodeKey.empty() ? f.key : f.encodeKey] = jsonconv::encodeValue(self.*(f.member))), ...);
            },
            Self::jsonFields());
        return out;
    }
};

// A record made of exactly one key group: its table is the group's table.
template <typename Self, typename Group>
struct JsonGroupEntity : JsonEntity<Self>, Group {
    static constexpr auto jsonFields() { return Group::template fields<Self>(); }
};

#define VORA_JSON_REGISTER(Type)                                                                                   \
    namespace {                                                                                                    \
    [[maybe_unused]] const bool registered_##Type =                                                                \
        JsonConvert::registerDecoder(QString::fromLatin1(Type::className),                                        \
                                     [](const JsonValue& v) { return std::any(Type::fromJson(v)); });              \
    }
