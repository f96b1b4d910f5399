#pragma once

#include "generated/json/base/json_convert.h"

#include <algorithm>

// Hand-written models that bypass the conversion core: a value is taken only when it already
// has the JSON type its field expects, otherwise the field stays empty and decoding goes on.
// Models derive from StrictJsonModel<Self> and list their keys once in strictFields().

namespace strictjson {

// How a key is written back: always (null when empty) or only when the field holds a value.
enum class Emit { Always, WhenSet };

// How a value is taken.
enum class Take {
    Exact,          // only the field's own JSON type
    TextForm,       // a text, or the text form of a number or true/false
    ListEmptyOnBad, // a list: anything but an array of objects gives a set, empty list
    ListNoneOnBad,  // a list: only a non-empty array of objects gives a list, else none
};

template <typename Owner, typename Member> struct Field {
    std::string_view key;
    std::optional<Member> Owner::*member;
    Take take;
    Emit write;
};

template <typename T, typename = void> struct IsModel : std::false_type {};
template <typename T> struct IsModel<T, std::void_t<decltype(T::strictFields())>> : std::true_type {};

template <typename T> struct IsVector : std::false_type {};
template <typename X> struct IsVector<std::vector<X>> : std::true_type { using Element = X; };

template <typename Member> std::optional<Member> take(const JsonValue& v, Take how) {
    if (v.is_null()) return std::nullopt;
    if constexpr (std::is_same_v<Member, QString>) {
        if (const auto* s = v.if_string()) return QString::fromUtf8(s->data(), qsizetype(s->size()));
        if (how == Take::TextForm && (v.is_number() || v.is_bool())) return jsonconv::textForm(v);
        return std::nullopt;
    } else if constexpr (std::is_same_v<Member, qint64>) {
        if (jsonv::isInteger(v)) return qint64(jsonv::integerOf(v));
        return std::nullopt;
    } else if constexpr (std::is_same_v<Member, JsonAny>) {
        return JsonAny{v};
    } else if constexpr (IsVector<Member>::value) {
        using E = typename IsVector<Member>::Element;
        const JsonArray* list = v.if_array();
        const bool allObjects =
            list && std::all_of(list->begin(), list->end(), [](const JsonValue& e) { return e.is_object(); });
        if (how == Take::ListNoneOnBad && (!allObjects || list->empty())) return std::nullopt;
        Member out;
        if (!allObjects) return out;
        out.reserve(list->size());
        for (const JsonValue& e : *list)
            out.push_back(E::fromJson(e));
        return out;
    } else {
        static_assert(IsModel<Member>::value, "unsupported strict field type");
        if (v.is_object()) return Member::fromJson(v);
        return std::nullopt;
    }
}

template <typename Member> JsonValue encode(const Member& m) {
    if constexpr (std::is_same_v<Member, QString>) {
        return jsonconv::Converter<QString>::encode(m);
    } else if constexpr (std::is_same_v<Member, qint64>) {
        return JsonValue(m);
    } else if constexpr (std::is_same_v<Member, JsonAny>) {
        return m.value;
    } else if constexpr (IsVector<Member>::value) {
        JsonArray arr;
        arr.reserve(m.size());
        for (const auto& e : m)
            arr.push_back(e.toJson());
        return arr;
    } else {
        return m.toJson();
    }
}

} // namespace strictjson

// A key of the model's table; lists default to "anything wrong gives an empty list".
template <typename Owner, typename Member>
constexpr strictjson::Field<Owner, Member> strictField(std::string_view key,
                                                       std::optional<Member> Owner::*member,
                                                       strictjson::Emit write = strictjson::Emit::Always,
                                                       strictjson::Take take = strictjson::Take::Exact) {
    if (take == strictjson::Take::Exact && strictjson::IsVector<Member>::value)
        take = strictjson::Take::ListEmptyOnBad;
    return {key, member, take, write};
}

// A text key that also takes numbers and true/false as their text form.
template <typename Owner>
constexpr strictjson::Field<Owner, QString> strictTextForm(std::string_view key,
                                                           std::optional<QString> Owner::*member) {
    return {key, member, strictjson::Take::TextForm, strictjson::Emit::Always};
}

template <typename Self> struct StrictJsonModel {
    static Self fromJson(const JsonValue& object) {
        Self out{};
        if (!object.is_object()) return out;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        const JsonValue* it = jsonv::find(object, f.key);
                        if (!it) return;
                        using M = typename std::remove_reference_t<decltype(out.*(f.member))>::value_type;
                        if (auto v = strictjson::take<M>(*it, f.take)) out.*(f.member) = std::move(*v);
                    }(),
                    ...);
            },
            Self::strictFields());
        return out;
    }

    JsonValue toJson() const {
        const Self& self = static_cast<const Self&>(*this);
        JsonObject out;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        const auto& m = self.*(f.member);
                        if (m)
                            out[f.key] = strictjson::encode(*m);
                        else if (f.write == strictjson::Emit::Always)
                            out[f.key] = nullptr;
                    }(),
                    ...);
            },
            Self::strictFields());
        return out;
    }
};
