// The client side of the soak: the launcher's start-up, then a viewer who uses the client for a
// long evening, at random: posters, channels, scrolling, the filter pages, search and its
// results, the history pop-up; in the player the quality and speed menus, episodes and related
// videos from the side panel, the next episode, watching a while, and back home. Clicks, moves
// and keys go through the main window as the window system's do (wheel steps to the scrolled
// viewport, as the home-start client sends them); links to the browser are caught and counted.
//
//   soak_client MINUTES SEED [WINDOW]
//
// WINDOW is how the viewer keeps the window: "normal" (as it opens, the default), "maximised"
// (maximised by the desktop from the start) or "fullscreen" (full screen throughout: the player's
// own full-screen control on each entry, and the window's full screen again, as a desktop's key
// would, whenever the viewer finds the home page without it; leaving the player leaves full screen).
// The last two need a window manager on the display (bench_soak starts one).
//
// Prints one line per action ("action MS NAME") and, every kHeapEveryMs, what the allocator holds
// ("heap MS in_use_kib free_kib mmapped_kib"): live allocations apart from freed memory the
// allocator keeps, which resident memory alone cannot tell apart. A probe run (SOAK_PROBE=1) then
// hands freed memory back to the system (malloc_trim), then forgets the decoded pictures and
// trims again, and prints resident memory at each step ("probe MS rss_kib trimmed_kib
// without_pictures_kib"): how much of it the allocator only kept, and how much the pictures held.
// A probe run is not the viewer's session any more. Whenever the viewer moves between the player
// and the rest of the client, or the player's quality changes, it prints "state MS home" or
// "state MS player CODE" (the quality's code): the client holds a player's worth more memory in
// the player, and more at a higher quality, so the soak judges growth in each state apart. Ends
// with "done ...".
#include "app_main.h"
#include "my_app.h"
#include "platform/platform_services.h"
#include "platform/window_manager.h"
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/vora_player_page.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_player_with_controls.h"
#include "view_models/home_page_view_model.h"
#include "views/project/image_loader.h"
#include "views/project/navigator.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QInputMethodEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kHeapEveryMs = 30000;
// A press of 打开主界面 that has not brought the viewer home after this long did nothing.
constexpr int kBackWaitMs = 4000;
// What a viewer types into the search field.
const char* const kQueries[] = {"ai", "爱", "三", "少年", "的", "春天", "a", "王"};

// Catches the client's links to the browser (membership pages, say): the soak opens none.
class UrlSink : public QObject {
    Q_OBJECT
public:
    int opened = 0;
public Q_SLOTS:
    void open(const QUrl&) { ++opened; }
};

enum class WindowMode { Normal, Maximised, FullScreen };

class Viewer {
public:
    Viewer(MyApp* app, QWidget* window, quint32 seed, WindowMode mode)
        : m_app(app), m_window(window), m_random(seed), m_mode(mode)
    {
        m_clock.start();
        // Watched apart from the actions, so that the state is known within a quarter second
        // wherever in an action the page changed.
        m_stateWatch.setInterval(250);
        QObject::connect(&m_stateWatch, &QTimer::timeout, &m_stateWatch, [this] { reportState(); });
        m_stateWatch.start();
        reportState();
    }

    void run(qint64 untilMs)
    {
        qint64 nextHeapMs = 0;
        while (m_clock.elapsed() < untilMs) {
            if (m_clock.elapsed() >= nextHeapMs) {
                heap();
                nextHeapMs += kHeapEveryMs;
            }
            step();
            wait(500 + int(m_random.bounded(2500)));
        }
        heap();
        std::printf("done actions=%d players=%d stuck_backs=%d browser_links=%d window=%dx%d\n", m_actions,
                    m_playerEntries, m_stuckBacks, m_sink.opened, m_window->width(), m_window->height());
        std::fflush(stdout);
    }

    UrlSink m_sink;

private:
    Navigator* navigator() const { return m_app->navigator(); }
    VoraPlayerPage* player() const { return qobject_cast<VoraPlayerPage*>(navigator()->top()); }

    static void wait(int ms) { QTest::qWait(ms); }
    bool waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) return false;
            wait(50);
        }
        return true;
    }

    void reportState()
    {
        // In the player, the quality playing too: a 720p stream's decoded frames hold more than a
        // 360p stream's, and the quality chosen last carries on to the next videos.
        QByteArray state = "home";
        if (VoraPlayerPage* page = player()) {
            const PlayerViewModel* vm = page->scope().viewModel;
            state = "player " + QByteArray::number(vm ? int(vm->codeType) : -1);
        }
        if (state == m_state) return;
        m_state = state;
        std::printf("state %lld %s\n", (long long)m_clock.elapsed(), state.constData());
        std::fflush(stdout);
    }

    void note(const char* name)
    {
        ++m_actions;
        std::printf("action %lld %s\n", (long long)m_clock.elapsed(), name);
        std::fflush(stdout);
    }

    void heap()
    {
        const struct mallinfo2 info = mallinfo2();
        std::printf("heap %lld %zu %zu %zu %lld\n", (long long)m_clock.elapsed(), (info.uordblks + info.hblkhd) / 1024,
                    info.fordblks / 1024, info.hblkhd / 1024, (long long)QApplication::allWidgets().size());
        if (qEnvironmentVariableIntValue("SOAK_PROBE") == 1) {
            // The kinds of widget alive, most numerous first: a page that is never freed shows here.
            QHash<QByteArray, int> kinds;
            for (QWidget* w : QApplication::allWidgets()) ++kinds[QByteArray(w->metaObject()->className())];
            QList<QPair<int, QByteArray>> sorted;
            for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) sorted.append({it.value(), it.key()});
            std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            QByteArray line = "widgets";
            for (qsizetype i = 0; i < std::min<qsizetype>(8, sorted.size()); ++i)
                line += ' ' + sorted[i].second + '=' + QByteArray::number(sorted[i].first);
            std::printf("%s\n", line.constData());
        }
        if (qEnvironmentVariableIntValue("SOAK_PROBE") == 1) {
            const long before = rssKiB();
            malloc_trim(0);
            const long trimmed = rssKiB();
            ImageLoader::instance().clearMemoryCache();
            malloc_trim(0);
            std::printf("probe %lld %ld %ld %ld\n", (long long)m_clock.elapsed(), before, trimmed, rssKiB());
        }
        std::fflush(stdout);
    }

    static long rssKiB()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
        return -1;
    }

    // The widgets named `name` under `root` that the viewer can see now.
    static std::vector<QWidget*> shown(QWidget* root, const QString& name)
    {
        std::vector<QWidget*> out;
        if (!root) return out;
        for (QWidget* w : root->findChildren<QWidget*>(name))
            if (w->isVisible() && !w->visibleRegion().isEmpty() && w->window() == root->window()) out.push_back(w);
        return out;
    }
    QWidget* pick(const std::vector<QWidget*>& among)
    {
        return among.empty() ? nullptr : among[m_random.bounded(quint32(among.size()))];
    }

    // A point of `w` that the viewer sees, in the window's coordinates.
    QPoint seenPoint(QWidget* w)
    {
        const QRect seen = w->visibleRegion().boundingRect();
        const QPoint inside(seen.left() + int(m_random.bounded(quint32(std::max(1, seen.width())))),
                            seen.top() + int(m_random.bounded(quint32(std::max(1, seen.height())))));
        return w->mapTo(m_window, inside);
    }
    void moveTo(QPoint at) { QTest::mouseMove(m_window->windowHandle(), at); }
    void clickAt(QPoint at)
    {
        moveTo(at);
        wait(60);
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void click(QWidget* w) { clickAt(w->mapTo(m_window, w->rect().center())); }
    void wheel(QWidget* viewport, bool down, int steps)
    {
        for (int i = 0; i < steps && viewport; ++i) {
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
            wait(30 + int(m_random.bounded(40)));
        }
    }
    void key(Qt::Key k) { QTest::keyClick(m_window->windowHandle(), k); }

    int roll(int n) { return int(m_random.bounded(quint32(n))); }

    void step()
    {
        // A dialog, sheet or sign-in over the page: Esc closes it, as a viewer would.
        QWidget* top = navigator()->top();
        if (navigator()->depth() > 1 && !player()) {
            note("escape");
            key(Qt::Key_Escape);
            if (!waitFor([&] { return navigator()->top() != top; }, 1500)) {
                // A page that keeps Esc: its own back arrow.
                for (QWidget* w : shown(navigator()->top(), QString()))
                    if (w->accessibleName() == QLatin1String("返回") || w->accessibleName() == QLatin1String("关闭")) {
                        click(w);
                        break;
                    }
            }
            return;
        }
        if (keepWindowMode()) return;
        if (player()) playerStep();
        else homeStep();
    }

    // Puts the window back the way the viewer keeps it; whether that took the step.
    bool keepWindowMode()
    {
        if (m_mode != WindowMode::FullScreen || m_window->isFullScreen()) return false;
        if (VoraPlayerPage* page = player()) {
            // The player's own control: its panels go as well.
            if (!page->playerView()->screen()) return false;
            note("player_full_screen");
            auto task = PlayerPageHelper::toggleFullScreen(page->scope());
            Q_UNUSED(task);
        } else {
            note("window_full_screen");
            auto task = WindowManager::setFullScreen(true);
            Q_UNUSED(task);
        }
        waitFor([&] { return m_window->isFullScreen(); }, 3000);
        wait(500);
        return true;
    }

    // On the home page (or a search, filter or sub-channel page in its slot).
    void homeStep()
    {
        QWidget* home = navigator()->top();
        QWidget* slot = m_app->homePageViewModel()->expandView();
        const bool inSlot = slot && slot->isVisible();
        const int r = roll(100);
        if (inSlot && r < 25) {
            for (QWidget* w : shown(home, QString()))
                if (w->accessibleName() == QLatin1String("返回")) {
                    note("slot_back");
                    click(w);
                    return;
                }
        }
        if (r < 15) {
            if (QWidget* tab = pick(shown(home, QStringLiteral("channelWallTab")))) {
                note("channel");
                click(tab);
                wait(800);
            }
        } else if (r < 35) {
            std::vector<QScrollArea*> areas;
            for (QScrollArea* a : home->findChildren<QScrollArea*>())
                if (a->isVisible() && !a->visibleRegion().isEmpty() && a->verticalScrollBar()->maximum() > 0) areas.push_back(a);
            if (!areas.empty()) {
                note("scroll");
                QScrollArea* area = areas[m_random.bounded(quint32(areas.size()))];
                const bool down = area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum() / 2 || roll(3) > 0;
                wheel(area->viewport(), down, 3 + roll(12));
            }
        } else if (r < 58) {
            std::vector<QWidget*> posters = shown(home, QStringLiteral("channelBlockCard"));
            for (QWidget* w : shown(home, QStringLiteral("guessLikeCard"))) posters.push_back(w);
            for (QWidget* w : shown(home, QStringLiteral("playNow"))) posters.push_back(w);
            for (QWidget* w : shown(home, QStringLiteral("stripCell"))) posters.push_back(w);
            if (QWidget* poster = pick(posters)) {
                note("poster");
                clickAt(seenPoint(poster));
                awaitPlayer();
            }
        } else if (r < 66) {
            if (QWidget* entrance = pick(shown(home, QStringLiteral("channelFilterEntrance")))) {
                note("filter_page");
                click(entrance);
                wait(1500);
            } else if (QWidget* title = pick(shown(home, QStringLiteral("channelBlockTitleView")))) {
                note("block_title");
                click(title);
                wait(1500);
            }
        } else if (r < 80) {
            search(home);
        } else if (r < 95) {
            historyPopup(home);
        } else {
            note("idle");
            moveTo(QPoint(m_window->width() / 2, m_window->height() - 5));
            wait(3000 + roll(5000));
        }
    }

    void search(QWidget* home)
    {
        QWidget* field = pick(shown(home, QStringLiteral("searchField")));
        if (!field) return;
        note("search");
        click(field);
        wait(600);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(kQueries[roll(int(std::size(kQueries)))]));
        QApplication::sendEvent(field, &commit);
        wait(400);
        if (field->hasFocus()) QTest::keyClick(field, Qt::Key_Return);
        wait(1500);
        if (roll(3) == 0) return; // looks at the results and leaves them there
        std::vector<QWidget*> results = shown(home, QStringLiteral("playNow"));
        for (QWidget* w : shown(home, QStringLiteral("stripCell"))) results.push_back(w);
        for (QWidget* w : shown(home, QStringLiteral("searchResultRow"))) results.push_back(w);
        if (QWidget* result = pick(results)) {
            note("search_result");
            click(result);
            awaitPlayer();
        }
    }

    void historyPopup(QWidget* root)
    {
        QWidget* button = nullptr;
        for (QWidget* w : shown(root, QString()))
            if (w->accessibleName() == QLatin1String("播放记录") && w->width() < 100) button = w;
        if (!button) return;
        note("history_popup");
        moveTo(button->mapTo(m_window, button->rect().center()));
        wait(900);
        std::vector<QWidget*> rows = shown(navigator(), QStringLiteral("historyRow"));
        if (!rows.empty() && roll(2) == 0) {
            note("history_entry");
            // Down the button's edge into the pop-up, as a pointer goes, then onto the row.
            QWidget* row = pick(rows);
            moveTo(row->mapTo(m_window, row->rect().center()));
            wait(200);
            click(row);
            awaitPlayer();
            return;
        }
        moveTo(QPoint(m_window->width() / 2, m_window->height() - 5));
        wait(300);
    }

    void awaitPlayer()
    {
        if (waitFor([&] { return player() != nullptr; }, 3000)) {
            ++m_playerEntries;
            wait(2000 + roll(3000));
        }
    }

    void playerStep()
    {
        VoraPlayerPage* page = player();
        VoraPlayerScreen* screen = page->playerView()->screen();
        const int r = roll(100);
        if (r < 20) {
            note("back");
            QWidget* back = pick(shown(page, QStringLiteral("backHome")));
            if (!back) return;
            click(back);
            if (!waitFor([&] { return player() == nullptr; }, kBackWaitMs)) {
                ++m_stuckBacks;
                note("back_did_nothing");
            }
            wait(500);
        } else if (r < 32 && screen && screen->isInited()) {
            note("quality");
            moveTo(seenPoint(screen));
            screen->playerView()->controlBar()->openQualityMenu();
            wait(500);
            std::vector<QWidget*> items;
            for (QWidget* w : shown(page->window(), QString()))
                if (w->objectName().startsWith(QLatin1String("quality_"))) items.push_back(w);
            if (QWidget* item = pick(items)) click(item);
            else key(Qt::Key_Escape);
            wait(1500);
        } else if (r < 42 && screen && screen->isInited()) {
            note("speed");
            moveTo(seenPoint(screen));
            screen->playerView()->controlBar()->openSpeedMenu();
            wait(500);
            std::vector<QWidget*> items;
            for (QWidget* w : shown(page->window(), QString()))
                if (w->objectName().startsWith(QLatin1String("speed_"))) items.push_back(w);
            if (QWidget* item = pick(items)) click(item);
            else key(Qt::Key_Escape);
            wait(800);
        } else if (r < 70) {
            sidePanel(page);
        } else if (r < 78) {
            QWidget* next = nullptr;
            for (QWidget* w : shown(page, QString()))
                if (w->accessibleName() == QLatin1String("下一集")) next = w;
            if (next && screen) {
                note("next_episode");
                moveTo(seenPoint(screen));
                wait(200);
                click(next);
                wait(2500);
            }
        } else if (r < 84) {
            historyPopup(page);
        } else {
            note("watch");
            if (screen) moveTo(seenPoint(screen));
            wait(4000 + roll(8000));
        }
    }

    // A press somewhere in the side panel: an episode, a related video, a year, "更多", the
    // title; never the membership banner or the favourite button (sign-in and the browser).
    void sidePanel(VoraPlayerPage* page)
    {
        PlayerPageSideBar* bar = page->sideBar();
        if (!bar || !bar->isVisible() || bar->visibleRegion().isEmpty()) return;
        if (roll(4) == 0) {
            std::vector<QScrollArea*> areas;
            for (QScrollArea* a : bar->findChildren<QScrollArea*>())
                if (a->isVisible() && a->verticalScrollBar()->maximum() > 0) areas.push_back(a);
            if (!areas.empty()) {
                note("side_scroll");
                wheel(areas[m_random.bounded(quint32(areas.size()))]->viewport(), roll(2) == 0, 2 + roll(6));
                return;
            }
        }
        for (int tries = 0; tries < 8; ++tries) {
            const QPoint at = seenPoint(bar);
            QWidget* hit = m_window->childAt(at);
            bool avoid = !hit;
            for (QWidget* w = hit; w && !avoid; w = w->parentWidget())
                avoid = w->objectName() == QLatin1String("vipBanner") || w->objectName() == QLatin1String("VoraCollectedBtn");
            if (avoid) continue;
            note("side_panel");
            clickAt(at);
            wait(1500);
            return;
        }
    }

    MyApp* m_app;
    QWidget* m_window;
    QRandomGenerator m_random;
    WindowMode m_mode;
    QElapsedTimer m_clock;
    int m_actions = 0, m_playerEntries = 0, m_stuckBacks = 0;
    QTimer m_stateWatch;
    QByteArray m_state;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vora"));
    QApplication::setApplicationName(QStringLiteral("VoraDesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜昱视频"));
    std::setlocale(LC_NUMERIC, "C");
    platform::registerLinuxServices();
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30;
    const quint32 seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : 1;
    const QByteArray modeName = argc > 3 ? QByteArray(argv[3]) : QByteArray("normal");
    const WindowMode mode = modeName == "maximised" ? WindowMode::Maximised
                            : modeName == "fullscreen" ? WindowMode::FullScreen
                                                       : WindowMode::Normal;
    if (mode == WindowMode::Normal && modeName != "normal") {
        std::fprintf(stderr, "soak_client: unknown window mode %s\n", modeName.constData());
        return 1;
    }

    QCoro::waitFor(app::main(QApplication::arguments()));
    QWidget* window = WindowManager::window();
    for (int waited = 0; waited < 15000 && window && !window->windowHandle(); waited += 50) QTest::qWait(50);
    if (!window || !window->windowHandle() || !QTest::qWaitForWindowExposed(window, 15000)) {
        std::fputs("soak_client: the main window did not appear\n", stderr);
        return 1;
    }
    auto* app = window->findChild<MyApp*>();
    if (!app) return 1;
    QTest::qWait(3000);
    if (mode == WindowMode::Maximised) QCoro::waitFor(WindowManager::maximize());
    else if (mode == WindowMode::FullScreen) QCoro::waitFor(WindowManager::setFullScreen(true));
    if (mode != WindowMode::Normal) {
        const bool changed = QTest::qWaitFor(
            [&] { return mode == WindowMode::Maximised ? window->isMaximized() : window->isFullScreen(); }, 10000);
        QTest::qWait(2000);
        std::printf("window %s %dx%d%s\n", modeName.constData(), window->width(), window->height(),
                    changed ? "" : " (the desktop did not change it)");
    }
    Viewer viewer(app, window, seed, mode);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &viewer.m_sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &viewer.m_sink, "open");
    viewer.run(qint64(minutes * 60000));
    std::fflush(stdout);
    std::_Exit(0);
}

#include "bench_soak_client.moc"
