#include "bench_figures.h"
#include "base/service_config.h"
#include "standin_server.h"
#include "tools/database/database_helper.h"
#include "tools/database/video_player_record.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/file_util.h"
#include "tools/storages.h"
#include "view_models/history_sheet_view_model.h"
#include "views/mine/sheet_card_grid.h"
#include "views/mine/user_history_page.h"
#include "views/project/image_loader.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

// The play-history sheet over 1,000 local rows (signed out, so the store only reads them), in a
// shown window: (a) from the push to the list painted, with the store's read of the rows against
// a bare sqlite3 read of the same rows (the part no store can avoid), and (b) the longest stall
// of the UI thread while the list is scrolled to its end in wheel-sized steps, every card's
// picture coming from the stand-in; target <= 16 ms of the UI thread's own work (its processor
// time within one stall; the wall-clock stall, which the machine's load alone can stretch, is
// printed beside it).

namespace {

constexpr int kRows = 1000;

// CPU time the calling thread has used, in microseconds.
qint64 threadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The longest gap between turns of a 1 ms timer is the longest stall of the UI thread. On a
// loaded machine a gap also holds time the thread waited for a processor; the CPU time the
// thread itself used within a gap tells its own work apart.
struct StallProbe {
    qint64 longest = 0;
    qint64 longestCpuUs = 0;
    qint64 lastCpu = -1;
    qint64 at = -1;                         // when the longest stall ended, on `since`'s clock
    const QElapsedTimer* since = nullptr;
    QElapsedTimer tick;
    QTimer timer;
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (tick.isValid() && tick.elapsed() - 1 > longest) {
                longest = tick.elapsed() - 1;
                if (since) at = since->elapsed();
            }
            tick.restart();
            const qint64 cpu = threadCpuMicros();
            if (lastCpu >= 0) longestCpuUs = std::max(longestCpuUs, cpu - lastCpu);
            lastCpu = cpu;
        });
    }
    void start() { timer.start(1); }
    void stop() { timer.stop(); }
};

// Notes when the grid has painted a list for the first time.
class PaintWatch : public QObject {
public:
    UserHistoryPage* sheet = nullptr;
    std::function<void()> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && sheet && sheet->shownState() == QLatin1String("list") && painted) {
            // Counted once the paint has run: at the loop's next turn.
            auto done = std::exchange(painted, {});
            QTimer::singleShot(0, done);
        }
        return false;
    }
};

// The reference read: the store's statement over the same file with the SQLite C API alone,
// every cell of every row fetched. Microseconds; -1 when the file cannot be opened.
qint64 bareReadMicros(const QString& path, int* rowsRead)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    QStringList columns;
    for (const QString& c : VideoPlayerRecord::columnNames())
        columns << QLatin1Char('"') + c + QLatin1Char('"');
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM \"ovPlayHistory\" WHERE \"deletePending\" = 0 ORDER BY \"updateTime\" DESC")
            .arg(columns.join(QStringLiteral(", ")))
            .toUtf8();
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* stmt = nullptr;
    qint64 bytes = 0;
    int rows = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("# bare read of %s: %s\n", qPrintable(path), sqlite3_errmsg(db));
    } else {
        const int count = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < count; ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER) {
                    bytes += sqlite3_column_int64(stmt, i) & 1;
                } else {
                    const auto* text = sqlite3_column_text(stmt, i);
                    bytes += sqlite3_column_bytes(stmt, i) + (text ? text[0] & 1 : 0);
                }
            }
        }
    }
    sqlite3_finalize(stmt);
    const qint64 micros = clock.nsecsElapsed() / 1000;
    sqlite3_close(db);
    if (rowsRead) *rowsRead = rows;
    // The cells are used, so the reads cannot be left out.
    if (bytes < 0) std::printf("# %lld\n", bytes);
    return micros;
}

// The median of the measurements.
qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && QGuiApplication::platformName() != QLatin1String("wayland") &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        std::printf("bench_history_sheet: needs a display (run under xvfb-run)\n");
        return 0;
    }
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktopBench"));
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir documents;
    const QString docs = documents.path();
    // A picture cache of this run's own, empty at the start.
    qputenv("XDG_CACHE_HOME", (docs + QStringLiteral("/cache")).toUtf8());
    FileUtil::setDocumentsLocatorForTests([docs] { return docs; });
    standin::ServerThread server;
    if (!server.start()) return 1;
    ServiceConfig::instance().reload(server->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    QCoro::waitFor(Storages::getInstance());
    Storages::remove(QStringLiteral("userCenterUserInfo"));

    // 1,000 rows over the last 40 days, each with a picture of its own.
    std::vector<VideoPlayerRecord> rows;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kRows; ++i) {
        VideoPlayerRecord r;
        r.movie_id = r.pid = QString::number(500000 + i);
        r.vid = QString::number(5000000 + i);
        r.vnameCn = QStringLiteral("测试剧集 第%1集").arg(i + 1);
        if (!qEnvironmentVariableIsSet("BENCH_NO_PICTURES"))
            r.icon = server->origin() + QStringLiteral("/images/poster-%1.png").arg(i);
        r.offset = (i * 97) % 2700;
        r.duration = 2700;
        r.updateTime = now.addSecs(-i * 3600);
        rows.push_back(r);
    }
    QCoro::waitFor(DatabaseHelper::instance().updateList(rows));

    // The store's read of the rows as records, against the bare read of the same rows; both
    // warm, the median of several runs each.
    QCoro::waitFor(VideoPlayerRecord::queryAllRows()); // the file opened and warm
    HistoryRecords read;
    std::vector<qint64> storeRuns, bareRuns;
    int bareRows = 0;
    bareReadMicros(DatabaseHelper::instance().databasePath(), &bareRows);
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer readClock;
        readClock.start();
        read = QCoro::waitFor(VideoPlayerRecord::queryAllRows());
        storeRuns.push_back(readClock.nsecsElapsed() / 1000);
        bareRuns.push_back(bareReadMicros(DatabaseHelper::instance().databasePath(), &bareRows));
    }
    const qint64 storeReadUs = median(storeRuns);
    const qint64 bareReadUs = median(bareRuns);
    const double readRatio = bareReadUs > 0 ? double(storeReadUs) / double(bareReadUs) : 0.0;
    const int storeRows = read ? int(read->size()) : 0;

    Navigator navigator;
    navigator.resize(1280, 800);
    // The page below shows text in the sizes the sheet uses, as the client's pages do before a
    // sheet opens (the fonts are loaded by then).
    auto* below = new QWidget;
    below->setAutoFillBackground(true);
    auto* lines = new QVBoxLayout(below);
    for (int size : {12, 14, 15, 16, 18}) {
        auto* label = new QLabel(QStringLiteral("播放记录 今天 更早 编辑 观看至1小时2分钟 [电脑] 测试剧集 第12集"), below);
        label->setFont(Theme::font(size));
        lines->addWidget(label);
    }
    navigator.push(below, RouteOptions::page());
    navigator.show();
    waitFor([&] { return navigator.windowHandle() && navigator.windowHandle()->isExposed(); });
    QApplication::processEvents();

    // The picture loader is up, as the home page's pictures have it in the client.
    bool warm = false;
    ImageLoader::instance().load(server->origin() + QStringLiteral("/images/poster-warm.png"), &navigator,
                                 [&warm](const QImage&) { warm = true; });
    waitFor([&] { return warm; });

    // (a) Push to painted.
    auto* sheet = new UserHistoryPage();
    PaintWatch watch;
    watch.sheet = sheet;
    qint64 paintedMs = -1;
    QElapsedTimer clock;
    watch.painted = [&] { paintedMs = clock.elapsed(); };
    sheet->grid()->installEventFilter(&watch);
    StallProbe openStalls;
    openStalls.start();
    clock.start();
    // Where the time goes: the push itself (the sheet built over the page below) and the list's
    // arrival from the store, which loads while the sheet is pushed.
    qint64 deliveredMs = -1;
    QObject::connect(sheet->viewModel(), &SheetViewModel::changed, [&] {
        if (deliveredMs < 0 && !sheet->viewModel()->allItems().empty()) deliveredMs = clock.elapsed();
    });
    navigator.push(sheet, RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 200, 100));
    const qint64 pushedMs = clock.elapsed();
    waitFor([&] { return paintedMs >= 0; });
    const int shown = int(sheet->viewModel()->allItems().size());
    waitFor([&] { return !navigator.isOpening(sheet); });
    openStalls.stop();

    // (b) Scrolled to the end, 120 pixels (one wheel notch) every 16 ms.
    QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
    StallProbe stalls;
    stalls.start();
    QTimer wheel;
    wheel.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wheel, &QTimer::timeout, [&] {
        // Paging loads may grow the list meanwhile; the end is the end at each step.
        bar->setValue(std::min(bar->maximum(), bar->value() + 120));
    });
    QElapsedTimer scrollClock;
    scrollClock.start();
    stalls.since = &scrollClock;
    wheel.start(16);
    waitFor([&] { return bar->value() >= bar->maximum() && bar->maximum() > 0; }, 120000);
    const qint64 scrollMs = scrollClock.elapsed();
    const bool scrolled = bar->maximum() > 0 && bar->value() >= bar->maximum();
    wheel.stop();
    // Let the last pictures arrive and paint.
    QElapsedTimer tail;
    tail.start();
    waitFor([&] { return tail.elapsed() > 500; });
    stalls.stop();

    // The reference: the same window left alone for as long, the stalls the machine itself causes
    // (other processes, the scheduler): no view can stall less than this.
    StallProbe idleStalls;
    idleStalls.start();
    QElapsedTimer idle;
    idle.start();
    waitFor([&] { return idle.elapsed() > std::min<qint64>(scrollMs, 5000); }, 10000);
    idleStalls.stop();

    // Where a reload's UI-thread time goes: the store handing over the rows, and the sheet
    // laying out the delivered list.
    StallProbe storeStalls;
    storeStalls.start();
    QCoro::waitFor(VideoPlayerRecordUtils::instance()._getAllRecordItem());
    storeStalls.stop();
    StallProbe readStalls;
    readStalls.start();
    QCoro::waitFor(VideoPlayerRecord::queryAllRows());
    readStalls.stop();
    std::printf("# record read stall %lld ms\n", readStalls.longest);
    QElapsedTimer layoutClock;
    layoutClock.start();
    sheet->viewModel()->changeEditState();
    const qint64 layoutMs = layoutClock.elapsed();
    sheet->viewModel()->changeEditState();
    std::printf("# longest scroll stall ended %lld ms into the scroll (end reached at %lld ms)\n", stalls.at, scrollMs);
    std::printf("# store hand-over stall %lld ms, sheet layout of the list %lld ms\n", storeStalls.longest, layoutMs);

    std::printf("rows=%d store_read_us=%lld bare_read_us=%lld open_to_painted_ms=%lld open_longest_stall_ms=%lld "
                "scroll_ms=%lld scroll_longest_stall_ms=%lld scroll_longest_work_ms=%.1f "
                "idle_longest_stall_ms=%lld\n",
                shown, storeReadUs, bareReadUs, paintedMs, openStalls.longest, scrollMs, stalls.longest,
                stalls.longestCpuUs / 1000.0, idleStalls.longest);
    std::printf("(a) the store's read of %d rows as records: %.2f ms against a bare sqlite3 read of the same "
                "%d rows: %.2f ms; ratio %.2f (target <= 3): %s\n",
                storeRows, storeReadUs / 1000.0, bareRows, bareReadUs / 1000.0, readRatio,
                verdict(storeRows == bareRows && readRatio > 0 && readRatio <= 3.0));
    std::printf("# the push returned after %lld ms, the list arrived at %lld ms\n", pushedMs, deliveredMs);
    std::printf("(a) history sheet with %d rows, push to list painted: %lld ms (target <= 100 ms): %s\n",
                shown, paintedMs, verdict(paintedMs >= 0 && paintedMs <= 100));
    // Judged by the thread's own work, as the wall-clock stall also holds the time the thread
    // waited for a processor; a scroll that never reached the end is no result.
    const double scrollWorkMs = stalls.longestCpuUs / 1000.0;
    std::printf("(b) longest UI-thread stall while scrolling to the end (%lld ms of scrolling, %d cards with "
                "pictures): %lld ms wall clock; the longest stretch of the thread's own work %.1f ms (target "
                "<= 16 ms of own work): %s; while opening: %lld ms (%.1f ms own work); the idle window's own "
                "longest stall over %lld ms: %lld ms\n",
                scrollMs, storeRows, stalls.longest, scrollWorkMs, verdict(scrolled && scrollWorkMs <= 16.0),
                openStalls.longest, openStalls.longestCpuUs / 1000.0, std::min<qint64>(scrollMs, 5000),
                idleStalls.longest);
    return 0;
}
