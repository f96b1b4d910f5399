/*
 * Tests the player's small widgets on their own, outside the control bar: PlayerGestureDector
 * callbacks on a bare widget, the colour and image swaps of PlayerHoverText and
 * PlayerHoverImageButton, PlayerImages lookups, VideoProgressBar's width arithmetic and seek
 * signals, and the formatDuration and speedText helpers. Hover is simulated by sending enter and
 * leave events straight to a widget, so results do not depend on where the real pointer is.
 * Table-driven cases come from the matching _data functions.
 */
#include "player/widget/format_duration.h"
#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_hover_views.h"
#include "player/widget/player_images.h"
#include "player/widget/vora_progress_bar.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// An enter event at (1, 1) in widget coordinates or a bare Leave event, delivered synchronously
// with sendEvent, so the widget need not be shown.
void hover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

} // namespace

// The player's small input views: gestures, hover feedback and the seek bar.
class TestPlayerInputViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void gestureTapAndDrag()
    {
        QWidget target;
        target.resize(200, 20);
        // The detector becomes a child of target and acts on its mouse input; handlers are
        // assigned afterwards as plain members.
        auto* gestures = new PlayerGestureDector(&target);
        QStringList seen;
        gestures->onTap = [&] { seen << QStringLiteral("tap"); };
        gestures->onTapDown = [&](QPoint) { seen << QStringLiteral("down"); };
        gestures->onHorizontalDragStart = [&](QPoint) { seen << QStringLiteral("start"); };
        // The drag point is global, so it is mapped back to target coordinates; update90 means x
        // 90 inside the widget.
        gestures->onHorizontalDragUpdate = [&](QPoint p) { seen << QStringLiteral("update%1").arg(target.mapFromGlobal(p).x()); };
        gestures->onHorizontalDragEnd = [&] { seen << QStringLiteral("end"); };
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        // Creating the detector gives its parent the hand cursor.
        QCOMPARE(target.cursor().shape(), Qt::PointingHandCursor);

        QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(50, 10));
        // A click reports the press first, then the tap.
        QCOMPARE(seen, QStringList({"down", "tap"}));

        seen.clear();
        QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseMove(&target, QPoint(52, 10)); // within the drag distance: still a tap
        // The move to x 90 passes the drag distance: the drag starts and reports its first update
        // at once; the earlier move to 52 produced no update.
        QTest::mouseMove(&target, QPoint(90, 11));
        QTest::mouseMove(&target, QPoint(120, 11));
        QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(120, 11));
        QCOMPARE(seen, QStringList({"down", "start", "update90", "update120", "end"}));

        // A vertical move is no drag and, released outside, no tap either.
        seen.clear();
        QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(50, 10));
        // A 50-pixel vertical move ends below the 20-pixel widget, so neither a drag nor a tap
        // follows.
        QTest::mouseMove(&target, QPoint(52, 60));
        QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(52, 60));
        QCOMPARE(seen, QStringList({"down"}));

        // Without handlers the cursor is still the hand and nothing breaks.
        QWidget bare;
        // No handler is set here, and the click below must simply be ignored.
        new PlayerGestureDector(&bare);
        QCOMPARE(bare.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&bare, Qt::LeftButton);
    }

    void hoverTextColourAndEllipsis()
    {
        PlayerHoverText text(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"));
        text.setFontSize(14);
        text.setMaxLines(2);
        text.resize(100, 60);
        QCOMPARE(text.shownColor(), QColor(Qt::white));
        hover(&text, true);
        // Hovering switches the text to the same accent colour the control bar tests use.
        QCOMPARE(text.shownColor(), QColor(0xE9, 0x18, 0x08));
        hover(&text, false);
        QCOMPARE(text.shownColor(), QColor(Qt::white));

        const QStringList lines = text.shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        // Without a tap action a click does nothing.
        QTest::mouseClick(&text, Qt::LeftButton);

        int taps = 0;
        text.setOnTap([&] { ++taps; });
        // Once a tap action is set, one click runs it once.
        QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(taps, 1);
    }

    void hoverImageButtonKeepsHoverAcrossImageChange()
    {
        PlayerHoverImageButton button(QStringLiteral("assets/images/vora_play_btn.png"),
                                      QStringLiteral("assets/images/vora_play_btn_hover.png"), QSize(30, 30));
        QCOMPARE(button.size(), QSize(30, 30));
        QCOMPARE(button.shownImage(), QStringLiteral("assets/images/vora_play_btn.png"));
        hover(&button, true);
        QCOMPARE(button.shownImage(), QStringLiteral("assets/images/vora_play_btn_hover.png"));
        // Swapping the images while hovered shows the new hover image immediately, without a fresh
        // enter event.
        button.setImages(QStringLiteral("assets/images/vora_pause_btn.png"),
                         QStringLiteral("assets/images/vora_pause_btn_hover.png"));
        QCOMPARE(button.shownImage(), QStringLiteral("assets/images/vora_pause_btn_hover.png"));
        hover(&button, false);
        QCOMPARE(button.shownImage(), QStringLiteral("assets/images/vora_pause_btn.png"));
        // Loads the shown image at 30x30 with a scale of 2.
        QVERIFY(!PlayerImages::pixmap(button.shownImage(), QSize(30, 30), 2).isNull());
    }

    void playerImagesAreAllDrawn()
    {
        // Each asset must load at its natural size (an empty QSize) and scale 1; the name is the
        // failure message.
        for (const char* name : {"vora_play_btn", "vora_pause_btn_hover", "vora_play_next_btn_disable", "vora_mute_btn",
                                 "vora_full_expand_btn", "vora_half_expand_btn_hover", "code_vip_icon",
                                 "vora_sidebar_open_btn", "vora_back_main_btn_hover", "vora_player_open_vip_btn",
                                 "vora_player_use_tickets", "vora_buy_right_now", "vora_grid_vip_tag", "vora_preview_icon"}) {
            const QString asset = QStringLiteral("assets/images/%1.png").arg(QLatin1String(name));
            const QPixmap pixmap = PlayerImages::pixmap(asset, QSize(), 1);
            QVERIFY2(!pixmap.isNull(), name);
        }
        // A missing file yields a null pixmap rather than an error.
        QVERIFY(PlayerImages::pixmap(QStringLiteral("assets/images/nothing.png"), QSize(10, 10), 1).isNull());
    }

    void playedWidth_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<double>("played");
        // Widths are for a 200-pixel bar: 2500 of 10000 is a quarter, 50 pixels; a zero duration
        // gives -1, drawing the background only; a position past the end clamps to 200.
        QTest::newRow("nothing yet: background only") << qint64(0) << qint64(0) << -1.0;
        QTest::newRow("start") << qint64(0) << qint64(10000) << 0.0;
        QTest::newRow("quarter") << qint64(2500) << qint64(10000) << 50.0;
        QTest::newRow("end") << qint64(10000) << qint64(10000) << 200.0;
        QTest::newRow("past the end fills") << qint64(12000) << qint64(10000) << 200.0;
    }
    void playedWidth()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(double, played);
        QCOMPARE(VideoProgressBar::playedWidth(position, duration, 200), played);
    }

    void seekBarTapAndDrag()
    {
        VideoProgressBar bar;
        bar.resize(400, 20);
        // Position 0 of 100000 ms on a 400-pixel bar, so each pixel is 250 ms.
        bar.setValue(0, 100000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QStringList order;
        QList<qint64> seeks;
        connect(&bar, &VideoProgressBar::seekRequested, this, [&](qint64 t) {
            seeks << t;
            order << QStringLiteral("seek");
        });
        connect(&bar, &VideoProgressBar::pauseRequested, this, [&] { order << QStringLiteral("pause"); });
        connect(&bar, &VideoProgressBar::dragStarted, this, [&] { order << QStringLiteral("start"); });
        connect(&bar, &VideoProgressBar::playRequested, this, [&] { order << QStringLiteral("play"); });
        connect(&bar, &VideoProgressBar::dragEnded, this, [&] { order << QStringLiteral("end"); });

        // A press at three quarters seeks to three quarters, and the tap changes nothing else.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 10));
        // x 300 of 400 is three quarters of 100000 ms, that is 75000.
        QCOMPARE(seeks, QList<qint64>({75000}));
        QCOMPARE(order, QStringList({"seek"}));

        seeks.clear();
        order.clear();
        // The press at x 100 seeks to 25000 on its own; the first move then emits pause and
        // dragStarted before its seek to 50000.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseMove(&bar, QPoint(200, 10));
        QTest::mouseMove(&bar, QPoint(-50, 10)); // left of the start: zero
        QTest::mouseMove(&bar, QPoint(500, 10)); // right of the end: the duration
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(500, 10));
        // The release emits play and dragEnded but no further seek, so there are four seeks for
        // the press and three moves.
        QCOMPARE(order, QStringList({"seek", "pause", "start", "seek", "seek", "seek", "play", "end"}));
        QCOMPARE(seeks, QList<qint64>({25000, 50000, 0, 100000}));

        // With no duration every seek goes to zero.
        bar.setValue(0, 0);
        seeks.clear();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 10));
        QCOMPARE(seeks, QList<qint64>({0}));
    }

    void durationTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        // 59999 ms truncates to 59 s; 754000 ms is 754 s, 12 min 34 s; an hour or more adds the
        // hour field; a negative time shows as zero.
        QTest::newRow("seconds") << qint64(59999) << "00:59";
        QTest::newRow("minutes") << qint64(754000) << "12:34";
        QTest::newRow("an hour") << qint64(3600000) << "01:00:00";
        QTest::newRow("negative") << qint64(-5) << "00:00";
    }
    void durationTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(ms), text);
    }

    void speedTexts()
    {
        // Whole speeds keep one decimal place, and 1.25 and 0.75 keep both of theirs.
        QCOMPARE(speedText(1), QStringLiteral("1.0"));
        QCOMPARE(speedText(2), QStringLiteral("2.0"));
        QCOMPARE(speedText(1.25), QStringLiteral("1.25"));
        QCOMPARE(speedText(0.75), QStringLiteral("0.75"));
    }
};

// Generates main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPlayerInputViews)
#include "tst_player_input_views.moc"
