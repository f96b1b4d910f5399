#pragma once

#include "api/api_base_model.h"

#include <QCoro/QCoroTask>
#include <QString>

// Catalogue requests of the mobile API host.
class AppApiService {
public:
    static QString baseURL();
    static QCoro::Task<ApiBaseModel> requestChannelWall();
    static QCoro::Task<ApiBaseModel> requestFilterList(bool isVip);
    static QCoro::Task<ApiBaseModel> requestVarietyList(QString pid, QString year);
};

// Requests of the dynamic API entry point ("/android/dynamic.php", chosen by mod/ctl/act).
class DynamicApiService {
public:
    static QString baseURL();
    static QCoro::Task<ApiBaseModel> requestChannelData(QString channelId, QString pageId);
    static QCoro::Task<ApiBaseModel> requestGeoLocationData();
    static QCoro::Task<ApiBaseModel> requestLaunchAppApiData();
};

// Static lists of the static list host, addressed by path segments (".mindex.html").
class PomerApiService {
public:
    static QString baseURL();
    // "" when a service-given value would stand as a "." or ".." segment.
    static QString filterVideoListUrl(const QString& cg, const QString& filterPath, bool isVip, int page,
                                      const QString& uid);
    static QString leaderBoardUrl(const QString& cid);
    static QCoro::Task<ApiBaseModel> requestFilterVideoList(QString cg, QString filterPath, bool isVip,
                                                            int page, QString uid);
    static QCoro::Task<ApiBaseModel> requestLeaderBoardVideoList(QString cid);
    // The stored geo pairs as "key/value/" segments, each escaped as a path segment.
    static QString geoPath();
};
