/*
 * Builds the application frame and handles its window events. The constructor first registers the
 * frame as a window listener and starts the update check, then builds the config holder, the
 * palette, and the navigator with the home page at the bottom. It also installs the toast overlay,
 * the account page openers and the memory-release hooks. The home-page and user holders are
 * created on first request, and AppHolders finds them by walking up the widget tree to the
 * enclosing frame. On close or minimize the frame logs out and sends a virtual login if the day
 * has changed. Focus after a minimize sends a virtual login, and any other focus refreshes VIP
 * info. A resize keeps the window at least kMinimumHeight tall.
 */
#include "my_app.h"

#include "base/app_config.h"
#include "base/app_holders.h"
#include "base/app_seams.h"
#include "platform/memory_policy.h"
#include "platform/update_channel.h"
#include "tools/clock.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "tools/toast.h"
#include "view_models/app_config_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/user_view_model.h"
#include "views/home/home_page.h"
#include "views/loginsdk/login_pages.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

MyApp::MyApp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myApp"));
    initState();
    build();
}

// Removing the listener stops the window manager from calling back into a frame that is being
// destroyed.
MyApp::~MyApp() { WindowManager::removeListener(this); }

void MyApp::initState()
{
    WindowManager::addListener(this);
    auto update = checkUpdate();
    Q_UNUSED(update); // runs on its own
}

void MyApp::build()
{
    // Creating it sends the launch-status and geo-location requests.
    m_appConfigViewModel = new AppConfigViewModel(this);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, Theme::primary);
    palette.setColor(QPalette::Window, Theme::windowBackground);
    setPalette(palette);
    // Without auto-fill, the Window colour set above would not be painted behind the children.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    // With zero margins the navigator fills the whole frame.
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    // The home page is pushed first, so it stays the bottom route under every later page.
    m_navigator->push(new HomePage(), RouteOptions::page());
    layout->addWidget(m_navigator);
    // Toasts are drawn over the navigator, which is also what overlayLayer() returns.
    Toast::installOverlay(m_navigator);
    installAccountPageOpeners();
    // A page that closed (a player, a dialog) or a view that left the home page's slot (a search,
    // a filter page) freed much at once: it goes back to the system rather than stay resident.
    connect(m_navigator, &Navigator::routesChanged, this, [] { platform::releaseFreedMemorySoon(); });
    // Calling homePageViewModel() here creates the home holder during build, if it does not exist
    // yet, so it is no longer made on first lookup.
    connect(homePageViewModel(), &HomePageViewModel::changed, this, [] { platform::releaseFreedMemorySoon(); });
}

QWidget* MyApp::overlayLayer() const { return m_navigator; }

HomePageViewModel* MyApp::homePageViewModel()
{
    // The holder is parented to the frame, so Qt deletes it with the frame.
    if (!m_homePageViewModel) m_homePageViewModel = new HomePageViewModel(this);
    return m_homePageViewModel;
}

UserViewModel* MyApp::userViewModel()
{
    if (!m_userViewModel) m_userViewModel = new UserViewModel(this);
    return m_userViewModel;
}

// Both functions return null when the widget is not below a MyApp.
HomePageViewModel* AppHolders::homePage(const QWidget* from) { return MyApp::of<HomePageViewModel>(from); }
UserViewModel* AppHolders::users(const QWidget* from) { return MyApp::of<UserViewModel>(from); }

MyApp* MyApp::enclosing(const QWidget* from)
{
    // The walk starts at the given widget itself and returns the first MyApp found on the parent
    // chain.
    for (const QWidget* w = from; w; w = w->parentWidget())
        if (auto* app = qobject_cast<MyApp*>(const_cast<QWidget*>(w))) return app;
    return nullptr;
}

QCoro::Task<void> MyApp::checkUpdate()
{
#ifdef Q_OS_WIN
    // The Windows update framework learns its feed address once per run.
    const auto answer = co_await UpdateChecker::initWinUpdate(ConstConfig::appUpdateURL());
    // An empty answer is logged as the text "null".
    Log::d(QStringLiteral("initWinSparkle: %1").arg(answer.value_or(QStringLiteral("null"))));
#endif
    co_return;
}

void MyApp::virtualLoginOnNewDay()
{
    // The stored value is read as a double and cut to milliseconds since the epoch.
    const auto lastLogin = qint64(Storages::getDouble(QStringLiteral("kVirtualLoginTime")));
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(lastLogin).toLocalTime().date();
    // Local calendar dates are compared, not elapsed time. For example, a last report at 23:50
    // yesterday and a check at 00:10 today fall on different dates, so a virtual login is sent
    // after only twenty minutes.
    if (lastDay != Clock::now().toLocalTime().date()) AppSeams::call(AppSeams::instance().virtualLogin);
}

void MyApp::onWindowClose()
{
    // Logout always runs before the day check.
    AppSeams::call(AppSeams::instance().logout);
    virtualLoginOnNewDay();
    Log::d(QStringLiteral("应用程序关闭"));
}

void MyApp::onWindowMinimize()
{
    Log::d(QStringLiteral("应用程序最小化"));
    // The flag makes the next focus event count as a restore.
    m_wasMinimized = true;
    AppSeams::call(AppSeams::instance().logout);
    virtualLoginOnNewDay();
}

void MyApp::onWindowFocus()
{
    // A restore sends a virtual login without the day check and skips the VIP refresh. Clearing
    // the flag sends the next focus down the refresh path.
    if (m_wasMinimized) {
        Log::d(QStringLiteral("应用程序从最小化恢复正常"));
        m_wasMinimized = false;
        AppSeams::call(AppSeams::instance().virtualLogin);
        return;
    }
    Log::d(QStringLiteral("应用程序获得焦点"));
    AppSeams::call(AppSeams::instance().refreshVipInfo);
}

void MyApp::onWindowResize()
{
    // Read the size once the resize has settled, as the window manager reports it.
    QTimer::singleShot(0, this, [] {
        const QSize size = WindowManager::getSize();
        Log::d(QStringLiteral("应用程序窗口大小发送变化, window高度：Size(%1, %2)").arg(size.width()).arg(size.height()));
        // An invalid size is left alone. For example, 1200×600 becomes 1200×660, and the width is
        // kept.
        if (size.isValid() && size.height() < kMinimumHeight)
            WindowManager::setSize(QSize(size.width(), kMinimumHeight));
    });
}
