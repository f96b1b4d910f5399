#include "endpoints_player.h"
#include "platform/graphics_warm_up.h"
#include "player/widget/vora_video_view.h"
#include "test_env.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <clocale>
#include <cmath>
#include <mpv/client.h>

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

QWidget* greenPanel() { return new PressedPanel; }

bool composesWithOpenGL(const QWidget& window)
{
    return window.windowHandle() && window.windowHandle()->surfaceType() == QSurface::OpenGLSurface;
}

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
            auto* view = new VoraVideoView(&window);
            (new QVBoxLayout(&window))->addWidget(view);
            window.layout()->setContentsMargins(0, 0, 0, 0);
            view->attach(core);
            window.resize(640, 180);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(view->hasRenderContext());
            load(core, kRedClip);
            QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 2, 20000);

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

    // The first video view in a window makes the toolkit replace the window's native window with
    // one that composes through OpenGL. Prepared while it idles, the window has made that change
    // beforehand, keeping its state and still presenting its content; the view then joins the
    // native window in place.
    void preparedWindowTakesTheFirstViewInPlace()
    {
        for (const bool prepared : {false, true}) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget* panel = greenPanel();
            layout->addWidget(panel);
            window.resize(320, 180);
            window.setWindowState(Qt::WindowMaximized);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(!composesWithOpenGL(window));
            if (prepared) {
                QCoro::waitFor(platform::prepareVideoComposition(&window));
                QVERIFY(composesWithOpenGL(window));
                QTRY_VERIFY_WITH_TIMEOUT(window.windowHandle()->isExposed(), kWait);
                QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowMaximized);
                QTRY_VERIFY_WITH_TIMEOUT(isGreen(presentedMiddle(panel)), kWait);
            }
            const WId before = window.winId();
            auto* view = new VoraVideoView;
            layout->addWidget(view);
            view->show();
            QVERIFY(composesWithOpenGL(window));
            QTRY_VERIFY_WITH_TIMEOUT(window.windowHandle()->isExposed(), kWait);
            QCOMPARE(window.winId() == before, prepared);
            QTRY_VERIFY_WITH_TIMEOUT(isGreen(presentedMiddle(panel)), kWait);
        }
    }

    // No OpenGL work for a window that is not on screen: the change waits for it to show. Nor is
    // a window that keeps repainting (a scroll, a spinner) changed, however long it does: only
    // once it idles.
    void preparationWaitsForTheWindowOnScreen()
    {
        QWidget window;
        window.resize(320, 180);
        QTimer repaint;
        connect(&repaint, &QTimer::timeout, &window, [&window] { window.update(); });
        repaint.start(20);
        const auto prepare = [](QWidget* target, bool& done) -> QCoro::Task<void> {
            co_await platform::prepareVideoComposition(target);
            done = true;
        };
        bool done = false;
        auto task = prepare(&window, done);
        QCoro::waitFor(platform::warmUpGraphics());
        QVERIFY(platform::openGLWarmedUp());
        QTest::qWait(1000);
        QVERIFY(!done);
        QVERIFY(!composesWithOpenGL(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(5000);
        QVERIFY(!done);
        QVERIFY(!composesWithOpenGL(window));
        repaint.stop();
        QTRY_VERIFY_WITH_TIMEOUT(done, kWait);
        QVERIFY(composesWithOpenGL(window));
        QTRY_VERIFY_WITH_TIMEOUT(window.windowHandle()->isExposed(), kWait);
    }

    // While the toolkit replaces the window's native window, the window's picture is shown over
    // it: the screen shows the window's content at every sample, from the change until well after
    // the cover has gone. The cover takes no input: a real click made while it is up reaches the
    // window.
    void changeIsCoveredByTheWindowsPicture()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("needs xdotool (scripts/setup)");
        QCoro::waitFor(platform::warmUpGraphics());
        QVERIFY(platform::openGLWarmedUp());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new PressedPanel;
        layout->addWidget(panel);
        window.setGeometry(100, 120, 320, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(isGreen(presentedMiddle(&window)), kWait);
        const QRect area = window.geometry();
        const QList<QPoint> probes{area.center(), area.topLeft() + QPoint(4, 4), area.bottomRight() - QPoint(4, 4)};
        const auto allGreen = [&](QString* seen) {
            for (const QPoint& at : probes) {
                const QColor colour = window.screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
                if (!isGreen(colour)) {
                    *seen = colour.name();
                    return false;
                }
            }
            return true;
        };

        platform::composeForVideo(&window);
        QVERIFY(composesWithOpenGL(window));
        QPointer<QWidget> cover;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible() && top->geometry() == area) cover = top;
        QVERIFY(cover);
        QVERIFY(!cover->isActiveWindow());
        bool exposedWhenRemoved = false;
        connect(cover, &QObject::destroyed, this,
                [&] { exposedWhenRemoved = window.windowHandle() && window.windowHandle()->isExposed(); });

        // The event loop does not run meanwhile: the cover is still up when the X server
        // delivers the click.
        QString seen;
        QVERIFY2(allGreen(&seen), qPrintable(seen));
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove"), QString::number(area.center().x()),
                                    QString::number(area.center().y()), QStringLiteral("click"), QStringLiteral("1")}),
                 0);
        QVERIFY(cover);

        QElapsedTimer clock;
        clock.start();
        QElapsedTimer sinceRemoved;
        int samples = 0;
        while (clock.elapsed() < kWait && (cover || !sinceRemoved.isValid() || sinceRemoved.elapsed() < 500)) {
            QVERIFY2(allGreen(&seen), qPrintable(QStringLiteral("%1 at sample %2, cover %3")
                                                     .arg(seen)
                                                     .arg(samples)
                                                     .arg(cover ? QStringLiteral("up") : QStringLiteral("gone"))));
            ++samples;
            if (!cover && !sinceRemoved.isValid()) sinceRemoved.start();
            QTest::qWait(2);
        }
        QVERIFY(!cover);
        QVERIFY(exposedWhenRemoved);
        QTRY_COMPARE_WITH_TIMEOUT(panel->presses, 1, kWait);
        // The window presents its own frames again, not the picture the cover left on screen.
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, Qt::blue);
        panel->setPalette(colours);
        QTRY_COMPARE_WITH_TIMEOUT(presentedMiddle(&window), QColor(Qt::blue), kWait);
    }
};

QTEST_MAIN(TestWindowVideoView)
#include "tst_window_video_view.moc"
