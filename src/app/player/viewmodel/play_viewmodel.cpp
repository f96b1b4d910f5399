/*
 * Drives the start of playback as a chain of states: startProcess reads the watch history, fetches
 * play info, checks rights, builds the stream address and ends in PLAY_CALLPALY_STATE (ready to
 * play) or PLAY_IDL_STATE (error in playItem->error). updatePlayerState is the only place that
 * moves from one step to the next; the asynchronous steps get the run number of the start that
 * launched them and return after any await once that run is no longer current or the object is
 * gone. A quality switch runs the same fetch, rights and address steps into switchPlayItem under
 * its own counter (m_switchRun), while playItem keeps playing. Registered listeners receive card
 * events during the chain.
 */
#include "player/viewmodel/play_viewmodel.h"

#include "api/log_mask.h"
#include "api/service/app_play_api_service.h"
#include "base/user_info_server.h"
#include "base/video_code_str.h"
#include "generated/json/base/json_convert.h"
#include "player/viewmodel/data_report_player_utils.h"
#include "tools/database/video_player_record.h"
#include "tools/log.h"
#include "tools/util.h"

#include <QPointer>

namespace {
// Turns a UTF-8 C string into a QString; used for every literal here, including the non-ASCII log
// texts.
QString s(const char* text) { return QString::fromUtf8(text); }

// Absent text gives nullopt; otherwise returns the result of jsonconv::parseInteger on the UTF-8
// bytes, so "9999" becomes 9999.
std::optional<qint64> number(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return jsonconv::parseInteger(text->toStdString());
}

// The three rates that a viewer without VIP is never given: the first fetch lowers them to 720P
// and a quality switch refuses them.
bool isHighQuality(VideoCodeType c)
{
    return c == VideoCodeType::VIDEO_CODE_1080P || c == VideoCodeType::VIDEO_CODE_2K ||
           c == VideoCodeType::VIDEO_CODE_4K;
}
} // namespace

// An absent cid becomes an empty string. playItem and switchPlayItem start as empty items, so
// later code reads them without null checks. nextInfo, when given, sets the starting quality in
// startProcess.
PlayerViewModel::PlayerViewModel(std::optional<QString> vid_, std::optional<QString> pid_,
                                 std::optional<QString> cid_, int startOffset_,
                                 std::shared_ptr<VoraPlayNextInfo> nextInfo_, QObject* parent)
    : QObject(parent), pid(std::move(pid_)), vid(std::move(vid_)), cid(cid_.value_or(QString())),
      startOffset(startOffset_), playItem(std::make_shared<PlayModelItem>()), nextInfo(std::move(nextInfo_)),
      switchPlayItem(std::make_shared<PlayModelItem>())
{
}

PlayerViewModel::~PlayerViewModel() = default;

// Created on first use and owned by this model, so the returned pointer stays valid for the
// model's lifetime.
DataReportPlayerUtils* PlayerViewModel::dataReportUtils()
{
    if (!m_reporter) m_reporter = std::make_unique<DataReportPlayerUtils>(this);
    return m_reporter.get();
}

// A null listener is ignored; duplicates are not checked, so a listener added twice receives each
// event twice.
void PlayerViewModel::addVoraListener(VoraBaseListener* listener)
{
    if (listener) m_listeners.push_back(listener);
}

void PlayerViewModel::removeVoraListener(VoraBaseListener* listener) { listeners::removeOne(m_listeners, listener); }

// Walks a copy, so a listener added during a callback does not receive the event being sent.
void PlayerViewModel::sendCardEvent(const char* event, const QString& videoId, const PlayInfoModelVideoInfo* info)
{
    // A listener removed during the walk ends the whole broadcast.
    const std::vector<VoraBaseListener*> snapshot = m_listeners;
    for (VoraBaseListener* l : snapshot) {
        if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) return;
        // Event names are compared as C strings: "cardDataRequest" passes only the id,
        // "cardDataUpdate" passes only the info, and any other name reaches nobody.
        if (qstrcmp(event, "cardDataRequest") == 0) l->onRequestBodyData(videoId);
        else if (qstrcmp(event, "cardDataUpdate") == 0) l->onUpdateBodyData(info);
    }
}

// Must be called to begin or restart the chain. Increasing m_run before entering the record state
// makes every task of an earlier start stop at its next check.
void PlayerViewModel::startProcess()
{
    Log::d(s("start player process"));
    if (nextInfo) {
        codeType = nextInfo->codeType;
        Log::d(s("初始化 码流： ") + VideoCodeStr::toShortDisPlayStr(codeType));
    }
    ++m_run;
    updatePlayerState(PlayerProcessState::PLAY_RECORD_STATE);
}

// The state is stored before acting on it. The task objects are not awaited; each coroutine checks
// its run number and the object's life itself. Both switch flags decide whether the fetch, rights
// and address steps work on playItem or on switchPlayItem.
void PlayerViewModel::updatePlayerState(PlayerProcessState next, std::optional<PlayInfoModelEntity> playInfo)
{
    state = next;
    switch (next) {
    case PlayerProcessState::PLAY_UNKNOWN_STATE: break;
    case PlayerProcessState::PLAY_RECORD_STATE: {
        auto t = _queryPlaybackRecords(m_run);
        Q_UNUSED(t);
        break;
    }
    case PlayerProcessState::PLAY_FETCH_STATE: {
        auto t = isSwitchingCode ? _switchFetchPlayInfoProcess(m_switchRun) : _fetchPlayInfoProcess(m_run);
        Q_UNUSED(t);
        break;
    }
    case PlayerProcessState::PLAY_AUTH_STATE:
        // Without play info the state reads PLAY_AUTH_STATE, but nothing moves on from it.
        if (!playInfo) break;
        if (isSwitchingCode) _switchAuthenticationProcess(*playInfo);
        else _authenticationProcess(*playInfo);
        break;
    case PlayerProcessState::PLAY_URLPARSE_STATE: {
        auto t = isSwitchingCode ? _switchPlayUrlPrepare(m_switchRun) : _playUrlPrepare(m_run);
        Q_UNUSED(t);
        break;
    }
    // The ready state: changed() lets the view read playItem, or switchPlayItem during a quality
    // switch. A switch ends here both on success and on failure, and isDataSuccessReady tells the
    // two apart in the log.
    case PlayerProcessState::PLAY_CALLPALY_STATE:
        Log::d(s("paly start player proscess ") +
               (playItem->playInfo && playItem->playInfo->videoInfo
                    ? playItem->playInfo->videoInfo->nameCn.value_or(QString())
                    : QString()));
        if (isSwitchingCode)
            Log::d(switchPlayItem->isDataSuccessReady() ? s("贴换码流成功") : s("贴换码流失败"));
        else if (isSwitchingEpisode)
            Log::d(s("贴换剧集成功"));
        Q_EMIT changed();
        break;
    // Every error path ends here: the load is reported as finished without success and the view is
    // told to read playItem->error.
    case PlayerProcessState::PLAY_IDL_STATE:
        dataReportUtils()->reportLoadEnd(false);
        Q_EMIT changed();
        break;
    }
}

// The history is read only when the caller gave no start offset (below 1). Ids found there fill an
// empty vid or pid, so an album opened by pid alone resumes the episode last watched.
QCoro::Task<void> PlayerViewModel::_queryPlaybackRecords(quint64 run)
{
    Log::d(s("queryPlaybackRecords process"));
    const QPointer<PlayerViewModel> self(this);
    if (startOffset < 1) {
        // The fixed key is passed only when a pid is known and no vid is. Example: pid "p" with
        // vid "" gives the key, while pid "p" with vid "v" gives an empty key.
        const QString key = pid.value_or(QString()).isEmpty() || !vid.value_or(QString()).isEmpty()
                                ? QString()
                                : s("180001");
        std::optional<PlayHistoryOffset> row;
        // When no historyOffset reader is set, row stays absent and the start behaves as if
        // nothing was watched.
        if (const auto& read = PlayerSeams::instance().historyOffset)
            row = co_await read(pid.value_or(QString()), vid.value_or(QString()), key);
        if (!self || !isCurrent(run)) co_return;
        historyRecord = row;
        if (row) {
            if (vid.value_or(QString()).isEmpty()) vid = row->vid;
            if (pid.value_or(QString()).isEmpty()) pid = row->pid;
        }
        Log::d(s("record is ") + (row ? row->description : QString()));
    }
    // Listener callbacks run synchronously and may restart or delete this model, so the same check
    // runs again before the chain moves on.
    if (!isSwitchingEpisode) sendCardEvent("cardDataRequest", vid.value_or(QString()), nullptr);
    if (!self || !isCurrent(run)) co_return;
    dataReportUtils()->reportInit();
    updatePlayerState(PlayerProcessState::PLAY_FETCH_STATE);
}

// Needs the router timestamp first. Ids fall back to the history row, the quality is settled, play
// info is requested, the start position is chosen, and the rights check then decides between
// PLAY_AUTH_STATE and PLAY_IDL_STATE.
QCoro::Task<void> PlayerViewModel::_fetchPlayInfoProcess(quint64 run)
{
    Log::d(s("fetch playinfp process"));
    const QPointer<PlayerViewModel> self(this);
    const QString tm = co_await AppTimeStampService::instance().getRouterTimeStamp();
    if (!self || !isCurrent(run)) co_return;
    const QString uid = UserInfoServer::getUid();
    QString videoId = vid.value_or(QString());
    if (videoId.isEmpty() && historyRecord) videoId = historyRecord->vid;
    QString albumId = pid.value_or(QString());
    if (albumId.isEmpty() && historyRecord) albumId = historyRecord->pid;
    Log::d(s("codeType is : ") + VideoCodeStr::toShortDisPlayStr(codeType));
    if (codeType == VideoCodeType::VIDEO_CODE_UNKNOWN) {
        // The stored default quality is used only when neither nextInfo nor an earlier run set
        // one.
        const VideoCodeType stored = co_await VideoCodeStr::getDefaultBitrateOfPlay();
        if (!self || !isCurrent(run)) co_return;
        codeType = stored;
    }
    // Example: a stored 4K for a viewer without VIP becomes 720P, while 1080P for a VIP is kept.
    if (isHighQuality(codeType) && !UserInfoServer::isUserVip()) codeType = VideoCodeType::VIDEO_CODE_720P;
    const QString rate = VideoCodeStr::getCodeRateFromCodeType(codeType);
    Log::d(s("codeType is ") + enumText(codeType) + s(" rateStr is ") + rate);
    const auto answer = co_await AppPlayApiService::requestPlayInfo(tm, uid, cid, albumId, videoId, rate);
    if (!self || !isCurrent(run)) co_return;
    // A failed request leaves no play info and ends the run as an invalid file.
    if (!answer) {
        playItem->error = OvPlayMPErrorType::OvMPErrorVideoFileInvalid;
        updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
        co_return;
    }
    dataReportUtils()->setEstState(OvMPPlayESTState::RequestFinish);
    // Holds the item this run fills, even if playItem is replaced during a later await.
    const std::shared_ptr<PlayModelItem> item = playItem;
    item->playInfo = answer;
    if (answer->videoInfo) {
        item->vid = answer->videoInfo->vid;
        item->pid = answer->videoInfo->pid;
    }
    // Start position.
    if (startOffset >= 1) {
        // A start offset given by the caller is taken as is, with no head mark or end check.
        item->offSet = startOffset;
    } else {
        // The history offset is raised to the head mark when the head mark is later. getMovieHead
        // returns -1 when it has no mark, so it never lowers the offset. Example: history 30 with
        // head 90 gives 90; history 300 with head 90 gives 300.
        int offset = historyRecord ? historyRecord->offset : 0;
        const int head = getMovieHead(*item);
        if (head > offset) offset = head;
        // A resume point within the last seconds, or past the end, would end the video at once:
        // it was watched to the end (a position stored while the length was not yet known, or
        // one the length no longer agrees with), so it plays again from its beginning.
        const qint64 length = answer->videoInfo ? number(answer->videoInfo->duration).value_or(0) : 0;
        if (offset > 0 && VideoPlayerRecord::isWatchedToEnd(offset, length)) {
            Log::d(s("playItem.offSet ") + QString::number(offset) + s(" is at the end of ") + QString::number(length) +
                   s(", playing from the beginning"));
            offset = 0;
        }
        item->offSet = offset;
        // True for any positive offset, also one that came from the head mark alone.
        item->offSetFromHistory = offset > 0;
        Log::d(s("playItem.offSet : ") + QString::number(offset));
    }
    // A failed check has already moved to PLAY_IDL_STATE. A passed check runs the rights step
    // synchronously, which can go on into the address step, so this object's life is checked again
    // afterwards.
    if (videoDataPrepareCheck()) {
        updatePlayerState(PlayerProcessState::PLAY_AUTH_STATE, answer);
        if (!self) co_return;
    }
    // Only on an episode switch that is still current: listeners get the new video's info, also
    // when the rights check failed.
    if (isSwitchingEpisode && isCurrent(run))
        sendCardEvent("cardDataUpdate", QString(), answer->videoInfo ? &*answer->videoInfo : nullptr);
}

int PlayerViewModel::getMovieHead(const PlayModelItem& item) const
{
    // Returns -1 when skipping the opening is not allowed, when play info is missing, or when
    // btime is absent, unparsable or not positive. Otherwise returns btime as an int.
    if (!Util::operatorMovieJumpHeadTipIsAllowed() || !item.playInfo || !item.playInfo->videoInfo) return -1;
    const qint64 btime = number(item.playInfo->videoInfo->btime).value_or(-1);
    return btime > 0 ? int(btime) : -1;
}

int PlayerViewModel::getOffset() const
{
    // Prefers the player's last reported position in milliseconds, divided by 1000, once it
    // reaches one second. Example: 2500 gives 2, while 800 gives 0 and falls back to the item's
    // start offset.
    if (lastPlayerValue && lastPlayerValue->position / 1000 > 0) return int(lastPlayerValue->position / 1000);
    return playItem->offSet;
}

bool PlayerViewModel::videoDataPrepareCheck() { return videoJumpCheck(); }

// Passes only when play is "1" and jump is not "1". Otherwise it picks the error from jumptype,
// moves to PLAY_IDL_STATE and returns false, so callers must not advance again.
bool PlayerViewModel::videoJumpCheck()
{
    using E = OvPlayMPErrorType;
    const PlayInfoModelVideoInfo* info =
        playItem->playInfo && playItem->playInfo->videoInfo ? &*playItem->playInfo->videoInfo : nullptr;
    const auto is = [](const std::optional<QString>& v, const char* text) { return v && *v == QLatin1String(text); };
    const std::optional<QString> play = info ? info->play : std::nullopt;
    const std::optional<QString> jump = info ? info->jump : std::nullopt;
    if (is(play, "1") && !is(jump, "1")) return true;
    if (is(jump, "1")) {
        // info is present here, because jump is only set when info exists.
        const std::optional<QString> type = info->jumptype;
        if (is(type, "WEB_JUMP"))
            playItem->error = info->openby.value_or(QString()).isEmpty() ? E::OvMPErrorAreaCopyRightLimitation
                                                                          : E::OvMPErrorCodeNoPlayCopyRightInnerJump;
        else if (is(type, "WEB")) playItem->error = E::OvMPErrorCodeNoPlayCopyRightInnerJump;
        else if (is(type, "TV_JUMP")) playItem->error = E::OvMPErrorCodeNoPlayCopyRightToTv;
        else if (is(type, "NO_COPYRIGHT")) playItem->error = E::OvMPErrorCodeNoPlayCopyRightNoAll;
        else playItem->error = E::OvMPErrorAreaCopyRightLimitationNoWeb;
    } else {
        // Neither flag is set: the video counts as having no playable file.
        playItem->error = E::OvMPErrorVideoFileInvalid;
    }
    updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
    return false;
}

// Authorisation

namespace {
// Fields common to the first play and the quality switch; returns false (and sets the error)
// when the album id is missing.
struct AuthInputs {
    // Pointers into the entity passed to authInputs. Each stays null when its part is missing, and
    // all of them are valid only while that entity lives.
    const PlayInfoModelValidateData* data = nullptr;
    const PlayInfoModelValidateVodInfoCharge* charge = nullptr;
    const PlayInfoModelValidateVodInfoVideo* video = nullptr;
};

// Follows validate, data, vodInfo, then charge and video, and stops at the first missing link.
AuthInputs authInputs(const PlayInfoModelEntity& p)
{
    AuthInputs in;
    if (p.validate && p.validate->data) {
        in.data = &*p.validate->data;
        if (in.data->vodInfo) {
            if (in.data->vodInfo->charge) in.charge = &*in.data->vodInfo->charge;
            if (in.data->vodInfo->video) in.video = &*in.data->vodInfo->video;
        }
    }
    return in;
}

// The outcome of the rights block, without side effects: state, voucher count, validity text
// and the preview fields written into `auth`. Absent state: the album id is missing.
struct Outcome {
    OVPlayProcessTrialState state;
    // The voucher count for voucher outcomes, 0 for pay-per-view outcomes, and -1 for all others.
    int count;
    std::optional<QString> validTime;
};

// The checks run in a fixed order. A free video needs no rights. Missing validation refuses play.
// A missing album id aborts. The validation code is checked before the status, and an entitled
// status plays in full. Past that, the charge type and voucher support pick the membership,
// voucher or pay-per-view route. token and auth are written along the way.
std::optional<Outcome> decide(const PlayInfoModelEntity& p, const QString& albumId, PlayAuthItem& auth,
                              QString& token, VideoCodeType codeType, bool& albumMissing)
{
    using T = OVPlayProcessTrialState;
    albumMissing = false;
    const bool paid = p.videoInfo && p.videoInfo->isPay();
    if (!paid) return Outcome{T::OVPlayProcessTrialStateNone, -1, std::nullopt};
    if (!p.validate) return Outcome{T::OVPlayProcessTrialStateNoPass, -1, std::nullopt};
    const AuthInputs in = authInputs(p);
    const QString dataToken = in.data ? in.data->token.value_or(QString()) : QString();
    token = dataToken;
    QString album = albumId;
    if (album.isEmpty() && p.videoInfo) album = p.videoInfo->pid.value_or(QString());
    if (album.isEmpty()) {
        albumMissing = true;
        return std::nullopt;
    }
    // Without a token in the validation data, the token of the file entry at the current quality
    // is used.
    if (dataToken.isEmpty() && p.videofile && p.videofile->infos) {
        if (const auto* entry = p.videofile->infos->getVideoInfoMp4ItmeByCodeRate(codeType, true))
            token = entry->token.value_or(QString());
    }
    if (in.charge) {
        auth.price = in.charge->price;
        auth.memberPrice = in.charge->memberPrice;
        auth.validTime = in.charge->validTime;
        auth.memberDiscounts = number(in.charge->memberDiscounts) == 1;
    } else {
        auth.memberDiscounts = false;
    }
    // videoInfo is present here, because a paid video needs it.
    auth.nameCn = p.videoInfo->nameCn;
    auth.uid = in.data ? in.data->uid : std::nullopt;
    // An absent or unparsable code counts as 0, which matches neither special code and moves on to
    // the status.
    const qint64 code = number(p.validate->code).value_or(0);
    if (code == 9999) return Outcome{T::OVPlayProcessTrialStateForbiddenUserId, -1, std::nullopt};
    if (code == 1) return Outcome{T::OVPlayProcessTrialStateNoPass, -1, std::nullopt};
    if (in.data && number(in.data->status) == 1) return Outcome{T::OVPlayProcessTrialStateNone, -1, std::nullopt};
    // A membership outcome always carries a validity text ("" without one); voucher and
    // pay-per-view outcomes carry the charge's own, absent when it has none.
    const std::optional<QString> chargeValidTime = in.charge ? in.charge->validTime : std::nullopt;
    const QString validTime = chargeValidTime.value_or(QString());
    const std::optional<qint64> chargeType = in.video ? number(in.video->chargeType) : std::nullopt;
    // An absent or unparsable chargeType also differs from 0, so it takes the membership route.
    if (chargeType != 0) {
        auth.isTVOD = false;
        if (p.isPayVideoNotAllowedTrail()) {
            auth.noTrial = true;
            return Outcome{UserInfoServer::isLogin() ? T::OVPlayProcessTrialStateNoTrial
                                                     : T::OVPlayProcessTrialStateNoTrialNotLogin,
                           -1, validTime};
        }
        auth.tryTime = p.getTryTime();
        return Outcome{UserInfoServer::isLogin() ? T::OVPlayProcessTrialStateNotVip : T::OVPlayProcessTrialStateNotLogin,
                       -1, validTime};
    }
    if (in.video && number(in.video->isSupportTicket) == 1) {
        auth.isTVOD = false;
        auth.tryTime = p.getTryTime();
        const qint64 n = in.data ? number(in.data->ticketSize).value_or(0) : 0;
        // Example: ticketSize "3" gives OwnVipVoucher with a count of 3; an absent or zero size
        // gives NoVoucher with 0.
        return Outcome{n < 1 ? T::OVPlayProcessTrialStateNoVoucher : T::OVPlayProcessTrialStateOwnVipVoucher, int(n),
                       chargeValidTime};
    }
    // The pay-per-view route always reports a count of 0.
    auth.isTVOD = true;
    if (p.isPayVideoNotAllowedTrail()) {
        auth.noTrial = true;
        return Outcome{T::OVPlayProcessTrialStateNoTrialTVODNeedPay, 0, chargeValidTime};
    }
    auth.tryTime = p.getTryTime();
    return Outcome{T::OVPlayProcessTrialStateTVODNeedPay, 0, chargeValidTime};
}
} // namespace

// For a paid video with validation, the token from decide replaces the current one, even with an
// empty value. For a free video, decide returns early and the token keeps its value. The outcome
// is present whenever albumMissing is false.
void PlayerViewModel::_authenticationProcess(const PlayInfoModelEntity& playInfo)
{
    bool albumMissing = false;
    QString token = playItem->token;
    const auto outcome =
        decide(playInfo, pid.value_or(QString()), playItem->playAuthItem, token, codeType, albumMissing);
    playItem->token = token;
    LogMask::registerSecret(token); // the play token never reaches the log, whatever address carries it
    if (albumMissing) {
        playItem->error = OvPlayMPErrorType::OvMPErrorVideoFileInvalid;
        updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
        return;
    }
    _updatePlayTrialState(outcome->state, outcome->count, outcome->validTime);
}

void PlayerViewModel::_updateMergeActionMovieAvailableNotVip(const PlayInfoModelEntity&, const QString&)
{
    // Folded into decide(): kept for the name the screens know.
}

// Only the NoPass state stops the chain. Every other state, including the trial and not-entitled
// ones, goes on to the address step, so a preview can still play.
void PlayerViewModel::_updatePlayTrialState(OVPlayProcessTrialState trial, int count,
                                            const std::optional<QString>& validTime)
{
    PlayAuthItem& auth = playItem->playAuthItem;
    auth.trialState = trial;
    auth.ticketCount = count;
    auth.validTime = validTime;
    const bool paid = playItem->playInfo && playItem->playInfo->videoInfo && playItem->playInfo->videoInfo->isPay();
    // Applies after any history or head offset was chosen, so it overrides them.
    if (paid && !UserInfoServer::isLogin()) {
        // A signed-out viewer's preview always starts at the beginning.
        playItem->offSet = 0;
        Log::d(s("会员鉴权 playItem.offSet   : 0"));
    }
    if (trial == OVPlayProcessTrialState::OVPlayProcessTrialStateNoPass) {
        playItem->error = OvPlayMPErrorType::OvMPErrorMovieAvailableError;
        updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
        return;
    }
    updatePlayerState(PlayerProcessState::PLAY_URLPARSE_STATE);
}

// Returns nullopt when the state needs no voucher or the request fails. It returns "0" when the
// server code is 0 and the server's content text otherwise. It reads only the captured item and
// page ids, never this object after the await.
QCoro::Task<std::optional<QString>> PlayerViewModel::useVucher()
{
    const auto item = playItem;
    const auto trial = item->playAuthItem.trialState;
    if (trial == OVPlayProcessTrialState::OVPlayProcessTrialStateNone ||
        trial == OVPlayProcessTrialState::OVPlayProcessTrialStateNoPass)
        co_return std::nullopt;
    const PlayInfoModelEntity* info = item->playInfo ? &*item->playInfo : nullptr;
    QString uid = item->playAuthItem.uid.value_or(QString());
    if (!item->playAuthItem.uid && info && info->validate && info->validate->data)
        uid = info->validate->data->uid.value_or(QString());
    QString name = item->playAuthItem.nameCn.value_or(QString());
    if (!item->playAuthItem.nameCn && info && info->videoInfo) name = info->videoInfo->nameCn.value_or(QString());
    QString album;
    // The page pid wins whenever it is set, even as an empty string, before the item's pid and the
    // video info's pid are tried.
    if (pid) album = *pid;
    else if (item->pid) album = *item->pid;
    else if (info && info->videoInfo) album = info->videoInfo->pid.value_or(QString());
    const auto answer = co_await AppPlayApiService::requestUseVoucher(uid, name, album);
    if (!answer) co_return std::nullopt;
    if (answer->code == 0) co_return s("0");
    co_return answer->content;
}

// Stream address

VideoCodeType PlayerViewModel::_getRealSupportCodeType() const
{
    // Without stream level data the result is UNKNOWN. A status of 1 maps the level key, and any
    // other status starts from SD. 1080P drops to 720P for a free video watched without VIP.
    // verifyCodeType then fits the result to the files on offer.
    const auto& p = playItem->playInfo;
    if (!p || !p->streamLevel) return VideoCodeType::VIDEO_CODE_UNKNOWN;
    VideoCodeType code = VideoCodeType::VIDEO_CODE_SD;
    if (number(p->streamLevel->status) == 1)
        code = p->streamLevel->level ? VideoCodeStr::getVideoCodeTypeByVideoFileKey(*p->streamLevel->level)
                                     : VideoCodeType::VIDEO_CODE_UNKNOWN;
    const bool paid = p->videoInfo && p->videoInfo->isPay();
    if (code == VideoCodeType::VIDEO_CODE_1080P && !UserInfoServer::isUserVip() && !paid)
        code = VideoCodeType::VIDEO_CODE_720P;
    if (!p->videofile || !p->videofile->infos) return VideoCodeType::VIDEO_CODE_UNKNOWN;
    return p->videofile->infos->verifyCodeType(code);
}

QString PlayerViewModel::_fetchOriginUrlWithPlayModelInfo(std::optional<PlayInfoModelEntity>& playInfo,
                                                          VideoCodeType code)
{
    // HEVC is tried before H.264. The result is empty when play info has no file list or neither
    // stream has an address at this quality.
    if (!playInfo || !playInfo->videofile || !playInfo->videofile->infos) return QString();
    auto& infos = *playInfo->videofile->infos;
    QString url = infos.getVerifiedUrlByCodeRate(code, VStreamType::VStreamTypeHevc);
    Log::d(s("parse url is ") + url);
    if (url.isEmpty()) {
        url = infos.getVerifiedUrlByCodeRate(code, VStreamType::VStreamTypeH264);
        Log::d(s("parse2 url is ") + url);
    }
    Log::d(s("parse3 url is ") + url);
    return url;
}

// Sets key=1 in the query. Every matching pair is rewritten, and so is a bare "format" with no
// "=". Example: "h/p?a=2&format=0#f" with key format gives "h/p?a=2&format=1#f". A missing key
// goes before the fragment, or to the end.
QString PlayerViewModel::forceQueryValue(const QString& address, const QString& key)
{
    // Only the query is looked at: the scheme, host and path never change, and a longer key such
    // as "vformat" is another key.
    const qsizetype q = address.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        const qsizetype fragment = address.indexOf(QLatin1Char('#'), q);
        const QString head = address.left(q + 1);
        const QString query = fragment < 0 ? address.mid(q + 1) : address.mid(q + 1, fragment - q - 1);
        const QString tail = fragment < 0 ? QString() : address.mid(fragment);
        QStringList pieces = query.split(QLatin1Char('&'));
        bool found = false;
        for (QString& piece : pieces) {
            if (piece.section(QLatin1Char('='), 0, 0) != key) continue;
            piece = key + s("=1");
            found = true;
        }
        if (found) return head + pieces.join(QLatin1Char('&')) + tail;
        if (!tail.isEmpty()) return head + query + QLatin1Char('&') + key + s("=1") + tail;
    }
    // Also reached when there is no "?" at all, so the pair is still added with "&".
    return address + QLatin1Char('&') + key + s("=1");
}

// The fixed pairs are joined with "&" and are not percent-encoded. uinfo comes from the first VIP
// entry of a signed-in user. format and expect are forced only after the pairs are added, so a
// value already present in the origin is replaced rather than repeated. vid always comes last.
QString PlayerViewModel::_updateLinkShellDDUrl(const QString& originUrl, const QString& videoId) const
{
    const bool login = UserInfoServer::isLogin();
    QString uinfo;
    if (login) {
        const UserModelEntity user = UserInfoServer::getUserModel();
        if (user.vipinfo && !user.vipinfo->empty()) uinfo = user.vipinfo->front().uinfo.value_or(QString());
    }
    QString url = originUrl;
    const QList<QPair<QString, QString>> params{{s("termid"), s("2")},
                                                {s("iscpn"), login ? s("a0966") : QString()},
                                                {s("uinfo"), uinfo},
                                                {s("token"), playItem->token},
                                                {s("uid"), UserInfoServer::getUid()},
                                                {s("ostype"), s("macos")},
                                                {s("hwtype"), Util::KHWName()}};
    for (const auto& [k, v] : params) url += QLatin1Char('&') + k + QLatin1Char('=') + v;
    url = forceQueryValue(url, s("format"));
    url = forceQueryValue(url, s("expect"));
    url += s("&vid=") + videoId;
    Log::d(s("final ddUrl is : ") + url);
    return url;
}

// The top-level location wins, then the first node with a non-empty location. playUrl is not
// cleared first, so an item that already had an address keeps it when the answer has none.
void PlayerViewModel::resolveCdn(PlayModelItem& item, const CdnUrlEntity& answer)
{
    if (answer.location && !answer.location->isEmpty()) item.playUrl = *answer.location;
    if (item.playUrl.isEmpty() && answer.nodelist) {
        for (const auto& node : *answer.nodelist)
            if (node.location && !node.location->isEmpty()) {
                item.playUrl = *node.location;
                break;
            }
    }
}

// The file list's current rate overrides the chosen quality. An unknown rate key falls back to the
// best supported level. A stream address is then built and resolved through the CDN, and the run
// ends ready to play or as an invalid file.
QCoro::Task<void> PlayerViewModel::_playUrlPrepare(quint64 run)
{
    const QPointer<PlayerViewModel> self(this);
    const std::shared_ptr<PlayModelItem> item = playItem;
    dataReportUtils()->setEstState(OvMPPlayESTState::LinkShell);
    QString currentRate;
    if (item->playInfo && item->playInfo->videofile)
        currentRate = item->playInfo->videofile->currentRate.value_or(QString());
    Log::d(s("player currentRate : ") + currentRate);
    if (!currentRate.isEmpty()) {
        codeType = VideoCodeStr::getVideoCodeTypeByVideoFileKey(currentRate);
        Log::d(s("player currentRate2 : ") + enumText(codeType));
        if (codeType == VideoCodeType::VIDEO_CODE_UNKNOWN) {
            codeType = _getRealSupportCodeType();
            Log::d(s("player currentRate3 : ") + enumText(codeType));
        }
    }
    const QString origin = _fetchOriginUrlWithPlayModelInfo(item->playInfo, codeType);
    Log::d(s("player originUrl : ") + origin);
    if (origin.isEmpty()) {
        item->error = OvPlayMPErrorType::OvMPErrorParseUrlFailed;
        updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
        co_return;
    }
    item->codeType = codeType;
    item->ddUrl = _updateLinkShellDDUrl(origin, vid.value_or(QString()));
    const CdnUrlEntity answer = co_await AppPlayApiService::parserPlayG3Url(item->ddUrl);
    // Besides the run check, the item must still be playItem, since an episode switch or a
    // finished quality switch replaces it.
    if (!self || !isCurrent(run) || item != playItem) co_return;
    resolveCdn(*item, answer);
    Log::d(s("finalPlayUrl is ") + item->playUrl);
    if (!item->playUrl.isEmpty()) {
        item->error = OvPlayMPErrorType::OvMPErrorNone;
        updatePlayerState(PlayerProcessState::PLAY_CALLPALY_STATE);
    } else {
        item->error = OvPlayMPErrorType::OvMPErrorVideoFileInvalid;
        updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
    }
}

// In-page switch

void PlayerViewModel::switchWideoWith(const QString& newVid, const QString& newPid, const QString& newCid)
{
    // Both ids empty: only a log line, with no change to the ids or state.
    if (newVid.isEmpty() && newPid.isEmpty()) {
        Log::d(s("切换剧集失败  vid 跟 pid 不能同时为空"));
        return;
    }
    // Any running quality switch is dropped: clearing the flag and bumping m_switchRun stop its
    // tasks. startOffset 0 makes the history lookup run, and zeroing the last position stops
    // getOffset from carrying the old position over. startProcess then bumps m_run for the new
    // video.
    vid = newVid;
    pid = newPid;
    cid = newCid;
    startOffset = 0;
    isSwitchingCode = false;
    ++m_switchRun;
    isSwitchingEpisode = true;
    if (lastPlayerValue) lastPlayerValue = lastPlayerValue->copyWith({.position = 0});
    playItem = std::make_shared<PlayModelItem>();
    switchPlayItem = std::make_shared<PlayModelItem>();
    Q_EMIT switchingVideo();
    startProcess();
}

// Quality switch

bool PlayerViewModel::switchBiterateCode(VideoCodeType code)
{
    // Refused for the current quality or while another switch runs. Otherwise PLAY_FETCH_STATE
    // takes the switch path into switchPlayItem, and playItem keeps playing.
    if (code == codeType || isSwitchingCode) return false;
    switchCode = code;
    isSwitchingCode = true;
    ++m_switchRun;
    dataReportUtils()->sessionBegainSwitch();
    updatePlayerState(PlayerProcessState::PLAY_FETCH_STATE);
    return true;
}

// Ignored unless a switch is running. Bumping m_switchRun makes the pending switch tasks stop at
// their next check.
void PlayerViewModel::switchBiterateCodeFailed()
{
    if (!isSwitchingCode) return;
    isSwitchingCode = false;
    ++m_switchRun;
    switchPlayItem = std::make_shared<PlayModelItem>();
    switchCode = VideoCodeType::VIDEO_CODE_UNKNOWN;
}

// The switch item replaces playItem only when it got an address. A known code becomes the current
// quality and the stored default, so switching to 1080P also makes later starts ask for 1080P.
void PlayerViewModel::switchBiterateCodeFinish(VideoCodeType code)
{
    if (!isSwitchingCode) return;
    isSwitchingCode = false;
    ++m_switchRun;
    if (!switchPlayItem->playUrl.isEmpty()) playItem = switchPlayItem;
    if (code != VideoCodeType::VIDEO_CODE_UNKNOWN) codeType = code;
    switchPlayItem = std::make_shared<PlayModelItem>();
    VideoCodeStr::setDefaultBitrateOfPlay(codeType);
}

// Uses the page ids as they are, with no history fallback. An unknown target, or a high rate
// without VIP, sends no request. Every failure ends in PLAY_CALLPALY_STATE with SwitchCodeFaild in
// switchPlayItem, so the view learns of it without an idle state.
QCoro::Task<void> PlayerViewModel::_switchFetchPlayInfoProcess(quint64 run)
{
    Log::d(s("fetch playinfp process"));
    const QPointer<PlayerViewModel> self(this);
    const QString tm = co_await AppTimeStampService::instance().getRouterTimeStamp();
    if (!self || !isCurrentSwitch(run)) co_return;
    const QString uid = UserInfoServer::getUid();
    const std::shared_ptr<PlayModelItem> item = switchPlayItem;
    std::optional<PlayInfoModelEntity> answer;
    const bool refused = switchCode == VideoCodeType::VIDEO_CODE_UNKNOWN ||
                         (isHighQuality(switchCode) && !UserInfoServer::isUserVip());
    if (!refused) {
        const QString rate = VideoCodeStr::getCodeRateFromCodeType(switchCode);
        Log::d(s("switchCode is ") + enumText(switchCode) + s(" rateStr is ") + rate);
        answer = co_await AppPlayApiService::requestPlayInfo(tm, uid, cid, pid.value_or(QString()),
                                                             vid.value_or(QString()), rate);
        if (!self || !isCurrentSwitch(run)) co_return;
    }
    if (!answer) {
        item->error = OvPlayMPErrorType::OvMPErrorSwitchCodeFaild;
        updatePlayerState(PlayerProcessState::PLAY_CALLPALY_STATE);
        co_return;
    }
    item->playInfo = answer;
    if (answer->videoInfo) {
        item->vid = answer->videoInfo->vid;
        item->pid = answer->videoInfo->pid;
    }
    // With isSwitchingCode set, this reaches _switchAuthenticationProcess.
    updatePlayerState(PlayerProcessState::PLAY_AUTH_STATE, answer);
}

// The token written by decide is thrown away, so the switch's address is built with playItem's
// token. A missing album id ends the switch as ready with an error. NoPass moves to PLAY_IDL_STATE
// without setting an error on the switch item.
void PlayerViewModel::_switchAuthenticationProcess(const PlayInfoModelEntity& playInfo)
{
    const std::shared_ptr<PlayModelItem> item = switchPlayItem;
    bool albumMissing = false;
    QString unusedToken; // a switch keeps the playing attempt's token
    const auto outcome =
        decide(playInfo, pid.value_or(QString()), item->playAuthItem, unusedToken, codeType, albumMissing);
    if (albumMissing) {
        item->error = OvPlayMPErrorType::OvMPErrorVideoFileInvalid;
        updatePlayerState(PlayerProcessState::PLAY_CALLPALY_STATE);
        return;
    }
    item->playAuthItem.trialState = outcome->state;
    item->playAuthItem.ticketCount = outcome->count;
    item->playAuthItem.validTime = outcome->validTime;
    if (outcome->state == OVPlayProcessTrialState::OVPlayProcessTrialStateNoPass) {
        updatePlayerState(PlayerProcessState::PLAY_IDL_STATE);
        return;
    }
    updatePlayerState(PlayerProcessState::PLAY_URLPARSE_STATE);
}

QCoro::Task<void> PlayerViewModel::_switchPlayUrlPrepare(quint64 run)
{
    const QPointer<PlayerViewModel> self(this);
    const std::shared_ptr<PlayModelItem> item = switchPlayItem;
    QString currentRate;
    if (item->playInfo && item->playInfo->videofile)
        currentRate = item->playInfo->videofile->currentRate.value_or(QString());
    Log::d(s("player currentRate : ") + currentRate);
    // A rate key from the answer replaces switchCode, with no fallback for an unknown key.
    if (!currentRate.isEmpty()) {
        switchCode = VideoCodeStr::getVideoCodeTypeByVideoFileKey(currentRate);
        Log::d(s("player currentRate2 : ") + enumText(switchCode));
    }
    // A stream error code of "4" for a viewer without VIP fails the switch before any address is
    // built.
    if (item->playInfo && item->playInfo->videofile && item->playInfo->videofile->streamErrCode == s("4") &&
        !UserInfoServer::isUserVip()) {
        item->error = OvPlayMPErrorType::OvMPErrorSwitchCodeFaild;
        updatePlayerState(PlayerProcessState::PLAY_CALLPALY_STATE);
        co_return;
    }
    const QString origin = _fetchOriginUrlWithPlayModelInfo(item->playInfo, switchCode);
    Log::d(s("player originUrl : ") + origin);
    if (!origin.isEmpty()) {
        item->codeType = switchCode;
        item->ddUrl = _updateLinkShellDDUrl(origin, vid.value_or(QString()));
        const CdnUrlEntity answer = co_await AppPlayApiService::parserPlayG3Url(item->ddUrl);
        // Also stops when the switch item was replaced by switchBiterateCodeFailed or
        // switchBiterateCodeFinish during the CDN wait.
        if (!self || !isCurrentSwitch(run) || item != switchPlayItem) co_return;
        resolveCdn(*item, answer);
        Log::d(s("switchfinalPlayUrl is ") + item->playUrl);
        item->error = item->playUrl.isEmpty() ? OvPlayMPErrorType::OvMPErrorVideoFileInvalid
                                              : OvPlayMPErrorType::OvMPErrorNone;
    } else {
        item->error = OvPlayMPErrorType::OvMPErrorParseUrlFailed;
    }
    // Both success and each failure end here, and the item's error tells them apart.
    updatePlayerState(PlayerProcessState::PLAY_CALLPALY_STATE);
}
