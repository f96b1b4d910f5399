#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// Runs the stand-in service until killed. Prints "listening <port>" once it is up, and writes
// a service.ini for the client into --config-dir when given.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption configOption(QStringLiteral("config-dir"), QStringLiteral("Folder to write service.ini into."),
                                    QStringLiteral("folder"));
    parser.addOption(portOption);
    parser.addOption(configOption);
    parser.process(app);

    standin::Server server;
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "standin: cannot listen\n");
        return 1;
    }
    if (parser.isSet(configOption)) server.writeServiceIni(parser.value(configOption));
    std::printf("listening %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
