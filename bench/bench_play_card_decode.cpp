#include "api/http_transport.h"
#include "base/service_config.h"
#include "player/dao/play_card_dao.h"
#include "player/entity/play_card_entity.h"
#include "player/entity/play_card_video_list_model.h"
#include "standin_server.h"
#include "tools/storages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>

// Parsing and decoding a large play card, measured in one run against bare parses of the same
// bytes: Boost.JSON's own parse (what the client's parse is built on), into an arena of its own
// per document as the client's parse allocates, and simdjson's DOM parse (the fastest parse a
// user could otherwise get). The sides run in alternating rounds; each prints its median and worst:
//   client parse + decode / bare Boost.JSON parse                     (target <= 2)
//   client parse + decode + the episode models the decoding worker builds for the page
//                         / bare Boost.JSON parse                     (target <= 2)
// Then the UI thread's wait while the client loads that card from the stand-in through its own
// card request (parse, decode and episode models on a worker), median and worst over alternating
// rounds with a bare fetch of the same answer (target: longest turn <= 16 ms).
// The Google Benchmark figures below (ordered DOM included, the parser the client used before)
// are printed first for detail.

namespace {

// The card is written with the ordered DOM: its builder syntax is the shortest.
using Doc = nlohmann::ordered_json;

// 2000 episodes in pages of 50 gives 40 page ranges in pagenavi. The episode-model check compares
// the decoded list's size against this count.
constexpr int kEpisodes = 2000;
constexpr int kPageSize = 50;

// One video entry with id 27730000 + n; for n = 3 that is "27730003", and mid is 80000000 + n.
// Episodes after the sixth are marked paid through pay, leftSubscipt and album_pay.
Doc video(int n, bool listed) {
    const std::string id = std::to_string(27730000 + n);
    const std::string img = "https://img.vora.test/v/" + id;
    Doc v = {{"vid", id},
                   {"pid", "10086521"},
                   {"cid", "2"},
                   {"nameCn", "山河故人录 第" + std::to_string(n) + "集"},
                   {"subTitle", "故人相逢"},
                   {"singer", ""},
                   {"releaseDate", "2024-03-01"},
                   {"createTime", "2024-03-01 20:00:00"}};
    // Only entries of the episode list carry the year and month fields; the surrounding, subject
    // and fragment videos are built without them.
    if (listed) {
        v["createYear"] = "2024";
        v["createMonth"] = "03";
    }
    // The remaining fields are built apart and merged below, so that in the ordered DOM they come
    // after the optional year and month.
    const Doc tail = {
        {"style", "1"},
        {"copyrightCompany", "澜昱影业"},
        {"playMark", ""},
        {"vtypeFlag", "0"},
        {"guest", ""},
        {"type", "1"},
        {"btime", "95"},
        {"etime", "2580"},
        {"duration", "2700"},
        {"mid", std::to_string(80000000 + n)},
        {"episode", std::to_string(n)},
        {"porder", std::to_string(n)},
        {"pay", n > 6 ? "1" : "0"},
        {"price", "0"},
        {"payType", ""},
        {"isCoupon", "0"},
        {"leftSubscipt", n > 6 ? "会员" : ""},
        {"leftSubsciptColor", "#E5B87A"},
        {"album_pay", n > 6 ? 1 : 0},
        {"download", "1"},
        {"picAll",
         {{"120*90", img + "_120.jpg"},
          {"200*150", img + "_200.jpg"},
          {"320*200", img + "_320.jpg"},
          {"400*225", img + "_400.jpg"}}},
        {"play", "1"},
        {"openby", ""},
        {"jump", "0"},
        {"jumptype", ""},
        {"jumplink", ""},
        {"isDanmaku", "1"},
        {"brList", {"mp4_350", "mp4_1000", "mp4_1300", "mp4_720p"}},
        {"brListGsize", {{"mp4_1000", 312456789}, {"mp4_350", 118234567}, {"mp4_1300", 456789012}}},
        {"videoTypeKey", "180001"},
        {"videoType", "正片"},
        {"videoTypeName", "正片"},
        {"controlAreas", ""},
        {"disableType", "0"},
        {"watchingFocus", Doc::array()},
        {"cornerMark", ""},
        {"poster", {{"960*540", img + "_960.jpg"}, {"1080*608", img + "_1080.jpg"}}},
        {"dolbyFlag", "0"},
        {"drmFlag", "0"},
        {"isVipDownload", "0"},
        {"isAdvance", "0"},
        {"playCount", std::to_string(1234567 + n * 31)}};
    // ordered_json keeps insertion order, so the tail's keys are appended in the order listed
    // above.
    for (const auto& item : tail.items())
        v[item.key()] = item.value();
    return v;
}

// One album with pid 10087000 + n; album(0) gives "10087000". Every other string field gets the
// same filler text.
Doc album(int n) {
    const std::string pid = std::to_string(10087000 + n);
    Doc a = Doc::object();
    for (const char* key :
         {"alias", "playStatus", "cast", "fitAge", "originator", "supervise", "userId", "dub", "rCompany",
          "isHomemade", "pid", "nameCn", "albumTypeKey", "varietyShow", "albumType", "subTitle"})
        a[key] = std::string(key) == "pid" ? pid : "长安夜雨";
    a["picCollections"] = {{"150*200", "a"}, {"300*300", "b"}, {"400*300", "c"},
                           {"320*200", "d"}, {"300*400", "e"}, {"400*225", "f"}};
    // These keys all get one filler value; only their count and size matter to the parse.
    for (const char* key : {"score",
                            "cid",
                            "type",
                            "at",
                            "releaseDate",
                            "platformVideoNum",
                            "platformVideoInfo",
                            "episode",
                            "nowEpisodes",
                            "isEnd",
                            "duration",
                            "directory",
                            "starring",
                            "compere",
                            "description",
                            "area",
                            "language",
                            "instructor",
                            "subCategory",
                            "category",
                            "style",
                            "playTv",
                            "school",
                            "controlAreas",
                            "disableType",
                            "play",
                            "jump",
                            "pay",
                            "payType",
                            "isCoupon",
                            "leftSubscipt",
                            "leftSubsciptColor",
                            "download",
                            "tag",
                            "relationAlbumId",
                            "relationId",
                            "subcid",
                            "pidsubtitle",
                            "cornerMark"})
        a[key] = "古装权谋";
    // isVipDownload is a number here, while subject albums overwrite it with the string "0", so
    // the card holds both forms.
    a["isVipDownload"] = 0;
    a["isAdvance"] = "0";
    a["playCount"] = "98765432";
    return a;
}

// One operated item; cmsid is 5100 + n and vid 27820000 + n. Called with b * 12 + n for 8 blocks
// of 12, so n runs from 0 to 95.
Doc operatedItem(int n) {
    return {{"cmsid", std::to_string(5100 + n)},
            {"webViewUrl", ""},
            {"nameCn", "烟雨江南"},
            {"subTitle", "江南烟雨里的悬案"},
            {"shorDesc", ""},
            {"at", "1"},
            {"mobilePic", "m.jpg"},
            {"padPic", "p.jpg"},
            {"interval", ""},
            {"showTagList", Doc::array()},
            {"remark", ""},
            {"mobChannel", ""},
            {"is_rec", "0"},
            {"picList", {{"400x250", "a.jpg"}, {"400x225", "b.jpg"}, {"pic169", "c.jpg"}}},
            {"style", "1"},
            {"source", "cms"},
            {"icon", ""},
            {"ext",
             {{"skipType", "1"},
              {"cityLevel", ""},
              {"startTime", ""},
              {"endTime", ""},
              {"extendCid", ""},
              {"extendPid", ""},
              {"extendZid", ""},
              {"extendRange", ""}}},
            {"pid", "10089001"},
            {"cid", "2"},
            {"type", "1"},
            {"episode", "40"},
            {"nowEpisodes", "40"},
            {"isEnd", "1"},
            {"pay", "0"},
            {"payType", ""},
            {"isCoupon", "0"},
            {"leftSubscipt", ""},
            {"leftSubsciptColor", ""},
            {"tag", "热播"},
            {"singer", ""},
            {"albumType", "正片"},
            {"varietyShow", ""},
            {"vid", std::to_string(27820000 + n)},
            {"duration", "2650"},
            {"videoType", "180001"},
            {"vtypeFlag", "0"},
            {"url", ""}};
}

// One recommended entry: every listed key gets the filler first, then vid and type, which are in
// the list, are overwritten below.
Doc recommended(int n) {
    Doc r = Doc::object();
    for (const char* key : {"vid",         "pid",       "uid",           "type",         "title",
                            "pidname",     "subname",   "picHT",         "picST",        "pic320*200",
                            "pic400*225",  "episode",   "nowEpisodes",   "isEnd",        "jump",
                            "pay",         "payType",   "isCoupon",      "leftSubscipt", "leftSubsciptColor",
                            "director",    "starring",  "score",         "cid",          "pic300_400",
                            "singer",      "dataArea",  "releaseDate",   "subCategory",  "playTv",
                            "style",       "videoType", "videoTypeName", "createTime",   "guest",
                            "pidsubtitle", "duration",  "cornerMark",    "reid",         "bucket",
                            "area",        "mid",       "is_rec",        "isalbum"})
        r[key] = "雪落江湖";
    // vid is 27810000 + n; download is numeric 1 while the other fields are strings.
    r["vid"] = std::to_string(27810000 + n);
    r["type"] = "3";
    r["download"] = 1;
    r["brList"] = {"mp4_350", "mp4_1000"};
    r["no_copyright"] = "0";
    r["external_url"] = "";
    r["playCount"] = "123456";
    return r;
}

// Assembles the whole body: 2000 listed episodes, 100 recommendations, 100 surrounding videos, 30
// related albums, 8 blocks of 12 operated items in both the operation and recommendation lists, 60
// subject videos and albums, and 40 fragments.
std::string largeCardText() {
    Doc episodes = Doc::array();
    for (int n = 1; n <= kEpisodes; ++n)
        episodes.push_back(video(n, true));
    Doc pagenavi = Doc::array();
    // Ranges are "1-50", "51-100" and so on up to "1951-2000" for p = 39.
    for (int p = 0; p < kEpisodes / kPageSize; ++p)
        pagenavi.push_back(std::to_string(p * kPageSize + 1) + "-" + std::to_string((p + 1) * kPageSize));

    Doc recData = Doc::array(), relateAlbums = Doc::array(), surround = Doc::array();
    // Surrounding videos use 5000 + n, so their ids stay clear of the episodes' 1 to 2000.
    for (int n = 0; n < 100; ++n) {
        recData.push_back(recommended(n));
        surround.push_back(video(5000 + n, false));
    }
    for (int n = 0; n < 30; ++n)
        relateAlbums.push_back(album(n));
    Doc cmsLists = Doc::array(), transLists = Doc::array();
    for (int b = 0; b < 8; ++b) {
        Doc items = Doc::array();
        for (int n = 0; n < 12; ++n)
            items.push_back(operatedItem(b * 12 + n));
        // The same items array goes into both lists, doubling that part of the text.
        cmsLists.push_back({{"blockname", "热播好剧"}, {"rows", 2}, {"nStyle", "1"}, {"list", items}});
        transLists.push_back({{"blockname", "精彩推荐"}, {"rows", 1}, {"nStyle", "1"}, {"list", items}});
    }
    Doc subjectVideos = Doc::array(), subjectAlbums = Doc::array();
    for (int n = 0; n < 60; ++n) {
        Doc v = video(8000 + n, false);
        // Subject entries are built without playCount.
        v.erase("playCount");
        subjectVideos.push_back(v);
        Doc a = album(100 + n);
        a.erase("playCount");
        a["isVipDownload"] = "0";
        subjectAlbums.push_back(a);
    }
    Doc fragments = Doc::array();
    for (int n = 0; n < 40; ++n)
        fragments.push_back(video(9000 + n, false));

    // The nesting below is the shape the client's play card decoder reads; the episode list sits
    // under videoList.videoList.videoInfo.
    Doc body = {
        {"transList", {{"transListInfo", transLists}, {"title", "精彩推荐"}, {"rows", 1}, {"nStyle", "1"}}},
        {"adRecommend", {{"adRecommend", {{{"adId", "9001"}, {"contentType", 2}, {"contentStyle", "1"}}}}}},
        {"ztList",
         {{"desc",
           {{"desc", "年度口碑悬疑剧集"},
            {"nameCn", "年度悬疑精选"},
            {"ctime", "2024-01-15"},
            {"type", "1"}}},
          {"albumList", subjectAlbums},
          {"videoList",
           {{"totalNum", "60"}, {"episodeNum", "60"}, {"style", "2"}, {"videoInfo", subjectVideos}}}}},
        {"intro",
         {{"desc",
           {{"nameCn", "山河故人录"}, {"isEnd", 1}, {"description", "乱世烽烟中，少年将军与故人重逢。"}}},
          {"title", "简介"},
          {"rows", 1},
          {"nStyle", "1"}}},
        {"albumCollection",
         {{"albumList", Doc::array()}, {"title", "系列合集"}, {"rows", 1}, {"nStyle", "2"}}},
        {"videoList",
         {{"style", "1"},
          {"videoList",
           {{"pagenum", "1"},
            {"totalNum", std::to_string(kEpisodes)},
            {"episodeNum", std::to_string(kEpisodes)},
            {"videoPosition", "1"},
            {"pagenavi", pagenavi},
            {"varietyShow", ""},
            {"videoInfo", episodes}}},
          {"title", "选集"},
          {"rows", 1},
          {"nStyle", "1"},
          {"fragments", {{"data", fragments}, {"title", "看点"}, {"rows", "1"}, {"nStyle", "1"}}}}},
        {"shanyinList", {{"title", "闪映"}, {"rows", 0}, {"nStyle", "1"}}},
        {"cmsOperate", {{"cmsOperateList", cmsLists}, {"title", "运营推荐"}, {"rows", 2}, {"nStyle", "1"}}},
        {"outerVideoList",
         {{"otherVideos",
           {{"pagenum", "1"}, {"totalNum", "100"}, {"videoPosition", "0"}, {"videoInfo", surround}}},
          {"title", "周边视频"},
          {"rows", 1},
          {"nStyle", "1"}}},
        {"relate",
         {{"relateAlbums", relateAlbums},
          {"recData", recData},
          {"title", "猜你喜欢"},
          {"rows", 2},
          {"nStyle", "1"},
          {"adPosId", "30001"}}},
        {"starRecommend",
         {{"starRecommend",
           {{{"star", {{"ovId", "60001"}, {"ovName", "沈清歌"}}}, {"videoList", Doc::array()}}}},
          {"title", "明星推荐"},
          {"rows", 1},
          {"nStyle", "1"}}},
        {"videoInfo", video(3, false)},
        {"albumInfo", album(0)},
        {"videoSort", "asc"},
        {"pageConfig", ""},
        {"cidInfo", {{"cid0", "2"}, {"cid1", ""}, {"cid2", ""}, {"cid3", ""}}},
        {"vipBanner", {{"cmsid", "7001"}, {"nameCn", "开通会员 独播好剧抢先看"}}},
        {"blockGoldStyle", "0"}};
    // dump() with no indent writes the compact form, with no whitespace between tokens.
    return body.dump();
}

// A function-local static is built on the first call only and reused by every benchmark and round.
// main's first printf makes that call, so building the card never falls inside a timing.
const std::string& cardText() {
    static const std::string text = largeCardText();
    return text;
}

// The parsed value is moved into fromJson, so decoding may take over its storage. Bytes processed
// per iteration make Google Benchmark report throughput in bytes per second.
void BM_ClientParseAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = jsonv::parse(cardText());
        PlayCardBody body = PlayCardBody::fromJson(std::move(*parsed));
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardText().size()));
}

// decodePlayCard is the decoder that also builds the episode models; the case is skipped with an
// error when the common video list is missing or does not hold all 2000 episodes.
void BM_ClientParseDecodeAndPageModel(benchmark::State& state) {
    for (auto _ : state) {
        PlayCardBody body = PlayCardDao::decodePlayCard(std::move(*jsonv::parse(cardText())));
        auto model = body.videoList->getCommonVideoList();
        if (!model || model->videoInfo->size() != size_t(kEpisodes))
            state.SkipWithError("episode page not decoded");
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardText().size()));
}

// Parse only, to separate the client's parse from its decode.
void BM_ClientParse(benchmark::State& state) {
    for (auto _ : state) {
        auto v = jsonv::parse(cardText());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardText().size()));
}

// The card is parsed once outside the loop and fromJson reads a const value, so each iteration
// times decoding alone. No bytes are set, so no throughput is reported for it.
void BM_DecodeParsed(benchmark::State& state) {
    const JsonValue parsed = *jsonv::parse(cardText());
    for (auto _ : state) {
        PlayCardBody body = PlayCardBody::fromJson(parsed);
        benchmark::DoNotOptimize(body);
    }
}

// Boost.JSON's parse into an arena of its own per document, as the client's parse allocates.
JsonValue bareParse(const boost::json::parse_options& options) {
    // Each call makes a fresh monotonic arena shared with the returned value, so the arena is
    // freed when that value goes. A refused parse is printed and its value still returned.
    boost::json::error_code ec;
    JsonValue v = boost::json::parse(cardText(), ec,
                                     boost::json::make_shared_resource<boost::json::monotonic_resource>(), options);
    if (ec) std::printf("Boost.JSON refused the card\n");
    return v;
}

// The depth limit is set to jsonv::kMaxDepth so the bare parse works under the same limit as the
// client's parse.
void BM_BoostParse(benchmark::State& state) {
    boost::json::parse_options options;
    options.max_depth = jsonv::kMaxDepth;
    for (auto _ : state) {
        JsonValue v = bareParse(options);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardText().size()));
}

// With no callback and exceptions off, a refused parse gives a discarded value instead of
// throwing.
void BM_OrderedDomParse(benchmark::State& state) {
    for (auto _ : state) {
        Doc v = Doc::parse(cardText(), nullptr, false);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardText().size()));
}

// The parser and the padded copy are made once outside the loop, so the parser reuses its buffers
// and the copy into padded memory is not timed here, unlike in alternatingDecode.
void BM_SimdjsonDomParse(benchmark::State& state) {
    simdjson::dom::parser parser;
    const simdjson::padded_string text(cardText());
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(text).get(doc)) state.SkipWithError("simdjson refused the card");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cardText().size()));
}

// Each figure is reported in milliseconds; the cases run in this order unless the command line
// filters them.
BENCHMARK(BM_ClientParseAndDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientParseDecodeAndPageModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;
// Elapsed milliseconds since t0 on the steady clock, with fractions kept.
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Collected timings of one side. median sorts a copy and takes index size / 2, so with 4 values it
// is the third smallest; both figures are 0 when empty.
struct Figures {
    std::vector<double> values;
    double median() const
    {
        if (values.empty()) return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// An odd count, so the median of 9 rounds is the fifth value.
constexpr int kRounds = 9;

// "<figure> (target <= 2): target met" or "... missed".
void printRatio(const char* what, double client, double bare)
{
    // A bare figure of 0 gives ratio 0 and a missed verdict. With client 30 ms and bare 12 ms the
    // ratio is 2.50 and the target is missed.
    const double ratio = bare > 0 ? client / bare : 0;
    std::printf("  %s %.2f (target <= 2): target %s\n", what, ratio, bare > 0 && ratio <= 2.0 ? "met" : "missed");
}

// Times one parse, parse + decode, or parse + decode + episode model of the card per side and
// round, the sides taking turns.
void alternatingDecode()
{
    // Each round times its four sides in a fixed order: client decode, bare Boost.JSON, client
    // decode with episode model, simdjson. The bare parse shares the client's depth limit.
    boost::json::parse_options options;
    options.max_depth = jsonv::kMaxDepth;
    simdjson::dom::parser parser;
    Figures client, clientModel, boost, simd;
    bool modelBuilt = true;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        {
            auto parsed = jsonv::parse(cardText());
            PlayCardBody body = PlayCardBody::fromJson(std::move(*parsed));
            benchmark::DoNotOptimize(body);
        }
        client.values.push_back(msSince(t0));
        t0 = Clock::now();
        {
            JsonValue v = bareParse(options);
            benchmark::DoNotOptimize(v);
        }
        boost.values.push_back(msSince(t0));
        t0 = Clock::now();
        {
            // The worker builds the episode models with the decode; the side panel reads them.
            auto parsed = jsonv::parse(cardText());
            PlayCardBody body = PlayCardDao::decodePlayCard(std::move(*parsed));
            // A missing video list gives a null model here rather than a dereference.
            auto model = body.videoList ? body.videoList->getCommonVideoList() : nullptr;
            // Once any round fails to build all 2000 episodes, modelBuilt stays false and the
            // output is flagged.
            modelBuilt = modelBuilt && model && model->videoInfo && model->videoInfo->size() == size_t(kEpisodes);
            benchmark::DoNotOptimize(model);
        }
        clientModel.values.push_back(msSince(t0));
        t0 = Clock::now();
        {
            // The text is copied into simdjson's padded buffer inside the timing: it needs one.
            const simdjson::padded_string text(cardText());
            simdjson::dom::element doc;
            // The parser is reused across rounds, keeping its buffers from earlier rounds.
            if (parser.parse(text).get(doc)) std::printf("simdjson refused the card\n");
            benchmark::DoNotOptimize(doc);
        }
        simd.values.push_back(msSince(t0));
    }
    std::printf("\nalternating rounds (%d per side), %.1f MB card:\n", kRounds, double(cardText().size()) / (1024.0 * 1024.0));
    std::printf("  client parse + decode                    median %7.2f ms  worst %7.2f ms\n", client.median(),
                client.worst());
    std::printf("  client parse + decode + episode model    median %7.2f ms  worst %7.2f ms%s\n", clientModel.median(),
                clientModel.worst(), modelBuilt ? "" : " (EPISODE MODEL NOT BUILT)");
    std::printf("  bare Boost.JSON parse (arena)            median %7.2f ms  worst %7.2f ms\n", boost.median(),
                boost.worst());
    std::printf("  simdjson DOM parse                       median %7.2f ms  worst %7.2f ms\n", simd.median(), simd.worst());
    printRatio("client parse + decode / Boost.JSON                  ", client.median(), boost.median());
    printRatio("client parse + decode + episode model / Boost.JSON  ", clientModel.median(), boost.median());
    // Printed for reference only; a zero simdjson median gives 0.
    std::printf("  client parse + decode / simdjson                    %.2f (for reference)\n",
                simd.median() > 0 ? client.median() / simd.median() : 0);
}

// The longest gap between turns of a 1 ms timer while `work` runs.
template <typename Work> double longestTurn(Work work)
{
    // A precise 1 ms timer measures the gap between its own timeouts and subtracts the expected 1
    // ms: a gap of 17.4 ms records 16.4 ms. It fires only while work lets the event loop run, as
    // QCoro::waitFor does; the stretch from the last tick to the end of work is not counted.
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6 - 1.0);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    work();
    ticker.stop();
    // Clamped at 0, since a tick that came early would give a negative gap.
    return std::max(longest, 0.0);
}

// The client's card request for the large card against a bare fetch of the same answer (the
// client's transport, parse on a worker, no decode), from a stand-in on its own thread.
void uiThreadWait()
{
    // Test mode sends the writable locations to test paths, so the written service settings and
    // storages stay apart from a user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Storages are set up before any card load, which needs them.
    QCoro::waitFor(Storages::getInstance());
    // The card is wrapped in the header and body envelope the card request expects, with status
    // "1".
    const QByteArray answer =
        "{\"header\":{\"status\":\"1\"},\"body\":" + QByteArray::fromStdString(cardText()) + "}";
    standin::ServerThread server;
    if (!server.start([answer](standin::Server& s) {
            s.route("GET", QStringLiteral("/play/cards"),
                    [answer](const standin::Request&) { return standin::Reply::json(answer); });
        })) {
        std::printf("stand-in did not start\n");
        return;
    }
    ServiceConfig::instance().reload(
        server->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    const QUrl bareUrl(server->origin() + QStringLiteral("/play/cards"));
    // A separate transport with logging off serves the bare fetch, which parses the answer but
    // does not decode it.
    HttpTransport transport(HttpTransport::Logging::None, HttpTimeouts{5000, 60000});
    Figures client, bare, clientTotal;
    bool decoded = true;
    // Warm both paths up (connections, the first allocation of the worker pool).
    QCoro::waitFor(PlayCardDao::loadPlayCard(QStringLiteral("10086521"), QStringLiteral("27730001"), QStringLiteral("2")));
    QCoro::waitFor(transport.send("GET", bareUrl, {}));
    for (int round = 0; round < kRounds; ++round) {
        const auto t0 = Clock::now();
        // The client's request is timed twice: its longest UI turn, and its whole duration from t0
        // including the decode.
        client.values.push_back(longestTurn([&] {
            auto card = QCoro::waitFor(
                PlayCardDao::loadPlayCard(QStringLiteral("10086521"), QStringLiteral("27730001"), QStringLiteral("2")));
            // decoded turns false for good once any round comes back without an entity or without
            // a video list.
            decoded = decoded && card.entity && card.entity->videoList;
        }));
        clientTotal.values.push_back(msSince(t0));
        // The bare fetch follows in the same round, so the two alternate.
        bare.values.push_back(longestTurn([&] { QCoro::waitFor(transport.send("GET", bareUrl, {})); }));
    }
    std::printf("\nUI thread while the card (%.1f MB) loads, %d alternating rounds:\n", double(answer.size()) / (1024.0 * 1024.0),
                kRounds);
    std::printf("  client card request      longest turn median %6.1f ms  worst %6.1f ms  (request %.0f ms median)%s\n",
                client.median(), client.worst(), clientTotal.median(), decoded ? "" : " (NOT DECODED)");
    std::printf("  bare fetch + parse       longest turn median %6.1f ms  worst %6.1f ms\n", bare.median(), bare.worst());
    // The target is judged on the worst round against 16 ms.
    std::printf("  UI-thread wait <= 16 ms including the decode: target %s\n", client.worst() <= 16.0 ? "met" : "missed");
}

} // namespace

// The organization and application names are set before anything reads the standard paths, which
// depend on them.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktopBench"));
    // The decoder's diagnostics are discarded so they do not mix with the printed figures.
    JsonConvert::setDiagnosticSink([](jsonconv::Diagnostic, const QString&) {});
    benchmark::Initialize(&argc, argv);
    // Initialize takes the benchmark's own flags out of argv; anything left over is reported and
    // ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("play card: %d episodes, %.1f MB of JSON text\n", kEpisodes,
                double(cardText().size()) / (1024.0 * 1024.0));
    // The Google Benchmark figures print first; the alternating rounds and the UI-thread wait
    // follow.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    alternatingDecode();
    uiThreadWait();
    return 0;
}
