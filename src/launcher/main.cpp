#include "app_main.h"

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
    app::main(QApplication::arguments());
    return application.exec();
}
