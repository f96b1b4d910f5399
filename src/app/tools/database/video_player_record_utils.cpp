#include "tools/database/video_player_record_utils.h"

#include "api/api_base_model.h"
#include "api/knetwork_tool.h"
#include "api/service/app_common_server.h"
#include "base/app_seams.h"
#include "base/user_info_server.h"
#include "base/player_seams.h"
#include "tools/connectivity_util.h"
#include "tools/database/database_helper.h"
#include "tools/log.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

constexpr int kBatchSize = 50;
constexpr int kMergePageSize = 50;
constexpr int kViewPageSize = 20;

// The outcome of one callback-style request, gathered so the caller can go on in sequence.
struct Outcome {
    bool failed = true;
    int code = -1;
    QString message = QStringLiteral("未知异常");
    std::optional<HttpBody> reply;
};

template <typename Start>
QCoro::Task<Outcome> outcomeOf(Start start)
{
    auto outcome = std::make_shared<Outcome>();
    FailureBlock onFailure = [outcome](int code, const QString& message) {
        outcome->failed = true;
        outcome->code = code;
        outcome->message = message;
    };
    SuccessBlock onSuccess = [outcome](const HttpBody& reply) {
        outcome->failed = false;
        outcome->reply = reply;
    };
    auto request = start(std::move(onFailure), std::move(onSuccess));
    co_await request;
    co_return *outcome;
}

using Verdict = VideoPlayerRecordUtils::Verdict;

// No answer at all is no acceptance.
Verdict verdictOfReply(const std::optional<HttpBody>& reply)
{
    return reply ? VideoPlayerRecordUtils::verdictOf(*reply) : Verdict();
}

// The upload's JSON array: one object per record, keys in upload order, all values texts.
QString cloudArrayText(const std::vector<VideoPlayerRecord>& batch)
{
    JsonArray array;
    array.reserve(batch.size());
    for (const auto& record : batch) {
        JsonObject object;
        for (const auto& [key, value] : record.toCloudMap())
            object[key.toStdString()] = value.toString().toStdString();
        array.push_back(std::move(object));
    }
    return QString::fromStdString(jsonv::print(JsonValue(std::move(array))));
}

bool validAlbumId(const QString& pid) { return !pid.isEmpty() && pid != QLatin1String("0"); }

[[maybe_unused]] const bool hooksInstalled = [] {
    VideoPlayerRecordUtils::installHooks();
    return true;
}();

} // namespace

VideoPlayerRecordUtils::Verdict VideoPlayerRecordUtils::verdictOf(const HttpBody& reply)
{
    Verdict verdict;
    const auto object = reply.object();
    if (!object) return verdict;
    const auto envelope = ApiBaseModel::fromJSON(*object);
    const auto status = ovcloud::headerStatus(*object);
    if (envelope && envelope->code != 0) {
        verdict.code = int(envelope->code);
        if (!envelope->content.isEmpty()) verdict.message = envelope->content;
        return verdict;
    }
    if (status) verdict.code = int(*status);
    verdict.accepted = envelope && status == VoraHttpStatus::dataStatusNormal;
    return verdict;
}

VideoPlayerRecordUtils& VideoPlayerRecordUtils::instance()
{
    static VideoPlayerRecordUtils* singleton = new VideoPlayerRecordUtils(); // lives for the process
    return *singleton;
}

void VideoPlayerRecordUtils::installHooks()
{
    auto& seams = AppSeams::instance();
    seams.openHistoryDatabase = []() -> QCoro::Task<void> { co_await DatabaseHelper::instance().database(); };
    seams.syncHistoryWithCloud = [] { instance().syncWithCloudAtStart(); };
    // The player starts from the row this finds.
    PlayerSeams::instance().historyOffset = [](QString pid, QString vid,
                                               QString key) -> QCoro::Task<std::optional<PlayHistoryOffset>> {
        const auto record = co_await instance().getHistoryOffsetRecord(pid, vid, key);
        if (!record) co_return std::nullopt;
        co_return PlayHistoryOffset{record->vid, record->pid, static_cast<int>(record->offset), record->toJson()};
    };
    UserInfoServer::setHistorySyncStarter([] {
        instance().syncAllRecordsToCloud([](int, const QString&) {},
                                         [](const QString&) { instance().updateCloudRecordsToLocal(); });
    });
    UserInfoServer::setHistorySignOutHandler(
        [](const QString& uid, const QString& token) { instance().signedOut(uid, token); });
}

QCoro::Task<std::optional<VideoPlayerRecord>> VideoPlayerRecordUtils::getHistoryOffsetRecord(QString pid, QString vid,
                                                                                           QString key)
{
    // A failed lookup (an unreadable row) gives no resume point: playback starts from the beginning.
    if (validAlbumId(pid)) {
        if (!vid.isEmpty()) {
            const auto found = co_await VideoPlayerRecord::queryRowsWithConditionPVV(pid, vid, key);
            if (!found || found->empty()) co_return std::nullopt;
            co_return found->front();
        }
        const QString noVideo;
        const auto found = co_await VideoPlayerRecord::queryRowsWithConditionPVV(pid, noVideo, key);
        if (!found || found->empty()) co_return std::nullopt;
        const VideoPlayerRecord& first = found->front();
        if (first.vid == vid || first.videoKey == key) co_return first;
        co_return std::nullopt;
    }
    if (vid.isEmpty()) co_return std::nullopt;
    const auto found = co_await VideoPlayerRecord::queryRowsWithConditionVid(vid);
    if (!found || found->empty()) co_return std::nullopt;
    co_return found->front();
}

QCoro::Task<HistoryRecords> VideoPlayerRecordUtils::getLocalRecord(QString movieId, QString videoKey)
{
    co_return co_await VideoPlayerRecord::queryRowsWithCondition(movieId, videoKey);
}

QCoro::Task<HistoryRecords> VideoPlayerRecordUtils::getLocalRecords()
{
    co_return co_await VideoPlayerRecord::queryAllRows();
}

QCoro::Task<void> VideoPlayerRecordUtils::saveLocalRecord(VideoPlayerRecord record, bool syncCloud)
{
    co_await record.update();
    if (!syncCloud || !UserInfoServer::isLogin()) co_return;
    const QString name = record.vnameCn;
    FailureCallback failed = [name](int code, const QString& message) {
        Log::d(QStringLiteral("播放记录name: %1 上传失败 code : %2, msg: %3").arg(name).arg(code).arg(message));
    };
    SuccessCallback succeeded = [name](const HttpBody&) { Log::d(QStringLiteral("播放记录name: %1 上传成功").arg(name)); };
    co_await syncSingleRecordsToCloud(std::move(record), std::move(failed), std::move(succeeded));
}

QCoro::Task<void> VideoPlayerRecordUtils::syncSingleRecordsToCloud(VideoPlayerRecord record, FailureCallback failure,
                                                                  SuccessCallback success)
{
    if (!UserInfoServer::isLogin()) co_return;
    co_await APPCommonServer::postSinglePlayerHistory(std::move(record), std::move(failure), std::move(success));
}

QCoro::Task<void> VideoPlayerRecordUtils::syncWithCloudAtStart()
{
    // The merge follows whether or not the upload went through (signed out, neither runs).
    co_await syncAllRecordsToCloud({}, {});
    co_await updateCloudRecordsToLocal();
}

QCoro::Task<Verdict> VideoPlayerRecordUtils::deleteInCloud(QStringList vids, QStringList pids,
                                                          std::optional<APPCommonServer::Account> account)
{
    auto request = [&vids, &pids, &account](FailureBlock onFailure, SuccessBlock onSuccess) {
        return APPCommonServer::delPlayRecordData(vids.join(QLatin1Char(',')), pids.join(QLatin1Char(',')),
                                                  int(vids.size()), onFailure, onSuccess, account);
    };
    const Outcome outcome = co_await outcomeOf(std::move(request));
    if (outcome.failed) co_return Verdict{false, outcome.code, outcome.message};
    co_return verdictOfReply(outcome.reply);
}

QCoro::Task<void> VideoPlayerRecordUtils::retryPendingDeletes()
{
    const auto pending = co_await DatabaseHelper::instance().pendingDeletes();
    if (pending.empty()) co_return;
    QStringList vids, pids;
    for (const auto& [pid, vid] : pending) {
        pids << pid;
        vids << vid;
    }
    const Verdict verdict = co_await deleteInCloud(vids, pids);
    if (!verdict.accepted) {
        // Still marked: tried again at the next start or sign-in.
        Log::d(
            QStringLiteral("播放记录云端删除失败 code : %1, msg: %2").arg(verdict.code).arg(verdict.message));
        co_return;
    }
    const int removed = co_await DatabaseHelper::instance().removeDeleted(vids, pids);
    Log::d(QStringLiteral("本地删除 结果： %1").arg(removed));
}

QCoro::Task<void> VideoPlayerRecordUtils::signedOut(QString uid, QString token)
{
    // Not behind the sync lock: the tidy goes on the database now, before the listeners read.
    // What uploads kept for merges goes back into the history, and the rows marked for a cloud
    // delete go: marks carry no user, and the next user's sync would send them with its token.
    const DatabaseHelper::SignedOut tidied = co_await DatabaseHelper::instance().tidyForSignOut();
    if (tidied.takenBack < 0) Log::e(QStringLiteral("history could not be tidied at sign-out"));
    if (tidied.deletes.empty() || uid.isEmpty() || token.isEmpty()) co_return;
    // One last try with the leaving user's token; nobody waits for it. Refused, the entries
    // stay in that user's cloud history (a later sign-in merges them back), not in this file.
    QStringList vids, pids;
    for (const auto& [pid, vid] : tidied.deletes) {
        pids << pid;
        vids << vid;
    }
    APPCommonServer::Account leaving; // member by member, as in delPlayRecordData
    leaving.uid = uid;
    leaving.token = token;
    const Verdict verdict = co_await deleteInCloud(vids, pids, leaving);
    if (!verdict.accepted)
        Log::d(QStringLiteral("播放记录云端删除失败 code : %1, msg: %2").arg(verdict.code).arg(verdict.message));
}

QCoro::Task<void> VideoPlayerRecordUtils::syncAllRecordsToCloud(FailureCallback failure,
                                                               std::function<void(const QString&)> done)
{
    if (!UserInfoServer::isLogin()) co_return;
    // One upload at a time: a second caller finds the rows the first has uploaded gone.
    const auto guard = co_await m_syncLock.acquire();
    if (!UserInfoServer::isLogin()) co_return;
    // The history goes up for this user; after a sign-out (or another sign-in) it stops.
    const QString uid = UserInfoServer::getUid();
    // Deletes a crash or a refusal left unconfirmed go first, so that a row played again since
    // goes up after its old entry has gone.
    co_await retryPendingDeletes();
    while (true) {
        if (UserInfoServer::getUid() != uid) co_return;
        const auto read = co_await VideoPlayerRecord::queryAllRows();
        if (!read) {
            // The history cannot be read: nothing is uploaded or deleted.
            Log::d(QStringLiteral("播放记录上传失败 code : %1, msg: %2").arg(-1).arg(QStringLiteral("未知异常")));
            if (failure) failure(-1, QStringLiteral("未知异常"));
            co_return;
        }
        const std::vector<VideoPlayerRecord>& all = *read;
        if (all.empty()) {
            if (done) done(QString());
            co_return;
        }
        const std::vector<VideoPlayerRecord> batch(all.begin(), all.begin() + std::min<size_t>(all.size(), kBatchSize));
        const QString data = cloudArrayText(batch);
        auto upload = [&data](FailureBlock onFailure, SuccessBlock onSuccess) {
            return APPCommonServer::postUserPlayerHistory(data, onFailure, onSuccess);
        };
        const Outcome outcome = co_await outcomeOf(std::move(upload));
        if (outcome.failed) {
            Log::d(QStringLiteral("播放记录上传失败 code : %1, msg: %2").arg(outcome.code).arg(outcome.message));
            if (failure) failure(outcome.code, outcome.message);
            co_return;
        }
        if (const Verdict verdict = verdictOfReply(outcome.reply); !verdict.accepted) {
            // The service did not take the batch: its rows stay for the next upload.
            Log::d(
                QStringLiteral("播放记录上传失败 code : %1, msg: %2").arg(verdict.code).arg(verdict.message));
            if (failure) failure(verdict.code, verdict.message);
            co_return;
        }
        Log::d(QStringLiteral("播放记录上成功 responses : %1, dataArr: %2").arg(outcome.reply->toText(), data));
        // Signed out while the batch was on the way: its rows stay where the signed-out viewer
        // sees them (the sign-out has put back what was kept), and go up at the next sign-in.
        if (UserInfoServer::getUid() != uid) co_return;
        // A row saved again while its batch was on the way keeps its newer state (and goes
        // up with the next batch). The rows removed are kept for the merge: the cloud may serve
        // them back without their titles, pictures or length.
        const int deleted = co_await DatabaseHelper::instance().deleteUnchangedItems(batch, uid);
        if (deleted <= 0) {
            // Nothing could be removed: stop rather than send the same rows again forever.
            Log::e(QStringLiteral("uploaded history rows could not be removed locally"));
            if (failure) failure(-1, QStringLiteral("未知异常"));
            co_return;
        }
    }
}

QCoro::Task<void> VideoPlayerRecordUtils::mergeCloudPage(int page, int pageSize)
{
    // The page is this user's history; an answer after a sign-out (or another sign-in) is dropped.
    const QString uid = UserInfoServer::getUid();
    if (uid.isEmpty()) co_return;
    auto request = [page, pageSize](FailureBlock onFailure, SuccessBlock onSuccess) {
        return APPCommonServer::getUserHistory(onFailure, pageSize, onSuccess, page);
    };
    const Outcome outcome = co_await outcomeOf(std::move(request));
    if (outcome.failed || !outcome.reply || UserInfoServer::getUid() != uid) co_return;
    const auto object = outcome.reply->object();
    if (!object) co_return;
    const auto cloudPage = OVCloudRecordModel::fromReply(*object);
    if (!cloudPage || !cloudPage->items || cloudPage->items->empty()) co_return;
    std::vector<DatabaseHelper::CloudRecord> records;
    records.reserve(cloudPage->items->size());
    for (const auto& item : *cloudPage->items)
        records.push_back(
            {VideoPlayerRecord::localPlayHistoryFromCloudRecordItem(item), VideoPlayerRecord::cloudColumns(item)});
    // Another account's uploaded rows are not this one's history.
    co_await DatabaseHelper::instance().mergeCloudRecords(std::move(records), uid);
}

QCoro::Task<void> VideoPlayerRecordUtils::updateCloudRecordsToLocal()
{
    if (!UserInfoServer::isLogin()) co_return;
    const auto guard = co_await m_syncLock.acquire();
    co_await mergeCloudPage(1, kMergePageSize);
}

void VideoPlayerRecordUtils::getRecordListFromClound(
    std::function<void(const std::vector<OVCloudRecordItemModel>&)> callback, int page)
{
    // One load of a page at a time: an ask that comes while that page is loading is answered
    // by the running load.
    auto& waiting = m_listWaiters[page];
    waiting.push_back(std::move(callback));
    if (waiting.size() > 1) return;
    auto deliver = [](VideoPlayerRecordUtils* self, int page) -> QCoro::Task<void> {
        const auto items = co_await self->getRecordListFromCloundAsync(page);
        const auto callbacks = std::move(self->m_listWaiters[page]);
        self->m_listWaiters.erase(page);
        for (const auto& callback : callbacks)
            if (callback) callback(items);
    };
    deliver(this, page);
}

QCoro::Task<std::vector<OVCloudRecordItemModel>> VideoPlayerRecordUtils::getRecordListFromCloundAsync(int page)
{
    const bool online = co_await ConnectivityUtil::isNetworkConnected();
    // The merge and the read that follows it run between other store operations, never
    // across one (a deletion cannot slip in between and be read back).
    const auto guard = co_await m_syncLock.acquire();
    if (online && UserInfoServer::isLogin() && !UserInfoServer::getUid().isEmpty() &&
        !UserInfoServer::getToken().isEmpty()) {
        // Merged, never wiped: rows not uploaded yet stay.
        co_await mergeCloudPage(page, kViewPageSize);
    }
    co_return co_await _getAllRecordItem();
}

QCoro::Task<std::vector<OVCloudRecordItemModel>> VideoPlayerRecordUtils::_getAllRecordItem()
{
    auto records = co_await DatabaseHelper::instance().queryAllRecords();
    // A long history is turned into items on a worker: the views' reloads cost the UI thread
    // only the hand-over.
    auto convert = [records = std::move(records)] {
        std::vector<OVCloudRecordItemModel> items;
        if (!records) return items; // unreadable history: the views show none of it
        items.reserve(records->size());
        for (const auto& record : *records) items.push_back(OVCloudRecordItemModel::createFromLocalPlayHistory(record));
        return items;
    };
    QFuture<std::vector<OVCloudRecordItemModel>> converted = QtConcurrent::run(std::move(convert));
    co_return co_await converted;
}

QCoro::Task<void> VideoPlayerRecordUtils::deleteSelectedCloundAndLocalData(std::vector<OVCloudRecordItemModel> items,
                                                                          FailureCallback failure,
                                                                          std::function<void(bool)> done)
{
    const bool online = co_await ConnectivityUtil::isNetworkConnected();
    const bool signedIn = UserInfoServer::isLogin();
    if (!online && signedIn) {
        if (failure) failure(-1, QStringLiteral("没有联网"));
        co_return;
    }
    QStringList vids, pids;
    for (const auto& item : items) {
        vids << item.vid.value_or(QString());
        pids << item.pid.value_or(QString());
    }
    // Not in the middle of an upload or merge that could bring the rows back.
    const auto guard = co_await m_syncLock.acquire();
    auto& db = DatabaseHelper::instance();
    if (!signedIn) {
        const int deleted = co_await db.deleteSelectedLocalItemsWithVidsAndPids(vids, pids);
        if (deleted < 0) Log::e(QStringLiteral("本地删除 失败"));
        if (done) done(deleted >= 0);
        co_return;
    }
    // Marked before the cloud hears of it: whenever the process ends from here on, the rows
    // are neither shown nor uploaded again, and the next start sends the delete again.
    const int marked = co_await db.markDeleted(vids, pids);
    if (marked < 0) {
        Log::e(QStringLiteral("本地删除 失败"));
        if (done) done(false);
        co_return;
    }
    const Verdict verdict = co_await deleteInCloud(vids, pids);
    if (!verdict.accepted) {
        // The rows stay marked until a later start or sign-in gets the delete through.
        if (failure) failure(verdict.code, verdict.message);
        co_return;
    }
    const int removed = co_await db.removeDeleted(vids, pids);
    Log::d(QStringLiteral("本地删除 结果： %1").arg(removed));
    // A local delete that failed is reported as such, not as done.
    if (done) done(removed >= 0);
}
