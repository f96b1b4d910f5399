#pragma once

#include "api/knetwork_tool.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

struct VideoPlayerRecord;

// History, favourites and alert-message requests through the form-post client: the common
// query, `SSOTK` and the API-form `TK` unless turned off.
class APPCommonServer {
public:
    static KNetWorkTool& kNetWorkTool() { return KNetWorkTool::instance(); }

    static QCoro::Task<std::optional<HttpBody>>
    getBaseRequest(FailureBlock failure, HttpMethod method, QString address, SuccessBlock success,
                   std::optional<ParamMap> queryParameters = std::nullopt,
                   std::optional<ParamMap> data = std::nullopt, bool needBasePara = true,
                   bool needTKHead = true, std::optional<QString> ssoToken = std::nullopt);
    static QString staticUrl(const ParamMap& map);

    // One play-history record, sent as its cloud pairs (their "uid" replaces the first).
    static QCoro::Task<void> postSinglePlayerHistory(VideoPlayerRecord record, FailureBlock failure,
                                                     SuccessBlock success);
    static QCoro::Task<void> postUserPlayerHistory(QString data, FailureBlock failure, SuccessBlock success);
    static QCoro::Task<void> getUserHistory(FailureBlock failure, int pageSize, SuccessBlock success,
                                            int page = 1);
    // Whose cloud history a request changes, when not the signed-in user's: a sign-out's last
    // delete goes with the leaving user's, read before the sign-out removed them.
    struct Account {
        QString uid;
        QString token;
    };
    static QCoro::Task<void> delPlayRecordData(QString vid, QString pid, int count, FailureBlock failure,
                                               SuccessBlock success, std::optional<Account> account = std::nullopt);

    using FavCallback = std::function<void(bool)>;
    static QCoro::Task<void> addFavWithVideoInfo(FavCallback callback, QString pid, QString vid);
    static QCoro::Task<void> removeFavWithVideoInfo(FavCallback callback, QString pid, QString vid);
    static QCoro::Task<void> getFavStateByVideoInfo(FavCallback callback, QString pid, QString vid);
    static QCoro::Task<void> delFavData(QString favoriteIds, FailureBlock failure, SuccessBlock success);
    static QCoro::Task<void> getUserCollection(QString page, QString pageSize, FailureBlock failure,
                                               SuccessBlock success);

    static QString alertInfoUrl();
    static QCoro::Task<void> getAlertInfo(FailureBlock failure, SuccessBlock success);

    // Whether a favourites answer says the operation succeeded (body "code" is the number 200);
    // absent when the answer cannot be read at all.
    static std::optional<bool> favouriteSucceeded(const HttpBody& answer);
};

// Account-service requests that carry only what the caller gives.
class APPCommonLoginServer {
public:
    static KNetWorkTool& kNetWorkTool() { return KNetWorkTool::instance(); }

    static QCoro::Task<std::optional<HttpBody>>
    getBaseRequest(HttpMethod method, QString address, std::optional<ParamMap> data = std::nullopt,
                   FailureBlock failureBlock = {}, std::optional<ParamMap> queryParameters = std::nullopt,
                   SuccessBlock successBlock = {});
    static QCoro::Task<QString> getUserkey();
    static QCoro::Task<void> postGeetestShow(FailureBlock failure, SuccessBlock success);
};
