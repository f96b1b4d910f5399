#pragma once

#include "api/api_base_model.h"
#include "player/dao/player_recommend_entity.h"
#include "player/entity/play_card_entity.h"
#include "player/entity/play_card_varity_video_list_entity.h"
#include "player/entity/play_card_video_list_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The side panel's requests: the play card, one page of episodes, the issues of one year and the
// after-play recommendation.
class PlayCardDao {
public:
    // An answer decoded into its entity on a worker, next to its parse: the UI thread only
    // receives the finished entity. `hasBody` tells a missing or non-object body (a failed
    // request) from a body without the entity's part.
    template <typename T> struct Decoded {
        bool hasBody = false;
        std::optional<T> entity;
    };

    static constexpr int kPageSize = 50;
    // The play card, decoded.
    static QCoro::Task<Decoded<PlayCardBody>> loadPlayCard(QString pid, QString vid, QString cid);
    // The worker's part of a card answer's body: the card decoded and its episode-list models
    // built, so the UI thread only adopts finished data.
    static PlayCardBody decodePlayCard(JsonValue&& body);
    // One page of episodes (its "videoList"), decoded.
    static QCoro::Task<Decoded<PlayCardVideoListModel>> getEpisodePage(int page, QString pid);
    // The issues of one year (its "videoList"), decoded.
    static QCoro::Task<Decoded<PlayCardVarityShowVideoListModel>> getPeriodsPage(QString pid, QString year);

    static QCoro::Task<ApiBaseModel> loadPlayCardData(QString pid, QString vid, QString cid);
    static QCoro::Task<ApiBaseModel> getEpisodeVListUrl(int page, QString pid);
    static QCoro::Task<ApiBaseModel> getPeriodsVListUrl(QString pid, QString year);
    static QCoro::Task<std::optional<PlayerRecommendEntity>> getBackRecomendData(QString cid, QString pid, QString vid);
};
