#include "app_main.h"
#include "platform/platform_services.h"

#include <QApplication>
#include <clocale>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜昱视频"));
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    platform::registerLinuxServices();
    // Start-up runs on its own from here; the process ends when the last window closes.
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    return application.exec();
}
