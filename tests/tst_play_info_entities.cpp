/*
 * Checks the JSON record classes of the play-side documents: that each is registered in
 * JsonConvert's decoder map under its class name, that decoding and re-encoding is stable, and how
 * odd or missing input comes back out. registeredFamilies lists the records per document, and the
 * registry case walks it against convertFuncMap. roundTrip and the two edge cases run fromJson
 * then toJson and compare text from testjson::qdump, so key order counts. initTestCase routes
 * JsonConvert diagnostics into m_diagnostics, which init empties before every case, letting a case
 * count the warnings its decode produced.
 */
#include "models/play_info_model_entity.h"
#include "player/dao/player_recommend_entity.h"
#include "player/entity/cdn_url_entity.h"
#include "player/entity/play_url_entity.h"
#include "player/entity/play_warter_mark_entity.h"
#include "json_support.h"
#include "standin_server.h"

#include <QTest>
#include <typeindex>

namespace {

// One record class: the name as spelled in the list, its runtime type, and the className the class
// itself declares; the registry case requires className to equal name.
struct Registered {
    const char* name;
    std::type_index type;
    const char* className;
};
// #Type stringizes the argument, so the name, the typeid and Type::className all come from the
// same token and cannot drift apart.
#define ENTRY(Type)                                                                                          \
    Registered {                                                                                             \
#Type, typeid(Type), Type::className                                                                 \
    }

// Every record of the play-side documents, by document, in registry order.
const std::vector<std::pair<const char*, std::vector<Registered>>>& registeredFamilies() {
    // A function-local static, built on the first call and shared by every later one; family order
    // must match expectedSizes in everyRecordIsRegisteredUnderItsName.
    static const std::vector<std::pair<const char*, std::vector<Registered>>> families = {
        {"play information",
         {ENTRY(PlayInfoModelEntity),
          ENTRY(PlayInfoModelValidate),
          ENTRY(PlayInfoModelValidateData),
          ENTRY(PlayInfoModelValidateVodInfo),
          ENTRY(PlayInfoModelValidateVodInfoCharge),
          ENTRY(PlayInfoModelValidateVodInfoVideo),
          ENTRY(PlayInfoModelPayInfo),
          ENTRY(PlayInfoModelCanPlayDetail),
          ENTRY(PlayInfoModelApp),
          ENTRY(PlayInfoModelPayDetail),
          ENTRY(PlayInfoModelVideofile),
          ENTRY(PlayInfoModelVideofileInfos),
          ENTRY(PlayInfoModelVideofileInfosMp4),
          ENTRY(PlayInfoModelVideofileInfosMp4AudioTracks),
          ENTRY(PlayInfoModelVideofileSubtitle),
          ENTRY(PlayInfoModelVideofileDefSubTrack),
          ENTRY(PlayInfoModelVideofileDefAudioTrack),
          ENTRY(PlayInfoModelStreamLevel),
          ENTRY(PlayInfoModelVideoInfo),
          ENTRY(PlayInfoModelVideoInfoPicAll),
          ENTRY(PlayInfoModelVideoInfoBrListGsize),
          ENTRY(PlayInfoModelVideoInfoPoster),
          ENTRY(PlayInfoModelAlbumInfo),
          ENTRY(PlayInfoModelAlbumInfoPicCollections),
          ENTRY(PlayInfoModelAdInfo),
          ENTRY(PlayInfoModelAdInfoAdData),
          ENTRY(PlayInfoModelAdInfoAdDataVast),
          ENTRY(PlayInfoModelAdInfoAdDataVastPolicy),
          ENTRY(PlayInfoModelAdInfoAdDataVastPolicyCuePoint),
          ENTRY(PlayInfoModelAdInfoAdDataVastRequestForSsp),
          ENTRY(PlayInfoModelIcon),
          ENTRY(PlayInfoModelIconPicList),
          ENTRY(PlayInfoModelIconExt),
          ENTRY(PlayInfoModelDieying)}},
        {"play document",
         {ENTRY(PlayUrlEntity),
          ENTRY(PlayUrlHeader),
          ENTRY(PlayUrlBody),
          ENTRY(PlayUrlBodyValidate),
          ENTRY(PlayUrlBodyVideofile),
          ENTRY(PlayUrlBodyVideofileInfos),
          ENTRY(PlayUrlBodyVideofileInfosMp4180),
          ENTRY(PlayUrlBodyVideofileInfosMp4180AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp4350),
          ENTRY(PlayUrlBodyVideofileInfosMp4350AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp41000),
          ENTRY(PlayUrlBodyVideofileInfosMp41000AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp41300),
          ENTRY(PlayUrlBodyVideofileInfosMp41300AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp4720p),
          ENTRY(PlayUrlBodyVideofileInfosMp4720pAudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp41080p3m),
          ENTRY(PlayUrlBodyVideofileInfosMp41080p3mAudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp44k),
          ENTRY(PlayUrlBodyVideofileInfosMp44kAudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp4350H265),
          ENTRY(PlayUrlBodyVideofileInfosMp4350H265AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp4800H265),
          ENTRY(PlayUrlBodyVideofileInfosMp4800H265AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp41300H265),
          ENTRY(PlayUrlBodyVideofileInfosMp41300H265AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp4720pH265),
          ENTRY(PlayUrlBodyVideofileInfosMp4720pH265AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp41080p3mH265),
          ENTRY(PlayUrlBodyVideofileInfosMp41080p3mH265AudioTracks),
          ENTRY(PlayUrlBodyVideofileInfosMp4800),
          ENTRY(PlayUrlBodyVideofileInfosMp4800AudioTracks),
          ENTRY(PlayUrlBodyVideofileSubtitle),
          ENTRY(PlayUrlBodyVideofileDefSubTrack),
          ENTRY(PlayUrlBodyVideofileDefAudioTrack),
          ENTRY(PlayUrlBodyStreamLevel),
          ENTRY(PlayUrlBodyVideoInfo),
          ENTRY(PlayUrlBodyVideoInfoPicAll),
          ENTRY(PlayUrlBodyVideoInfoBrListGsize),
          ENTRY(PlayUrlBodyVideoInfoWatchingFocus),
          ENTRY(PlayUrlBodyVideoInfoPoster),
          ENTRY(PlayUrlBodyAlbumInfo),
          ENTRY(PlayUrlBodyAlbumInfoPicCollections),
          ENTRY(PlayUrlBodyAdInfo),
          ENTRY(PlayUrlBodyAdInfoAdData),
          ENTRY(PlayUrlBodyAdInfoAdDataVast),
          ENTRY(PlayUrlBodyAdInfoAdDataVastPolicy),
          ENTRY(PlayUrlBodyAdInfoAdDataVastPolicyCuePoint),
          ENTRY(PlayUrlBodyAdInfoAdDataVastRequestForSsp),
          ENTRY(PlayUrlBodyIcon),
          ENTRY(PlayUrlBodyIconPicList),
          ENTRY(PlayUrlBodyIconExt),
          ENTRY(PlayUrlBodyDieying)}},
        {"watermark",
         {ENTRY(PlayWarterMarkEntity), ENTRY(PlayWarterMarkResult), ENTRY(PlayWarterMarkResultData)}},
        {"CDN node list", {ENTRY(CdnUrlEntity), ENTRY(CdnUrlNodelist)}},
        {"after-play recommendation",
         {ENTRY(PlayerRecommendEntity), ENTRY(PlayerRecommendBlock), ENTRY(PlayerRecommendBlockList),
          ENTRY(PlayerRecommendBlockListPicList)}},
    };
    return families;
}
#undef ENTRY

JsonValue parse(const QByteArray& text) {
    return testjson::parse(text);
}

// Decodes into T and encodes again, so the output holds only what T keeps, in T's own field types
// and key order; roundTrip picks one instance per root class.
template <typename T> JsonValue reencode(const JsonValue& v) {
    return T::fromJson(v).toJson();
}

// Keys in the object's own iteration order, which for toJson output is the record's field order.
std::vector<std::string> keysOf(const JsonValue& object) {
    std::vector<std::string> keys;
    // if_object gives null for a non-object, leaving the list empty.
    if (const JsonObject* o = object.if_object())
        for (const auto& item : *o) keys.emplace_back(item.key());
    return keys;
}

} // namespace

class TestPlayInfoEntities : public QObject {
    Q_OBJECT

    QStringList m_diagnostics;

private Q_SLOTS:
    void initTestCase() {
        // The sink stays set for the whole run; the diagnostic kind is ignored and only the text
        // is kept.
        JsonConvert::setDiagnosticSink([this](jsonconv::Diagnostic, const QString& line) { m_diagnostics.append(line); });
    }
    // Runs before every case, so each case sees only its own diagnostics.
    void init() { m_diagnostics.clear(); }

    void everyRecordIsRegisteredUnderItsName() {
        // Entry counts per family in registry order; adding a record to a family without changing
        // its count here fails the case, and so does the reverse.
        const QList<int> expectedSizes = {34, 53, 3, 2, 4};
        const auto& map = JsonConvert::convertFuncMap();
        int family = 0;
        for (const auto& [title, entries] : registeredFamilies()) {
            // family++ reads the old value, so the first family is checked against 34.
            QCOMPARE(int(entries.size()), expectedSizes.at(family++));
            for (const Registered& r : entries) {
                // A record whose declared className differs from its C++ name fails here, with
                // both names shown.
                QCOMPARE(QString::fromLatin1(r.className), QString::fromLatin1(r.name));
                // value() gives an empty function for a name the map lacks, which QVERIFY2 reports
                // with that name.
                const auto decoder = map.value(QString::fromLatin1(r.name));
                QVERIFY2(decoder, r.name);
                // The entry decodes into the record class of that very name.
                QVERIFY2(std::type_index(decoder(JsonObject()).type()) == r.type, r.name);
            }
        }
    }

    // inEnvelope: the record sits under "/body" of the fixture. encodesAsSent: the fixture gives
    // every key of the declared type, so one pass must reproduce it exactly.
    void roundTrip_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("inEnvelope");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("encodesAsSent");
        QTest::newRow("play information") << "play_info.json" << true << "PlayInfoModelEntity" << false;
        // Same fixture as the row above, but the whole document, header and body, is decoded as
        // PlayUrlEntity.
        QTest::newRow("play document") << "play_info.json" << false << "PlayUrlEntity" << false;
        QTest::newRow("watermark") << "watermark.json" << true << "PlayWarterMarkEntity" << true;
        QTest::newRow("CDN node list") << "cdn_url.json" << false << "CdnUrlEntity" << true;
        QTest::newRow("recommendation")
            << "player_recommend.json" << true << "PlayerRecommendEntity" << false;
    }
    void roundTrip() {
        QFETCH(QString, fixture);
        QFETCH(bool, inEnvelope);
        QFETCH(QString, root);
        QFETCH(bool, encodesAsSent);
        using Codec = JsonValue (*)(const JsonValue&);
        const QHash<QString, Codec> codecs = {
            {"PlayInfoModelEntity", &reencode<PlayInfoModelEntity>},
            {"PlayUrlEntity", &reencode<PlayUrlEntity>},
            {"PlayWarterMarkEntity", &reencode<PlayWarterMarkEntity>},
            {"CdnUrlEntity", &reencode<CdnUrlEntity>},
            {"PlayerRecommendEntity", &reencode<PlayerRecommendEntity>},
        };
        // root must be one of the five keys above; the function pointer is called without a check.
        const Codec reencodeFn = codecs.value(root);
        const JsonValue document = parse(standin::Server::fixture(fixture));
        QVERIFY(document.is_object());
        // testjson::at returns a pointer to the value at the JSON pointer, dereferenced here for
        // enveloped fixtures.
        const JsonValue& sent = inEnvelope ? *testjson::at(document, "/body") : document;
        const JsonValue first = reencodeFn(sent);
        const JsonValue second = reencodeFn(first);
        // The first pass may drop or convert values, but a second pass over its output must change
        // nothing.
        QCOMPARE(testjson::qdump(second), testjson::qdump(first));
        // Documents that give every key in its declared type come back exactly as sent.
        if (encodesAsSent)
            QCOMPARE(testjson::qdump(first), testjson::qdump(sent));
    }

    void playInformationFromFixture() {
        const JsonValue body = *testjson::at(parse(standin::Server::fixture(QStringLiteral("play_info.json"))), "/body");
        const PlayInfoModelEntity info = PlayInfoModelEntity::fromJson(body);
        QVERIFY(info.videoInfo && info.albumInfo && info.videofile && info.videofile->infos);
        QCOMPARE(info.videoInfo->nameCn, QStringLiteral("沙洲暖 第1集"));
        // album_pay is a number field, so it compares as qint64.
        QCOMPARE(info.videoInfo->album_pay, qint64(0));
        QCOMPARE(info.videoInfo->brListGsize->mp4_1300, qint64(301234567));
        QCOMPARE(info.videoInfo->picAll->pic400x225,
                 QStringLiteral("http://img.vora.example/vrs/31415926/400_225.jpg"));
        // An untyped list never keeps elements.
        QCOMPARE(info.videoInfo->watchingFocus, std::vector<JsonAny>{});
        QCOMPARE(info.albumInfo->isVipDownload, qint64(1));
        QCOMPARE(info.payInfo->chargeInfo->chargeflatform, QStringLiteral("141003"));
        // One cue point in the fixture's ad policy list.
        QCOMPARE(info.adInfo->adData->vast->policy->cuePoint->size(), size_t(1));
        QCOMPARE(info.icon->picList->size400x250,
                 QStringLiteral("http://img.vora.example/cms/77881/400x250.png"));
        // The flag in the document is ignored, and said so.
        const auto& main180 = *info.videofile->infos->mp4_180;
        // flag_mainUrl stays Unknown whatever the document holds.
        QCOMPARE(main180.flag_mainUrl, OVVideoFileUrlValidityType::OVVideoFileUrlValidityTypeUnknown);
        // Exactly one diagnostic line from this decode names that conversion.
        QVERIFY(m_diagnostics.filter(QStringLiteral("asT<OVVideoFileUrlValidityType>")).size() == 1);

        // HEVC keys keep their own order, "mp4_1300_h265" before "mp4_1000_h265".
        const std::vector<std::string> streamKeys = keysOf(info.videofile->infos->toJson());
        const std::vector<std::string> expected = {
            "mp4_180",          "mp4_350",      "mp4_800",       "mp4_1000",      "mp4_1300",
            "mp4_720p",         "mp4_1080p3m",  "mp4_2k",        "mp4_4k",        "mp4_180_h265",
            "mp4_350_h265",     "mp4_800_h265", "mp4_1300_h265", "mp4_1000_h265", "mp4_720p_h265",
            "mp4_1080p3m_h265", "mp4_2k_h265",  "mp4_4k_m_h265"};
        QCOMPARE(streamKeys, expected);
        const JsonValue stream = main180.toJson();
        // The 180 stream's audioTracks encodes as an empty object here; the stream-table case
        // below shows it as null when the document has none.
        QCOMPARE(testjson::qdump(*testjson::at(stream, "/audioTracks")), QStringLiteral("{}"));
    }

    // Each row decodes json as PlayInfoModelEntity, encodes it, and compares the value at the JSON
    // pointer path (empty: the root) with encoded.
    void playInformationEdges_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("path"); // JSON pointer into the encoding
        QTest::addColumn<QString>("encoded");
        // Every record field of the root comes out as null, in declared order, payInfo included.
        QTest::newRow("empty document") << "{}"
                                        << ""
                                        << R"({"validate":null,"videofile":null,"streamLevel":null,)"
                                           R"("videoInfo":null,"payInfo":null,"albumInfo":null,)"
                                           R"("adInfo":null,"icon":null,"dieying":null})";
        // A value of the wrong kind for a record field encodes as null.
        QTest::newRow("videofile as text") << R"({"videofile":"x"})"
                                           << "/videofile"
                                           << "null";
        // An empty list is kept as [], while a missing one below becomes null.
        QTest::newRow("empty watchingFocus") << R"({"videoInfo":{"watchingFocus":[]}})"
                                             << "/videoInfo/watchingFocus"
                                             << "[]";
        QTest::newRow("no watchingFocus") << R"({"videoInfo":{}})"
                                          << "/videoInfo/watchingFocus"
                                          << "null";
        // The album's isVipDownload is a number field and the video's a text field; each converts
        // the other form, "1" to 1 and 1 to "1".
        QTest::newRow("album isVipDownload text") << R"({"albumInfo":{"isVipDownload":"1"}})"
                                                  << "/albumInfo/isVipDownload"
                                                  << "1";
        QTest::newRow("video isVipDownload number") << R"({"videoInfo":{"isVipDownload":1}})"
                                                    << "/videoInfo/isVipDownload"
                                                    << R"("1")";
        // Text that is not a number leaves a number field null.
        QTest::newRow("album_pay not a number") << R"({"videoInfo":{"album_pay":"abc"}})"
                                                << "/videoInfo/album_pay"
                                                << "null";
        // A list of text converts its number 9 to "9".
        QTest::newRow("vipInfo mixed") << R"({"validate":{"data":{"vipInfo":["1",9]}}})"
                                       << "/validate/data/vipInfo"
                                       << R"(["1","9"])";
        // Numeric text in a number field becomes the number.
        QTest::newRow("stime text") << R"({"adInfo":{"adData":{"vast":{"stime":"1717390000"}}}})"
                                    << "/adInfo/adData/vast/stime"
                                    << "1717390000";
        // A record that declares no fields encodes as {} and drops "lang".
        QTest::newRow("empty record ignores content") << R"({"videofile":{"subtitle":{"lang":"zh"}}})"
                                                      << "/videofile/subtitle"
                                                      << "{}";
    }
    void playInformationEdges() {
        QFETCH(QString, json);
        QFETCH(QString, path);
        QFETCH(QString, encoded);
        const JsonValue out = PlayInfoModelEntity::fromJson(parse(json.toUtf8())).toJson();
        // Null when the path is missing from the encoding, which QVERIFY then reports.
        const JsonValue* at = testjson::at(out, path.toStdString());
        QVERIFY(at);
        QCOMPARE(testjson::qdump(*at), encoded);
    }

    // Same row layout as playInformationEdges_data, decoded as PlayUrlEntity.
    void playDocumentEdges_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("fresh document") << "{}"
                                        << ""
                                        << R"({"header":null,"body":null})";
        // The body record has no payInfo field, so the given payInfo is dropped and every other
        // field shows as null.
        QTest::newRow("no payInfo")
            << R"({"body":{"payInfo":{"status":"1"}}})"
            << "/body"
            << R"({"validate":null,"videofile":null,"streamLevel":null,"videoInfo":null,)"
               R"("albumInfo":null,"adInfo":null,"icon":null,"dieying":null})";
        // The validate record here encodes as {}, keeping neither code nor data.
        QTest::newRow("validate is empty") << R"({"body":{"validate":{"code":"0","data":{}}}})"
                                           << "/body/validate"
                                           << "{}";
        // Text where a record is expected gives null.
        QTest::newRow("validate as text") << R"({"body":{"validate":"0"}})"
                                          << "/body/validate"
                                          << "null";
        // Keys this record does not declare (mp4_2k, mp4_4k_m_h265) vanish, declared ones that are
        // absent show as null, and mp4_800 comes last, after the H.265 keys, in declared order;
        // flag_mainUrl is not among the encoded stream fields.
        QTest::newRow("stream table")
            << R"({"body":{"videofile":{"infos":{"mp4_2k":{},"mp4_4k_m_h265":{},)"
               R"("mp4_800":{"mainUrl":"u","flag_mainUrl":"1"}}}}})"
            << "/body/videofile/infos"
            << R"({"mp4_180":null,"mp4_350":null,"mp4_1000":null,"mp4_1300":null,)"
               R"("mp4_720p":null,"mp4_1080p3m":null,"mp4_4k":null,"mp4_350_h265":null,)"
               R"("mp4_800_h265":null,"mp4_1300_h265":null,"mp4_720p_h265":null,)"
               R"("mp4_1080p3m_h265":null,"mp4_800":{"mainUrl":"u","backUrl0":null,)"
               R"("backUrl1":null,"backUrl2":null,"token":null,"filesize":null,)"
               R"("storePath":null,"vtype":null,"audioTracks":null}})";
        // Fields come out in declared order; id text "12" becomes the number 12, time stays text,
        // and missing desc and pic are null.
        QTest::newRow("typed watchingFocus")
            << R"({"body":{"videoInfo":{"watchingFocus":[{"id":"12","time":"30"}]}}})"
            << "/body/videoInfo/watchingFocus"
            << R"([{"desc":null,"id":12,"pic":null,"time":"30"}])";
        // A single element that is not an object empties the whole list.
        QTest::newRow("watchingFocus with a number")
            << R"({"body":{"videoInfo":{"watchingFocus":[{"id":1},2]}}})"
            << "/body/videoInfo/watchingFocus"
            << "[]";
    }
    void playDocumentEdges() {
        QFETCH(QString, json);
        QFETCH(QString, path);
        QFETCH(QString, encoded);
        const JsonValue out = PlayUrlEntity::fromJson(parse(json.toUtf8())).toJson();
        const JsonValue* at = testjson::at(out, path.toStdString());
        QVERIFY(at);
        QCOMPARE(testjson::qdump(*at), encoded);
    }
};

// GUI-less main: only a QCoreApplication, as no case here needs widgets.
QTEST_GUILESS_MAIN(TestPlayInfoEntities)
#include "tst_play_info_entities.moc"
