#include "test_env.h"

#include "base/player_seams.h"
#include "base/service_config.h"
#include "player/control/mpv_player.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <clocale>

namespace testenv {

void init()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vora"));
    QCoreApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QStandardPaths::setTestModeEnabled(true);
    std::setlocale(LC_NUMERIC, "C");
    resetPreferences();
}

void resetPreferences()
{
    Storages::unloadForTests();
    QSettings().clear();
    QSettings().sync();
    QTest::qWait(0);
    auto task = Storages::getInstance();
    Q_UNUSED(task);
}

std::unique_ptr<standin::Server> startStandin()
{
    auto server = std::make_unique<standin::Server>();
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
    PlayerSeams::instance().historyOffset = [](QString, QString,
                                               QString) -> QCoro::Task<std::optional<PlayHistoryOffset>> {
        co_return std::nullopt;
    };
}

std::unique_ptr<standin::Server> startStandinForPlayback()
{
    MpvPlayer::extraOptions() = {{"ao", "null"}};
    playFromTheStart();
    return startStandin();
}

QString pointAtAClosedPort(const standin::Server& server, const QString& folder)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return {};
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const QString path = server.writeServiceIni(folder);
    {
        QSettings ini(path, QSettings::IniFormat);
        for (const QString& key : ini.allKeys())
            if (key.startsWith(QLatin1String("hosts/"))) ini.setValue(key, closed);
    }
    ServiceConfig::instance().reload(path);
    return path;
}

} // namespace testenv
