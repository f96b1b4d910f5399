// The per-second play-history save during playback, end to end on the same database file: the
// client's full save (the lookup of the video's row, the save lock, the write on the database
// thread, until the result is back on the calling thread) against one bare prepared SQLite
// INSERT OR REPLACE of the same row on its own connection (bind, step, reset). The file holds
// 10,000 rows. The sides take turns in rounds; each round's median save is one figure, and the
// median and worst of those figures are printed per side, with the calling thread's share.
#include "tools/async_lock.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/file_util.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 10000;
constexpr int kSaves = 300;
constexpr int kRounds = 7;

VideoPlayerRecord sample(int i)
{
    VideoPlayerRecord r;
    r.movie_id = r.pid = QString::number(100000 + i);
    r.vid = QString::number(200000 + i);
    r.nameCn = QStringLiteral("梧巷");
    r.vnameCn = QStringLiteral("梧巷 第%1集").arg(i % 40 + 1);
    r.subTitle = QStringLiteral("顾言主演 沪上传奇");
    r.icon = r.vicon = QStringLiteral("https://img.example.com/150x200/%1.jpg").arg(i);
    r.desc = QStringLiteral("九十年代的上海，阿岚在长乐街上闯出了自己的天地。").repeated(4);
    r.duration = 2712;
    r.offset = i % 2700;
    r.videoKey = QStringLiteral("180001");
    r.updateTime = QDateTime::currentDateTime().addSecs(-kRows + i);
    return r;
}

void fill(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    QStringList names, marks;
    for (const QString& c : VideoPlayerRecord::columnNames()) {
        if (c == QLatin1String("ID")) continue;
        names << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO \"ovPlayHistory\" (%1) VALUES (%2)").arg(names.join(','), marks.join(',')).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (int i = 0; i < kRows; ++i) {
        int n = 1;
        for (const auto& [name, value] : sample(i).toMap()) {
            if (name == QLatin1String("ID")) continue;
            if (value.typeId() == QMetaType::LongLong) sqlite3_bind_int64(stmt, n++, value.toLongLong());
            else sqlite3_bind_text(stmt, n++, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The reference: the same row written with one prepared INSERT OR REPLACE on a bare connection
// to the same file.
class BareSaver {
public:
    explicit BareSaver(const QString& path)
    {
        sqlite3_open(path.toUtf8(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        QStringList names, marks;
        for (const QString& c : VideoPlayerRecord::columnNames()) {
            names << QLatin1Char('"') + c + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT OR REPLACE INTO \"ovPlayHistory\" (%1) VALUES (%2)")
                                   .arg(names.join(','), marks.join(','))
                                   .toUtf8();
        sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr);
    }
    ~BareSaver()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    std::vector<double> run(VideoPlayerRecord record)
    {
        std::vector<double> times;
        times.reserve(kSaves);
        for (int i = 0; i < kSaves; ++i) {
            record.offset = i;
            record.updateTime = QDateTime::currentDateTime();
            const auto start = Clock::now();
            int n = 1;
            for (const auto& [name, value] : record.toMap()) {
                if (value.typeId() == QMetaType::LongLong) sqlite3_bind_int64(m_stmt, n++, value.toLongLong());
                else sqlite3_bind_text(m_stmt, n++, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(m_stmt);
            sqlite3_reset(m_stmt);
            times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        return times;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

struct ClientTimes {
    std::vector<double> callingThread; // from the call until the calling thread is free again
    std::vector<double> roundTrip;     // from the call until the result is back on it
};

// The player's save: saves are chained through one lock; the video's row is looked up and
// updated, or made when there is none; then written.
QCoro::Task<void> fullSave(VideoPlayerRecord fresh, qint64 position)
{
    static AsyncLock chain;
    auto guard = co_await chain.acquire();
    auto& store = VideoPlayerRecordUtils::instance();
    const HistoryRecords found = co_await store.getLocalRecord(fresh.movie_id, fresh.videoKey);
    if (!found) co_return;
    std::optional<VideoPlayerRecord> record;
    if (!found->empty()) record = found->front();
    if (!record) record = fresh;
    record->offset = position;
    record->updateTime = QDateTime::currentDateTime();
    co_await store.saveLocalRecord(*record, false);
}

QCoro::Task<ClientTimes> clientSaves(VideoPlayerRecord record)
{
    ClientTimes times;
    times.callingThread.reserve(kSaves);
    times.roundTrip.reserve(kSaves);
    for (int i = 0; i < kSaves; ++i) {
        const auto start = Clock::now();
        auto save = fullSave(record, i);
        const auto handedOver = Clock::now();
        co_await save;
        const auto back = Clock::now();
        times.callingThread.push_back(std::chrono::duration<double, std::micro>(handedOver - start).count());
        times.roundTrip.push_back(std::chrono::duration<double, std::micro>(back - start).count());
    }
    co_return times;
}

struct Figures {
    std::vector<double> values;
    double med() const { return values.empty() ? 0 : median(values); }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir client;
    const QString documents = client.path();
    FileUtil::setDocumentsLocatorForTests([documents] { return documents; });

    // Seed the client's database from its asset and fill it; both sides write to this file.
    QCoro::waitFor(DatabaseHelper::instance().database());
    DatabaseHelper::instance().resetForTests();
    const QString path = client.path() + QStringLiteral("/RuvuZave/Vora.sqlite");
    fill(path);

    VideoPlayerRecord record = sample(kRows / 2);
    record.ID = kRows / 2 + 1;
    BareSaver bare(path);
    // Warm both up (statements prepared, pages cached).
    QCoro::waitFor(clientSaves(record));
    bare.run(record);

    Figures roundTrip, calling, reference;
    for (int round = 0; round < kRounds; ++round) {
        const ClientTimes ours = QCoro::waitFor(clientSaves(record));
        roundTrip.values.push_back(median(ours.roundTrip));
        calling.values.push_back(median(ours.callingThread));
        reference.values.push_back(median(bare.run(record)));
    }
    std::printf("history save, %d alternating rounds of %d saves (each figure a round's median):\n", kRounds, kSaves);
    std::printf("  full save, until the result is back   median %7.1f us  worst %7.1f us\n", roundTrip.med(),
                roundTrip.worst());
    std::printf("  full save, until the call returns     median %7.1f us  worst %7.1f us\n", calling.med(), calling.worst());
    std::printf("  bare prepared INSERT OR REPLACE       median %7.1f us  worst %7.1f us\n", reference.med(),
                reference.worst());
    const double ratio = reference.med() > 0 ? roundTrip.med() / reference.med() : 0;
    std::printf("  full save / bare INSERT, end to end: %.2f (for information: no target is set for it)\n", ratio);
    return 0;
}
