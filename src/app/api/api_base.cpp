/*
 * Builds the JSON client's signed GET requests and turns each transport outcome into an envelope.
 * prepare() fixes the address and headers, the one shared transport sends them, and get() or
 * customGet() turn failures, missing bodies and non-envelopes into failure envelopes.
 */
#include "api/api_base.h"

#include "api/common_params.h"
#include "api/log_mask.h"
#include "api/tk_generator.h"
#include "base/user_info_server.h"
#include "tools/log.h"

ApiBase& ApiBase::sharedInstance() {
    static ApiBase instance;
    return instance;
}

// Headers logging: requests and answer headers are logged, answer bodies are not.
ApiBase::ApiBase() : m_transport(HttpTransport::Logging::Headers) {}

ApiBase::Prepared ApiBase::prepare(const QString& address, const ParamMap& queryParameters) {
    ParamMap query = queryParameters;
    CommonParams::addCommonQuery(query);

    Prepared out;
    out.address = address.toUtf8();
    // An address that already has a query gets the common query appended after '&' instead of '?'.
    out.address += address.contains(QLatin1Char('?')) ? '&' : '?';
    out.address += params::encode(query);
    out.url = QUrl(QString::fromUtf8(out.address), QUrl::StrictMode);
    out.headers.append({"SSOTK", UserInfoServer::getToken().toUtf8()});
    // The signature covers everything after the first '?', including a query already in the
    // address: for "/a?x=1" it signs "x=1&version=…". Any change to the encoded pairs or their
    // order changes the signature.
    const QByteArray signedPart = out.address.mid(out.address.indexOf('?') + 1);
    out.headers.append({"TK", TKGenerator::generate(signedPart).toUtf8()});
    return out;
}

ApiBaseModel ApiBase::errorModel(const HttpResult& failure) {
    // -2 marks a timeout and -1 any other failure.
    return ApiBaseModel::failure(failure.timedOut ? -2 : -1, failure.errorText);
}

QCoro::Task<ApiBaseModel> ApiBase::get(QString address, ParamMap queryParameters) {
    const Prepared request = prepare(address, queryParameters);
    HttpResult result = co_await m_transport.send(QByteArrayLiteral("GET"), request.url, request.headers);
    if (result.failed) co_return errorModel(result);
    if (!result.body) co_return ApiBaseModel::unknownError();
    auto object = result.body->takeObject();
    if (!object) co_return ApiBaseModel::unknownError();
    auto model = ApiBaseModel::fromJSON(std::move(*object));
    co_return model ? std::move(*model) : ApiBaseModel::unknownError();
}

QCoro::Task<ApiBase::CustomAnswer> ApiBase::customGet(QString address, ParamMap queryParameters) {
    const Prepared request = prepare(address, queryParameters);
    HttpResult result = co_await m_transport.send(QByteArrayLiteral("GET"), request.url, request.headers);
    if (result.failed) co_return CustomAnswer(errorModel(result));
    // The answer is logged, masked, before the missing-body check, so a bodiless answer logs an
    // empty text.
    Log::d(QStringLiteral("timestamp data is : %1")
               .arg(result.body ? LogMask::maskAnswer(result.body->toText()) : QString()));
    if (!result.body) co_return CustomAnswer(ApiBaseModel::unknownError());
    co_return CustomAnswer(std::move(*result.body));
}
