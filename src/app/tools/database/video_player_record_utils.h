#pragma once

#include "api/http_transport.h"
#include "api/service/app_common_server.h"
#include "models/ovcloud_record_model.h"
#include "tools/async_lock.h"
#include "tools/database/video_player_record.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The play-history store the rest of the client calls: resume points for the player, saving
// during playback, the upload of the local history to the account's cloud and the merge back,
// the history views' list and deleting entries.
//
// Synchronisations with the cloud (start-up, sign-in, the history views' merge, deletions)
// run one at a time: a second one waits for the running one, so no row is uploaded twice and
// no merge overlaps an upload. Every callback runs exactly once unless noted.
class VideoPlayerRecordUtils : public QObject {
    Q_OBJECT
public:
    using FailureCallback = std::function<void(int code, const QString& message)>;
    using SuccessCallback = std::function<void(const HttpBody& reply)>;
    using ListCallback = std::function<void(const std::vector<OVCloudRecordItemModel>&)>;

    static VideoPlayerRecordUtils& instance();

    // What the service said to a change (an upload or a delete): accepted when the answer is
    // an envelope without an error code whose header "status" reads 1. A refusal carries the
    // envelope's error code and text, else the status, else -1 "未知异常"; a transport failure
    // the client's code and text.
    struct Verdict {
        bool accepted = false;
        int code = -1;
        QString message = QStringLiteral("未知异常");
    };
    static Verdict verdictOf(const HttpBody& reply);

    // The record holding the resume point of (album id, video id, video-type key), or none.
    QCoro::Task<std::optional<VideoPlayerRecord>> getHistoryOffsetRecord(QString pid, QString vid, QString key);
    // The first local record of (movie id, video-type key): at most one record, or nothing when
    // the lookup failed (a stored row it read is unreadable).
    QCoro::Task<HistoryRecords> getLocalRecord(QString movieId, QString videoKey);
    // All local records, newest first; nothing when one of them is unreadable.
    QCoro::Task<HistoryRecords> getLocalRecords();
    // Saves the record (insert or update); with `syncCloud` and a signed-in user it is also
    // uploaded, and the upload's outcome is only logged (the row stays for the next bulk upload).
    QCoro::Task<void> saveLocalRecord(VideoPlayerRecord record, bool syncCloud);
    // Uploads one record when signed in; signed out nothing happens and no callback runs.
    QCoro::Task<void> syncSingleRecordsToCloud(VideoPlayerRecord record, FailureCallback failure,
                                               SuccessCallback success);
    // Uploads the whole local history in batches of 50, newest first; a batch's rows are
    // deleted locally once the service has accepted it. `done("")` once nothing is left,
    // `failure(code, message)` at the first failed or refused batch (its rows stay). Signed
    // out: nothing happens and no callback runs; a sign-out on the way ends it the same way,
    // and the batch then on the way stays. Deletes still waiting for the cloud's confirmation
    // are sent again first.
    QCoro::Task<void> syncAllRecordsToCloud(FailureCallback failure, std::function<void(const QString&)> done);
    // Start-up's sync: the upload above, then the merge of the cloud's first page, also when
    // the upload failed.
    QCoro::Task<void> syncWithCloudAtStart();
    // Merges the first cloud page (50 records) into the local table. An answer that comes after
    // the user who asked for it signed out (or another signed in) is dropped, here and in the
    // history views' merge.
    QCoro::Task<void> updateCloudRecordsToLocal();
    // The whole local history, newest first, as cloud items, after merging cloud page `page`
    // when online and signed in. The callback runs exactly once (also offline, signed out and
    // on any failure).
    void getRecordListFromClound(std::function<void(const std::vector<OVCloudRecordItemModel>&)> callback,
                                 int page = 1);
    QCoro::Task<std::vector<OVCloudRecordItemModel>> getRecordListFromCloundAsync(int page = 1);
    // All local records (newest first) as cloud items.
    QCoro::Task<std::vector<OVCloudRecordItemModel>> _getAllRecordItem();
    // Deletes the items, by their (album id, video id) pairs. Signed out: locally only. Signed
    // in: failure(-1, "没有联网") while offline; otherwise the rows are marked deleted locally
    // (hidden from then on), the cloud is asked, and they are removed once the service has
    // accepted. A failed or refused cloud delete calls failure with the service's code and
    // text and leaves the rows marked: the next start or sign-in of that user sends it again,
    // and a sign-out sends it a last time and drops the rows. done(true)
    // once removed; done(false) when the local store failed (no database).
    QCoro::Task<void> deleteSelectedCloundAndLocalData(std::vector<OVCloudRecordItemModel> items,
                                                       FailureCallback failure, std::function<void(bool)> done);

    // Installs the start-up and sign-in hooks (done once when the library loads).
    static void installHooks();

private:
    VideoPlayerRecordUtils() = default;
    QCoro::Task<void> mergeCloudPage(int page, int pageSize);
    // The cloud delete of the pairs and the service's verdict, for the signed-in user unless
    // `account` is given. Called with m_syncLock held, or at a sign-out with the leaving user's.
    QCoro::Task<Verdict> deleteInCloud(QStringList vids, QStringList pids,
                                       std::optional<APPCommonServer::Account> account = std::nullopt);
    // A sign-out: the database is tidied for the signed-out viewer (queued before this returns,
    // so ahead of anything the sign-out's listeners read), and the deletes still waiting for the
    // cloud are sent once with the leaving user's uid and token; they are not kept either way.
    QCoro::Task<void> signedOut(QString uid, QString token);
    // Sends the marked rows' delete again; removes them once accepted. Called with m_syncLock held.
    QCoro::Task<void> retryPendingDeletes();

    AsyncLock m_syncLock;
    // Callers of getRecordListFromClound waiting for the running load of a page.
    std::map<int, std::vector<ListCallback>> m_listWaiters;
};
