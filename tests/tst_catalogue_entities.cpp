#include "generated/json/base/json_entity.h"
#include "models/channel_list_model_entity.h"
#include "models/channel_model_entity.h"
#include "models/fav_model.h"
#include "models/filter_list_entity.h"
#include "models/filter_video_list_entity.h"
#include "models/leader_board_model_entity.h"
#include "models/ovcloud_record_model.h"
#include "models/search_content_model_entity.h"
#include "models/search_guess_like_model_entity.h"
#include "models/search_home_model_entity.h"
#include "models/search_suggeslist_model_entity.h"
#include "models/search_variety_show_model_entity.h"
#include "models/user_model_entity.h"
#include "json_support.h"
#include "standin_server.h"

#include <QTest>

namespace {

// Every document in this file goes through here, so fixtures and inline row texts are read the
// same way.
JsonValue parse(const QByteArray& text) {
    return testjson::parse(text);
}

// Keys come back in the object's own order, so comparing two of these lists also compares key
// order.
QStringList keysOf(const JsonValue& object) {
    return testjson::keys(object);
}

// The encoding must carry what the document said: every key the document has, with the same
// value (a text field may hold the text form of a number the service sent, and the other way
// round), in the document's order, and null for every key the document lacks. Keys the
// entity does not know are ignored.
bool carries(const JsonValue& encoded, const JsonValue& doc, const std::string& path, QString& why) {
    // Records the failing path with the reason, so the message names the offending place, e.g.
    // "/channel/0/cid: ..." when the cid of the first channel differs; always yields false so
    // callers can return it directly.
    auto fail = [&](const std::string& text) {
        why = QString::fromStdString(path + ": " + text);
        return false;
    };
    // Only the encoding's keys are walked; a document key the encoding lacks is never looked at.
    if (encoded.is_object() && doc.is_object()) {
        const JsonObject& docObject = doc.get_object();
        // Document position of the last matched key; starting at 0 lets the first matched key sit
        // anywhere. With document keys a, b, c and encoded keys b then a, b sets this to 1 and a,
        // at position 0, fails.
        size_t lastPosition = 0;
        for (const auto& item : encoded.get_object()) {
            const std::string key(item.key());
            const JsonValue& value = item.value();
            const auto it = docObject.find(key);
            // A key the document lacks must still be written, but only as null.
            if (it == docObject.end()) {
                if (!value.is_null()) return fail(key + " is not null");
                continue;
            }
            // Position is found by walking from the start of the document object, so the check
            // costs time proportional to the document's size for every key.
            const size_t position = size_t(std::distance(docObject.begin(), it));
            // Strictly less, so only keys that go backwards fail; keys the document lacks are
            // skipped and do not count.
            if (position < lastPosition) return fail(key + " out of the document's order");
            lastPosition = position;
            if (!carries(value, it->value(), path + "/" + key, why)) return false;
        }
        return true;
    }
    if (encoded.is_array() && doc.is_array()) {
        const JsonArray& e = encoded.get_array();
        const JsonArray& d = doc.get_array();
        // Lists must keep every element: a decoder that drops bad elements or turns the list into
        // [] fails here rather than in the element comparison.
        if (e.size() != d.size()) return fail("list sizes differ");
        for (size_t i = 0; i < d.size(); ++i)
            if (!carries(e[i], d[i], path + "/" + std::to_string(i), why)) return false;
        return true;
    }
    // Primitive cases, from strictest to loosest: exact equality, equal numeric value, then a text
    // field holding a primitive's text form or the reverse.
    if (encoded == doc) return true;
    // Lets an integer and a real of equal value match, e.g. 12 against 12.0, as far as numberOf
    // equates them.
    if (encoded.is_number() && doc.is_number() && jsonv::numberOf(encoded) == jsonv::numberOf(doc)) return true;
    // Covers the service sending a number or bool where the entity keeps text, e.g. document 1000
    // and encoding "1000" when textFormStd(1000) gives "1000".
    if (encoded.is_string() && doc.is_primitive() && std::string(encoded.get_string()) == jsonconv::textFormStd(doc))
        return true;
    // The reverse case: the document sent text such as "15" and the entity keeps the number 15.
    if (doc.is_string() && encoded.is_number() && std::string(doc.get_string()) == jsonconv::textFormStd(encoded))
        return true;
    // Both sides are dumped into the reason so the failure shows the two values side by side.
    return fail(testjson::dump(encoded) + " != " + testjson::dump(doc));
}

using RoundTrip = std::function<JsonValue(const JsonValue&)>;
// Decoding then re-encoding is the only way these tests reach an entity, so fields that decode but
// are never written back cannot be seen here.
template <typename T> RoundTrip roundTrip() {
    // T must offer a static fromJson taking a JsonValue and a toJson on the result.
    return [](const JsonValue& v) { return T::fromJson(v).toJson(); };
}

// Built once on first use and shared by every row. Row names must match a key exactly: value() on
// an unknown name gives an empty std::function, and calling it throws std::bad_function_call.
const QMap<QString, RoundTrip>& roots() {
    static const QMap<QString, RoundTrip> map{
        {"ChannelListModelEntity", roundTrip<ChannelListModelEntity>()},
        {"ChannelModelEntity", roundTrip<ChannelModelEntity>()},
        {"FilterListEntity", roundTrip<FilterListEntity>()},
        {"FilterVideoListEntity", roundTrip<FilterVideoListEntity>()},
        {"LeaderBoardModelEntity", roundTrip<LeaderBoardModelEntity>()},
        {"SearchSuggeslistModelEntity", roundTrip<SearchSuggeslistModelEntity>()},
        {"SearchContentModelEntity", roundTrip<SearchContentModelEntity>()},
        {"SearchGuessLikeModelEntity", roundTrip<SearchGuessLikeModelEntity>()},
        {"SearchHomeModelEntity", roundTrip<SearchHomeModelEntity>()},
        {"SearchVarietyShowModelEntity", roundTrip<SearchVarietyShowModelEntity>()},
        {"UserModelEntity", roundTrip<UserModelEntity>()},
        {"FavModel", roundTrip<FavModel>()},
        {"OVCloudRecordModel", roundTrip<OVCloudRecordModel>()},
    };
    // The last two entries are the hand-written models, which are deliberately checked to be
    // absent from the generated registry in everyNameIsRegistered.
    return map;
}

// Compared against the expected column as bytes, so a row meaning "absent" must pass this very
// text, not null; "null" instead means the key is written with a null value.
const char* const kAbsent = "<absent>"; // the key is not written at all

} // namespace

// The slot functions use the Qt Test data-driven pattern: each _data function fills rows, and the
// matching test function runs once per row.
class TestCatalogueEntities : public QObject {
    Q_OBJECT

    QStringList m_diagnostics;

    // Adds one decode case: the root class, a document, a pointer into the root's encoding
    // and the JSON expected there (kAbsent: no such key).
    static void row(const char* name, const char* root, const char* doc, const char* pointer,
                    const char* expected) {
        // The values must follow the column order set up in decodeColumns: root, doc, pointer,
        // expected.
        QTest::newRow(name) << QString(root) << QByteArray(doc) << QString(pointer) << QByteArray(expected);
    }
    // Every _data function using row() must call this first; otherwise newRow has no columns to
    // fill.
    static void decodeColumns() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QByteArray>("expected");
    }
    // Shared body of the three data-driven decode tests; reads the current row's columns by name.
    static void checkDecode() {
        QFETCH(QString, root);
        QFETCH(QByteArray, doc);
        QFETCH(QString, pointer);
        QFETCH(QByteArray, expected);
        const JsonValue input = parse(doc);
        // Every decode row gives an object at the top, since the root entities are decoded from
        // objects.
        QVERIFY2(input.is_object(), doc.constData());
        // The encoding is taken after a single round trip, so each expectation describes what
        // toJson writes for what fromJson kept.
        const JsonValue encoded = roots().value(root)(input);
        const std::string ptr = pointer.toStdString();
        // For kAbsent the pointer must resolve to nothing; a key holding null would still count as
        // present and fail.
        if (expected == kAbsent) {
            QVERIFY2(!testjson::at(encoded, ptr), testjson::dump(encoded).c_str());
            return;
        }
        QVERIFY2(testjson::at(encoded, ptr), testjson::dump(encoded).c_str());
        // Both sides are parsed and dumped the same way, so spacing in the expected text does not
        // matter.
        QCOMPARE(testjson::qdump(*testjson::at(encoded, ptr)), testjson::qdump(parse(expected)));
    }

private Q_SLOTS:
    // The sink stays installed for the whole run and keeps appending; only fixtureRoundTrip clears
    // and inspects what it gathered.
    void initTestCase() {
        JsonConvert::setDiagnosticSink([this](jsonconv::Diagnostic, const QString& line) { m_diagnostics.append(line); });
    }

    // Pins the registry of generated converters by name, so a class dropped from or renamed in the
    // registry fails here.
    void everyNameIsRegistered() {
        const QStringList names{"ChannelListModelEntity",
                                "ChannelListModelChannel",
                                "ChannelListModelChannelContentStyle",
                                "ChannelListModelChannelContentStylePicList",
                                "ChannelModelEntity",
                                "ChannelModelBlock",
                                "ChannelModelBlockOutPutStyle",
                                "ChannelModelBlockList",
                                "ChannelModelBlockListPicList",
                                "ChannelModelFocus",
                                "ChannelModelFocusPicList",
                                "FilterListEntity",
                                "FilterListData",
                                "FilterListDataTypes",
                                "FilterListDataTypesItems",
                                "FilterListDataTypesItemsParam",
                                "FilterVideoListEntity",
                                "FilterVideoListAlbumList",
                                "FilterVideoListAlbumListImages",
                                "LeaderBoardModelEntity",
                                "LeaderBoardModelList",
                                "LeaderBoardModelListPicall",
                                "SearchContentModelEntity",
                                "SearchContentModelAlbumList",
                                "SearchContentModelAlbumListPayPlatform",
                                "SearchContentModelAlbumListVideoList",
                                "SearchContentModelAlbumListVideoListDownloadPlatform",
                                "SearchContentModelAlbumListDownloadPlatform",
                                "SearchContentModelAlbumListPushFlag",
                                "SearchContentModelAlbumListImages",
                                "SearchContentModelNaviList",
                                "SearchContentModelStatistics",
                                "SearchContentModelStatisticsAlbum",
                                "SearchContentModelQueryInfo",
                                "SearchContentModelSubjectList",
                                "SearchContentModelSubjectListVideoList",
                                "SearchContentModelSubjectListVideoListPushFlag",
                                "SearchContentModelSubjectListVideoListImages",
                                "SearchContentModelSubjectListImages",
                                "SearchContentModelVideoList",
                                "SearchContentModelVideoListDownloadPlatform",
                                "SearchContentModelVideoListImages",
                                "SearchGuessLikeModelEntity",
                                "SearchGuessLikeModelBody",
                                "SearchGuessLikeModelBodyData",
                                "SearchGuessLikeModelHeader",
                                "SearchHomeModelEntity",
                                "SearchHomeModelData",
                                "SearchHomeModelDataAdvertisement",
                                "SearchHomeModelDataCardDataList",
                                "SearchHomeModelDataCardDataListDataList",
                                "SearchHomeModelDataCardDataListDataListPlayPlatform",
                                "SearchHomeModelDataCardDataListDataListVideoType",
                                "SearchHomeModelDataCardDataListDataListCategory",
                                "SearchHomeModelDataCardDataListDataListPoster",
                                "SearchHomeModelDataMemberopt",
                                "SearchSuggeslistModelEntity",
                                "SearchSuggeslistModelDataList",
                                "SearchVarietyShowModelEntity",
                                "SearchVarietyShowModelVideoList",
                                "SearchVarietyShowModelVideoList2017",
                                "SearchVarietyShowModelVideoList2017PicAll",
                                "SearchVarietyShowModelVideoList2017BrListGsize",
                                "SearchVarietyShowModelVideoList2017Poster",
                                "UserModelEntity",
                                "UserModelVipinfo",
                                "UserModelExperieceMember"};
        // Guards the list itself, so that an entry accidentally removed from the list cannot go
        // unnoticed.
        QCOMPARE(names.size(), 67);
        const auto& map = JsonConvert::convertFuncMap();
        for (const QString& name : names) {
            QVERIFY2(map.contains(name), qPrintable(name));
            // Each converter must also cope with an empty object and still produce a value, since
            // a missing nested object reaches it this way.
            QVERIFY(map.value(name)(JsonObject()).has_value());
        }
        // The hand-written models stay outside the registry.
        for (const char* name : {"FavModel", "FavItemModel", "OVCloudRecordModel", "OVCloudRecordItemModel"})
            QVERIFY2(!map.contains(QString(name)), name);
    }

    // rootPointer selects the entity's part of the fixture: "/body" or "/bean" for wrapped
    // replies, and the empty pointer for the whole document.
    void fixtureRoundTrip_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("rootPointer");
        QTest::addColumn<QString>("root");
        QTest::newRow("channel list") << "channel_list.json"
                                      << "/body"
                                      << "ChannelListModelEntity";
        QTest::newRow("channel page") << "channel_page.json"
                                      << "/body"
                                      << "ChannelModelEntity";
        QTest::newRow("filters") << "filter_list.json"
                                 << "/body"
                                 << "FilterListEntity";
        QTest::newRow("filtered albums") << "filter_video_list.json"
                                         << "/body"
                                         << "FilterVideoListEntity";
        QTest::newRow("leader board") << "leader_board.json"
                                      << "/body"
                                      << "LeaderBoardModelEntity";
        QTest::newRow("suggestions") << "search_suggest.json"
                                     << ""
                                     << "SearchSuggeslistModelEntity";
        QTest::newRow("search result") << "search_content.json"
                                       << ""
                                       << "SearchContentModelEntity";
        QTest::newRow("guess you like") << "search_guess_like.json"
                                        << ""
                                        << "SearchGuessLikeModelEntity";
        QTest::newRow("search home") << "search_home.json"
                                     << ""
                                     << "SearchHomeModelEntity";
        QTest::newRow("variety issues") << "variety_list.json"
                                        << "/body"
                                        << "SearchVarietyShowModelEntity";
        QTest::newRow("user") << "user_info.json"
                              << "/bean"
                              << "UserModelEntity";
        QTest::newRow("favourites") << "fav_list.json"
                                    << ""
                                    << "FavModel";
        QTest::newRow("cloud history") << "cloud_history.json"
                                       << "/body"
                                       << "OVCloudRecordModel";
    }
    // Checks one real reply three ways: the encoding carries the document, a second round trip
    // gives the same encoding, and neither trip raised a diagnostic.
    void fixtureRoundTrip() {
        QFETCH(QString, fixture);
        QFETCH(QString, rootPointer);
        QFETCH(QString, root);
        const JsonValue file = parse(standin::Server::fixture(fixture));
        QVERIFY2(file.is_object(), qPrintable(fixture));
        const JsonValue* found = testjson::at(file, rootPointer.toStdString());
        // An empty root would make carries() trivially true, so the fixture must actually hold
        // data there.
        QVERIFY(found && found->is_object() && !jsonv::isEmpty(*found));
        const JsonValue& doc = *found;
        const RoundTrip trip = roots().value(root);
        // Cleared just before the trips so that complaints from earlier tests or from loading the
        // fixture are not counted.
        m_diagnostics.clear();
        const JsonValue once = trip(doc);
        QString why;
        QVERIFY2(carries(once, doc, "", why), qPrintable(why));
        // Re-encoding the encoding must be stable: whatever one trip changes, such as a number
        // turned into text, must already be in its final form.
        QCOMPARE(testjson::qdump(trip(once)), testjson::qdump(once));
        QVERIFY2(m_diagnostics.isEmpty(), qPrintable(m_diagnostics.join('\n')));
    }

    void catalogueDecoding_data() {
        decodeColumns();
        const char* cl = "ChannelListModelEntity";
        // A missing list is written as null, while an empty list in the document stays [] in the
        // next row.
        row("wall: empty object", cl, "{}", "/channel", "null");
        row("wall: empty list", cl, R"({"channel": []})", "/channel", "[]");
        // A numeric cid is kept as text: 1000 becomes "1000".
        row("wall: numeric cid", cl, R"({"channel": [{"cid": 1000, "pageid": 7}]})", "/channel/0/cid",
            R"("1000")");
        // A content style given as text does not decode and is written as null, while the next row
        // shows the rest of that channel still decodes.
        row("wall: text content style", cl, R"({"channel": [{"name": "会员", "contentStyle": "3"}]})",
            "/channel/0/contentStyle", "null");
        row("wall: rest of that channel", cl, R"({"channel": [{"name": "会员", "contentStyle": "3"}]})",
            "/channel/0/name", R"("会员")");
        // One element that is not an object, here 5, empties the whole list instead of dropping
        // only that element.
        row("wall: one bad channel", cl, R"({"channel": [{"name": "电影"}, 5]})", "/channel", "[]");

        const char* cp = "ChannelModelEntity";
        // With the empty pointer the whole encoding is compared, showing that all three known keys
        // are written as null.
        row("page: empty object", cp, "{}", "", R"({"block": null, "bootimg": null, "focus": null})");
        row("page: bootimg untyped", cp, R"({"bootimg": [1, 2]})", "/bootimg", "[]");
        // A play count sent as text becomes a number, and a real is cut to its integer part: 1.9
        // gives 1, not 2.
        row("page: play count text", cp, R"({"focus": [{"playCount": "12345"}]})", "/focus/0/playCount",
            "12345");
        row("page: play count real", cp, R"({"focus": [{"playCount": 1.9}]})", "/focus/0/playCount", "1");
        // Empty text and a bool give null rather than 0.
        row("page: play count empty", cp, R"({"focus": [{"playCount": ""}]})", "/focus/0/playCount", "null");
        row("page: play count bool", cp, R"({"focus": [{"playCount": true}]})", "/focus/0/playCount", "null");
        // A list in the item's cellSpace is kept as the compact JSON text of that list, ["8",8]
        // becoming the string "[\"8\",8]".
        row("page: item cellSpace list", cp, R"({"block": [{"list": [{"cellSpace": ["8", 8]}]}]})",
            "/block/0/list/0/cellSpace", "\"[\\\"8\\\",8]\"");
        // The style's cellSpace, however, expects a list: the text "8" gives [].
        row("page: style cellSpace text", cp, R"({"block": [{"outPutStyle": {"cellSpace": "8"}}]})",
            "/block/0/outPutStyle/cellSpace", "[]");
        row("page: redField bad element", cp,
            R"({"block": [{"redField": [{"redFieldTypeList": "fc"}, "x"]}]})", "/block/0/redField", "[]");
        // Valid redField entries are kept as they came, including the key n that no entity field
        // names.
        row("page: redField kept raw", cp,
            R"({"block": [{"redField": [{"redFieldTypeList": "fc", "n": 1}]}]})", "/block/0/redField",
            R"([{"redFieldTypeList": "fc", "n": 1}])");
        // Focus items and block items each read only one spelling of this field; the other
        // spelling in the document gives null.
        row("page: focus reads vtypeFlag", cp, R"({"focus": [{"vtype_flag": "1"}]})", "/focus/0/vtypeFlag",
            "null");
        row("page: block reads vtype_flag", cp, R"({"block": [{"vtypeFlag": "1"}]})", "/block/0/vtype_flag",
            "null");
        // A numeric at becomes text, 1 becoming "1".
        row("page: numeric at", cp, R"({"block": [{"list": [{"at": 1}]}]})", "/block/0/list/0/at", R"("1")");
        row("page: one bad item", cp, R"({"block": [{"contentType": "5", "list": [{}, 3]}]})",
            "/block/0/list", "[]");

        const char* fl = "FilterListEntity";
        row("filters: empty object", fl, "{}", "/data", "null");
        // Filter values sent as numbers become text, 2024 becoming "2024".
        row("filters: numeric values", fl,
            R"({"data": [{"cid": 2, "types": [{"items": [{"param": [{"key": "year", "value": 2024}]}]}]}]})",
            "/data/0/types/0/items/0/param/0/value", R"("2024")");
        row("filters: text among choices", fl, R"({"data": [{"types": [{"items": [{"name": "a"}, "b"]}]}]})",
            "/data/0/types/0/items", "[]");
        // A choice without param writes null for it, not an empty list.
        row("filters: choice without param", fl, R"({"data": [{"types": [{"items": [{"name": "全部"}]}]}]})",
            "/data/0/types/0/items/0/param", "null");

        const char* fv = "FilterVideoListEntity";
        row("albums: count as text", fv, R"({"album_count": 1286})", "/album_count", R"("1286")");
        // Image sizes are keyed with an asterisk, e.g. "200*150"; the key spelled with an x is not
        // read, as the next row shows.
        row("albums: asterisk key", fv, R"({"album_list": [{"images": {"200*150": "a", "200x150": "b"}}]})",
            "/album_list/0/images/200*150", R"("a")");
        row("albums: x key unknown", fv, R"({"album_list": [{"images": {"200x150": "b"}}]})",
            "/album_list/0/images/200*150", "null");
        // Images sent as text give null, and the whole album object shows every key written in its
        // fixed order with aid 5 turned into "5".
        row("albums: images text", fv, R"({"album_list": [{"aid": 5, "images": "x"}]})", "/album_list/0",
            R"({"leftSubscipt":null,"leftSubsciptColor":null,"aid":"5","cid":null,"vid":null,"name":null,"subname":null,)"
            R"("category":null,"categoryName":null,"images":null,"episodes":null,"nowEpisodes":null,"isEnd":null,)"
            R"("no_copyright":null,"external_url":null,"play":null,"jump":null,"pay":null,"rightCorner":null,"extendSubscript":null})");

        const char* lb = "LeaderBoardModelEntity";
        // Only the lower-case playcount is read; the camel-case playCount beside it is ignored,
        // and 7 becomes "7".
        row("ranking: playCount ignored", lb, R"({"list": [{"playCount": 5, "playcount": 7}]})",
            "/list/0/playcount", R"("7")");
        row("ranking: picAll ignored", lb, R"({"list": [{"picAll": {"400*225": "a"}}]})", "/list/0/picall",
            "null");
        row("ranking: numeric pid", lb, R"({"list": [{"pid": 338512}]})", "/list/0/pid", R"("338512")");
    }
    void catalogueDecoding() { checkDecode(); }

    void searchDecoding_data() {
        decodeColumns();
        const char* sg = "SearchSuggeslistModelEntity";
        // Here aid is numeric: "123" gives 123, "12.9" is cut to 12, and letters or a bool give
        // null.
        row("suggest: aid text", sg, R"({"data_list": [{"aid": "123"}]})", "/data_list/0/aid", "123");
        row("suggest: aid real text", sg, R"({"data_list": [{"aid": "12.9"}]})", "/data_list/0/aid", "12");
        row("suggest: aid letters", sg, R"({"data_list": [{"aid": "x"}]})", "/data_list/0/aid", "null");
        row("suggest: aid bool", sg, R"({"data_list": [{"aid": true}]})", "/data_list/0/aid", "null");
        // vid goes the other way, a number 123 becoming the text "123".
        row("suggest: vid number", sg, R"({"data_list": [{"vid": 123}]})", "/data_list/0/vid", R"("123")");
        // video_list is kept as JSON text, the list [1] becoming "[1]".
        row("suggest: video_list is text", sg, R"({"data_list": [{"video_list": [1]}]})",
            "/data_list/0/video_list", R"("[1]")");
        row("suggest: bad element", sg, R"({"data_list": [{"name": "梧巷"}, 5]})", "/data_list", "[]");
        // An object where a list is expected gives [] just like a list with a bad element.
        row("suggest: object not list", sg, R"({"data_list": {"name": "梧巷"}})", "/data_list", "[]");

        const char* sc = "SearchContentModelEntity";
        row("result: star_list untyped", sc, R"({"star_list": [1, 2]})", "/star_list", "[]");
        row("result: star_list missing", sc, "{}", "/star_list", "null");
        row("result: album_count text", sc, R"({"album_count": "15"})", "/album_count", "15");
        // is_risk is true only for the texts "1" and "true"; "yes" and the number 2 give false,
        // not null.
        row("result: is_risk 1", sc, R"({"album_list": [{"is_risk": "1"}]})", "/album_list/0/is_risk",
            "true");
        row("result: is_risk true text", sc, R"({"album_list": [{"is_risk": "true"}]})",
            "/album_list/0/is_risk", "true");
        row("result: is_risk yes", sc, R"({"album_list": [{"is_risk": "yes"}]})", "/album_list/0/is_risk",
            "false");
        row("result: is_risk 2", sc, R"({"album_list": [{"is_risk": 2}]})", "/album_list/0/is_risk", "false");
        row("result: aid number", sc, R"({"album_list": [{"aid": 123}]})", "/album_list/0/aid", R"("123")");
        row("result: navi category text", sc, R"({"navi_list": [{"category": "11"}]})",
            "/navi_list/0/category", "11");
        // payPlatform writes only the keys it knows, so the extra key 999 is not written at all.
        row("result: payPlatform extra key", sc,
            R"({"album_list": [{"payPlatform": {"141001": "1", "999": "x"}}]})",
            "/album_list/0/payPlatform/999", kAbsent);
        // payPlatform given as text instead of an object gives null.
        row("result: payPlatform text", sc, R"({"album_list": [{"payPlatform": "1"}]})",
            "/album_list/0/payPlatform", "null");
        row("result: videoList object", sc, R"({"album_list": [{"videoList": {"vid": "1"}}]})",
            "/album_list/0/videoList", "[]");
        row("result: images partial", sc, R"({"album_list": [{"images": {"128*96": "a"}}]})",
            "/album_list/0/images/400*225", "null");
        // A null element also empties the list.
        row("result: one bad album", sc, R"({"album_list": [{"aid": "1"}, null]})", "/album_list", "[]");
        row("subject: untyped albums", sc, R"({"subject_list": [{"album_list": [{"aid": "1"}]}]})",
            "/subject_list/0/album_list", "[]");
        // listOrder and list_order are separate fields: each keeps its own value, "2" and "3".
        row("subject: listOrder", sc, R"({"subject_list": [{"listOrder": "2", "list_order": "3"}]})",
            "/subject_list/0/listOrder", R"("2")");
        row("subject: list_order", sc, R"({"subject_list": [{"listOrder": "2", "list_order": "3"}]})",
            "/subject_list/0/list_order", R"("3")");
        row("subject video: category text", sc, R"({"subject_list": [{"video_list": [{"category": "5"}]}]})",
            "/subject_list/0/video_list/0/category", "5");
        row("subject video: dataType letters", sc,
            R"({"subject_list": [{"video_list": [{"dataType": "x"}]}]})",
            "/subject_list/0/video_list/0/dataType", "null");
        // pushFlag text is null in subject videos but kept as "1" in top-level videos two rows
        // below.
        row("subject video: pushFlag text", sc, R"({"subject_list": [{"video_list": [{"pushFlag": "1"}]}]})",
            "/subject_list/0/video_list/0/pushFlag", "null");
        row("video: category number", sc, R"({"video_list": [{"category": 5}]})", "/video_list/0/category",
            R"("5")");
        row("video: pushFlag text", sc, R"({"video_list": [{"pushFlag": "1"}]})", "/video_list/0/pushFlag",
            R"("1")");
        row("video: app id text", sc, R"({"video_list": [{"ov_mobile_app_id": "100"}]})",
            "/video_list/0/ov_mobile_app_id", "100");
        row("video: homemade real", sc, R"({"video_list": [{"isHomemade": 1.9}]})",
            "/video_list/0/isHomemade", "1");

        const char* gl = "SearchGuessLikeModelEntity";
        row("guess: empty object", gl, "{}", "", R"({"body": null, "header": null})");
        row("guess: empty data", gl, R"({"body": {"data": []}})", "/body/data", "[]");
        row("guess: data with null", gl, R"({"body": {"data": [{"aid": "1"}, null]}})", "/body/data", "[]");
        row("guess: totalCount text", gl, R"({"body": {"totalCount": "12"}})", "/body/totalCount", "12");
        row("guess: totalCount real", gl, R"({"body": {"totalCount": 12.9}})", "/body/totalCount", "12");
        row("guess: totalCount letters", gl, R"({"body": {"totalCount": "abc"}})", "/body/totalCount",
            "null");
        // In guess-like data a bool aid becomes the text "true".
        row("guess: aid bool", gl, R"({"body": {"data": [{"aid": true}]}})", "/body/data/0/aid", R"("true")");
        // A body sent as text gives null, while the header still decodes with its status 1 turned
        // into "1" and markid written as null.
        row("guess: body text", gl, R"({"body": "x", "header": {"status": 1}})", "",
            R"({"body": null, "header": {"markid": null, "status": "1"}})");

        const char* sh = "SearchHomeModelEntity";
        row("home: numeric status", sh, R"({"status": 1, "error_code": 0})", "/error_code", R"("0")");
        row("home: linzhuxin untyped", sh, R"({"data": {"linzhuxin_list": [1]}})", "/data/linzhuxin_list",
            "[]");
        // Crawler entries all become text, null giving "null" and 3 giving "3".
        row("home: crawler texts", sh, R"({"data": {"crawler": ["a", null, 3]}})", "/data/crawler",
            R"(["a", "null", "3"])");
        // card_id "42" becomes the number 42 and src 2.5 is cut to 2; the expected object lists
        // every card and data-list key, the rest all null.
        row("home: card id text", sh,
            R"({"data": {"card_data_list": [{"card_id": "42", "data_list": [{"src": 2.5}]}]}})",
            "/data/card_data_list/0",
            R"({"position":null,"trigger":null,"module":null,"child_section":null,"template_id":null,)"
            R"("data_list":[{"play_platform":null,"vora_original_id":null,"sub_name":null,"data_type":null,"name":null,)"
            R"("video_id":null,"src":2,"now_episode":null,"trend":null,"video_type":null,"global_id":null,"cms_poster":null,)"
            R"("url":null,"album_id":null,"category":null,"poster":null}],"card_id":42,"section_name":null,)"
            R"("child_position":null,"experiment_bucket":null})");
        // A video_type the entity cannot read does not stop the rest of the item from decoding.
        row("home: video_type text", sh,
            R"({"data": {"card_data_list": [{"data_list": [{"video_type": "x", "name": "梧巷"}]}]}})",
            "/data/card_data_list/0/data_list/0/name", R"("梧巷")");
        row("home: poster numbers", sh,
            R"({"data": {"card_data_list": [{"data_list": [{"poster": [{"height": 540, "width": 960}]}]}]}})",
            "/data/card_data_list/0/data_list/0/poster/0",
            R"({"height": "540", "width": "960", "url": null})");
        row("home: card with null", sh, R"({"data": {"card_data_list": [{}, null]}})", "/data/card_data_list",
            "[]");

        const char* vs = "SearchVarietyShowModelEntity";
        // Only the year 2017 is decoded into issues: 2018 is not written at all and 2016 comes out
        // as [].
        row("variety: only 2017 decodes", vs,
            R"({"videoList": {"2018": [{"vid": "9"}], "2017": [{"vid": "1"}]}})", "/videoList/2018", kAbsent);
        row("variety: 2017 issues", vs, R"({"videoList": {"2018": [{"vid": "9"}], "2017": [{"vid": "1"}]}})",
            "/videoList/2017/0/vid", R"("1")");
        row("variety: 2016 untyped", vs, R"({"videoList": {"2016": [{"vid": "1"}]}})", "/videoList/2016",
            "[]");
        row("variety: album_pay text", vs, R"({"videoList": {"2017": [{"album_pay": "1"}]}})",
            "/videoList/2017/0/album_pay", "1");
        // playCount here becomes text, 12345 giving "12345", unlike the channel page where text
        // becomes a number.
        row("variety: playCount number", vs, R"({"videoList": {"2017": [{"playCount": 12345}]}})",
            "/videoList/2017/0/playCount", R"("12345")");
        row("variety: picAll list", vs, R"({"videoList": {"2017": [{"picAll": [], "vid": "1"}]}})",
            "/videoList/2017/0/picAll", "null");
        row("variety: gsize text", vs, R"({"videoList": {"2017": [{"brListGsize": {"mp4_350": "350"}}]}})",
            "/videoList/2017/0/brListGsize/mp4_350", "350");
        // A null issue empties the whole year's list.
        row("variety: issue with null", vs, R"({"videoList": {"2017": [{"vid": "1"}, null]}})",
            "/videoList/2017", "[]");

        const char* us = "UserModelEntity";
        // isvip text "1" becomes the number 1, while a bool gives null.
        row("user: isvip text", us, R"({"isvip": "1"})", "/isvip", "1");
        row("user: isvip bool", us, R"({"isvip": true})", "/isvip", "null");
        row("user: numeric uid", us, R"({"uid": 123})", "/uid", R"("123")");
        row("user: empty vipinfo", us, R"({"vipinfo": []})", "/vipinfo", "[]");
        row("user: vipinfo with null", us, R"({"vipinfo": [{"vipType": "2"}, null]})", "/vipinfo", "[]");
        // A millisecond time such as 1735660799000, too large for 32 bits, keeps all its digits as
        // text.
        row("user: numeric canceltime", us, R"({"vipinfo": [{"canceltime": 1735660799000}]})",
            "/vipinfo/0/canceltime", R"("1735660799000")");
        // A trial duration of 30.5 is cut to 30.
        row("user: trial duration real", us, R"({"experieceMember": {"duration": 30.5}})",
            "/experieceMember/duration", "30");
    }
    void searchDecoding() { checkDecode(); }

    // The year keys must come out in the fixture's order, not sorted, and the non-year key
    // varietyShow keeps its place at the end.
    void varietyYearsKeepDocumentOrder() {
        const JsonValue file = parse(standin::Server::fixture("variety_list.json"));
        const JsonValue& years = *testjson::at(file, "/body/videoList");
        const JsonValue encoded = SearchVarietyShowModelEntity::fromJson(*testjson::at(file, "/body")).toJson();
        QCOMPARE(keysOf(*testjson::at(encoded, "/videoList")), keysOf(years));
        QCOMPARE(keysOf(years), (QStringList{"2017", "2016", "2015", "2014", "2013", "2012", "varietyShow"}));
    }

    // Decoding an empty object writes every known key, all 54 of them, so the key list fixes the
    // table order at its first, nineteenth (index 18) and last positions.
    void userKeysInTableOrder() {
        const QStringList keys = keysOf(UserModelEntity::fromJson(JsonObject()).toJson());
        QCOMPARE(keys.size(), 54);
        QCOMPARE(keys.first(), QStringLiteral("address"));
        QCOMPARE(keys.at(18), QStringLiteral("param10"));
        QCOMPARE(keys.last(), QStringLiteral("isSubScribeVip"));
    }

    void handWrittenModels_data() {
        decodeColumns();
        const char* fm = "FavModel";
        // Without a header in the document, the whole encoding holds only the body, so a missing
        // header is left out rather than written as null.
        row("fav: no header", fm, R"({"body": {"code": 200}})", "", R"({"body": {"code": 200}})");
        row("fav: empty items", fm, R"({"body": {"data": {"items": []}}})", "/body/data/items", "[]");
        // Items given as text or mixed with numbers give [].
        row("fav: items text", fm, R"({"body": {"data": {"items": "x"}}})", "/body/data/items", "[]");
        row("fav: item among numbers", fm, R"({"body": {"data": {"items": [{"favorite_id": 1}, 2]}}})",
            "/body/data/items", "[]");
        // favorite_id is read only as an integer: the text "12" and the real 12.0 both give null,
        // while 12 is kept.
        row("fav: id as text", fm, R"({"body": {"data": {"items": [{"favorite_id": "12"}]}}})",
            "/body/data/items/0/favorite_id", "null");
        row("fav: id as integer", fm, R"({"body": {"data": {"items": [{"favorite_id": 12}]}}})",
            "/body/data/items/0/favorite_id", "12");
        row("fav: id as real", fm, R"({"body": {"data": {"items": [{"favorite_id": 12.0}]}}})",
            "/body/data/items/0/favorite_id", "null");
        row("fav: title as number", fm, R"({"body": {"data": {"items": [{"title": 5}]}}})",
            "/body/data/items/0/title", "null");
        row("fav: code as text", fm, R"({"body": {"code": "200"}})", "/body/code", "null");
        row("fav: status as number", fm, R"({"header": {"status": 1}})", "/header/status", "null");
        // template_json is kept as it came, whether object, list or number.
        row("fav: template object", fm,
            R"({"body": {"data": {"items": [{"template_json": {"b": 1, "a": [2]}}]}}})",
            "/body/data/items/0/template_json", R"({"b": 1, "a": [2]})");
        row("fav: template list", fm, R"({"body": {"data": {"items": [{"template_json": [1, "x"]}]}}})",
            "/body/data/items/0/template_json", R"([1, "x"])");
        row("fav: template number", fm, R"({"body": {"data": {"items": [{"template_json": 3}]}}})",
            "/body/data/items/0/template_json", "3");
        // A missing pic_all is left out of the encoding, whereas a missing title is written as
        // null in the row below.
        row("fav: no pic_all", fm, R"({"body": {"data": {"items": [{}]}}})", "/body/data/items/0/pic_all",
            kAbsent);
        row("fav: no title", fm, R"({"body": {"data": {"items": [{}]}}})", "/body/data/items/0/title",
            "null");
        // play_record given as text is left out entirely.
        row("fav: play record text", fm, R"({"body": {"data": {"items": [{"play_record": "x"}]}}})",
            "/body/data/items/0/play_record", kAbsent);
        row("fav: sub_title", fm, R"({"body": {"data": {"items": [{"sub_title": "顾言"}]}}})",
            "/body/data/items/0/sub_title", R"("顾言")");

        const char* cm = "OVCloudRecordModel";
        // An empty items list leaves items out of the encoding; page, pagesize and total keep
        // their numbers and stime is written as null.
        row("cloud: empty items", cm, R"({"page": 1, "pagesize": 20, "total": 0, "items": []})", "",
            R"({"page": 1, "pagesize": 20, "total": 0, "stime": null})");
        // A list holding a non-object, or an object instead of a list, also leaves items out.
        row("cloud: items with number", cm, R"({"items": [{"vid": "1"}, 3]})", "/items", kAbsent);
        row("cloud: items object", cm, R"({"items": {"vid": "1"}})", "/items", kAbsent);
        // page must be a number; the text "1" gives null.
        row("cloud: page as text", cm, R"({"page": "1"})", "/page", "null");
        row("cloud: numeric pid", cm, R"({"items": [{"pid": 123}]})", "/items/0/pid", R"("123")");
        // pid and uid become text: 123 gives "123" and true gives "true".
        row("cloud: bool uid", cm, R"({"items": [{"uid": true}]})", "/items/0/uid", R"("true")");
        row("cloud: no pid", cm, R"({"items": [{}]})", "/items/0/pid", "null");
        row("cloud: htime text", cm, R"({"items": [{"htime": "120"}]})", "/items/0/htime", "null");
        // A negative htime such as -1 is kept as it is, while text gives null.
        row("cloud: htime finished", cm, R"({"items": [{"htime": -1}]})", "/items/0/htime", "-1");
        row("cloud: title number", cm, R"({"items": [{"title": 5}]})", "/items/0/title", "null");
        row("cloud: pid object", cm, R"({"items": [{"pid": {"a": 1}}]})", "/items/0/pid", "null");
        // A missing or list-shaped picAll is left out of the encoding.
        row("cloud: no picAll", cm, R"({"items": [{}]})", "/items/0/picAll", kAbsent);
        row("cloud: picAll list", cm, R"({"items": [{"picAll": ["a"]}]})", "/items/0/picAll", kAbsent);
        // picAll always writes its four size keys; a non-text entry gives null.
        row("cloud: picAll number entry", cm, R"({"items": [{"picAll": {"400*225": 1, "120*90": "b"}}]})",
            "/items/0/picAll", R"({"400*225": null, "120*90": "b", "400*250": null, "300*300": null})");
        // The two vid fields are kept raw, so the object {"v": "1"} comes back unchanged.
        row("cloud: untyped vids", cm, R"({"items": [{"platformPreVid": 5, "platformNextVid": {"v": "1"}}]})",
            "/items/0/platformNextVid", R"({"v": "1"})");
    }
    void handWrittenModels() { checkDecode(); }

    // Checks state that only the hand-written models hold beyond the JSON: the selection flag
    // starts off for every decoded item, and an item without a play record leaves it unset.
    void handWrittenModelsLeaveSelectionOff() {
        const JsonValue fav = parse(standin::Server::fixture("fav_list.json"));
        const FavModel model = FavModel::fromJson(fav);
        QCOMPARE(model.body->data->items->size(), size_t(3));
        QVERIFY(!model.body->data->items->at(0).isSelected);
        QVERIFY(!model.body->data->items->at(2).play_record);

        const JsonValue cloud = parse(standin::Server::fixture("cloud_history.json"));
        // fromReply checks the reply's header before decoding, so it takes the whole reply and not
        // just its body.
        const auto page = OVCloudRecordModel::fromReply(cloud);
        QVERIFY(page && page->items && page->items->size() == 3);
        QVERIFY(!page->items->at(0).isSelected);
        QCOMPARE(page->items->at(0).uid, std::optional<QString>("228374615"));
    }

    // Only a header object whose status is the text "1" together with a body object is accepted.
    void cloudReplyStatus_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("normal") << QByteArray(R"({"header": {"status": "1"}, "body": {"items": []}})")
                                << true;
        QTest::newRow("token expired") << QByteArray(R"({"header": {"status": "5"}, "body": {}})") << false;
        QTest::newRow("empty") << QByteArray(R"({"header": {"status": "2"}, "body": {}})") << false;
        // Status 1 as a number is rejected, so the status is compared as text, not by value.
        QTest::newRow("status number") << QByteArray(R"({"header": {"status": 1}, "body": {}})") << false;
        QTest::newRow("status letters") << QByteArray(R"({"header": {"status": "ok"}, "body": {}})") << false;
        QTest::newRow("no header") << QByteArray(R"({"body": {}})") << false;
        QTest::newRow("header text") << QByteArray(R"({"header": "1", "body": {}})") << false;
        QTest::newRow("body list") << QByteArray(R"({"header": {"status": "1"}, "body": []})") << false;
        QTest::newRow("no body") << QByteArray(R"({"header": {"status": "1"}})") << false;
        // A top-level list is rejected, as is anything not an object.
        QTest::newRow("not an object") << QByteArray(R"([1])") << false;
    }
    void cloudReplyStatus() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QCOMPARE(OVCloudRecordModel::fromReply(parse(reply)).has_value(), accepted);
    }
};

// The tests create no widgets, so a non-GUI application object is enough.
QTEST_GUILESS_MAIN(TestCatalogueEntities)
#include "tst_catalogue_entities.moc"
