#pragma once

#include "generated/json/base/json_entity.h"

#include <QStringList>
#include <map>

// Records the key table of every registered record. The registration files are compiled one
// family per file (tests/key_tables/*.cpp): all records' decoders and encoders in one file
// take more compiler memory than a build machine can give one process.

namespace keytables {

template <typename M> std::string typeName() {
    if constexpr (jsonconv::ListTraits<M>::value)
        return "List<" + typeName<typename jsonconv::ListTraits<M>::Element>() + ">";
    else
        return jsonconv::Converter<M>::name();
}

template <typename Owner, typename M> std::string typeNameOf(const jsonconv::Field<Owner, M>&) {
    return typeName<M>();
}

struct KeyTable {
    QStringList lines;       // one per table entry
    QStringList tableKeys;   // the keys the table writes, in order
    QStringList encodedKeys; // the keys the encoding of an empty record holds, in order
};

// By class name.
std::map<QString, KeyTable>& recorded();

template <typename T> bool recordKeyTable() {
    const QString name = QString::fromLatin1(T::className);
    const JsonValue encoded = T::fromJson(JsonObject()).toJson();
    KeyTable table;
    for (const auto& item : encoded.get_object())
        table.encodedKeys.append(jsonconv::qtext(item.key()));
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    const std::string written(f.encodeKey.empty() ? f.key : f.encodeKey);
                    std::string key(f.key);
                    if (!f.encodeKey.empty()) key += "->" + written;
                    table.tableKeys.append(QString::fromStdString(written));
                    table.lines.append(name + '\t' + QString::fromStdString(key) + '\t' +
                                       QString::fromStdString(typeNameOf(f)) + '\t' +
                                       QString::fromStdString(jsonv::print(encoded.get_object().at(written))));
                }(),
                ...);
        },
        T::jsonFields());
    if (table.lines.isEmpty()) table.lines.append(name + "\t(no keys)");
    recorded().emplace(name, std::move(table));
    return true;
}

} // namespace keytables

// The registration files hold nothing but registrations: read with this definition, they list
// every registered record with its type.
#undef VORA_JSON_REGISTER
#define VORA_JSON_REGISTER(Type) [[maybe_unused]] static const bool keyTableOf##Type = keytables::recordKeyTable<Type>();
