#include "app_main.h"
#include "platform/platform_services.h"
#include "startup_notice.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <clocale>

int main(int argc, char* argv[])
{
    const QByteArray launchId = startup_notice::takeLaunchId();
    QApplication application(argc, argv);
    startup_notice::markWindows(launchId);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜昱视频"));
    // The desktop entry's name: Wayland compositors match the window to its entry and icon by it
    // (on X11 they match its WM_CLASS, the application name, to the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(VORA_APP_ID));
    QIcon windowIcon;
    for (const QFileInfo& picture : QDir(QStringLiteral(":/window-icon")).entryInfoList(QDir::Files))
        windowIcon.addFile(picture.filePath());
    QApplication::setWindowIcon(windowIcon);
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    platform::registerLinuxServices();
    // Start-up runs on its own from here; the process ends when the last window closes.
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    return application.exec();
}
