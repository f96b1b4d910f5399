/*
 * Tests drive a ReziVevidozUdedovov control bar that fills a 1054x600 window: a ControlBarState
 * goes in through setState, and the tests read back geometry, texts, images, colours, popup menus,
 * the volume dialog, the hide timer and what an AccessibilityRecorder hears. Each test builds its
 * own Fixture, so no bar state carries over between tests. The recorder's static change lists are
 * cleared just before a step, so a check only sees the notifications that step caused. Speed and
 * quality menus are opened by clicking their buttons and waited on with QTRY_VERIFY, while the
 * volume dialog is checked straight after its click.
 */
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/control/vora_volume_bar.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_popup.h"
#include "player/widget/vora_progress_bar.h"
#include "screen_reader.h"
#include "test_env.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// The colour these tests expect for the selected menu row and for a speed or quality button while
// its menu is open.
const QColor kAccent(0xE9, 0x18, 0x08);

// The window is the bar's parent, so it deletes the bar unless a test deletes it first; a QObject
// deleted early removes itself from its parent, so the window's later teardown does not delete it
// twice.
struct Fixture {
    QWidget window;
    // Owned by window through the parent pointer passed at construction.
    ReziVevidozUdedovov* bar;
    // The state is applied before show, so the first layout already reflects it; an empty brace
    // state uses ControlBarState's default members.
    explicit Fixture(ControlBarState state = {})
    {
        window.resize(1054, 600);
        bar = new ReziVevidozUdedovov(&window);
        // The bar covers the whole window, so its coordinates equal the window's;
        // layoutFollowsState expects the 90-pixel strip at y = 600 - 90 = 510.
        bar->setGeometry(0, 0, 1054, 600);
        bar->setState(state);
        window.show();
        // A constructor cannot use QVERIFY, so a window that is never exposed only logs a warning
        // and the later visibility checks are where such a run fails.
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
};

// Clicks 3 pixels in from the left edge at half height, so even a narrow text or button receives
// the press inside its bounds.
void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, widget->height() / 2)); }

// Finds a menu row by its object name among the popup's descendants, such as "speed_1.25" or
// "quality_标清"; bar is not used, and a null popup yields nullptr.
template <typename T> T* menuItem(ReziVevidozUdedovov* bar, PlayerPopup* popup, const QString& name)
{
    Q_UNUSED(bar);
    return popup ? popup->findChild<T*>(name) : nullptr;
}

} // namespace

// The control bar: texts, menus, the volume dialog and the one hide timer.
class TestPlayerControlBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test in this class.
    void initTestCase() { testenv::init(); }

    void layoutFollowsState()
    {
        ControlBarState state;
        state.positionMs = 65000;
        // 65000 ms is 65 s, shown as "01:05"; 3725000 ms is 3725 s, that is 1 h 2 min 5 s, so the
        // duration switches to the hour form "01:02:05" and its label is wider (58 against 40).
        state.durationMs = 3725000;
        state.isPlaying = true;
        Fixture f(state);
        QCOMPARE(f.bar->strip()->geometry(), QRect(0, 600 - 90, 1054, 90));
        QCOMPARE(f.bar->positionText()->text(), QStringLiteral("01:05"));
        QCOMPARE(f.bar->positionText()->width(), 40);
        QCOMPARE(f.bar->durationText()->text(), QStringLiteral("01:02:05"));
        QCOMPARE(f.bar->durationText()->width(), 58);
        // isPlaying set, so the button offers pause.
        QCOMPARE(f.bar->playPauseButton()->image(), QStringLiteral("assets/images/vora_pause_btn.png"));
        // Until its menu has been opened, the speed button shows 倍速 rather than the speed.
        QCOMPARE(f.bar->speedButton()->text(), QStringLiteral("倍速"));
        QVERIFY(f.bar->episodesButton()->isVisible());

        // The table style has no episodes button; a paywall hides the whole strip.
        state.episodeStyle = MovieShowStyle::MovieShowWithTable;
        state.hiddenControlBar = true;
        // A volume of 0 swaps the volume button to the mute image.
        state.volume = 0;
        f.bar->setState(state);
        QVERIFY(!f.bar->episodesButton()->isVisible());
        QVERIFY(!f.bar->strip()->isVisible());
        QCOMPARE(f.bar->volumeButton()->image(), QStringLiteral("assets/images/vora_mute_btn.png"));

        // Without a next video the button is inert.
        QSignalSpy next(f.bar, &ReziVevidozUdedovov::nextClicked);
        // The strip is shown again first, since the next button sits inside it and a hidden widget
        // takes no click.
        state.hiddenControlBar = false;
        f.bar->setState(state);
        // hasNext is still at its default here, and the click emits nothing.
        click(f.bar->nextButton());
        QCOMPARE(next.count(), 0);
        state.hasNext = true;
        f.bar->setState(state);
        click(f.bar->nextButton());
        QCOMPARE(next.count(), 1);
    }

    // The bar fades only in full screen, 5 s after the last pointer movement; one timer.
    void hideTimerInFullScreenOnly()
    {
        // Default state is windowed, so the first expiry must leave the bar alone.
        Fixture f;
        QSignalSpy hide(f.bar, &ReziVevidozUdedovov::hideStuffChanged);
        f.bar->startHideTimer();
        // Starting twice restarts the one timer; a second stacked timer would emit a second
        // hideStuffChanged in the full-screen half.
        f.bar->startHideTimer(); // restarted, not stacked
        // Waits up to 15 s for the timer to run out by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!f.bar->isHideTimerRunning(), 15000);
        QCOMPARE(hide.count(), 0); // windowed: the expiry changes nothing
        QCOMPARE(f.bar->stripOpacity(), 1.0);

        ControlBarState full;
        full.isFullScreen = true;
        f.bar->setState(full);
        f.bar->startHideTimer();
        f.bar->startHideTimer();
        // Two starts still give exactly one hideStuffChanged, and its argument true means hide.
        QVERIFY(hide.wait(15000));
        QCOMPARE(hide.count(), 1);
        QCOMPARE(hide.last().at(0).toBool(), true);
        // The opacity reaches 0 through an animation, hence the wait rather than a plain compare.
        QTRY_COMPARE_WITH_TIMEOUT(f.bar->stripOpacity(), 0.0, 5000);
        QVERIFY(!f.bar->isHideTimerRunning());

        // A pointer move over the hover area shows it again and restarts the timer.
        QTest::mouseMove(f.bar, QPoint(500, 300));
        // The move emits hideStuffChanged(false) at once, before the fade back to 1.0 finishes.
        QCOMPARE(hide.last().at(0).toBool(), false);
        QVERIFY(f.bar->isHideTimerRunning());
        QTRY_COMPARE_WITH_TIMEOUT(f.bar->stripOpacity(), 1.0, 5000);

        // A seek drag keeps the bar up until it ends, then the timer runs again.
        QTest::mousePress(f.bar->progressBar(), Qt::LeftButton, {}, QPoint(10, 5));
        QTest::mouseMove(f.bar->progressBar(), QPoint(80, 5));
        // While the seek drag is in progress the hide timer is stopped.
        QVERIFY(!f.bar->isHideTimerRunning());
        QTest::mouseRelease(f.bar->progressBar(), Qt::LeftButton, {}, QPoint(80, 5));
        // Releasing the drag starts the timer again.
        QVERIFY(f.bar->isHideTimerRunning());

        // Gone with the bar: nothing fires afterwards.
        delete f.bar;
        // Letting the event loop run after the deletion makes any timer or animation still tied to
        // the bar fire here, inside the test.
        QTest::qWait(50);
    }

    void speedMenu()
    {
        ControlBarState state;
        // Default playbackSpeed, so the 1.0X row is the selected one.
        Fixture f(state);
        QSignalSpy chosen(f.bar, &ReziVevidozUdedovov::speedChosen);
        click(f.bar->speedButton());
        QTRY_VERIFY(f.bar->isSpeedMenuShowing());
        QCOMPARE(f.bar->speedSelectedItem(), QStringLiteral("1.0X"));
        QCOMPARE(f.bar->speedButton()->color(), kAccent);
        // Six speed rows at 34 pixels each give the 204-pixel panel height (6 x 34 = 204).
        QCOMPARE(f.bar->speedMenu()->panel()->size(), QSize(98, 204));
        auto* normal = menuItem<PlayerHoverText>(f.bar, f.bar->speedMenu(), QStringLiteral("speed_1.0"));
        QVERIFY(normal);
        QCOMPARE(normal->color(), kAccent);
        QCOMPARE(menuItem<PlayerHoverText>(f.bar, f.bar->speedMenu(), QStringLiteral("speed_3.0"))->color(),
                 QColor(Qt::white));

        // Choosing a row emits speedChosen once with the value, closes the menu and shows "1.25X"
        // on the button in white.
        click(menuItem<PlayerHoverText>(f.bar, f.bar->speedMenu(), QStringLiteral("speed_1.25")));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.last().at(0).toDouble(), 1.25);
        QVERIFY(!f.bar->isSpeedMenuShowing());
        QCOMPARE(f.bar->speedButton()->text(), QStringLiteral("1.25X"));
        QCOMPARE(f.bar->speedButton()->color(), QColor(Qt::white));

        // Opened again at 1.25 the row 1.25 is the red one; a click outside closes without a choice.
        state.playbackSpeed = 1.25;
        // The state still holds 1.0 until here; only setState moves the highlight to the 1.25 row.
        f.bar->setState(state);
        click(f.bar->speedButton());
        QTRY_VERIFY(f.bar->isSpeedMenuShowing());
        QCOMPARE(menuItem<PlayerHoverText>(f.bar, f.bar->speedMenu(), QStringLiteral("speed_1.25"))->color(), kAccent);
        // The click lands on the popup itself rather than on a row, which closes it without
        // emitting speedChosen.
        QTest::mouseClick(f.bar->speedMenu(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!f.bar->isSpeedMenuShowing());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(f.bar->speedButton()->color(), QColor(Qt::white));
    }

    // A screen reader hears the speed and quality texts as menu buttons, open or closed, and the
    // rows of their menus as items, the one playing checked.
    void screenReaderHearsTheMenus()
    {
        AccessibilityRecorder reader;
        // Speed 1.25 and quality SD decide which row of each menu is reported as checked.
        ControlBarState state;
        state.playbackSpeed = 1.25;
        state.codeType = VideoCodeType::VIDEO_CODE_SD;
        // Two supported qualities give the quality menu two rows.
        state.supportBitrate = {VideoCodeType::VIDEO_CODE_HD, VideoCodeType::VIDEO_CODE_SD};
        Fixture f(state);
        // told() checks that a state change with this expanded flag was reported for the button.
        QAccessible::State expanded;
        expanded.expanded = true;
        for (auto* text : {f.bar->speedButton(), f.bar->qualityButton()}) {
            const bool speed = text == f.bar->speedButton();
            // 倍速 by its name whatever it shows, the quality by what plays.
            const QString name = speed ? QStringLiteral("倍速") : text->text();
            QCOMPARE(heardOf(text), "ButtonMenu " + name + " hasPopup expandable collapsed");
            // Cleared so told() below only sees the change caused by opening this menu.
            AccessibilityRecorder::stateChanges.clear();
            const auto showing = [&] { return speed ? f.bar->isSpeedMenuShowing() : f.bar->isQualityMenuShowing(); };
            click(text);
            QTRY_VERIFY(showing());
            PlayerPopup* menu = speed ? f.bar->speedMenu() : f.bar->qualityMenu();
            QCOMPARE(heardOf(text), "ButtonMenu " + name + " hasPopup expandable expanded");
            QVERIFY(AccessibilityRecorder::told(text, expanded));
            QStringList rows;
            // Direct children only, so each row counts once and its nested children are not heard
            // as rows; the order matches the expected list, speeds from 3.0X down to 0.75X.
            for (QWidget* row : menu->panel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                rows << heardOf(row);
            const QStringList expected = speed
                ? QStringList{"MenuItem 3.0X checkable", "MenuItem 2.0X checkable", "MenuItem 1.5X checkable",
                              "MenuItem 1.25X checkable checked", "MenuItem 1.0X checkable",
                              "MenuItem 0.75X checkable"}
                : QStringList{"MenuItem 高清 480P checkable", "MenuItem 标清 checkable checked"};
            QCOMPARE(rows, expected);
            // Cleared again so the closing notification is checked on its own.
            AccessibilityRecorder::stateChanges.clear();
            QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(5, 5));
            QTRY_VERIFY(!showing());
            QCOMPARE(heardOf(text), "ButtonMenu " + name + " hasPopup expandable collapsed");
            QVERIFY(AccessibilityRecorder::told(text, expanded));
        }
    }

    // 倍速 keeps its name once its menu has shown the speed in its place: the speed playing is
    // what it says besides, told when it changes.
    void screenReaderHearsTheSpeedByItsName()
    {
        AccessibilityRecorder reader;
        // Default speed 1.0, so the description starts as "1.0X".
        Fixture f;
        PlayerHoverText* speed = f.bar->speedButton();
        QCOMPARE(heardOf(speed), QString("ButtonMenu 倍速 hasPopup expandable collapsed"));
        const auto description = [speed] {
            return QAccessible::queryAccessibleInterface(speed)->text(QAccessible::Description);
        };
        QCOMPARE(description(), QString("1.0X"));
        click(speed);
        QTRY_VERIFY(f.bar->isSpeedMenuShowing());
        // Once the menu has been shown, the button's visible text is the speed, yet its accessible
        // name stays 倍速.
        QCOMPARE(speed->text(), QString("1.0X"));
        QCOMPARE(heardOf(speed), QString("ButtonMenu 倍速 hasPopup expandable expanded"));
        click(menuItem<PlayerHoverText>(f.bar, f.bar->speedMenu(), QStringLiteral("speed_1.5")));
        // Choosing a row only emits speedChosen; the text and description change only when the
        // player's state below carries the new speed.
        QVERIFY(!f.bar->isSpeedMenuShowing());
        // The player takes the speed on.
        ControlBarState state;
        state.playbackSpeed = 1.5;
        // Cleared just before setState, so the contains check proves this state change told the
        // reader the new description.
        AccessibilityRecorder::descriptionChanges.clear();
        f.bar->setState(state);
        QCOMPARE(speed->text(), QString("1.5X"));
        QCOMPARE(heardOf(speed), QString("ButtonMenu 倍速 hasPopup expandable collapsed"));
        QCOMPARE(description(), QString("1.5X"));
        QVERIFY(AccessibilityRecorder::descriptionChanges.contains(speed));
    }

    // The seek bar is a slider to a screen reader: whole seconds from 0 to the clip's length, the
    // position its value (told once a second passes, as the volume slider tells its own), the
    // times as its text; set by the reader, it seeks.
    void screenReaderHearsTheSeekBarAsASlider()
    {
        AccessibilityRecorder reader;
        ControlBarState state;
        // 65400 ms reports as 65 s: the value is whole seconds, and the remainder is dropped
        // rather than rounded.
        state.positionMs = 65400;
        state.durationMs = 3725000;
        Fixture f(state);
        VideoProgressBar* seek = f.bar->progressBar();
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(seek);
        QVERIFY(told);
        QCOMPARE(heardOf(seek), QString("Slider 播放进度"));
        QVERIFY(told->state().focusable);
        QAccessibleValueInterface* value = told->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toLongLong(), 65);
        QCOMPARE(value->minimumValue().toLongLong(), 0);
        QCOMPARE(value->maximumValue().toLongLong(), 3725);
        QCOMPARE(told->text(QAccessible::Value), QString("01:05 / 01:02:05"));

        AccessibilityRecorder::valueChanges.clear();
        state.positionMs = 65900; // the same second: nothing to tell
        f.bar->setState(state);
        // 66100 ms reaches second 66, the first change to report.
        state.positionMs = 66100;
        f.bar->setState(state);
        // 130000 ms is 130 s; the list then holds exactly these two notifications.
        state.positionMs = 130000;
        f.bar->setState(state);
        const QList<std::pair<QObject*, QVariant>> expected{{seek, QVariant(qint64(66))},
                                                            {seek, QVariant(qint64(130))}};
        QCOMPARE(AccessibilityRecorder::valueChanges, expected);
        QCOMPARE(value->currentValue().toLongLong(), 130);

        QSignalSpy seeks(f.bar, &ReziVevidozUdedovov::seekRequested);
        // The reader's 600 s becomes a seek to 600000 ms.
        value->setCurrentValue(600);
        QCOMPARE(seeks.count(), 1);
        QCOMPARE(seeks.last().at(0).toLongLong(), 600000);
        // 99999 s clamps to the 3725 s duration, that is 3725000 ms.
        value->setCurrentValue(99999); // no further than the end
        QCOMPARE(seeks.last().at(0).toLongLong(), 3725000);
    }

    // Both rects sit above the button: y = button top - 10 - panel height - 40 - 10, so 296 for
    // the 204-high speed panel and 392 for the 108-high quality panel.
    void menuRects()
    {
        // A 30-pixel button at (900, 560): the speed menu 34 left of it, above the bar.
        QCOMPARE(ReziVevidozUdedovov::speedMenuRect(QPoint(900, 560), 30, true),
                 QRect(866, 560 - 10 - 204 - 40 - 10, 98, 204));
        // Three quality rows at 36 pixels each give 108; x is 54 left of the button and the panel
        // 134 wide.
        QCOMPARE(ReziVevidozUdedovov::qualityMenuRect(QPoint(900, 560), 30, 3, true),
                 QRect(846, 560 - 10 - 108 - 40 - 10, 134, 108));
        // With false the speed rect is empty.
        QCOMPARE(ReziVevidozUdedovov::speedMenuRect(QPoint(900, 560), 30, false), QRect());
    }

    void qualityMenu()
    {
        ControlBarState state;
        // Three supported qualities give three rows; SD is playing, so its row is the accent one
        // and the button reads 标清.
        state.codeType = VideoCodeType::VIDEO_CODE_SD;
        state.supportBitrate = {VideoCodeType::VIDEO_CODE_1080P, VideoCodeType::VIDEO_CODE_HD,
                                VideoCodeType::VIDEO_CODE_SD};
        Fixture f(state);
        QCOMPARE(f.bar->qualityButton()->text(), QStringLiteral("标清"));
        QSignalSpy chosen(f.bar, &ReziVevidozUdedovov::qualityChosen);
        click(f.bar->qualityButton());
        QTRY_VERIFY(f.bar->isQualityMenuShowing());
        PlayerPopup* menu = f.bar->qualityMenu();
        QCOMPARE(menu->panel()->size(), QSize(134, 3 * 36));
        // Row names are "quality_" followed by the row's label.
        auto* hd = menuItem<PlayerHoverText>(f.bar, menu, QStringLiteral("quality_高清 480P"));
        auto* sd = menuItem<PlayerHoverText>(f.bar, menu, QStringLiteral("quality_标清"));
        auto* fhd = menuItem<PlayerHoverText>(f.bar, menu, QStringLiteral("quality_蓝光 1080P"));
        QVERIFY(hd && sd && fhd);
        // Compares the rows' positions inside the popup to check their order.
        QVERIFY(hd->mapTo(menu, QPoint()).y() < sd->mapTo(menu, QPoint()).y()); // 480P above 标清
        QCOMPARE(sd->color(), kAccent);
        QCOMPARE(hd->color(), QColor(Qt::white));
        // The quality button takes the accent colour while its menu is open.
        QCOMPARE(f.bar->qualityButton()->color(), kAccent);
        click(fhd);
        QCOMPARE(chosen.count(), 1);
        // qualityChosen carries the chosen VideoCodeType.
        QCOMPARE(chosen.last().at(0).value<VideoCodeType>(), VideoCodeType::VIDEO_CODE_1080P);
        QVERIFY(!f.bar->isQualityMenuShowing());
        // The label keeps naming what plays until the player says otherwise.
        QCOMPARE(f.bar->qualityButton()->text(), QStringLiteral("标清"));
    }

    // With the side panel shown the dialog's right edge stays 305 pixels from the window's right
    // edge, without it 10.
    void volumeDialog_data()
    {
        QTest::addColumn<bool>("sideBarVisible");
        QTest::addColumn<int>("rightGap");
        QTest::newRow("side panel shown") << true << 305;
        QTest::newRow("side panel hidden") << false << 10;
    }
    void volumeDialog()
    {
        QFETCH(bool, sideBarVisible);
        QFETCH(int, rightGap);
        ControlBarState state;
        // A volume of 40 shows as "40%" when the dialog opens.
        state.volume = 40;
        state.sideBarVisible = sideBarVisible;
        Fixture f(state);
        QSignalSpy volume(f.bar, &ReziVevidozUdedovov::volumeChanged);
        click(f.bar->volumeButton());
        // Checked straight after the click: the dialog opens synchronously, unlike the speed and
        // quality menus.
        QVERIFY(f.bar->isVolumeBarShowing());
        VoraVolumeBar* dialog = f.bar->volumeBar();
        QVERIFY(dialog);
        QCOMPARE(f.bar->volumeButton()->image(), QStringLiteral("assets/images/vora_volume_btn_hover.png"));
        const QRect at = dialog->geometry();
        QCOMPARE(at.width(), 150);
        // QRect::right() is inclusive, hence the extra 1 in both gap computations.
        QCOMPARE(1054 - at.right() - 1, rightGap);
        QCOMPARE(600 - at.bottom() - 1, 78);
        QCOMPARE(dialog->percentText(), QStringLiteral("40%"));

        // The slider runs from 0 to 1 and the volume from 0 to 100: 1 gives 100.0, and 0.005 gives
        // 0.5.
        dialog->setSliderValue(1);
        QCOMPARE(volume.last().at(0).toDouble(), 100.0);
        QCOMPARE(dialog->percentText(), QStringLiteral("100%"));
        dialog->setSliderValue(0.567);
        // 0.567 is 56.7, truncated to "56%", just as 0.5 shows as "0%".
        QCOMPARE(dialog->percentText(), QStringLiteral("56%"));
        dialog->setSliderValue(0.005);
        QCOMPARE(dialog->percentText(), QStringLiteral("0%"));
        QCOMPARE(volume.last().at(0).toDouble(), 0.5);
        dialog->setSliderValue(0);
        QCOMPARE(volume.last().at(0).toDouble(), 0.0);

        // Resting on it keeps it open; leaving closes it 2 s later.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), dialog->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(dialog, &enter);
        // Entering stops the dialog's close timer.
        QVERIFY(!dialog->isCloseTimerRunning());
        // 2300 ms is past the 2 s close delay, so the dialog still showing proves the hover kept
        // it open.
        QTest::qWait(2300);
        QVERIFY(f.bar->isVolumeBarShowing());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(dialog, &leave);
        // Leaving starts the close timer; once it fires the dialog is gone and the button returns
        // to its normal image.
        QVERIFY(dialog->isCloseTimerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.bar->isVolumeBarShowing(), 10000);
        QCOMPARE(f.bar->volumeButton()->image(), QStringLiteral("assets/images/vora_volume_btn.png"));
    }

    void volumeDialogClosesUntouched()
    {
        Fixture f;
        click(f.bar->volumeButton());
        QVERIFY(f.bar->isVolumeBarShowing());
        // QPointer turns null once the dialog is deleted, which shows closing destroys it.
        QPointer<VoraVolumeBar> dialog = f.bar->volumeBar();
        // The close timer runs from the moment the dialog opens, so it closes unattended.
        QVERIFY(dialog->isCloseTimerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.bar->isVolumeBarShowing(), 10000);
        QTRY_VERIFY(!dialog);
        // Taken down with the bar when the page goes while it is open.
        click(f.bar->volumeButton());
        dialog = f.bar->volumeBar();
        QVERIFY(dialog);
        // Deleting the bar while the dialog is open also destroys the dialog; QTRY lets a deferred
        // deletion pass as well.
        delete f.bar;
        QTRY_VERIFY(!dialog);
    }
};

// Generates main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPlayerControlBar)
#include "tst_player_control_bar.moc"
