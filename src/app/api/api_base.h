#pragma once

#include "api/api_base_model.h"
#include "api/http_transport.h"
#include "api/request_params.h"

#include <QCoro/QCoroTask>
#include <variant>

// The process-wide JSON client. Every request is a GET that carries the common query, the
// session token (`SSOTK`) and the API-form signature (`TK`); every outcome is an envelope.
class ApiBase {
public:
    static ApiBase& sharedInstance();

    QCoro::Task<ApiBaseModel> get(QString address, ParamMap queryParameters = {});

    // The answer as delivered (decoded JSON or text), or the failure envelope.
    using CustomAnswer = std::variant<HttpBody, ApiBaseModel>;
    QCoro::Task<CustomAnswer> customGet(QString address, ParamMap queryParameters);

    // The address and headers a request leaves with (the request step, in order).
    struct Prepared {
        QUrl url;
        QByteArray address;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    static Prepared prepare(const QString& address, const ParamMap& queryParameters);
    static ApiBaseModel errorModel(const HttpResult& failure);

    HttpTransport& transport() { return m_transport; }

private:
    ApiBase();
    HttpTransport m_transport;
};
