#include "endpoints_player.h"
#include "gate.h"
#include "log_capture.h"
#include "platform/graphics_warm_up.h"
#include "player/widget/vora_video_view.h"
#include "player/widget/video_drawing_warm_up.h"
#include "test_env.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScopeGuard>
#include <QWheelEvent>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <clocale>
#include <cmath>
#include <memory>
#include <mpv/client.h>
#include <optional>

namespace {

// A bare core with a video output for the view, as the player's adapter makes it.
mpv_handle* makeCore()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* core = mpv_create();
    if (!core) return nullptr;
    for (const auto& [name, value] : {std::pair{"config", "no"}, {"vo", "libmpv"}, {"ao", "null"},
                                      {"input-default-bindings", "no"}, {"osc", "no"}, {"ytdl", "no"},
                                      {"load-scripts", "no"}, {"gpu-hwdec-interop", "no"}, {"keep-open", "yes"}})
        mpv_set_option_string(core, name, value);
    if (mpv_initialize(core) < 0) {
        mpv_terminate_destroy(core);
        return nullptr;
    }
    return core;
}

void load(mpv_handle* core, const char* source)
{
    const char* command[] = {"loadfile", source, nullptr};
    mpv_command(core, command);
}

double timePos(mpv_handle* core)
{
    double value = -1;
    mpv_get_property(core, "time-pos", MPV_FORMAT_DOUBLE, &value);
    return value;
}

qint64 intProperty(mpv_handle* core, const char* name)
{
    int64_t value = 0;
    mpv_get_property(core, name, MPV_FORMAT_INT64, &value);
    return value;
}

// A solid red 16:9 picture.
constexpr const char* kRedClip = "av://lavfi:color=c=red:s=320x180:r=25";

constexpr int kWait = 20000;

// What the X server shows at the middle of `widget`: what the window presented.
QColor presentedMiddle(QWidget* widget)
{
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(widget->width() / 2, widget->height() / 2));
    const QImage shot = top->screen()->grabWindow(top->winId(), at.x(), at.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

bool isGreen(const QColor& colour) { return colour.green() > 200 && colour.red() < 60 && colour.blue() < 60; }

// A green panel that counts the presses it gets.
class PressedPanel : public QWidget {
public:
    PressedPanel()
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::green);
        setPalette(colours);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void setColour(QWidget* widget, const QColor& colour)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
}

// One pixel of the X screen, whatever window shows there.
QColor screenPixel(const QPoint& at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

QString hexId(WId id) { return QStringLiteral("0x%1").arg(id, 0, 16); }

QString rootProperty(const char* name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(name)});
    xprop.waitForFinished(10000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// The window the window manager has made active, or 0.
WId activeWindow()
{
    const QString line = rootProperty("_NET_ACTIVE_WINDOW");
    const int hash = line.lastIndexOf(QLatin1Char('#'));
    return hash < 0 ? 0 : line.mid(hash + 1).split(QLatin1Char(',')).first().trimmed().toULongLong(nullptr, 16);
}

// Starts openbox on the test's own X server, and stops it at the end of the scope.
// Its configuration binds nothing to clicks in a window: a click-to-focus binding has the manager
// grab each press and hold the pointer until it has handled it, and on a busy machine a press
// and release queued behind such a hold can be lost to both the manager and the window. Clicks
// made here go to the window directly.
class WindowManagerRun {
public:
    explicit WindowManagerRun(int desktops = 1)
    {
        const QString config = m_configDir.filePath(QStringLiteral("rc.xml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                       "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
                       "  <desktops><number>" + QByteArray::number(desktops) + "</number></desktops>\n"
                       "  <keyboard/>\n"
                       "  <mouse/>\n"
                       "</openbox_config>\n") < 0)
            return;
        file.close();
        // A manager that ran before leaves its root properties behind: they are cleared, so that
        // only this one's count as up (a window mapped while it still starts goes unmanaged).
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_NUMBER_OF_DESKTOPS"}) {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"), QLatin1String(name)});
            xprop.waitForFinished(10000);
        }
        m_process.start(QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), config});
        if (!m_process.waitForStarted()) return;
        QElapsedTimer clock;
        clock.start();
        // Up once it has set up its desktops, the last of what it sets up as it starts.
        while (clock.elapsed() < kWait) {
            if (rootProperty("_NET_SUPPORTING_WM_CHECK").contains(QLatin1String("window id")) &&
                rootProperty("_NET_NUMBER_OF_DESKTOPS").contains(QLatin1Char('='))) {
                m_up = true;
                return;
            }
            QTest::qWait(50);
        }
    }
    ~WindowManagerRun()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }
    bool isUp() const { return m_up; }

private:
    QTemporaryDir m_configDir;
    QProcess m_process;
    bool m_up = false;
};

// Shows a window under the test's window manager and waits until the manager has taken it in and
// it is exposed. A window mapped while the manager was still starting up can be left unmanaged
// and never exposed: it is mapped again.
bool showManaged(QWidget& window)
{
    window.show();
    QElapsedTimer clock;
    clock.start();
    for (int attempt = 1; clock.elapsed() < kWait; ++attempt) {
        if (QTest::qWaitForWindowExposed(&window, 2000) &&
            rootProperty("_NET_CLIENT_LIST").contains(hexId(window.winId())))
            return true;
        if (attempt % 3 == 0) {
            window.hide();
            window.show();
        }
    }
    return false;
}

// The first of a grid of points over `widget` where the screen does not show green; none when it
// does at all of them.
std::optional<QPoint> firstNotGreen(QWidget* widget)
{
    const QRect area(widget->mapToGlobal(QPoint()), widget->size());
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (shot.isNull()) return QPoint(-1, -1);
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const QPoint at((2 * i + 1) * shot.width() / (2 * kSteps), (2 * j + 1) * shot.height() / (2 * kSteps));
            if (!isGreen(shot.pixelColor(at))) return at;
        }
    }
    return std::nullopt;
}

// Waits until the screen has shown `widget` green throughout for a while: a window manager that
// changes the window's state moves and resizes it in steps, each on screen before it is painted.
bool settlesGreen(QWidget* widget)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer green;
    while (clock.elapsed() < kWait) {
        if (firstNotGreen(widget)) green.invalidate();
        else if (!green.isValid()) green.start();
        else if (green.elapsed() >= 500) return true;
        QTest::qWait(20);
    }
    return false;
}

bool hasTools(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) return false;
    return true;
}

// A client window as a viewer meets it: a search field and a green panel, later a video view.
class ClientWindow : public QWidget {
public:
    explicit ClientWindow(const QRect& area)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        field = new QLineEdit;
        layout->addWidget(field);
        panel = new PressedPanel;
        layout->addWidget(panel, 1);
        setGeometry(area);
        platform::composeWithOpenGLFromTheStart(this);
        show();
    }
    // Asks the window manager to activate the window, as the viewer's click on it would.
    bool activate()
    {
        return showManaged(*this) &&
               QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("windowactivate"), QString::number(winId())}) == 0;
    }
    // The video view joins as the player page's does, under the window's panel.
    void addVideoView()
    {
        platform::composeForVideo(this);
        auto* view = new VoraVideoView;
        view->setFixedHeight(60);
        static_cast<QVBoxLayout*>(layout())->addWidget(view);
        view->show();
    }
    QLineEdit* field = nullptr;
    PressedPanel* panel = nullptr;
};

} // namespace

// The video view on a real display with a real core: Mesa renders what mpv decodes.
class TestWindowVideoView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
    }

    // The first frame shows real pixels, letter-boxed on black inside a wider view.
    void firstFrameIsLetterBoxed()
    {
        mpv_handle* core = makeCore();
        QVERIFY(core);
        {
            QWidget window;
            // The process's first video view: it draws once what it draws with has been compiled
            // on a worker (or once it has waited the longest it waits).
            QElapsedTimer sinceMade;
            sinceMade.start();
            auto* view = new VoraVideoView(&window);
            bool warmAtFirstFrame = false;
            qint64 firstFrameAfterMs = -1;
            connect(view, &VoraVideoView::firstFrameDrawn, this, [&] {
                warmAtFirstFrame = player::videoDrawingWarmUpDone();
                firstFrameAfterMs = sinceMade.elapsed();
            });
            (new QVBoxLayout(&window))->addWidget(view);
            window.layout()->setContentsMargins(0, 0, 0, 0);
            view->attach(core);
            window.resize(640, 180);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(view->hasRenderContext());
            load(core, kRedClip);
            QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 2, 20000);
            QVERIFY2(warmAtFirstFrame || firstFrameAfterMs >= VoraVideoView::kLongestDrawingHoldMs,
                     qPrintable(QString::number(firstFrameAfterMs)));
            QTRY_VERIFY_WITH_TIMEOUT(player::videoDrawingWarmUpDone(), kWait);
            QVERIFY(player::videoDrawingWarmedUp());

            const QImage frame = view->grabFramebuffer();
            const QPoint centre(frame.width() / 2, frame.height() / 2);
            const QColor middle = frame.pixelColor(centre);
            QVERIFY2(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60, qPrintable(middle.name()));
            // The 16:9 picture fills the height of a 32:9 view: bars left and right.
            for (const QPoint bar : {QPoint(4, centre.y()), QPoint(frame.width() - 5, centre.y())}) {
                const QColor side = frame.pixelColor(bar);
                QVERIFY2(side.red() < 20 && side.green() < 20 && side.blue() < 20, qPrintable(side.name()));
            }
            // Drawn at the device-pixel size, not the logical one.
            QCOMPARE(frame.size(), view->size() * view->devicePixelRatioF());
            delete view; // frees the render context with its GL context current, core still alive
        }
        mpv_terminate_destroy(core);
    }

    // Hidden, the view keeps taking frames so that playback goes on.
    void keepsPlayingWhileHidden()
    {
        mpv_handle* core = makeCore();
        QVERIFY(core);
        {
            QWidget window;
            auto* view = new VoraVideoView(&window);
            (new QVBoxLayout(&window))->addWidget(view);
            view->attach(core);
            window.resize(320, 180);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            load(core, kRedClip);
            QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 0, 20000);

            window.hide();
            QTRY_VERIFY_WITH_TIMEOUT(timePos(core) >= 0, 5000);
            const double hiddenAt = timePos(core);
            QTRY_VERIFY_WITH_TIMEOUT(timePos(core) > hiddenAt + 1.5, 20000);
            QVERIFY(view->framesSkipped() > 0);
            view->releaseRenderContext();
            view->releaseRenderContext(); // twice is harmless
            QVERIFY(!view->hasRenderContext());
        }
        mpv_terminate_destroy(core);
    }

    // A clip with sound plays with picture and sound in step: every drawn frame's swap reaches
    // mpv, and mpv neither drifts nor drops most of the frames to keep up.
    void playsInStepWithSound()
    {
        mpv_handle* core = makeCore();
        QVERIFY(core);
        {
            QWidget window;
            auto* view = new VoraVideoView(&window);
            (new QVBoxLayout(&window))->addWidget(view);
            window.layout()->setContentsMargins(0, 0, 0, 0);
            view->attach(core);
            window.resize(320, 180);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QByteArray clip = (standin::clipsDir() + QStringLiteral("/clip_360.mkv")).toUtf8();
            load(core, clip.constData());
            QTRY_VERIFY_WITH_TIMEOUT(timePos(core) >= 3.0, 30000);

            QVERIFY(view->framesDrawn() > 10);
            QVERIFY2(view->swapsReported() >= view->framesDrawn() / 2,
                     qPrintable(QStringLiteral("%1 swaps for %2 frames").arg(view->swapsReported()).arg(view->framesDrawn())));
            double avsync = 0;
            QCOMPARE(mpv_get_property(core, "avsync", MPV_FORMAT_DOUBLE, &avsync), 0);
            qInfo("avsync %.1f ms, %d frames drawn, %d swaps", avsync * 1000, view->framesDrawn(), view->swapsReported());
            QVERIFY2(std::abs(avsync) < 0.2, qPrintable(QString::number(avsync)));
            const qint64 dropped = intProperty(core, "frame-drop-count") + intProperty(core, "decoder-frame-drop-count");
            QVERIFY2(dropped * 2 < view->framesDrawn(),
                     qPrintable(QStringLiteral("%1 dropped, %2 drawn").arg(dropped).arg(view->framesDrawn())));
            delete view;
        }
        mpv_terminate_destroy(core);
    }

    // A core attached after the view is already on screen gets its context at once.
    void attachAfterShow()
    {
        mpv_handle* core = makeCore();
        QVERIFY(core);
        QWidget window;
        auto* view = new VoraVideoView(&window);
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(320, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!view->hasRenderContext());
        view->attach(core);
        QVERIFY(view->hasRenderContext());
        load(core, kRedClip);
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 0, 20000);
        view->attach(nullptr);
        QVERIFY(!view->hasRenderContext());
        mpv_terminate_destroy(core);
    }

    // Leaving, the view frees its render context only once the core's video output has stopped
    // (or the core never says so, after a bound), waiting hidden in its window rather than in the
    // page that goes; it takes the frames handed over meanwhile and holds the core until it is
    // done. Without a shown window it frees the context at once and stays in its page.
    void leavesOnceTheOutputStops_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("outputStops");
        QTest::addColumn<bool>("windowGoes");
        QTest::newRow("output stops") << true << true << false;
        QTest::newRow("output never says") << true << false << false;
        QTest::newRow("window goes meanwhile") << true << false << true;
        QTest::newRow("no window shown") << false << true << false;
    }
    void leavesOnceTheOutputStops()
    {
        QFETCH(bool, windowShown);
        QFETCH(bool, outputStops);
        QFETCH(bool, windowGoes);
        mpv_handle* core = makeCore();
        QVERIFY(core);
        const auto destroyCore = qScopeGuard([core] { mpv_terminate_destroy(core); });
        auto owned = std::make_unique<QWidget>();
        QWidget& window = *owned;
        auto* page = new QWidget(&window);
        (new QVBoxLayout(&window))->addWidget(page);
        QPointer<VoraVideoView> view = new VoraVideoView(page);
        (new QVBoxLayout(page))->addWidget(view);
        view->attach(core);
        window.resize(320, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        load(core, kRedClip);
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 0, kWait);
        if (!windowShown) window.hide();

        // The core drops its output on a worker once the gate opens, as the page's asynchronous
        // request does on the core's threads.
        Gate gate;
        // Never opened for a core that never says.
        auto outputStopped = [](Gate* gate, mpv_handle* core, bool stops) -> QCoro::Task<int> {
            co_await qCoro(gate, &Gate::opened);
            if (!stops) co_return -1;
            co_return co_await QtConcurrent::run([core] { return mpv_set_property_string(core, "vid", "no"); });
        }(&gate, core, outputStops);
        auto held = std::make_shared<int>();
        const std::weak_ptr<int> heldCore = held;
        bool outputGoneAtFree = false;
        connect(view, &QObject::destroyed, this, [&] {
            char* vo = mpv_get_property_string(core, "current-vo");
            outputGoneAtFree = !vo;
            mpv_free(vo);
        });
        view->leave(std::move(outputStopped), std::move(held));
        if (!windowShown) {
            QVERIFY(!view->hasRenderContext());
            QCOMPARE(view->parentWidget(), page);
            return;
        }
        delete page;
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), &window);
        QVERIFY(!view->isVisible());
        QVERIFY(view->hasRenderContext());
        QVERIFY(!heldCore.expired());
        // The window going meanwhile takes the view, and its context, along; the core after them.
        if (windowGoes) {
            owned.reset();
            QVERIFY(!view);
            QVERIFY(heldCore.expired());
            return;
        }
        // The output goes on handing frames over until it stops: they are taken.
        if (outputStops) {
            const int skipped = view->framesSkipped();
            QTRY_VERIFY_WITH_TIMEOUT(view->framesSkipped() > skipped + 5, kWait);
            QVERIFY(view->hasRenderContext());
        }
        if (outputStops) gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(!view, kWait);
        QVERIFY(heldCore.expired());
        if (outputStops) QVERIFY(outputGoneAtFree);
    }

    // The window composes with OpenGL while it holds a video view, in its own native window,
    // prepared beforehand or not: the desktop sees no new window, and the window keeps its state
    // and goes on presenting its content. Once the view has gone it draws directly again, and
    // presents what it draws.
    void videoViewJoinsTheWindowInPlace()
    {
        for (const bool prepared : {false, true}) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* panel = new PressedPanel;
            layout->addWidget(panel);
            window.resize(320, 180);
            platform::composeWithOpenGLFromTheStart(&window);
            window.setWindowState(Qt::WindowMaximized);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const WId before = window.winId();
            QTRY_VERIFY_WITH_TIMEOUT(!platform::composesWithOpenGL(&window), kWait);
            if (!prepared) {
                // Entered before the viewer was away: ahead of the video the window gets what it
                // composes with, presents once through OpenGL and once over a stand-in for the
                // video's picture, each in a turn of its own (a zero timer ticks between them), once
                // however often the page asks; what the window shows does not change.
                QCoro::waitFor(platform::warmUpGraphics());
                const bool composedBefore = platform::videoCompositionReady(&window);
                int ticks = 0;
                QTimer ticker;
                connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
                ticker.start(0);
                QStringList steps;
                QList<int> stepTicks;
                QThread* const ui = QThread::currentThread();
                Log::setSink([&](Log::Level, const QString& line) {
                    const bool step = line.startsWith(QLatin1String("window ")) &&
                                      (line.contains(QLatin1String("ahead of its video")) ||
                                       line.contains(QLatin1String("stand-in")));
                    if (QThread::currentThread() != ui || !step) return;
                    steps << line;
                    stepTicks << ticks;
                });
                const auto sinkGone = qScopeGuard([] { Log::setSink({}); });
                platform::composeAheadOfVideo(panel);
                platform::composeAheadOfVideo(panel);
                QVERIFY(steps.isEmpty());
                QCOMPARE(platform::videoCompositionReady(&window), composedBefore);
                QTRY_COMPARE_WITH_TIMEOUT(steps.filter(QStringLiteral("stand-in")).size(), 1, kWait);
                QTest::qWait(300);
                QVERIFY2(steps.size() == (composedBefore ? 2 : 3), qPrintable(steps.join(QLatin1Char('\n'))));
                for (qsizetype i = 1; i < stepTicks.size(); ++i) QVERIFY(stepTicks.at(i) > stepTicks.at(i - 1));
                QVERIFY(platform::videoCompositionReady(&window));
                QVERIFY(platform::presentedThroughOpenGL(&window));
                QVERIFY(!platform::composesWithOpenGL(&window));
                QTRY_VERIFY_WITH_TIMEOUT(isGreen(presentedMiddle(panel)), kWait);
            }
            if (prepared) {
                const qsizetype windows = QGuiApplication::topLevelWindows().size();
                // A window made for OpenGL (EGL) composed as it first showed: nothing to compile.
                const bool composedBefore = platform::videoCompositionReady(&window);
                LogCapture log;
                QCoro::waitFor(platform::prepareVideoComposition(&window));
                QVERIFY(!platform::composesWithOpenGL(&window));
                // What its first presentation compiles was compiled on a worker, in a window of
                // its own that never showed and is gone.
                QVERIFY2(log.lines().filter(QStringLiteral("composition compiled on a worker")).size() ==
                             (composedBefore ? 0 : 1),
                         qPrintable(log.lines().join(QLatin1Char('\n'))));
                QCOMPARE(QGuiApplication::topLevelWindows().size(), windows);
                // It has presented once through OpenGL, and draws directly again: the last OpenGL
                // work of the UI thread was a frame drawn on the window itself (a program in use).
                QVERIFY(platform::videoCompositionReady(&window));
                QVERIFY(platform::presentedThroughOpenGL(&window));
                QOpenGLContext* context = QOpenGLContext::currentContext();
                QVERIFY(context);
                QCOMPARE(context->surface(), static_cast<QSurface*>(window.windowHandle()));
                GLint program = 0;
                context->functions()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
                QVERIFY(program != 0);
                QTRY_VERIFY_WITH_TIMEOUT(isGreen(presentedMiddle(panel)), kWait);
            }
            platform::composeForVideo(&window);
            auto* view = new VoraVideoView;
            layout->addWidget(view);
            view->show();
            QVERIFY(platform::composesWithOpenGL(&window));
            QCOMPARE(window.winId(), before);
            QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowMaximized);
            QTRY_VERIFY_WITH_TIMEOUT(isGreen(presentedMiddle(panel)), kWait);
            QVERIFY(view->isValid());

            delete view;
            QTRY_VERIFY_WITH_TIMEOUT(!platform::composesWithOpenGL(&window), kWait);
            setColour(panel, Qt::blue);
            QTRY_COMPARE_WITH_TIMEOUT(presentedMiddle(panel), QColor(Qt::blue), kWait);
            QCOMPARE(window.winId(), before);
        }
    }

    // The preparation costs the UI thread two short turns: they wait until the window is on
    // screen, has stopped repainting, and the viewer has stopped giving input. A scroll with
    // pauses between its steps is not a viewer away.
    void preparationWaitsForTheViewerAway()
    {
        QWidget window;
        window.resize(320, 180);
        platform::composeWithOpenGLFromTheStart(&window);
        QTimer activity;
        // The preparation may outlive this function when a check fails: it holds nothing of it.
        const auto prepare = [](QWidget* target, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
            co_await platform::prepareVideoComposition(target);
            *finished = true;
        };
        const auto finished = std::make_shared<bool>(false);
        const bool& done = *finished;
        auto task = prepare(&window, finished);
        QCoro::waitFor(platform::warmUpGraphics());
        QVERIFY(platform::openGLWarmedUp());
        QTest::qWait(2500);
        QVERIFY(!done); // not on screen
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WId shown = window.winId();

        // Repainting.
        connect(&activity, &QTimer::timeout, &window, [&window] { window.update(); });
        activity.start(20);
        QTest::qWait(3000);
        QVERIFY(!done);
        activity.stop();
        activity.disconnect();

        // Wheel steps with pauses of 300-600 ms, nothing repainted between them.
        int step = 0;
        connect(&activity, &QTimer::timeout, &window, [&] {
            const QPointF at(window.width() / 2.0, window.height() / 2.0);
            QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&window, &wheel);
            activity.start(step++ % 2 ? 300 : 600);
        });
        activity.start(300);
        QTest::qWait(5000);
        QVERIFY(!done);
        activity.stop();

        QTRY_VERIFY_WITH_TIMEOUT(done, kWait);
        QCOMPARE(window.winId(), shown);
        QVERIFY(!platform::composesWithOpenGL(&window));
    }

    // Under a window manager, with another application's window over the client and holding the
    // focus, the change leaves the stacking order and the focus alone. With the client active,
    // keys and clicks sent across the change all arrive, and the client's content stays on
    // screen throughout.
    void changeUnderAWindowManager()
    {
        if (!hasTools({"openbox", "xdotool", "xprop", "xmessage"})) QSKIP("needs openbox, xdotool, xprop, xmessage (scripts/setup)");
        QCoro::waitFor(platform::warmUpGraphics());
        QVERIFY(platform::openGLWarmedUp());
        const WindowManagerRun manager;
        QVERIFY(manager.isUp());

        // Behind another application's window.
        {
            ClientWindow client(QRect(200, 200, 480, 320));
            QVERIFY(client.activate());
            QTRY_VERIFY_WITH_TIMEOUT(client.isActiveWindow(), kWait);
            QProcess other;
            other.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-geometry"), QStringLiteral("400x300+240+240"), QStringLiteral("other")});
            QVERIFY(other.waitForStarted());
            const auto stopOther = qScopeGuard([&] {
                other.kill();
                other.waitForFinished(5000);
            });
            QTRY_VERIFY_WITH_TIMEOUT(!client.isActiveWindow(), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(activeWindow() != client.winId() && activeWindow() != 0, kWait);
            const WId otherWindow = activeWindow();
            const QString stacking = rootProperty("_NET_CLIENT_LIST_STACKING");
            QVERIFY(stacking.contains(hexId(client.winId())));

            client.addVideoView();
            QTest::qWait(1500); // whatever the window manager does about it, it has done
            QCOMPARE(activeWindow(), otherWindow);
            QCOMPARE(rootProperty("_NET_CLIENT_LIST_STACKING"), stacking);
            QVERIFY(!client.isActiveWindow());
        }

        // In use: keys typed and clicks made from just before the change to just after it.
        for (const int lead : {0, 20, 60, 120}) {
            ClientWindow client(QRect(200, 200, 480, 320));
            QVERIFY(client.activate());
            QTRY_VERIFY_WITH_TIMEOUT(client.isActiveWindow(), kWait);
            client.field->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(client.field->hasFocus(), kWait);
            const QPoint panelAt = client.panel->mapToGlobal(client.panel->rect().center());
            QTRY_VERIFY_WITH_TIMEOUT(isGreen(screenPixel(panelAt)), kWait);
            QProcess input;
            input.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("xdotool mousemove %1 %2 || exit 1; sleep %3; "
                                        "xdotool type --delay 8 abcdefghij & typing=$!; "
                                        "xdotool click --repeat 4 --delay 25 1 || exit 1; wait $typing")
                             .arg(panelAt.x())
                             .arg(panelAt.y())
                             .arg(lead / 1000.0, 0, 'f', 3)});
            QVERIFY(input.waitForStarted());
            QTest::qWait(40); // the pointer has moved; the first keys are on their way
            client.addVideoView();
            // Sampled while the input goes on: the panel's content stays on screen.
            QElapsedTimer clock;
            clock.start();
            while (input.state() != QProcess::NotRunning && clock.elapsed() < kWait) {
                const QColor seen = screenPixel(panelAt);
                QVERIFY2(isGreen(seen), qPrintable(seen.name()));
                QTest::qWait(2);
            }
            if (input.state() != QProcess::NotRunning) QVERIFY(input.waitForFinished(kWait));
            QVERIFY2(input.exitStatus() == QProcess::NormalExit && input.exitCode() == 0,
                     input.readAllStandardError().constData());
            QTRY_COMPARE_WITH_TIMEOUT(client.field->text(), QStringLiteral("abcdefghij"), kWait);
            QTRY_COMPARE_WITH_TIMEOUT(client.panel->presses, 4, kWait);
            QVERIFY(client.isActiveWindow());
        }
    }
    // Minimised or hidden by the viewer, the window is not on screen: the preparation waits, and
    // goes on once the window is back.
    void preparationWaitsWhileMinimisedOrHidden()
    {
        if (!hasTools({"openbox", "xprop"})) QSKIP("needs openbox and xprop (scripts/setup)");
        QCoro::waitFor(platform::warmUpGraphics());
        QVERIFY(platform::openGLWarmedUp());
        const WindowManagerRun manager;
        QVERIFY(manager.isUp());
        for (const bool minimise : {true, false}) {
            QWidget window;
            window.setGeometry(200, 200, 320, 180);
            platform::composeWithOpenGLFromTheStart(&window);
            // Managed by the window manager (which then iconifies it when asked).
            QVERIFY(showManaged(window));
            if (minimise) window.showMinimized();
            else window.hide();
            QTRY_VERIFY_WITH_TIMEOUT(!window.windowHandle()->isExposed(), kWait);
            // Outlives the case: the preparation may still be waiting when a check fails.
            const auto done = std::make_shared<bool>(false);
            const auto prepare = [](QWidget* target, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
                co_await platform::prepareVideoComposition(target);
                *finished = true;
            };
            auto task = prepare(&window, done);
            QTest::qWait(3000); // well past the time the viewer counts as away
            QVERIFY2(!*done && !platform::presentedThroughOpenGL(&window), minimise ? "minimised" : "hidden");
            window.showNormal();
            QTRY_VERIFY_WITH_TIMEOUT(*done, kWait);
            QVERIFY(platform::videoCompositionReady(&window));
            QVERIFY(platform::presentedThroughOpenGL(&window));
        }
    }

    // Mapped again after it was unmapped (minimised and restored, or away on another workspace and
    // back), the window shows its whole content at once, in each of its states: while a video plays
    // in it, and after one played in it and went (where it draws directly again). Nothing else
    // repaints it meanwhile. A video that plays after that shows as the first did.
    void wholeWindowShowsWhenMappedAgain_data()
    {
        QTest::addColumn<bool>("minimise"); // or away on another workspace
        QTest::addColumn<Qt::WindowState>("state");
        QTest::addColumn<bool>("playing");
        for (const bool minimise : {true, false}) {
            for (const auto& [name, state] : {std::pair{"windowed", Qt::WindowNoState},
                                              {"maximised", Qt::WindowMaximized},
                                              {"full screen", Qt::WindowFullScreen}}) {
                for (const bool playing : {false, true}) {
                    const QString row = QStringLiteral("%1, %2, %3")
                                            .arg(minimise ? QStringLiteral("restored") : QStringLiteral("workspace"),
                                                 QLatin1String(name),
                                                 playing ? QStringLiteral("playing") : QStringLiteral("after a video"));
                    QTest::newRow(qPrintable(row)) << minimise << state << playing;
                }
            }
        }
    }
    void wholeWindowShowsWhenMappedAgain()
    {
        QFETCH(bool, minimise);
        QFETCH(Qt::WindowState, state);
        QFETCH(bool, playing);
        if (!hasTools({"openbox", "xdotool", "xprop"})) QSKIP("needs openbox, xdotool and xprop (scripts/setup)");
        QCoro::waitFor(platform::warmUpGraphics());
        const WindowManagerRun manager(2);
        QVERIFY(manager.isUp());
        mpv_handle* core = makeCore();
        QVERIFY(core);
        // After the window, and the view with it, have gone.
        const auto destroyCore = qScopeGuard([core] { mpv_terminate_destroy(core); });
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* panel = new PressedPanel;
        layout->addWidget(panel, 1);
        // The pages stay; each video view comes and goes with a page of its own in them.
        auto* pages = new QWidget;
        pages->setFixedHeight(80);
        new QVBoxLayout(pages);
        pages->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pages);
        window.setGeometry(200, 200, 480, 320);
        platform::composeWithOpenGLFromTheStart(&window);
        QVERIFY(showManaged(window));

        const auto play = [&]() -> QPointer<VoraVideoView> {
            platform::composeForVideo(&window);
            auto* page = new QWidget;
            auto* view = new VoraVideoView(page);
            (new QVBoxLayout(page))->addWidget(view);
            page->layout()->setContentsMargins(0, 0, 0, 0);
            pages->layout()->addWidget(page);
            page->show();
            view->attach(core);
            load(core, kRedClip);
            return view;
        };
        const auto showsRed = [](VoraVideoView* view) {
            const QColor middle = presentedMiddle(view);
            return middle.red() > 200 && middle.green() < 60 && middle.blue() < 60;
        };
        QPointer<VoraVideoView> view = play();
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 2, kWait);
        if (!playing) {
            view->attach(nullptr);
            delete view->parentWidget();
            QTRY_VERIFY_WITH_TIMEOUT(!platform::composesWithOpenGL(&window), kWait);
        }
        if (state == Qt::WindowMaximized) window.showMaximized();
        if (state == Qt::WindowFullScreen) window.showFullScreen();
        QTRY_COMPARE_WITH_TIMEOUT(window.windowHandle()->windowStates(), Qt::WindowStates(state), kWait);
        QVERIFY2(settlesGreen(panel), "before");

        const QString id = QString::number(window.winId());
        const auto xdotool = [](const QStringList& arguments) {
            return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
        };
        QVERIFY(minimise ? xdotool({QStringLiteral("windowminimize"), id})
                         : xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(!window.windowHandle()->isExposed(), kWait);
        QVERIFY(minimise ? xdotool({QStringLiteral("windowactivate"), id})
                         : xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
        QTRY_VERIFY_WITH_TIMEOUT(window.windowHandle()->isExposed(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowHandle()->windowStates(), Qt::WindowStates(state), kWait);
        QVERIFY2(settlesGreen(panel), "mapped again");
        // A video shows again: the window composes its picture, as it did the first.
        if (!playing) view = play();
        QTRY_VERIFY_WITH_TIMEOUT(showsRed(view), kWait);
        QVERIFY(!firstNotGreen(panel));
        view->attach(nullptr);
    }

    // A window with two video views composes with OpenGL until the last has gone: the one left
    // goes on drawing into it.
    void composingWhileAnyVideoViewRemains()
    {
        mpv_handle* core = makeCore();
        QVERIFY(core);
        const auto destroyCore = qScopeGuard([core] { mpv_terminate_destroy(core); });
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(320, 360);
        platform::composeWithOpenGLFromTheStart(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WId before = window.winId();
        platform::composeForVideo(&window);
        auto* staying = new VoraVideoView;
        auto* leaving = new VoraVideoView;
        layout->addWidget(staying);
        layout->addWidget(leaving);
        staying->show();
        leaving->show();
        staying->attach(core);
        load(core, kRedClip);
        QTRY_VERIFY_WITH_TIMEOUT(staying->framesDrawn() > 0, kWait);

        delete leaving;
        QTest::qWait(300); // the window's own check after a view has gone
        QVERIFY(platform::composesWithOpenGL(&window));
        const int drawn = staying->framesDrawn();
        QTRY_VERIFY_WITH_TIMEOUT(staying->framesDrawn() > drawn + 5, kWait);
        const QColor middle = presentedMiddle(staying);
        QVERIFY2(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60, qPrintable(middle.name()));

        staying->attach(nullptr);
        delete staying;
        QTRY_VERIFY_WITH_TIMEOUT(!platform::composesWithOpenGL(&window), kWait);
        QCOMPARE(window.winId(), before);
    }
};

QTEST_MAIN(TestWindowVideoView)
#include "tst_window_video_view.moc"
