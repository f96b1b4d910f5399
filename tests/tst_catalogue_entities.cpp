#include "generated/json/base/json_entity.h"
#include "models/user_model_entity.h"
#include "standin_server.h"

#include <QTest>

namespace {

JsonValue parse(const QByteArray& text) { return JsonValue::parse(text.constData(), nullptr, false); }
JsonValue parse(const char* text) { return JsonValue::parse(text, nullptr, false); }

// The encoding must carry what the document said: every key the document has with the same
// value, and null for every key it lacks. Unknown document keys are ignored.
bool carries(const JsonValue& encoded, const JsonValue& doc, const std::string& path, QString& why)
{
    if (encoded.is_object() && doc.is_object()) {
        for (const auto& [key, value] : encoded.items()) {
            const auto it = doc.find(key);
            if (it == doc.end()) {
                if (!value.is_null()) {
                    why = QString::fromStdString(path + "." + key + " is not null");
                    return false;
                }
            } else if (!carries(value, *it, path + "." + key, why)) {
                return false;
            }
        }
        return true;
    }
    if (encoded.is_array() && doc.is_array() && encoded.size() == doc.size()) {
        for (size_t i = 0; i < doc.size(); ++i)
            if (!carries(encoded[i], doc[i], path + "[" + std::to_string(i) + "]", why)) return false;
        return true;
    }
    if (encoded == doc) return true;
    why = QString::fromStdString(path + ": " + encoded.dump() + " != " + doc.dump());
    return false;
}

QStringList keysOf(const JsonValue& object)
{
    QStringList keys;
    for (const auto& [key, value] : object.items()) keys.append(QString::fromStdString(key));
    return keys;
}

using RoundTrip = std::function<JsonValue(const JsonValue&)>;
template <typename T>
RoundTrip roundTrip()
{
    return [](const JsonValue& v) { return T::fromJson(v).toJson(); };
}

} // namespace

class TestCatalogueEntities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        JsonConvert::setDiagnosticSink([](const QString&) {});
    }

    void fixtureRoundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<RoundTrip>("trip");
        QTest::newRow("user") << "user_info.json" << roundTrip<UserModelEntity>();
    }
    void fixtureRoundTrip()
    {
        QFETCH(QString, fixture);
        QFETCH(RoundTrip, trip);
        const JsonValue doc = parse(standin::Server::fixture(fixture));
        QVERIFY2(doc.is_object() && !doc.empty(), qPrintable(fixture));
        const JsonValue once = trip(doc);
        QString why;
        QVERIFY2(carries(once, doc, "", why), qPrintable(why));
        QCOMPARE(QString::fromStdString(trip(once).dump()), QString::fromStdString(once.dump()));
    }

    void userProfile()
    {
        UserModelEntity u = UserModelEntity::fromJson(parse(R"({"isvip": "1", "uid": 123, "vipinfo": [],)"
                                                            R"("experieceMember": {"duration": 30.5}})"));
        QCOMPARE(u.isvip, std::optional<qint64>(1));
        QCOMPARE(u.uid, std::optional<QString>("123"));
        QVERIFY(u.vipinfo && u.vipinfo->empty());
        QCOMPARE(u.experieceMember->duration, std::optional<qint64>(30));

        u = UserModelEntity::fromJson(parse(R"({"isvip": true, "vipinfo": [{"vipType": "2"}, null]})"));
        QVERIFY(!u.isvip);
        QVERIFY(u.vipinfo && u.vipinfo->empty());

        u = UserModelEntity::fromJson(parse(R"({"vipinfo": [{"canceltime": 1735660799000}]})"));
        QCOMPARE(u.vipinfo->at(0).canceltime, std::optional<QString>("1735660799000"));

        // Signed out: nothing stored.
        u = UserModelEntity::fromJson(JsonValue::object());
        QVERIFY(!u.uid && !u.vipinfo && !u.experieceMember);
        const QStringList keys = keysOf(u.toJson());
        QCOMPARE(keys.size(), 54);
        QCOMPARE(keys.first(), QStringLiteral("address"));
        QCOMPARE(keys.at(18), QStringLiteral("param10"));
        QCOMPARE(keys.last(), QStringLiteral("isSubScribeVip"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueEntities)
#include "tst_catalogue_entities.moc"
