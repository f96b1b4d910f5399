#include "base/player_seams.h"
#include "platform/graphics_warm_up.h"
#include "platform/window_manager.h"
#include "player/control/media_player_helper.h"
#include "player/control/mpv_player.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_video_view.h"
#include "test_env.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <memory>

// The client's window entering and leaving the player page, on whatever display stack the test
// runs on: X11 with GLX (the default), X11 with EGL (QT_XCB_GL_INTEGRATION=xcb_egl) and Wayland
// (QT_QPA_PLATFORM=wayland, under a headless weston of its own). The window keeps its native window,
// its place, its focus and (on X11, under a window manager) the stacking, before, while and after a
// video plays, whether the window was prepared for video beforehand or not.
namespace {

constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QString rootProperty(const char* name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(name)});
    xprop.waitForFinished(10000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// Whether the screen shows `widget` green at each point of a grid over it.
bool shownGreen(QWidget* widget)
{
    const QRect area(widget->mapToGlobal(QPoint()), widget->size());
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (shot.isNull()) return false;
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const QColor seen =
                shot.pixelColor((2 * i + 1) * shot.width() / (2 * kSteps), (2 * j + 1) * shot.height() / (2 * kSteps));
            if (seen.green() < 200 || seen.red() > 60 || seen.blue() > 60) return false;
        }
    }
    return true;
}

// What the desktop knows of the window.
struct WindowSeen {
    WId nativeWindow = 0;
    QRect geometry;
    bool active = false;
    QString activeOnDesktop; // X11 under a window manager: the active window and the stacking
    QString stacking;

    bool operator==(const WindowSeen&) const = default;
    QString describe() const
    {
        return QStringLiteral("native window 0x%1 at %2,%3 %4x%5, %6; %7; %8")
            .arg(nativeWindow, 0, 16)
            .arg(geometry.x())
            .arg(geometry.y())
            .arg(geometry.width())
            .arg(geometry.height())
            .arg(active ? QStringLiteral("active") : QStringLiteral("not active"), activeOnDesktop, stacking);
    }
};

// Whether the window composed with OpenGL at the moment each video view joined it.
class VideoViewJoins : public QObject {
public:
    explicit VideoViewJoins(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~VideoViewJoins() override { qApp->removeEventFilter(this); }
    QList<bool> composing;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* view = event->type() == QEvent::ParentChange ? qobject_cast<VoraVideoView*>(watched) : nullptr;
        if (view && m_window && view->window() == m_window) composing.append(platform::composesWithOpenGL(m_window));
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

class TestWindowCompose : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    QProcess manager;
    bool managed = false;
    QPointer<QWidget> window;
    QPointer<Navigator> nav;
    QPointer<QWidget> home;

    WindowSeen seen() const
    {
        WindowSeen out;
        out.nativeWindow = window->winId();
        out.geometry = window->geometry();
        out.active = window->isActiveWindow();
        if (managed) {
            out.activeOnDesktop = rootProperty("_NET_ACTIVE_WINDOW");
            out.stacking = rootProperty("_NET_CLIENT_LIST_STACKING");
        }
        return out;
    }

    // Enters the player page from the home page and waits for its video to play.
    VoraPlayerPage* enterAndPlay()
    {
        PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"),
                                            QStringLiteral("2"));
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait);
            QTRY_VERIFY_WITH_TIMEOUT((screen = page->playerView()->screen()), kWait);
            const QPointer<VoraPlayerScreen> alive(screen);
            QTRY_VERIFY_WITH_TIMEOUT(alive && alive->videoView()->framesDrawn() > 2, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(alive && alive->mediaPlayerHelper() && alive->mediaPlayerHelper()->value().isPlaying,
                                     kWait);
        }();
        return screen ? page : nullptr;
    }

    // The page played a video and went: the window as before it, native window included. The
    // page made the window compose with OpenGL before its video view joined it (a view joining a
    // window that draws directly has the toolkit switch the window over by itself, on its own
    // terms: a new native window where it was not made for OpenGL).
    void playAndLeave(bool prepared)
    {
        if (prepared) QCoro::waitFor(platform::prepareVideoComposition(window));
        const WindowSeen before = seen();
        QVERIFY(before.nativeWindow);

        auto joins = std::make_unique<VideoViewJoins>(window);
        VoraPlayerPage* page = enterAndPlay();
        QVERIFY(page);
        QVERIFY(platform::composesWithOpenGL(window));
        QStringList composing;
        for (const bool one : joins->composing) composing << (one ? QStringLiteral("yes") : QStringLiteral("no"));
        QVERIFY2(!composing.isEmpty() && !composing.contains(QStringLiteral("no")),
                 qPrintable(QStringLiteral("composing as each video view joined: [%1]").arg(composing.join(QLatin1Char(' ')))));
        joins.reset();
        QTest::qWait(500); // whatever the desktop does about the window, it has done
        const WindowSeen playing = seen();
        QVERIFY2(playing == before, qPrintable(QStringLiteral("before: %1\nwhile playing: %2")
                                                    .arg(before.describe(), playing.describe())));

        QVERIFY(Navigator::popFrom(page));
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(home->isVisible(), kWait);
        // Without a video the window draws directly again.
        QTRY_VERIFY_WITH_TIMEOUT(!platform::composesWithOpenGL(window), kWait);
        QTest::qWait(500);
        const WindowSeen after = seen();
        QVERIFY2(after == before,
                 qPrintable(QStringLiteral("before: %1\nafter: %2").arg(before.describe(), after.describe())));
        qInfo("%s, native window 0x%llx before, while and after the video", qPrintable(QGuiApplication::platformName()),
              static_cast<unsigned long long>(before.nativeWindow));

        // Minimised and restored, the window shows the home page again at once: nothing else
        // repaints it.
        if (managed) {
            QTRY_VERIFY_WITH_TIMEOUT(shownGreen(home), kWait);
            const QString id = QString::number(window->winId());
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id}), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!window->windowHandle()->isExposed(), kWait);
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id}), 0);
            QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed(), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(shownGreen(home), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kWait);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("needs a real display: Xvfb (scripts/test) or weston (tests/helpers/own_weston)");
        server = testenv::startStandinForPlayback();
        QVERIFY(server);
        Storages::remove("userCenterUserInfo");

        // A window manager where X11 has none of its own (the test's own X server).
        if (onX11() && !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() &&
            !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty() &&
            !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() &&
            !rootProperty("_NET_SUPPORTING_WM_CHECK").contains(QLatin1String("window id"))) {
            manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            QVERIFY(manager.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(rootProperty("_NET_SUPPORTING_WM_CHECK").contains(QLatin1String("window id")),
                                     kWait);
            QTRY_VERIFY_WITH_TIMEOUT(rootProperty("_NET_NUMBER_OF_DESKTOPS").contains(QLatin1Char('=')), kWait);
            managed = true;
        }

        // The client's own window, as the client makes and shows it, with the navigator in it.
        QCoro::waitFor(WindowManager::ensureInitialized());
        window = WindowManager::window();
        QVERIFY(window);
        window->resize(960, 540);
        auto content = std::make_unique<Navigator>();
        nav = content.get();
        WindowManager::setContent(std::move(content));
        home = new QWidget;
        home->setAutoFillBackground(true);
        QPalette colours = home->palette();
        colours.setColor(QPalette::Window, Qt::green);
        home->setPalette(colours);
        nav->push(home, {RouteOptions::Transition::None});
        QCoro::waitFor(WindowManager::show());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoro::waitFor(WindowManager::focus());
        if (managed) {
            QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute(QStringLiteral("xdotool"),
                                                       {QStringLiteral("windowactivate"),
                                                        QString::number(window->winId())}) == 0,
                                     kWait);
            QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kWait);
        }
        // As the client does once its window shows.
        QCoro::waitFor(platform::warmUpGraphics());
    }
    void cleanupTestCase()
    {
        delete window.data();
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate();
            if (!manager.waitForFinished(5000)) manager.kill();
        }
    }

    // The first entry, before the window was prepared: the video view makes it compose then.
    void playerKeepsTheNativeWindowUnprepared()
    {
        QVERIFY(!platform::composesWithOpenGL(window));
        playAndLeave(false);
    }

    // After the preparation (as the client prepares its window while the viewer is away).
    void playerKeepsTheNativeWindowPrepared() { playAndLeave(true); }
};

QTEST_MAIN(TestWindowCompose)
#include "tst_window_compose.moc"
