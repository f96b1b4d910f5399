// Saves play-history records in a loop until it is killed: the crash test's child process.
// Usage: history_crash_helper <documents folder>. After each save has completed it prints
// "saved <offset>" on its own line.
#include "tools/database/video_player_record.h"
#include "tools/file_util.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTimer>
#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString documents = QString::fromLocal8Bit(argv[1]);
    FileUtil::setDocumentsLocatorForTests([documents] { return documents; });
    QTimer::singleShot(0, [] { saveForever(); });
    return app.exec();
}
