#include "platform/window_manager.h"
#include "player/control/media_player_helper.h"
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/control/vora_volume_bar.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_popup.h"
#include "player/widget/player_sidebar_common.h"
#include "player/widget/player_view.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "player/widget/sticky_section_list.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_progress_bar.h"
#include "player/widget/vora_video_view.h"
#include "player_window_fixture.h"
#include "screen_reader.h"
#include "test_env.h"
#include "tools/storages.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

// The player page with the keyboard alone, on a display of its own (the window stays the active
// one, so keys reach the page's shortcuts as the desktop delivers them).
class TestWindowKeysPlayer : public PlayerWindowFixture {
    Q_OBJECT
    static QWidget* focused() { return window()->focusWidget(); }
    static QString nameOf(const QWidget* w) { return w ? w->accessibleName() : QStringLiteral("<none>"); }
    // Tab until `stop` has the keyboard (a round of the page at most).
    static bool tabTo(const QWidget* stop)
    {
        for (int i = 0; i < 80 && focused() != stop; ++i) press(Qt::Key_Tab);
        return focused() == stop;
    }
    // Tab until the stop named `name` has the keyboard (a round of the page at most).
    static void tabTo(const QString& name)
    {
        for (int i = 0; i < 80 && nameOf(focused()) != name; ++i) press(Qt::Key_Tab);
    }

    // Opens the page by the home page's way in and waits until the video plays with its side
    // panel filled; then pauses it (the clip is short: it would end and move on meanwhile).
    VoraPlayerScreen* play(VoraPlayerPage** pageOut)
    {
        PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("31415926"), QStringLiteral("10058421"),
                                            QStringLiteral("2"));
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait);
            QTRY_VERIFY_WITH_TIMEOUT((screen = page->playerView()->screen()), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(screen->videoView() && screen->videoView()->framesDrawn() > 0, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(
                screen->mediaPlayerHelper() && screen->mediaPlayerHelper()->value().isPlaying, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(grid(page) && !grid(page)->cells().empty(), kWait);
            QTest::mouseClick(screen->playerView()->controlBar()->playPauseButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->mediaPlayerHelper()->value().isPlaying, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(focused() == page, kWait);
        }();
        *pageOut = page;
        return QTest::currentTestFailed() ? nullptr : screen;
    }
    static SidebarGridView* grid(VoraPlayerPage* page)
    {
        auto* common = qobject_cast<PlayerSidebarCommon*>(page->sideBar()->pageView());
        return common ? common->gridView() : nullptr;
    }
    // Whether `w` shows whole inside the scrolling list around it, clear of the header pinned
    // over the list's top.
    static bool inSight(const QWidget* w)
    {
        const StickySectionList* list = nullptr;
        for (const QWidget* p = w ? w->parentWidget() : nullptr; p && !list; p = p->parentWidget())
            list = qobject_cast<const StickySectionList*>(p);
        if (!list) return false;
        const QRect at(w->mapTo(list->viewport(), QPoint(0, 0)), w->size());
        const QWidget* pinned = list->pinnedHeader();
        const int top = pinned && pinned->isVisible() ? pinned->geometry().bottom() + 1 : 0;
        return list->viewport()->rect().contains(at) && at.top() >= top;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        startWindow(QSize(1100, 640));
    }
    void cleanupTestCase() { delete window(); }
    void init() { freshHome(); }
    void cleanup() { dropPages(); }

    // Tab and Shift+Tab visit every control of the page as it is read, each named; the page
    // itself (the picture) closes the round. Full screen and the hidden side panel leave the
    // panel's controls out and bring the header over the picture.
    void walk_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("stops");
        const QStringList bar{QStringLiteral("播放进度"), QStringLiteral("播放"), QStringLiteral("倍速"),
                              QStringLiteral("标清"), QStringLiteral("选集"), QStringLiteral("音量")};
        QTest::newRow("windowed") << QStringLiteral("windowed")
                                  << (QStringList{QStringLiteral("打开主界面")} + bar +
                                      QStringList{QStringLiteral("全屏"), QStringLiteral("收起侧栏"),
                                                  // the side panel, top to bottom
                                                  QStringLiteral("山河故人录"), QStringLiteral("收藏"),
                                                  QStringLiteral("开通会员 独播好剧抢先看"), QStringLiteral("选集"),
                                                  QStringLiteral("选集：1"), QStringLiteral("周边视频"),
                                                  QStringLiteral("山河故人录 幕后花絮：沈清歌练剑"),
                                                  QStringLiteral("山河故人录 主演专访"),
                                                  QStringLiteral("山河故人录 片尾曲MV《故人归》"),
                                                  QStringLiteral("猜你喜欢"), QStringLiteral("长安夜雨 第1集"),
                                                  QStringLiteral("锦瑟年华"), QStringLiteral("雪落江湖 第1集"),
                                                  QStringLiteral("热播好剧"), QStringLiteral("烟雨江南"),
                                                  QStringLiteral("银汉长灯"), QStringLiteral("浮生若梦"),
                                                  QStringLiteral("编辑精选"), QStringLiteral("北境之王")});
        QTest::newRow("full screen") << QStringLiteral("full screen")
                                     << (QStringList{QStringLiteral("打开主界面")} + bar +
                                         QStringList{QStringLiteral("退出全屏"), QStringLiteral("展开侧栏")});
        QTest::newRow("side panel hidden") << QStringLiteral("side panel hidden")
                                           << (QStringList{QStringLiteral("打开主界面")} + bar +
                                               QStringList{QStringLiteral("全屏"), QStringLiteral("展开侧栏")});
    }
    void walk()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, stops);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        if (layout == QLatin1String("full screen")) {
            press(Qt::Key_F);
            QTRY_VERIFY_WITH_TIMEOUT(page->scope().uiController->isFullScreen() && window()->isFullScreen(), kWait);
        } else if (layout == QLatin1String("side panel hidden")) {
            // By keys too: Enter on 收起侧栏.
            QVERIFY(tabTo(screen->playerView()->sidebarButton()->button()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!page->scope().sidebarVisibility->visible, kWait);
            QCOMPARE(nameOf(focused()), QStringLiteral("展开侧栏"));
            QVERIFY(tabTo(page));
        }
        QCOMPARE(focused(), page);

        QStringList seen;
        for (int i = 0; i <= stops.size(); ++i) {
            press(Qt::Key_Tab);
            if (focused() == page) break;
            seen << nameOf(focused());
        }
        QCOMPARE(seen, stops);
        QCOMPARE(focused(), page);
        QStringList back;
        for (int i = 0; i <= stops.size(); ++i) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            if (focused() == page) break;
            back.prepend(nameOf(focused()));
        }
        QCOMPARE(back, stops);
    }

    // In the episode grid the arrows move a focused cell (never seeking or changing the volume),
    // Home and End go to its ends, an arrow with no cell that way goes on to the panel's next
    // control or stays, and Enter plays the focused episode.
    void arrowsInTheEpisodeGrid()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        const QPointer<SidebarGridView> cells = grid(page);
        const int count = int(cells->cells().size());
        QVERIFY2(count > 6, "the album's grid has a second row");
        QVERIFY(tabTo(cells));
        // The keyboard starts on the playing episode, if the grid shows it.
        int playing = -1;
        for (int i = 0; i < count; ++i)
            if (cells->cells()[size_t(i)].isSelected) playing = i;
        QCOMPARE(cells->focusedCell(), std::max(playing, 0));
        press(Qt::Key_Home);
        QCOMPARE(cells->focusedCell(), 0);
        const qint64 seekAt = main->value().wantseekto;
        const double volume = main->value().volume;

        press(Qt::Key_Right);
        QCOMPARE(cells->focusedCell(), 1);
        QCOMPARE(nameOf(cells), QStringLiteral("选集：") + cells->cells()[1].title);
        press(Qt::Key_Down);
        QCOMPARE(cells->focusedCell(), 1 + SidebarGridView::kColumns);
        press(Qt::Key_Left);
        QCOMPARE(cells->focusedCell(), SidebarGridView::kColumns);
        press(Qt::Key_Left); // the row's first: nothing further left, nothing else happens
        QCOMPARE(cells->focusedCell(), SidebarGridView::kColumns);
        QCOMPARE(focused(), cells);
        press(Qt::Key_Up);
        QCOMPARE(cells->focusedCell(), 0);
        press(Qt::Key_End);
        QCOMPARE(cells->focusedCell(), count - 1);
        press(Qt::Key_Home);
        QCOMPARE(cells->focusedCell(), 0);
        QCOMPARE(main->value().wantseekto, seekAt);
        QCOMPARE(main->value().volume, volume);
        QVERIFY(!screen->playerView()->controlBar()->isVolumeBarShowing());

        // Up from the first row: the section's header above; Down again: the grid where it was.
        press(Qt::Key_Up);
        QCOMPARE(nameOf(focused()), QStringLiteral("选集"));
        QVERIFY(focused() != screen->playerView()->controlBar()->episodesButton());
        press(Qt::Key_Down);
        QCOMPARE(focused(), cells);
        QCOMPARE(cells->focusedCell(), 0);
        // Down from the last row: the next section.
        press(Qt::Key_End);
        press(Qt::Key_Down);
        QCOMPARE(nameOf(focused()), QStringLiteral("周边视频"));
        press(Qt::Key_Down);
        QCOMPARE(nameOf(focused()), QStringLiteral("山河故人录 幕后花絮：沈清歌练剑"));
        QCOMPARE(main->value().wantseekto, seekAt);
        QCOMPARE(main->value().volume, volume);

        // Enter plays the focused episode inside the page.
        QVERIFY(tabTo(cells));
        press(Qt::Key_Home);
        const int other = playing == 1 ? 2 : 1;
        for (int i = 0; i < other; ++i) press(Qt::Key_Right);
        const QString vid = cells->cells()[size_t(other)].vid;
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(page->scope().viewModel->vid.value_or(QString()), vid, kWait);
        QCOMPARE(nav->top(), page);
        // The panel is rebuilt for the new episode: the keyboard stays on the chosen cell, and
        // Esc still goes home from there.
        // (The new episode plays on: at its end the next album replaces the page.)
        const QPointer<VoraPlayerPage> kept(page);
        QTRY_VERIFY_WITH_TIMEOUT(kept && grid(kept) && grid(kept) != cells.data(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(kept && focused() == grid(kept), kWait);
        QCOMPARE(grid(kept)->focusedCell(), other);
        QVERIFY(grid(kept)->cells()[size_t(other)].isSelected);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!kept || nav->top() != kept.data(), kWait);
        QCOMPARE(nav->top(), home);
    }

    // A video chosen in the side panel by Enter leaves the keyboard on a stop of the panel that
    // shows its outline: the chosen row in the list rebuilt for it (a video of the album, played
    // in the page), or the list it was chosen from in the panel of the page that replaced this
    // one (another album); never on nothing, nor on the picture.
    void choosingAVideoKeepsTheKeyboardInThePanel_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("lands");
        QTest::newRow("周边视频, in the page") << QStringLiteral("山河故人录 主演专访") << false
                                            << QStringLiteral("山河故人录 主演专访");
        QTest::newRow("周边视频's last, in the page") << QStringLiteral("山河故人录 片尾曲MV《故人归》") << false
                                                   << QStringLiteral("山河故人录 片尾曲MV《故人归》");
        // (The stand-in's card for the new album recommends the same videos: the row is there again.)
        QTest::newRow("猜你喜欢, another album") << QStringLiteral("锦瑟年华") << true << QStringLiteral("锦瑟年华");
        QTest::newRow("猜你喜欢's last, another album") << QStringLiteral("雪落江湖 第1集") << true
                                                   << QStringLiteral("雪落江湖 第1集");
    }
    void choosingAVideoKeepsTheKeyboardInThePanel()
    {
        QFETCH(QString, row);
        QFETCH(bool, replaced);
        QFETCH(QString, lands);
        VoraPlayerPage* page = nullptr;
        QVERIFY(play(&page));
        const QPointer<VoraPlayerPage> first(page);
        tabTo(row);
        QCOMPARE(nameOf(focused()), row);
        const QString vid = static_cast<SidebarListItem*>(focused())->args().vid;
        press(Qt::Key_Return);
        VoraPlayerPage* now = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((now = qobject_cast<VoraPlayerPage*>(nav->top())) &&
                                     now->scope().viewModel->vid.value_or(QString()) == vid,
                                 kWait);
        QCOMPARE(now != first.data(), replaced);
        // In the page: once the list is rebuilt for the chosen row, which it marks.
        const auto chosenRowMarked = [] {
            auto* item = qobject_cast<SidebarListItem*>(focused());
            return item && item->args().isSelected;
        };
        if (!replaced) QTRY_VERIFY_WITH_TIMEOUT(chosenRowMarked(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(nameOf(focused()), lands, kWait);
        QVERIFY(now->sideBar()->isAncestorOf(focused()));
        QVERIFY(focused()->isVisible());
        QVERIFY(KeyFocus::ringShown(focused()));
        // Scrolled into sight in the list built anew (which would show from its top).
        QTRY_VERIFY2_WITH_TIMEOUT(inSight(focused()), qPrintable(nameOf(focused())), kWait);
        QVERIFY(QRect(QPoint(0, 0), window()->size())
                    .contains(QRect(focused()->mapTo(window(), QPoint(0, 0)), focused()->size())));
        // The next Tab goes on from there, not from the picture.
        press(Qt::Key_Tab);
        QVERIFY(now->sideBar()->isAncestorOf(focused()));
    }

    // Enter on the panel's title opens 简介 with the keyboard on its first stop (关闭), not on
    // the picture; 关闭 brings the keyboard back to the title.
    void introTakesTheKeyboardAndGivesItBack()
    {
        VoraPlayerPage* page = nullptr;
        QVERIFY(play(&page));
        const QString title = QStringLiteral("山河故人录");
        tabTo(title);
        QCOMPARE(nameOf(focused()), title);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(page->sideBar()->page() == sidepanel::Page::Intro, kWait);
        QCOMPARE(nameOf(focused()), QStringLiteral("关闭"));
        QVERIFY(page->sideBar()->pageView()->isAncestorOf(focused()));
        QVERIFY(KeyFocus::ringShown(focused()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(page->sideBar()->page() == sidepanel::Page::Common, kWait);
        QCOMPARE(nameOf(focused()), title);
        QVERIFY(page->sideBar()->pageView()->isAncestorOf(focused()));
        QVERIFY(KeyFocus::ringShown(focused()));
    }

    // Esc with 简介 open closes 简介, as it closes a pop-up, not the player: the keyboard inside it
    // goes back to the title it was opened from; elsewhere in the page it stays where it is.
    // Esc again goes back as ever.
    void escClosesTheIntroFirst_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("keyboard");
        QTest::newRow("by keys, keyboard on 关闭") << QStringLiteral("keys") << QStringLiteral("关闭");
        QTest::newRow("by keys, keyboard on the text") << QStringLiteral("keys") << QStringLiteral("简介");
        QTest::newRow("by a click, keyboard on the text") << QStringLiteral("mouse") << QStringLiteral("简介");
        QTest::newRow("by a click, then a click on the video") << QStringLiteral("mouse") << QStringLiteral("video");
    }
    void escClosesTheIntroFirst()
    {
        QFETCH(QString, opened);
        QFETCH(QString, keyboard);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        const QString title = QStringLiteral("山河故人录");
        PlayerPageSideBar* panel = page->sideBar();
        if (opened == QLatin1String("keys")) {
            tabTo(title);
            QCOMPARE(nameOf(focused()), title);
            press(Qt::Key_Return);
        } else {
            QWidget* header = nullptr;
            for (QWidget* w : KeyFocus::stopsIn(panel))
                if (w->accessibleName() == title) header = w;
            QVERIFY(header);
            QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        }
        QTRY_VERIFY_WITH_TIMEOUT(panel->page() == sidepanel::Page::Intro, kWait);
        if (keyboard == QLatin1String("video")) {
            QTest::mouseClick(screen->videoView(), Qt::LeftButton, {}, screen->videoView()->rect().center());
            QCOMPARE(focused(), page);
        } else {
            tabTo(keyboard);
            QCOMPARE(nameOf(focused()), keyboard);
            QVERIFY(panel->pageView()->isAncestorOf(focused()));
        }

        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(panel->page() == sidepanel::Page::Common, kWait);
        QCOMPARE(nav->top(), page);
        if (keyboard == QLatin1String("video")) {
            QCOMPARE(focused(), page);
            // The player's keys go on from there.
            press(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, kWait);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(nameOf(focused()), title, kWait);
            QVERIFY(panel->pageView()->isAncestorOf(focused()));
            QVERIFY(KeyFocus::ringShown(focused()));
        }
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), home.data(), kWait);
    }

    // A screen reader hears the picture's stop as the player, a focusable group by its name, not
    // a nameless filler.
    void screenReaderHearsThePlayer()
    {
        VoraPlayerPage* page = nullptr;
        QVERIFY(play(&page));
        QCOMPARE(heardOf(page), QStringLiteral("Grouping 播放器"));
        QVERIFY(QAccessible::queryAccessibleInterface(page)->state().focusable);
    }

    // After whatever the mouse did last in the page (a click on an episode of the grid, which
    // plays it, on the picture, on a button of the control bar) Space, the arrows, F and Esc are
    // the player's, whether or not a key went before the click; a choice by mouse leaves no
    // outline in the panel.
    void playerKeysActWhateverTheMouseDidLast_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("keyFirst");
        QTest::newRow("grid episode") << QStringLiteral("grid") << false;
        QTest::newRow("grid episode, Space before") << QStringLiteral("grid") << true;
        QTest::newRow("video") << QStringLiteral("video") << false;
        QTest::newRow("control bar button") << QStringLiteral("button") << false;
        QTest::newRow("control bar button, Space before") << QStringLiteral("button") << true;
    }
    void playerKeysActWhateverTheMouseDidLast()
    {
        QFETCH(QString, click);
        QFETCH(bool, keyFirst);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        const QPointer<VoraPlayerPage> kept(page);
        if (keyFirst) {
            press(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, kWait);
        }
        if (click == QLatin1String("grid")) {
            const QPointer<SidebarGridView> cells = grid(page);
            int other = -1;
            for (int i = 0; i < int(cells->cells().size()) && other < 0; ++i)
                if (!cells->cells()[size_t(i)].isSelected) other = i;
            QVERIFY(other >= 0);
            const QString vid = cells->cells()[size_t(other)].vid;
            const QPointer<MediaPlayerHelper> before = screen->mediaPlayerHelper();
            QTest::mouseClick(cells, Qt::LeftButton, {}, cells->cellRect(other).center());
            QTRY_COMPARE_WITH_TIMEOUT(page->scope().viewModel->vid.value_or(QString()), vid, kWait);
            // The panel rebuilt for it, and the new episode playing.
            QTRY_VERIFY_WITH_TIMEOUT(kept && grid(kept) && grid(kept) != cells.data() &&
                                         grid(kept)->cells()[size_t(other)].isSelected,
                                     kWait);
            QTRY_VERIFY_WITH_TIMEOUT(kept && (screen = kept->playerView()->screen()) && screen->mediaPlayerHelper() &&
                                         screen->mediaPlayerHelper() != before.data() && screen->videoView() &&
                                         screen->videoView()->framesDrawn() > 0 &&
                                         screen->mediaPlayerHelper()->value().isPlaying,
                                     kWait);
            QVERIFY(kept->sideBar()->keyboardSpot().isNull());
        } else if (click == QLatin1String("video")) {
            QTest::mouseClick(screen->videoView(), Qt::LeftButton, {}, screen->videoView()->rect().center());
        } else {
            QWidget* button = screen->playerView()->controlBar()->playPauseButton();
            const bool playing = screen->mediaPlayerHelper()->value().isPlaying;
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QTRY_COMPARE_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, !playing, kWait);
        }
        QVERIFY2(focused() && (focused() == page || page->isAncestorOf(focused())),
                 qPrintable(nameOf(focused())));
        QVERIFY(!KeyFocus::ringShown(focused()));
        MediaPlayerHelper* main = screen->mediaPlayerHelper();

        // Space, twice: the video plays and pauses (it ends paused).
        const bool playing = main->value().isPlaying;
        press(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(main->value().isPlaying, !playing, kWait);
        if (!playing) {
            press(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(!main->value().isPlaying, kWait);
        }
        // The arrows seek and change the volume.
        main->setVolume(50);
        const qint64 at = main->value().position;
        press(Qt::Key_Right);
        QCOMPARE(main->value().wantseekto, at + 5000);
        press(Qt::Key_Up);
        QCOMPARE(main->value().volume, 60.0);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(main->value().volume, 40.0);
        // F into full screen and out; Esc goes back.
        VoraPlayerUIController* ui = page->scope().uiController;
        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(ui->isFullScreen() && window()->isFullScreen(), kWait);
        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(!ui->isFullScreen() && !window()->isFullScreen(), kWait);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), home.data(), kWait);
    }

    // The arrows seek and change the volume while the keyboard is on nothing that uses them: the
    // picture, a button of the control bar, the seek bar; not on a control of the side panel.
    void arrowsActOnTheVideoOnlyWhenNothingUsesThem_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("video");
        QTest::newRow("picture") << QStringLiteral("播放器") << true;
        QTest::newRow("seek bar") << QStringLiteral("播放进度") << true;
        QTest::newRow("play button") << QStringLiteral("播放") << true;
        QTest::newRow("favourite") << QStringLiteral("收藏") << false;
        QTest::newRow("related video") << QStringLiteral("长安夜雨 第1集") << false;
    }
    void arrowsActOnTheVideoOnlyWhenNothingUsesThem()
    {
        QFETCH(QString, stop);
        QFETCH(bool, video);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        press(Qt::Key_Tab); // on the keyboard from here
        tabTo(stop);
        QCOMPARE(nameOf(focused()), stop);
        QWidget* holder = focused();
        main->setVolume(50);
        const qint64 at = main->value().position;

        press(Qt::Key_Right);
        press(Qt::Key_Up);
        if (video) {
            QCOMPARE(main->value().wantseekto, at + 5000);
            QCOMPARE(main->value().volume, 60.0);
            QCOMPARE(focused(), holder);
        } else {
            // They move through the panel instead.
            QCOMPARE(main->value().position, at);
            QCOMPARE(main->value().volume, 50.0);
            QVERIFY(!screen->playerView()->controlBar()->isVolumeBarShowing());
            QVERIFY(page->sideBar()->isAncestorOf(focused()));
            QVERIFY(focused() != holder);
        }
    }

    // Esc (not in full screen), BackSpace and Alt+Left go back to the page beneath, from wherever
    // the keyboard is in the page; a text field keeps its own BackSpace.
    void backKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("stop");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QString();
        QTest::newRow("BackSpace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << QString();
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << QString();
        QTest::newRow("Esc on a button") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringLiteral("音量");
        QTest::newRow("BackSpace in the grid") << int(Qt::Key_Backspace) << int(Qt::NoModifier)
                                               << QStringLiteral("选集：1");
        QTest::newRow("Alt+Left on a row") << int(Qt::Key_Left) << int(Qt::AltModifier) << QStringLiteral("锦瑟年华");
    }
    void backKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, stop);
        VoraPlayerPage* page = nullptr;
        QVERIFY(play(&page));
        if (!stop.isEmpty()) {
            tabTo(stop);
            QCOMPARE(nameOf(focused()), stop);
        }
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), home.data(), kWait);
        QVERIFY(!WindowManager::isFullScreen());
    }
    void textFieldKeepsBackSpace()
    {
        VoraPlayerPage* page = nullptr;
        QVERIFY(play(&page));
        auto* field = new QLineEdit(page->sideBar());
        field->setGeometry(10, 10, 200, 30);
        field->show();
        field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), kWait);
        press(Qt::Key_A);
        press(Qt::Key_B);
        press(Qt::Key_Backspace);
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(field->text(), QStringLiteral("a"));
        QCOMPARE(nav->top(), page);
        delete field;
    }

    // The speed and quality menus and the volume dialog open by keys with the keyboard inside;
    // the arrows move through them, Enter chooses, Esc closes; the keyboard goes back to the
    // button that opened them.
    void popupsByKeys()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();

        // 倍速: the keyboard starts on the speed playing; Esc closes and goes back.
        QVERIFY(tabTo(bar->speedButton()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isSpeedMenuShowing(), kWait);
        QCOMPARE(nameOf(focused()), QStringLiteral("1.0X"));
        press(Qt::Key_Down);
        QCOMPARE(nameOf(focused()), QStringLiteral("0.75X"));
        press(Qt::Key_Tab); // round the menu, never out of it
        QVERIFY(bar->speedMenu()->isAncestorOf(focused()));
        press(Qt::Key_Escape);
        QVERIFY(!bar->isSpeedMenuShowing());
        QCOMPARE(focused(), bar->speedButton());
        QCOMPARE(nav->top(), page);
        // Space opens it too; Up and Enter choose 1.25X.
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isSpeedMenuShowing(), kWait);
        press(Qt::Key_Up);
        QCOMPARE(nameOf(focused()), QStringLiteral("1.25X"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(main->value().playbackSpeed, 1.25, kWait);
        QVERIFY(!bar->isSpeedMenuShowing());
        QCOMPARE(focused(), bar->speedButton());
        // It shows the speed; a screen reader hears 倍速 and the speed besides.
        QCOMPARE(bar->speedButton()->text(), QStringLiteral("1.25X"));
        QCOMPARE(nameOf(focused()), QStringLiteral("倍速"));
        QTRY_COMPARE_WITH_TIMEOUT(focused()->accessibleDescription(), QStringLiteral("1.25X"), kWait);
        QVERIFY(!main->value().isPlaying); // Space was the menu's, not play/pause

        // The quality menu: on the quality playing.
        QVERIFY(tabTo(bar->qualityButton()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isQualityMenuShowing(), kWait);
        QVERIFY(bar->qualityMenu()->isAncestorOf(focused()));
        QVERIFY2(nameOf(focused()).contains(QStringLiteral("标清")), qPrintable(nameOf(focused())));
        press(Qt::Key_Escape);
        QVERIFY(!bar->isQualityMenuShowing());
        QCOMPARE(focused(), bar->qualityButton());

        // The volume dialog: the slider has the keyboard, 10 % a press, and stays while it does.
        main->setVolume(50);
        QVERIFY(tabTo(bar->volumeButton()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVolumeBarShowing(), kWait);
        QCOMPARE(focused(), bar->volumeBar()->slider());
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(main->value().volume, 60.0, kWait);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(main->value().volume, 40.0, kWait);
        QCOMPARE(main->value().wantseekto, 0); // no seek
        QTest::qWait(2 * VoraVolumeBar::kHideDelayMs);
        QVERIFY(bar->isVolumeBarShowing());
        press(Qt::Key_Escape);
        QVERIFY(!bar->isVolumeBarShowing());
        QCOMPARE(focused(), bar->volumeButton());
        QCOMPARE(nav->top(), page);
    }

    // In full screen the control bar fades when left alone, but not while the keyboard is in it;
    // once the keyboard leaves it, it fades again.
    void controlBarStaysWhileItHasTheKeyboard()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();
        VoraPlayerUIController* ui = page->scope().uiController;
        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(ui->isFullScreen(), kWait);
        QVERIFY(tabTo(bar->volumeButton()));
        QVERIFY(!page->scope().controllerVisibility->hideStuff());
        QTest::qWait(2 * ReziVevidozUdedovov::kHideDelayMs);
        QVERIFY(!page->scope().controllerVisibility->hideStuff());
        QVERIFY(bar->isHideTimerRunning());
        QVERIFY(tabTo(page));
        QTRY_VERIFY_WITH_TIMEOUT(page->scope().controllerVisibility->hideStuff(), kWait);
        // Esc in full screen leaves it first; the page stays.
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!ui->isFullScreen(), kWait);
        QCOMPARE(nav->top(), page);
    }
};

QTEST_MAIN(TestWindowKeysPlayer)
#include "tst_window_keys_player.moc"
