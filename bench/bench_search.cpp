#include "bench_figures.h"
#include "api/service/search_api_service.h"
#include "base/service_config.h"
#include "standin_server.h"
#include "tools/storages.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_page_view_model.h"
#include "views/search/search_bar.h"
#include "views/search/search_box.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"

#include <QApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>
#include <ctime>
#include <vector>

// Search while typing, against the stand-in on a thread of its own (as a remote service):
// (a) a keystroke in the search field to the suggestion rows of the new text painted, against a
//     bare request of the same suggestion address on a QNetworkAccessManager, a parse of its body
//     and its rows painted in a plain QListWidget of a window of the page's size (the least any
//     client must do for the same rows on screen); target <= 1.5x;
// (b) the longest stall of the UI thread while 20 characters are typed at 10 a second, the
//     suggestions coming in meanwhile; target <= 16 ms of the UI thread's own work (its
//     processor time within one stall; the wall-clock stall, which the machine's load alone can
//     stretch, is printed beside it).
// The search page is the real one below its bar (the field, the box, the suggestion list).

namespace {

constexpr int kRounds = 30;

// The longest gap between turns of a 1 ms timer is the longest stall of the UI thread. On a busy
// machine a gap may be the scheduler's, not ours: the thread's own CPU time across the same gap
// tells how much of it the UI thread spent working.
qint64 threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

struct StallProbe {
    qint64 longest = 0;       // ms of wall time
    qint64 longestBusyUs = 0; // µs of UI-thread CPU time within one gap
    QElapsedTimer tick;
    qint64 cpuAtTick = 0;
    QTimer timer;
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 cpu = threadCpuUs();
            if (tick.isValid()) {
                longest = std::max(longest, tick.elapsed() - 1);
                longestBusyUs = std::max(longestBusyUs, cpu - cpuAtTick);
            }
            tick.restart();
            cpuAtTick = cpu;
        });
    }
    void start() { timer.start(1); }
    void stop() { timer.stop(); }
};

// The page: its two models, the bar's search field and the box, in one window.
struct Page : QWidget {
    SearchPageViewModel* model = new SearchPageViewModel(this);
    SearchContentViewModel* content = new SearchContentViewModel(this);
    SearchBar* bar = nullptr;
    SearchBox* box = nullptr;
    Page()
    {
        auto* column = new QVBoxLayout(this);
        bar = new SearchBar({}, {}, true, this);
        box = new SearchBox(model, content, this);
        column->addWidget(bar);
        column->addWidget(box, 1);
        resize(1054, 660);
    }
};

// Paints of suggestion rows for the text the list shows.
struct RowPaints : QObject {
    SearchSuggestListPage* list = nullptr;
    QString waitingFor;
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !waitingFor.isEmpty() && watched->objectName() == QLatin1String("suggestRow") &&
            list->text() == waitingFor && !list->rows().empty())
            painted = true;
        return false;
    }
};

void commit(QLineEdit* field, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The bare client: one request, a parse, the names of the answer's rows.
QCoro::Task<QStringList> bareFetch(QNetworkAccessManager& nam, QUrl url)
{
    QNetworkReply* reply = co_await nam.get(QNetworkRequest(url));
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    boost::system::error_code error;
    boost::json::value parsed = boost::json::parse(std::string_view(body.constData(), size_t(body.size())), error);
    QStringList names;
    const boost::json::array* rows = nullptr;
    if (!error && parsed.is_object())
        if (const boost::json::value* list = parsed.as_object().if_contains("data_list")) rows = list->if_array();
    if (!rows) std::printf("bare: bad answer\n");
    for (const boost::json::value& row : rows ? *rows : boost::json::array()) {
        const boost::json::value* name = row.is_object() ? row.as_object().if_contains("name") : nullptr;
        if (name && name->is_string())
            names.push_back(QString::fromUtf8(name->get_string().data(), qsizetype(name->get_string().size())));
    }
    co_return names;
}

// The bare client's screen: a window of the page's size with a plain list as wide as the
// suggestion panel, its rows as high as the panel's; notes the list's first paint once armed.
struct BareList : QWidget {
    QListWidget* list = new QListWidget(this);
    bool armed = false;
    bool painted = false;
    BareList()
    {
        resize(1054, 660);
        QFont font = list->font();
        font.setPixelSize(14);
        list->setFont(font);
        list->viewport()->installEventFilter(this);
    }
    void showRows(const QStringList& names)
    {
        list->clear();
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, list);
            item->setSizeHint(QSize(300, SearchSuggestListPage::kRowHeight));
        }
        list->setGeometry((width() - SearchSuggestListPage::kPanelWidth) / 2, 52, SearchSuggestListPage::kPanelWidth,
                          int(names.size()) * SearchSuggestListPage::kRowHeight + 15);
        painted = false;
        armed = true;
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktopBench"));
    QStandardPaths::setTestModeEnabled(true);
    standin::ServerThread server;
    if (!server.start()) return 1;
    ServiceConfig::instance().reload(server->writeServiceIni(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    QCoro::waitFor(Storages::getInstance());

    Page page;
    page.show();
    QLineEdit* field = page.bar->field();
    RowPaints paints;
    paints.list = page.box->suggestList();
    app.installEventFilter(&paints);
    // Keeps the waits below waking up, whatever else happens.
    QTimer heartbeat;
    heartbeat.start(20);
    QElapsedTimer warm;
    warm.start();
    while (warm.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // (a) Each keystroke adds one character, so every text is new to the list.
    const QString letters = QStringLiteral("梧巷似锦田园的日子疾潮迟来的雪季晶环竹影楼云中书纸上奇谭灶台边的味道");
    std::vector<double> client, bare;
    QNetworkAccessManager nam;
    BareList bareList;
    bareList.move(page.x() + page.width() + 10, page.y());
    bareList.show();
    while (warm.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < kRounds; ++i) {
        const QString text = field->text() + letters.at(i % letters.size());
        paints.painted = false;
        paints.waitingFor = text;
        QElapsedTimer clock;
        clock.start();
        commit(field, letters.at(i % letters.size()));
        while (!paints.painted && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        client.push_back(double(clock.nsecsElapsed()) / 1e6);
        paints.waitingFor.clear();
        const QUrl url = QCoro::waitFor(SearchApiService::suggestUrl(text));
        clock.restart();
        const QStringList names = QCoro::waitFor(bareFetch(nam, url));
        bareList.showRows(names);
        while (!bareList.painted && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bare.push_back(double(clock.nsecsElapsed()) / 1e6);
        bareList.armed = false;
        if (names.size() != qsizetype(paints.list->rows().size()))
            std::printf("bare: %lld rows, the page %zu\n", qlonglong(names.size()), paints.list->rows().size());
    }
    bareList.hide();
    const double c = median(client), b = median(bare);
    const double ratio = b > 0 ? c / b : 0.0;
    std::printf("(a) keystroke to suggestion rows painted: median %.2f ms (max %.2f); bare request + parse + rows "
                "painted in a plain list %.2f ms (max %.2f); ratio %.2f (target <= 1.5): target %s\n",
                c, *std::max_element(client.begin(), client.end()), b, *std::max_element(bare.begin(), bare.end()),
                ratio, b > 0 && ratio <= 1.5 ? "met" : "missed");

    // (b) Twenty characters at ten a second from an empty field; before it, the same probe over
    // the same time with nothing typed, for the machine's own noise.
    field->clear();
    page.model->setCurrentText(QString());
    QElapsedTimer run;
    StallProbe idle;
    idle.start();
    run.start();
    while (run.elapsed() < 3500) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    idle.stop();
    StallProbe stalls;
    stalls.start();
    int typed = 0;
    QTimer typist;
    typist.setTimerType(Qt::PreciseTimer);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (typed >= 20) return typist.stop();
        commit(field, letters.at(typed++ % letters.size()));
    });
    typist.start(100);
    run.restart();
    while (run.elapsed() < 3500) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stalls.stop();
    // Judged by the thread's own work: a wall-clock stall also holds the time the thread waited
    // for a processor, which load alone makes long.
    const double busyMs = stalls.longestBusyUs / 1000.0;
    std::printf("(b) longest UI-thread stall while typing 20 characters at 10/s: the longest stretch of the "
                "thread's own work %.1f ms (target <= 16 ms): target %s; wall clock %lld ms (idle reference over "
                "the same time: %lld ms wall clock, %.1f ms own work); suggestions shown for the last text: %s\n",
                busyMs, verdict(busyMs <= 16.0), stalls.longest, idle.longest, idle.longestBusyUs / 1000.0,
                page.model->suggestionsFor(field->text()) ? "yes" : "no");
    return 0;
}
