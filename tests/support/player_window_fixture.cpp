#include "player_window_fixture.h"

#include "platform/window_manager.h"
#include "player/control/mpv_player.h"
#include "test_env.h"
#include "tools/storages.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QWidget>
#include <QWindow>

QWidget* PlayerWindowFixture::window() { return WindowManager::window(); }

void PlayerWindowFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window()->windowHandle(), key, modifiers);
}

void PlayerWindowFixture::startWindow(QSize size)
{
    // A null server fails the setup here, before the window manager is initialized.
    server = testenv::startStandinForPlayback();
    QVERIFY(server);
    QCoro::waitFor(WindowManager::ensureInitialized());
    QVERIFY(window());
    window()->resize(size);
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

void PlayerWindowFixture::freshHome()
{
    // Removing the stored user info leaves nobody signed in for the case.
    Storages::remove("userCenterUserInfo");
    auto navigator = std::make_unique<Navigator>();
    nav = navigator.get();
    home = new QWidget;
    home->setObjectName(QStringLiteral("home"));
    nav->push(home, {RouteOptions::Transition::None});
    // The window manager takes the navigator; nav is a QPointer, so it goes null once that
    // navigator is deleted.
    WindowManager::setContent(std::move(navigator));
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void PlayerWindowFixture::dropPages()
{
    // Full screen is left, and awaited, before the pages are deleted.
    if (WindowManager::isFullScreen()) QCoro::waitFor(WindowManager::setFullScreen(false));
    delete nav.data();
    // QTRY_COMPARE runs the event loop while it polls, so cores released after the delete can
    // still count down to zero within kWait ms.
    QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
}
