/*
 * Generates the catalogue answers the client draws: channel pages, three kinds of sub-channel
 * page, paged album listings and daily rankings. The content is deterministic. An index n picks
 * the title and subtitle by modulo over two fixed lists, the ids by offset from fixed bases, and
 * the badges by n modulo 3, 4 and 5, so a repeated request gets the same cards. Picture addresses
 * are built from the request's Host header, so the client fetches them back from this same server.
 * A test can replace any channel page wholesale with setChannelPageAnswer, which
 * catalogueChannelPage consults before generating anything.
 */
#include "endpoints_catalogue.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace standin {

namespace {

// Where pictures are fetched from: the address the client reached this service at.
struct Origin {
    QString value;
    explicit Origin(const Request& r) : value(QStringLiteral("http://") + QString::fromLatin1(r.header("Host"))) {}
};

const QStringList& titles()
{
    // 32 titles; every use picks one with n modulo the list size, so n and n+32 share a title.
    static const QStringList list = {
        QStringLiteral("梧巷"), QStringLiteral("疾潮"), QStringLiteral("迟来的雪季"), QStringLiteral("安平岁 第二季"),
        QStringLiteral("远星方舟2"), QStringLiteral("雪满城"), QStringLiteral("烟火巷"), QStringLiteral("晶环"),
        QStringLiteral("去看海的小镇"), QStringLiteral("竹影楼"), QStringLiteral("云中书"), QStringLiteral("田园的日子 第八季"),
        QStringLiteral("一起跑 第十二季"), QStringLiteral("纸上奇谭"), QStringLiteral("灶台边的味道"), QStringLiteral("我在老城修古钟"),
        QStringLiteral("背水一搏"), QStringLiteral("天机第一部"), QStringLiteral("失踪的船"), QStringLiteral("西京千重山"),
        QStringLiteral("玉簪谣"), QStringLiteral("茶香记"), QStringLiteral("回环"), QStringLiteral("无声的巷口"),
        QStringLiteral("沙洲暖"), QStringLiteral("星火年华"), QStringLiteral("老屋往事"), QStringLiteral("青锋录"),
        QStringLiteral("长川逐浪"), QStringLiteral("云起西岭"), QStringLiteral("霜里孤剑行"), QStringLiteral("月兰引")};
    return list;
}

const QStringList& subtitles()
{
    // 8 subtitles, picked the same way with n modulo 8, so they cycle independently of the titles.
    static const QStringList list = {
        QStringLiteral("沪上往事 繁华落尽"), QStringLiteral("缉凶除恶 正邪较量"), QStringLiteral("东北小城 悬疑往事"),
        QStringLiteral("林舟归来 再入京都"), QStringLiteral("星际航道 人类命运"), QStringLiteral("家国大义 忠魂不灭"),
        QStringLiteral("平凡人生 烟火人间"), QStringLiteral("宇宙社会 寂静星海")};
    return list;
}

QJsonDocument::JsonFormat compact() { return QJsonDocument::Compact; }

QByteArray envelope(const QJsonValue& body)
{
    QJsonObject out{{QStringLiteral("header"), QJsonObject{{QStringLiteral("status"), QStringLiteral("1")}}},
                    {QStringLiteral("body"), body}};
    return QJsonDocument(out).toJson(compact());
}

Reply json(const QByteArray& body) { return Reply::json(body); }

QString picture(const Origin& server, const char* shape, int n)
{
    // Example: shape "169" and n 5 give "<origin>/images/poster_169_5.png"; the shape strings used
    // are "sq", "43", "169" and "34".
    return server.value + QStringLiteral("/images/poster_%1_%2.png").arg(QLatin1String(shape)).arg(n);
}

// One block item or carousel item; `n` picks the title and the picture.
QJsonObject item(const Origin& server, int n, const QString& at, const QString& cid, bool portrait = false)
{
    // Example n=33: title index 1, vid "18800033", pid "338033", subtitle index 1, playCount
    // 1000000 + 33*7919 = 1261327.
    const QString title = titles()[n % titles().size()];
    const QString vid = QString::number(18800000 + n);
    const QString pid = QString::number(338000 + n);
    QJsonObject pics{{QStringLiteral("300x300"), picture(server, "sq", n)},
                     {QStringLiteral("400x300"), picture(server, "43", n)},
                     {QStringLiteral("pic169"), picture(server, portrait ? "34" : "169", n)},
                     {QStringLiteral("pic2"), QString()}};
    QJsonObject o{{QStringLiteral("albumType"), QStringLiteral("180001")},
                  {QStringLiteral("at"), at},
                  {QStringLiteral("cid"), cid},
                  {QStringLiteral("nameCn"), title},
                  {QStringLiteral("pageid"), QString()},
                  {QStringLiteral("picList"), pics},
                  {QStringLiteral("pid"), pid},
                  {QStringLiteral("playCount"), 1000000 + n * 7919},
                  {QStringLiteral("subTitle"), subtitles()[n % subtitles().size()]},
                  {QStringLiteral("vid"), vid}};
    // Badges on some cards: a coloured VIP mark, a gold one without colour, an extend mark, a
    // corner text.
    if (n % 4 == 0) {
        // Example n=12: 12%4==0 gives the coloured VIP mark, 12%5==2 gives the extend mark, and
        // 12%3==0 gives the corner text with count 10 + 12%30 = 22.
        o[QStringLiteral("leftSubscipt")] = QStringLiteral("VIP");
        o[QStringLiteral("leftSubsciptColor")] = QStringLiteral("#FFE91808");
    } else if (n % 4 == 1) {
        o[QStringLiteral("leftSubscipt")] = QStringLiteral("独播");
        o[QStringLiteral("leftSubsciptColor")] = QString();
    }
    if (n % 5 == 2) o[QStringLiteral("extendSubscript")] = QStringLiteral("热播");
    // The episode count in the corner text runs from 10 to 39.
    if (n % 3 == 0) o[QStringLiteral("rightCorner")] = QStringLiteral("更新至%1集").arg(10 + n % 30);
    return o;
}

QJsonObject block(const QString& name, const QString& style, const QString& type, const QJsonArray& list)
{
    // redField always starts empty; subChannelPage overwrites it for the filter page.
    return QJsonObject{{QStringLiteral("blockname"), name},
                       {QStringLiteral("contentStyle"), style},
                       {QStringLiteral("contentType"), type},
                       {QStringLiteral("redField"), QJsonArray()},
                       {QStringLiteral("list"), list}};
}

QJsonArray items(const Origin& server, int first, int count, const QString& cid, bool portrait = false)
{
    QJsonArray out;
    // Gives count consecutive cards, starting at index first, each with at "1".
    for (int i = 0; i < count; ++i) out.append(item(server, first + i, QStringLiteral("1"), cid, portrait));
    return out;
}

QJsonObject entrance(const QString& title, const QString& cid, const QString& pageId, bool filter)
{
    // Entrance cards use at "7"; the filter flag becomes "1" in subTitle (empty otherwise), and
    // pageId is empty or one of the sub-channel page ids.
    return QJsonObject{{QStringLiteral("at"), QStringLiteral("7")},
                       {QStringLiteral("cid"), cid},
                       {QStringLiteral("nameCn"), title},
                       {QStringLiteral("pageid"), pageId},
                       {QStringLiteral("subTitle"), filter ? QStringLiteral("1") : QString()}};
}

// Sub-channel pages by page id.
const QString kRankPage = QStringLiteral("90001");
const QString kFilterPage = QStringLiteral("90002");
const QString kBlocksPage = QStringLiteral("90003");

// The rank page gets one style-15 block with no items. The filter page gets one style-2, type-5
// block whose redField names an area filter. Any other id gets two blocks: cards 40–49 and cards
// 50–57, both in channel "2".
QJsonObject subChannelPage(const Origin& server, const QString& pageId)
{
    if (pageId == kRankPage)
        return QJsonObject{{QStringLiteral("block"),
                            QJsonArray{block(QStringLiteral("热播榜"), QStringLiteral("15"), QStringLiteral("1"), {})}}};
    if (pageId == kFilterPage) {
        QJsonObject b = block(QString(), QStringLiteral("2"), QStringLiteral("5"), {});
        b[QStringLiteral("redField")] =
            QJsonArray{QJsonObject{{QStringLiteral("redFieldTypeList"), QStringLiteral("area")},
                                   {QStringLiteral("redFieldDetailList"), QStringLiteral("50001")}}};
        return QJsonObject{{QStringLiteral("block"), QJsonArray{b}}};
    }
    return QJsonObject{
        {QStringLiteral("block"),
         QJsonArray{block(QStringLiteral("口碑佳作"), QStringLiteral("724"), QStringLiteral("1"), items(server, 40, 10, QStringLiteral("2"))),
                    block(QStringLiteral("经典重温"), QStringLiteral("726"), QStringLiteral("1"), items(server, 50, 8, QStringLiteral("2")))}}};
}

QJsonObject channelPage(const Origin& server, const QString& channelId, const QString& pageId)
{
    // A seed from 0 to 16, taken from the page id's hash, so different channel pages start their
    // cards at different titles while the same page id keeps its seed.
    const int seed = qHash(pageId) % 17;
    // An empty channel id falls back to channel "2".
    const QString cid = channelId.isEmpty() ? QStringLiteral("2") : channelId;
    QJsonArray focus;
    // Three carousel cards, seed to seed+2; the fourth below is an at "7" entrance whose subTitle
    // "1" marks it as a filter entrance, as entrance() does.
    for (int i = 0; i < 3; ++i) focus.append(item(server, seed + i, QStringLiteral("1"), cid));
    // A carousel entrance to the filter page of the series channel.
    QJsonObject filterFocus = item(server, seed + 3, QStringLiteral("7"), QStringLiteral("2"));
    filterFocus[QStringLiteral("subTitle")] = QStringLiteral("1");
    focus.append(filterFocus);

    QJsonArray entrances{entrance(QStringLiteral("全部剧集"), QStringLiteral("2"), QString(), true),
                         entrance(QStringLiteral("VIP片库"), QStringLiteral("1003"), QString(), true),
                         entrance(QStringLiteral("热播榜"), QStringLiteral("2"), kRankPage, false),
                         entrance(QStringLiteral("内地剧场"), QStringLiteral("2"), kFilterPage, false),
                         entrance(QStringLiteral("口碑佳作"), QStringLiteral("2"), kBlocksPage, false)};
    // Adds four generic entrances, numbered 1 to 4, all leading to the blocks page, for nine
    // entrances in total.
    for (int i = 0; i < 4; ++i)
        entrances.append(entrance(QStringLiteral("分类%1").arg(i + 1), QStringLiteral("2"), kBlocksPage, false));

    // Three ordinary cards, then two fixed cards with at "12" and "11", whose pictures use the
    // fixed indices 99 and 98.
    QJsonArray offers = items(server, seed + 30, 3, cid);
    offers.append(QJsonObject{{QStringLiteral("at"), QStringLiteral("12")},
                              {QStringLiteral("nameCn"), QStringLiteral("开通会员")},
                              {QStringLiteral("subTitle"), QStringLiteral("尊享海量大片")},
                              {QStringLiteral("picList"), QJsonObject{{QStringLiteral("pic169"), picture(server, "169", 99)}}}});
    offers.append(QJsonObject{{QStringLiteral("at"), QStringLiteral("11")},
                              {QStringLiteral("nameCn"), QStringLiteral("会员专区")},
                              {QStringLiteral("subTitle"), QStringLiteral("更多会员大片")},
                              {QStringLiteral("picList"), QJsonObject{{QStringLiteral("pic169"), picture(server, "169", 98)}}}});

    // Example seed 3: cards 3–14, then portrait cards 15–24, 8–10, portrait cards 23–32 and 11–18.
    // The ranges overlap, so some titles appear in more than one block.
    QJsonArray blocks{
        block(QString(), QStringLiteral("63"), QStringLiteral("1"), entrances),
        block(QStringLiteral("热播推荐"), QStringLiteral("724"), QStringLiteral("1"), items(server, seed, 12, cid)),
        block(QStringLiteral("独家放送"), QStringLiteral("725"), QStringLiteral("1"), items(server, seed + 12, 10, cid, true)),
        block(QStringLiteral("精彩专题"), QStringLiteral("723"), QStringLiteral("1"), items(server, seed + 5, 3, cid)),
        block(QStringLiteral("猜你喜欢"), QStringLiteral("727"), QStringLiteral("1"), items(server, seed + 20, 10, cid, true)),
        block(QStringLiteral("会员尊享"), QStringLiteral("726"), QStringLiteral("1"), offers),
        block(QStringLiteral("经典好剧"), QStringLiteral("728"), QStringLiteral("1"), items(server, seed + 8, 8, cid)),
        // Dropped by the client: no items.
        block(QStringLiteral("即将上线"), QStringLiteral("724"), QStringLiteral("1"), QJsonArray())};
    // bootimg is always an empty array.
    return QJsonObject{{QStringLiteral("block"), blocks}, {QStringLiteral("bootimg"), QJsonArray()},
                       {QStringLiteral("focus"), focus}};
}

// "…/cg/<cid>/<conditions>/ph/…/pn/<page>/…": the pieces a listing answer depends on.
QJsonObject albumPage(const Origin& server, const QString& path)
{
    // The first capture takes the cid up to the next slash; the greedy second capture takes
    // everything up to the last "/ph/".
    static const QRegularExpression cgRe(QStringLiteral("/cg/([^/]*)/(.*)/ph/"));
    static const QRegularExpression pnRe(QStringLiteral("/pn/(\\d+)/"));
    const auto cg = cgRe.match(path);
    // A path without "/pn/<digits>/" gives page 0, which fails the page >= 1 test below, so the
    // answer has no albums but still reports 80.
    const int page = pnRe.match(path).captured(1).toInt();
    const QString cid = cg.captured(1);
    const QString conditions = cg.captured(2);
    // Page 1 covers indices 0–31, page 2 covers 32–63, page 3 covers 64–79 (16 albums), and page 4
    // and later are empty.
    constexpr int pageSize = 32, total = 80;
    QJsonArray albums;
    const int first = (page - 1) * pageSize;
    // The offset shifts which titles a filter choice shows, from 0 to 22. The number in the name
    // uses i+1, the position in the listing, not n.
    const int offset = int(qHash(conditions) % 23);
    for (int i = first; i < qMin(total, first + pageSize) && page >= 1; ++i) {
        const int n = offset + i;
        QJsonObject a{{QStringLiteral("aid"), QString::number(338000 + n)},
                      {QStringLiteral("cid"), cid},
                      {QStringLiteral("vid"), QString::number(18800000 + n)},
                      {QStringLiteral("name"), QStringLiteral("%1 %2").arg(titles()[n % titles().size()]).arg(i + 1)},
                      {QStringLiteral("subname"), subtitles()[n % subtitles().size()]},
                      {QStringLiteral("images"),
                       QJsonObject{{QStringLiteral("400*300"), picture(server, "43", n)},
                                   {QStringLiteral("pic169"), picture(server, "169", n)}}},
                      {QStringLiteral("play"), QStringLiteral("1")}};
        // Listing albums carry only two badges: a VIP mark when n%4==0, and a complete-series
        // corner with 20 + n%20 episodes when n%3==0.
        if (n % 4 == 0) {
            a[QStringLiteral("leftSubscipt")] = QStringLiteral("VIP");
            a[QStringLiteral("leftSubsciptColor")] = QStringLiteral("#FFE91808");
        }
        if (n % 3 == 0) a[QStringLiteral("rightCorner")] = QStringLiteral("全%1集").arg(20 + n % 20);
        albums.append(a);
    }
    return QJsonObject{{QStringLiteral("album_list"), albums}, {QStringLiteral("album_count"), QString::number(total)}};
}

QJsonObject ranking(const Origin& server, const QString& cid)
{
    QJsonArray list;
    for (int i = 0; i < 20; ++i) {
        // n runs 1, 4, 7 … 58, and entries are marked TOP1 to TOP20. The cid comes from the path
        // and is empty when the path has no "/cid/<x>/" segment.
        const int n = i * 3 + 1;
        list.append(QJsonObject{
            {QStringLiteral("pid"), QString::number(338000 + n)},
            {QStringLiteral("cid"), cid},
            {QStringLiteral("name"), titles()[n % titles().size()]},
            {QStringLiteral("subname"), subtitles()[n % subtitles().size()]},
            {QStringLiteral("picall"), QJsonObject{{QStringLiteral("400*225"), picture(server, "169", n)}}},
            {QStringLiteral("extendSubscript"), QStringLiteral("TOP%1").arg(i + 1)}});
    }
    return QJsonObject{{QStringLiteral("list"), list}};
}

QHash<QString, QByteArray>& pageAnswers()
{
    // Forced bodies keyed by page id, with "" standing for the home channel; they live for the
    // whole process until removed.
    static QHash<QString, QByteArray> answers;
    return answers;
}

} // namespace

void setChannelPageAnswer(const QString& pageId, const QByteArray& body)
{
    // An empty body deletes the override instead of storing an empty answer.
    if (body.isEmpty()) pageAnswers().remove(pageId);
    else pageAnswers().insert(pageId, body);
}

Reply catalogueChannelPage(const Request& r)
{
    const Origin server(r);
    const QString ctl = r.queryValue(QStringLiteral("ctl"));
    // home55 ignores any pageid and always uses the key "", while channelindex55 uses its pageid
    // as the key.
    const QString answerKey = ctl == QLatin1String("home55") ? QString() : r.queryValue(QStringLiteral("pageid"));
    if (pageAnswers().contains(answerKey)) return json(pageAnswers().value(answerKey));
    // The home channel is generated as channel "3000", seeded from the page id "1003000".
    if (ctl == QLatin1String("home55")) return json(envelope(channelPage(server, QStringLiteral("3000"), QStringLiteral("1003000"))));
    const QString pageId = r.queryValue(QStringLiteral("pageid"));
    if (pageId == kRankPage || pageId == kFilterPage || pageId == kBlocksPage)
        return json(envelope(subChannelPage(server, pageId)));
    // The channel's id rides in its page id ("100" + cid, or "1" + cid + "000" for VIP).
    QString cid = pageId.startsWith(QLatin1String("100")) ? pageId.mid(3) : QStringLiteral("2");
    if (pageId == QLatin1String("1001000")) cid = QStringLiteral("1000");
    return json(envelope(channelPage(server, cid, pageId)));
}

void registerCatalogueEndpoints(Server& server)
{
    server.route("GET", QStringLiteral("/android/mod/mob/ctl/listalbum60/*"), [](const Request& r) {
        // Both routes check the API signature themselves and answer "{}" with 403 on failure.
        if (!apiTkValid(r)) return Reply::json("{}", 403);
        return json(envelope(albumPage(Origin(r), r.path)));
    });
    server.route("GET", QStringLiteral("/android/mod/mob/ctl/dayplaytop/*"), [](const Request& r) {
        if (!apiTkValid(r)) return Reply::json("{}", 403);
        static const QRegularExpression cidRe(QStringLiteral("/cid/([^/]*)/"));
        // The cid is the text between "/cid/" and the next slash, and is empty when the path has
        // no such segment.
        return json(envelope(ranking(Origin(r), cidRe.match(r.path).captured(1))));
    });
}

} // namespace standin
