#pragma once

#include "api/http_transport.h"
#include "api/request_params.h"

#include <QCoro/QCoroTask>
#include <functional>

enum class HttpMethod { get, post };
QString toString(HttpMethod method); // "HttpMethod.get"

// The failure record of the form-post client.
struct NSError {
    int code = 0;
    QString message;
};

class HandleClass {
public:
    // Every transport failure, whatever its kind, reads as -1 "未知异常".
    static NSError handleErrors(const HttpResult& failure);
};

using FailureBlock = std::function<void(int code, const QString& message)>;
using SuccessBlock = std::function<void(const HttpBody& body)>;
using HeaderMap = QList<QPair<QString, QString>>;

// The form-post client: GET and POST with form-encoded parameters, reporting through
// callbacks. It adds nothing to a request but the form content type.
class KNetWorkTool {
public:
    static KNetWorkTool& instance();

    QCoro::Task<std::optional<HttpBody>> request(FailureBlock failure, HeaderMap headers, HttpMethod method,
                                                 QString address, std::optional<ParamMap> query,
                                                 SuccessBlock success,
                                                 std::optional<ParamMap> data = std::nullopt);

    HttpTransport& transport() { return m_transport; }
    // Where the client asks whether there is a network at all (replaceable in tests).
    using ConnectivityProbe = std::function<QCoro::Task<bool>()>;
    void setConnectivityProbe(ConnectivityProbe probe) { m_probe = std::move(probe); }

    static constexpr auto kOfflineMessage = "网络异常，请检查你的网络";

private:
    KNetWorkTool();
    QCoro::Task<bool> connected();

    HttpTransport m_transport;
    ConnectivityProbe m_probe;
};

// The static facade the account and passport calls use.
class KHttpNetWork {
public:
    static KNetWorkTool& kNetWorkTool() { return KNetWorkTool::instance(); }

    static QCoro::Task<std::optional<HttpBody>> get(HeaderMap headers, QString address, ParamMap query,
                                                    SuccessBlock success, FailureBlock failureBlock = {});
    static QCoro::Task<std::optional<HttpBody>> post(ParamMap data, HeaderMap headers, QString address,
                                                     SuccessBlock success, FailureBlock failureBlock = {},
                                                     std::optional<ParamMap> queryParameters = std::nullopt);
};
