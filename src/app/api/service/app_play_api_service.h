#pragma once

#include "api/api_base_model.h"
#include "api/http_transport.h"
#include "api/request_params.h"
#include "models/play_info_model_entity.h"
#include "player/entity/cdn_url_entity.h"
#include "player/entity/play_warter_mark_entity.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// The service's clock: asked once, then advanced by the local monotonic clock.
class AppTimeStampService {
public:
    static AppTimeStampService& instance();

    QCoro::Task<QString> getRouterTimeStamp();
    QCoro::Task<QString> getSeverTimeStamp();
    QString getRoughServerTimeStamp();

    // Monotonic seconds (fraction kept); replaceable in tests.
    void setClockForTests(std::function<double()> clock) { m_clock = std::move(clock); }
    void resetForTests() {
        m_tmServer = 0;
        m_tmClient = 0;
    }

private:
    AppTimeStampService() = default;
    void _updateTmServer(double server);
    double now() const;

    double m_tmServer = 0;
    double m_tmClient = 0; // monotonic seconds at which m_tmServer was received
    std::function<double()> m_clock;
};

// Play information, CDN scheduling and voucher use.
class AppPlayApiService {
public:
    // The play information, or absent on any failure.
    static QCoro::Task<std::optional<PlayInfoModelEntity>> requestPlayInfo(QString tm, QString uid,
                                                                           QString cid, QString pid,
                                                                           QString vid, QString rate,
                                                                           ParamMap extra = {});
    // The node list; an empty entity when scheduling failed.
    static QCoro::Task<CdnUrlEntity> parserPlayG3Url(QString url);
    static QCoro::Task<std::optional<ApiBaseModel>> requestUseVoucher(QString uid, QString name, QString pid);

    static HttpTimeouts& cdnTimeouts();
};

class AppWaterMarkApiService {
public:
    static QCoro::Task<std::optional<PlayWarterMarkEntity>> requestWaterMark(QString cid, QString pid);
};
