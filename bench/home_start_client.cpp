// The client side of the cold-start benchmark: the launcher's start-up, linking only what the
// launcher links, plus a watch that prints when main runs, when the application object is up,
// and ends the process on the first paint of the first channel's blocks (the channel column is
// built and shown in the same pass).
#include "app_main.h"
#include "platform/platform_services.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("channelBody")) {
            std::puts("painted");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    std::printf("main=%lld\n", monotonicNs());
    QApplication application(argc, argv);
    std::printf("app=%lld\n", monotonicNs());
    std::fflush(stdout);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜昱视频"));
    std::setlocale(LC_NUMERIC, "C");
    FirstPaint watch;
    application.installEventFilter(&watch);
    platform::registerLinuxServices();
    auto startup = app::main(QApplication::arguments());
    Q_UNUSED(startup);
    return application.exec();
}
