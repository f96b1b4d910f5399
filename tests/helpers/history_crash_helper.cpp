// The crash test's child process. Usage:
//   history_crash_helper <documents folder>
//     Saves play-history records in a loop until it is killed; after each save has completed
//     it prints "saved <offset>" on its own line.
//   history_crash_helper signin <documents folder> <service.ini> <token>
//     Signs in with the token (stored as the client stores it), prints "signed in" and exits.
//   history_crash_helper delete <documents folder> <service.ini>
//     With the stored sign-in, saves two rows (albums 7001000 and 7002000), prints "saved" and
//     deletes the first in the cloud and locally, as the history sheet does; then prints "done"
//     or "failed <code>" and waits to be killed.
//   history_crash_helper upload <documents folder> <service.ini>
//     With the stored sign-in, saves two rows (albums 7003000 and 7004000, with their titles,
//     pictures and length), prints "saved" and starts what a sign-in starts: the upload of the
//     local history and then the merge of the cloud's; waits to be killed.
//   history_crash_helper start <documents folder> <service.ini>
//     Starts as the client does after a restart (the stored sign-in, the history database, the
//     start-up sync with the cloud), prints "synced" and exits.
#include "api/knetwork_tool.h"
#include "base/service_config.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "tools/connectivity_util.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/file_util.h"
#include "tools/storages.h"
#include "view_models/user_view_model.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QCoro::Task<void> saveForever()
{
    VideoPlayerRecord record;
    record.movie_id = record.pid = QStringLiteral("338512");
    record.vid = QStringLiteral("18837270");
    record.vnameCn = QStringLiteral("梧巷 第6集");
    record.duration = 2712;
    // The first save inserts; the row is then found again and updated, as during playback.
    co_await record.update();
    const auto stored = co_await VideoPlayerRecord::queryRowsWithConditionVid(record.vid);
    if (stored && !stored->empty()) record.ID = stored->front().ID;
    for (qint64 offset = 1;; ++offset) {
        record.offset = offset;
        record.updateTime = QDateTime::currentDateTime();
        co_await record.update();
        if (offset % 25 == 0) {
            VideoPlayerRecord other = record;
            other.ID = -1;
            other.movie_id = other.pid = QString::number(offset);
            co_await other.update();
        }
        std::printf("saved %lld\n", static_cast<long long>(offset));
        std::fflush(stdout);
    }
}

VideoPlayerRecord played(const QString& album, const QString& video)
{
    VideoPlayerRecord r;
    r.movie_id = r.pid = album;
    r.vid = video;
    r.vnameCn = QStringLiteral("测试剧集 第1集");
    r.duration = 2700;
    r.offset = 600;
    return r;
}

QCoro::Task<void> signIn(QString token)
{
    co_await Storages::getInstance();
    const QString answer = co_await UserViewModel::requestUserInfo(token);
    if (answer != QLatin1String("success")) {
        say("sign-in failed");
        QCoreApplication::exit(3);
        co_return;
    }
    say("signed in");
    QCoreApplication::exit(0);
}

// The stored sign-in, as start-up restores it; false (and the process ends) without one.
QCoro::Task<bool> restoreSignIn()
{
    co_await Storages::getInstance();
    co_await SessionTokenStore::load();
    if (UserInfoServer::isLogin()) co_return true;
    say("signed out");
    QCoreApplication::exit(3);
    co_return false;
}

QCoro::Task<void> saveAndDelete()
{
    const bool signedIn = co_await restoreSignIn();
    if (!signedIn) co_return;
    auto& store = VideoPlayerRecordUtils::instance();
    co_await store.saveLocalRecord(played(QStringLiteral("7001000"), QStringLiteral("70010001")), false);
    co_await store.saveLocalRecord(played(QStringLiteral("7002000"), QStringLiteral("70020001")), false);
    say("saved");
    OVCloudRecordItemModel item;
    item.pid = QStringLiteral("7001000");
    item.vid = QStringLiteral("70010001");
    std::vector<OVCloudRecordItemModel> items{item}; // (g++ 12: no braced list inside a co_await)
    co_await store.deleteSelectedCloundAndLocalData(
        std::move(items), [](int code, const QString&) { say("failed " + QByteArray::number(code)); },
        [](bool deleted) { say(deleted ? QByteArray("done") : QByteArray("not deleted")); });
}

QCoro::Task<void> saveAndSignIn()
{
    const bool signedIn = co_await restoreSignIn();
    if (!signedIn) co_return;
    auto& store = VideoPlayerRecordUtils::instance();
    for (const char* album : {"7003000", "7004000"}) {
        VideoPlayerRecord record = played(QString::fromLatin1(album), QString::fromLatin1(album) + QLatin1Char('1'));
        record.nameCn = QStringLiteral("测试剧集");
        record.icon = QStringLiteral("https://img.example.com/150x200/%1.jpg").arg(QLatin1String(album));
        record.vicon = QStringLiteral("https://img.example.com/200x150/%1.jpg").arg(QLatin1String(album));
        co_await store.saveLocalRecord(record, false);
    }
    say("saved");
    UserInfoServer::loginSuccess();
}

QCoro::Task<void> startAgain()
{
    const bool signedIn = co_await restoreSignIn();
    if (!signedIn) co_return;
    co_await DatabaseHelper::instance().database();
    co_await VideoPlayerRecordUtils::instance().syncWithCloudAtStart();
    say("synced");
    QCoreApplication::exit(0);
}

QCoro::Task<bool> online() { co_return true; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktop-history_crash_helper"));
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    if (args.size() == 2) {
        const QString documents = args[1];
        FileUtil::setDocumentsLocatorForTests([documents] { return documents; });
        QTimer::singleShot(0, [] { saveForever(); });
        return app.exec();
    }
    const QString mode = args[1];
    const QString documents = args[2];
    if (args.size() < 4 || (mode == QLatin1String("signin") && args.size() < 5)) return 2;
    FileUtil::setDocumentsLocatorForTests([documents] { return documents; });
    ServiceConfig::instance().reload(args[3]);
    SessionTokenStore::setServiceName(QStringLiteral("VoraDesktop-history_crash_helper"));
    ConnectivityUtil::setStateForTests(true);
    KNetWorkTool::instance().setConnectivityProbe(online);
    if (mode == QLatin1String("signin")) {
        const QString token = args[4];
        QTimer::singleShot(0, [token] { signIn(token); });
    } else if (mode == QLatin1String("delete")) {
        QTimer::singleShot(0, [] { saveAndDelete(); });
    } else if (mode == QLatin1String("upload")) {
        QTimer::singleShot(0, [] { saveAndSignIn(); });
    } else if (mode == QLatin1String("start")) {
        QTimer::singleShot(0, [] { startAgain(); });
    } else {
        return 2;
    }
    return app.exec();
}
