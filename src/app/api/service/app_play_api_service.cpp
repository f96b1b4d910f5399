/*
 * Keeps a running estimate of the server's clock and sends the play-related requests.
 * AppTimeStampService is a process-wide singleton: one successful time-stamp request stores the
 * server seconds together with the local monotonic reading taken at that moment, and later reads
 * add the monotonic time elapsed since then. Play information, voucher and watermark requests go
 * through ApiBase's shared instance with fixed query pairs. CDN address resolution builds its own
 * HttpTransport with the shared cdnTimeouts. Failures come back as an absent optional or an empty
 * CdnUrlEntity.
 */
#include "api/service/app_play_api_service.h"

#include "api/api_base.h"
#include "api/common_params.h"
#include "api/log_mask.h"
#include "api/service/app_api_service.h"
#include "tools/log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <cmath>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Seconds since the first call in this process, from a timer started on that call; only
// differences between readings are used, so the zero point does not matter.
double monotonicSeconds() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}
} // namespace

AppTimeStampService& AppTimeStampService::instance() {
    static AppTimeStampService service;
    return service;
}

double AppTimeStampService::now() const {
    return m_clock ? m_clock() : monotonicSeconds();
}

QCoro::Task<QString> AppTimeStampService::getRouterTimeStamp() {
    // Both values being positive means a fetch has succeeded, so the estimate is answered locally
    // without a request; otherwise the server is asked again.
    if (m_tmClient > 0 && m_tmServer > 0) co_return getRoughServerTimeStamp();
    co_return co_await getSeverTimeStamp();
}

QCoro::Task<QString> AppTimeStampService::getSeverTimeStamp() {
    const QString url = DynamicApiService::baseURL();
    Log::d(s("time stamp request url : ") + url);
    const ParamMap query{{s("mod"), s("mob")}, {s("ctl"), s("timestamp")}, {s("act"), s("timestamp")}};
    const auto answer = co_await ApiBase::sharedInstance().customGet(url, query);
    std::optional<QString> time;
    if (const auto* body = std::get_if<HttpBody>(&answer)) {
        if (const JsonValue* object = body->object()) {
            // The model reads "time" as text; another type leaves it absent.
            if (const auto text = jsonv::findString(*object, "time")) time = jsonconv::qtext(*text);
        }
    }
    Log::d(s("time stamp repose time is :") + time.value_or(s("null")));
    // Missing, non-numeric or non-finite text leaves 0, which _updateTmServer treats as having no
    // server time.
    double server = 0;
    if (time) {
        bool ok = false;
        const double v = time->trimmed().toDouble(&ok);
        if (ok && std::isfinite(v)) server = v;
    }
    _updateTmServer(server);
    co_return getRoughServerTimeStamp();
}

void AppTimeStampService::_updateTmServer(double server) {
    m_tmServer = server;
    Log::d(s("服务器时间戳: ") + QDateTime::fromMSecsSinceEpoch(qint64(server * 1000))
                                     .toLocalTime()
                                     .toString(s("yyyy-MM-dd HH:mm:ss.zzz")));
    // The monotonic reading is taken only for a positive server time; a zero clears m_tmClient
    // too, so the next getRouterTimeStamp fetches again.
    m_tmClient = server > 0 ? now() : 0;
}

QString AppTimeStampService::getRoughServerTimeStamp() {
    // Server seconds plus the monotonic seconds elapsed since they arrived: a server time of
    // 1000.0 received at monotonic 10.0 and read at 12.5 gives 1002.5.
    if (m_tmServer > 0) return QString::fromStdString(jsonconv::realText(m_tmServer + (now() - m_tmClient)));
    // Without a server time the answer is an empty string, and clearing m_tmClient keeps
    // getRouterTimeStamp from skipping the fetch.
    m_tmClient = 0;
    return QString();
}

QCoro::Task<std::optional<PlayInfoModelEntity>> AppPlayApiService::requestPlayInfo(QString tm, QString uid,
                                                                                   QString cid, QString pid,
                                                                                   QString vid, QString rate,
                                                                                   ParamMap extra) {
    const QString devid = co_await CommonParams::deviceId();
    ParamMap query{{s("tss"), s("ios")}, {s("playid"), s("0")},    {s("tm"), tm},     {s("devid"), devid},
                   {s("uid"), uid},      {s("cid"), cid},          {s("zid"), s("")}, {s("pid"), pid},
                   {s("vid"), vid},      {s("jailbreak"), s("0")}, {s("rate"), rate}};
    params::merge(query, extra);
    const QString url = AppApiService::baseURL() + s("/play");
    const ApiBaseModel model = co_await ApiBase::sharedInstance().get(url, query);
    // A missing body, or one that is not a JSON object, yields no entity.
    if (!model.body || !model.body->is_object()) co_return std::nullopt;
    co_return PlayInfoModelEntity::fromJson(*model.body);
}

HttpTimeouts& AppPlayApiService::cdnTimeouts() {
    // One object for the whole process, handed out by reference; parserPlayG3Url passes it to each
    // transport it builds.
    static HttpTimeouts timeouts;
    return timeouts;
}

QCoro::Task<CdnUrlEntity> AppPlayApiService::parserPlayG3Url(QString url) {
    // An empty address returns the empty entity without sending any request.
    if (url.isEmpty()) co_return CdnUrlEntity{};
    // A client of its own: no common query, no token, no signature, no request logging.
    HttpTransport transport(HttpTransport::Logging::None, cdnTimeouts());
    // Masked once up front so that both error logs below quote the masked form.
    const QString masked = LogMask::maskQuery(url);
    const QUrl target(url, QUrl::StrictMode);
    const HttpResult result =
        co_await transport.send(QByteArrayLiteral("GET"), target, QList<QPair<QByteArray, QByteArray>>());
    // A failed result counts as a transport failure when it timed out or has no 2xx status; any
    // other result that is not a 200 with a body is logged with its status code by the next
    // branch.
    const bool transportFailure = result.failed && (result.timedOut || result.status == 0 ||
                                                    result.status < 200 || result.status > 299);
    if (transportFailure) {
        Log::e(s("防盗链地址解析失败 url: {") + masked + s("}，error:{") + result.errorText + s("}！"));
        co_return CdnUrlEntity{};
    }
    if (result.status != 200 || !result.body) {
        Log::e(s("解析防盗链地址失败，url: {") + masked + s("}, http statusCode is {") +
               QString::number(result.status) + s("}"));
        co_return CdnUrlEntity{};
    }
    Log::d(s("防盗链地址解析数据： ") + LogMask::maskAnswer(result.body->toText()));
    const JsonValue* object = result.body->object();
    co_return object ? CdnUrlEntity::fromJson(*object) : CdnUrlEntity{};
}

QCoro::Task<std::optional<ApiBaseModel>> AppPlayApiService::requestUseVoucher(QString uid, QString name,
                                                                              QString pid) {
    const ParamMap query{
        {s("uid"), uid}, {s("name"), name}, {s("type"), s("0")}, {s("pid"), pid}, {s("id"), s("")}};
    const QString url = AppApiService::baseURL() + s("/yuanxian/updTicket");
    const ApiBaseModel model = co_await ApiBase::sharedInstance().get(url, query);
    // Any body is enough here, even one that is not an object, and the whole model is returned for
    // the caller to read.
    if (!model.body) co_return std::nullopt;
    co_return model;
}

QCoro::Task<std::optional<PlayWarterMarkEntity>> AppWaterMarkApiService::requestWaterMark(QString cid,
                                                                                          QString pid) {
    const ParamMap query{{s("luamod"), s("main")}, {s("mod"), s("mob")}, {s("ctl"), s("waterMark")},
                         {s("act"), s("index")},   {s("cid"), cid},      {s("pid"), pid},
                         {s("terminal"), s("2")}};
    const ApiBaseModel model = co_await ApiBase::sharedInstance().get(DynamicApiService::baseURL(), query);
    if (!model.body || !model.body->is_object()) co_return std::nullopt;
    co_return PlayWarterMarkEntity::fromJson(*model.body);
}
