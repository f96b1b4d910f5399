/*
 * Turns the player's events into playback-statistics reports. The on* handlers store the latest
 * VideoPlayerValue and pick a stage. Each stage goes through addPlayStatistics, which builds a
 * VoraPlayReportItem with a "py" key list from the view model and the play item;
 * addPlayDataWithPlayAction then attaches a per-video UUID, and sendPlayData flattens the item
 * into a key list for the sendPlayReport seam. The shared state is the stage clock (stageStartMs,
 * stageSeconds), the stall counters and a one-second timer that runs while playing and drives both
 * the heartbeat Time reports and stall detection. Construction sends Launch; dispose sends the
 * closing Time and End.
 */
#include "player/viewmodel/data_report_player_utils.h"

#include "base/app_config.h"
#include "base/user_info_server.h"
#include "player/viewmodel/play_viewmodel.h"
#include "base/player_seams.h"
#include "tools/connectivity_util.h"
#include "tools/log.h"
#include "tools/util.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <cmath>

namespace {
// UTF-8 literal text as a QString.
QString s(const char* text) { return QString::fromUtf8(text); }

// Milliseconds since the epoch as local date and time text, down to milliseconds.
QString localTimeText(qint64 ms, bool micro)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    QString text = t.toString(s("yyyy-MM-dd HH:mm:ss.zzz"));
    Q_UNUSED(micro);
    return text;
}

QString fullUriEncode(const QString& value)
{
    // The full-URI rule: reserved URI characters (":/?#[]@!$&'()*+,;=") stay as they are.
    return QString::fromUtf8(QUrl::toPercentEncoding(value, "-_.!~*'();/?:@&=+$,#"));
}

// Up to 15 significant digits, and whole numbers gain a fraction: 1 gives "1.0" and 1.5 stays
// "1.5", while exponent forms such as "1e+20" are left as they are.
QString decimalWithFraction(double v)
{
    QString t = QString::number(v, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) t += s(".0");
    return t;
}
} // namespace

// The one time source, in milliseconds, that every timing step reads through clock()(); assigning
// to the returned reference changes it for every instance.
std::function<qint64()>& DataReportPlayerUtils::clock()
{
    static std::function<qint64()> c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

// The stage's enum value indexes the table of 17 texts, so the table has to follow the enum's
// order; values outside it give an empty text.
QString DataReportPlayerUtils::stageText(OVDCPlayStage stage)
{
    static const char* texts[] = {"launch", "init",  "gslb", "cload", "loadend", "play",     "time",   "block", "eblock",
                                  "tg",     "drag",  "end",  "finish", "ac_start", "ac_end", "pa",     "resume"};
    const int i = int(stage);
    return i >= 0 && i < int(std::size(texts)) ? s(texts[i]) : QString();
}

// As stageText, but a value outside the table gives "0".
QString DataReportPlayerUtils::estText(OvMPPlayESTState state)
{
    static const char* ladder[] = {"0", "1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "2_5", "3", "4", "5"};
    const int i = int(state);
    return i >= 0 && i < int(std::size(ladder)) ? s(ladder[i]) : s("0");
}

// The launch report is sent as soon as the helper exists; replayType is then PlayNew for the
// reports that follow, until a code switch.
DataReportPlayerUtils::DataReportPlayerUtils(PlayerViewModel* viewModel) : m_viewModel(viewModel)
{
    // sessionLoaded
    reportLaunch();
    replayType = OVPlayReplayType::PlayNew;
}

// Stops the one-second timer so no tick reaches a destroyed helper.
DataReportPlayerUtils::~DataReportPlayerUtils() { stopProcessTimer(); }

void DataReportPlayerUtils::reportLaunch()
{
    Log::d(s("播放器Launch上报"));
    addPlayStatistics(OVDCPlayStage::Launch);
}
void DataReportPlayerUtils::reportInit()
{
    Log::d(s("播放器Init上报"));
    addPlayStatistics(OVDCPlayStage::Init);
}
void DataReportPlayerUtils::reportLoadEnd(bool ok)
{
    Log::d(s("播放器LoadEnd上报"));
    isPlaySuccess = ok;
    addPlayStatistics(OVDCPlayStage::LoadEnd);
}
void DataReportPlayerUtils::reportPlay()
{
    Log::d(s("播放器Play上报"));
    addPlayStatistics(OVDCPlayStage::Play);
}
void DataReportPlayerUtils::reportTG()
{
    Log::d(s("播放器TG上报"));
    addPlayStatistics(OVDCPlayStage::Tg);
}
// Only the buffer time and buffer count are put into the counters for a Time report.
void DataReportPlayerUtils::reportTime()
{
    Log::d(s("播放器Time上报"));
    Counters c;
    c.bufferTime = bufferTime;
    c.bufferCount = bufferCount;
    addPlayStatistics(OVDCPlayStage::Time, c);
}
void DataReportPlayerUtils::reportFinish()
{
    Log::d(s("播放器Finish上报"));
    // Finish carries the full set of stall counters and first-stall stamps.
    addPlayStatistics(OVDCPlayStage::Finish, {bufferCount, bufferCountByUser, bufferTime, bufferTimeByUser,
                                              firstBufByUserTime, firstBufTime});
}
void DataReportPlayerUtils::reportPA()
{
    Log::d(s("播放器PA上报"));
    addPlayStatistics(OVDCPlayStage::PA);
}
void DataReportPlayerUtils::reportResume()
{
    Log::d(s("播放器Resume上报"));
    addPlayStatistics(OVDCPlayStage::Resume);
}
// A Time report goes first, so the seconds played before the seek are sent before the drag itself.
void DataReportPlayerUtils::reportDrag()
{
    Log::d(s("播放器Drag上报"));
    reportTime();
    addPlayStatistics(OVDCPlayStage::Drag);
}

// Closes the current session as ended by the user (Time and End, no Finish), sends TG, then
// readies the next: the coming stall counts as the user's, replayType marks a code switch (ipt
// "2"), the play report may be sent again, the heartbeat starts over at 15 s, and a new Launch
// goes out.
void DataReportPlayerUtils::sessionBegainSwitch()
{
    addPlayStatisticsWithErrorCode(OVDCCodePlayExitStatus::FinishByUser);
    reportTG();
    isByUser = true;
    replayType = OVPlayReplayType::SwitchVideoCode;
    ++switchCount;
    isPlayReported = false;
    heartbeatCount = 0;
    reportLaunch();
}

// The counters are snapshotted before they are reset, so both Time and End carry the same values;
// Finish is added only for FinishNormal. Afterwards every stall counter and stamp is zero and
// stalls are no longer the user's.
void DataReportPlayerUtils::addPlayStatisticsWithErrorCode(OVDCCodePlayExitStatus status)
{
    const Counters c{bufferCount, bufferCountByUser, bufferTime, bufferTimeByUser, firstBufByUserTime, firstBufTime};
    addPlayStatistics(OVDCPlayStage::Time, c);
    addPlayStatistics(OVDCPlayStage::End, c);
    if (status == OVDCCodePlayExitStatus::FinishNormal) addPlayStatistics(OVDCPlayStage::Finish, c);
    firstBufTime = firstBufByUserTime = 0;
    bufferCountByUser = bufferTime = bufferCount = bufferTimeByUser = 0;
    isByUser = false;
}

// Stage clock

void DataReportPlayerUtils::startPlayStageStatistics()
{
    // Starts a new stage from zero seconds; the clock itself runs only if the player is prepared
    // and playing.
    stageSeconds = 0;
    resumePlayStageStatistics();
}
void DataReportPlayerUtils::resumePlayStageStatistics()
{
    // stageStartMs of 0 means the clock is stopped.
    if (playerValue.isPrepare && playerValue.isPlaying) stageStartMs = clock()();
}
void DataReportPlayerUtils::stopPlayStageStatistics()
{
    if (stageStartMs > 0) {
        // Elapsed time is rounded to whole seconds: 2600 ms adds 3, 2400 ms adds 2.
        stageSeconds += int(std::lround(double(clock()() - stageStartMs) / 1000.0));
        stageStartMs = 0;
    }
}

// Events

void DataReportPlayerUtils::onInit(const VideoPlayerValue& v)
{
    playerValue = v;
    if (v.isInit) {
        Log::d(s("播放器初始化上报"));
        // A successful LoadEnd is sent once the player reports it is initialised.
        reportLoadEnd(true);
    }
}

// The first frame: the stage clock resumes, the play state moves to MoviePlay and Play is sent, at
// most once per session.
void DataReportPlayerUtils::onPrepare(const VideoPlayerValue& v)
{
    playerValue = v;
    if (!v.isPrepare) return;
    resumePlayStageStatistics();
    estState = OvMPPlayESTState::MoviePlay;
    Log::d(s("播放器第一帧上报"));
    sessionReportPlay();
}

void DataReportPlayerUtils::onPlaying(const VideoPlayerValue& v)
{
    playerValue = v;
    // Playing starts the clock, the one-second timer and a PA report; a pause stops both, sends
    // the seconds played as Time, then a Resume report.
    if (v.isPlaying) {
        resumePlayStageStatistics();
        startPorcessTimer();
        reportPA();
    } else {
        stopPlayStageStatistics();
        reportTime();
        stopProcessTimer();
        reportResume();
    }
}

void DataReportPlayerUtils::onPosition(const VideoPlayerValue& v)
{
    // Position updates are kept only once the player is prepared.
    if (v.isPrepare) playerValue = v;
}

void DataReportPlayerUtils::onSeek(const VideoPlayerValue& v)
{
    if (!v.isPrepare) return;
    // The seek target in whole seconds: a seek to 800 ms gives 0 and is not reported. The target
    // is kept so stall detection ignores the stop at it, and the next stall counts as the user's.
    const int t = int(v.wantseekto / 1000);
    if (t > 0) {
        seekTargetSeconds = t;
        reportDrag();
        isByUser = true;
    }
}

void DataReportPlayerUtils::onCompleted(const VideoPlayerValue& v)
{
    playerValue = v;
    // Completion closes the session with Time and Finish.
    if (v.isCompleted) sessionEndPlay();
}

void DataReportPlayerUtils::onError(const VideoPlayerValue& v)
{
    playerValue = v;
    if (v.hasError()) isPlaySuccess = false;
}

void DataReportPlayerUtils::sessionReportPlay()
{
    // One Play report per session; sessionBegainSwitch clears the flag for the next.
    if (isPlayReported) return;
    isPlayReported = true;
    reportPlay();
}

void DataReportPlayerUtils::sessionEndPlay()
{
    stopProcessTimer();
    reportTime();
    reportFinish();
    stopPlayStageStatistics();
}

void DataReportPlayerUtils::startPorcessTimer()
{
    // Any running timer is stopped first, so there is never more than one. Each tick checks the
    // heartbeat, checks for a stall (its task runs on its own) and sends Play if it is still
    // pending.
    stopProcessTimer();
    m_processTimer = new QTimer(this);
    m_processTimer->setInterval(1000);
    connect(m_processTimer, &QTimer::timeout, this, [this] {
        refreshTimeState();
        auto t = refreshBlcokState();
        Q_UNUSED(t);
        sessionReportPlay();
    });
    m_processTimer->start();
}

void DataReportPlayerUtils::stopProcessTimer()
{
    if (!m_processTimer) return;
    m_processTimer->stop();
    m_processTimer->deleteLater();
    // Clearing the pointer makes a second stop do nothing.
    m_processTimer = nullptr;
}

void DataReportPlayerUtils::refreshTimeState()
{
    // Skipped until there is play information, the player is prepared and the video lasts at least
    // a second.
    if (!m_viewModel || !m_viewModel->playItem->playInfo || !playerValue.isPrepare || playerValue.duration < 1000)
        return;
    // Heartbeats come after 15 s, then 60 s, then every 180 s. For example, with 10 stored seconds
    // and 5 s on the running clock, 15 >= 15 sends Time; that report closes the stage, which
    // restarts it from zero.
    const int threshold = heartbeatCount == 0 ? 15 : heartbeatCount == 1 ? 60 : 180;
    if (stageStartMs > 0 && stageSeconds + int((clock()() - stageStartMs) / 1000) >= threshold) reportTime();
}

QCoro::Task<void> DataReportPlayerUtils::refreshBlcokState()
{
    if (!m_viewModel || !m_viewModel->playItem->playInfo || !playerValue.isPrepare || playerValue.duration < 1000 ||
        !playerValue.isPlaying)
        co_return;
    // Each tick compares how far the position moved with how much wall time passed; the first tick
    // has no previous wall time, so its wall step is 0.
    const double now = double(clock()()) / 1000.0;
    const int p = int(playerValue.position / 1000);
    const double wallStep = lastCheckWallSeconds > 0 ? now - lastCheckWallSeconds : 0;
    const int positionStep = std::abs(p - lastCheckPositionSeconds);
    const QPointer<DataReportPlayerUtils> self(this);
    // positionStep is a whole number, so this is a stall only when the position did not move.
    // Example: 1 s of wall time with the position still at 42 s gives steps of 1 and 0, so a
    // stall, provided the position is past 1 s, a previous check exists and 42 is not within 1 s
    // of the seek target.
    if (positionStep <= 0.5 && p > 1 && lastCheckPositionSeconds > 0 && std::abs(seekTargetSeconds - p) > 1 &&
        std::abs(wallStep - positionStep) > 0.5) {
        const bool online = co_await ConnectivityUtil::isNetworkConnected();
        // The helper may be destroyed while the network check is awaited.
        if (!self) co_return;
        if (online && playerValue.isPrepare) dealBeginBlock();
    } else if (positionStep > 0.9 && positionStep < 1.1 && std::abs(wallStep - positionStep) < 0.5 &&
               playerValue.isPlaying) {
        dealEndBlock();
        isByUser = false;
    }
    // Both reference points are updated on every tick that gets this far.
    lastCheckPositionSeconds = p;
    lastCheckWallSeconds = now;
}

void DataReportPlayerUtils::dealBeginBlock()
{
    // Only the first tick of a stall counts, and the stage clock stops so stalled time is not
    // counted as played.
    if (isBlocking) return;
    isBlocking = true;
    blockTicks = 0;
    stopPlayStageStatistics();
    beginBlock();
}

void DataReportPlayerUtils::beginBlock()
{
    // Stamps the first-stall time for the user's stalls or the others when that kind's count
    // stands at 1, then sends Time and a Block report with the counters.
    if (isByUser && bufferCountByUser == 1) firstBufByUserTime = clock()();
    else if (!isByUser && bufferCount - bufferCountByUser == 1) firstBufTime = clock()();
    reportTime();
    addPlayStatistics(OVDCPlayStage::Block, {bufferCount, bufferCountByUser, bufferTime, bufferTimeByUser,
                                             firstBufByUserTime, firstBufTime});
    // blockTicks is 0 on entry from dealBeginBlock, so it ends at 1 here.
    ++blockTicks;
}

void DataReportPlayerUtils::dealEndBlock()
{
    // Ends only a stall that was begun; the clock resumes and the seek target is cleared, so later
    // stalls near that spot count again.
    if (!isBlocking) return;
    isBlocking = false;
    resumePlayStageStatistics();
    endBlock();
    blockTicks = 0;
    seekTargetSeconds = 0;
}

void DataReportPlayerUtils::endBlock()
{
    // Every ended stall counts once and adds its ticks to bufferTime; it goes to the user's share
    // only while isByUser is set and ticks were counted.
    ++bufferCount;
    bufferTime += blockTicks;
    if (isByUser && blockTicks > 0) {
        bufferTimeByUser += blockTicks;
        ++bufferCountByUser;
    }
    addPlayStatistics(OVDCPlayStage::EBlock, {bufferCount, bufferCountByUser, bufferTime, bufferTimeByUser,
                                              firstBufByUserTime, firstBufTime});
    blockTicks = 0;
}

void DataReportPlayerUtils::dispose()
{
    // A player that never got prepared sends a failed LoadEnd, unless the view model is in the
    // middle of a code switch.
    if (!playerValue.isPrepare && !(m_viewModel && m_viewModel->isSwitchingCode)) reportLoadEnd(false);
    sessionUnload();
    stopProcessTimer();
}

void DataReportPlayerUtils::sessionUnload()
{
    Log::d(s("播放器Unload上报"));
    const qint64 p = playerValue.position / 1000, d = playerValue.duration / 1000;
    // Within the last 30 s the video counts as finished: a position of 1790 s in 1800 s is past
    // 1770.
    if (p > 0 && d > 0 && p > d - 30) estState = OvMPPlayESTState::MovieFinsh;
    // Empty status sends Time and End, without Finish.
    addPlayStatisticsWithErrorCode(OVDCCodePlayExitStatus::Empty);
    stopProcessTimer();
}

// Building and sending

void DataReportPlayerUtils::addPlayStatistics(OVDCPlayStage stage, const Counters& c)
{
    const qint64 nowMs = clock()();
    timeText = localTimeText(nowMs, true);
    // Play, Time, End and Finish close the stage: the clock stops before the report and restarts
    // from zero after it, so each of them carries the seconds since the previous closing report.
    const bool closesStage = stage == OVDCPlayStage::Play || stage == OVDCPlayStage::Time ||
                             stage == OVDCPlayStage::End || stage == OVDCPlayStage::Finish;
    if (closesStage) stopPlayStageStatistics();
    // End and Block always carry 0 seconds.
    const int seconds = stage == OVDCPlayStage::End || stage == OVDCPlayStage::Block ? 0 : stageSeconds;
    // heartbeatCount stops at 2, which keeps the threshold at 180 s from the third heartbeat on.
    if (stage == OVDCPlayStage::Time && heartbeatCount < 2 && seconds > 0) ++heartbeatCount;
    // A Time report with no played seconds is dropped, as is every report once the view model is
    // gone.
    if (!(stage == OVDCPlayStage::Time && seconds == 0) && m_viewModel) {
        PlayerViewModel& vm = *m_viewModel;
        const PlayModelItem& item = *vm.playItem;
        const PlayInfoModelVideoInfo* info =
            item.playInfo && item.playInfo->videoInfo ? &*item.playInfo->videoInfo : nullptr;
        VoraPlayReportItem r;
        r.stage = stage;
        r.stageSeconds = seconds;
        QList<QPair<QString, QString>>& py = r.py;
        if (stage == OVDCPlayStage::End) {
            // bf1 is the user's stall count, or 0 when a counter is negative; bt2 and bf2 are the
            // rest, floored at 0. Example: bufferCount 3, 1 of them the user's, bufferTime 3, 1 of
            // it the user's, gives bt1 1, bf1 1, bt2 2, bf2 2, bt 3 and bf 3. time1 and time2 are
            // "-" when there is no stamp or no stall of that kind.
            const int bf1 = bufferTimeByUser < 0 || c.bufferCountByUser < 0 ? 0 : c.bufferCountByUser;
            py << qMakePair(s("bt1"), QString::number(c.bufferTimeByUser))
               << qMakePair(s("bf1"), QString::number(bf1))
               << qMakePair(s("bt2"), QString::number(std::max(0, c.bufferTime - c.bufferTimeByUser)))
               << qMakePair(s("bf2"), QString::number(std::max(0, c.bufferCount - bf1)))
               << qMakePair(s("bt"), QString::number(c.bufferTime)) << qMakePair(s("bf"), QString::number(c.bufferCount))
               << qMakePair(s("time1"), c.firstBufByUserTime && c.bufferCountByUser
                                            ? localTimeText(c.firstBufByUserTime, false)
                                            : s("-"))
               << qMakePair(s("time2"),
                            c.firstBufTime && c.bufferCount ? localTimeText(c.firstBufTime, false) : s("-"))
               << qMakePair(s("speed"), decimalWithFraction(playerValue.playbackSpeed));
        }
        // "2" for a senior VIP, "1" for another VIP, "0" otherwise.
        const QString vip = UserInfoServer::isSeniorVipUser() ? s("2") : UserInfoServer::isUserVip() ? s("1") : s("0");
        py << qMakePair(s("payType"), info ? info->payType.value_or(QString()) : QString())
           << qMakePair(s("isCoupon"), info ? info->isCoupon.value_or(s("0")) : s("0"))
           << qMakePair(s("isPay"), info ? info->pay.value_or(s("0")) : s("0")) << qMakePair(s("time"), timeText)
           << qMakePair(s("vip"), vip) << qMakePair(s("ad"), s("0"));
        // Block's "ut" is taken out of the py text again by sendPlayData and sent as a key of its
        // own.
        if (stage == OVDCPlayStage::Block) py << qMakePair(s("ut"), s("0"));
        py << qMakePair(s("cont"), s("-1")) << qMakePair(s("push"), s("0"))
           << qMakePair(s("replaytype"), QString::number(int(replayType) + 1)) << qMakePair(s("adconfig"), s("0"))
           << qMakePair(s("pageid"), s("031"));
        // The default ref is set once and then kept for every report.
        if (ref.isEmpty()) ref = s("031_-_-_-_-");
        // Play and LoadEnd carry "prl", Time none of these keys; Init adds "caid" and "cdev", End
        // the play state, and Drag "dr" as position_duration in seconds, so 65000 ms of 1800000 ms
        // gives "65_1800".
        if (stage == OVDCPlayStage::Play || stage == OVDCPlayStage::LoadEnd) {
            py << qMakePair(s("prl"), s("0"));
        } else if (stage != OVDCPlayStage::Time) {
            if (stage == OVDCPlayStage::Init) py << qMakePair(s("caid"), s("0")) << qMakePair(s("cdev"), s("0"));
            if (stage == OVDCPlayStage::End) py << qMakePair(s("est"), estText(estState));
            if (stage == OVDCPlayStage::Drag)
                py << qMakePair(s("dr"), QString::number(playerValue.position / 1000) + QLatin1Char('_') +
                                             QString::number(playerValue.duration / 1000));
        }
        if (stage == OVDCPlayStage::LoadEnd) py << qMakePair(s("play_suc"), isPlaySuccess ? s("1") : s("0"));
        // "2" for a video that needs no payment. For a paid one, a VIP gets "1" when no trial is
        // running; anyone else gets "1" only when validation status is "1".
        QString pay = s("2");
        if (info && info->isPay()) {
            if (UserInfoServer::isUserVip())
                pay = item.playAuthItem.trialState == OVPlayProcessTrialState::OVPlayProcessTrialStateNone ? s("1")
                                                                                                          : s("0");
            else
                pay = item.playInfo->validate && item.playInfo->validate->data &&
                              item.playInfo->validate->data->status == s("1")
                          ? s("1")
                          : s("0");
        }
        py << qMakePair(s("pay"), pay);
        // "13" unless the stream entry for the current code type has its own vtype.
        QString vtype = s("13");
        if (item.playInfo && item.playInfo->videofile && item.playInfo->videofile->infos) {
            if (const auto* e = item.playInfo->videofile->infos->getVideoInfoMp4ItmeByCodeRate(vm.codeType, true))
                if (e->vtype) vtype = *e->vtype;
        }
        r.extras = {{s("pay1"), pay},     {s("joint"), s("0")}, {s("ipt"), replayType == OVPlayReplayType::SwitchVideoCode ? s("2") : s("0")},
                    {s("source"), s("vora")}, {s("owner"), s("1")}, {s("vtype"), vtype}};
        r.cid = vm.cid;
        // The first non-empty value from the view model and then the play item, else the video
        // info's value, which may itself be empty.
        const auto pick = [&](const std::optional<QString>& a, const std::optional<QString>& b,
                              const std::optional<QString>& c3) {
            if (a && !a->isEmpty()) return *a;
            if (b && !b->isEmpty()) return *b;
            return c3.value_or(QString());
        };
        r.pid = pick(vm.pid, item.pid, info ? info->pid : std::nullopt);
        r.vid = pick(vm.vid, item.vid, info ? info->vid : std::nullopt);
        r.vlen = int(playerValue.duration / 1000);
        r.ty = OVDCPlayType::Normal;
        r.url = item.playUrl;
        r.ref = ref;
        // The send runs on its own; nothing waits for it.
        auto t = addPlayDataWithPlayAction(std::move(r));
        Q_UNUSED(t);
    }
    // The stage restarts after the report, so the next report's seconds start from here.
    if (closesStage) startPlayStageStatistics();
}

// The vid comes from the view model, then the play item, then the video info. A changed vid drops
// the cached UUID; a new one is the device id followed by the current milliseconds, taken before
// the wait.
QCoro::Task<QString> DataReportPlayerUtils::getPlayUUID()
{
    QString id;
    if (m_viewModel) {
        const PlayerViewModel& vm = *m_viewModel;
        if (vm.vid && !vm.vid->isEmpty()) id = *vm.vid;
        else if (vm.playItem->vid && !vm.playItem->vid->isEmpty()) id = *vm.playItem->vid;
        else if (vm.playItem->playInfo && vm.playItem->playInfo->videoInfo)
            id = vm.playItem->playInfo->videoInfo->vid.value_or(QString());
    }
    if (!uuidVid.isEmpty() && uuidVid != id) cachedUUID.clear();
    uuidVid = id;
    if (cachedUUID.isEmpty()) {
        const qint64 now = clock()();
        const QPointer<DataReportPlayerUtils> self(this);
        const QString device = co_await Util::getDeiviceId();
        if (!self) co_return QString();
        // Checked again because another call may have filled the cache during the wait.
        if (cachedUUID.isEmpty()) cachedUUID = device + QString::number(now);
    }
    playUUID = cachedUUID;
    co_return playUUID;
}

QCoro::Task<void> DataReportPlayerUtils::addPlayDataWithPlayAction(VoraPlayReportItem item)
{
    const QPointer<DataReportPlayerUtils> self(this);
    // Known from the page's first report on, so no wait here once the page is closing.
    item.uuid = co_await getPlayUUID();
    // The helper may be destroyed while the UUID is awaited; then the report is not sent.
    if (!self) co_return;
    co_await sendPlayData(std::move(item));
}

QCoro::Task<void> DataReportPlayerUtils::sendPlayData(VoraPlayReportItem item)
{
    QStringList pieces;
    QString blockBt, blockUt;
    bool hasBt = false;
    // Empty keys are dropped, empty values become "-", and a value holding '&' or '=' is encoded
    // so it cannot split the py text. For Block, "bt" and "ut" are kept aside and sent as
    // top-level keys instead.
    for (const auto& [key, rawValue] : item.py) {
        if (key.isEmpty()) continue;
        QString value = rawValue.isEmpty() ? s("-") : rawValue;
        if (value.contains(QLatin1Char('&')) || value.contains(QLatin1Char('='))) value = fullUriEncode(value);
        if (item.stage == OVDCPlayStage::Block && (key == s("bt") || key == s("ut"))) {
            if (key == s("bt")) {
                blockBt = value;
                hasBt = true;
            } else {
                blockUt = value;
            }
            continue;
        }
        pieces << key + QLatin1Char('=') + value;
    }
    pieces << s("app=1.0.2");
    const QString pyText = pieces.join(QLatin1Char('&'));
    // Time reports carry their seconds capped at 180; Block sends the "ut" taken from py, every
    // other stage its seconds as milliseconds, so 15 s gives "15000".
    const QString pt = item.stage == OVDCPlayStage::Time ? QString::number(std::min(item.stageSeconds, 180)) : QString();
    const QString ut = item.stage == OVDCPlayStage::Block ? blockUt : QString::number(qint64(item.stageSeconds) * 1000);
    const QString device = co_await Util::getDeiviceId();
    const QString netType = co_await ConnectivityUtil::currentNetType();
    const QString bssid = co_await Util::getMacAddress();
    const std::optional<QString> install = co_await Util::getInstallid();
    QString random;
    // Twelve decimal digits, each from 0 to 9.
    for (int i = 0; i < 12; ++i) random += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    // The millisecond clock times 1000.
    const QString ctime = QString::number(clock()() * 1000);
    QList<QPair<QString, QString>> map{
        {s("p1"), s("1")},
        {s("p2"), s("zodedevizezodorir")},
        {s("p3"), s("009")},
        {s("ac"), stageText(item.stage)},
        {s("err"), QString::number(int(item.error))},
        {s("pt"), pt},
        {s("ut"), ut},
        {s("uid"), UserInfoServer::getUid()},
        {s("lc"), device},
        {s("auid"), device},
        {s("uuid"), item.uuid},
        {s("cid"), item.cid},
        {s("pid"), fullUriEncode(item.pid)},
        {s("vid"), fullUriEncode(item.vid)},
        {s("vlen"), QString::number(item.vlen)},
        {s("ry"), QString::number(item.ry)},
        {s("ty"), item.ty == OVDCPlayType::Unknown ? QString() : QString::number(int(item.ty) - 1)},
        {s("vt"), item.extras.value(s("vtype"), item.vtFallback)},
        {s("url"), fullUriEncode(item.url)},
        {s("ref"), fullUriEncode(item.ref)},
        {s("pv"), s("1.0.2")},
        {s("py"), fullUriEncode(pyText)},
        {s("st"), QString()},
        {s("pcode"), AppConfig::pcode()},
        {s("weid"), QString()},
        {s("ap"), s("0")},
        {s("zid"), item.zid},
        {s("lid"), QString()},
        {s("r"), random},
        {s("nt"), netType},
        {s("ctime"), ctime},
        {s("ipt"), item.extras.value(s("ipt"))},
        {s("ch"), s("vora")},
        {s("app_name"), s("ZodeDevizezOdorir")},
        {s("stime"), ctime},
        {s("idfa"), bssid},
        {s("app"), s("1.0.2")},
        {s("owner"), item.extras.value(s("owner"))},
        {s("install_id"), install.value_or(QString())},
        {s("source"), item.extras.value(s("source"))},
    };
    // Play and LoadEnd also carry "pay", "joint" and "prl" at the top level.
    if (item.stage == OVDCPlayStage::Play || item.stage == OVDCPlayStage::LoadEnd)
        map << qMakePair(s("pay"), item.extras.value(s("pay1"))) << qMakePair(s("joint"), item.extras.value(s("joint")))
            << qMakePair(s("prl"), s("0"));
    // Block's "bt" is the value held back from py, or empty when py had none.
    if (item.stage == OVDCPlayStage::Block) map << qMakePair(s("bt"), hasBt ? blockBt : QString());
    static const QStringList required{"p1",  "p2",  "ac",  "err", "pt", "ut", "uid", "lc", "auid",
                                      "uuid", "cid", "pid", "vid", "vlen", "ry", "ty", "vt", "url",
                                      "ref", "pv",  "ap",  "zid", "lid", "r",  "nt",  "ctime", "ipt"};
    // The whole map goes out together with the list of keys it must carry; with no sender set,
    // nothing is sent.
    if (const auto& send = PlayerSeams::instance().sendPlayReport) send(map, required);
}
