#include "app_main.h"

#include "base/app_config.h"
#include "base/app_seams.h"
#include "base/user_info_server.h"
#include "generated/json/base/json_convert.h"
#include "my_app.h"
#include "platform/graphics_warm_up.h"
#include "platform/memory_policy.h"
#include "platform/platform_services.h"
#include "platform/start_milestone.h"
#include "platform/window_manager.h"
#include "player/control/engine_preload.h"
#include "player/widget/video_drawing_warm_up.h"
#include "tools/log.h"
#include "tools/storages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <clocale>
#include <cstring>

namespace app {
namespace {

WindowOptions mainWindowOptions()
{
    WindowOptions options;
#ifdef Q_OS_MACOS
    options.size = QSize(1054, 660);
    options.titleBarHidden = true;
#else
    options.size = QSize(1070, 660);
    options.titleBarHidden = false;
#endif
    options.minimumSize = options.size;
    options.center = true;
    options.backgroundColor = Qt::transparent;
    options.title = QStringLiteral("澜昱视频");
    return options;
}

// The toolkit's own texts in Chinese (China), or English (United States) on an English system.
void loadLocalisations()
{
    const QLocale system = QLocale::system();
    const QLocale locale = system.language() == QLocale::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                 : QLocale(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(locale);
    auto* translator = new QTranslator(QCoreApplication::instance()); // lives with the application
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void initMediaLibrary()
{
    if (const auto& hook = AppSeams::instance().initMediaLibrary) {
        hook();
        return;
    }
    // libmpv only needs C number formatting process-wide; the launcher sets it, and a host
    // that did not gets it here before any player exists. The engine itself loads once the home
    // page has shown its content.
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C") != 0) std::setlocale(LC_NUMERIC, "C");
}

} // namespace

QCoro::Task<void> loadWhatTheStartPutOff(QWidget* window)
{
    const QPointer<QWidget> target(window);
    co_await platform::startContentShownOr();
    co_await platform::untilViewerAway(target);
    // One after the other: a library loading on a worker holds the loader's lock, and the
    // graphics warm-up's steps on the UI thread would wait for it.
    auto engineLoaded = engine::preload();
    co_await engineLoaded;
    co_await platform::warmUpGraphics();
    co_await platform::prepareVideoComposition(target);
    // Then what the first video's drawing compiles, again while the viewer is away.
    co_await platform::untilViewerAway(target);
    co_await player::warmUpVideoDrawing();
}

QCoro::Task<void> main(QStringList arguments)
{
    // 1. The toolkit is up: the launcher made the QApplication. Its own messages go through the
    // log's masking from here on (the platform quotes the addresses it could not open).
    Log::installQtMessageHandler();
    // So do the JSON conversion's diagnostics, which quote the values they could not read.
    JsonConvert::logDiagnostics();
    loadLocalisations();
    platform::applyMemoryPolicy();

    // 2. A web-view title-bar sub-window runs only that.
    if (platform::Services::webViewTitleBar().runAsTitleBarSubWindow(arguments)) co_return;

    // 3. Nothing reads a preference before the store is loaded.
    co_await Storages::getInstance();
    // The session token lives in the credential store; a copy in memory lets every request read
    // it synchronously. A locked store may wait for its user: the window does not wait for it.
    co_await UserInfoServer::restoreSession(std::chrono::milliseconds(800));

    // 4. Runs up to its first wait now, then on its own.
    auto launch = AppConfig::appLaunchStart();
    Q_UNUSED(launch);

    // 5.
    initMediaLibrary();

    // 6.
    co_await WindowManager::ensureInitialized();

    // 7. The window shows (and takes the focus) once the options are applied.
    WindowManager::waitUntilReadyToShow(mainWindowOptions(), []() -> QCoro::Task<void> {
        co_await WindowManager::show();
        co_await WindowManager::focus();
        co_await loadWhatTheStartPutOff(WindowManager::window());
    });

    // 8, 9.
    AppConfig::checkIsNewUser();
    Log::d(AppConfig::isNewUser() ? QStringLiteral("新装机用户") : QStringLiteral("老用户"));

    // 10.
    WindowManager::setContent(std::make_unique<MyApp>());

    // 11.
    AppConfig::appLaunchFinish();

    // 12.
    AppSeams::call(AppSeams::instance().requestAlertMessages);
}

} // namespace app
