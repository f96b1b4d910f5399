/*
 * Issues the side panel's GET requests and turns their JSON into entities. Each request awaits the
 * device id, builds its query and awaits the shared ApiBase; the card and page loads then pass the
 * body to decodeOnWorker, which decodes it on a QtConcurrent thread and resumes the coroutine with
 * a Decoded result. The recommendation is decoded on the calling coroutine instead.
 */
#include "player/dao/play_card_dao.h"

#include "api/api_base.h"
#include "api/service/app_api_service.h"
#include "base/service_config.h"
#include "base/user_info_server.h"
#include "tools/log.h"
#include "tools/util.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Turns UTF-8 literals, the Chinese log text included, into QString.
QString s(const char* text) { return QString::fromUtf8(text); }

// Decodes a body on a worker: a large card takes tens of milliseconds to turn into entities.
template <typename T, typename Decode>
QCoro::Task<PlayCardDao::Decoded<T>> decodeOnWorker(ApiBaseModel model, Decode decode)
{
    PlayCardDao::Decoded<T> out;
    // A missing or non-object body returns hasBody false with no entity.
    if (!model.body || !model.body->is_object()) co_return out;
    out.hasBody = true;
    // The body is moved into the task, so the worker owns it; mutable lets a decoder move out of
    // it in turn.
    auto decoded = QtConcurrent::run([body = std::move(*model.body), decode]() mutable -> std::optional<T> {
        try {
            return decode(body);
        } catch (const std::exception&) {
            // Counts as an answer without the entity; nothing throws across the event loop.
            return std::nullopt;
        }
    });
    // Resumes once the future finishes; a decoder exception arrives as an empty entity with
    // hasBody still true.
    out.entity = co_await decoded;
    co_return out;
}

template <typename T> std::optional<T> videoListOf(const JsonValue& body, T (*decode)(const JsonValue&))
{
    const JsonValue* list = jsonv::find(body, "videoList");
    // No "videoList" key gives an empty entity, which the caller sees as hasBody true without an
    // entity.
    if (!list) return std::nullopt;
    return decode(*list);
}
} // namespace

QCoro::Task<PlayCardDao::Decoded<PlayCardBody>> PlayCardDao::loadPlayCard(QString pid, QString vid, QString cid)
{
    ApiBaseModel model = co_await loadPlayCardData(std::move(pid), std::move(vid), std::move(cid));
    co_return co_await decodeOnWorker<PlayCardBody>(std::move(model), [](JsonValue& body) {
        // decodePlayCard takes the body by rvalue, so this decoder moves it out of the worker's
        // copy.
        return std::optional<PlayCardBody>(decodePlayCard(std::move(body)));
    });
}

PlayCardBody PlayCardDao::decodePlayCard(JsonValue&& body)
{
    PlayCardBody card = PlayCardBody::fromJson(std::move(body));
    // buildModels runs here, on the worker, only when the card has a video list.
    if (card.videoList) card.videoList->buildModels();
    return card;
}

QCoro::Task<PlayCardDao::Decoded<PlayCardVideoListModel>> PlayCardDao::getEpisodePage(int page, QString pid)
{
    ApiBaseModel model = co_await getEpisodeVListUrl(page, std::move(pid));
    co_return co_await decodeOnWorker<PlayCardVideoListModel>(std::move(model), [](const JsonValue& body) {
        return videoListOf<PlayCardVideoListModel>(
            body, [](const JsonValue& list) { return PlayCardVideoListModel::fromJson(list); });
    });
}

QCoro::Task<PlayCardDao::Decoded<PlayCardVarityShowVideoListModel>> PlayCardDao::getPeriodsPage(QString pid,
                                                                                               QString year)
{
    ApiBaseModel model = co_await getPeriodsVListUrl(std::move(pid), std::move(year));
    co_return co_await decodeOnWorker<PlayCardVarityShowVideoListModel>(std::move(model), [](const JsonValue& body) {
        return videoListOf<PlayCardVarityShowVideoListModel>(
            body, &PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict);
    });
}

QCoro::Task<ApiBaseModel> PlayCardDao::loadPlayCardData(QString pid, QString vid, QString cid)
{
    const QString devid = co_await Util::getDeiviceId();
    // zid is always sent, with an empty value.
    const ParamMap query{{s("pid"), pid}, {s("devid"), devid}, {s("uid"), UserInfoServer::getUid()},
                         {s("vid"), vid}, {s("zid"), QString()}, {s("cid"), cid}};
    ApiBaseModel model = co_await ApiBase::sharedInstance().get(AppApiService::baseURL() + s("/play/cards"), query);
    Log::d(s("请求play/cards接口返回:") + model.content);
    co_return model;
}

QCoro::Task<ApiBaseModel> PlayCardDao::getEpisodeVListUrl(int page, QString pid)
{
    const QString devid = co_await Util::getDeiviceId();
    Log::d(s("请求(剧集)分页接口..."));
    // The caller numbers the pages; each asks for kPageSize, 50, items.
    const ParamMap query{{s("pid"), pid}, {s("devid"), devid}, {s("pagenum"), QString::number(page)},
                         {s("pagesize"), QString::number(kPageSize)}};
    co_return co_await ApiBase::sharedInstance().get(AppApiService::baseURL() + s("/play/vlist"), query);
}

QCoro::Task<ApiBaseModel> PlayCardDao::getPeriodsVListUrl(QString pid, QString year)
{
    const QString devid = co_await Util::getDeiviceId();
    Log::d(s("请求(期数)分页接口..."));
    // month is fixed at 1, so only year varies between requests.
    const ParamMap query{{s("pid"), pid}, {s("devid"), devid}, {s("year"), year}, {s("month"), s("1")}};
    co_return co_await ApiBase::sharedInstance().get(AppApiService::baseURL() + s("/play/vlist"), query);
}

QCoro::Task<std::optional<PlayerRecommendEntity>> PlayCardDao::getBackRecomendData(QString cid, QString pid,
                                                                                  QString vid)
{
    const QString devid = co_await Util::getDeiviceId();
    Log::d(s("请求后推荐数据接口..."));
    const ParamMap query{{s("mod"), s("mob")}, {s("ctl"), s("playrecommend")}, {s("act"), s("index")},
                         {s("devid"), devid},  {s("uid"), UserInfoServer::getUid()}, {s("pid"), pid},
                         {s("cid"), cid},      {s("vid"), vid}};
    // Goes to the recommend host rather than AppApiService's base URL, with the route carried in
    // the mod, ctl and act parameters.
    const QString host = ServiceConfig::instance().host(ServiceConfig::Host::Recommend);
    const ApiBaseModel model = co_await ApiBase::sharedInstance().get(host + s("/android/dynamic.php"), query);
    // No body gives nullopt; a present body is decoded here, without the object check the other
    // loads make.
    if (!model.body) co_return std::nullopt;
    co_return PlayerRecommendEntity::fromJson(*model.body);
}
