#include "test_env.h"

#include "base/player_seams.h"
#include "base/service_config.h"
#include "player/control/mpv_player.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

namespace testenv {

void init()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    // Test mode moves the standard paths, and so QSettings' file, away from the user's own
    // folders.
    QStandardPaths::setTestModeEnabled(true);
    // Numbers then parse and print with a dot as the decimal separator, whatever the machine's
    // locale.
    std::setlocale(LC_NUMERIC, "C");
    resetPreferences();
}

void resetPreferences()
{
    // The store is unloaded first, then QSettings is cleared and synced so the file on disk is
    // emptied too.
    Storages::unloadForTests();
    QSettings().clear();
    QSettings().sync();
    // Processes pending events before the store is loaded again.
    QTest::qWait(0);
    auto task = Storages::getInstance();
    Q_UNUSED(task);
}

std::unique_ptr<standin::Server> startStandin()
{
    auto server = std::make_unique<standin::Server>();
    // Null when no port could be listened on; otherwise the ini goes into the test-mode config
    // folder and ServiceConfig reloads from it.
    if (!server->listen()) return nullptr;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ServiceConfig::instance().reload(server->writeServiceIni(folder));
    return server;
}

std::unique_ptr<Navigator> shownNavigator(QSize size, QPointer<QWidget>& home)
{
    auto nav = std::make_unique<Navigator>();
    nav->resize(size);
    home = new QWidget;
    nav->push(home, {RouteOptions::Transition::None});
    nav->show();
    if (!QTest::qWaitForWindowExposed(nav.get())) return nullptr;
    return nav;
}

void playFromTheStart()
{
    // The seam answers no stored offset for any album, video and third argument alike.
    PlayerSeams::instance().historyOffset = [](QString, QString,
                                               QString) -> QCoro::Task<std::optional<PlayHistoryOffset>> {
        co_return std::nullopt;
    };
}

std::unique_ptr<standin::Server> startStandinForPlayback()
{
    // Assignment replaces any extra options set before; "ao" set to "null" gives mpv no audio
    // output.
    MpvPlayer::extraOptions() = {{"ao", "null"}};
    playFromTheStart();
    return startStandin();
}

QString pointAtAClosedPort(const standin::Server& server, const QString& folder)
{
    // Binds a free local port only to learn its number, then closes it so connections there are
    // refused.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return {};
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const QString path = server.writeServiceIni(folder);
    {
        // The inner scope ends this QSettings object, writing the changed hosts to the file before
        // ServiceConfig reads it.
        QSettings ini(path, QSettings::IniFormat);
        for (const QString& key : ini.allKeys())
            if (key.startsWith(QLatin1String("hosts/"))) ini.setValue(key, closed);
    }
    ServiceConfig::instance().reload(path);
    return path;
}

namespace {
// In a child, its value is the name of the one case that child runs.
constexpr char kOwnProcessVariable[] = "VORA_TEST_OWN_PROCESS";

QString currentCase()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    // Data-driven rows add ":tag", as in "play:short"; a null or empty tag adds nothing.
    if (const char* tag = QTest::currentDataTag(); tag && *tag) name += QLatin1Char(':') + QString::fromUtf8(tag);
    return name;
}
} // namespace

// False in the parent, where the variable is unset or names another case.
bool inOwnProcess() { return qEnvironmentVariable(kOwnProcessVariable) == currentCase(); }

QString runInOwnProcess()
{
    const QString name = currentCase();
    // Its own home and folders too: its start clears the preferences, which are this process's
    // as well otherwise.
    QTemporaryDir home;
    if (!home.isValid()) return QStringLiteral("%1: no folder for its process: %2").arg(name, home.errorString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOwnProcessVariable), name);
    // HOME and the three XDG folders all point into the temporary folder, which is removed when
    // this function returns.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The case name as the only argument makes QTest run just that function and row.
    child.start(QCoreApplication::applicationFilePath(), {name});
    if (!child.waitForStarted(60000)) return QStringLiteral("%1: its process did not start: %2").arg(name, child.errorString());
    // As long as the case itself may take, under the test's own limit; no event loop is needed here.
    if (!child.waitForFinished(280000)) {
        // A child past its time is killed and given 10 seconds to be reaped.
        child.kill();
        child.waitForFinished(10000);
        return QStringLiteral("%1: its process did not finish").arg(name);
    }
    // A crash and a non-zero exit are reported apart; the forwarded output of the child holds the
    // detail.
    if (child.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("%1: its process crashed (see its output above)").arg(name);
    if (child.exitCode() != 0) return QStringLiteral("%1: failed in its process (see its output above)").arg(name);
    // An empty string means the case passed in the child.
    return {};
}

} // namespace testenv
