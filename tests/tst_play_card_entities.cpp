/*
 * Tests the play card record family against its JSON form, in several groups. One group checks
 * that each class is in JsonConvert's registry under its exact name. Another checks that encoding
 * an empty object writes a fixed, ordered key table with every value null. Others cover how
 * particular fields coerce mismatched input, and that records sharing keys encode them alike. The
 * last group round-trips fixture documents served by standin::Server. A name-to-recoder map drives
 * the data-driven slots, and initTestCase mutes conversion diagnostics before any other slot runs.
 */
#include "player/entity/play_card_common_video_list_entity.h"
#include "player/entity/play_card_entity.h"
#include "json_support.h"
#include "standin_server.h"

#include <QTest>
#include <map>

// Decoding and encoding of the play card family: registry names, key tables, coercions and
// round trips over the fixture documents.

namespace {

// Reads the named fixture's text from standin::Server and parses it with testjson::parse; the name
// is taken as Latin-1.
JsonValue fixture(const char* name) {
    return testjson::parse(standin::Server::fixture(QString::fromLatin1(name)));
}

using Recode = std::function<JsonValue(const JsonValue&)>;

// Builds a decode-then-encode function for one record type, so tests compare encoded JSON instead
// of record fields; the lambda captures nothing, so each instantiation is independent.
template <typename T> Recode recode() {
    return [](const JsonValue& v) { return T::fromJson(v).toJson(); };
}

// Decode-then-encode for each record the tables below name.
const std::map<std::string, Recode>& recoders() {
    // Function-local static, built on the first call and shared by keyTables, coercions and
    // roundTrip. Those look records up with std::map::at, which throws std::out_of_range for an
    // unlisted name, so any data row naming a new record needs an entry here too.
    static const std::map<std::string, Recode> map = {
        {"PlayCardEntity", recode<PlayCardEntity>()},
        {"PlayCardBody", recode<PlayCardBody>()},
        {"PlayCardBodyVideoInfo", recode<PlayCardBodyVideoInfo>()},
        {"PlayCardBodyVideoListVideoListVideoInfo", recode<PlayCardBodyVideoListVideoListVideoInfo>()},
        {"PlayCardBodyOuterVideoListOtherVideosVideoInfo",
         recode<PlayCardBodyOuterVideoListOtherVideosVideoInfo>()},
        {"PlayCardZtlistVideoListVideoInfo", recode<PlayCardZtlistVideoListVideoInfo>()},
        {"PlayCardBodyAlbumInfo", recode<PlayCardBodyAlbumInfo>()},
        {"VoraCardRelateAlbumsInfoEntity", recode<VoraCardRelateAlbumsInfoEntity>()},
        {"PlayCardZtlistAlbumEntity", recode<PlayCardZtlistAlbumEntity>()},
        {"PlayCardBodyRelateRecData", recode<PlayCardBodyRelateRecData>()},
        {"PlayCardBodyRelate", recode<PlayCardBodyRelate>()},
        {"PlayCardBodyCmsOperate", recode<PlayCardBodyCmsOperate>()},
        {"PlayCardBodyCmsOperateCmsOperateListList", recode<PlayCardBodyCmsOperateCmsOperateListList>()},
        {"PlayCardBodyTransListTransListInfoList", recode<PlayCardBodyTransListTransListInfoList>()},
        {"PlayCardBodyAdRecommendAdRecommend", recode<PlayCardBodyAdRecommendAdRecommend>()},
        {"PlayCardBodyIntroDesc", recode<PlayCardBodyIntroDesc>()},
        {"PlayCardBodyVipBanner", recode<PlayCardBodyVipBanner>()},
        {"PlayCardBodyVideoList", recode<PlayCardBodyVideoList>()},
        {"PlayCardBodyVideoListVideoList", recode<PlayCardBodyVideoListVideoList>()},
        {"PlayCardZtlistEntity", recode<PlayCardZtlistEntity>()},
    };
    return map;
}

// keyTables checks the first, last and probed positions of this list, so it relies on the keys
// coming back in the order the encoder wrote them.
QStringList keysOf(const JsonValue& object) {
    return testjson::keys(object);
}

} // namespace

// Qt Test runs each private slot as a test; a slot named with a _data suffix supplies the rows its
// namesake fetches with QFETCH.
class TestPlayCardEntities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Installed once for the whole run and never restored, so the no-op sink also covers the
        // failing rows of coercions and roundTrip.
        JsonConvert::setDiagnosticSink([](jsonconv::Diagnostic, const QString&) {}); // coercion failures are expected here
    }

    void registeredUnderExactNames_data() {
        // The row tag is the class name itself, so a failing row reports which registration is
        // missing.
        QTest::addColumn<QString>("name");
        const char* names[] = {
            // play card
            "PlayCardBodyVideoListVideoList", "PlayCardEntity", "PlayCardHeader", "PlayCardBody",
            "PlayCardBodyTransList", "PlayCardBodyTransListTransListInfo",
            "PlayCardBodyTransListTransListInfoList", "PlayCardBodyTransListTransListInfoListPicList",
            "PlayCardBodyTransListTransListInfoListExt", "PlayCardBodyAdRecommend",
            "PlayCardBodyAdRecommendAdRecommend", "PlayCardBodyIntro", "PlayCardBodyIntroDesc",
            "PlayCardBodyAlbumCollection", "PlayCardBodyVideoList", "PlayCardBodyVideoListVideoListVideoInfo",
            "PlayCardBodyVideoListVideoListVideoInfoPicAll",
            "PlayCardBodyVideoListVideoListVideoInfoBrListGsize",
            "PlayCardBodyVideoListVideoListVideoInfoPoster", "PlayCardBodyShanyinList",
            "PlayCardBodyCmsOperate", "PlayCardBodyCmsOperateCmsOperateList",
            "PlayCardBodyCmsOperateCmsOperateListList", "PlayCardBodyCmsOperateCmsOperateListListPicList",
            "PlayCardBodyCmsOperateCmsOperateListListExt", "PlayCardBodyOuterVideoList",
            "PlayCardBodyOuterVideoListOtherVideos", "PlayCardBodyOuterVideoListOtherVideosVideoInfo",
            "PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll",
            "PlayCardBodyOuterVideoListOtherVideosVideoInfoBrListGsize",
            "PlayCardBodyOuterVideoListOtherVideosVideoInfoPoster", "PlayCardBodyRelate",
            "PlayCardBodyRelateRecData", "PlayCardBodyStarRecommend",
            "PlayCardBodyStarRecommendStarRecommend", "PlayCardBodyStarRecommendStarRecommendStar",
            "PlayCardBodyVideoInfo", "PlayCardBodyVideoInfoPicAll", "PlayCardBodyVideoInfoBrListGsize",
            "PlayCardBodyVideoInfoPoster", "PlayCardBodyAlbumInfo", "PlayCardBodyAlbumInfoPicCollections",
            "PlayCardBodyCidInfo", "PlayCardBodyVipBanner", "PlayCardBodyVipBannerPicList",
            "PlayCardBodyVipBannerExt",
            // related albums
            "VoraCardRelateAlbumsInfoEntity", "VoraCardRelateAlbumsInfoPicCollections",
            // subject card
            "PlayCardZtlistAlbumEntity", "PlayCardZtlistAlbumPicCollections", "PlayCardZtlistEntity",
            "PlayCardZtlistDesc", "PlayCardZtlistVideoList", "PlayCardZtlistVideoListVideoInfo",
            "PlayCardZtlistVideoListVideoInfoPicAll", "PlayCardZtlistVideoListVideoInfoBrListGsize",
            "PlayCardZtlistVideoListVideoInfoPoster"};
        for (const char* name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The registry lookup must succeed and the registered function, given an empty JsonObject,
    // must return a non-empty std::any; an empty object therefore has to decode without failing
    // for every listed class.
    void registeredUnderExactNames() {
        QFETCH(QString, name);
        const auto& registry = JsonConvert::convertFuncMap();
        QVERIFY2(registry.contains(name), qPrintable(name));
        QVERIFY(registry.value(name)(JsonObject()).has_value());
    }

    // std::any_cast throws std::bad_any_cast if a registry entry built a different class than its
    // name, so these casts check that each name maps to its own type. The second case also shows
    // that integer 1 on the subject album's isVipDownload comes back as the text "1".
    void registryDecodesItsOwnClass() {
        const auto& registry = JsonConvert::convertFuncMap();
        const std::any body = registry.value("PlayCardBody")(testjson::parse(R"({"videoSort":"asc"})"));
        QCOMPARE(std::any_cast<PlayCardBody>(body).videoSort, QStringLiteral("asc"));
        const std::any album =
            registry.value("PlayCardZtlistAlbumEntity")(testjson::parse(R"({"isVipDownload":1})"));
        QCOMPARE(std::any_cast<PlayCardZtlistAlbumEntity>(album).isVipDownload, QStringLiteral("1"));
    }

    // Every key is written, in table order, null when absent.
    void keyTables_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("probeAt");
        QTest::addColumn<QString>("probeKey");
        QTest::newRow("card") << "PlayCardBody" << 18 << "transList"
                              << "blockGoldStyle" << 5 << "videoList";
        QTest::newRow("current video") << "PlayCardBodyVideoInfo" << 50 << "vid"
                                       << "playCount" << 8 << "style";
        QTest::newRow("listed video") << "PlayCardBodyVideoListVideoListVideoInfo" << 52 << "vid"
                                      << "playCount" << 10 << "style";
        QTest::newRow("surround video") << "PlayCardBodyOuterVideoListOtherVideosVideoInfo" << 50 << "vid"
                                        << "playCount" << 42 << "watchingFocus";
        QTest::newRow("subject video") << "PlayCardZtlistVideoListVideoInfo" << 49 << "vid"
                                       << "isAdvance" << 26 << "album_pay";
        QTest::newRow("album") << "PlayCardBodyAlbumInfo" << 58 << "alias"
                               << "isAdvance" << 16 << "picCollections";
        QTest::newRow("related album") << "VoraCardRelateAlbumsInfoEntity" << 59 << "alias"
                                       << "playCount" << 56 << "isVipDownload";
        QTest::newRow("subject album") << "PlayCardZtlistAlbumEntity" << 58 << "alias"
                                       << "isAdvance" << 42 << "play";
        QTest::newRow("recommended item") << "PlayCardBodyRelateRecData" << 49 << "vid"
                                          << "playCount" << 44 << "download";
        QTest::newRow("related block") << "PlayCardBodyRelate" << 6 << "relateAlbums"
                                       << "adPosId" << 2 << "title";
        QTest::newRow("operated item") << "PlayCardBodyCmsOperateCmsOperateListList" << 38 << "cmsid"
                                       << "url" << 18 << "pid";
        QTest::newRow("trans item") << "PlayCardBodyTransListTransListInfoList" << 19 << "cmsid"
                                    << "url" << 17 << "ext";
        QTest::newRow("intro text") << "PlayCardBodyIntroDesc" << 26 << "nameCn"
                                    << "sourceIcon" << 14 << "isEnd";
        QTest::newRow("banner") << "PlayCardBodyVipBanner" << 16 << "cmsid"
                                << "isPublicVipBanner" << 14 << "ext";
        QTest::newRow("episode block") << "PlayCardBodyVideoList" << 6 << "style"
                                       << "fragments" << 3 << "rows";
        QTest::newRow("episode page") << "PlayCardBodyVideoListVideoList" << 6 << "pagenum"
                                      << "videoInfo" << 3 << "pagenavi";
        QTest::newRow("subject card") << "PlayCardZtlistEntity" << 3 << "desc"
                                      << "videoList" << 1 << "albumList";
    }

    void keyTables() {
        QFETCH(QString, record);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, probeAt);
        QFETCH(QString, probeKey);
        // Recoding an empty object leaves every field absent, so the output shows the full key
        // table with nothing set.
        const JsonValue encoded = recoders().at(record.toStdString())(JsonObject());
        QStringList keys = keysOf(encoded);
        QCOMPARE(keys.size(), count);
        QCOMPARE(keys.first(), first);
        QCOMPARE(keys.last(), last);
        QCOMPARE(keys.at(probeAt), probeKey);
        // removeDuplicates returns how many entries it dropped, so zero means no key was written
        // twice.
        QCOMPARE(keys.removeDuplicates(), 0);
        for (const auto& item : encoded.get_object()) {
            // Only the banner text has a default.
            if (record == "PlayCardBodyVipBanner" && item.key() == "nameCn") continue;
            // The key name goes into the failure message so the field that was not null is named.
            QVERIFY2(item.value().is_null(), std::string(item.key()).c_str());
        }
    }

    // Field types: integer where the tables say so, text elsewhere, raw maps and untyped lists as sent.
    void coercions_data() {
        // Each row recodes the input text, follows a JSON pointer into the output and compares the
        // value there with the expected JSON text. An empty pointer selects the whole encoding.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("expected");
        // An absent or null nameCn both encode as this text, but an explicit empty string is kept
        // as "".
        const QString banner = "开通视频会员 大片热播享不停";
        QTest::newRow("banner default") << "PlayCardBodyVipBanner"
                                        << "{}"
                                        << "/nameCn" << ('"' + banner + '"');
        QTest::newRow("banner null") << "PlayCardBodyVipBanner"
                                     << R"({"nameCn":null})"
                                     << "/nameCn" << ('"' + banner + '"');
        QTest::newRow("banner empty") << "PlayCardBodyVipBanner"
                                      << R"({"nameCn":""})"
                                      << "/nameCn"
                                      << R"("")";
        // Text "3" on rows encodes as the integer 3. The "rows abc" row shows that text that is
        // not a number gives null instead.
        QTest::newRow("block rows") << "PlayCardBodyVideoList"
                                    << R"({"rows":"3"})"
                                    << "/rows"
                                    << "3";
        // The same input feeds this row and the next. videoList sent as an array encodes as null,
        // while title beside it still decodes.
        QTest::newRow("list not a map") << "PlayCardBodyVideoList"
                                        << R"({"videoList":[1],"title":"选集"})"
                                        << "/videoList"
                                        << "null";
        QTest::newRow("list not a map, title") << "PlayCardBodyVideoList"
                                               << R"({"videoList":[1],"title":"选集"})"
                                               << "/title"
                                               << R"("选集")";
        // A map the record does not type is written back as sent, nested array included.
        QTest::newRow("raw map kept") << "PlayCardBodyVideoList"
                                      << R"({"videoList":{"b":1,"a":[2]}})"
                                      << "/videoList"
                                      << R"({"b":1,"a":[2]})";
        // album_pay text becomes an integer, while a numeric pid becomes text. Each field follows
        // its own table entry whatever type arrives.
        QTest::newRow("album_pay") << "PlayCardBodyVideoInfo"
                                   << R"({"album_pay":"1"})"
                                   << "/album_pay"
                                   << "1";
        QTest::newRow("numeric pid") << "PlayCardBodyVideoInfo"
                                     << R"({"pid":123})"
                                     << "/pid"
                                     << R"("123")";
        // A non-empty untyped list comes back empty.
        QTest::newRow("watchingFocus") << "PlayCardBodyVideoInfo"
                                       << R"({"watchingFocus":[1,2]})"
                                       << "/watchingFocus"
                                       << "[]";
        // The size map has a fixed table: the sent text "12345" becomes the integer 12345, and the
        // unsent mp4_1000 and mp4_1300 are written as null around it.
        QTest::newRow("size text") << "PlayCardBodyVideoInfo"
                                   << R"({"brListGsize":{"mp4_350":"12345"}})"
                                   << "/brListGsize"
                                   << R"({"mp4_1000":null,"mp4_350":12345,"mp4_1300":null})";
        // isEnd is text in the album record but an integer in the intro record, as the next row
        // shows. The same key name can coerce differently per record, and the download rows below
        // follow the same pattern.
        QTest::newRow("album isEnd") << "PlayCardBodyAlbumInfo"
                                     << R"({"isEnd":"1"})"
                                     << "/isEnd"
                                     << R"("1")";
        QTest::newRow("intro isEnd") << "PlayCardBodyIntroDesc"
                                     << R"({"isEnd":"1"})"
                                     << "/isEnd"
                                     << "1";
        QTest::newRow("rec download") << "PlayCardBodyRelateRecData"
                                      << R"({"download":"1"})"
                                      << "/download"
                                      << "1";
        QTest::newRow("surround download") << "PlayCardBodyOuterVideoListOtherVideosVideoInfo"
                                           << R"({"download":"1"})"
                                           << "/download"
                                           << R"("1")";
        QTest::newRow("rec type number") << "PlayCardBodyRelateRecData"
                                         << R"({"type":3})"
                                         << "/type"
                                         << R"("3")";
        QTest::newRow("related vip text") << "VoraCardRelateAlbumsInfoEntity"
                                          << R"({"isVipDownload":"1"})"
                                          << "/isVipDownload"
                                          << "1";
        // Text "1" on isVipDownload becomes 1, but a boolean does not coerce and encodes as null.
        QTest::newRow("related vip bool") << "VoraCardRelateAlbumsInfoEntity"
                                          << R"({"isVipDownload":true})"
                                          << "/isVipDownload"
                                          << "null";
        QTest::newRow("subject vip") << "PlayCardZtlistAlbumEntity"
                                     << R"({"isVipDownload":1})"
                                     << "/isVipDownload"
                                     << R"("1")";
        // One non-object element ("x") makes the whole relateAlbums list encode as []. The next
        // row shows that recData, from the same input, still decodes its item.
        QTest::newRow("one bad album empties") << "PlayCardBodyRelate"
                                               << R"({"relateAlbums":[{},"x"],"recData":[{}]})"
                                               << "/relateAlbums"
                                               << "[]";
        QTest::newRow("recData unaffected") << "PlayCardBodyRelate"
                                            << R"({"relateAlbums":[{},"x"],"recData":[{}]})"
                                            << "/recData/0/vid"
                                            << "null";
        // A non-object item empties cmsOperateList in the same way, while title from the same
        // input is kept.
        QTest::newRow("cms bad item") << "PlayCardBodyCmsOperate"
                                      << R"({"cmsOperateList":[5],"title":"推荐"})"
                                      << "/cmsOperateList"
                                      << "[]";
        QTest::newRow("cms title kept") << "PlayCardBodyCmsOperate"
                                        << R"({"cmsOperateList":[5],"title":"推荐"})"
                                        << "/title"
                                        << R"("推荐")";
        QTest::newRow("rows abc") << "PlayCardBodyCmsOperate"
                                  << R"({"rows":"abc","title":"推荐"})"
                                  << "/rows"
                                  << "null";
        QTest::newRow("contentType") << "PlayCardBodyAdRecommendAdRecommend"
                                     << R"({"contentType":"2"})"
                                     << "/contentType"
                                     << "2";
        // relate sent as an array encodes as null, while videoInfo in the same input still decodes
        // with its vid.
        QTest::newRow("relate array") << "PlayCardBody"
                                      << R"({"relate":[1],"videoInfo":{"vid":"9"}})"
                                      << "/relate"
                                      << "null";
        QTest::newRow("others decode") << "PlayCardBody"
                                       << R"({"relate":[1],"videoInfo":{"vid":"9"}})"
                                       << "/videoInfo/vid"
                                       << R"("9")";
        // With no vipBanner in the input the block stays null; the nameCn default applies only
        // inside a banner that was sent.
        QTest::newRow("no banner block") << "PlayCardBody"
                                         << "{}"
                                         << "/vipBanner"
                                         << "null";
        // The empty pointer compares the whole encoding. The nested videoList writes only its own
        // four keys, with style kept as text.
        QTest::newRow("subject writes no caches")
            << "PlayCardZtlistEntity"
            << R"({"videoList":{"style":"1"}})"
            << ""
            << R"({"desc":null,"albumList":null,"videoList":{"totalNum":null,"episodeNum":null,"style":"1","videoInfo":null}})";
    }

    // Both sides go through the same qdump after parsing, so formatting of the expected text does
    // not matter. QVERIFY(actual) fails the row when the pointer finds nothing.
    void coercions() {
        QFETCH(QString, record);
        QFETCH(QString, input);
        QFETCH(QString, pointer);
        QFETCH(QString, expected);
        const JsonValue encoded = recoders().at(record.toStdString())(testjson::parse(input));
        const JsonValue* actual = testjson::at(encoded, pointer.toStdString());
        QVERIFY(actual);
        QCOMPARE(testjson::qdump(*actual), testjson::qdump(testjson::parse(expected)));
    }

    void sharedKeysAgree() {
        // The current-video and listed-video records read the same object alike; only the latter keeps the
        // dates.
        const JsonValue video = *testjson::at(fixture("play_card.json"), "/body/videoInfo");
        // The listed-video record reads the same fixture object as the current-video record but
        // also has createYear and createMonth.
        JsonValue listed = PlayCardBodyVideoListVideoListVideoInfo::fromJson(video).toJson();
        // createYear must encode as null for this fixture object. Only then can the two dates be
        // dropped and the remaining encodings be required to match exactly.
        QVERIFY(testjson::at(listed, "/createYear")->is_null());
        testjson::erase(listed, "createYear");
        testjson::erase(listed, "createMonth");
        QCOMPARE(testjson::qdump(listed), testjson::qdump(PlayCardBodyVideoInfo::fromJson(video).toJson()));

        // A trans item and an operated item agree on their shared keys.
        const JsonValue item = *testjson::at(fixture("play_card.json"), "/body/cmsOperate/cmsOperateList/0/list/0");
        // The same operated item is decoded both ways. Every key the trans record writes must also
        // appear in the operated record's output with an equal dump; the operated record may write
        // more keys (38 against 19 in keyTables).
        const JsonValue cms = PlayCardBodyCmsOperateCmsOperateListList::fromJson(item).toJson();
        const JsonValue trans = PlayCardBodyTransListTransListInfoList::fromJson(item).toJson();
        for (const auto& entry : trans.get_object()) {
            const JsonValue* shared = jsonv::find(cms, entry.key());
            QVERIFY(shared);
            QCOMPARE(testjson::dump(*shared), testjson::dump(entry.value()));
        }
    }

    // decode → encode → decode over the fixtures: the second encoding equals the first, and every
    // block comes back exactly as the service sent it (all keys present, types as the tables say),
    // except the blocks whose untyped lists are not empty, which decode as empty lists.
    void roundTrip_data() {
        // Each row names a fixture file, the record to recode and a JSON pointer to the block
        // within the fixture that the record reads; an empty pointer is the whole document.
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("pointer");
        QTest::newRow("paged card") << "play_card.json"
                                    << "PlayCardEntity"
                                    << "";
        QTest::newRow("paged body") << "play_card.json"
                                    << "PlayCardBody"
                                    << "/body";
        QTest::newRow("dated card") << "play_card_dated.json"
                                    << "PlayCardEntity"
                                    << "";
        QTest::newRow("subject card body") << "play_card_ztlist.json"
                                           << "PlayCardBody"
                                           << "/body";
        QTest::newRow("subject card") << "play_card_ztlist.json"
                                      << "PlayCardZtlistEntity"
                                      << "/body/ztList";
        QTest::newRow("episode page answer") << "play_vlist_page2.json"
                                             << "PlayCardBodyVideoList"
                                             << "/body";
        QTest::newRow("year answer") << "play_vlist_year2023.json"
                                     << "PlayCardBodyVideoList"
                                     << "/body";
    }

    void roundTrip() {
        QFETCH(QString, fixtureName);
        QFETCH(QString, record);
        QFETCH(QString, pointer);
        const JsonValue doc = fixture(qPrintable(fixtureName));
        QVERIFY(doc.is_object());
        const JsonValue source = *testjson::at(doc, pointer.toStdString());
        const Recode& recodeIt = recoders().at(record.toStdString());

        // Recoding the first encoding must reproduce it exactly, so decode and encode agree on
        // every value they write.
        const JsonValue first = recodeIt(source);
        const JsonValue second = recodeIt(first);
        QCOMPARE(testjson::qdump(second), testjson::qdump(first));

        JsonValue expected = source;
        JsonValue actual = first;
        // For PlayCardEntity the adjustments below apply to the body object inside the envelope;
        // for other records they apply to the top level. These are references into the copies, so
        // erasing through them edits expected and actual.
        JsonValue& body = record == "PlayCardEntity" ? *jsonv::find(expected, "body") : expected;
        JsonValue& actualBody = record == "PlayCardEntity" ? *jsonv::find(actual, "body") : actual;
        // Records whose name ends in Entity, and PlayCardBody, may carry albumCollection and
        // starRecommend. When the source has one, the encoding must hold an object there, and both
        // sides drop it because its untyped list decodes empty.
        if (record.endsWith("Entity") || record == "PlayCardBody") {
            for (const char* untyped : {"albumCollection", "starRecommend"}) {
                if (!jsonv::find(body, untyped)) continue;
                QVERIFY(jsonv::find(actualBody, untyped)->is_object());
                testjson::erase(body, untyped);
                testjson::erase(actualBody, untyped);
            }
        }
        // Keys the answer did not send come back as null.
        for (const QString& key : keysOf(actualBody)) {
            const std::string k = key.toStdString();
            if (jsonv::find(body, k)) continue;
            QVERIFY2(jsonv::find(actualBody, k)->is_null(), qPrintable(key));
            testjson::erase(actualBody, k);
        }
        // The failure message shows only the first difference, cut to 600 characters.
        const std::vector<std::string> patch = testjson::differences(expected, actual);
        QVERIFY2(patch.empty(), patch.empty() ? "" : patch.front().substr(0, 600).c_str());
    }

    void untypedListsDecodeEmpty() {
        // Reads the untyped lists directly on the decoded record. The lists are empty, while the
        // titles and names beside them in the fixture are kept.
        const PlayCardBody body = PlayCardBody::fromJson(*testjson::at(fixture("play_card.json"), "/body"));
        QVERIFY(body.albumCollection && body.albumCollection->albumList);
        QVERIFY(body.albumCollection->albumList->empty());
        QCOMPARE(body.albumCollection->title, QStringLiteral("系列合集"));
        QVERIFY(body.starRecommend->starRecommend->at(0).videoList->empty());
        QCOMPARE(body.starRecommend->starRecommend->at(0).star->ovName, QStringLiteral("沈清歌"));
    }
};

// Generates main with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestPlayCardEntities)
#include "tst_play_card_entities.moc"
