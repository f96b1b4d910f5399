#include "standin_server.h"
#include "test_env.h"
#include "x11_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace x11probe;

namespace {

const QString kAppId = QStringLiteral("com.vora.VoraDesktop");

struct Outcome {
    int exitCode = -1;
    QString output; // standard output and error together
};

Outcome execute(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("%1 did not finish").arg(program)};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

// The value of `key` in the [Desktop Entry] group of a desktop entry.
QString desktopEntryValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QString text = QString::fromUtf8(file.readAll());
    const auto match = QRegularExpression(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                          QRegularExpression::MultilineOption)
                           .match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The strings of a window's WM_CLASS (instance, class), read from outside the client.
QStringList wmClass(const QString& window)
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
    QStringList parts;
    for (const auto& m : QRegularExpression(QStringLiteral("\"([^\"]*)\"")).globalMatch(out)) parts << m.captured(1);
    return parts;
}

} // namespace

// `cmake --install` into a temporary prefix, as a packager or a viewer building from source does:
// the laid-out files pass the desktop's validators, and the installed program, started from its
// menu entry, opens its window with the identity and icon the desktop matches it by.
class TestWindowInstall : public QObject {
    Q_OBJECT
    QTemporaryDir prefix;
    QStringList installed; // every file the install laid out

    QString installedFile(const QString& suffix) const
    {
        for (const QString& path : installed)
            if (path.endsWith(suffix)) return path;
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        for (const char* tool : {"cmake", "desktop-file-validate", "appstreamcli", "xprop"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing: scripts/setup installs it").arg(QLatin1String(tool))));
        QVERIFY(prefix.isValid());

        const Outcome install = execute(QStringLiteral("cmake"), {QStringLiteral("--install"),
                                                                  QStringLiteral(VORA_TEST_BUILD_DIR),
                                                                  QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        const QRegularExpression line(QStringLiteral("^-- (?:Installing|Up-to-date): (.*)$"),
                                      QRegularExpression::MultilineOption);
        for (const auto& m : line.globalMatch(install.output)) installed << m.captured(1);
        QVERIFY2(!installed.isEmpty(), qPrintable(install.output));
    }

    void laysOutTheDesktopFiles()
    {
        // Nothing lands outside the prefix it was given.
        for (const QString& path : std::as_const(installed))
            QVERIFY2(path.startsWith(prefix.path() + QLatin1Char('/')), qPrintable(path));

        const QString entry = installedFile(QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop"));
        QVERIFY2(!entry.isEmpty(), qPrintable(installed.join(QLatin1Char('\n'))));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Name")), QStringLiteral("澜昱视频"));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Categories")), QStringLiteral("AudioVideo;Video;Player;"));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Icon")), kAppId);
        const QString metainfo = installedFile(QStringLiteral("/share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"));
        QVERIFY(!metainfo.isEmpty());

        // The icon theme holds the scalable drawing and every usual size, each of its own size.
        QVERIFY(!installedFile(QStringLiteral("/share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg")).isEmpty());
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            const QString icon = installedFile(QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId +
                                               QStringLiteral(".png"));
            QVERIFY2(!icon.isEmpty(), qPrintable(QStringLiteral("no %1 px icon").arg(size)));
            QCOMPARE(QImageReader(icon).size(), QSize(size, size));
        }

        // The desktop's own validators: no error and no warning.
        const Outcome entryCheck = execute(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(entryCheck.exitCode == 0 && entryCheck.output.trimmed().isEmpty(), qPrintable(entryCheck.output));
        const Outcome metainfoCheck = execute(QStringLiteral("appstreamcli"),
                                              {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        QVERIFY2(metainfoCheck.exitCode == 0, qPrintable(metainfoCheck.output));
        QVERIFY2(!metainfoCheck.output.contains(QRegularExpression(QStringLiteral("^[EW]:"),
                                                                   QRegularExpression::MultilineOption)),
                 qPrintable(metainfoCheck.output));
        // Together: the metainfo's launchable names the installed entry, whose icon the theme has.
        const Outcome treeCheck = execute(QStringLiteral("appstreamcli"),
                                          {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), prefix.path()});
        QVERIFY2(treeCheck.exitCode == 0, qPrintable(treeCheck.output));
        QVERIFY2(!treeCheck.output.contains(QRegularExpression(QStringLiteral("^[EW]:"), QRegularExpression::MultilineOption)),
                 qPrintable(treeCheck.output));

        // The release the software centre shows is this build's version.
        QFile metainfoFile(metainfo);
        QVERIFY(metainfoFile.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(metainfoFile.readAll())
                    .contains(QStringLiteral("<release version=\"%1\"").arg(QStringLiteral(VORA_CLIENT_VERSION))));
    }

    void startsFromItsMenuEntry()
    {
        x11probe::PrivateDisplay display;
        QVERIFY2(display.isValid(), "Xvfb did not start");
        standin::Server server;
        QVERIFY(server.listen());
        QTemporaryDir home;
        QVERIFY(home.isValid());
        server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));

        // The entry's command, as the menu runs it: by name, found on the PATH (the installed bin/
        // folder here), with no library path of the build's.
        const QString entry = installedFile(QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop"));
        const QStringList command = desktopEntryValue(entry, QStringLiteral("Exec")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY(!command.isEmpty());
        const QString bin = QFileInfo(installedFile(QLatin1Char('/') + command.first())).path();
        QVERIFY2(!bin.isEmpty(), qPrintable(QStringLiteral("%1 was not installed").arg(command.first())));

        // The menu hands it a start-up id, and shows the launch until that id is completed.
        StartupMessages startupMessages;
        QVERIFY(startupMessages.isValid());
        const QString launchId = QStringLiteral("menu-%1-1_TIME0").arg(QCoreApplication::applicationPid());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), launchId);
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("HOME"), home.path());
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral("/bin/sh"),
                     QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$@\""), QStringLiteral("sh")} + command);
        QVERIFY(client.waitForStarted());
        auto stop = qScopeGuard([&] {
            client.terminate();
            if (!client.waitForFinished(10000)) client.kill();
            client.waitForFinished();
        });

        QString window;
        QVERIFY(QTest::qWaitFor([&] {
            window = shownWindow(QStringLiteral("澜昱视频"));
            return !window.isEmpty() || client.state() == QProcess::NotRunning;
        }, 30000));
        QVERIFY2(!window.isEmpty(), "the installed client showed no window");

        // It runs the installed App library, found through its run path.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromUtf8(maps.readAll());
        const auto app = QRegularExpression(QStringLiteral("(\\S*/libApp\\.so)$"), QRegularExpression::MultilineOption).match(mapped);
        QVERIFY2(app.hasMatch(), "libApp.so is not loaded");
        QVERIFY2(app.captured(1).startsWith(prefix.path() + QLatin1Char('/')), qPrintable(app.captured(1)));
        const auto buildLibrary = QRegularExpression(QStringLiteral("^.*(%1/\\S*\\.so[.0-9]*)$")
                                                         .arg(QRegularExpression::escape(QStringLiteral(VORA_TEST_BUILD_DIR))),
                                                     QRegularExpression::MultilineOption)
                                      .match(mapped);
        QVERIFY2(!buildLibrary.hasMatch(), qPrintable(QStringLiteral("loaded from the build tree: ") + buildLibrary.captured(1)));

        // The window carries the launch's id, and the launch is complete once it shows.
        QString startupProperty;
        QVERIFY2(QTest::qWaitFor([&] {
            startupProperty = run(QStringLiteral("xprop"), {QStringLiteral("-id"), shownWindow(QStringLiteral("澜昱视频")),
                                                           QStringLiteral("_NET_STARTUP_ID")});
            return startupProperty.contains(launchId);
        }, 10000), qPrintable(startupProperty));
        QVERIFY2(QTest::qWaitFor([&] {
            return startupMessages.received().contains(QStringLiteral("remove: ID=") + launchId);
        }, 10000), qPrintable(startupMessages.received().join(QLatin1Char('\n'))));

        // The dock groups the window under its entry: WM_CLASS's class is the entry's StartupWMClass.
        // The properties are read from outside the process: give a loaded machine time to set them.
        const QString startupClass = desktopEntryValue(entry, QStringLiteral("StartupWMClass"));
        QVERIFY(!startupClass.isEmpty());
        QStringList classes;
        QVERIFY(QTest::qWaitFor([&] {
            window = shownWindow(QStringLiteral("澜昱视频"));
            classes = wmClass(window);
            return classes.size() == 2;
        }, 10000));
        QCOMPARE(classes.value(1), startupClass);

        // Its own icon, not the desktop's generic one, in the sizes docks and switchers pick from.
        QString icon;
        QVERIFY(QTest::qWaitFor([&] {
            icon = run(QStringLiteral("xprop"), {QStringLiteral("-len"), QStringLiteral("16777216"), QStringLiteral("-id"),
                                                 shownWindow(QStringLiteral("澜昱视频")), QStringLiteral("_NET_WM_ICON")});
            return icon.contains(QStringLiteral("Icon ("));
        }, 10000));
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(icon.contains(QStringLiteral("Icon (%1 x %1):").arg(size)), qPrintable(QStringLiteral("no %1 px window icon").arg(size)));
    }
};

QTEST_GUILESS_MAIN(TestWindowInstall)
#include "tst_window_install.moc"
