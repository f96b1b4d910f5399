#include "view_models/app_config_view_model.h"

#include "api/service/app_api_service.h"
#include "base/app_config.h"
#include "generated/json/base/json_entity.h"
#include "tools/log.h"

#include <QPointer>

namespace {
// The geo answer's body: the map under "result".
struct GeoLocationBody : JsonEntity<GeoLocationBody> {
    static constexpr const char* className = "GeoLocationBody";
    std::optional<JsonMap> result;
    static constexpr auto jsonFields() { return std::tuple{field("result", &GeoLocationBody::result)}; }
};
} // namespace

AppConfigViewModel::AppConfigViewModel(QObject* parent) : QObject(parent)
{
    auto launch = _requestLaunchAppAPI();
    Q_UNUSED(launch); // both run on their own, side by side
    auto geo = _requestGeoLocation();
    Q_UNUSED(geo);
}

QCoro::Task<void> AppConfigViewModel::_requestLaunchAppAPI()
{
    Log::d(QStringLiteral("请求开机接口"));
    QPointer<AppConfigViewModel> self(this);
    co_await DynamicApiService::requestLaunchAppApiData();
    if (self) Q_EMIT self->changed();
}

QCoro::Task<void> AppConfigViewModel::_requestGeoLocation()
{
    Log::d(QStringLiteral("请求地理位置接口"));
    const ApiBaseModel answer = co_await DynamicApiService::requestGeoLocationData();
    if (answer.code != 0 || !answer.body) co_return;
    // A failed or odd answer keeps the geo data of an earlier run.
    const GeoLocationBody body = GeoLocationBody::fromJson(*answer.body);
    if (body.result) AppConfig::saveGeoData(*body.result);
}
