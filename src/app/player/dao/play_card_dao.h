#pragma once

#include "api/api_base_model.h"
#include "player/dao/player_recommend_entity.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The side panel's requests: the play card, one page of episodes, the issues of one year and the
// after-play recommendation.
class PlayCardDao {
public:
    static constexpr int kPageSize = 50;
    static QCoro::Task<ApiBaseModel> loadPlayCardData(QString pid, QString vid, QString cid);
    static QCoro::Task<ApiBaseModel> getEpisodeVListUrl(int page, QString pid);
    static QCoro::Task<ApiBaseModel> getPeriodsVListUrl(QString pid, QString year);
    static QCoro::Task<std::optional<PlayerRecommendEntity>> getBackRecomendData(QString cid, QString pid, QString vid);
};
