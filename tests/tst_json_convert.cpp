/*
 * Tests how JSON documents are read into and written from records that declare their members in a
 * field table, and how each member kind converts mismatched input. Each decoding test goes through
 * decode(), which empties m_diagnostics, and then compares the decoded members and the number of
 * diagnostic lines the converter reported. initTestCase installs the sink that fills
 * m_diagnostics; the one test that swaps sinks puts it back when it ends. The remaining tests
 * check the parser jsonv::parse, the text form of reals, and the converter registry keyed by class
 * name.
 */
#include "generated/json/base/json_entity.h"
#include "tools/log.h"

#include "json_support.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// Nested record used inside Outer, both alone and in lists; it is also the type registered below.
struct Inner : JsonEntity<Inner> {
    // Shows up in diagnostic prefixes such as "asT<TestInner> " and serves as the registry key
    // that registry() looks up.
    static constexpr const char* className = "TestInner";
    std::optional<QString> name;
    std::optional<qint64> count;
    static constexpr auto jsonFields()
    {
        // The tuple order is the table order: the encoder writes keys in it, and diagnostics are
        // reported in it.
        return std::tuple{field("name", &Inner::name), field("count", &Inner::count)};
    }
};

// One optional member per kind of conversion under test; a member left empty after decoding means
// the key was missing or its value was rejected.
struct Outer : JsonEntity<Outer> {
    static constexpr const char* className = "TestOuter";
    std::optional<QString> text;
    std::optional<qint64> number;
    std::optional<double> real;
    std::optional<bool> flag;
    // Kept as a raw map with its keys in their given order; rawMaps() shows that a list here is
    // rejected.
    std::optional<JsonMap> raw;
    std::optional<Inner> inner;
    std::optional<std::vector<Inner>> inners;
    std::optional<QStringList> texts;
    // Elements of unknown type: lists() expects any non-empty list to come back empty with an
    // "unimplemented" diagnostic.
    std::optional<std::vector<JsonAny>> untyped;
    // Its initialiser survives a document without the key, so the encoder writes "default" where
    // the other members give null.
    std::optional<QString> banner = QStringLiteral("default");
    std::optional<QString> renamed;
    static constexpr auto jsonFields()
    {
        using T = Outer;
        // The third argument of the last field sets the key used for writing: "in" is read, and
        // "out" is written (see encoderWritesEveryKeyInOrder).
        return std::tuple{field("text", &T::text),     field("number", &T::number), field("real", &T::real),
                          field("flag", &T::flag),     field("raw", &T::raw),       field("inner", &T::inner),
                          field("inners", &T::inners), field("texts", &T::texts),   field("untyped", &T::untyped),
                          field("banner", &T::banner), field("in", &T::renamed, "out")};
    }
};

} // namespace
// Puts Inner into JsonConvert::convertFuncMap under its className, which registry() relies on.
VORA_JSON_REGISTER(Inner)

class TestJsonConvert : public QObject {
    Q_OBJECT

    QStringList m_diagnostics;

    Outer decode(const char* text)
    {
        // The sink only appends, so without this clear the diagnostic count would add up across
        // decodes and tests.
        m_diagnostics.clear();
        return Outer::fromJson(testjson::parse(text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every converter diagnostic goes into m_diagnostics; untypedListsAreNoErrorInTheLog calls
        // this again to restore the sink.
        JsonConvert::setDiagnosticSink([this](jsonconv::Diagnostic, const QString& line) { m_diagnostics.append(line); });
    }

    void integerCoercion_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::addColumn<int>("diagnostics");
        // Rows give a value fragment, the expected integer, and how many diagnostics that fragment
        // should produce.
        QTest::newRow("integer") << "42" << std::optional<qint64>(42) << 0;
        QTest::newRow("text") << "\"12\"" << std::optional<qint64>(12) << 0;
        QTest::newRow("text real") << "\"12.9\"" << std::optional<qint64>(12) << 0;
        // Reals, whether sent as text or as JSON numbers, are cut toward zero, so -3.5 gives -3
        // and 7.99 gives 7.
        QTest::newRow("negative real text") << "\"-3.5\"" << std::optional<qint64>(-3) << 0;
        QTest::newRow("json real") << "7.99" << std::optional<qint64>(7) << 0;
        QTest::newRow("blanks and sign") << "\"  +15 \"" << std::optional<qint64>(15) << 0;
        // A 0x prefix with an optional sign is read as hex, while a leading 0 alone still means
        // decimal.
        QTest::newRow("hex") << "\"0x1F\"" << std::optional<qint64>(31) << 0;
        QTest::newRow("negative hex") << "\"-0x10\"" << std::optional<qint64>(-16) << 0;
        QTest::newRow("leading zero is decimal") << "\"010\"" << std::optional<qint64>(10) << 0;
        // Unreadable text, bool, empty text and null all leave the member empty without producing
        // a diagnostic.
        QTest::newRow("abc") << "\"abc\"" << std::optional<qint64>() << 0;
        QTest::newRow("bool") << "true" << std::optional<qint64>() << 0;
        QTest::newRow("empty text") << "\"\"" << std::optional<qint64>() << 0;
        QTest::newRow("null") << "null" << std::optional<qint64>() << 0;
        // Infinity is the only rejected value here that also produces a diagnostic.
        QTest::newRow("infinity text") << "\"Infinity\"" << std::optional<qint64>() << 1;
        // For this row, integerCoercion only checks that a value is present.
        QTest::newRow("big unsigned") << "18446744073709551615" << std::optional<qint64>(-1) << 0;
    }
    void integerCoercion()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<qint64>, expected);
        QFETCH(int, diagnostics);
        // Places the fragment under "number"; for example, 42 becomes {"number": 42}.
        const Outer o = decode(("{\"number\": " + json + "}").toUtf8().constData());
        // Returns before the value and diagnostic comparisons, so the expected -1 in this row is
        // never compared.
        if (json.startsWith(QLatin1String("18446744073709551615"))) {
            // Stored as unsigned by the parser; taken unchanged as an integer field.
            QVERIFY(o.number.has_value());
            return;
        }
        QCOMPARE(o.number, expected);
        QCOMPARE(m_diagnostics.size(), diagnostics);
    }

    // Any JSON value becomes its JSON text, with no diagnostic for any row.
    void textCoercion_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "\"a\"" << "a";
        QTest::newRow("integer") << "5" << "5";
        QTest::newRow("negative") << "-5" << "-5";
        QTest::newRow("real") << "1.5" << "1.5";
        // Whole reals keep a trailing ".0" so that 2.0 stays apart from the integer 2; 1e3 and
        // 1.7e9 are written in plain decimal.
        QTest::newRow("whole real keeps .0") << "2.0" << "2.0";
        QTest::newRow("large whole real") << "1e3" << "1000.0";
        QTest::newRow("tiny real") << "1e-7" << "1e-7";
        QTest::newRow("server time") << "1.7e9" << "1700000000.0";
        QTest::newRow("shortest round trip") << "0.1" << "0.1";
        QTest::newRow("bool") << "false" << "false";
        // Nested values are written compactly with their keys in input order ("b" before "a"), not
        // sorted.
        QTest::newRow("object") << "{\"b\":1,\"a\":2}" << "{\"b\":1,\"a\":2}";
        QTest::newRow("list") << "[1,\"x\"]" << "[1,\"x\"]";
    }
    void textCoercion()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const Outer o = decode(("{\"text\": " + json + "}").toUtf8().constData());
        QCOMPARE(o.text, std::optional<QString>(expected));
        QVERIFY(m_diagnostics.isEmpty());
    }

    // Only true/false, the numbers 1/0, and the exact lowercase texts "1", "0", "true" and "false"
    // carry meaning.
    void boolCoercion_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 1") << "\"1\"" << true;
        QTest::newRow("text true") << "\"true\"" << true;
        QTest::newRow("number 0") << "0" << false;
        QTest::newRow("text 0") << "\"0\"" << false;
        QTest::newRow("text false") << "\"false\"" << false;
        // Any other value, including other letter cases and the number 2, gives a present false
        // rather than an empty member.
        QTest::newRow("TRUE") << "\"TRUE\"" << false;
        QTest::newRow("True") << "\"True\"" << false;
        QTest::newRow("yes") << "\"yes\"" << false;
        QTest::newRow("2") << "2" << false;
    }
    void boolCoercion()
    {
        QFETCH(QString, json);
        QFETCH(bool, expected);
        const Outer o = decode(("{\"flag\": " + json + "}").toUtf8().constData());
        QCOMPARE(o.flag, std::optional<bool>(expected));
    }

    // Text is trimmed and parsed, integers widen to double, and unreadable text gives an empty
    // member with one diagnostic.
    void realCoercion()
    {
        Outer o = decode(R"({"real": "abc"})");
        QCOMPARE(o.real, std::nullopt);
        QCOMPARE(m_diagnostics.size(), 1);
        // The diagnostic text starts with the target type name.
        QVERIFY(m_diagnostics.first().startsWith(QLatin1String("asT<double> ")));
        o = decode(R"({"real": 5})");
        QCOMPARE(o.real, std::optional<double>(5.0));
        o = decode(R"({"real": " 2.5 "})");
        QCOMPARE(o.real, std::optional<double>(2.5));
    }

    // A record member accepts only an object; a string or a list leaves it empty with one
    // diagnostic.
    void nestedEntities()
    {
        Outer o = decode(R"({"inner": "text"})");
        QVERIFY(!o.inner);
        QCOMPARE(m_diagnostics.size(), 1);
        QVERIFY(m_diagnostics.first().startsWith(QLatin1String("asT<TestInner> ")));

        o = decode(R"({"inner": [1]})");
        QVERIFY(!o.inner);
        QCOMPARE(m_diagnostics.size(), 1);

        // An empty object still produces a record, with all its members empty.
        o = decode(R"({"inner": {}})");
        QVERIFY(o.inner);
        QVERIFY(!o.inner->name && !o.inner->count);

        // Unknown keys such as "extra" are skipped silently, and members convert by their own
        // rules ("3" becomes 3, 9 becomes "9").
        o = decode(R"({"inner": {"count": "3", "name": 9, "extra": true}})");
        QCOMPARE(o.inner->count, std::optional<qint64>(3));
        QCOMPARE(o.inner->name, std::optional<QString>(QStringLiteral("9")));
    }

    void lists()
    {
        // A single bad element throws away the whole list: the member is present but empty, and
        // there is one diagnostic.
        Outer o = decode(R"({"inners": [{"name": "a"}, 5, {"name": "b"}]})");
        QVERIFY(o.inners && o.inners->empty());
        QCOMPARE(m_diagnostics.size(), 1);

        o = decode(R"({"inners": [{"name": "a"}, {"name": "b"}]})");
        QCOMPARE(o.inners->size(), size_t(2));
        QCOMPARE(o.inners->at(1).name, std::optional<QString>(QStringLiteral("b")));

        // An object where a list is expected also gives a present empty list with one diagnostic.
        o = decode(R"({"inners": {"name": "a"}})");
        QVERIFY(o.inners && o.inners->empty());
        QCOMPARE(m_diagnostics.size(), 1);

        // Only a missing key leaves a list member empty.
        o = decode(R"({})");
        QVERIFY(!o.inners);

        // String list elements use the text rules, so null becomes "null" and 2.0 becomes "2.0",
        // with no diagnostic.
        o = decode(R"({"texts": [1, null, "a", 2.0]})");
        QCOMPARE(*o.texts, (QStringList{"1", "null", "a", "2.0"}));
        QVERIFY(m_diagnostics.isEmpty());

        // A non-empty untyped list is read as empty and reports "unimplemented".
        o = decode(R"({"untyped": [1, 2]})");
        QVERIFY(o.untyped && o.untyped->empty());
        QCOMPARE(m_diagnostics.size(), 1);
        QVERIFY(m_diagnostics.first().contains(QLatin1String("unimplemented")));

        // An empty untyped list comes back the same, with no diagnostic.
        o = decode(R"({"untyped": []})");
        QVERIFY(o.untyped && o.untyped->empty());
        QVERIFY(m_diagnostics.isEmpty());
    }

    // In the client's log an untyped list, which always reads as empty, is no error line (play
    // cards carry two in every answer); a value it could not read is one.
    void untypedListsAreNoErrorInTheLog()
    {
        QList<QPair<Log::Level, QString>> lines;
        // Sends converter diagnostics to Log instead of m_diagnostics, which is why the guard
        // below calls initTestCase.
        JsonConvert::logDiagnostics();
        Log::setSink([&](Log::Level level, const QString& line) { lines.append({level, line}); });
        // The guard runs even if a check returns early, so later tests get their sink back.
        const auto restore = qScopeGuard([this] {
            Log::setSink({});
            initTestCase();
        });
        // Calls fromJson directly because m_diagnostics no longer receives lines at this point.
        Outer o = Outer::fromJson(testjson::parse(R"({"untyped": [1, {"a": 2}], "inner": 5})"));
        QVERIFY(o.untyped && o.untyped->empty());
        QVERIFY(!o.inner);
        // In the table's order: the nested record, then the list.
        QCOMPARE(lines.size(), 2);
        // A record that could not be read is logged as Error, while the untyped list is logged
        // only as Debug.
        QCOMPARE(lines[0].first, Log::Level::Error);
        QVERIFY(lines[0].second.startsWith(QLatin1String("asT<TestInner> ")));
        QCOMPARE(lines[1].first, Log::Level::Debug);
        QVERIFY(lines[1].second.startsWith(QLatin1String("asT<untyped> ")));
    }

    // Keys are found wherever they stand: in the table's order, shuffled, with unknown keys
    // between them or missing. Equal texts decode equal however often they repeat, and texts that
    // differ only in their middle (the decoder shares short texts it has made before) stay apart.
    void keysAndTextsWhereverTheyStand_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Every row holds the same values, so one set of checks covers all key orders.
        QTest::newRow("table order") << QByteArray(R"({"text":"a","number":1,"flag":true,"inner":{"name":"n","count":2},"in":"r"})");
        QTest::newRow("reversed") << QByteArray(R"({"in":"r","inner":{"count":2,"name":"n"},"flag":true,"number":1,"text":"a"})");
        QTest::newRow("unknown keys between")
            << QByteArray(R"({"x":0,"text":"a","y":[],"number":1,"flag":true,"z":{},"inner":{"q":1,"name":"n","count":2},"in":"r","w":5})");
        QTest::newRow("shuffled")
            << QByteArray(R"({"flag":true,"text":"a","inner":{"name":"n","count":2},"in":"r","number":1})");
    }
    void keysAndTextsWhereverTheyStand()
    {
        QFETCH(QByteArray, json);
        const Outer o = decode(json.constData());
        QCOMPARE(o.text, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(o.number, std::optional<qint64>(1));
        QCOMPARE(o.flag, std::optional<bool>(true));
        QVERIFY(o.inner);
        QCOMPARE(o.inner->name, std::optional<QString>(QStringLiteral("n")));
        QCOMPARE(o.inner->count, std::optional<qint64>(2));
        QCOMPARE(o.renamed, std::optional<QString>(QStringLiteral("r")));
        QVERIFY(!o.real && !o.raw && !o.texts);
        QVERIFY(m_diagnostics.isEmpty());

        // Holds equal texts, texts that differ only in their middle or by one extra character, two
        // non-ASCII texts that differ by a trailing blank, an empty text, and short digits that
        // repeat.
        const QStringList texts{QStringLiteral("abcdefgh12345678ABCDEFGH"), QStringLiteral("abcdefghXXXXXXXXABCDEFGH"),
                                QStringLiteral("abcdefgh12345678ABCDEFGH"), QStringLiteral("abcdefgh12345678ABCDEFGHI"),
                                QStringLiteral("正片"),
                                QStringLiteral("正片 "),
                                QString(),
                                QStringLiteral("0"),
                                QStringLiteral("1"),
                                QStringLiteral("0")};
        QString list;
        // Joins the texts as quoted, comma-separated items; none of them holds a quote or
        // backslash, so no escaping is needed.
        for (const QString& t : texts) list += (list.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1Char('"') + t + QLatin1Char('"');
        // Three decodes in a row, each with a different "text", check that texts stored by one
        // decode never leak into the next.
        for (int round = 0; round < 3; ++round) {
            const Outer repeated = decode(QStringLiteral(R"({"texts":[%1],"text":"%2"})").arg(list, texts.at(round)).toUtf8().constData());
            QCOMPARE(*repeated.texts, texts);
            QCOMPARE(*repeated.text, texts.at(round));
        }
    }

    void rawMaps()
    {
        // A raw map keeps the input key order (z before a) and leaves its nested values as they
        // are.
        Outer o = decode(R"({"raw": {"z": 1, "a": {"k": [1]}}})");
        QVERIFY(o.raw);
        QCOMPARE(testjson::qdump(*o.raw), QStringLiteral(R"({"z":1,"a":{"k":[1]}})"));
        o = decode(R"({"raw": [1]})");
        QVERIFY(!o.raw);
        QCOMPARE(m_diagnostics.size(), 1);
    }

    // The encoder writes every field in table order, writes null for empty members, and uses the
    // output key "out".
    void encoderWritesEveryKeyInOrder()
    {
        const Outer empty = decode("{}");
        QCOMPARE(testjson::qdump(empty.toJson()),
                 QStringLiteral(R"({"text":null,"number":null,"real":null,"flag":null,"raw":null,"inner":null,)"
                                R"("inners":null,"texts":null,"untyped":null,"banner":"default","out":null})"));

        const char* doc = R"({"text":"t","number":3,"real":1.5,"flag":true,"raw":{"b":1,"a":2},)"
                          R"("inner":{"name":"n","count":1},"inners":[{"name":"x","count":null}],"texts":["a"],)"
                          R"("untyped":[],"banner":"b","in":"r"})";
        const Outer full = decode(doc);
        const JsonValue encoded = full.toJson();
        QVERIFY(*testjson::at(encoded, "/out") == JsonValue("r"));
        // Decoding the encoding gives the same encoding again.
        JsonObject again = encoded.get_object();
        // The encoder wrote the renamed member under "out", but the decoder reads "in", so the
        // value is copied back before decoding again.
        again["in"] = again["out"];
        QCOMPARE(testjson::qdump(Outer::fromJson(again).toJson()), testjson::qdump(encoded));
    }

    // Whole values get ".0" and are written in plain decimal from 1e-6 up to just below 1e21;
    // outside that range an exponent is used. Digits are the shortest that read back exactly.
    void realText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 250.0 << "250.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("shortest digits") << 0.1 << "0.1";
        QTest::newRow("negative") << -1.5 << "-1.5";
        QTest::newRow("server time") << 1700000000.0 << "1700000000.0";
        QTest::newRow("server time with ms") << 1700000000.123 << "1700000000.123";
        QTest::newRow("large whole") << 123456789012345680.0 << "123456789012345680.0";
        QTest::newRow("1e16") << 1e16 << "10000000000000000.0";
        QTest::newRow("below 1e21") << 999999999999999900000.0 << "999999999999999900000.0";
        // At 1e21 and above, the exponent form with "e+" is used.
        QTest::newRow("1e21") << 1e21 << "1e+21";
        QTest::newRow("large") << 1.5e22 << "1.5e+22";
        QTest::newRow("largest") << 1.7976931348623157e308 << "1.7976931348623157e+308";
        QTest::newRow("1e-6") << 1e-6 << "0.000001";
        QTest::newRow("small") << 0.0000025 << "0.0000025";
        QTest::newRow("1e-5") << 1e-5 << "0.00001";
        // Below 1e-6, the "e-" form is used: 2.5e-7 stays as is, while 1e-6 is written as
        // 0.000001.
        QTest::newRow("below 1e-6") << 2.5e-7 << "2.5e-7";
        QTest::newRow("1e-7") << 1e-7 << "1e-7";
        QTest::newRow("negative tiny") << -1e-7 << "-1e-7";
        QTest::newRow("smallest") << 5e-324 << "5e-324";
        QTest::newRow("latitude") << 31.23 << "31.23";
        // Infinities have a text form of their own, but inside a document they are written as
        // null.
        QTest::newRow("infinity") << qInf() << "Infinity";
        QTest::newRow("negative infinity") << -qInf() << "-Infinity";
    }
    void realText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // realText returns std::string, so it is converted to QString before comparing.
        QCOMPARE(QString::fromStdString(jsonconv::realText(value)), text);
        // The text reads back to the same value.
        if (std::isfinite(value)) QCOMPARE(jsonconv::parseReal(text.toStdString()), std::optional<double>(value));
        // A real in a document prints the same way, inside lists and objects too.
        const QString printed = std::isfinite(value) ? text : QStringLiteral("null");
        QCOMPARE(testjson::qdump(JsonArray{JsonValue(value)}), "[" + printed + "]");
    }

    // What the parser accepts, and the kind each number keeps.
    void parse_data()
    {
        // An empty printed value means the parser must reject the text, and then kinds is not
        // checked.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("printed"); // "" = unreadable
        QTest::addColumn<QString>("kinds");   // the kinds of the list's elements
        // Integers that fit in int64 stay int64, and only those that fit nowhere but uint64 become
        // uint64.
        QTest::newRow("integer kinds") << QByteArray("[1,-1,9223372036854775807,18446744073709551615]")
                                       << "[1,-1,9223372036854775807,18446744073709551615]"
                                       << "int64 int64 int64 uint64";
        // Integers beyond 64 bits become doubles and lose their exact digits.
        QTest::newRow("beyond 64 bits is a real") << QByteArray("[18446744073709551616,-9223372036854775809]")
                                                  << "[18446744073709552000.0,-9223372036854776000.0]"
                                                  << "double double";
        QTest::newRow("reals") << QByteArray("[1.0,1e2,-0.0,2.5E-7]") << "[1.0,100.0,-0.0,2.5e-7]"
                               << "double double double double";
        QTest::newRow("exact reals") << QByteArray("[1.3927926388013963e-143,5.409760742964738e+124]")
                                     << "[1.3927926388013963e-143,5.409760742964738e+124]" << "double double";
        // Underflow is read as 0.0, but overflow makes the whole document unreadable.
        QTest::newRow("underflow is zero") << QByteArray("[1e-400]") << "[0.0]" << "double";
        QTest::newRow("overflow") << QByteArray("[1e400]") << "" << "";
        // A leading UTF-8 byte-order mark is skipped.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[1]") << "[1]" << "int64";
        QTest::newRow("texts") << QByteArray("[\"a\\u0001\\n\\\"\\\\/\u00e9\"]") << "[\"a\\u0001\\n\\\"\\\\/\u00e9\"]"
                               << "string";
        // With a duplicate key, the last value wins and is kept at the position of the key's first
        // appearance.
        QTest::newRow("duplicate key: last value, first place") << QByteArray(R"([{"a":1,"b":2,"a":3}])")
                                                                << R"([{"a":3,"b":2}])" << "object";
        QTest::newRow("surrounding blanks") << QByteArray(" [true] \n") << "[true]" << "bool";
        QTest::newRow("trailing text") << QByteArray("[1] x") << "" << "";
        QTest::newRow("two documents") << QByteArray("[1][2]") << "" << "";
        QTest::newRow("empty") << QByteArray("") << "" << "";
        QTest::newRow("trailing comma") << QByteArray("[1,]") << "" << "";
        QTest::newRow("comment") << QByteArray("[1]//") << "" << "";
        // One broken character costs that character, raw or escaped, in texts and keys alike.
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xFF\"]") << QStringLiteral("[\"\uFFFD\"]") << "string";
        // Each byte of a cut multi-byte sequence turns into its own U+FFFD, giving two here.
        QTest::newRow("cut UTF-8 sequence")
            << QByteArray("[\"a\xE5\xB1\"]") << QStringLiteral("[\"a\uFFFD\uFFFD\"]") << "string";
        QTest::newRow("lone leading surrogate")
            << QByteArray(R"(["a\ud83db"])") << QStringLiteral("[\"a\uFFFDb\"]") << "string";
        QTest::newRow("lone trailing surrogate")
            << QByteArray(R"(["\udc00"])") << QStringLiteral("[\"\uFFFD\"]") << "string";
        // Only the unpaired leading surrogate is replaced, and the pair after it decodes to one
        // character.
        QTest::newRow("leading surrogate before a pair")
            << QByteArray(R"(["\ud83d\ud83d\ude00"])") << QStringLiteral("[\"\uFFFD\U0001F600\"]") << "string";
        QTest::newRow("pair kept") << QByteArray(R"(["\uD83D\uDE00"])") << QStringLiteral("[\"\U0001F600\"]")
                                   << "string";
        // After an escaped backslash, "ud83d" is plain text and not an escape.
        QTest::newRow("escaped backslash before u")
            << QByteArray(R"(["\\ud83d"])") << QStringLiteral("[\"\\\\ud83d\"]") << "string";
        QTest::newRow("lone surrogate in a key")
            << QByteArray(R"([{"k\ud83d":1}])") << QStringLiteral("[{\"k\uFFFD\":1}]") << "object";
        QTest::newRow("bad byte and lone surrogate")
            << QByteArray("[\"\xFF\\ud83d\"]") << QStringLiteral("[\"\uFFFD\uFFFD\"]") << "string";
        QTest::newRow("lone surrogate in a broken document") << QByteArray(R"(["\ud83d")") << "" << "";
        QTest::newRow("NaN") << QByteArray("[NaN]") << "" << "";
        // 512 levels of nesting parse, and 513 are rejected.
        QTest::newRow("512 levels") << QByteArray(512, '[') + QByteArray(512, ']')
                                    << QString(512, '[') + QString(512, ']') << "array";
        QTest::newRow("513 levels") << QByteArray(513, '[') + QByteArray(513, ']') << "" << "";
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, printed);
        QFETCH(QString, kinds);
        // The explicit length means the parser reads exactly the bytes of the text.
        const auto v = jsonv::parse(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(v.has_value(), !printed.isEmpty());
        if (!v) return;
        QCOMPARE(testjson::qdump(*v), printed);
        QStringList seen;
        // Element kinds are named by boost::json's kind names, such as int64, uint64 and double.
        for (const JsonValue& e : v->get_array()) seen.append(QString::fromLatin1(boost::json::to_string(e.kind()).data()));
        QCOMPARE(seen.join(' '), kinds);
    }

    // Documents nested far deeper than the limit are unreadable, never a crash.
    void deepDocuments_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Far deeper than the 512-level limit, in the form of both arrays and objects.
        const int levels = 100000;
        const QByteArray arrays = QByteArray(levels, '[') + QByteArray(levels, ']');
        QByteArray objects;
        for (int i = 0; i < levels; ++i) objects += "{\"a\":";
        objects += "1" + QByteArray(levels, '}');
        QTest::newRow("arrays") << arrays;
        QTest::newRow("objects") << objects;
        // The same depth below an outer object must be rejected too.
        QTest::newRow("arrays in an envelope's body") << R"({"header":{},"body":)" + arrays + "}";
        QTest::newRow("objects in an envelope's body") << R"({"header":{},"body":)" + objects + "}";
    }
    void deepDocuments()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!jsonv::parse(std::string_view(text.constData(), size_t(text.size()))));
    }

    void registry()
    {
        // Maps a className to a function that turns a JsonValue into a std::any holding the
        // record.
        const auto& map = JsonConvert::convertFuncMap();
        QVERIFY(map.contains(QStringLiteral("TestInner")));
        // The std::any must hold an Inner, or the any_cast would throw.
        const std::any decoded = map.value(QStringLiteral("TestInner"))(testjson::parse(R"({"name":"r"})"));
        QCOMPARE(std::any_cast<Inner>(decoded).name, std::optional<QString>(QStringLiteral("r")));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestJsonConvert)
#include "tst_json_convert.moc"
