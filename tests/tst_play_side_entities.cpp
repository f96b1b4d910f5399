/*
 * Checks how several player-side answer types are read from JSON, judged by the values that come
 * back out. Each data-driven test parses a row's JSON with fromJson and checks one chosen result:
 * CDN playableLocation, watermark getWaterMarkImg and the recommendation list's
 * nextValidRecommendItem. Other tests load whole fixtures from standin::Server::fixture and check
 * type coercion and the exact toJson encoding. JsonConvert diagnostics are turned off once, before
 * any test runs, because many rows feed values of the wrong type on purpose. The next-video
 * descriptor's factory defaults are checked without any JSON.
 */
#include "player/dao/player_recommend_entity.h"
#include "player/entity/cdn_url_entity.h"
#include "player/entity/play_warter_mark_entity.h"
#include "player/entity/vora_play_next_info.h"
#include "json_support.h"
#include "standin_server.h"

#include <QTest>

namespace {

// Test documents are written with single quotes.
JsonValue parse(QString text) {
    // Every single quote becomes a double quote, so a row such as "{'a':'b'}" is read as {"a":"b"}
    // and a test value cannot itself contain an apostrophe.
    return testjson::parse(text.replace(QLatin1Char('\''), QLatin1Char('"')));
}
// Fixture bytes are parsed as they are, with no quote replacement.
JsonValue parseDocument(const QByteArray& document) {
    return testjson::parse(document);
}

} // namespace

class TestPlaySideEntities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The sink discards every diagnostic for the whole run, so rows like 'nodelist':'x' or
        // 'status':'200' convert quietly.
        JsonConvert::setDiagnosticSink([](jsonconv::Diagnostic, const QString&) {});
    }

    void cdnAddress_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("address"); // "" for none
        QTest::newRow("top level wins")
            << "{'location':'http://a.test/1','nodelist':[{'location':'http://b.test/2'}]}"
            << "http://a.test/1";
        // The empty top-level location, the empty node location and the node with no location key
        // are all passed over, so A is chosen ahead of B.
        QTest::newRow("first node with an address")
            << "{'location':'','nodelist':[{'location':''},{'name':'x'},{'location':'http://a.test/A'},"
               "{'location':'http://a.test/B'}]}"
            << "http://a.test/A";
        QTest::newRow("no top-level key") << "{'nodelist':[{'location':'https://a.test/s'}]}"
                                          << "https://a.test/s";
        // A nodelist of the wrong type gives no address rather than a failure.
        QTest::newRow("node list not a list") << "{'location':'','nodelist':'x'}"
                                              << "";
        QTest::newRow("empty answer") << "{}"
                                      << "";
        QTest::newRow("scheme case") << "{'location':'HTTPS://a.test/s'}"
                                     << "HTTPS://a.test/s";
        QTest::newRow("local file rejected") << "{'location':'file:///etc/passwd'}"
                                             << "";
        QTest::newRow("other scheme rejected") << "{'location':'rtmp://a.test/live'}"
                                               << "";
        QTest::newRow("no scheme rejected") << "{'location':'a.test/s'}"
                                            << "";
        // The chosen node is rejected, not skipped: later nodes are never looked at.
        QTest::newRow("rejected node ends the walk")
            << "{'nodelist':[{'location':'ftp://a.test/1'},{'location':'http://a.test/2'}]}"
            << "";
    }
    void cdnAddress() {
        QFETCH(QString, answer);
        QFETCH(QString, address);
        // playableLocation returns an optional; an empty expected string in the row stands for
        // "none".
        const auto chosen = CdnUrlEntity::fromJson(parse(answer)).playableLocation();
        QCOMPARE(chosen.value_or(QString()), address);
        // Both checks are needed: value_or alone cannot tell an empty address from an absent one.
        QCOMPARE(chosen.has_value(), !address.isEmpty());
    }

    // Reads the fixture's node details, then checks string and number coercion and the full
    // encoding of a nearly empty answer.
    void cdnFixtureAndTypes() {
        const auto cdn =
            CdnUrlEntity::fromJson(parseDocument(standin::Server::fixture(QStringLiteral("cdn_url.json"))));
        QVERIFY(
            cdn.playableLocation()->startsWith(QLatin1String("http://198.51.100.15/175/49/1300_h265.mp4?")));
        QCOMPARE(cdn.nodelist->size(), size_t(2));
        QCOMPARE(cdn.nodelist->at(1).name, QStringLiteral("天津青禾"));
        QCOMPARE(cdn.nodelist->at(1).aid, qint64(12));

        // The string "200" is read into an integer status, and the integer 0 is read into a double
        // timeshift.
        const auto coerced = CdnUrlEntity::fromJson(parse("{'status':'200','timeshift':0}"));
        QCOMPARE(coerced.status, qint64(200));
        QCOMPARE(coerced.timeshift, 0.0);
        const JsonValue encodedValue = coerced.toJson();
        const JsonObject& encoded = encodedValue.get_object();
        // toJson writes every field, 47 keys here, and writes unset ones as null instead of
        // leaving them out.
        QCOMPARE(int(encoded.size()), 47);
        QVERIFY(encoded.at("nodelist").is_null());
        QVERIFY(encoded.at("timeshift").is_double());
        // The key order is fixed: status first and nodelist last, whatever order the input used.
        QCOMPARE(testjson::keys(encodedValue).first(), QStringLiteral("status"));
        QCOMPARE(testjson::keys(encodedValue).last(), QStringLiteral("nodelist"));
    }

    // getWaterMarkImg gives the first item of result.data only when result is an object and data
    // is a nonempty list. A list holding any element that is not an object gives none, even when
    // the first element is an object.
    void watermarkItem_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("item"); // the item's text form; "" for none
        QTest::newRow("empty body") << "{}"
                                    << "";
        QTest::newRow("result not an object") << "{'result':'x'}"
                                              << "";
        QTest::newRow("no data") << "{'result':{'cid':'2'}}"
                                 << "";
        QTest::newRow("empty data") << "{'result':{'data':[]}}"
                                    << "";
        QTest::newRow("item and a text") << "{'result':{'data':[{'url':'u'},'x']}}"
                                         << "";
        // Only the first item is returned; the second item's url b is ignored.
        QTest::newRow("first of two") << "{'result':{'data':[{'url':'a','position':'1'},{'url':'b'}]}}"
                                      << "{'position':'1','url':'a','lasttime':null,'link':null}";
        // An item without url is still returned, with url null.
        QTest::newRow("item without url") << "{'result':{'data':[{'position':'2'}]}}"
                                          << "{'position':'2','url':null,'lasttime':null,'link':null}";
    }
    void watermarkItem() {
        QFETCH(QString, body);
        QFETCH(QString, item);
        const auto found = PlayWarterMarkEntity::fromJson(parse(body)).getWaterMarkImg();
        // The expected text gets the same quote swap, so it can match toString. That output lists
        // position, url, lasttime and link in that order, with null for absent fields.
        QCOMPARE(found ? found->toString() : QString(), item.replace(QLatin1Char('\''), QLatin1Char('"')));
    }

    void watermarkEncoding() {
        const auto fromFixture = PlayWarterMarkEntity::fromJson(
            *testjson::at(parseDocument(standin::Server::fixture(QStringLiteral("watermark.json"))), "/body"));
        QCOMPARE(fromFixture.getWaterMarkImg()->url,
                 QStringLiteral("http://img.vora.example/watermark/vora_logo_160x48.png"));

        // A numeric cid is kept as the string "2".
        const auto numberCid = PlayWarterMarkEntity::fromJson(parse("{'result':{'cid':2}}"));
        QCOMPARE(numberCid.result->cid, QStringLiteral("2"));
        const auto onlyUrl = PlayWarterMarkEntity::fromJson(parse("{'result':{'data':[{'url':'u'}]}}"));
        // Nested encoding also writes every field, with nulls for offset, cid, pid and the item
        // fields that were never sent.
        QCOMPARE(
            testjson::qdump(onlyUrl.toJson()),
            QStringLiteral(R"({"result":{"data":[{"position":null,"url":"u","lasttime":null,"link":null}],)"
                           R"("offset":null,"cid":null,"pid":null}})"));
        // A default-constructed entity encodes its absent result as null.
        QCOMPARE(testjson::qdump(PlayWarterMarkEntity{}.toJson()),
                 QStringLiteral("{\"result\":null}"));
    }

    // is_rec counts as machine-recommended for "true" in any letter case and for "1"; "0", empty
    // and any other word do not.
    void recommendedByMachine_data() {
        QTest::addColumn<QString>("isRec");
        QTest::addColumn<bool>("machine");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other word") << "yes" << false;
    }
    // While vid is set, valid-by-machine follows is_rec and valid-by-human is its exact opposite.
    void recommendedByMachine() {
        QFETCH(QString, isRec);
        QFETCH(bool, machine);
        PlayerRecommendBlockList item;
        item.is_rec = isRec;
        item.vid = QStringLiteral("42");
        QCOMPARE(item.isItemRecommendedByMachine(), machine);
        QCOMPARE(item.isValidItemByMachine(), machine);
        QCOMPARE(item.isValidItemByHuman(), !machine);
        // Without a vid, neither kind of validity holds, whatever is_rec says.
        item.vid.reset();
        QVERIFY(!item.isValidItemByMachine() && !item.isValidItemByHuman());
    }

    // nextValidRecommendItem looks only at the first block. It returns the first item in that
    // block whose vid is present, nonempty and not "0", and otherwise returns nothing.
    void nextRecommendation_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("vid"); // "" for none
        QTest::newRow("no block") << "{}"
                                  << "";
        QTest::newRow("empty blocks") << "{'block':[]}"
                                      << "";
        // Once the first block has nothing usable, the search stops; the valid vid 7 in the second
        // block is never reached.
        QTest::newRow("first block empty, second ignored") << "{'block':[{'list':[]},{'list':[{'vid':'7'}]}]}"
                                                           << "";
        QTest::newRow("first block without list") << "{'block':[{'area':'a'},{'list':[{'vid':'7'}]}]}"
                                                  << "";
        // Both "" and "0" are passed over, so 9 is returned.
        QTest::newRow("skips empty and zero ids")
            << "{'block':[{'list':[{'vid':''},{'vid':'0'},{'vid':'9'}]}]}"
            << "9";
        QTest::newRow("absent id never given") << "{'block':[{'list':[{'is_rec':'1'},{'is_rec':'0'}]}]}"
                                               << "";
        QTest::newRow("by machine") << "{'block':[{'list':[{'vid':'5','is_rec':'TRUE'}]}]}"
                                    << "5";
    }
    void nextRecommendation() {
        QFETCH(QString, body);
        QFETCH(QString, vid);
        const auto next = PlayerRecommendEntity::fromJson(parse(body)).nextValidRecommendItem();
        // An item found with an absent vid would compare as empty; the rows check that such an
        // item is never returned.
        QCOMPARE(next ? next->vid.value_or(QString()) : QString(), vid);
    }

    void recommendationFixture() {
        // The fixture's answer sits under /body of the stored document.
        const auto rec = PlayerRecommendEntity::fromJson(
            *testjson::at(parseDocument(standin::Server::fixture(QStringLiteral("player_recommend.json"))), "/body"));
        QCOMPARE(rec.nextValidRecommendItem()->nameCn, QStringLiteral("长川逐浪 第1集"));
        // "blockname" is kept as sent, a number included.
        QCOMPARE(testjson::qdump(*testjson::at(rec.block->at(1).toJson(), "/blockname")),
                 QStringLiteral("2"));
        // blockname keeps the raw JSON value, a string in the first block and a number in the
        // second.
        QVERIFY(rec.block->at(0).blockname->value.is_string());
        // showTagList tells an empty list apart from a missing key: the first gives an empty
        // vector and the second gives nullopt.
        QCOMPARE(rec.block->at(0).list->at(1).showTagList, std::vector<JsonAny>{});
        QCOMPARE(rec.block->at(0).list->at(2).showTagList, std::nullopt);
    }

    // infoWithPid sets only pid. vid and videoTypeKey stay empty, codeType is unknown, and speed
    // and volume are -1.
    void nextVideoDescriptor() {
        const VoraPlayNextInfo byAlbum = VoraPlayNextInfo::infoWithPid(QStringLiteral("10058421"));
        QCOMPARE(byAlbum.pid, QStringLiteral("10058421"));
        QCOMPARE(byAlbum.vid, QString(""));
        QCOMPARE(byAlbum.videoTypeKey, QString(""));
        QCOMPARE(byAlbum.codeType, VideoCodeType::VIDEO_CODE_UNKNOWN);
        QCOMPARE(byAlbum.speed, -1.0);
        QCOMPARE(byAlbum.volume, -1.0);
        // infoWithVid with an empty id leaves both vid and pid empty.
        const VoraPlayNextInfo byVideo = VoraPlayNextInfo::infoWithVid(QString(""));
        QCOMPARE(byVideo.vid, QString(""));
        QCOMPARE(byVideo.pid, QString(""));
        QCOMPARE(byVideo.codeType, VideoCodeType::VIDEO_CODE_UNKNOWN);
    }
};

QTEST_GUILESS_MAIN(TestPlaySideEntities)
#include "tst_play_side_entities.moc"
