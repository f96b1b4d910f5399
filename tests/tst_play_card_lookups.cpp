/*
 * Checks, with Qt Test, how play card entities answer the player's lookups once they are decoded
 * from JSON. Each test parses inline JSON or a fixture's "/body" and decodes it through an
 * entity's fromJson or through PlayCardDao::decodePlayCard. It then compares what the getters
 * return. Most tests are data-driven: a slot named x_data fills rows that slot x reads back with
 * QFETCH. The shared-model tests rely on the block's getters handing out one shared model, which
 * copies of the block also return, so edits made through one copy show up in later lookups on the
 * card. Converter diagnostics are muted once, before any test runs.
 */
#include "player/dao/play_card_dao.h"
#include "player/entity/play_card_entity.h"
#include "player/entity/play_card_varity_video_list_entity.h"
#include "json_support.h"
#include "standin_server.h"

#include <QTest>

// The questions the player asks the play card: episode-list models and their shared state,
// year lists, next-item searches, styles and the feature-episode test.

namespace {

JsonValue json(const char* text) {
    return testjson::parse(text);
}

// Loads a named fixture's text and parses it; callers then pick subtrees such as "/body" out of
// the result.
JsonValue fixture(const char* name) {
    return testjson::parse(standin::Server::fixture(QString::fromLatin1(name)));
}

// Decodes a fixture's "/body" subtree into a card; the result of testjson::at is dereferenced
// without a check, so each fixture named here is expected to contain "/body".
PlayCardBody cardBody(const char* name) {
    return PlayCardBody::fromJson(*testjson::at(fixture(name), "/body"));
}

QStringList vids(const std::optional<std::vector<PlayCardBodyVideoListVideoListVideoInfo>>& videos) {
    QStringList out;
    if (videos) {
        for (const auto& v : *videos)
            out.append(v.vid.value_or("<none>"));
    }
    return out;
}

} // namespace

// Each private slot is one test case and runs after initTestCase; a slot named x_data supplies the
// rows for slot x.
class TestPlayCardLookups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Installs a sink that drops every conversion diagnostic, so rows that feed unparsable
        // values such as style "abc" or pagenum "x" do not write to the log.
        JsonConvert::setDiagnosticSink([](jsonconv::Diagnostic, const QString&) {});
    }

    // ---- Page model -----------------------------------------------------------------------

    void pageModel_data() {
        // Each row is raw JSON for a page model plus the expected zero-based page, page count,
        // numeric style and rows text; four rows send a pagenum that is absent, empty or
        // unparsable, and all four expect -1.
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("pagenum");
        QTest::addColumn<int>("totalNum");
        QTest::addColumn<std::optional<qint64>>("style");
        QTest::addColumn<std::optional<QString>>("rows");
        // Page "2" is reported as 1, so getPagenum is zero-based, and the count 3 comes from the
        // three pagenavi labels because no totalNum is sent.
        QTest::newRow("page 2 of 3")
            << R"({"pagenum":"2","pagenavi":["1-50","51-100","101-120"],"style":"1"})" << 1 << 3
            << std::optional<qint64>(1) << std::optional<QString>();
        // A style that is not an integer becomes nullopt, while a numeric rows value 2 is kept as
        // the text "2".
        QTest::newRow("style abc, rows number") << R"({"style":"abc","rows":2})" << -1 << 0
                                                << std::optional<qint64>() << std::optional<QString>("2");
        QTest::newRow("style real") << R"({"style":"1.5"})" << -1 << 0 << std::optional<qint64>()
                                    << std::optional<QString>();
        QTest::newRow("pagenum empty")
            << R"({"pagenum":""})" << -1 << 0 << std::optional<qint64>() << std::optional<QString>();
        // The totalNum text "120" does not drive getTotalNum: with no pagenavi labels the count
        // stays 0.
        QTest::newRow("pagenum x") << R"({"pagenum":"x","totalNum":"120"})" << -1 << 0
                                   << std::optional<qint64>() << std::optional<QString>();
        // An empty pagenavi array gives a count of 0 even though totalNum is "120", while pagenum
        // "1" still becomes 0.
        QTest::newRow("labels absent") << R"({"pagenum":"1","totalNum":"120","pagenavi":[]})" << 0 << 0
                                       << std::optional<qint64>() << std::optional<QString>();
    }

    void pageModel() {
        QFETCH(QString, map);
        QFETCH(int, pagenum);
        QFETCH(int, totalNum);
        QFETCH(std::optional<qint64>, style);
        QFETCH(std::optional<QString>, rows);
        const auto model = PlayCardVideoListModel::fromJson(testjson::parse(map));
        QCOMPARE(model.getPagenum(), pagenum);
        QCOMPARE(model.getTotalNum(), totalNum);
        QCOMPARE(model.style, style);
        QCOMPARE(model.rows, rows);
    }

    // Decoding and then encoding writes every model field, absent ones as null. It writes style
    // back as the string "2" even though it decodes to a number. It leaves out year, which the
    // input carried.
    void pageModelEncodes() {
        const JsonValue encoded =
            PlayCardVideoListModel::fromJson(json(R"({"year":"2021","title":"T","style":"2"})")).toJson();
        QCOMPARE(testjson::dump(encoded),
                 testjson::dump(json(R"({"pagenum":null,"totalNum":null,"videoPosition":null,"title":"T","nStyle":null,
            "rows":null,"showOuterVideolist":null,"episodeNum":null,"style":"2","videoInfo":null,"previewList":null,
            "pagenavi":null})")));
    }

    // The bare number 5 in the array is skipped, so three elements give two videos.
    void buildFromVideoArray() {
        const JsonValue list = json(R"([{"vid":"a","createYear":"1999"}, 5, {"vid":"b"}])");
        // A non-empty year is stored on the model and stamped onto every video's createYear,
        // replacing the "1999" that the first video was sent with.
        const auto dated =
            PlayCardVideoListModel::videoListModelWithVideoJsonArray(list, QStringLiteral("2020"));
        QCOMPARE(dated.year, QStringLiteral("2020"));
        QCOMPARE(vids(dated.videoInfo), QStringList({"a", "b"}));
        QCOMPARE(dated.videoInfo->at(0).createYear, QStringLiteral("2020"));
        QCOMPARE(dated.videoInfo->at(1).createYear, QStringLiteral("2020"));

        // With a null year the model has no year, and each video keeps the createYear it was sent
        // with, including none at all.
        const auto plain = PlayCardVideoListModel::videoListModelWithVideoJsonArray(list, QString());
        QVERIFY(!plain.year);
        QCOMPARE(plain.videoInfo->at(0).createYear, QStringLiteral("1999"));
        QVERIFY(!plain.videoInfo->at(1).createYear);

        // An empty array gives an unset videoInfo, not an empty vector; the year argument can be
        // left out.
        QVERIFY(!PlayCardVideoListModel::videoListModelWithVideoJsonArray(JsonArray()).videoInfo);
    }

    void buildFromFragments() {
        // With no data array only the title is taken, and videoInfo stays unset.
        const auto titled = PlayCardVideoListModel::videoListModelWithFragmentsData(json(R"({"title":"T"})"));
        QCOMPARE(titled.title, QStringLiteral("T"));
        QVERIFY(!titled.videoInfo);
        // Videos come from the data array, but a rows value next to it is not copied onto the
        // model.
        const auto numbered = PlayCardVideoListModel::videoListModelWithFragmentsData(
            json(R"({"data":[{"vid":"x"}],"rows":3})"));
        QCOMPARE(vids(numbered.videoInfo), QStringList({"x"}));
        QVERIFY(!numbered.rows);
        // A data value that is not an array gives no videos at all.
        QVERIFY(!PlayCardVideoListModel::videoListModelWithFragmentsData(json(R"({"data":"x"})")).videoInfo);
    }

    void videoIndex_data() {
        QTest::addColumn<QString>("vid");
        QTest::addColumn<int>("index");
        // The model's list holds an entry with vid "", a duplicated "d" and a vid-less entry at
        // index 2. An empty query never matches, not even the empty vid, a duplicate resolves to
        // its first position, and vid-less entries still count toward positions.
        QTest::newRow("empty never matches") << "" << -1;
        QTest::newRow("first of duplicates") << "d" << 1;
        QTest::newRow("missing") << "z" << -1;
        QTest::newRow("later") << "e" << 3;
    }

    void videoIndex() {
        QFETCH(QString, vid);
        QFETCH(int, index);
        const auto model = PlayCardVideoListModel::fromJson(
            json(R"({"videoInfo":[{"vid":""},{"vid":"d"},{"pid":"1"},{"vid":"e"},{"vid":"d"}]})"));
        QCOMPARE(model.indexOfVideoWithVid(vid), index);
        // videoWithVid is null exactly when the index is -1. Otherwise it points at the element
        // inside the model's own videoInfo, as the address comparison shows, not at a copy.
        QCOMPARE(model.videoWithVid(vid) != nullptr, index >= 0);
        if (index >= 0) QCOMPARE(model.videoWithVid(vid), &model.videoInfo->at(size_t(index)));
    }

    // ---- Dated shows ----------------------------------------------------------------------

    void yearList_data() {
        // Each row gives a raw year map and the expected year keys, the index of the shown year,
        // the vids of that year and the year that would load next.
        QTest::addColumn<QString>("map");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<std::optional<int>>("selected");
        QTest::addColumn<QStringList>("shownVids");
        QTest::addColumn<std::optional<QString>>("nextYear");
        // Both 2023 and 2021 have videos, and the later one in the map, index 2, is shown; as it
        // is the last key, there is no next year, and "total" is not taken as a year key.
        QTest::newRow("last filled year wins, none after")
            << R"({"2023":[{"vid":"a"},{"vid":"b"}],"2022":[],"total":5,"2021":[{"vid":"c"}]})"
            << QStringList{"2023", "2022", "2021"} << std::optional<int>(2) << QStringList{"c"}
            << std::optional<QString>();
        QTest::newRow("newest shown, next is the older year")
            << R"({"2024":[{"vid":"a"}],"2023":[],"2022":[]})" << QStringList{"2024", "2023", "2022"}
            << std::optional<int>(0) << QStringList{"a"} << std::optional<QString>("2023");
        QTest::newRow("other keys do not count")
            << R"({"total":9,"page":1,"2024":[{"vid":"a"}],"2023":[]})" << QStringList{"2024", "2023"}
            << std::optional<int>(0) << QStringList{"a"} << std::optional<QString>("2023");
        // Keys keep the map's own order: 2024 sits at index 1, so the next year is 2021, the key
        // after it, and not the year that comes next in time.
        QTest::newRow("document order, not sorted")
            << R"({"2019":[],"2024":[{"vid":"a"}],"2021":[]})" << QStringList{"2019", "2024", "2021"}
            << std::optional<int>(1) << QStringList{"a"} << std::optional<QString>("2021");
        // A year whose value is not an array still appears in yearList, but when no year is filled
        // nothing is selected and no list model is built.
        QTest::newRow("nothing filled") << R"({"2023":[],"2022":"x"})" << QStringList{"2023", "2022"}
                                        << std::optional<int>() << QStringList{} << std::optional<QString>();
        QTest::newRow("no years") << R"({"total":0})" << QStringList{} << std::optional<int>()
                                  << QStringList{} << std::optional<QString>();
    }

    void yearList() {
        QFETCH(QString, map);
        QFETCH(QStringList, years);
        QFETCH(std::optional<int>, selected);
        QFETCH(QStringList, shownVids);
        QFETCH(std::optional<QString>, nextYear);
        const auto model = PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict(
            testjson::parse(map));
        QCOMPARE(model.yearList, years);
        QCOMPARE(model.selectedIndex, selected);
        // A list model exists exactly when a year is selected; it carries that year, and its first
        // video carries the year as createYear.
        QCOMPARE(model.videoListModel.has_value(), selected.has_value());
        if (model.videoListModel) {
            QCOMPARE(model.videoListModel->year, years.at(*selected));
            QCOMPARE(vids(model.videoListModel->videoInfo), shownVids);
            QCOMPARE(model.videoListModel->videoInfo->front().createYear, years.at(*selected));
        }
        QCOMPARE(model.getNextYear(), nextYear);
    }

    void nextYearNeedsAShownList() {
        auto model = PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict(
            json(R"({"2024":[{"vid":"a"}],"2023":[]})"));
        // Right after building, the first year is shown, so the next year is the key at index 1.
        QCOMPARE(model.getNextYear(), QStringLiteral("2023"));
        model.selectedIndex = -2; // counts as the first year
        QCOMPARE(model.getNextYear(), QStringLiteral("2023"));
        // Once the shown year's list is emptied, no next year is offered, even though
        // selectedIndex still points at a year.
        model.videoListModel->videoInfo->clear();
        QCOMPARE(model.getNextYear(), std::nullopt);
        // One default video makes the list non-empty again, but clearing the model's year is
        // enough on its own to suppress the next year.
        model.videoListModel->videoInfo = std::vector<PlayCardBodyVideoListVideoListVideoInfo>(1);
        model.videoListModel->year = QString();
        QCOMPARE(model.getNextYear(), std::nullopt);
    }

    // ---- Card lookups ---------------------------------------------------------------------

    void blockStyle_data() {
        // Style text is trimmed and read as an integer: 2, 3 and 5 map to table, date and button.
        // An absent value, 0, 7, a negative value or non-numeric text all give unknown.
        QTest::addColumn<QString>("block");
        QTest::addColumn<MovieShowStyle>("style");
        QTest::newRow("absent") << "{}" << MovieShowStyle::MovieShowWithUnknown;
        QTest::newRow("0") << R"({"style":"0"})" << MovieShowStyle::MovieShowWithUnknown;
        QTest::newRow("3") << R"({"style":"3"})" << MovieShowStyle::MovieShowWithDate;
        QTest::newRow("5 with blanks") << R"({"style":" 5 "})" << MovieShowStyle::MovieShowWithButton;
        QTest::newRow("7") << R"({"style":"7"})" << MovieShowStyle::MovieShowWithUnknown;
        QTest::newRow("-1") << R"({"style":"-1"})" << MovieShowStyle::MovieShowWithUnknown;
        QTest::newRow("abc") << R"({"style":"abc"})" << MovieShowStyle::MovieShowWithUnknown;
        // A JSON number is accepted as well as numeric text.
        QTest::newRow("number 2") << R"({"style":2})" << MovieShowStyle::MovieShowWithTable;
    }

    void blockStyle() {
        QFETCH(QString, block);
        QFETCH(MovieShowStyle, style);
        QCOMPARE(PlayCardBodyVideoList::fromJson(testjson::parse(block)).getStyle(), style);
    }

    void cardKinds_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<MovieShowStyle>("style");
        QTest::addColumn<OVPlayListDataType>("listType");
        // When a subject (ztList) card is present, its block's style "1" decides and gives matrix,
        // over the card's own block with style "3"; the list type is subject.
        QTest::newRow("subject card wins")
            << R"({"ztList":{"videoList":{"style":"1"}},"videoList":{"style":"3"}})"
            << MovieShowStyle::MovieShowWithMatrix << OVPlayListDataType::OVPlayListDataSubjectListType;
        // A dated album (varietyShow "1") with no block selects the video list type, while the
        // style stays unknown.
        QTest::newRow("bare card, dated album")
            << R"({"albumInfo":{"varietyShow":"1"}})" << MovieShowStyle::MovieShowWithUnknown
            << OVPlayListDataType::OVPlayListDataVideoListType;
        // With nothing to go on, the card falls back to the recommendation list type.
        QTest::newRow("bare card") << "{}" << MovieShowStyle::MovieShowWithUnknown
                                   << OVPlayListDataType::OVPlayListDataRecommendListType;
        // The card's own block with style "2" gives the table style and the video list type.
        QTest::newRow("feature with block")
            << R"({"videoList":{"style":"2"},"videoInfo":{"cid":"1","videoTypeKey":"180001"}})"
            << MovieShowStyle::MovieShowWithTable << OVPlayListDataType::OVPlayListDataVideoListType;
    }

    void cardKinds() {
        QFETCH(QString, body);
        QFETCH(MovieShowStyle, style);
        QFETCH(OVPlayListDataType, listType);
        PlayCardBody card = PlayCardBody::fromJson(testjson::parse(body));
        QCOMPARE(card.getEpisodeCardStyle(), style);
        QCOMPARE(card.getPlayListDataType(), listType);
    }

    // Each row varies the channel id, the video type key, the album flag and the fragments of a
    // card whose current vid is v1, and gives the expected isPostiveVideo answer.
    void featureEpisode_data() {
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("typeKey");
        QTest::addColumn<QString>("varietyShow"); // "-" for no album
        QTest::addColumn<QString>("fragments");
        QTest::addColumn<bool>("feature");
        const QString noFragments = "{}";
        const QString focus = R"({"data":[{"vid":"v1"}]})";
        // For channels 2 and 4 the type key alone decides in these rows: 180001 counts and 180002
        // does not.
        QTest::newRow("drama feature") << "2"
                                       << "180001"
                                       << "" << noFragments << true;
        QTest::newRow("drama preview") << "2"
                                       << "180002"
                                       << "1" << noFragments << false;
        QTest::newRow("clip channel feature") << "4"
                                              << "180001"
                                              << "1" << noFragments << true;
        QTest::newRow("clip channel preview") << "4"
                                              << "180002"
                                              << "1" << noFragments << false;
        // On channel 9 the album's varietyShow flag decides: "1" counts and an empty flag does
        // not. A card with no album does not count, even with type 180001.
        QTest::newRow("other channel, dated album") << "9"
                                                    << "180003"
                                                    << "1" << noFragments << true;
        QTest::newRow("other channel, plain album") << "9"
                                                    << "180003"
                                                    << "" << noFragments << false;
        QTest::newRow("other channel, no album") << "9"
                                                 << "180001"
                                                 << "-" << noFragments << false;
        // For channel 11 with type 182202 the answer depends on the fragments list: it counts only
        // when v1, the current vid, is in its data.
        QTest::newRow("variety focus clip listed") << "11"
                                                   << "182202"
                                                   << "1" << focus << true;
        QTest::newRow("variety focus clip, empty fragments") << "11"
                                                             << "182202"
                                                             << "1" << noFragments << false;
        QTest::newRow("variety focus clip not listed") << "11"
                                                       << "182202"
                                                       << "1"
                                                       << R"({"data":[{"vid":"v2"}]})" << false;
    }

    void featureEpisode() {
        QFETCH(QString, cid);
        QFETCH(QString, typeKey);
        QFETCH(QString, varietyShow);
        QFETCH(QString, fragments);
        QFETCH(bool, feature);
        // The body is built as a JSON object so that each row can change one field; the fragments
        // text "{}" parses to an empty object.
        JsonObject body = {
            {"videoInfo",
             {{"vid", "v1"}, {"cid", cid.toStdString()}, {"videoTypeKey", typeKey.toStdString()}}},
            {"videoList", {{"fragments", testjson::parse(fragments)}}}};
        // "-" leaves out albumInfo entirely, which is not the same as an albumInfo whose
        // varietyShow is empty.
        if (varietyShow != "-") body["albumInfo"] = JsonObject{{"varietyShow", varietyShow.toStdString()}};
        PlayCardBody card = PlayCardBody::fromJson(body);
        QCOMPARE(card.isPostiveVideo(), feature);
        // The test leaves the watch-focus model cached when there are fragments.
        QCOMPARE(card.videoList->fragmentsVideoListModel != nullptr, fragments != noFragmentsText());
    }

    // ---- Shared, mutable models -----------------------------------------------------------

    void pageChoiceIsSeenByLaterLookups() {
        // The fixture's first page is zero-based page 0 of two page labels and holds 50 episodes.
        PlayCardBody card = cardBody("play_card.json");
        const auto first = card.videoList->getCommonVideoList();
        QVERIFY(first);
        QCOMPARE(first->getPagenum(), 0);
        QCOMPARE(first->getTotalNum(), 2);
        QCOMPARE(first->videoInfo->size(), size_t(50));

        // The side panel keeps its own copy of the block; the models stay shared with the card.
        PlayCardBodyVideoList panelBlock = *card.videoList;
        // Copying the block copies the shared pointer, so the copy's getter returns the very same
        // model object.
        QCOMPARE(panelBlock.getCommonVideoList(), first);

        // The viewer picks an episode on page 2 (loaded through /play/vlist).
        PlayCardBodyVideoList answer =
            PlayCardBodyVideoList::fromJson(*testjson::at(fixture("play_vlist_page2.json"), "/body"));
        const auto page2 = answer.getCommonVideoList();
        // Writing through the copy's model sets page "2" (zero-based 1) and swaps in the second
        // page's episodes; no setter on the card is called.
        panelBlock.getCommonVideoList()->pagenum = QStringLiteral("2");
        panelBlock.getCommonVideoList()->videoInfo = page2->videoInfo;

        // The card hands back the same object and so sees the new page: a vid from page 2 is found
        // at index 4, and one from page 1 is no longer found.
        const auto later = card.videoList->getCommonVideoList();
        QCOMPARE(later, first);
        QCOMPARE(later->getPagenum(), 1);
        QCOMPARE(later->indexOfVideoWithVid("27730055"), 4);
        QCOMPARE(later->indexOfVideoWithVid("27730003"), -1);
    }

    void yearChoiceIsSeenByLaterLookups() {
        PlayCardBody card = cardBody("play_card_dated.json");
        QCOMPARE(card.getEpisodeCardStyle(), MovieShowStyle::MovieShowWithDate);
        QCOMPARE(card.getPlayListDataType(), OVPlayListDataType::OVPlayListDataVideoListType);
        // The dated fixture lists three years with the newest, 2024, shown, so 2023 comes next.
        const auto shown = card.videoList->getVarityShowVideoList();
        QCOMPARE(shown->yearList, QStringList({"2024", "2023", "2022"}));
        QCOMPARE(shown->selectedIndex, 0);
        QCOMPARE(shown->getNextYear(), QStringLiteral("2023"));

        // The viewer picks an issue of 2023 (loaded through /play/vlist with that year).
        PlayCardBodyVideoList answer =
            PlayCardBodyVideoList::fromJson(*testjson::at(fixture("play_vlist_year2023.json"), "/body"));
        const auto year2023 = answer.getVarityShowVideoList();
        QCOMPARE(year2023->videoListModel->year, QStringLiteral("2023"));
        // The shared model is updated in three steps, year, selectedIndex and videos, because
        // getNextYear reads selectedIndex and needs both a year and a non-empty list.
        shown->videoListModel->year = QStringLiteral("2023");
        shown->selectedIndex = int(shown->yearList.indexOf("2023"));
        shown->videoListModel->videoInfo = year2023->videoListModel->videoInfo;

        // Lookups through the card see the edited shared model: 2022 now follows, and the answer's
        // videos already carry 2023 as their createYear.
        const auto later = card.videoList->getVarityShowVideoList();
        QCOMPARE(later, shown);
        QCOMPARE(later->getNextYear(), QStringLiteral("2022"));
        QCOMPARE(later->videoListModel->indexOfVideoWithVid("28800052"), 0);
        QCOMPARE(later->videoListModel->videoInfo->front().createYear, QStringLiteral("2023"));

        // At the oldest year nothing follows.
        later->selectedIndex = 2;
        // With selectedIndex on the last key, 2022, the card's model offers no next year.
        QCOMPARE(card.videoList->getVarityShowVideoList()->getNextYear(), std::nullopt);
    }

    void absentRawMapsBuildNothing() {
        // videoList is an array instead of a page or year map, and fragments is an empty object,
        // so none of the raw maps can yield a model.
        PlayCardBodyVideoList block =
            PlayCardBodyVideoList::fromJson(json(R"({"videoList":[1],"fragments":{}})"));
        // Each getter is called twice to check that repeated calls keep returning null and do not
        // build something later.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!block.getCommonVideoList());
            QVERIFY(!block.getVarityShowVideoList());
            QVERIFY(!block.getFragmentsVideoList());
        }
    }

    // The card as the decoding worker hands it over: its models are already there (nothing is
    // left to build on the UI thread) and are the ones first use builds from the raw maps.
    void modelsBuiltWithTheCard_data() {
        // Each row names a fixture and says whether its block carries fragments.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fragments");
        QTest::newRow("episodes with watch focus") << "play_card.json" << true;
        QTest::newRow("dated issues") << "play_card_dated.json" << false;
        QTest::newRow("subject") << "play_card_ztlist.json" << true;
    }

    void modelsBuiltWithTheCard() {
        QFETCH(QString, name);
        QFETCH(bool, fragments);
        const JsonValue body = *testjson::at(fixture(name.toLatin1().constData()), "/body");
        PlayCardBody onFirstUse = PlayCardBody::fromJson(body);
        const PlayCardBody handedOver = PlayCardDao::decodePlayCard(JsonValue(body));
        QVERIFY(onFirstUse.videoList && handedOver.videoList);
        const PlayCardBodyVideoList& built = *handedOver.videoList;
        PlayCardBodyVideoList& lazy = *onFirstUse.videoList;
        // The handed-over card has its page and year models set for every fixture in the table,
        // including the dated and subject ones; the fragments model is set only where the fixture
        // has fragments.
        QVERIFY(built.commonVideoListModel && built.varityShowVideoListModel);
        QCOMPARE(built.fragmentsVideoListModel != nullptr, fragments);

        // Models are compared by their JSON encodings; the year model is compared field by field,
        // and only its inner page model is encoded.
        const auto dump = [](const auto& model) { return testjson::qdump(model->toJson()); };
        QCOMPARE(dump(built.commonVideoListModel), dump(lazy.getCommonVideoList()));
        const auto variety = lazy.getVarityShowVideoList();
        QCOMPARE(built.varityShowVideoListModel->yearList, variety->yearList);
        QCOMPARE(built.varityShowVideoListModel->selectedIndex, variety->selectedIndex);
        QCOMPARE(built.varityShowVideoListModel->videoListModel.has_value(), variety->videoListModel.has_value());
        if (variety->videoListModel)
            QCOMPARE(dump(built.varityShowVideoListModel->videoListModel), dump(variety->videoListModel));
        if (fragments)
            QCOMPARE(dump(built.fragmentsVideoListModel), dump(lazy.getFragmentsVideoList()));

        // The raw maps stay, and the block's getters return the models built with the card.
        QCOMPARE(dump(&handedOver), dump(&onFirstUse));
        // A copy of the prebuilt block returns the prebuilt pointers, so a getter reuses a model
        // that is already set instead of building another.
        PlayCardBodyVideoList copy = built;
        QCOMPARE(copy.getCommonVideoList(), built.commonVideoListModel);
        QCOMPARE(copy.getVarityShowVideoList(), built.varityShowVideoListModel);
    }

    // ---- Side blocks ----------------------------------------------------------------------

    void relatedSingleVideos_data() {
        // Only items whose type is 3 count as single videos; next is written as vid@index of the
        // item returned after the queried vid.
        QTest::addColumn<QString>("recData");
        QTest::addColumn<QString>("vid");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("next"); // vid@position, or "" for none
        // In abcd, b has type 1 and the third item has type 3 but no vid, so the single videos
        // that have vids are a at 0 and d at 3.
        const QString abcd =
            R"([{"type":"3","vid":"a"},{"type":"1","vid":"b"},{"type":"3"},{"type":"3","vid":"d"}])";
        QTest::newRow("a") << abcd << "a" << 0 << "d@3";
        QTest::newRow("d is last, no wrap") << abcd << "d" << 3 << "";
        // When the vid is not found as a single video, the search starts from the beginning and
        // returns the first one, a at 0.
        QTest::newRow("b is no single video") << abcd << "b" << -1 << "a@0";
        QTest::newRow("unknown vid") << abcd << "x" << -1 << "a@0";
        QTest::newRow("empty vid") << abcd << "" << -1 << "a@0";
        QTest::newRow("no recData") << "null"
                                    << "a" << -1 << "";
        QTest::newRow("empty recData") << "[]"
                                       << "" << -1 << "";
        const QString dup = R"([{"type":"3","vid":"a"},{"type":"2","vid":"q"},{"type":"3","vid":"a"}])";
        // A duplicated vid resolves to its first index, and the next item is the later a at 2,
        // skipping the type 2 item between them.
        QTest::newRow("duplicate vid") << dup << "a" << 0 << "a@2";
        // A numeric type 3 counts the same as the string "3".
        QTest::newRow("type as number") << R"([{"type":3,"vid":"n"},{"type":"3","vid":"m"}])"
                                        << "n" << 0 << "m@1";
    }

    void relatedSingleVideos() {
        QFETCH(QString, recData);
        QFETCH(QString, vid);
        QFETCH(int, index);
        QFETCH(QString, next);
        JsonObject block;
        block["recData"] = testjson::parse(recData);
        const PlayCardBodyRelate relate = PlayCardBodyRelate::fromJson(block);
        QCOMPARE(relate.indexOfItemWithVid(vid), index);
        const PlayCardBodyRelateRecData* item = relate.nextValidSingleVideoRecommendItemAfterItemWithVid(vid);
        // The position is found by pointer difference from recData's buffer, which works only
        // because the returned item lives inside relate's own recData.
        const QString found =
            item ? QStringLiteral("%1@%2").arg(*item->vid).arg(item - relate.recData->data()) : QString();
        QCOMPARE(found, next);
    }

    void surroundVideos() {
        // The fixture's other-videos block is searched by vid; a vid from the main episode list is
        // not found there.
        const PlayCardBody card = cardBody("play_card.json");
        const auto& others = *card.outerVideoList->otherVideos;
        QCOMPARE(others.indexOfVideoWithVid("27740002"), 1);
        QCOMPARE(others.indexOfVideoWithVid(""), -1);
        QCOMPARE(others.indexOfVideoWithVid("27730003"), -1);
        // Empty entries count toward positions, the empty vid never matches, and a repeated vid
        // resolves to its first index.
        const auto listed = PlayCardBodyOuterVideoListOtherVideos::fromJson(
            json(R"({"videoInfo":[{"vid":""},{"vid":"s"},{},{},{"vid":"s"}]})"));
        QCOMPARE(listed.indexOfVideoWithVid("s"), 1);
        QCOMPARE(listed.indexOfVideoWithVid(""), -1);
    }

    void pictureChoice_data() {
        // Each row maps size keys to URLs. The largest size with a non-empty URL is chosen, and
        // the choice falls back down through the sizes.
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QString>("url");
        QTest::newRow("largest") << R"({"120*90":"D","200*150":"C","320*200":"B","400*225":"A"})"
                                 << "A";
        QTest::newRow("empty largest skipped") << R"({"400*225":"","320*200":"B"})"
                                               << "B";
        // When only the smallest size is present, its URL is returned as sent, even when it is
        // empty.
        QTest::newRow("smallest as sent") << R"({"120*90":""})"
                                          << "";
        // An empty largest URL falls back to the smallest one, skipping the sizes that are absent.
        QTest::newRow("only smallest") << R"({"120*90":"D","400*225":""})"
                                       << "D";
        QTest::newRow("none") << "{}"
                              << "";
    }

    void pictureChoice() {
        QFETCH(QString, pictures);
        QFETCH(QString, url);
        const JsonValue p = testjson::parse(pictures);
        // The three picture types share one choice rule, and each is fed the same parsed map.
        QCOMPARE(PlayCardBodyVideoInfoPicAll::fromJson(p).getPicUrl(), url);
        QCOMPARE(PlayCardBodyVideoListVideoListVideoInfoPicAll::fromJson(p).getPicUrl(), url);
        QCOMPARE(PlayCardBodyOuterVideoListOtherVideosVideoInfoPicAll::fromJson(p).getPicUrl(), url);
    }

    void operatedPicture_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("url");
        // Operated items use keys with x instead of *. They prefer 400x225, fall back to 400x250
        // when that is empty, and use pic169 when it is all there is.
        QTest::newRow("400x225 first") << R"({"picList":{"400x250":"A","400x225":"B"}})"
                                       << "B";
        QTest::newRow("empty 400x225") << R"({"picList":{"400x250":"A","400x225":""}})"
                                       << "A";
        QTest::newRow("pic169 alone") << R"({"picList":{"pic169":"C"}})"
                                      << "C";
        QTest::newRow("no pictures") << "{}"
                                     << "";
    }

    void operatedPicture() {
        QFETCH(QString, item);
        QFETCH(QString, url);
        QCOMPARE(PlayCardBodyCmsOperateCmsOperateListList::fromJson(testjson::parse(item))
                     .getPicUrl(),
                 url);
    }

    // ---- Subject card ---------------------------------------------------------------------

    void subjectAlbums_data() {
        // Albums carry a play flag. Only albums with play "1" can be returned as next or first,
        // while the index search ignores the flag.
        QTest::addColumn<QString>("albums");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("next");  // pid of the next playable album, "" for none
        QTest::addColumn<QString>("first"); // pid of the first playable album
        const QString abc = R"([{"pid":"A","play":"0"},{"pid":"B","play":"1"},{"pid":"C","play":"1"}])";
        // A itself is not playable, but its index is still 0, and the next playable album is B.
        QTest::newRow("A") << abc << "A" << 0 << "B"
                           << "B";
        QTest::newRow("B") << abc << "B" << 1 << "C"
                           << "B";
        QTest::newRow("C is last, no wrap") << abc << "C" << 2 << ""
                                            << "B";
        // An unknown or empty pid makes the next search start from the top, so it returns the
        // first playable album.
        QTest::newRow("unknown pid") << abc << "Z" << -1 << "B"
                                     << "B";
        QTest::newRow("empty pid") << abc << "" << -1 << "B"
                                   << "B";
        QTest::newRow("first has no pid") << R"([{"play":"0"},{"pid":"P","play":"1"}])"
                                          << "P" << 1 << ""
                                          << "P";
        QTest::newRow("single playable") << R"([{"pid":"S","play":"1"}])"
                                         << "S" << 0 << ""
                                         << "S";
        // With a duplicated pid, the index is the first copy and next returns the second copy; the
        // pointer check below confirms it lies after index 0.
        QTest::newRow("same pid twice") << R"([{"pid":"D","play":"1"},{"pid":"D","play":"1"}])"
                                        << "D" << 0 << "D"
                                        << "D";
        // A null albumList gives -1 and no album from either search.
        QTest::newRow("no albums") << "null"
                                   << "A" << -1 << ""
                                   << "";
    }

    void subjectAlbums() {
        QFETCH(QString, albums);
        QFETCH(QString, pid);
        QFETCH(int, index);
        QFETCH(QString, next);
        QFETCH(QString, first);
        JsonObject subject;
        subject["albumList"] = testjson::parse(albums);
        const PlayCardZtlistEntity zt = PlayCardZtlistEntity::fromJson(subject);
        QCOMPARE(zt.indexOfSubjectAlbumWithPid(pid), index);
        const auto* nextAlbum = zt.nextValidSubjectAlbumWithPid(pid);
        // "?" marks a returned album that has no pid, so such an album can never match an expected
        // pid.
        QCOMPARE(nextAlbum ? nextAlbum->pid.value_or("?") : QString(), next);
        // The next album must lie strictly after the queried one in albumList, which is checked by
        // pointer difference.
        if (nextAlbum && index >= 0) QVERIFY(nextAlbum - zt.albumList->data() > index);
        const auto* firstAlbum = zt.firstValidSubjectAlbumWithPid();
        QCOMPARE(firstAlbum ? firstAlbum->pid.value_or("?") : QString(), first);
    }

    void subjectVideoLists() {
        // The subject fixture drives the style, the list type and the lookups from ztList, not
        // from the card's own block.
        PlayCardBody card = cardBody("play_card_ztlist.json");
        QCOMPARE(card.getEpisodeCardStyle(), MovieShowStyle::MovieShowWithTable);
        QCOMPARE(card.getPlayListDataType(), OVPlayListDataType::OVPlayListDataSubjectListType);
        PlayCardZtlistEntity& zt = *card.ztList;
        QCOMPARE(zt.showStyle, MovieShowStyle::MovieShowWithTable);
        const auto list = zt.commonVideoList();
        QCOMPARE(list->videoInfo->size(), size_t(4));
        QCOMPARE(list->videoInfo->at(1).nameCn, QStringLiteral("无声证词 第1集"));
        QCOMPARE(list->style, 2);
        // The page model built by commonVideoList is stored on the subject, so the stored pointer
        // equals the one returned.
        QCOMPARE(zt.commonVideoListModel, list);
        QCOMPARE(zt.indexOfSubjectVideoWithVid("28900003"), 2);
        QCOMPARE(zt.indexOfSubjectVideoWithVid(""), -1);
        // In this fixture no valid subject video follows 28900001.
        QVERIFY(!zt.nextValidSubjectVideoWithVid("28900001"));
        QCOMPARE(zt.nextValidSubjectAlbumWithPid("10091002")->nameCn, QStringLiteral("夜路追凶"));
        // No playable album follows 10091003, and the first playable album is 10091002 itself.
        QVERIFY(!zt.nextValidSubjectAlbumWithPid("10091003"));
        QCOMPARE(zt.firstValidSubjectAlbumWithPid()->pid, QStringLiteral("10091002"));
    }

    void subjectStyles() {
        // An empty subject still returns a page model, with no videos, and its style is unknown.
        PlayCardZtlistEntity none = PlayCardZtlistEntity::fromJson(JsonObject());
        QCOMPARE(none.style(), MovieShowStyle::MovieShowWithUnknown);
        QVERIFY(!none.commonVideoList()->videoInfo);
        QCOMPARE(none.indexOfSubjectVideoWithVid("a"), -1);

        // With style 3 the subject has no page model but does have a year model. Because videoInfo
        // is a list and not a year map, that model has no years and no shown list, and vid a is
        // not found.
        PlayCardZtlistEntity dated =
            PlayCardZtlistEntity::fromJson(json(R"({"videoList":{"style":"3","videoInfo":[{"vid":"a"}]}})"));
        QVERIFY(!dated.commonVideoList());
        const auto variety = dated.varityShowModel();
        QVERIFY(variety);
        QVERIFY(variety->yearList.isEmpty());
        QVERIFY(!variety->videoListModel);
        QCOMPARE(dated.indexOfSubjectVideoWithVid("a"), -1);

        // An unrecognised style 9 gives unknown and no year model, and no lookup finds a.
        PlayCardZtlistEntity odd =
            PlayCardZtlistEntity::fromJson(json(R"({"videoList":{"style":"9","videoInfo":[{"vid":"a"}]}})"));
        QCOMPARE(odd.style(), MovieShowStyle::MovieShowWithUnknown);
        QCOMPARE(odd.indexOfSubjectVideoWithVid("a"), -1);
        QVERIFY(!odd.varityShowModel());
    }

private:
    // Same text as noFragments in featureEpisode_data, so the fragments check there matches the
    // rows built with that local.
    static QString noFragmentsText() { return QStringLiteral("{}"); }
};

// Runs the test slots under a QCoreApplication, without any GUI objects.
QTEST_GUILESS_MAIN(TestPlayCardLookups)
#include "tst_play_card_lookups.moc"
