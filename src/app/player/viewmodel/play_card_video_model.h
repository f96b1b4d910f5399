#pragma once

#include "api/api_base_model.h"
#include "base/enums.h"
#include "base/vora_listener.h"
#include "player/dao/player_recommend_entity.h"
#include "player/entity/play_card_entity.h"
#include "player/entity/play_card_varity_video_list_entity.h"
#include "player/entity/play_card_video_list_model.h"
#include "player/entity/vora_play_next_info.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QObject>
#include <memory>
#include <optional>

enum class CardErrorType { NoData, NoNet };

// The player page's side-panel model: requests and holds the play card of the playing video and
// keeps the next video (nextInfo) chosen in advance. Registered on the page's PlayerViewModel as
// its card listener. Emits changed() after every card load.
class PlayCardVideoModel : public QObject, public VoraBaseListener {
    Q_OBJECT
public:
    PlayCardVideoModel(std::optional<QString> cid, QString pid, QString vid, QObject* parent = nullptr);

    QString pid;
    QString vid;
    std::optional<QString> cid;
    CardErrorType cardError = CardErrorType::NoData;
    std::optional<PlayerRecommendEntity> backRecommendEntity;
    std::optional<PlayCardBody> cardBody;
    std::optional<PlayCardBodyIntroDesc> introDesc;
    std::optional<PlayCardBodyVideoList> videoList;
    std::optional<PlayCardBodyOuterVideoList> outerVideoList;
    std::optional<PlayCardBodyRelate> relate;
    std::optional<PlayCardBodyCmsOperate> cmsOperate;
    std::optional<PlayCardBodyAlbumInfo> albumInfo;
    std::optional<PlayCardBodyVideoInfo> videoInfo;
    std::optional<PlayCardZtlistEntity> ztList;

    OvPlayNextType playNextType() const { return m_playNextType; }
    void setPlayNextType(OvPlayNextType type);
    // The next video; absent while none is known. Shared with the page that plays it.
    std::shared_ptr<VoraPlayNextInfo> nextInfo() const { return m_nextInfo; }

    void onRequestBodyData(const QString& vid) override;
    void onUpdateBodyData(const PlayInfoModelVideoInfo* videoInfo) override;
    void updatePlayingVid(const QString& vid);
    void updatePlayingVideoInfo(const PlayInfoModelVideoInfo* videoInfo);
    QCoro::Task<void> loadPlayCardData();
    QCoro::Task<void> ovPlatPageCardDataPrepared(std::optional<PlayCardBody> body);
    QCoro::Task<void> loadNextVideoData();

    std::shared_ptr<PlayCardVideoListModel> currentVideoList();
    std::shared_ptr<PlayCardVarityShowVideoListModel> currentVarityShowModel();
    int currPage();
    int totalPage();
    QString playingVid() const;

Q_SIGNALS:
    void changed();
    // nextInfo was decided (also when it became absent).
    void nextInfoChanged();

private:
    void setNextInfo(std::optional<VoraPlayNextInfo> info);
    std::optional<VoraPlayNextInfo> blockNoNextVideo();
    std::optional<VoraPlayNextInfo> nextSurroundVideo() const;
    std::optional<VoraPlayNextInfo> nextGuessyoulikeItem() const;
    std::optional<VoraPlayNextInfo> nextInfoWithNextWatchVideo();
    std::optional<VoraPlayNextInfo> nextInfoWithNextSubjectItem();
    std::optional<QString> nextWatchVideoVid();
    QCoro::Task<std::optional<VoraPlayNextInfo>> blockNextPageListPrepared(bool preview);
    bool isWatchVideo();
    bool isPostiveVideo();
    bool hasNextEpisode();
    bool verityVideoListWithFinishBlock();
    QCoro::Task<bool> isNeedRequestBackRecommendData();
    QCoro::Task<void> requestPlayBackRecommendData();
    OVSubjectType subjectType() const;

    OvPlayNextType m_playNextType = OvPlayNextType::OvPlayNextTypeUnKnown;
    std::shared_ptr<VoraPlayNextInfo> m_nextInfo;
    std::shared_ptr<PlayCardVideoListModel> m_currentList;
    std::shared_ptr<PlayCardVarityShowVideoListModel> m_currentVariety;
    bool m_listCached = false;
    quint64 m_cardRequest = 0;
    quint64 m_decision = 0;
    // Pages and years fetched for the page-end choice.
    QHash<int, std::shared_ptr<PlayCardVideoListModel>> m_nextPages;
    QHash<QString, std::shared_ptr<PlayCardVideoListModel>> m_nextYears;
};

// Episode pages and years loaded on demand by the grid and list panels.
class PlayCardPagesModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString tag = QStringLiteral("PlayCardPagesModel");
    std::optional<PlayCardVideoListModel> currentPageList;
    QHash<int, PlayCardVideoListModel> pageCache;
    QHash<QString, PlayCardVarityShowVideoListModel> yearCache;
    std::optional<PlayCardVarityShowVideoListModel> currentYearModel;

    QCoro::Task<void> getEpisodeVListUrl(int page, QString pid);
    QCoro::Task<void> getPeriodsVListUrl(QString pid, QString year);
    std::optional<PlayCardVideoListModel> getCommonVideoList(int page) const;
    std::optional<PlayCardVarityShowVideoListModel> getVarityVideoList(const QString& year) const;
    // A page or year on its way: a second click does not ask again.
    bool isPageLoading(int page) const { return m_pagesInFlight.contains(page); }
    bool isYearLoading(const QString& year) const { return m_yearsInFlight.contains(year); }

Q_SIGNALS:
    void changed();

private:
    // Whether a decoded answer is to be taken: a failed request (no body) settles the network
    // state first and counts as taken while this model lives; a body without a list does not.
    QCoro::Task<bool> answerUsable(bool hasBody, bool hasEntity);
    QSet<int> m_pagesInFlight;
    QSet<QString> m_yearsInFlight;
    // The latest page and year requests: an older answer still fills its own cache entry but
    // never overwrites the current page or year.
    quint64 m_pageSerial = 0;
    quint64 m_yearSerial = 0;
};
