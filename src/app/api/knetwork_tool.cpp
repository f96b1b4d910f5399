#include "api/knetwork_tool.h"

#include "api/common_params.h"
#include "tools/log.h"

QString toString(HttpMethod method) {
    return method == HttpMethod::get ? QStringLiteral("HttpMethod.get") : QStringLiteral("HttpMethod.post");
}

NSError HandleClass::handleErrors(const HttpResult&) {
    return NSError{-1, QStringLiteral("未知异常")};
}

KNetWorkTool& KNetWorkTool::instance() {
    static KNetWorkTool tool;
    return tool;
}

KNetWorkTool::KNetWorkTool() : m_transport(HttpTransport::Logging::HeadersAndBody) {}

QCoro::Task<bool> KNetWorkTool::connected() {
    if (m_probe) co_return co_await m_probe();
    co_return co_await CommonParams::isNetworkConnected();
}

QCoro::Task<std::optional<HttpBody>>
KNetWorkTool::request(FailureBlock failure, HeaderMap headers, HttpMethod method, QString address,
                      std::optional<ParamMap> query, SuccessBlock success, std::optional<ParamMap> data) {
    HeaderMap all{{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};
    for (const auto& [name, value] : headers) {
        bool replaced = false;
        for (auto& existing : all) {
            if (existing.first.compare(name, Qt::CaseInsensitive) == 0) {
                existing.second = value;
                replaced = true;
            }
        }
        if (!replaced) all.append({name, value});
    }

    std::optional<HttpBody> answer;
    if (!co_await connected()) {
        if (failure) failure(1000, QString::fromUtf8(kOfflineMessage));
    } else {
        Log::d(QStringLiteral("1正在加载..."));
        QByteArray full = address.toUtf8();
        if (query && !query->isEmpty()) {
            full += address.contains(QLatin1Char('?')) ? '&' : '?';
            full += params::encode(*query);
        }
        QList<QPair<QByteArray, QByteArray>> raw;
        for (const auto& [name, value] : all)
            raw.append({name.toUtf8(), value.toUtf8()});
        const QByteArray verb = method == HttpMethod::get ? "GET" : "POST";
        std::optional<QByteArray> body;
        if (data) body = params::encode(*data);
        const QUrl url(QString::fromUtf8(full), QUrl::StrictMode);
        const HttpResult result = co_await m_transport.send(verb, url, raw, body);
        if (!result.failed && result.body) {
            answer = result.body;
            if (success) success(*result.body);
        } else {
            const NSError error = HandleClass::handleErrors(result);
            if (failure) failure(error.code, error.message);
            Log::d(QStringLiteral("2请求错误=%1")
                       .arg(result.failed ? result.errorText : QStringLiteral("empty answer")));
        }
    }
    const bool online = co_await connected();
    Log::d(QStringLiteral("3请求完成%1").arg(online ? QStringLiteral("true") : QStringLiteral("false")));
    co_return answer;
}

QCoro::Task<std::optional<HttpBody>> KHttpNetWork::get(HeaderMap headers, QString address, ParamMap query,
                                                       SuccessBlock success, FailureBlock failureBlock) {
    co_return co_await kNetWorkTool().request(std::move(failureBlock), headers, HttpMethod::get, address,
                                              query, std::move(success));
}

QCoro::Task<std::optional<HttpBody>> KHttpNetWork::post(ParamMap data, HeaderMap headers, QString address,
                                                        SuccessBlock success, FailureBlock failureBlock,
                                                        std::optional<ParamMap> queryParameters) {
    co_return co_await kNetWorkTool().request(std::move(failureBlock), headers, HttpMethod::post, address,
                                              queryParameters, std::move(success), data);
}
