/*
 * Answers the search service's suggestion and result requests, the dynamic API's search
 * recommendations and the per-year issue lists of variety shows, all generated from a fixed
 * catalogue of ten albums. Result row i takes album i modulo the catalogue size and gets the aid
 * 880100 + i, and its name is changed so that it contains the query. varietyAnswer uses the same
 * index scheme to map an aid back to its album. Replies are built as Boost.JSON objects and
 * serialized through jsonReply. registerSearchEndpoints fetches the handlers already routed at its
 * shared paths, so it must run after them and passes them every request that is not its own.
 */
#include "endpoints_search.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QStringList>
#include <boost/json.hpp>

namespace standin {

namespace {

using json = boost::json::value;
using object = boost::json::object;
using array = boost::json::array;

Reply jsonReply(const json& body) { return Reply::json(QByteArray::fromStdString(boost::json::serialize(body))); }
std::string u(const QString& text) { return text.toStdString(); }

// The scheme is always plain http and the host comes from the request's Host header, so picture
// addresses point back at whatever name and port the client used. An absent header leaves only the
// scheme.
QString origin(const Request& r) { return QStringLiteral("http://") + QString::fromLatin1(r.header("Host")); }
// For example, shape "portrait" and n 3 give <origin>/images/poster_portrait_3.png.
QString picture(const Request& r, const char* shape, int n)
{
    return origin(r) + QStringLiteral("/images/poster_%1_%2.png").arg(QLatin1String(shape)).arg(n);
}

// One catalogue row. Its text fields are UTF-8 C strings copied into replies as they are; episodes
// and paid also drive the generated episode and issue lists.
struct Album {
    const char* name;
    const char* category; // id as text
    const char* categoryName;
    const char* subCategoryName;
    int episodes;    // entries of vidEpisode (issues of a variety show)
    int paid;        // pay entries
    bool ended;
    const char* releaseDate;
    const char* directory;
    const char* starring;
    const char* shortDesc;
    const char* subSrc;
    const char* src;
    const char* playMark;
    const char* ispay;
};

// The catalogue the results come from: series (long, short, 17 and 16 episodes), films, variety
// shows with issues (several years, one year), children's shows, documentaries.
const std::vector<Album>& catalogue()
{
    // Built once, on first use. albumAt and aidOf both index into this list, so reordering it
    // changes which album every generated aid stands for.
    static const std::vector<Album> list = {
        {"梧巷", "2", "电视剧", "剧情,年代,都市", 30, 3, true, "2023", "欧阳澈", "顾言,苏念安,叶蓁",
         "上世纪九十年代的上海，阿岚在长乐街上闯出一片天地。", "vora", "1", "1", "1"},
        {"田园的日子 第八季", "11", "综艺", "真人秀,生活", 12, 0, false, "2024", "魏承宇", "许川,乔木",
         "小竹院迎来新客人，一起劳作、做饭、聊天。", "vora", "1", "0", "0"},
        {"梧巷 粤语版", "2", "电视剧", "剧情,年代", 17, 2, true, "2024", "欧阳澈", "顾言,苏念安",
         "", "huashiwangju", "2", "0", "0"},
        {"远星方舟2", "1", "电影", "科幻,灾难", 1, 0, true, "2023", "祁凡", "韩峥,程远山,宋秉文",
         "恒星即将熄灭，人类驾驶方舟驶向遥远的星海。", "vora", "1", "0", "1"},
        {"疾潮", "2", "电视剧", "犯罪,悬疑", 39, 10, true, "2023", "葛望舒", "邱峰,罗守仁,安若彤",
         "一场跨越二十年的正邪较量。", "nets", "2", "0", "1"},
        {"小象校车 儿歌", "34", "亲子", "儿歌,启蒙", 2, 0, false, "2022", "", "", "", "vora", "1", "0", "0"},
        {"竹影楼", "2", "电视剧", "古装,武侠", 16, 0, true, "2023", "聂澄", "时屿,温景行", "江湖神医竹影客的故事。",
         "vora", "1", "0", "0"},
        {"灶台边的味道", "16", "纪录片", "美食,人文", 7, 0, true, "2012", "吕知味", "孔声远",
         "从中华美食看中国人的生活。", "vora", "1", "0", "0"},
        {"一起跑 第十二季", "11", "综艺", "竞技,户外", 4, 0, false, "2024", "", "钟岳,程骁,林鹿",
         "兄弟团再出发。", "vora", "1", "1", "0"},
        {"西京千重山", "1", "电影", "动画,历史", 1, 1, true, "2023", "苗秋实", "孙天朗,岳振宁",
         "战乱平息后，老画师回忆与故友的一生。", "vora", "1", "0", "1"},
    };
    return list;
}

// Categories 11 and 34 are treated as issue-based shows: their rows list issues in videoList
// instead of numbered episodes, and the recommendation labels count issues.
bool isVariety(const Album& a) { return QLatin1String(a.category) == QLatin1String("11") || QLatin1String(a.category) == QLatin1String("34"); }

// Result index 3 gives aid "880103"; varietyAnswer inverts this by subtracting 880100.
QString aidOf(int index) { return QString::number(880100 + index); }

// The catalogue's album behind result `index` (the catalogue repeats past its end).
const Album& albumAt(int index)
{
    const auto& all = catalogue();
    // With ten albums, index 12 yields album 2. Every caller passes an index of zero or more.
    return all[size_t(index % int(all.size()))];
}

// Page `n` of results: albums of the catalogue matching `query` first, then the rest renamed so
// that every row carries the query.
object album(const Request& r, int index, const QString& query)
{
    const Album& a = albumAt(index);
    // round counts how many times the catalogue has wrapped. Index 12 is round 1, so its name
    // gains " 第2部" and repeated albums stay distinct.
    const int round = index / int(catalogue().size());
    QString name = QString::fromUtf8(a.name);
    // A name that already contains the query is kept. Otherwise the query is put in front: query 海
    // turns 梧巷 into "海 梧巷".
    if (!name.contains(query)) name = query + QStringLiteral(" ") + name;
    if (round > 0) name += QStringLiteral(" 第%1部").arg(round + 1);
    const QString aid = aidOf(index);
    object out;
    out["subSrc"] = a.subSrc;
    out["isEnd"] = a.ended ? "1" : "0";
    out["aid"] = u(aid);
    out["episodes"] = std::to_string(a.episodes);
    object pay;
    // Platform 141001 is always marked. 141015 is marked only when the album's ispay is "1" and is
    // an empty string otherwise.
    pay["141001"] = "1";
    pay["141015"] = QLatin1String(a.ispay) == QLatin1String("1") ? "1" : "";
    out["payPlatform"] = pay;
    out["categoryName"] = a.categoryName;
    out["releaseDate"] = a.releaseDate;
    // The service marks the matched text with U+0001 and U+0002.
    out["name"] = u(QString(name).replace(query, QChar(1) + query + QChar(2)));
    out["src"] = a.src;
    out["playMark"] = a.playMark;
    out["shortDesc"] = a.shortDesc;
    // Variety rows leave nowEpisodes empty; all other rows repeat the episode count.
    out["nowEpisodes"] = isVariety(a) ? std::string() : std::to_string(a.episodes);
    out["category"] = a.category;
    out["dataType"] = "1";
    out["directory"] = a.directory;
    out["poster"] = u(picture(r, "portrait", index));
    out["ispay"] = a.ispay;
    out["starring"] = a.starring;
    // Every seventh index starting at 3 (3, 10, 17, ...) is flagged as homemade.
    out["isHomemade"] = index % 7 == 3 ? 1 : 0;
    out["subCategoryName"] = a.subCategoryName;
    if (isVariety(a)) {
        array issues;
        // Issues run newest first. With 12 episodes and aid 880101, the first issue is 第12期 with
        // vid "v880101-12" and the last is 第1期.
        for (int k = 0; k < a.episodes; ++k) {
            object issue;
            issue["name"] = u(QStringLiteral("第%1期 %2").arg(a.episodes - k).arg(QStringLiteral("嘉宾齐聚 笑料不断")));
            issue["vid"] = u(QStringLiteral("v%1-%2").arg(aid).arg(a.episodes - k));
            issue["releaseDate"] = "2024-06-01";
            issues.push_back(issue);
        }
        out["videoList"] = issues;
        out["vidEpisode"] = "";
        out["payEpisode"] = "";
    } else {
        QStringList entries, paid;
        // Each entry is the episode number, a dash, then the aid followed by the episode padded to
        // three digits: episode 2 of aid 880100 is "2-880100002".
        for (int k = 1; k <= a.episodes; ++k) entries.append(QStringLiteral("%1-%2%3").arg(k).arg(aid).arg(k, 3, 10, QLatin1Char('0')));
        // The last `paid` episodes are the paid ones: 30 episodes with 3 paid give "28,29,30", and
        // paid 0 leaves the list empty.
        for (int k = a.episodes - a.paid + 1; k <= a.episodes; ++k) paid.append(QString::number(k));
        out["vidEpisode"] = u(entries.join(QLatin1Char(',')));
        out["payEpisode"] = u(paid.join(QLatin1Char(',')));
    }
    return out;
}

constexpr int kTotal = 57; // more than a page: the answer says so

Reply searchAnswer(const Request& r)
{
    const QString query = r.queryValue(QStringLiteral("wd"));
    const auto pairs = r.queryPairs();
    // cg is checked for presence as well as value. An absent cg and an empty cg both leave results
    // unfiltered; only a present cg of "5" fails with 500.
    const bool hasCg = std::any_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == QLatin1String("cg"); });
    const QString cg = r.queryValue(QStringLiteral("cg"));
    if (hasCg && cg == QLatin1String("5")) return Reply::text("category unavailable", 500);
    object body;
    array navi;
    auto naviEntry = [](const char* name, int category, int count) {
        object e;
        e["dt"] = 1;
        e["categoryName"] = name;
        e["category"] = category;
        e["count"] = count;
        return e;
    };
    array albums;
    // A query containing 无结果 yields a single navigation entry with count 0 and no rows.
    if (query.contains(QStringLiteral("无结果"))) {
        navi.push_back(naviEntry("电视剧", 2, 0));
    } else {
        for (const auto& [name, category, count] : std::initializer_list<std::tuple<const char*, int, int>>{
                 {"电视剧", 2, 24}, {"综艺", 11, 12}, {"电影", 1, 9}, {"动漫", 5, 4}, {"纪录片", 16, 5}, {"亲子", 34, 3}})
            navi.push_back(naviEntry(name, category, count));
        // ps defaults to 20 when it is absent, non-numeric or not positive, and pn below 1 becomes
        // page 1. With ps 20, page 3 starts at index 40 and stops at kTotal, which gives 17 rows.
        const int size = r.queryValue(QStringLiteral("ps")).toInt() > 0 ? r.queryValue(QStringLiteral("ps")).toInt() : 20;
        const int page = std::max(1, r.queryValue(QStringLiteral("pn")).toInt());
        for (int i = (page - 1) * size, n = 0; i < kTotal && n < size; ++i) {
            object a = album(r, i, query);
            const QString category = QString::fromStdString(std::string(a["category"].as_string()));
            // A filtered-out row still advances i but not n. A filtered page therefore scans on
            // until it has size matches or passes kTotal, and its rows keep the aids of their
            // unfiltered indexes.
            if (hasCg && !cg.isEmpty() && category != cg) continue;
            albums.push_back(a);
            ++n;
        }
    }
    body["album_list"] = albums;
    body["navi_list"] = navi;
    // Both counts report kTotal whenever any row was produced, whatever the page or category
    // filter.
    body["album_count"] = albums.empty() ? 0 : kTotal;
    body["data_count"] = albums.empty() ? 0 : kTotal;
    body["eid"] = "standin-search";
    return jsonReply(body);
}

Reply suggestAnswer(const Request& r)
{
    const QString q = r.queryValue(QStringLiteral("q"));
    object body;
    body["eid"] = "standin-sug";
    array list;
    // Five suggestions are built from the query itself, with aids 880100 to 880104. An empty
    // query, or one containing 无结果, returns an empty data_list.
    if (!q.isEmpty() && !q.contains(QStringLiteral("无结果"))) {
        const QStringList names{q, q + QStringLiteral(" 第二季"), q + QStringLiteral(" 幕后花絮"),
                                QStringLiteral("经典") + q, QStringLiteral("电影版 ") + q};
        for (int i = 0; i < names.size(); ++i) {
            object e;
            e["name"] = u(names[i]);
            e["aid"] = 880100 + i;
            e["category"] = "2";
            list.push_back(e);
        }
    }
    body["data_list"] = list;
    return jsonReply(body);
}

Reply guessLikeAnswer(const Request& r)
{
    array data;
    // Twelve entries against ten albums: entries 10 and 11 repeat the first two albums under aids
    // 880110 and 880111.
    for (int i = 0; i < 12; ++i) {
        const Album& a = albumAt(i);
        object e;
        e["aid"] = u(aidOf(i));
        e["cid"] = a.category;
        e["title"] = a.name;
        // An album whose starring string is empty falls back to its subcategory names.
        e["subTitle"] = a.starring[0] ? a.starring : a.subCategoryName;
        // Variety albums get an update-to-issue label, ended series a total-episode label and
        // running series an update-to-episode label.
        e["bottomRight"] = isVariety(a) ? u(QStringLiteral("更新至第%1期").arg(a.episodes))
                                        : u(a.ended ? QStringLiteral("全%1集").arg(a.episodes)
                                                    : QStringLiteral("更新至%1集").arg(a.episodes));
        e["pic34"] = u(picture(r, "portrait", 40 + i));
        data.push_back(e);
    }
    object body;
    body["data"] = data;
    body["totalCount"] = int(data.size());
    object out;
    out["body"] = body;
    out["header"] = object{{"status", "1"}, {"markid", "standin"}};
    return jsonReply(out);
}

// Issues of a variety show of the results, by year; "" is the newest year.
std::optional<Reply> varietyAnswer(const Request& r)
{
    const QString pid = r.queryValue(QStringLiteral("pid"));
    // Only pids in the search aid range are answered here; any other pid returns nullopt so the
    // wrapped handler serves it. A pid such as "8801", or one that is not numeric, converts to a
    // value below 880100 and is rejected by the index check.
    if (!pid.startsWith(QLatin1String("8801"))) return std::nullopt;
    const int index = pid.toInt() - 880100;
    if (index < 0) return std::nullopt;
    const Album& a = albumAt(index);
    // A show of one year (the children's songs) and shows of three.
    const QStringList years = QLatin1String(a.category) == QLatin1String("34")
                                  ? QStringList{QStringLiteral("2022")}
                                  : QStringList{QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("2022")};
    QString year = r.queryValue(QStringLiteral("year"));
    // Without a year, the newest listed year is used. A year that is not in the list leaves every
    // year's array empty.
    if (year.isEmpty()) year = years.first();
    object list;
    // Every year appears as a key, but only the selected year holds issues, twelve of them
    // numbered 12 down to 1.
    for (const QString& y : years) {
        array issues;
        if (y == year) {
            for (int k = 12; k >= 1; --k) {
                object issue;
                issue["vid"] = u(QStringLiteral("v%1-%2-%3").arg(pid, y).arg(k));
                issue["pid"] = u(pid);
                issue["subTitle"] = u(QStringLiteral("%1年 第%2期 %3").arg(y).arg(k).arg(QString::fromUtf8(a.name)));
                issue["releaseDate"] = u(QStringLiteral("%1-%2-01").arg(y).arg(k, 2, 10, QLatin1Char('0')));
                // Play counts grow with issue and year: issue 3 of 2024 gives 123456*3 + 24*1000 =
                // 394368.
                issue["playCount"] = std::to_string(123456LL * k + (y.toInt() - 2000) * 1000);
                issue["picAll"] = object{{"400*225", u(picture(r, "landscape", k))}};
                issues.push_back(issue);
            }
        }
        list[u(y)] = issues;
    }
    // varietyShow sits beside the year keys in the same object.
    list["varietyShow"] = "1";
    object body;
    body["videoList"] = list;
    body["style"] = "3";
    object out;
    out["header"] = object{{"status", "1"}, {"error", object{{"code", 0}, {"content", ""}}}};
    out["body"] = body;
    return jsonReply(out);
}

} // namespace

void registerSearchEndpoints(Server& server)
{
    // The client's addresses begin their paths with two slashes (its base address ends with
    // one); Qt's HTTP layer collapses them on the way, so both forms are answered.
    for (const QString& prefix : {QStringLiteral("//zomir"), QStringLiteral("/zomir")}) {
        server.route("GET", prefix + QStringLiteral("/apisuggest_json.so"), suggestAnswer);
        server.route("GET", prefix + QStringLiteral("/apiso_json.so"), searchAnswer);
    }
    // The handler registered earlier for GET on this path is captured before the new route shadows
    // it. Being later and exact, the new route wins in findRoute.
    Server::Handler dynamic = server.handler("GET", QStringLiteral("/android/dynamic.php"));
    // Registered for every method. Only act=searchrecommend is answered here; every other request
    // goes to the captured GET handler, or gets 404 if there was none.
    server.route("*", QStringLiteral("/android/dynamic.php"), [dynamic](const Request& r) {
        if (r.queryValue(QStringLiteral("act")) == QLatin1String("searchrecommend")) return guessLikeAnswer(r);
        return dynamic ? dynamic(r) : Reply::text("not found", 404);
    });
    Server::Handler vlist = server.handler("GET", QStringLiteral("/play/vlist"));
    server.route("GET", QStringLiteral("/play/vlist"), [vlist](const Request& r) {
        // The issue list is answered here only when apiTkValid accepts the request and the pid
        // belongs to the search catalogue. Everything else falls through to the previous handler.
        if (apiTkValid(r))
            if (std::optional<Reply> answer = varietyAnswer(r)) return *answer;
        return vlist ? vlist(r) : Reply::text("not found", 404);
    });
}

} // namespace standin
