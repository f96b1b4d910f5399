#pragma once

#include "base/enums.h"
#include "base/vora_listener.h"
#include "models/play_model_item.h"
#include "player/control/video_player_value.h"
#include "player/entity/play_warter_mark_entity.h"
#include "player/entity/vora_play_next_info.h"
#include "base/player_seams.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class DataReportPlayerUtils;

// The state holder of one player page: takes one video from its ids to a playable stream
// address (history offset, play information, copyright gate, authorisation, stream address),
// and runs the same steps on a second attempt for a quality switch. Emits changed() when a run
// ends, in PLAY_CALLPALY_STATE or PLAY_IDL_STATE.
//
// Every step that resumes after a wait checks that its run is still the current one: the answers
// of a run superseded by an in-page switch or a new quality switch are dropped.
class PlayerViewModel : public QObject {
    Q_OBJECT
public:
    PlayerViewModel(std::optional<QString> vid, std::optional<QString> pid, std::optional<QString> cid,
                    int startOffset, std::shared_ptr<VoraPlayNextInfo> nextInfo, QObject* parent = nullptr);
    ~PlayerViewModel() override;

    std::optional<QString> pid;
    std::optional<QString> vid;
    QString cid;
    int startOffset = 0;
    std::optional<VideoPlayerValue> lastPlayerValue;
    VideoCodeType codeType = VideoCodeType::VIDEO_CODE_UNKNOWN;
    PlayerProcessState state = PlayerProcessState::PLAY_UNKNOWN_STATE;
    std::shared_ptr<PlayModelItem> playItem;
    std::optional<PlayHistoryOffset> historyRecord;
    std::shared_ptr<VoraPlayNextInfo> nextInfo;
    bool isSwitchingCode = false;
    bool isSwitchingEpisode = false;
    VideoCodeType switchCode = VideoCodeType::VIDEO_CODE_UNKNOWN;
    std::shared_ptr<PlayModelItem> switchPlayItem;
    std::optional<PlayWarterMarkEntity> waterMarkEntity;

    void startProcess();
    void updatePlayerState(PlayerProcessState state, std::optional<PlayInfoModelEntity> playInfo = std::nullopt);
    void switchWideoWith(const QString& vid, const QString& pid, const QString& cid = QString());

    void addVoraListener(VoraBaseListener* listener);
    void removeVoraListener(VoraBaseListener* listener);
    std::vector<VoraBaseListener*> vora_listeners() const { return m_listeners; }

    // The stage reporter of this page, made on first use.
    DataReportPlayerUtils* dataReportUtils();

    // History
    int getOffset() const;
    int getMovieHead(const PlayModelItem& item) const;
    // Copyright gate
    bool videoDataPrepareCheck();
    bool videoJumpCheck();
    // Authorisation: spends a voucher; "0" on success, the service's message, or absent.
    QCoro::Task<std::optional<QString>> useVucher();
    // Quality switch
    bool switchBiterateCode(VideoCodeType code);
    void switchBiterateCodeFailed();
    void switchBiterateCodeFinish(VideoCodeType code);

    // Stream address helpers, also used by the quality switch.
    static QString _fetchOriginUrlWithPlayModelInfo(std::optional<PlayInfoModelEntity>& playInfo, VideoCodeType code);
    QString _updateLinkShellDDUrl(const QString& originUrl, const QString& videoId) const;
    VideoCodeType _getRealSupportCodeType() const;
    // Forces `key`=1 in the address's query (appends it when absent); nothing else changes.
    static QString forceQueryValue(const QString& address, const QString& key);

Q_SIGNALS:
    void changed();
    // switchWideoWith began another run in the page: the video playing until now is left.
    void switchingVideo();

private:
    QCoro::Task<void> _queryPlaybackRecords(quint64 run);
    QCoro::Task<void> _fetchPlayInfoProcess(quint64 run);
    void _authenticationProcess(const PlayInfoModelEntity& playInfo);
    void _updateMergeActionMovieAvailableNotVip(const PlayInfoModelEntity& playInfo, const QString& validTime);
    void _updatePlayTrialState(OVPlayProcessTrialState state, int count, const std::optional<QString>& validTime);
    QCoro::Task<void> _playUrlPrepare(quint64 run);
    QCoro::Task<void> _switchFetchPlayInfoProcess(quint64 run);
    void _switchAuthenticationProcess(const PlayInfoModelEntity& playInfo);
    QCoro::Task<void> _switchPlayUrlPrepare(quint64 run);
    static void resolveCdn(PlayModelItem& item, const struct CdnUrlEntity& answer);
    void sendCardEvent(const char* event, const QString& vid, const PlayInfoModelVideoInfo* info);
    bool isCurrent(quint64 run) const { return run == m_run; }
    bool isCurrentSwitch(quint64 run) const { return run == m_switchRun && isSwitchingCode; }

    quint64 m_run = 0;
    quint64 m_switchRun = 0;
    std::vector<VoraBaseListener*> m_listeners;
    std::unique_ptr<DataReportPlayerUtils> m_reporter;
};
