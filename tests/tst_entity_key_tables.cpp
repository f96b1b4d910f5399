#include "key_table.h"

#include <QFile>
#include <QTest>

// Pins every registered record's key table: the keys its encoder writes, in order, with the
// type each key is read as and what a record decoded from {} writes for it. Records share key
// groups across families, so a change to one group can silently reorder or retype keys of
// records far away; data/entity_key_tables.txt holds the expected table of every record.

using keytables::recorded;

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
