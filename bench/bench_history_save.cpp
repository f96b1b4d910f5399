// The per-second play-history save during playback: one record updated in a table of 10,000
// rows, timed on the calling (UI) thread from the call until its result is back, against one
// bare SQLite INSERT OR REPLACE of the same row (same schema, same journal settings, prepared
// once) in the same run. Prints both and the ratio.
#include "tools/database/database_helper.h"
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
constexpr int kSaves = 3000;

VideoPlayerRecord sample(int i)
{
    VideoPlayerRecord r;
    r.movie_id = r.pid = QString::number(100000 + i);
    r.vid = QString::number(200000 + i);
    r.nameCn = QStringLiteral("繁花");
    r.vnameCn = QStringLiteral("繁花 第%1集").arg(i % 40 + 1);
    r.subTitle = QStringLiteral("胡歌主演 沪上传奇");
    r.icon = r.vicon = QStringLiteral("https://img.example.com/150x200/%1.jpg").arg(i);
    r.desc = QStringLiteral("九十年代的上海，阿宝在黄河路上闯出了自己的天地。").repeated(4);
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

// The reference: the same row written with one prepared INSERT OR REPLACE on a bare connection.
std::vector<double> bareSaves(const QString& path, VideoPlayerRecord record)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    QStringList names, marks;
    for (const QString& c : VideoPlayerRecord::columnNames()) {
        names << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT OR REPLACE INTO \"ovPlayHistory\" (%1) VALUES (%2)")
                               .arg(names.join(','), marks.join(','))
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::vector<double> times;
    times.reserve(kSaves);
    for (int i = 0; i < kSaves; ++i) {
        record.offset = i;
        record.updateTime = QDateTime::currentDateTime();
        const auto start = Clock::now();
        int n = 1;
        for (const auto& [name, value] : record.toMap()) {
            if (value.typeId() == QMetaType::LongLong) sqlite3_bind_int64(stmt, n++, value.toLongLong());
            else sqlite3_bind_text(stmt, n++, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return times;
}

struct ClientTimes {
    std::vector<double> callingThread; // from the call until the calling thread is free again
    std::vector<double> roundTrip;     // from the call until the result is back on it
};

QCoro::Task<ClientTimes> clientSaves(VideoPlayerRecord record)
{
    ClientTimes times;
    times.callingThread.reserve(kSaves);
    times.roundTrip.reserve(kSaves);
    for (int i = 0; i < kSaves; ++i) {
        record.offset = i;
        record.updateTime = QDateTime::currentDateTime();
        const auto start = Clock::now();
        auto save = record.update();
        const auto handedOver = Clock::now();
        co_await save;
        const auto back = Clock::now();
        times.callingThread.push_back(std::chrono::duration<double, std::micro>(handedOver - start).count());
        times.roundTrip.push_back(std::chrono::duration<double, std::micro>(back - start).count());
    }
    co_return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir client, bare;
    const QString documents = client.path();
    FileUtil::setDocumentsLocatorForTests([documents] { return documents; });

    // Seed the client's database from its asset, fill both files alike.
    QCoro::waitFor(DatabaseHelper::instance().database());
    DatabaseHelper::instance().resetForTests();
    const QString clientPath = client.path() + QStringLiteral("/RuvuZave/Vora.sqlite");
    const QString barePath = bare.path() + QStringLiteral("/Vora.sqlite");
    QFile::copy(clientPath, barePath);
    fill(clientPath);
    fill(barePath);

    VideoPlayerRecord record = sample(kRows / 2);
    record.ID = kRows / 2 + 1;
    // Warm both up (statements prepared, pages cached).
    QCoro::waitFor(clientSaves(record));
    bareSaves(barePath, record);

    const ClientTimes ours = QCoro::waitFor(clientSaves(record));
    const double calling = median(ours.callingThread);
    const double roundTrip = median(ours.roundTrip);
    const double reference = median(bareSaves(barePath, record));
    std::printf("history save, calling thread (median):        %.1f us\n", calling);
    std::printf("history save, until the result is back (median): %.1f us (the write runs on the database thread)\n",
                roundTrip);
    std::printf("bare sqlite INSERT OR REPLACE (median):        %.1f us\n", reference);
    std::printf("ratio, calling thread: %.2f (target <= 2)\n", calling / reference);
    std::printf("ratio, round trip:     %.2f\n", roundTrip / reference);
    return 0;
}
