/*
 * Sends the history, favourite and alert-message requests through the shared network tool, plus
 * two account-service calls. APPCommonServer::getBaseRequest assembles every request of the first
 * class: the common base map with the caller's query merged in, an SSOTK header holding the stored
 * or a given token, a TK header computed over the final query, and a form only for POST. The
 * history calls all go to the user request address with mod=minfo and ctl=cloud and differ in act.
 * The three favourite calls share favouriteRequest, which reduces the answer to one boolean
 * callback. APPCommonLoginServer sends only what its callers give, with no headers.
 */
#include "api/service/app_common_server.h"

#include "api/api_base_model.h"
#include "api/common_params.h"
#include "api/log_mask.h"
#include "api/service/app_api_service.h"
#include "api/tk_generator.h"
#include "base/service_config.h"
#include "base/user_info_server.h"
#include "tools/database/video_player_record.h"

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

ParamMap cloud(const char* act) {
    return {{s("mod"), s("minfo")}, {s("ctl"), s("cloud")}, {s("act"), s(act)}};
}

enum class FavOp { add, remove, state };

QCoro::Task<void> favouriteRequest(FavOp op, APPCommonServer::FavCallback callback, QString pid,
                                   QString vid) {
    // The value when nothing changed: not a favourite after adding or asking, still one after removing.
    const bool fallback = op == FavOp::remove;
    // Moved into a local so the sign-out path and both lambdas below share one callback; the
    // lambdas hold copies of it.
    const APPCommonServer::FavCallback done = std::move(callback);
    // Signed out: answers at once with the unchanged value and sends nothing.
    if (!UserInfoServer::isLogin()) {
        done(fallback);
        co_return;
    }
    const QString devid = co_await CommonParams::deviceId();
    // Empty ids are sent as "0"; from_type is added only when adding, before devid and source.
    ParamMap query{{s("play_id"), pid.isEmpty() ? s("0") : pid},
                   {s("video_id"), vid.isEmpty() ? s("0") : vid},
                   {s("favorite_type"), s("1")},
                   {s("sso_tk"), UserInfoServer::getToken()}};
    if (op == FavOp::add) query.append({s("from_type"), s("3")});
    query.append({s("devid"), devid});
    query.append({s("source"), s("5")});
    const char* path = op == FavOp::add      ? "/favorite/add"
                       : op == FavOp::remove ? "/favorite/delete"
                                             : "/favorite/isfavorite";
    const QString url = AppApiService::baseURL() + s(path);
    // The two blocks are named values, not temporaries of the awaited call: g++ 12 destroys
    // such temporaries twice once the call has been awaited, which frees a callback's state twice.
    FailureBlock onFailure = [done, fallback](int, const QString&) { done(fallback); };
    SuccessBlock onSuccess = [done, fallback](const HttpBody& answer) {
        // An answer that cannot be read at all still calls back, with the unchanged value.
        if (APPCommonServer::favouriteSucceeded(answer).value_or(false))
            done(!fallback);
        else
            done(fallback);
    };
    // Base parameters and the TK header are on by default, so this request carries both.
    auto request = APPCommonServer::getBaseRequest(std::move(onFailure), HttpMethod::get, url, std::move(onSuccess), query);
    co_await request;
}

} // namespace

QCoro::Task<std::optional<HttpBody>> APPCommonServer::getBaseRequest(FailureBlock failure, HttpMethod method,
                                                                     QString address, SuccessBlock success,
                                                                     std::optional<ParamMap> queryParameters,
                                                                     std::optional<ParamMap> data,
                                                                     bool needBasePara, bool needTKHead,
                                                                     std::optional<QString> ssoToken) {
    ParamMap query;
    // The base map comes first and the caller's query is merged into it; with needBasePara false,
    // only the caller's query is sent.
    if (needBasePara) query = CommonParams::baseMap();
    if (queryParameters) params::merge(query, *queryParameters);
    QString token = UserInfoServer::getToken();
    // A given ssoToken replaces the stored one in SSOTK; delPlayRecordData uses this to act for a
    // user who is signing out.
    if (ssoToken) token = *ssoToken;
    HeaderMap headers{{s("SSOTK"), token}};
    // TK is computed after the merge so it covers exactly the query that is sent; changing the
    // query after this line would leave it unmatched.
    if (needTKHead) headers.append({s("TK"), KGeneratorApp::generateNew(query)});
    std::optional<ParamMap> form;
    // data is dropped for GET; only POST carries a form.
    if (method == HttpMethod::post) form = data;
    co_return co_await kNetWorkTool().request(std::move(failure), headers, method, address, query,
                                              std::move(success), form);
}

// Each pair becomes "key/value/" with both parts escaped; the last "/" is chopped and a leading
// "/" added, e.g. {mod: minfo, ctl: message} gives "/mod/minfo/ctl/message"; an empty map gives ""
// with no slash.
QString APPCommonServer::staticUrl(const ParamMap& map) {
    QString out;
    for (const auto& [key, value] : map)
        out += params::pathSegment(key) + s("/") + params::pathSegment(params::textOf(value)) + s("/");
    if (out.isEmpty()) return out;
    out.chop(1);
    return s("/") + out;
}

QCoro::Task<void> APPCommonServer::postSinglePlayerHistory(VideoPlayerRecord record, FailureBlock failure,
                                                           SuccessBlock success) {
    const ParamMap cloudPairs = record.toCloudMap();
    ParamMap query = cloud("add");
    query.append({s("uid"), UserInfoServer::getUid()});
    query.append({s("sso_tk"), UserInfoServer::getToken()});
    // The record's cloud pairs are merged after uid and sso_tk.
    params::merge(query, cloudPairs);
    co_await getBaseRequest(std::move(failure), HttpMethod::get, CommonParams::userRequestUrl(),
                            std::move(success), query);
}

QCoro::Task<void> APPCommonServer::postUserPlayerHistory(QString data, FailureBlock failure,
                                                         SuccessBlock success) {
    // POST: act=import goes in the query, while uid, token and the history data travel in the
    // form.
    const ParamMap form{
        {s("uid"), UserInfoServer::getUid()}, {s("sso_tk"), UserInfoServer::getToken()}, {s("data"), data}};
    co_await getBaseRequest(std::move(failure), HttpMethod::post, CommonParams::userRequestUrl(),
                            std::move(success), cloud("import"), form);
}

QCoro::Task<void> APPCommonServer::getUserHistory(FailureBlock failure, int pageSize, SuccessBlock success,
                                                  int page) {
    ParamMap query = cloud("get");
    query.append({s("uid"), UserInfoServer::getUid()});
    query.append({s("page"), QString::number(page)});
    query.append({s("pagesize"), QString::number(pageSize)});
    query.append({s("sso_tk"), UserInfoServer::getToken()});
    co_await getBaseRequest(std::move(failure), HttpMethod::get, CommonParams::userRequestUrl(),
                            std::move(success), query);
}

QCoro::Task<void> APPCommonServer::delPlayRecordData(QString vid, QString pid, int count,
                                                     FailureBlock failure, SuccessBlock success,
                                                     std::optional<Account> account) {
    // Filled member by member: a braced list of temporaries in a coroutine body is destroyed
    // twice by the compiler we build with.
    Account who;
    // A given account supplies the uid in the query, the sso_tk and the SSOTK header; otherwise
    // the signed-in user's values are used.
    if (account) {
        who = *account;
    } else {
        who.uid = UserInfoServer::getUid();
        who.token = UserInfoServer::getToken();
    }
    ParamMap query = cloud("del");
    query.append({s("vid"), vid});
    query.append({s("uid"), who.uid});
    query.append({s("flush"), s("0")});
    query.append({s("pid"), pid});
    // A count of zero or less sends backdata as an empty value rather than leaving the key out.
    query.append({s("backdata"), count > 0 ? QString::number(count) : s("")});
    query.append({s("upgc"), s("0")});
    query.append({s("sso_tk"), who.token});
    co_await getBaseRequest(std::move(failure), HttpMethod::get, CommonParams::userRequestUrl(),
                            std::move(success), query, std::nullopt, true, true, who.token);
}

std::optional<bool> APPCommonServer::favouriteSucceeded(const HttpBody& answer) {
    // A text answer is decoded as JSON before it is judged.
    const JsonValue* object = answer.object();
    // Absent when the answer holds no JSON object; false when it holds one that does not parse as
    // a model, or whose body is not an object.
    if (!object) return std::nullopt;
    const auto model = ApiBaseModel::fromJSON(*object);
    if (!model || !model->body || !model->body->is_object()) return false;
    const JsonValue* code = jsonv::find(*model->body, "code");
    // Only a JSON number counts: a text "200" gives false.
    return code && code->is_number() && jsonv::numberOf(*code) == 200;
}

QCoro::Task<void> APPCommonServer::addFavWithVideoInfo(FavCallback callback, QString pid, QString vid) {
    co_await favouriteRequest(FavOp::add, std::move(callback), pid, vid);
}

QCoro::Task<void> APPCommonServer::removeFavWithVideoInfo(FavCallback callback, QString pid, QString vid) {
    co_await favouriteRequest(FavOp::remove, std::move(callback), pid, vid);
}

QCoro::Task<void> APPCommonServer::getFavStateByVideoInfo(FavCallback callback, QString pid, QString vid) {
    co_await favouriteRequest(FavOp::state, std::move(callback), pid, vid);
}

QCoro::Task<void> APPCommonServer::delFavData(QString favoriteIds, FailureBlock failure,
                                              SuccessBlock success) {
    const QString devid = co_await CommonParams::deviceId();
    const ParamMap query{{s("flush"), s("0")},
                         {s("favorite_id"), favoriteIds},
                         {s("sso_tk"), UserInfoServer::getToken()},
                         {s("devid"), devid},
                         {s("source"), s("5")}};
    const QString url = AppApiService::baseURL() + s("/favorite/multidelete");
    co_await getBaseRequest(std::move(failure), HttpMethod::get, url, std::move(success), query);
}

QCoro::Task<void> APPCommonServer::getUserCollection(QString page, QString pageSize, FailureBlock failure,
                                                     SuccessBlock success) {
    const QString devid = co_await CommonParams::deviceId();
    const ParamMap query{{s("category"), s("0")},   {s("favorite_type"), s("1")},
                         {s("from_type"), s("3")},  {s("page"), page},
                         {s("pagesize"), pageSize}, {s("sso_tk"), UserInfoServer::getToken()},
                         {s("devid"), devid},       {s("source"), s("5")}};
    const QString url = AppApiService::baseURL() + s("/favorite/listfavorite");
    co_await getBaseRequest(std::move(failure), HttpMethod::get, url, std::move(success), query);
}

QString APPCommonServer::alertInfoUrl() {
    ParamMap map{{s("mod"), s("minfo")}, {s("ctl"), s("message")}, {s("act"), s("index")}};
    // The base map is merged into mod/ctl/act and the whole map becomes path segments, e.g. host +
    // "/android/mod/minfo/ctl/message/act/index/..." + ".mindex.html".
    params::merge(map, CommonParams::baseMap());
    return ServiceConfig::instance().host(ServiceConfig::Host::StaticApp) + s("/android") + staticUrl(map) +
           s(".mindex.html");
}

QCoro::Task<void> APPCommonServer::getAlertInfo(FailureBlock failure, SuccessBlock success) {
    const QString url = alertInfoUrl();
    // Base parameters and TK are turned off: the parameters are already in the path and the query
    // stays empty.
    co_await getBaseRequest(std::move(failure), HttpMethod::get, url, std::move(success), std::nullopt,
                            std::nullopt, false, false);
}

QCoro::Task<std::optional<HttpBody>>
APPCommonLoginServer::getBaseRequest(HttpMethod method, QString address, std::optional<ParamMap> data,
                                     FailureBlock failureBlock, std::optional<ParamMap> queryParameters,
                                     SuccessBlock successBlock) {
    // An absent query is sent as an empty map; no headers, no TK and no base parameters are added.
    const ParamMap query = queryParameters.value_or(ParamMap{});
    co_return co_await kNetWorkTool().request(std::move(failureBlock), HeaderMap(), method, address, query,
                                              std::move(successBlock), data);
}

QCoro::Task<QString> APPCommonLoginServer::getUserkey() {
    const ParamMap query{{s("sso_tk"), UserInfoServer::getToken()}};
    const QString url =
        ServiceConfig::instance().host(ServiceConfig::Host::Account) + s("/web/profile/getUserkey");
    // No failure block is given; a failed request yields no answer and an empty key.
    const auto answer = co_await getBaseRequest(HttpMethod::get, url, std::nullopt, FailureBlock(), query);
    if (!answer) co_return QString();
    const JsonValue* object = answer->object();
    if (!object) co_return QString();
    // errorCode is compared as text with "0"; anything else, missing bean, or a missing userKey
    // gives "".
    if (jsonv::findString(*object, "errorCode") != std::string_view("0")) co_return QString();
    const JsonValue* bean = jsonv::find(*object, "bean");
    if (!bean || !bean->is_object()) co_return QString();
    const auto key = jsonv::findString(*bean, "userKey");
    if (!key) co_return QString();
    const QString userKey = jsonconv::qtext(*key);
    LogMask::registerSecret(userKey); // never logged, whatever quotes it
    co_return userKey;
}

QCoro::Task<void> APPCommonLoginServer::postGeetestShow(FailureBlock failure, SuccessBlock success) {
    // The captcha request is a POST with a single form field asking for a webp picture.
    const ParamMap form{{s("imgType"), s("webp")}};
    const QString url =
        ServiceConfig::instance().host(ServiceConfig::Host::Account) + s("/web/verify/GeetestShow");
    co_await getBaseRequest(HttpMethod::post, url, form, std::move(failure), std::nullopt,
                            std::move(success));
}
