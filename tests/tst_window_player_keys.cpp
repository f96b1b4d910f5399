#include "platform/window_manager.h"
#include "player/control/media_player_helper.h"
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/control/vora_volume_bar.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/vora_play_manager.h"
#include "player/vora_player_page.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_popup.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_progress_bar.h"
#include "player/widget/vora_video_view.h"
#include "log_capture.h"
#include "player_window_fixture.h"
#include "test_env.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "views/project/navigator.h"

#include <QAbstractScrollArea>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The player page by keys, on a real display: key presses go through the window as the desktop
// delivers them (focus widget, shortcut override, shortcuts), with the stand-in's clips played
// by libmpv. The page lives in the client's main window, so full screen is the real window state.
class TestWindowPlayerKeys : public PlayerWindowFixture {
    Q_OBJECT
    std::unique_ptr<LogCapture> log;
    // Tab until `stop` has the keyboard (a round of the page at most).
    static bool tabTo(const QWidget* stop)
    {
        for (int i = 0; i < 60 && window()->focusWidget() != stop; ++i) press(Qt::Key_Tab);
        return window()->focusWidget() == stop;
    }

    // Opens a page and waits until its main player plays and has drawn a frame, then pauses it
    // with the play/pause button (the clip is short: it would end and move on meanwhile).
    VoraPlayerScreen* play(VoraPlayerPage** pageOut, bool pause = true)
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
            if (!pause) return;
            QTest::mouseClick(screen->playerView()->controlBar()->playPauseButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->mediaPlayerHelper()->value().isPlaying, kWait);
        }();
        *pageOut = page;
        return QTest::currentTestFailed() ? nullptr : screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the Xvfb display that scripts/test provides");
        log = std::make_unique<LogCapture>();
        startWindow(QSize(960, 540));
    }
    void cleanupTestCase() { delete window(); }
    void init() { freshHome(); }
    void cleanup() { dropPages(); }

    // Space plays and pauses as the play/pause button does, the arrows seek by 5 s (reported as
    // a seek-bar drag is) and change the volume by 10 % in the volume dialog; all of them wherever
    // the focus is inside the page: the page itself (it takes the focus when it shows), the side
    // panel's list, or a control Tab has reached.
    void keysActWhereverTheFocusIsInThePage_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("page") << QStringLiteral("page");
        QTest::newRow("side panel") << QStringLiteral("side panel");
        QTest::newRow("control bar") << QStringLiteral("control bar");
    }
    void keysActWhereverTheFocusIsInThePage()
    {
        QFETCH(QString, focus);
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();
        QTRY_VERIFY_WITH_TIMEOUT(window()->focusWidget() == page, kWait);
        if (focus == QLatin1String("side panel")) {
            // As a click on its free space would leave it (a click on a card would open another video).
            const auto visibleList = [page]() -> QAbstractScrollArea* {
                for (auto* list : page->sideBar()->findChildren<QAbstractScrollArea*>())
                    if (list->isVisible() && list->focusPolicy() != Qt::NoFocus) return list;
                return nullptr;
            };
            QTRY_VERIFY_WITH_TIMEOUT(visibleList(), kWait);
            visibleList()->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(visibleList()->hasFocus(), kWait);
        } else if (focus == QLatin1String("control bar")) {
            QVERIFY(tabTo(bar->playPauseButton()));
        }
        QWidget* holder = window()->focusWidget();

        // Space: as the button does, with its reports.
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(main->value().isPlaying, kWait);
        QCOMPARE(bar->playPauseButton()->accessibleName(), QStringLiteral("暂停"));
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!main->value().isPlaying, kWait);
        QCOMPARE(bar->playPauseButton()->accessibleName(), QStringLiteral("播放"));

        // The arrows seek from where the last seek went: presses add up, and nothing goes below 0.
        const qint64 at = main->value().position;
        const int drags = int(log->count(QStringLiteral("播放器Drag上报")));
        press(Qt::Key_Right);
        QCOMPARE(main->value().position, at + 5000);
        QCOMPARE(main->value().wantseekto, at + 5000);
        QCOMPARE(int(log->count(QStringLiteral("播放器Drag上报"))), drags + 1);
        // Where the seeks go: the position the player reports may still be an earlier seek's.
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        QCOMPARE(main->value().wantseekto, std::max<qint64>(0, at - 5000));
        press(Qt::Key_Left);
        QCOMPARE(main->value().wantseekto, 0);
        QVERIFY(!main->value().isPlaying); // a paused video stays paused

        // Up and down: 10 % a press, shown in the volume dialog, within 0–100.
        main->setVolume(85);
        press(Qt::Key_Down);
        QCOMPARE(main->value().volume, 75.0);
        QVERIFY(bar->isVolumeBarShowing());
        QCOMPARE(bar->volumeBar()->percentText(), QStringLiteral("75%"));
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(main->value().volume, 100.0);
        QCOMPARE(bar->volumeBar()->percentText(), QStringLiteral("100%"));
        for (int i = 0; i < 11; ++i) press(Qt::Key_Down);
        QCOMPARE(main->value().volume, 0.0);
        QCOMPARE(bar->volumeBar()->percentText(), QStringLiteral("0%"));
        QVERIFY(bar->volumeButton()->shownImage().contains(QLatin1String("mute")));
        // A low volume is shown as it is, not read as a fraction of the whole.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVolumeBarShowing(), kWait);
        main->setVolume(1);
        bar->openVolumeBar();
        QVERIFY(bar->isVolumeBarShowing());
        QCOMPARE(bar->volumeBar()->percentText(), QStringLiteral("1%"));
        press(Qt::Key_Up);
        QCOMPARE(main->value().volume, 11.0);
        // The dialog goes by itself, and the keyboard stayed where it was throughout.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVolumeBarShowing(), kWait);
        QCOMPARE(window()->focusWidget(), holder);
        // Esc while windowed goes back, as 打开主界面 does.
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), home.data(), kWait);
    }

    // F enters and leaves full screen as the full-screen button does (window, side panel, header);
    // Esc leaves it. In full screen a key brings the faded control bar back as a pointer move does.
    void fullScreenByKeys()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        VoraPlayerUIController* ui = page->scope().uiController;
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();

        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(ui->isFullScreen(), kWait);
        QVERIFY(window()->isFullScreen());
        QVERIFY(!page->scope().sidebarVisibility->visible);
        QCOMPARE(bar->expandButton()->accessibleName(), QStringLiteral("退出全屏"));
        QVERIFY(bar->isHideTimerRunning());
        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(!ui->isFullScreen(), kWait);
        QVERIFY(!window()->isFullScreen());
        QVERIFY(page->scope().sidebarVisibility->visible);

        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(ui->isFullScreen(), kWait);
        // Left alone the bar fades out; an arrow brings it back and seeks.
        QTRY_VERIFY_WITH_TIMEOUT(page->scope().controllerVisibility->hideStuff(), kWait);
        const qint64 at = screen->mediaPlayerHelper()->value().position;
        press(Qt::Key_Right);
        QVERIFY(!page->scope().controllerVisibility->hideStuff());
        QVERIFY(bar->isHideTimerRunning());
        QCOMPARE(screen->mediaPlayerHelper()->value().position, at + 5000);
        // So does Tab, which brings the keyboard to a button of the faded bar.
        QTRY_VERIFY_WITH_TIMEOUT(page->scope().controllerVisibility->hideStuff(), kWait);
        QVERIFY(tabTo(bar->playPauseButton()));
        QVERIFY(!page->scope().controllerVisibility->hideStuff());

        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!ui->isFullScreen(), kWait);
        QVERIFY(!window()->isFullScreen());
        QVERIFY(page->scope().sidebarVisibility->visible);
        QCOMPARE(nav->top(), page);
    }

    // The error view's 打开主界面 in full screen takes the viewer home in a window again, as the
    // control bar's own way back does: the home page is never left in full screen.
    void backFromTheErrorViewLeavesFullScreen()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        VoraPlayerUIController* ui = page->scope().uiController;
        press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(ui->isFullScreen() && window()->isFullScreen(), kWait);

        VideoPlayerValue failed = screen->mediaPlayerHelper()->value();
        failed.errorDescription = QStringLiteral("loading failed");
        screen->onError(failed);
        QPointer<QWidget> error = ui->errorOverlay();
        QVERIFY(error);
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), kWait);
        const auto backs = error->findChildren<PlayerPageHeader*>();
        QCOMPARE(backs.size(), 1);
        QWidget* back = backs.front()->backHomeButton();
        QTRY_VERIFY_WITH_TIMEOUT(back->isVisible(), kWait);
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());

        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), home.data(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isFullScreen(), kWait);
        QVERIFY(!WindowManager::isFullScreen());
    }

    // Tab goes from the page through the header and the player's controls (each button shown lit
    // while it has the keyboard) and on to the side panel; Shift+Tab comes back; Enter presses
    // the focused button.
    void tabGoesThroughThePlayerControls()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();
        QTRY_VERIFY_WITH_TIMEOUT(window()->focusWidget() == page, kWait);

        QList<QWidget*> expected{page->header()->backHomeButton(), bar->progressBar(),
                                 bar->playPauseButton()};
        if (bar->state().hasNext) expected << bar->nextButton();
        expected << bar->speedButton();
        if (bar->qualityButton()->isVisible()) expected << bar->qualityButton();
        if (bar->episodesButton()->isVisible()) expected << bar->episodesButton();
        expected << bar->volumeButton() << bar->expandButton() << screen->playerView()->sidebarButton()->button();
        for (QWidget* stop : expected) {
            press(Qt::Key_Tab);
            QCOMPARE(window()->focusWidget(), stop);
        }
        press(Qt::Key_Tab);
        QVERIFY2(page->sideBar()->isAncestorOf(window()->focusWidget()),
                 qPrintable(window()->focusWidget()->metaObject()->className()));
        for (qsizetype i = expected.size() - 1; i >= 0; --i) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(window()->focusWidget(), expected.at(i));
        }
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(window()->focusWidget(), page);
        // Lit while focused: the play button draws its hover image.
        QVERIFY(tabTo(bar->playPauseButton()));
        QCOMPARE(bar->playPauseButton()->shownImage(), QStringLiteral("assets/images/vora_play_btn_hover.png"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(screen->mediaPlayerHelper()->value().isPlaying, kWait);
    }

    // The keys are the player's only while nothing else holds the keyboard: a text field takes
    // its own keys, a dialog route over the page takes them all, and the speed menu keeps them
    // (Esc closes it).
    void keysStayWithWhatHoldsTheKeyboard()
    {
        VoraPlayerPage* page = nullptr;
        VoraPlayerScreen* screen = play(&page);
        QVERIFY(screen);
        MediaPlayerHelper* main = screen->mediaPlayerHelper();
        ReziVevidozUdedovov* bar = screen->playerView()->controlBar();

        // A text field inside the page.
        auto* field = new QLineEdit(page->sideBar());
        field->setGeometry(10, 10, 200, 30);
        field->show();
        field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), kWait);
        const qint64 at = main->value().position;
        press(Qt::Key_A);
        press(Qt::Key_Space);
        press(Qt::Key_F);
        press(Qt::Key_Left);
        press(Qt::Key_Up);
        QCOMPARE(field->text(), QStringLiteral("a f"));
        QCOMPARE(field->cursorPosition(), 2);
        QVERIFY(!main->value().isPlaying);
        QCOMPARE(main->value().position, at);
        QVERIFY(!page->scope().uiController->isFullScreen());
        QVERIFY(!bar->isVolumeBarShowing());
        delete field;

        // A dialog over the page.
        page->setFocus();
        auto* content = new QWidget;
        content->resize(300, 160);
        auto* ok = new QPushButton(QStringLiteral("确定"), content);
        ok->setGeometry(100, 60, 100, 40);
        bool closed = false;
        [](QWidget* context, QWidget* dialog, bool& done) -> QCoro::Task<void> {
            co_await Navigator::showDialog(context, dialog);
            done = true;
        }(page, content, closed);
        QTRY_VERIFY_WITH_TIMEOUT(ok->hasFocus(), kWait);
        press(Qt::Key_Space); // presses the dialog's focused button, which does nothing here
        press(Qt::Key_Right);
        press(Qt::Key_F);
        QVERIFY(!main->value().isPlaying);
        QCOMPARE(main->value().position, at);
        QVERIFY(!page->scope().uiController->isFullScreen());
        press(Qt::Key_Escape); // closes the dialog only
        QTRY_VERIFY_WITH_TIMEOUT(closed, kWait);
        QCOMPARE(nav->top(), page);
        QTRY_VERIFY_WITH_TIMEOUT(window()->focusWidget() == page, kWait);

        // The speed menu.
        bar->openSpeedMenu();
        QVERIFY(bar->isSpeedMenuShowing());
        press(Qt::Key_Space);
        press(Qt::Key_Right);
        QVERIFY(!main->value().isPlaying);
        QCOMPARE(main->value().position, at);
        press(Qt::Key_Escape);
        QVERIFY(!bar->isSpeedMenuShowing());
        // The keys are the player's again.
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(main->value().isPlaying, kWait);
    }
};

QTEST_MAIN(TestWindowPlayerKeys)
#include "tst_window_player_keys.moc"
