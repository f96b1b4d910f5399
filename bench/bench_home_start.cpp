#include "app_main.h"
#include "platform/platform_services.h"
#include "standin_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

// Cold start of the client, from process start to the home page painted with its channel column
// and the first channel's blocks (against the stand-in service), measured against a bare Qt
// Widgets window's start to its first paint in the same run. Each start is a fresh process with
// fresh preferences and caches. Prints both medians and the ratio home/bare.

namespace {

constexpr int kRounds = 7;

// Ends the process on the first paint of the widget named `name`.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QString name) : m_name(std::move(name)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_name) {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
private:
    QString m_name;
};

int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint watch(QStringLiteral("bare"));
    app.installEventFilter(&watch);
    QWidget window;
    window.setObjectName(QStringLiteral("bare"));
    window.resize(1070, 660);
    window.show();
    return app.exec();
}

int homePage(int argc, char** argv)
{
    // What the launcher does, plus a watch for the first paint of the first channel's blocks
    // (the channel column is built and shown in the same pass).
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    std::setlocale(LC_NUMERIC, "C");
    FirstPaint watch(QStringLiteral("channelBody"));
    application.installEventFilter(&watch);
    platform::registerLinuxServices();
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    return application.exec();
}

// One start of `mode` in a fresh sandbox; milliseconds to "painted", or -1.
double timeStart(const standin::Server& server, const QString& self, const QString& mode)
{
    QTemporaryDir home;
    server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));
    QFile prefs(home.filePath(QStringLiteral("config/Vora/VoraDesktop.conf")));
    if (prefs.open(QIODevice::WriteOnly)) prefs.write("[General]\nPrivateProtocolShowed=true\n");
    prefs.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(var), home.filePath(QString::fromLatin1(var).toLower()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), home.path());
    if (qEnvironmentVariableIsEmpty("DISPLAY")) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(self, {mode});
    // The stand-in answers on this thread's event loop while the child starts.
    while (!child.readAllStandardOutput().contains("painted")) {
        if (child.state() == QProcess::NotRunning || clock.elapsed() > 30000) return -1;
        child.waitForReadyRead(1);
        QCoreApplication::processEvents();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(5000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare") return bareWindow(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--home") return homePage(argc, argv);

    QCoreApplication app(argc, argv);
    standin::Server server;
    if (!server.listen()) {
        std::fputs("bench_home_start: the stand-in service could not listen\n", stderr);
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> bare, home;
    timeStart(server, self, QStringLiteral("--bare")); // warm the file cache of both
    timeStart(server, self, QStringLiteral("--home"));
    for (int i = 0; i < kRounds; ++i) {
        const double b = timeStart(server, self, QStringLiteral("--bare"));
        const double h = timeStart(server, self, QStringLiteral("--home"));
        if (b < 0 || h < 0) {
            std::fputs("bench_home_start: a start did not paint\n", stderr);
            return 1;
        }
        bare.push_back(b);
        home.push_back(h);
    }
    const double b = median(bare), h = median(home);
    std::printf("bare window start to first paint: %.1f ms (median of %d)\n", b, kRounds);
    std::printf("home page start to channels painted: %.1f ms (median of %d)\n", h, kRounds);
    std::printf("ratio home/bare: %.2f (target <= 2.00)\n", h / b);
    return 0;
}
