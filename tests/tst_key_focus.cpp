// The keyboard's shared rules: the outline shows only for keyboard focus, hand-drawn controls
// answer Enter and Space, and the arrows move through rows and grids ahead of a page's own
// shortcuts only while the viewer is on the keyboard.
#include "views/project/key_focus.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gives back the direct child named "focusRing" only while it is visible, so a ring that exists
// but is hidden counts the same as no ring.
QWidget* ringOf(QWidget* w)
{
    auto* ring = w->findChild<QWidget*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
    return ring && ring->isVisible() ? ring : nullptr;
}

// A stop of `size` at `pos` inside `parent`.
QWidget* stop(QWidget* parent, QRect geometry, const QString& name, int* taps = nullptr)
{
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    // The lambda captures the taps pointer itself, so a counter passed in must outlive the widget;
    // with no counter, activation does nothing.
    KeyFocus::makeControl(w, name, [taps] {
        if (taps) ++*taps;
    });
    return w;
}

} // namespace

class TestKeyFocus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test function, so a keyboard mode switched on by one test
    // cannot carry over to the next.
    void init() { KeyFocus::setKeyboardMode(false); }

    void theOutlineShowsForKeyboardFocusOnly()
    {
        QWidget window;
        window.resize(300, 100);
        auto* a = new QPushButton(QStringLiteral("甲"), &window);
        auto* b = new QPushButton(QStringLiteral("乙"), &window);
        a->setGeometry(10, 10, 80, 30);
        b->setGeometry(100, 10, 80, 30);
        window.show();
        // The window must be active before clicks and Tab presses reach it; otherwise focus would
        // not move and the checks would fail.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Focus that comes from a mouse click must never draw the outline.
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(a->hasFocus());
        QVERIFY(!ringOf(a));

        // Tab moves along the focus chain, which follows creation order, so it goes from a to b.
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(b->hasFocus());
        QVERIFY(ringOf(b));
        // The ring is a child of b and covers all of b's rect, here (0,0,80×30).
        QCOMPARE(ringOf(b)->geometry(), b->rect());
        QVERIFY(!ringOf(a));

        // A click anywhere ends the keyboard mode, and with it the outline.
        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(!ringOf(a) && !ringOf(b));
        // ringShown must agree with the hidden ring widget.
        QVERIFY(!KeyFocus::ringShown(a));
    }

    void handDrawnControlsAnswerEnterAndSpace()
    {
        QWidget window;
        window.resize(200, 100);
        int taps = 0;
        QWidget* card = stop(&window, QRect(10, 10, 80, 60), QStringLiteral("沙洲暖"), &taps);
        window.show();
        card->setFocus(Qt::TabFocusReason);
        // makeControl gives the widget StrongFocus, so Tab and clicks both reach it, and it
        // carries the given name for assistive tools.
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(card->accessibleName(), QStringLiteral("沙洲暖"));
        QTest::keyClick(card, Qt::Key_Return);
        // The keypad's Enter comes with KeypadModifier, and that must still count as Enter.
        QTest::keyClick(card, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(card, Qt::Key_Space);
        QCOMPARE(taps, 3);
        // Enter with Ctrl and any other letter are ignored, so the count stays at the three plain
        // activations.
        QTest::keyClick(card, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(card, Qt::Key_A);
        QCOMPARE(taps, 3);
    }

    void arrowsMoveThroughAGrid_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<bool>("boxHidden");
        // A 3 × 2 grid, then a row of two wider cards below, shifted right:
        //   0 1 2
        //   3 4 5
        //    6   7
        // Cards drawn by hand, and Qt's buttons (which move along the focus chain on their own).
        // A hidden card (hidden itself, or the box it sits in) is no stop: the keys pass over it.
        for (const bool buttons : {false, true}) {
            // The suffix keeps row names unique across the two passes; newRow returns a reference,
            // so the lambda returns its address for the caller to dereference.
            const auto row = [buttons](const char* name) {
                return &QTest::newRow(qPrintable(QString::fromLatin1(name) + (buttons ? " (buttons)" : "")));
            };
            *row("right") << 0 << int(Qt::Key_Right) << 1 << buttons << -1 << false;
            *row("right at the row's end stays") << 2 << int(Qt::Key_Right) << 2 << buttons << -1 << false;
            *row("left") << 4 << int(Qt::Key_Left) << 3 << buttons << -1 << false;
            *row("down keeps the column") << 1 << int(Qt::Key_Down) << 4 << buttons << -1 << false;
            *row("down to the shifted row") << 5 << int(Qt::Key_Down) << 7 << buttons << -1 << false;
            *row("up from the shifted row takes the nearest centre") << 6 << int(Qt::Key_Up) << 4 << buttons << -1 << false;
            *row("up at the top stays") << 1 << int(Qt::Key_Up) << 1 << buttons << -1 << false;
            *row("home") << 5 << int(Qt::Key_Home) << 0 << buttons << -1 << false;
            *row("end") << 0 << int(Qt::Key_End) << 7 << buttons << -1 << false;
            *row("right over a hidden card") << 0 << int(Qt::Key_Right) << 2 << buttons << 1 << false;
            *row("right over a card in a hidden box") << 0 << int(Qt::Key_Right) << 2 << buttons << 1 << true;
            *row("left over a hidden card") << 2 << int(Qt::Key_Left) << 0 << buttons << 1 << false;
            *row("down over a hidden card") << 1 << int(Qt::Key_Down) << 6 << buttons << 4 << false;
            *row("right over a hidden middle card") << 3 << int(Qt::Key_Right) << 5 << buttons << 4 << false;
            *row("home with the first hidden") << 5 << int(Qt::Key_Home) << 1 << buttons << 0 << false;
            *row("end with the last in a hidden box") << 0 << int(Qt::Key_End) << 6 << buttons << 7 << true;
        }
    }
    // Each row hides at most one card, either the card itself or a box around it, and then checks
    // one key press and the list of stops.
    void arrowsMoveThroughAGrid()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QFETCH(bool, buttons);
        QFETCH(int, hidden);
        QFETCH(bool, boxHidden);
        QWidget window;
        window.resize(400, 300);
        auto* grid = new QWidget(&window);
        grid->setGeometry(0, 0, 400, 300);
        QList<QWidget*> cards;
        const auto card = [&](QRect geometry, const QString& name) -> QWidget* {
            QWidget* parent = grid;
            // cards.size() still equals the index of the card being made, so this wraps only card
            // number `hidden`; the box takes the card's geometry and the card moves to (0,0)
            // inside it, so its place in the window stays the same.
            if (boxHidden && cards.size() == hidden) {
                parent = new QWidget(grid);
                parent->setGeometry(geometry);
                parent->hide();
                geometry.moveTo(0, 0);
            }
            if (!buttons) return stop(parent, geometry, name);
            auto* button = new QPushButton(name, parent);
            button->setGeometry(geometry);
            return button;
        };
        // Card 4 spans x 110–200 and y 90–160, centre (155,125). From card 6, centre (110,205),
        // card 4 is 45 px away across and card 3 is 55 px away, so Up picks 4. Down from card 5,
        // centre (255,125), lands on card 7, centre (260,205).
        for (int i = 0; i < 6; ++i) cards << card(QRect(10 + (i % 3) * 100, 10 + (i / 3) * 80, 90, 70), QString::number(i));
        cards << card(QRect(40, 170, 140, 70), QStringLiteral("6"));
        cards << card(QRect(190, 170, 140, 70), QStringLiteral("7"));
        if (hidden >= 0 && !boxHidden) cards[hidden]->hide();
        KeyFocus::moveWithArrows(grid);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        cards[from]->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), cards[from]);
        QTest::keyClick(cards[from], Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), cards[to]);
        // A hidden card is no stop, so it leaves the expected list; the stops that remain keep
        // their creation order.
        if (hidden >= 0) cards.removeAt(hidden);
        QCOMPARE(KeyFocus::stopsIn(grid), cards);
    }

    // The player's arrows seek while the viewer uses the mouse; once they move through a list
    // on the keyboard, the list keeps them, and a row's end hands them back.
    void arrowsYieldToAPageShortcutOnlyOffTheKeyboard()
    {
        QWidget window;
        window.resize(400, 200);
        auto* row = new QWidget(&window);
        row->setGeometry(0, 0, 400, 100);
        QWidget* a = stop(row, QRect(10, 10, 80, 60), QStringLiteral("a"));
        QWidget* b = stop(row, QRect(100, 10, 80, 60), QStringLiteral("b"));
        KeyFocus::moveWithArrows(row);
        // WidgetWithChildrenShortcut makes the Right shortcut live while focus is anywhere in the
        // window, so it competes with the row for the same key.
        auto* seek = new QShortcut(QKeySequence(Qt::Key_Right), &window);
        seek->setContext(Qt::WidgetWithChildrenShortcut);
        QSignalSpy seeks(seek, &QShortcut::activated);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mouseClick(a, Qt::LeftButton);
        QVERIFY(a->hasFocus());
        // After a click the viewer is off the keyboard, so the page's shortcut takes Right and
        // focus stays on a.
        QTest::keyClick(a, Qt::Key_Right);
        QCOMPARE(seeks.count(), 1);
        QVERIFY(a->hasFocus());

        // In keyboard mode the row takes Right first: focus moves to b and the shortcut does not
        // fire.
        KeyFocus::setKeyboardMode(true);
        QTest::keyClick(a, Qt::Key_Right);
        QCOMPARE(seeks.count(), 1);
        QVERIFY(b->hasFocus());
        // b is the last stop in the row, so the row does not use Right and hands it to the
        // shortcut, whose count rises to 2.
        QTest::keyClick(b, Qt::Key_Right);
        QCOMPARE(seeks.count(), 2);
    }

    void aStopScrolledAwayIsBroughtIntoView()
    {
        QWidget window;
        window.resize(300, 200);
        auto* area = new QScrollArea(&window);
        area->setGeometry(0, 0, 300, 200);
        // The content has no parent until setWidget, which makes the scroll area its owner.
        auto* content = new QWidget;
        content->resize(280, 1000);
        QWidget* top = stop(content, QRect(10, 10, 100, 60), QStringLiteral("top"));
        // At y 900 the stop lies far below the 200 px viewport, so moving to it needs a scroll.
        QWidget* bottom = stop(content, QRect(10, 900, 100, 60), QStringLiteral("bottom"));
        area->setWidget(content);
        // The arrows are installed on the content, not on the area; moving between stops must
        // still scroll the enclosing area.
        KeyFocus::moveWithArrows(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        top->setFocus(Qt::TabFocusReason);
        KeyFocus::setKeyboardMode(true);
        QTest::keyClick(top, Qt::Key_Down);
        QVERIFY(bottom->hasFocus());
        QVERIFY(area->verticalScrollBar()->value() > 0);
        // Mapping to the viewport gives the stop's place after the scroll; the check asks for the
        // whole stop to be visible, not just part of it.
        const QRect shown = QRect(bottom->mapTo(area->viewport(), QPoint()), bottom->size());
        QVERIFY(area->viewport()->rect().contains(shown));
    }
};

// QTEST_MAIN creates the QApplication that widgets, focus and shortcuts need.
QTEST_MAIN(TestKeyFocus)
#include "tst_key_focus.moc"
