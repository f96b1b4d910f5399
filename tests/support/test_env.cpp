#include "test_env.h"

#include "base/service_config.h"
#include "tools/storages.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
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

} // namespace testenv
