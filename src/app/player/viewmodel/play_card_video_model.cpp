/*
 * Loads the play card for one pid, vid and cid, keeps its sections, and works out which video
 * should play next, publishing the answer through setNextInfo and nextInfoChanged. The path runs
 * loadPlayCardData, then ovPlatPageCardDataPrepared (which sets m_playNextType and may call
 * requestPlayBackRecommendData), then loadNextVideoData, which settles the next info from the
 * current list, a further page or year, or a fallback source. Each coroutine holds a QPointer to
 * itself and stops after any wait that outlived the object. The serials m_cardRequest and
 * m_decision make sure that only the latest request or decision is applied. PlayCardPagesModel
 * fetches episode pages and year lists on their own, caches them, and never runs two requests for
 * the same key at once.
 */
#include "player/viewmodel/play_card_video_model.h"

#include "generated/json/base/json_convert.h"
#include "models/play_info_model_entity.h"
#include "player/dao/play_card_dao.h"
#include "tools/connectivity_util.h"
#include "tools/log.h"

#include <QPointer>

namespace {
// Builds a QString from a UTF-8 literal and is used for every key compared and every log text in
// this file.
QString s(const char* text) { return QString::fromUtf8(text); }

// An absent text gives 0, and so does a text that does not parse: "12" gives 12 and "x" gives 0.
qint64 number(const std::optional<QString>& text)
{
    return text ? jsonconv::parseInteger(text->toStdString()).value_or(0) : 0;
}

// Copies the item's vid and pid into a next-info; every call in this file passes withType true, so
// the type key is copied as well.
VoraPlayNextInfo infoOf(const PlayCardBodyVideoListVideoListVideoInfo& item, bool withType)
{
    VoraPlayNextInfo info = VoraPlayNextInfo::infoWithVid(item.vid.value_or(QString()));
    info.pid = item.pid.value_or(QString());
    if (withType) info.videoTypeKey = item.videoTypeKey.value_or(QString());
    return info;
}
} // namespace

// An absent cid is sent to the requests as an empty string.
PlayCardVideoModel::PlayCardVideoModel(std::optional<QString> cid_, QString pid_, QString vid_, QObject* parent)
    : QObject(parent), pid(std::move(pid_)), vid(std::move(vid_)), cid(std::move(cid_))
{
}

// Every type except back-recommend, unknown and recommend-data drops backRecommendEntity, so
// blockNoNextVideo finds no back-recommend item until requestPlayBackRecommendData stores a new
// one.
void PlayCardVideoModel::setPlayNextType(OvPlayNextType type)
{
    m_playNextType = type;
    if (type != OvPlayNextType::OvPlayNextTypeBackRecommend && type != OvPlayNextType::OvPlayNextTypeUnKnown &&
        type != OvPlayNextType::OvPlayNextTypeRecommendData)
        backRecommendEntity.reset();
}

// A nullopt clears the shared next info; the signal is emitted even when the value has not
// changed.
void PlayCardVideoModel::setNextInfo(std::optional<VoraPlayNextInfo> info)
{
    Log::d(s("next info is ") + (info ? info->vid : QString()) + s(" , ") + (info ? info->pid : QString()));
    m_nextInfo = info ? std::make_shared<VoraPlayNextInfo>(*info) : nullptr;
    Q_EMIT nextInfoChanged();
}

// The stored vid wins, and the card's videoInfo vid is used only while the stored vid is empty.
QString PlayCardVideoModel::playingVid() const
{
    if (!vid.isEmpty()) return vid;
    return videoInfo ? videoInfo->vid.value_or(QString()) : QString();
}

// The task is not awaited; the serial in loadPlayCardData drops a reply that a later call has
// overtaken.
void PlayCardVideoModel::onRequestBodyData(const QString& newVid)
{
    updatePlayingVid(newVid);
    auto t = loadPlayCardData();
    Q_UNUSED(t);
}

// Passing nullopt keeps the current cardBody and only recomputes the next video against the new
// videoInfo.
void PlayCardVideoModel::onUpdateBodyData(const PlayInfoModelVideoInfo* info)
{
    updatePlayingVideoInfo(info);
    auto t = ovPlatPageCardDataPrepared(std::nullopt);
    Q_UNUSED(t);
}

// An empty vid is ignored, so a blank update never clears the playing vid.
void PlayCardVideoModel::updatePlayingVid(const QString& newVid)
{
    if (!newVid.isEmpty() && newVid != vid) vid = newVid;
}

// vid and videoInfo are replaced together, and only when the vid changes; the same vid keeps the
// old record.
void PlayCardVideoModel::updatePlayingVideoInfo(const PlayInfoModelVideoInfo* info)
{
    if (!info) return;
    // The two records share their keys.
    const PlayCardBodyVideoInfo record = PlayCardBodyVideoInfo::fromJson(info->toJson());
    const QString newVid = record.vid.value_or(QString());
    if (newVid.isEmpty() || newVid == vid) return;
    vid = newVid;
    videoInfo = record;
}

QCoro::Task<void> PlayCardVideoModel::loadPlayCardData()
{
    // Each load takes a new serial, and only the reply whose serial still equals m_cardRequest is
    // applied.
    const quint64 request = ++m_cardRequest;
    // Every co_await below can outlive this object, so self is checked after each one before
    // members are touched.
    const QPointer<PlayCardVideoModel> self(this);
    // Parsed and decoded off the UI thread: only the finished card arrives here.
    PlayCardDao::Decoded<PlayCardBody> answer = co_await PlayCardDao::loadPlayCard(pid, vid, cid.value_or(QString()));
    // A reply overtaken by a newer request is dropped.
    if (!self || request != m_cardRequest) co_return;
    // No body or no entity counts as a failed load.
    if (!answer.hasBody || !answer.entity) {
        const bool online = co_await ConnectivityUtil::isNetworkConnected();
        // The network check is a second wait, so deletion and the serial are checked again.
        if (!self || request != m_cardRequest) co_return;
        Log::d(s("card 接口数据请求失败1...") + (online ? s("true") : s("false")));
        // With nullopt the next video is still recomputed from any card kept from an earlier load.
        co_await ovPlatPageCardDataPrepared(std::nullopt);
        if (!self) co_return;
        // NoNet is set only when offline; a failure while online leaves cardError as it was.
        if (!online) cardError = CardErrorType::NoNet;
    } else {
        // The sections are copied out of the body before it is moved into cardBody by
        // ovPlatPageCardDataPrepared.
        PlayCardBody body = std::move(*answer.entity);
        introDesc = body.intro ? body.intro->desc : std::nullopt;
        videoList = body.videoList;
        outerVideoList = body.outerVideoList;
        relate = body.relate;
        albumInfo = body.albumInfo;
        videoInfo = body.videoInfo;
        ztList = body.ztList;
        cmsOperate = body.cmsOperate;
        // A card that arrives means the network is back.
        cardError = CardErrorType::NoData;
        // The card's vid fills in only a vid that is still empty.
        if (vid.isEmpty()) vid = body.videoInfo ? body.videoInfo->vid.value_or(QString()) : QString();
        co_await ovPlatPageCardDataPrepared(std::move(body));
        if (!self) co_return;
        Log::d(s("card 接口更新成功 nameCn: ") + (videoInfo ? videoInfo->nameCn.value_or(QString()) : QString()));
    }
    // Emitted after either branch finishes, provided the object still exists.
    Q_EMIT changed();
}

// A missing type counts as "0"; a type that does not parse or lies outside 0 to 2 is Unknown, so
// "2" maps to OVSubjectType(2) and "3" to Unknown.
OVSubjectType PlayCardVideoModel::subjectType() const
{
    if (!ztList || !ztList->desc) return OVSubjectType::OVSubjectTypeUnknown;
    const auto n = jsonconv::parseInteger(ztList->desc->type.value_or(s("0")).toStdString());
    if (!n || *n < 0 || *n > 2) return OVSubjectType::OVSubjectTypeUnknown;
    return OVSubjectType(*n);
}

// With a body, it stores the card and picks the play-next type from the card's list data type;
// without one, the card already held is reused.
QCoro::Task<void> PlayCardVideoModel::ovPlatPageCardDataPrepared(std::optional<PlayCardBody> body)
{
    const QPointer<PlayCardVideoModel> self(this);
    if (body) {
        cardBody = std::move(body);
        // Some branches set the type directly; the others await requestPlayBackRecommendData,
        // which decides for itself whether a fetch is needed.
        switch (cardBody->getPlayListDataType()) {
        case OVPlayListDataType::OVPlayListDataSubjectListType:
            if (subjectType() == OVSubjectType::OVSubjectTypeAlbum)
                setPlayNextType(OvPlayNextType::OvPlayNextTypeSubjectAlbumListData);
            else if (subjectType() == OVSubjectType::OVSubjectTypeVideo)
                setPlayNextType(OvPlayNextType::OvPlayNextTypeSubjectVideoListData);
            else
                co_await requestPlayBackRecommendData();
            break;
        case OVPlayListDataType::OVPlayListDataRecommendListType:
            if (outerVideoList) setPlayNextType(OvPlayNextType::OvPlayNextTypeSurroundData);
            else if (relate) setPlayNextType(OvPlayNextType::OvPlayNextTypeRecommendData);
            else co_await requestPlayBackRecommendData();
            break;
        // A playing vid found among the other videos selects surround data, otherwise unknown;
        // both cases then ask for back-recommend data.
        case OVPlayListDataType::OVPlayListDataVideoListType: {
            const bool inClips = outerVideoList && outerVideoList->otherVideos &&
                                 outerVideoList->otherVideos->indexOfVideoWithVid(playingVid()) >= 0;
            setPlayNextType(inClips ? OvPlayNextType::OvPlayNextTypeSurroundData
                                    : OvPlayNextType::OvPlayNextTypeUnKnown);
            co_await requestPlayBackRecommendData();
            break;
        }
        }
        // The awaits above may have outlived the object.
        if (!self) co_return;
        Log::d(s("cardStyle name ") + enumText(cardBody->getEpisodeCardStyle()));
    }
    // If no card has ever arrived, nothing is settled and the next info is left as it was.
    if (cardBody) co_await loadNextVideoData();
}

// A non-null result is cached in m_currentVariety; a null one is worked out again on each call.
// Only a list styled by date yields a model.
std::shared_ptr<PlayCardVarityShowVideoListModel> PlayCardVideoModel::currentVarityShowModel()
{
    if (!cardBody) return nullptr;
    if (m_currentVariety) return m_currentVariety;
    if (cardBody->getPlayListDataType() == OVPlayListDataType::OVPlayListDataSubjectListType) {
        if (ztList && ztList->style() == MovieShowStyle::MovieShowWithDate) m_currentVariety = ztList->varityShowModel();
    } else if (videoList && videoList->getStyle() == MovieShowStyle::MovieShowWithDate) {
        m_currentVariety = videoList->getVarityShowVideoList();
    }
    return m_currentVariety;
}

// The first non-null list is cached. A variety list is wrapped in an aliasing shared_ptr that
// points at its videoListModel member while sharing ownership with the variety model, which keeps
// the member alive.
std::shared_ptr<PlayCardVideoListModel> PlayCardVideoModel::currentVideoList()
{
    if (!cardBody) return nullptr;
    if (m_listCached) return m_currentList;
    if (auto variety = currentVarityShowModel()) {
        if (variety->videoListModel)
            m_currentList = std::shared_ptr<PlayCardVideoListModel>(variety, &*variety->videoListModel);
    } else {
        if (cardBody->getPlayListDataType() == OVPlayListDataType::OVPlayListDataSubjectListType)
            m_currentList = ztList ? ztList->commonVideoList() : nullptr;
        else
            m_currentList = videoList ? videoList->getCommonVideoList() : nullptr;
        // Previews are appended once, skipping vids already in the list: episodes A, B with
        // previews B, P become A, B, P.
        if (m_currentList && m_currentList->previewList) {
            // Previews come after the episodes.
            auto items = m_currentList->videoInfo.value_or(std::vector<PlayCardVideoListModel::Video>());
            for (const auto& p : *m_currentList->previewList)
                if (m_currentList->indexOfVideoWithVid(p.vid.value_or(QString())) < 0) items.push_back(p);
            m_currentList->videoInfo = items;
        }
    }
    m_listCached = m_currentList != nullptr;
    return m_currentList;
}

// Variety (year-based) lists have no pages and report 0, and a negative page is clamped to 0.
int PlayCardVideoModel::currPage()
{
    if (!cardBody || currentVarityShowModel()) return 0;
    const auto list = currentVideoList();
    const int page = list ? list->getPagenum() : -1;
    Log::d(s("currPage is ") + QString::number(std::max(page, 0)));
    return std::max(page, 0);
}

// The total is the number of pagenavi entries, or 0 when there are none.
int PlayCardVideoModel::totalPage()
{
    if (!cardBody || currentVarityShowModel()) return 0;
    const auto list = currentVideoList();
    const int total = list && list->pagenavi ? int(list->pagenavi->size()) : 0;
    Log::d(s("totalPage is ") + QString::number(total));
    return total;
}

// Lookups

std::optional<VoraPlayNextInfo> PlayCardVideoModel::nextSurroundVideo() const
{
    // A playing vid that is empty or not found gives index -1, so the first clip is offered; with
    // 3 clips and index 2, 3 > 2 gives nullopt.
    if (!outerVideoList || !outerVideoList->otherVideos || !outerVideoList->otherVideos->videoInfo) return std::nullopt;
    const auto& clips = *outerVideoList->otherVideos->videoInfo;
    const QString playing = playingVid();
    const int a = playing.isEmpty() ? -1 : outerVideoList->otherVideos->indexOfVideoWithVid(playing);
    if (a + 1 > int(clips.size()) - 1) return std::nullopt;
    const auto& clip = clips[size_t(a + 1)];
    VoraPlayNextInfo info = VoraPlayNextInfo::infoWithVid(clip.vid.value_or(QString()));
    info.pid = clip.pid.value_or(QString());
    return info;
}

// Returns the first valid single-video recommend item after the playing vid, carrying both vid and
// pid.
std::optional<VoraPlayNextInfo> PlayCardVideoModel::nextGuessyoulikeItem() const
{
    if (!relate) return std::nullopt;
    const auto* item = relate->nextValidSingleVideoRecommendItemAfterItemWithVid(playingVid());
    if (!item) return std::nullopt;
    VoraPlayNextInfo info = VoraPlayNextInfo::infoWithVid(item->vid.value_or(QString()));
    info.pid = item->pid.value_or(QString());
    return info;
}

// Returns the fragment after the playing one; a vid not among the fragments gives index -1 and so
// the first fragment.
std::optional<QString> PlayCardVideoModel::nextWatchVideoVid()
{
    if (!videoList) return std::nullopt;
    const auto fragments = videoList->getFragmentsVideoList();
    if (!fragments || !fragments->videoInfo) return std::nullopt;
    const int a = fragments->indexOfVideoWithVid(playingVid());
    const int n = int(fragments->videoInfo->size());
    if (a + 1 < n) return (*fragments->videoInfo)[size_t(a + 1)].vid.value_or(QString());
    return std::nullopt;
}

// Used only in watch-focus mode. Once the fragments run out, play goes on in the main list after
// the first fragment's position: at index 3 of 10 it offers item 4.
std::optional<VoraPlayNextInfo> PlayCardVideoModel::nextInfoWithNextWatchVideo()
{
    if (m_playNextType != OvPlayNextType::OvPlayNextTypeWatchFocusData) return std::nullopt;
    if (const auto next = nextWatchVideoVid()) return VoraPlayNextInfo::infoWithVid(*next);
    const auto list = currentVideoList();
    if (!list || !list->videoInfo || list->videoInfo->empty()) return std::nullopt;
    const auto fragments = videoList ? videoList->getFragmentsVideoList() : nullptr;
    if (!fragments || !fragments->videoInfo || fragments->videoInfo->empty()) return std::nullopt;
    const QString first = fragments->videoInfo->front().vid.value_or(QString());
    const int a = list->indexOfVideoWithVid(first);
    const int n = int(list->videoInfo->size());
    if (a == -1) return VoraPlayNextInfo::infoWithVid(list->videoInfo->front().vid.value_or(QString()));
    if (a + 1 < n) return VoraPlayNextInfo::infoWithVid((*list->videoInfo)[size_t(a + 1)].vid.value_or(QString()));
    // At the end of the main list the mode drops to unknown and the first fragment is offered
    // again.
    setPlayNextType(OvPlayNextType::OvPlayNextTypeUnKnown);
    return VoraPlayNextInfo::infoWithVid(first);
}

// Applies only to album subjects; the album pid falls back to the card's pid, and the result
// carries only a pid.
std::optional<VoraPlayNextInfo> PlayCardVideoModel::nextInfoWithNextSubjectItem()
{
    if (!ztList || !ztList->desc || subjectType() != OVSubjectType::OVSubjectTypeAlbum) return std::nullopt;
    const QString album = !pid.isEmpty() ? pid : videoInfo ? videoInfo->pid.value_or(QString()) : QString();
    const auto* next = ztList->nextValidSubjectAlbumWithPid(album);
    if (!next) return std::nullopt;
    setPlayNextType(OvPlayNextType::OvPlayNextTypeSubjectAlbumListData);
    return VoraPlayNextInfo::infoWithPid(next->pid.value_or(QString()));
}

// The next subject album takes priority; only then is the source picked by the play-next type.
std::optional<VoraPlayNextInfo> PlayCardVideoModel::blockNoNextVideo()
{
    if (auto subject = nextInfoWithNextSubjectItem()) return subject;
    switch (m_playNextType) {
    case OvPlayNextType::OvPlayNextTypeBackRecommend: {
        if (!backRecommendEntity) return std::nullopt;
        const auto item = backRecommendEntity->nextValidRecommendItem();
        if (!item) return std::nullopt;
        // An item naming the album or video now playing is never offered.
        if ((item->pid && *item->pid == pid) || (item->vid && *item->vid == vid)) return std::nullopt;
        VoraPlayNextInfo info = VoraPlayNextInfo::infoWithVid(item->vid.value_or(QString()));
        info.pid = item->pid.value_or(QString());
        return info;
    }
    case OvPlayNextType::OvPlayNextTypeRecommendData: return nextGuessyoulikeItem();
    case OvPlayNextType::OvPlayNextTypeSurroundData:
        if (auto clip = nextSurroundVideo()) return clip;
        if (cardBody && cardBody->getPlayListDataType() == OVPlayListDataType::OVPlayListDataRecommendListType)
            return nextGuessyoulikeItem();
        return std::nullopt;
    case OvPlayNextType::OvPlayNextTypeWatchFocusData: return nextInfoWithNextWatchVideo();
    default: return std::nullopt;
    }
}

// An empty current list gives a default-constructed next-info, which is not the same as nullopt;
// the other exits give nullopt or an item.
QCoro::Task<std::optional<VoraPlayNextInfo>> PlayCardVideoModel::blockNextPageListPrepared(bool preview)
{
    const auto list = currentVideoList();
    if (!list || !list->videoInfo || list->videoInfo->empty()) co_return VoraPlayNextInfo{};
    const QPointer<PlayCardVideoModel> self(this);
    const int p = currPage(), t = totalPage();
    if (preview && p + 1 == t) {
        // A preview on the last page: the first later preview or a feature not before it.
        const QString playing = playingVid();
        // The reference episode is the playing item's episode in the list, then the card's
        // videoInfo episode, and 0 if neither is known.
        qint64 e = 0;
        if (const auto* me = list->videoWithVid(playing)) e = number(me->episode);
        else if (videoInfo) e = number(videoInfo->episode);
        for (const auto& item : *list->videoInfo) {
            const QString key = item.videoTypeKey.value_or(QString());
            const qint64 ep = number(item.episode);
            if ((key == s("180002") && ep > e) || (key == s("180001") && (number(item.pay) == 1 || ep >= e)))
                co_return infoOf(item, true);
        }
        // When no item matches, the list's first item is offered.
        co_return infoOf(list->videoInfo->front(), true);
    }
    // The following page or year is fetched and its first item taken; nothing is named until it
    // has arrived.
    std::shared_ptr<PlayCardVideoListModel> next;
    // The next year's list is fetched once and cached in m_nextYears by year; an empty next year
    // fetches nothing.
    if (auto variety = currentVarityShowModel()) {
        const QString year = variety->getNextYear().value_or(QString());
        next = m_nextYears.value(year);
        if (!next && !year.isEmpty()) {
            const auto answer = co_await PlayCardDao::getPeriodsPage(pid, year);
            if (!self) co_return std::nullopt;
            if (answer.entity && answer.entity->videoListModel)
                next = m_nextYears[year] = std::make_shared<PlayCardVideoListModel>(*answer.entity->videoListModel);
        }
    } else {
        // currPage counts from 0, so on page index 0 the request asks for page 2.
        const int page = p + 2; // the request counts pages from 1
        next = m_nextPages.value(page);
        if (!next) {
            auto answer = co_await PlayCardDao::getEpisodePage(page, pid);
            if (!self) co_return std::nullopt;
            // Only a successful answer is cached, so a failed page is asked for again next time.
            if (answer.entity) next = m_nextPages[page] = std::make_shared<PlayCardVideoListModel>(std::move(*answer.entity));
        }
    }
    // An empty or missing next page gives nullopt rather than an item.
    if (!next || !next->videoInfo || next->videoInfo->empty()) co_return std::nullopt;
    co_return infoOf(next->videoInfo->front(), true);
}

// The result depends on the cid and the type key. A cid in the first set is true only with key
// 180001; any other cid needs a non-empty varietyShow and either a cid outside the second set or
// key 180001. A cid "11" with key 182202 that appears among the fragments is always true.
bool PlayCardVideoModel::isPostiveVideo()
{
    if (!videoInfo) return false;
    const QString c = videoInfo->cid.value_or(QString());
    const QString k = videoInfo->videoTypeKey.value_or(QString());
    bool answer;
    static const QStringList features{"2", "1", "5", "11", "1000", "16", "12", "34"};
    if (features.contains(c)) answer = k == s("180001");
    else
        answer = albumInfo && !albumInfo->varietyShow.value_or(QString()).isEmpty() &&
                 (!QStringList{"4", "22", "17"}.contains(c) || k == s("180001"));
    const auto fragments = videoList ? videoList->getFragmentsVideoList() : nullptr;
    if (c == s("11") && k == s("182202") && fragments && fragments->videoInfo && !fragments->videoInfo->empty() &&
        fragments->indexOfVideoWithVid(videoInfo->vid.value_or(QString())) >= 0)
        answer = true;
    return answer;
}

// True only when the playing item is found among the fragments with key 182202 and cid "11".
bool PlayCardVideoModel::isWatchVideo()
{
    if (!isPostiveVideo() || !videoList) return false;
    const auto fragments = videoList->getFragmentsVideoList();
    if (!fragments || !fragments->videoInfo || fragments->videoInfo->empty()) return false;
    const auto* item = fragments->videoWithVid(playingVid());
    return item && item->videoTypeKey == s("182202") && item->cid == s("11");
}

// Checks the current list first, then the next year for lists styled by date, and last the album's
// total count. With currPage 1 and index 3, sIndex is kPageSize + 3, and the result is true when
// sIndex + 1 is below platformVideoInfo.
bool PlayCardVideoModel::hasNextEpisode()
{
    if (!cardBody || playingVid().isEmpty()) return false;
    const auto list = currentVideoList();
    int a = list ? list->indexOfVideoWithVid(playingVid()) : -1;
    const int n = list && list->videoInfo ? int(list->videoInfo->size()) : 0;
    if (a < n - 1) return true;
    if (videoList && videoList->getStyle() == MovieShowStyle::MovieShowWithDate) {
        const auto variety = currentVarityShowModel();
        return variety && !variety->getNextYear().value_or(QString()).isEmpty();
    }
    const qint64 c = albumInfo ? number(albumInfo->platformVideoInfo) : 0;
    const qint64 sIndex = qint64(currPage()) * PlayCardDao::kPageSize + a;
    return albumInfo && a >= 0 && sIndex >= 0 && sIndex + 1 < c;
}

// An empty playing vid passes; with no list it fails; otherwise the vid must be in the list or the
// card's key must be 180002 or 180003.
bool PlayCardVideoModel::verityVideoListWithFinishBlock()
{
    const QString playing = playingVid();
    if (playing.isEmpty()) return true;
    const auto list = currentVideoList();
    if (!list) return false;
    const QString key = videoInfo ? videoInfo->videoTypeKey.value_or(QString()) : QString();
    return list->indexOfVideoWithVid(playing) >= 0 || key == s("180002") || key == s("180003");
}

// Gives false when back-recommend is already the type, when there is no card, when offline, or
// when the current source or a next subject album still has an item.
QCoro::Task<bool> PlayCardVideoModel::isNeedRequestBackRecommendData()
{
    if (m_playNextType == OvPlayNextType::OvPlayNextTypeBackRecommend || !cardBody) co_return false;
    const QPointer<PlayCardVideoModel> self(this);
    const bool online = co_await ConnectivityUtil::isNetworkConnected();
    // cardBody is checked again because the network wait may have outlived it.
    if (!self || !online || !cardBody) co_return false;
    switch (m_playNextType) {
    case OvPlayNextType::OvPlayNextTypeWatchFocusData:
    case OvPlayNextType::OvPlayNextTypeUnKnown:
        if (hasNextEpisode()) co_return false;
        break;
    case OvPlayNextType::OvPlayNextTypeSurroundData:
        if (nextSurroundVideo()) co_return false;
        break;
    case OvPlayNextType::OvPlayNextTypeRecommendData:
        if (nextGuessyoulikeItem()) co_return false;
        break;
    default: break;
    }
    if (ztList && ztList->nextValidSubjectAlbumWithPid(pid)) co_return false;
    co_return true;
}

// The need is checked both before and after the fetch, because the type and the card can change
// while the request is pending.
QCoro::Task<void> PlayCardVideoModel::requestPlayBackRecommendData()
{
    const QPointer<PlayCardVideoModel> self(this);
    if (!co_await isNeedRequestBackRecommendData()) co_return;
    if (!self) co_return;
    auto entity = co_await PlayCardDao::getBackRecomendData(cid.value_or(QString()), pid, vid);
    if (!self) co_return;
    // The entity is stored even when the second check fails.
    backRecommendEntity = entity;
    if (entity && co_await isNeedRequestBackRecommendData()) {
        if (!self) co_return;
        setPlayNextType(OvPlayNextType::OvPlayNextTypeBackRecommend);
        backRecommendEntity = entity;
        // The task is not awaited; its decision serial makes it replace any decision still
        // pending.
        auto t = loadNextVideoData();
        Q_UNUSED(t);
    }
}

// Each run takes a new decision serial, and settle publishes only while that serial is still
// current.
QCoro::Task<void> PlayCardVideoModel::loadNextVideoData()
{
    const quint64 decision = ++m_decision;
    const QPointer<PlayCardVideoModel> self(this);
    // The latest decision wins, whatever order the waits finish in.
    auto settle = [&](std::optional<VoraPlayNextInfo> info) {
        if (self && decision == m_decision) setNextInfo(std::move(info));
    };
    // Without a videoInfo, nothing can be placed, so the next info is cleared.
    if (!videoInfo) co_return settle(std::nullopt);
    const QString key = videoInfo->videoTypeKey.value_or(QString());
    const bool preview = key == s("180002");
    const bool clip = key == s("180003");
    // A watch video switches the mode to watch focus before the type is used below.
    if (m_playNextType != OvPlayNextType::OvPlayNextTypeWatchFocusData && isWatchVideo())
        setPlayNextType(OvPlayNextType::OvPlayNextTypeWatchFocusData);
    using N = OvPlayNextType;
    // These types have a source of their own, so they settle at once without waiting on the
    // network.
    if (m_playNextType == N::OvPlayNextTypeBackRecommend || m_playNextType == N::OvPlayNextTypeRecommendData ||
        m_playNextType == N::OvPlayNextTypeSurroundData || m_playNextType == N::OvPlayNextTypeWatchFocusData)
        co_return settle(blockNoNextVideo());
    if (cardBody->getPlayListDataType() == OVPlayListDataType::OVPlayListDataSubjectListType && ztList &&
        ztList->desc && ztList->desc->type == s("4"))
        co_return settle(blockNoNextVideo());
    // After this wait, a newer decision makes this one stop without publishing.
    const bool online = co_await ConnectivityUtil::isNetworkConnected();
    if (!self || decision != m_decision) co_return;
    if (!online) co_return settle(std::nullopt);
    if (!verityVideoListWithFinishBlock()) co_return settle(std::nullopt);
    const auto list = currentVideoList();
    if (!list) co_return settle(blockNoNextVideo());
    if (clip) {
        if (auto next = nextSurroundVideo()) co_return settle(next);
    }
    const int a = list->indexOfVideoWithVid(playingVid());
    const int n = list->videoInfo ? int(list->videoInfo->size()) : 0;
    // A vid that is not in the list, when not a preview, falls back to the other sources.
    if (a == -1 && !preview) co_return settle(blockNoNextVideo());
    // With index 2 of 5 items, item 3 is offered; a preview that is not in the list goes on to the
    // page logic.
    if (a + 1 < n && !(preview && a == -1)) co_return settle(infoOf((*list->videoInfo)[size_t(a + 1)], true));
    // Lists styled by date move on by year; with no next year the fallback sources decide.
    if (cardBody->getEpisodeCardStyle() == MovieShowStyle::MovieShowWithDate) {
        const auto variety = currentVarityShowModel();
        if (!variety || variety->getNextYear().value_or(QString()).isEmpty()) co_return settle(blockNoNextVideo());
        // Absent until the following year has arrived.
        if (decision == m_decision) m_nextInfo.reset();
        auto next = co_await blockNextPageListPrepared(preview);
        co_return settle(next);
    }
    // Page index 0 of 3 fetches the following page; a preview on the last page scans the current
    // list in blockNextPageListPrepared.
    const int p = currPage(), t = totalPage();
    if (p + 1 < t || (preview && p + 1 == t)) {
        if (decision == m_decision) m_nextInfo.reset();
        auto next = co_await blockNextPageListPrepared(preview);
        co_return settle(next);
    }
    // On the last page, with no type yet, the type becomes the first source that has an item, with
    // back-recommend as the last resort.
    if (p + 1 == t && m_playNextType == N::OvPlayNextTypeUnKnown) {
        if (nextSurroundVideo()) setPlayNextType(N::OvPlayNextTypeSurroundData);
        else if (nextGuessyoulikeItem()) setPlayNextType(N::OvPlayNextTypeRecommendData);
        else setPlayNextType(N::OvPlayNextTypeBackRecommend);
    }
    settle(blockNoNextVideo());
}

// Pages model

QCoro::Task<bool> PlayCardPagesModel::answerUsable(bool hasBody, bool hasEntity)
{
    // A failed request counts as usable once the network check finishes, so that the views still
    // refresh; a reply with a body counts only if it has an entity.
    if (!hasBody) {
        // A failed request still refreshes the views (the check only settles the network state).
        const QPointer<PlayCardPagesModel> self(this);
        co_await ConnectivityUtil::isNetworkConnected();
        co_return !self.isNull();
    }
    co_return hasEntity;
}

QCoro::Task<void> PlayCardPagesModel::getEpisodeVListUrl(int page, QString pid)
{
    // A page that already has a request in flight is skipped; the serial marks the newest request.
    const QPointer<PlayCardPagesModel> self(this);
    if (m_pagesInFlight.contains(page)) co_return;
    m_pagesInFlight.insert(page);
    const quint64 serial = ++m_pageSerial;
    auto answer = co_await PlayCardDao::getEpisodePage(page, pid);
    if (!self) co_return;
    // The in-flight mark is cleared only when the object still exists.
    m_pagesInFlight.remove(page);
    // An unusable answer ends here without emitting changed.
    if (!co_await answerUsable(answer.hasBody, answer.entity.has_value())) co_return;
    if (answer.entity) {
        // An older answer still fills its own cache entry but never replaces the current page.
        if (!pageCache.contains(page)) pageCache.insert(page, *answer.entity);
        // Only the newest request replaces currentPageList.
        if (serial == m_pageSerial) currentPageList = std::move(*answer.entity);
    }
    const int count = currentPageList && currentPageList->videoInfo ? int(currentPageList->videoInfo->size()) : 0;
    Log::d(tag + s(",分页接口返回数据数:") + QString::number(count));
    // Also emitted after a failed request, which leaves currentPageList as it was.
    Q_EMIT changed();
}

// Works like the page request, keyed by year, with its own in-flight set, serial and cache.
QCoro::Task<void> PlayCardPagesModel::getPeriodsVListUrl(QString pid, QString year)
{
    const QPointer<PlayCardPagesModel> self(this);
    if (m_yearsInFlight.contains(year)) co_return;
    m_yearsInFlight.insert(year);
    const quint64 serial = ++m_yearSerial;
    auto answer = co_await PlayCardDao::getPeriodsPage(pid, year);
    if (!self) co_return;
    m_yearsInFlight.remove(year);
    if (!co_await answerUsable(answer.hasBody, answer.entity.has_value())) co_return;
    if (answer.entity) {
        if (!yearCache.contains(year)) yearCache.insert(year, *answer.entity);
        if (serial == m_yearSerial) currentYearModel = std::move(*answer.entity);
    }
    Q_EMIT changed();
}

// Reads only the cache and never starts a request; a page not yet fetched gives nullopt.
std::optional<PlayCardVideoListModel> PlayCardPagesModel::getCommonVideoList(int page) const
{
    if (!pageCache.contains(page)) return std::nullopt;
    return pageCache.value(page);
}

// Reads only the year cache; a year not yet fetched gives nullopt.
std::optional<PlayCardVarityShowVideoListModel> PlayCardPagesModel::getVarityVideoList(const QString& year) const
{
    if (!yearCache.contains(year)) return std::nullopt;
    return yearCache.value(year);
}
