/*
 * Checks where VoraPlayerWithControls puts its parts inside the centred video box, which of its
 * overlays it shows, and how the loading view and side-panel tab follow setLayoutState.
 * setLayoutState picks a full layout, in which the bar, header and picture cover the box, or a
 * half layout, in which a 90-pixel bar sits under the picture. Each test builds its own player and
 * waits for the window to be exposed before reading geometry or visibility.
 */
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_paywall_views.h"
#include "player/widget/player_status_views.h"
#include "player/widget/vora_player_with_controls.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

// The player's video region: the two layouts, the overlay slot and the side-panel button.
class TestPlayerLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    // The layout is full in full screen or when the side panel is hidden. The lift is the gap from
    // the picture's bottom edge to the bottom overlay's bottom edge: 12 under the half layout's
    // bar, 102 in the full layout.
    void layouts_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("side");
        QTest::addColumn<bool>("fullLayout");
        QTest::addColumn<int>("lift");
        QTest::newRow("windowed, panel shown: half") << false << true << false << 12;
        QTest::newRow("windowed, panel hidden: full") << false << false << true << 102;
        QTest::newRow("full screen whatever the panel") << true << true << true << 102;
    }
    void layouts()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, side);
        QFETCH(bool, fullLayout);
        QFETCH(int, lift);
        VoraPlayerWithControls player;
        // With 660 / 1070 as the proportion, 770 wide gives 770 × 660 / 1070 ≈ 474.95, so the box
        // is 475 high and starts at (606 − 475) / 2 = 65.
        player.resize(770, 606);
        player.setBottomOverlay(new PlayerOverlayBottomTips(QStringLiteral("已为您切换至 蓝光 1080P")));
        player.setLayoutState(fullScreen, side, false, QSize(1070, 660));
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));

        // The box keeps the window's proportions: 770 wide gives 475 high, centred.
        const QRect box = player.layoutBox();
        QCOMPARE(box.size(), QSize(770, 475));
        QCOMPARE(box.top(), (606 - 475) / 2);
        QCOMPARE(player.isFullLayout(), fullLayout);
        const QRect bar = player.controlBar()->geometry();
        const QRect picture = player.pictureRegion();
        if (fullLayout) {
            QCOMPARE(bar, box); // over the picture, hover area included
            QCOMPARE(picture, box);
        } else {
            // QRect::bottom() is the last row, so the +1 gives the exclusive edge. Worked: box top
            // 65 and height 475 give bottom 539, so the bar starts at 540 − 90 = 450.
            QCOMPARE(bar, QRect(box.left(), box.bottom() + 1 - 90, box.width(), 90));
            QCOMPARE(picture.bottom() + 1, bar.top());
        }
        QCOMPARE(player.header()->isVisible(), fullLayout);
        QWidget* bottom = player.bottomOverlay();
        QVERIFY(bottom->isVisible());
        // Both edges are made exclusive with +1, so the difference is the gap in pixels.
        QCOMPARE(picture.bottom() + 1 - (bottom->geometry().bottom() + 1), lift);
        // The side-panel tab sits at the right edge, centred.
        QCOMPARE(player.sidebarButton()->geometry().right(), picture.right());
        QCOMPARE(player.sidebarButton()->size(), QSize(29, 75));
    }

    // Overlays rank error over centre over bottom: shownOverlay reports the highest one set,
    // whether or not the player is shown yet.
    void overlayPriority()
    {
        VoraPlayerWithControls player;
        player.resize(800, 500);
        player.setLayoutState(false, false, false, QSize(800, 500));
        player.setBottomOverlay(new PlayerOverlayBottomTips(QStringLiteral("tip")));
        QCOMPARE(player.shownOverlay(), player.bottomOverlay());
        player.setCenterOverlay(new QWidget);
        QCOMPARE(player.shownOverlay(), player.centerOverlay());
        player.setErrorOverlay(new VoraPlayerError(OvPlayMPErrorType::OvMPErrorMovieAvailableCoreError, false));
        QCOMPARE(player.shownOverlay(), player.errorOverlay());
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QVERIFY(player.errorOverlay()->isVisible());
        QVERIFY(!player.centerOverlay()->isVisible());
        QVERIFY(!player.bottomOverlay()->isVisible());
        // Clearing the error shows the paywall again; replacing deletes the old overlay.
        QPointer<QWidget> error = player.errorOverlay();
        player.setErrorOverlay(nullptr);
        // QTRY_VERIFY polls the event loop, so the old error overlay may be deleted later, not
        // inside setErrorOverlay; the QPointer goes null once it is destroyed.
        QTRY_VERIFY(!error);
        // The centre overlay still outranks the bottom one, so it takes over once the error is
        // gone.
        QVERIFY(player.centerOverlay()->isVisible());
    }

    void loadingAndSidebarButton()
    {
        VoraPlayerWithControls player;
        player.resize(800, 500);
        // The third flag decides the loading view: true shows it, and false at the next call hides
        // it again.
        player.setLayoutState(false, true, true, QSize(800, 500));
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QVERIFY(player.loadingView()->isVisible());
        player.setLayoutState(false, true, false, QSize(800, 500));
        QVERIFY(!player.loadingView()->isVisible());

        // With the panel shown the tab carries the close image. The click only emits
        // sidebarToggleClicked; the image changes only when setLayoutState reports the panel
        // hidden.
        QCOMPARE(player.sidebarButton()->button()->image(), QStringLiteral("assets/images/vora_sidebar_close_btn.png"));
        QSignalSpy toggle(&player, &VoraPlayerWithControls::sidebarToggleClicked);
        QTest::mouseClick(player.sidebarButton()->button(), Qt::LeftButton);
        QCOMPARE(toggle.count(), 1);
        player.setLayoutState(false, false, false, QSize(800, 500));
        QCOMPARE(player.sidebarButton()->button()->image(), QStringLiteral("assets/images/vora_sidebar_open_btn.png"));
    }
};

QTEST_MAIN(TestPlayerLayout)
#include "tst_player_layout.moc"
