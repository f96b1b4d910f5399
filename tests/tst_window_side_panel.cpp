#include "player/control/media_player_helper.h"
#include "player/control/mpv_player.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "base/player_seams.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_sidebar_common.h"
#include "player/widget/player_view.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/vora_video_view.h"
#include "test_env.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QTest>

namespace {
constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers
const QString kPid = QStringLiteral("10086521");
} // namespace

// The side panel in the real page on a real display: a click on an episode cell plays that episode.
class TestWindowSidePanel : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    std::unique_ptr<Navigator> nav;
    QPointer<QWidget> home;

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        server = testenv::startStandinForPlayback();
        QVERIFY(server);
        Storages::remove("userCenterUserInfo");
    }
    void init()
    {
        nav = testenv::shownNavigator({1280, 720}, home);
        QVERIFY(nav);
    }
    void cleanup()
    {
        nav.reset();
        QTRY_COMPARE_WITH_TIMEOUT(MpvPlayer::liveCount(), 0, kWait);
    }

    void clickOnAnEpisodeCellPlaysIt()
    {
        PlayerPageHelper::enterInPlayerPage(home, QStringLiteral("27730003"), kPid, QStringLiteral("2"));
        VoraPlayerPage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<VoraPlayerPage*>(nav->top())), kWait);
        VoraPlayerScreen* screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = page->playerView()->screen()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(screen->videoView()->framesDrawn() > 0, kWait);

        // The common view's episode window, with the playing episode marked.
        SidebarGridView* grid = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((grid = [&]() -> SidebarGridView* {
                                     auto* common = qobject_cast<PlayerSidebarCommon*>(page->sideBar()->pageView());
                                     return common ? common->gridView() : nullptr;
                                 }()),
                                 kWait);
        QVERIFY(grid->isVisible());
        int target = -1;
        for (int i = 0; i < int(grid->cells().size()); ++i) {
            if (grid->cells()[size_t(i)].isSelected) QCOMPARE(grid->cells()[size_t(i)].vid, QString("27730003"));
            if (grid->cells()[size_t(i)].vid == QLatin1String("27730005")) target = i;
        }
        QVERIFY(target >= 0);

        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(target).center());

        // The same page plays episode 5: the pipeline switches in place and the new player draws.
        PlayerViewModel* vm = page->scope().viewModel;
        QCOMPARE(vm->vid, std::optional<QString>("27730005"));
        QCOMPARE(nav->top(), page);
        QTRY_VERIFY_WITH_TIMEOUT(vm->playItem->vid == std::optional<QString>("27730005") && !vm->playItem->playUrl.isEmpty(),
                                 kWait);
        // A second main player: the stand-in serves one clip for every episode, so the address alone
        // does not tell the switch happened.
        QTRY_COMPARE_WITH_TIMEOUT(screen->mainPlayersMade(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(page->playerView()->screen() && page->playerView()->screen()->mediaPlayerHelper() &&
                                     page->playerView()->screen()->mediaPlayerHelper()->dataSource() ==
                                         vm->playItem->playUrl &&
                                     page->playerView()->screen()->mediaPlayerHelper()->value().isPlaying,
                                 kWait);

        // The panel follows: episode 5 is the marked cell now.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            auto* common = qobject_cast<PlayerSidebarCommon*>(page->sideBar()->pageView());
            if (!common || !common->gridView()) return false;
            for (const GridCell& cell : common->gridView()->cells())
                if (cell.isSelected) return cell.vid == QLatin1String("27730005");
            return false;
        }(), kWait);
    }
};

QTEST_MAIN(TestWindowSidePanel)
#include "tst_window_side_panel.moc"
