#include "standin_server.h"
#include "test_env.h"
#include "x11_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace x11probe;

// The real launcher on the Xvfb display: the home page comes up with the service's channels and
// a click on a video opens the player page.
class TestWindowHome : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateDisplay> display;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        display = std::make_unique<PrivateDisplay>();
        QVERIFY2(display->isValid(), "Xvfb did not start");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("needs xdotool (scripts/setup)");
    }

    void clickingAVideoOpensThePlayer()
    {
        standin::Server server;
        QVERIFY(server.listen());
        QTemporaryDir home;
        QVERIFY(home.isValid());
        server.writeServiceIni(home.filePath(QStringLiteral("config/Vora/VoraDesktop")));
        // Agreed before: the privacy dialog stays away.
        QFile prefs(home.filePath(QStringLiteral("config/Vora/VoraDesktop.conf")));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("[General]\nPrivateProtocolShowed=true\n");
        prefs.close();

        QProcess launcher;
        QVERIFY(startLauncher(launcher, home.path()));

        QString id;
        QVERIFY(QTest::qWaitFor([&] { return !(id = shownWindow(QStringLiteral("澜昱视频"))).isEmpty(); }, 20000));
        // The home page: the channel list, the first channel's page and its pictures were fetched.
        QVERIFY(QTest::qWaitFor([&] { return !server.requestsTo(QStringLiteral("/images/*")).isEmpty(); }, 20000));
        QVERIFY(server.requestsTo(QStringLiteral("/channel")).size() == 1);
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const int x = field(info, QStringLiteral("Absolute upper-left X"));
        const int y = field(info, QStringLiteral("Absolute upper-left Y"));
        // The channel column is painted.
        QVERIFY(QTest::qWaitFor([&] { return pixel(x + 10, y + 400) == QStringLiteral("#222222"); }, 30000));

        // The first card of the first block is a video: click it. The player page covers the home
        // page, channel column included. On a loaded machine the page may still be busy when the
        // first click comes: it is clicked again, at most three times. (Not the carousel: it pages
        // on by itself, and one of its pages opens the filters.)
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x + 250),
                                            QString::number(y + 520), QStringLiteral("click"), QStringLiteral("1")});
            opened = QTest::qWaitFor([&] { return pixel(x + 10, y + 400) != QStringLiteral("#222222"); }, 15000);
        }
        QVERIFY2(opened, "the player page did not open");

        launcher.terminate();
        QVERIFY(launcher.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestWindowHome)
#include "tst_window_home.moc"
