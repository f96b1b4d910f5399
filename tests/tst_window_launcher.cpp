#include "standin_server.h"
#include "test_env.h"
#include "x11_probe.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace x11probe;

// The real launcher on the Xvfb display, pointed at a stand-in service through service.ini.
class TestWindowLauncher : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateDisplay> display;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        display = std::make_unique<PrivateDisplay>();
        QVERIFY2(display->isValid(), "Xvfb did not start");
    }

    void opensTheMainWindow()
    {
        standin::Server server;
        QVERIFY(server.listen());
        QTemporaryDir home;
        QVERIFY(home.isValid());
        server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));

        QProcess launcher;
        QVERIFY(startLauncher(launcher, home.path()));

        // The window is looked up again for each reading: once the home page idles, the client
        // replaces its native window with one that composes through OpenGL.
        QString info;
        QVERIFY(QTest::qWaitFor([&] {
            const QString id = shownWindow(QStringLiteral("澜昱视频"));
            info = id.isEmpty() ? QString() : run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            return field(info, QStringLiteral("Width")) > 0;
        }, 20000));
        QCOMPARE(field(info, QStringLiteral("Width")), 1070);
        QCOMPARE(field(info, QStringLiteral("Height")), 660);

        // Centred on the screen.
        const QString root = run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        const int x = field(info, QStringLiteral("Absolute upper-left X"));
        const int y = field(info, QStringLiteral("Absolute upper-left Y"));
        QVERIFY(qAbs(x - (field(root, QStringLiteral("Width")) - 1070) / 2) <= 1);
        QVERIFY(qAbs(y - (field(root, QStringLiteral("Height")) - 660) / 2) <= 1);

        // The properties are read from outside the process: give a loaded machine time to set them all.
        QString props;
        const bool propsSet = QTest::qWaitFor([&] {
            const QString id = shownWindow(QStringLiteral("澜昱视频"));
            props = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME"),
                                                  QStringLiteral("WM_NORMAL_HINTS")});
            return props.contains(QStringLiteral("_NET_WM_NAME(UTF8_STRING)")) &&
                   props.contains(QStringLiteral("program specified minimum size"));
        }, 10000);
        QVERIFY2(propsSet, qPrintable(props));
        QVERIFY2(props.contains(QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"澜昱视频\"")), qPrintable(props));
        QVERIFY2(props.contains(QStringLiteral("program specified minimum size: 1070 by 660")), qPrintable(props));

        // Its preferences went to the sandbox, not to the real home folder.
        const QString preferences = home.filePath(QStringLiteral("config/Vora/VoraDesktop.conf"));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(preferences); }, 10000));

        launcher.terminate();
        QVERIFY(launcher.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestWindowLauncher)
#include "tst_window_launcher.moc"
