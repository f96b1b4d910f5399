#include "generated/json/base/json_entity.h"

#include <QFile>
#include <QTest>
#include <map>

// Pins every registered record's key table: the keys its encoder writes, in order, with the
// type each key is read as and what a record decoded from {} writes for it. Records share key
// groups across families, so a change to one group can silently reorder or retype keys of
// records far away; data/entity_key_tables.txt holds the expected table of every record.

namespace {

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
    QStringList lines;      // one per table entry
    QStringList tableKeys;  // the keys the table writes, in order
    QStringList encodedKeys; // the keys the encoding of an empty record holds, in order
};

std::map<QString, KeyTable>& recorded() {
    static std::map<QString, KeyTable> tables;
    return tables;
}

template <typename T> bool recordKeyTable() {
    const QString name = QString::fromLatin1(T::className);
    const JsonValue encoded = T::fromJson(JsonValue::object()).toJson();
    KeyTable table;
    for (const auto& item : encoded.items())
        table.encodedKeys.append(QString::fromStdString(item.key()));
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
                                       QString::fromStdString(encoded.at(written).dump()));
                }(),
                ...);
        },
        T::jsonFields());
    if (table.lines.isEmpty()) table.lines.append(name + "\t(no keys)");
    recorded().emplace(name, std::move(table));
    return true;
}

} // namespace

// The registration files hold nothing but registrations: read with this definition, they list
// every registered record with its type.
#undef VORA_JSON_REGISTER
#define VORA_JSON_REGISTER(Type) [[maybe_unused]] static const bool keyTableOf##Type = recordKeyTable<Type>();

#include "generated/json/cdn_url_entity_g.cpp"
#include "generated/json/channel_list_model_entity.g.cpp"
#include "generated/json/channel_model_entity.g.cpp"
#include "generated/json/filter_list_entity.g.cpp"
#include "generated/json/filter_video_list_entity.g.cpp"
#include "generated/json/leader_board_model_entity.g.cpp"
#include "generated/json/play_card_common_video_list_entity_g.cpp"
#include "generated/json/play_card_entity_g.cpp"
#include "generated/json/play_card_ztlist_album_entity_g.cpp"
#include "generated/json/play_card_ztlist_entity_g.cpp"
#include "generated/json/play_info_model_entity_g.cpp"
#include "generated/json/play_url_entity_g.cpp"
#include "generated/json/play_warter_mark_entity_g.cpp"
#include "generated/json/player_recommend_entity_g.cpp"
#include "generated/json/search_content_model_entity.g.cpp"
#include "generated/json/search_guess_like_model_entity.g.cpp"
#include "generated/json/search_home_model_entity.g.cpp"
#include "generated/json/search_suggeslist_model_entity.g.cpp"
#include "generated/json/search_variety_show_model_entity.g.cpp"
#include "generated/json/user_model_entity.g.cpp"
#include "generated/json/vora_card_relateAlbums_info_entity_g.cpp"

class TestEntityKeyTables : public QObject {
    Q_OBJECT

private slots:
    // The records listed here are exactly the registered ones, so the golden file covers all.
    void everyRegisteredRecordIsListed() {
        QStringList registered = JsonConvert::convertFuncMap().keys();
        registered.sort();
        QStringList listed;
        for (const auto& [name, table] : recorded())
            listed.append(name);
        QCOMPARE(listed, registered);
    }

    // An encoder writes each key of its table once, in table order.
    void encodingFollowsTheTable() {
        for (const auto& [name, table] : recorded())
            QVERIFY2(table.encodedKeys == table.tableKeys, qPrintable(name));
    }

    void keyTablesMatchTheGoldenFile() {
        QStringList actual;
        for (const auto& [name, table] : recorded())
            actual += table.lines;

        const QString goldenPath = QFINDTESTDATA("data/entity_key_tables.txt");
        QFile golden(goldenPath);
        QVERIFY2(golden.open(QIODevice::ReadOnly), "data/entity_key_tables.txt is missing");
        QStringList expected;
        for (const QString& line : QString::fromUtf8(golden.readAll()).split('\n', Qt::SkipEmptyParts))
            if (!line.startsWith('#')) expected.append(line);

        // What this build writes, for review when the tables change on purpose.
        QFile out(QStringLiteral(VORA_TEST_BUILD_DIR "/entity_key_tables.actual.txt"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write((actual.join('\n') + '\n').toUtf8());

        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(actual.size(), expected.size());
    }
};

QTEST_GUILESS_MAIN(TestEntityKeyTables)
#include "tst_entity_key_tables.moc"
