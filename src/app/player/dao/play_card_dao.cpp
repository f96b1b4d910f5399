#include "player/dao/play_card_dao.h"

#include "api/api_base.h"
#include "api/service/app_api_service.h"
#include "base/service_config.h"
#include "base/user_info_server.h"
#include "tools/log.h"
#include "tools/util.h"

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
} // namespace

QCoro::Task<ApiBaseModel> PlayCardDao::loadPlayCardData(QString pid, QString vid, QString cid)
{
    const QString devid = co_await Util::getDeiviceId();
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
    const ParamMap query{{s("pid"), pid}, {s("devid"), devid}, {s("pagenum"), QString::number(page)},
                         {s("pagesize"), QString::number(kPageSize)}};
    co_return co_await ApiBase::sharedInstance().get(AppApiService::baseURL() + s("/play/vlist"), query);
}

QCoro::Task<ApiBaseModel> PlayCardDao::getPeriodsVListUrl(QString pid, QString year)
{
    const QString devid = co_await Util::getDeiviceId();
    Log::d(s("请求(期数)分页接口..."));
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
    const QString host = ServiceConfig::instance().host(ServiceConfig::Host::Recommend);
    const ApiBaseModel model = co_await ApiBase::sharedInstance().get(host + s("/android/dynamic.php"), query);
    if (!model.body) co_return std::nullopt;
    co_return PlayerRecommendEntity::fromJson(*model.body);
}
