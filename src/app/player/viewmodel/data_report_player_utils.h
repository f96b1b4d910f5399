#pragma once

#include "player/control/vora_player_listener.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

class PlayerViewModel;

// Stages of one playback as the data centre names them ("ac").
enum class OVDCPlayStage { Launch, Init, Gslb, Cload, LoadEnd, Play, Time, Block, EBlock, Tg, Drag, End, Finish,
                           ADStart, ADEnd, PA, Resume };
// End state ladder ("est"): only these positions are used.
enum class OvMPPlayESTState { Default = 0, RequestFinish = 1, LinkShell = 2, MoviePlay = 9, MovieFinsh = 10 };
enum class OVDCPlayType { Unknown, Normal };
enum class OVDCCodePlayExitError { None };
enum class OVDCCodePlayExitStatus { Empty = 0, FinishByUser = 2, FinishNormal = 3 };
enum class OVPlayReplayType { PlayNew, SwitchVideoCode };

// One report before encoding.
struct VoraPlayReportItem {
    OVDCPlayStage stage = OVDCPlayStage::Launch;
    OVDCCodePlayExitError error = OVDCCodePlayExitError::None;
    int stageSeconds = 0;
    QString cid, pid, vid;
    int vlen = 0;
    int ry = 0;
    OVDCPlayType ty = OVDCPlayType::Unknown;
    QString url;
    QList<QPair<QString, QString>> py;
    QString uuid, ref, zid;
    QMap<QString, QString> extras;
    QString vtFallback;
};

// Follows one player page through its stages and sends one KVPlay report per stage through the
// report transport. Registered on the main adapter as a listener, after the player screen.
class DataReportPlayerUtils : public QObject, public VoraPlayerListener {
    Q_OBJECT
public:
    explicit DataReportPlayerUtils(PlayerViewModel* viewModel);
    ~DataReportPlayerUtils() override;

    void reportLaunch();
    void reportInit();
    void reportLoadEnd(bool ok);
    void reportPlay();
    void reportTG();
    void reportTime();
    void reportFinish();
    void reportPA();
    void reportResume();
    void reportDrag();
    void sessionBegainSwitch();
    void addPlayStatisticsWithErrorCode(OVDCCodePlayExitStatus status);
    void sessionUnload();
    void sessionEndPlay();
    void sessionReportPlay();
    void dispose();

    void setEstState(OvMPPlayESTState state) { estState = state; }

    // Player events.
    void onInit(const VideoPlayerValue& v) override;
    void onPrepare(const VideoPlayerValue& v) override;
    void onPlaying(const VideoPlayerValue& v) override;
    void onPosition(const VideoPlayerValue& v) override;
    void onSeek(const VideoPlayerValue& v) override;
    void onCompleted(const VideoPlayerValue& v) override;
    void onError(const VideoPlayerValue& v) override;

    // Timer and stall detection (public for the page's tests of the heartbeat).
    void startPorcessTimer();
    void stopProcessTimer();
    void refreshTimeState();
    QCoro::Task<void> refreshBlcokState();
    void dealBeginBlock();
    void dealEndBlock();

    // State, named as the reports name it.
    QString timeText;
    VideoPlayerValue playerValue;
    qint64 stageStartMs = 0;
    int stageSeconds = 0;
    int heartbeatCount = 0;
    int seekTargetSeconds = 0;
    bool isByUser = false;
    bool isBlocking = false;
    qint64 firstBufTime = 0;
    qint64 firstBufByUserTime = 0;
    int bufferCountByUser = 0;
    int bufferTime = 0;
    int bufferCount = 0;
    int bufferTimeByUser = 0;
    int blockTicks = 0;
    // The stall detector's last check: this reporter's own, so that a new page's first check
    // never compares its video with where another page's video stood.
    int lastCheckPositionSeconds = 0;
    double lastCheckWallSeconds = 0.0;
    int switchCount = 0;
    QString playUUID, uuidVid, cachedUUID, ref;
    OVPlayReplayType replayType = OVPlayReplayType::PlayNew;
    bool isPlayReported = false;
    bool isPlaySuccess = false;
    OvMPPlayESTState estState = OvMPPlayESTState::Default;

    static QString stageText(OVDCPlayStage stage);
    static QString estText(OvMPPlayESTState state);
    // Wall clock in ms; replaceable in tests.
    static std::function<qint64()>& clock();

private:
    struct Counters {
        int bufferCount = 0, bufferCountByUser = 0, bufferTime = 0, bufferTimeByUser = 0;
        qint64 firstBufByUserTime = 0, firstBufTime = 0;
    };
    void addPlayStatistics(OVDCPlayStage stage) { addPlayStatistics(stage, Counters()); }
    void addPlayStatistics(OVDCPlayStage stage, const Counters& counters);
    QCoro::Task<void> addPlayDataWithPlayAction(VoraPlayReportItem item);
    // Builds and sends one report from the item alone: the page's closing reports are still on
    // their way when the page, and this reporter, are deleted.
    static QCoro::Task<void> sendPlayData(VoraPlayReportItem item);
    QCoro::Task<QString> getPlayUUID();
    void startPlayStageStatistics();
    void resumePlayStageStatistics();
    void stopPlayStageStatistics();
    void beginBlock();
    void endBlock();

    QPointer<PlayerViewModel> m_viewModel;
    QTimer* m_processTimer = nullptr;
};
