#include "app_main.h"
#include "base/user_info_server.h"
#include "my_app.h"
#include "platform/platform_services.h"
#include "platform/window_manager.h"
#include "scenes.h"
#include "tools/database/database_helper.h"
#include "tools/storages.h"
#include "view_models/user_view_model.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <clocale>

std::vector<Scene>& allScenes()
{
    static std::vector<Scene> scenes;
    return scenes;
}

bool addScenes(std::vector<Scene> scenes)
{
    for (Scene& scene : scenes) allScenes().push_back(std::move(scene));
    return true;
}

void Stage::hover(QWidget* widget) const { hover(widget->mapTo(app, widget->rect().center())); }

void Stage::hover(QPoint at) const
{
    QTest::mouseMove(window->windowHandle(), app->mapTo(window, at));
    settle(50);
}

void Stage::push(QWidget* page, bool transparent) const
{
    RouteOptions options = transparent ? RouteOptions::transparentPage(RouteOptions::Transition::None, 0, 0) : RouteOptions();
    options.transition = RouteOptions::Transition::None;
    app->navigator()->push(page, options);
}

void Stage::settle(int ms) { QTest::qWait(ms); }

bool Stage::waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        settle(50);
    }
    return true;
}

void Stage::signIn(bool member) const
{
    Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                        QStringLiteral(R"({"uid":"20240310","nickname":"追剧的小明","picture":"","isvip":%1,)"
                                       R"("vipinfo":[{"vipType":"1","canceltime":"1893456000000"}]})")
                            .arg(member ? 1 : 0));
    Q_EMIT app->userViewModel()->changed(); // the bars follow the user
}

namespace {

// Back to the home page, signed out, with no play history, pointer away.
void resetStage(Stage& stage)
{
    // A scene that played a video or filled the history leaves rows behind: the history pop-up
    // and the user page of the next scene would show them.
    QCoro::waitFor(DatabaseHelper::instance().deleteAllLocalData());
    Navigator* navigator = stage.app->navigator();
    while (navigator->depth() > 1) delete navigator->top()->parentWidget();
    for (QWidget* entry : navigator->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (entry->objectName() != QLatin1String("route")) delete entry;
    Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey));
    // A full-screen player scene leaves the window full screen: every scene starts at one size.
    if (WindowManager::isFullScreen()) QCoro::waitFor(WindowManager::setFullScreen(false));
    if (stage.window->size() != QSize(1280, 800)) stage.window->resize(1280, 800);
    QTest::mouseMove(stage.window->windowHandle(), QPoint(stage.window->width() / 2, stage.window->height() - 5));
    // A scene of the keyboard's focus leaves no outline to the next one.
    KeyFocus::setKeyboardMode(false);
    Stage::settle(300);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜昱视频"));
    std::setlocale(LC_NUMERIC, "C");
    platform::registerLinuxServices();

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("origin"), QStringLiteral("The stand-in service's address."), QStringLiteral("url")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only scenes whose name contains this (repeatable: any of them)."), QStringLiteral("text")});
    parser.process(application);
    const QDir out(parser.value(QStringLiteral("out")));
    if (!out.exists() && !QDir().mkpath(out.path())) return 2;

    QCoro::waitFor(app::main({QStringLiteral("shots")}));
    // The window is shown by a step that start-up queues; it has no native window before that.
    QWidget* window = WindowManager::window();
    for (int waited = 0; waited < 15000 && window && !window->windowHandle(); waited += 50) QTest::qWait(50);
    if (!window || !window->windowHandle() || !QTest::qWaitForWindowExposed(window, 15000)) {
        QTextStream(stderr) << "shots: the main window did not appear\n";
        return 1;
    }
    window->resize(1280, 800);
    Stage stage{window->findChild<MyApp*>(), window, parser.value(QStringLiteral("origin"))};
    Stage::settle(1000);
    // A fresh run asks for the privacy agreement a few seconds in; let it come before the scenes
    // (each starts from the bare home page) so that it never lands in one. It has a scene of its own.
    if (!QTest::qWaitFor([&] { return stage.app->findChild<QWidget*>(QStringLiteral("privateProtocolPage")); }, 8000))
        QTextStream(stderr) << "shots: no privacy dialog at start\n";

    int failures = 0;
    for (const Scene& scene : allScenes()) {
        const QStringList only = parser.values(QStringLiteral("only"));
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& text) { return scene.name.contains(text); }))
            continue;
        resetStage(stage);
        scene.arrange(stage);
        Stage::settle(500);
        const QString file = out.filePath(scene.name + QStringLiteral(".png"));
        if (!window->grab().save(file)) {
            ++failures;
            QTextStream(stderr) << "shots: could not save " << file << '\n';
            continue;
        }
        QTextStream(stdout) << file << '\n';
    }
    return failures ? 1 : 0;
}
