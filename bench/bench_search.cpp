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
//     bare request of the same suggestion address on a QNetworkAccessManager and a parse of its
//     body (the least any client must do for the same rows); target <= 1.5x plus one frame;
// (b) the longest stall of the UI thread while 20 characters are typed at 10 a second, the
//     suggestions coming in meanwhile; target <= 16 ms.
// The search page is the real one below its bar (the field, the box, the suggestion list).

namespace {

constexpr int kRounds = 30;
constexpr double kFrameMs = 1000.0 / 60.0;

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
    qint64 longest = 0;     // ms of wall time
    qint64 longestBusy = 0; // ms of UI-thread CPU time within one gap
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
                longestBusy = std::max(longestBusy, (cpu - cpuAtTick) / 1000);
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

QCoro::Task<double> bareRequest(QNetworkAccessManager& nam, QUrl url)
{
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = co_await nam.get(QNetworkRequest(url));
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    boost::system::error_code error;
    boost::json::value parsed = boost::json::parse(std::string_view(body.constData(), size_t(body.size())), error);
    if (error || !parsed.is_object() || !parsed.as_object().contains("data_list")) std::printf("bare: bad answer\n");
    co_return double(clock.nsecsElapsed()) / 1e6;
}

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
        bare.push_back(QCoro::waitFor(bareRequest(nam, url)));
    }
    const double c = median(client), b = median(bare);
    std::printf("(a) keystroke to suggestion rows painted: median %.2f ms (max %.2f); bare request + parse %.2f ms; "
                "ratio %.2f; allowed 1.5 x bare + one frame = %.2f ms: %s\n",
                c, *std::max_element(client.begin(), client.end()), b, b > 0 ? c / b : 0.0, 1.5 * b + kFrameMs,
                c <= 1.5 * b + kFrameMs ? "met" : "NOT met");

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
    std::printf("(b) longest UI-thread stall while typing 20 characters at 10/s: %lld ms (target <= 16 ms), of which "
                "UI-thread work at most %lld ms; idle reference over the same time: %lld ms; suggestions shown for "
                "the last text: %s\n",
                stalls.longest, stalls.longestBusy, idle.longest, page.model->suggestionsFor(field->text()) ? "yes" : "no");
    return 0;
}
