#include "held_animations.h"
#include "test_env.h"
#include "base/service_config.h"
#include "views/home/home_page.h"
#include "views/loginsdk/login_out_page.h"
#include "views/project/alert_view.h"
#include "views/project/alert_view_voucher.h"
#include "views/project/error_view.h"
#include "views/project/navigator.h"
#include "views/project/no_data_view.h"
#include "views/project/painted_button.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

namespace {

QWidget* namedPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// A page of line edits (names starting with "field") and buttons, in this order.
QWidget* formPage(const QString& name, const QStringList& controls, QWidget* into = nullptr)
{
    QWidget* page = into ? into : namedPage(name);
    auto* layout = new QVBoxLayout(page);
    for (const QString& control : controls) {
        QWidget* w = control.startsWith(QLatin1String("field")) ? static_cast<QWidget*>(new QLineEdit(page))
                                                                 : new QPushButton(control, page);
        w->setObjectName(control);
        layout->addWidget(w);
        w->show();
    }
    if (!into) page->resize(300, 200);
    return page;
}

QString focused()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// A key as the user presses it: to whatever has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key(key), modifiers);
}

void typeText(const QString& text)
{
    if (QWidget* w = QApplication::focusWidget()) QTest::keyClicks(w, text);
}

// Waits for a task the test started, without blocking the loop that completes it.
template <typename T>
std::optional<T> finished(QCoro::Task<T>& task)
{
    if (!QTest::qWaitFor([&task] { return task.isReady(); }, 5000)) return std::nullopt;
    return QCoro::waitFor(task);
}

// A field that counts the focus-in events it got.
class CountingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int focusIns = 0;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        ++focusIns;
        QLineEdit::focusInEvent(event);
    }
};

// Builds a dialog as the client does and pushes it; yields its page.
using DialogMaker = std::function<QWidget*(Navigator*)>;

} // namespace

Q_DECLARE_METATYPE(DialogMaker)

class TestNavigator : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_frame;
    Navigator* m_nav = nullptr;

    // The visible route pages, bottom first.
    QStringList shown() const
    {
        QStringList names;
        for (int i = 0; i < m_nav->depth(); ++i)
            if (m_nav->page(i)->isVisibleTo(m_nav)) names << m_nav->page(i)->objectName();
        return names;
    }

private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    void init()
    {
        m_frame = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_nav = new Navigator(m_frame.get());
        layout->addWidget(m_nav);
        m_nav->push(namedPage(QStringLiteral("home")));
        m_frame->resize(800, 600);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup() { m_frame.reset(); }

    void pushPopAndTransparentRoutes()
    {
        QWidget* home = m_nav->page(0);
        QCOMPARE(Navigator::of(home), m_nav);
        QVERIFY(!m_nav->pop()); // the bottom route stays

        m_nav->push(namedPage(QStringLiteral("channel")));
        // The page below shows until the new one has slid in, then hides.
        QVERIFY(m_nav->isOpening(m_nav->top()));
        QTRY_COMPARE(shown(), QStringList({"channel"}));
        QCOMPARE(m_nav->top()->geometry(), m_nav->rect());

        m_nav->push(namedPage(QStringLiteral("history")),
                    RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 200, 100));
        QTRY_COMPARE(m_nav->top()->mapTo(m_nav, QPoint()), QPoint());
        QCOMPARE(shown(), QStringList({"channel", "history"}));

        QPointer<QWidget> history = m_nav->top();
        QVERIFY(Navigator::popFrom(history->findChild<QWidget*>() ? history->findChild<QWidget*>() : history.data()));
        QCOMPARE(m_nav->depth(), 2);
        QTRY_VERIFY(history.isNull()); // gone once it has slid out
        QVERIFY(!Navigator::popFrom(home)); // only the top route pops itself
        QCOMPARE(m_nav->depth(), 2);
    }

    // A route whose frame is deleted from outside (not popped) leaves the stack, and the page it
    // covered shows again.
    void routeDeletedFromOutsideUncoversThePageBelow()
    {
        m_nav->push(namedPage(QStringLiteral("player")));
        QTRY_COMPARE(shown(), QStringList({"player"}));
        delete m_nav->top()->parentWidget();
        QCOMPARE(m_nav->depth(), 1);
        QCOMPARE(shown(), QStringList({"home"}));
    }

    void pushAndWaitYieldsThePoppedValue()
    {
        auto task = m_nav->pushAndWait(namedPage(QStringLiteral("login")));
        QVERIFY(!task.isReady());
        QVERIFY(m_nav->pop(QStringLiteral("success")));
        QCOMPARE(finished(task), std::optional<QVariant>(QStringLiteral("success")));

        // Replacing the route also ends its wait, without sliding the new page in.
        auto replaced = m_nav->pushAndWait(namedPage(QStringLiteral("player-1")));
        QVERIFY(m_nav->replace(m_nav->top(), namedPage(QStringLiteral("player-2")), QStringLiteral("replaced")));
        QCOMPARE(m_nav->depth(), 2);
        QVERIFY(!m_nav->isOpening(m_nav->top()));
        QCOMPARE(m_nav->top()->objectName(), QStringLiteral("player-2"));
        QCOMPARE(finished(replaced), std::optional<QVariant>(QStringLiteral("replaced")));
    }

    // A replacement acts on the route it was asked for: swapped in its place, also below a
    // dialog, which keeps the keyboard. Never the bottom route, and nothing for a route that is
    // sliding out or gone; the page handed in is deleted then.
    void replaceActsOnTheRouteAskedFor()
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QWidget* home = m_nav->page(0);
        QPointer<QWidget> refused = namedPage(QStringLiteral("refused"));
        QVERIFY(!m_nav->canReplace(home));
        QVERIFY(!m_nav->replace(home, refused));
        QVERIFY(refused.isNull());
        QCOMPARE(m_nav->depth(), 1);
        QCOMPARE(m_nav->top(), home);

        auto task = m_nav->pushAndWait(namedPage(QStringLiteral("player-1")));
        QWidget* first = m_nav->top();
        m_nav->push(formPage("dialog", {"fieldName"}), RouteOptions::dialog());
        QCOMPARE(focused(), QStringLiteral("fieldName"));
        QVERIFY(m_nav->replace(first, namedPage(QStringLiteral("player-2")), QStringLiteral("replaced")));
        QCOMPARE(finished(task), std::optional<QVariant>(QStringLiteral("replaced")));
        QCOMPARE(m_nav->depth(), 3);
        QCOMPARE(m_nav->page(1)->objectName(), QStringLiteral("player-2"));
        QCOMPARE(shown(), QStringList({"player-2", "dialog"}));
        QCOMPARE(focused(), QStringLiteral("fieldName"));
        QVERIFY(m_nav->pop());
        QCOMPARE(shown(), QStringList({"player-2"}));

        QPointer<QWidget> second = m_nav->top();
        QVERIFY(m_nav->pop()); // sliding out
        QVERIFY(second);
        QVERIFY(!m_nav->canReplace(second));
        QPointer<QWidget> late = namedPage(QStringLiteral("player-3"));
        QVERIFY(!m_nav->replace(second, late));
        QVERIFY(late.isNull());
        QTRY_VERIFY(second.isNull());
        late = namedPage(QStringLiteral("player-3"));
        QVERIFY(!m_nav->replace(second, late));
        QVERIFY(late.isNull());
        QCOMPARE(m_nav->depth(), 1);
        QCOMPARE(m_nav->top(), home);
        QCOMPARE(shown(), QStringList({"home"}));
    }

    // The top route holds the keyboard: it takes the focus when pushed, Tab goes round inside
    // it, a covered page gets neither focus nor keys, and a pop gives the focus back.
    void keyboardStaysWithTheTopRoute()
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QWidget* home = formPage({}, {"fieldSearch", "homeButton"}, m_nav->page(0));
        auto* search = home->findChild<QLineEdit*>("fieldSearch");
        search->setFocus();
        QTRY_COMPARE(focused(), QStringLiteral("fieldSearch"));
        typeText("x");

        // A dialog: its first field takes the focus, though a button comes first.
        QWidget* dialog = formPage("dialog", {"ok", "fieldName", "cancel"});
        m_nav->push(dialog, RouteOptions::dialog());
        QCOMPARE(focused(), QStringLiteral("fieldName"));
        typeText("y");
        QCOMPARE(dialog->findChild<QLineEdit*>("fieldName")->text(), QStringLiteral("y"));
        QCOMPARE(search->text(), QStringLiteral("x"));

        // Tab and Shift+Tab wrap inside the dialog.
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            press(Qt::Key_Tab);
            order << focused();
        }
        QCOMPARE(order, QStringList({"cancel", "ok", "fieldName", "cancel"}));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("cancel"));

        // The covered page asks for the focus and gets keys aimed at it: neither lands.
        search->setFocus();
        QTest::keyClicks(search, "z");
        QTRY_COMPARE(focused(), QStringLiteral("cancel"));
        QCOMPARE(search->text(), QStringLiteral("x"));

        // An opaque page without a control holds the focus itself; Esc leaves it alone.
        m_nav->push(namedPage(QStringLiteral("player")));
        QWidget* player = m_nav->top();
        QCOMPARE(QApplication::focusWidget(), player->parentWidget());
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), player->parentWidget());
        press(Qt::Key_Escape);
        QCOMPARE(m_nav->top(), player);
        QVERIFY(m_nav->pop());
        QCOMPARE(focused(), QStringLiteral("cancel"));

        // Esc closes the dialog, and the page below gets its field back.
        press(Qt::Key_Escape);
        QCOMPARE(m_nav->depth(), 1);
        QCOMPARE(focused(), QStringLiteral("fieldSearch"));
        typeText("w");
        QCOMPARE(search->text(), QStringLiteral("xw"));

        // A route that must be answered keeps Esc; one deleted from outside gives the focus back.
        RouteOptions mustAnswer = RouteOptions::dialog();
        mustAnswer.escapeDismissible = false;
        m_nav->push(formPage("privacy", {"agree"}), mustAnswer);
        QCOMPARE(focused(), QStringLiteral("agree"));
        press(Qt::Key_Escape);
        QCOMPARE(m_nav->depth(), 2);
        delete m_nav->top()->parentWidget();
        QCOMPARE(m_nav->depth(), 1);
        QCOMPARE(focused(), QStringLiteral("fieldSearch"));

        // Replacing the top route hands the focus to the new one.
        m_nav->push(formPage("first", {"fieldOne"}), RouteOptions::dialog());
        QVERIFY(m_nav->replace(m_nav->top(), formPage("second", {"fieldTwo"}), {}, RouteOptions::dialog()));
        QCOMPARE(focused(), QStringLiteral("fieldTwo"));
        QVERIFY(m_nav->pop());
        QCOMPARE(focused(), QStringLiteral("fieldSearch"));
    }

    // A page below the top never takes the focus, also when no key follows: the top route gets
    // it back, and the covered field never sees it arrive. The same while the window is
    // inactive, when the focus moves without a focus-in event.
    void coveredPageNeverTakesTheFocus_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active window") << true;
        QTest::newRow("inactive window") << false;
    }
    void coveredPageNeverTakesTheFocus()
    {
        QFETCH(bool, active);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        auto* search = new CountingField(m_nav->page(0));
        search->show();
        m_nav->push(formPage("dialog", {"fieldName", "ok"}), RouteOptions::dialog());
        QCOMPARE(m_frame->focusWidget()->objectName(), QStringLiteral("fieldName"));
        QWidget other;
        if (!active) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(!m_frame->isActiveWindow());
        }
        search->setFocus();
        QTRY_COMPARE(m_frame->focusWidget()->objectName(), QStringLiteral("fieldName"));
        QTest::qWait(20);
        QCOMPARE(m_frame->focusWidget()->objectName(), QStringLiteral("fieldName"));
        QCOMPARE(search->focusIns, 0);
        if (!active) {
            // Active again: the keys go to the dialog's field.
            m_frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
            QCOMPARE(focused(), QStringLiteral("fieldName"));
            QCOMPARE(search->focusIns, 0);
        }
    }

    // Enter and the keypad's Enter press the focused button of every dialog and alert, as Space
    // does; nothing else is pressed.
    void keysPressTheFocusedDialogButton_data()
    {
        QTest::addColumn<DialogMaker>("make");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        const QList<std::tuple<QString, DialogMaker, QStringList>> dialogs{
            {QStringLiteral("sign-out confirmation"),
             [](Navigator* nav) -> QWidget* {
                 RouteOptions options = RouteOptions::dialog();
                 options.centred = false;
                 nav->push(new LoginOutPage, options);
                 return nav->top();
             },
             {QStringLiteral("取消")}},
            {QStringLiteral("privacy dialog"),
             [](Navigator* nav) -> QWidget* {
                 RouteOptions options = RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 0, 0);
                 options.escapeDismissible = false;
                 nav->push(new PrivateProtocolPage([] {}, [] {}), options);
                 return nav->top();
             },
             {QStringLiteral("不同意"), QStringLiteral("同意并继续")}},
            {QStringLiteral("privacy quit alert"),
             [](Navigator* nav) -> QWidget* {
                 HomePage home;
                 home.showQuitAppAlert(nav->top());
                 return nav->top();
             },
             {QStringLiteral("取消")}},
            {QStringLiteral("alert"),
             [](Navigator* nav) -> QWidget* {
                 auto task = AlertView::present(
                     nav->top(), new AlertView(QStringLiteral("需开通会员才能观看"),
                                               {{AlertViewActionType::cancel, QStringLiteral("取消"), {}},
                                                {AlertViewActionType::destructive, QStringLiteral("去开通"), {}}}));
                 Q_UNUSED(task);
                 return nav->top();
             },
             {QStringLiteral("取消"), QStringLiteral("去开通")}},
            {QStringLiteral("voucher alert"),
             [](Navigator* nav) -> QWidget* {
                 auto task = AlertView::present(
                     nav->top(), new AlertViewVoucher(QStringLiteral("用券观看完整影片"),
                                                      {{AlertViewActionType::cancel, QStringLiteral("取消"), {}},
                                                       {AlertViewActionType::destructive, QStringLiteral("立即使用"), {}}},
                                                      {QStringLiteral("远星方舟"), "1", "3", "2025-01-01"}));
                 Q_UNUSED(task);
                 return nav->top();
             },
             {QStringLiteral("取消"), QStringLiteral("立即使用")}},
        };
        const QList<std::tuple<QString, int, bool>> keys{{QStringLiteral("Enter"), Qt::Key_Return, false},
                                                         {QStringLiteral("keypad Enter"), Qt::Key_Enter, true},
                                                         {QStringLiteral("Space"), Qt::Key_Space, false}};
        for (const auto& [name, make, buttons] : dialogs)
            for (const QString& button : buttons)
                for (const auto& [keyName, key, keypad] : keys)
                    QTest::addRow("%s, %s, %s", qPrintable(name), qPrintable(button), qPrintable(keyName))
                        << make << button << key << keypad;
    }
    void keysPressTheFocusedDialogButton()
    {
        QFETCH(DialogMaker, make);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QWidget* dialog = make(m_nav);
        QCOMPARE(m_nav->depth(), 2);
        QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
        QAbstractButton* target = nullptr;
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (QAbstractButton* b : buttons) {
            spies << std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked);
            if (b->text() == button) target = b;
        }
        QVERIFY(target);
        for (int i = 0; i < 10 && QApplication::focusWidget() != target; ++i) press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        press(key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        for (int i = 0; i < buttons.size(); ++i)
            QVERIFY2(spies[i]->size() == (buttons[i] == target ? 1 : 0), qPrintable(buttons[i]->text()));
    }

    // A route sliding out has no keyboard: Enter aimed at its focused button presses nothing
    // (a key queued to it before the pop, say), nor does typing aimed at its field land; the
    // viewer's Enter goes to the route now on top.
    void leavingRouteTakesNoKey()
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QWidget* home = formPage({}, {"homeButton"}, m_nav->page(0));
        auto* homeButton = home->findChild<QPushButton*>("homeButton");
        homeButton->setFocus();
        QTRY_COMPARE(focused(), QStringLiteral("homeButton"));
        HeldAnimations held;
        m_nav->push(formPage("sheet", {"fieldNote", "ok"}),
                    RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 0, 200));
        QWidget* sheet = m_nav->top();
        auto* ok = sheet->findChild<QPushButton*>("ok");
        auto* note = sheet->findChild<QLineEdit*>("fieldNote");
        ok->setFocus();
        QCOMPARE(focused(), QStringLiteral("ok"));
        QSignalSpy okPressed(ok, &QAbstractButton::clicked);
        QSignalSpy homePressed(homeButton, &QAbstractButton::clicked);

        QVERIFY(m_nav->pop());
        QTRY_VERIFY(held.isRunning());
        held.step(100);
        QVERIFY(sheet->isVisible()); // halfway out
        QCOMPARE(focused(), QStringLiteral("homeButton"));
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            QTest::keyClick(ok, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QTest::keyClick(sheet->parentWidget(), Qt::Key(key));
        }
        QTest::keyClicks(note, "x");
        QCOMPARE(okPressed.size(), 0);
        QCOMPARE(note->text(), QString());
        QCOMPARE(homePressed.size(), 0);
        press(Qt::Key_Return);
        QCOMPARE(homePressed.size(), 1);
        QCOMPARE(okPressed.size(), 0);
    }

    // The keyboard is a control's while it has the focus, and still once it is disabled while it
    // had it (a link while its request runs), as long as the focus stays where it went on to; the
    // viewer moving it elsewhere (Tab, a click) ends that. Enabled again with the focus still
    // there, the control gets the keyboard back.
    void keyboardStaysWithADisabledControl_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("endsAt");
        QTest::newRow("the focus stays where it went") << "" << "link";
        QTest::newRow("Tab moves it on") << "tab" << "terms";
        QTest::newRow("a click moves it") << "click" << "fieldNumber";
    }
    void keyboardStaysWithADisabledControl()
    {
        QFETCH(QString, move);
        QFETCH(QString, endsAt);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        m_nav->push(formPage("dialog", {"fieldNumber", "link", "send", "terms"}), RouteOptions::dialog());
        QWidget* dialog = m_nav->top();
        auto* link = dialog->findChild<QPushButton*>("link");
        auto* send = dialog->findChild<QPushButton*>("send");
        link->setFocus();
        QCOMPARE(focused(), QStringLiteral("link"));
        QVERIFY(Navigator::keyboardIsWith(link));
        QVERIFY(!Navigator::keyboardIsWith(send));

        link->setEnabled(false);
        QCOMPARE(focused(), QStringLiteral("send"));
        QVERIFY(Navigator::keyboardIsWith(link));
        if (move == "tab") press(Qt::Key_Tab);
        if (move == "click") {
            auto* field = dialog->findChild<QLineEdit*>("fieldNumber");
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        }
        QCOMPARE(Navigator::keyboardIsWith(link), move.isEmpty());
        link->setEnabled(true);
        QCOMPARE(focused(), endsAt);
        QCOMPARE(Navigator::keyboardIsWith(link), move.isEmpty());
    }

    void entriesStayAboveRoutes()
    {
        auto* popup = new QLabel(QStringLiteral("pop-up"));
        m_nav->insertEntry(popup);
        m_nav->push(namedPage(QStringLiteral("player")));
        QCOMPARE(m_nav->children().last(), popup);
        QVERIFY(popup->isVisible());
    }

    void dialogIsAModalRouteOverThePage()
    {
        QList<int> pressed;
        auto* alert = new AlertView(QStringLiteral("确认退出澜昱视频"),
                                    {{AlertViewActionType::cancel, QStringLiteral("取消"), [&] { pressed << 0; }},
                                     {AlertViewActionType::destructive, QStringLiteral("退出"),
                                      [&] {
                                          pressed << 1;
                                          m_nav->pop(QStringLiteral("quit"));
                                      }}});
        auto task = AlertView::present(m_nav->page(0), alert);
        QCOMPARE(m_nav->top(), alert);
        QCOMPARE(shown(), QStringList({"home", "alertView"})); // the page stays visible below
        QCOMPARE(alert->size(), QSize(qMax(280, alert->width()), 142));
        QCOMPARE(alert->geometry().center(), m_nav->rect().center());

        // On screen in list order, cancel on the left; a press only runs its action.
        const auto buttons = alert->buttons();
        QCOMPARE(buttons.size(), 2);
        QVERIFY(buttons[0]->x() < buttons[1]->x());
        QCOMPARE(buttons[0]->size(), QSize(105, 36));
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QCOMPARE(pressed, QList<int>({0, 0}));
        QCOMPARE(m_nav->top(), alert);
        // A press on the barrier does not close it.
        QTest::mouseClick(m_nav->top()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(m_nav->top(), alert);

        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(pressed, QList<int>({0, 0, 1}));
        QCOMPARE(finished(task), std::optional<QVariant>(QStringLiteral("quit")));
        QCOMPARE(m_nav->depth(), 1);
    }

    void singleActionIsCentred()
    {
        AlertView alert(QStringLiteral("使用观影券失败"), {{AlertViewActionType::destructive, QStringLiteral("确认"), {}}});
        alert.show();
        QCOMPARE(alert.buttons().size(), 1);
        QVERIFY(qAbs(alert.buttons()[0]->geometry().center().x() - alert.rect().center().x()) <= 1);
        // A server text stays plain text.
        QCOMPARE(alert.findChild<QLabel*>(QStringLiteral("alertTitle"))->textFormat(), Qt::PlainText);
    }

    void voucherLines_data()
    {
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("filled") << QStringList({"远星方舟", "1", "3", "2025-01-01"})
                                << QStringList({"影片名称：远星方舟", "本次使用：1张", "剩余观影券：3张", "观影有效期至：2025-01-01"});
        QTest::newRow("empty name and date") << QStringList({"", "1", "0", ""})
                                             << QStringList({"影片名称：", "本次使用：1张", "剩余观影券：0张", "观影有效期至："});
        QTest::newRow("markup in the name stays text")
            << QStringList({"<b>A&B</b>", "1", "2", "x"})
            << QStringList({"影片名称：<b>A&B</b>", "本次使用：1张", "剩余观影券：2张", "观影有效期至：x"});
    }
    void voucherLines()
    {
        QFETCH(QStringList, details);
        QFETCH(QStringList, lines);
        int used = 0;
        AlertViewVoucher voucher(QStringLiteral("用券观看完整影片"),
                                 {{AlertViewActionType::cancel, QStringLiteral("取消"), {}},
                                  {AlertViewActionType::destructive, QStringLiteral("立即使用"), [&] { ++used; }}},
                                 details);
        voucher.show();
        QCOMPARE(voucher.lines(), lines);
        QCOMPARE(voucher.height(), 260);
        QTest::mouseClick(voucher.buttons()[0], Qt::LeftButton); // no action given: nothing happens
        QTest::mouseClick(voucher.buttons()[1], Qt::LeftButton);
        QCOMPARE(used, 1);
        QCOMPARE(voucher.buttons()[1]->look().radius, 15.0);
    }

    void statusViews()
    {
        int retries = 0;
        ErrorView error([&] { ++retries; });
        error.resize(600, 400);
        error.show();
        // Every press retries, also while a retry is under way.
        QTest::mouseClick(error.retryButton(), Qt::LeftButton);
        QTest::mouseClick(error.retryButton(), Qt::LeftButton);
        QCOMPARE(retries, 2);
        QCOMPARE(error.retryButton()->text(), QStringLiteral("刷新"));
        QVERIFY(!error.findChild<QLabel*>(QStringLiteral("statusPicture"))->pixmap().isNull());

        // The hint: the network's, once the service settings were read; without them, what is
        // missing and where it goes (no request can reach the service then, whatever the network).
        auto server = testenv::startStandin();
        QVERIFY(server);
        QCOMPARE(ErrorView({}).findChild<QLabel*>(QStringLiteral("statusText"))->text(),
                 QStringLiteral("网络不给力，请检查网络设置"));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QVERIFY(QFile::remove(folder + QStringLiteral("/service.ini")));
        const auto restore = qScopeGuard([&] {
            server->writeServiceIni(folder);
            ServiceConfig::instance().reload();
        });
        ServiceConfig::instance().reload();
        if (!ServiceConfig::instance().filePath().isEmpty()) QSKIP("this machine has system-wide service settings");
        ErrorView missing({});
        const QString text = missing.findChild<QLabel*>(QStringLiteral("statusText"))->text();
        QCOMPARE(text, QStringLiteral("缺少服务配置文件，请将 service.ini 放到 ~%1/").arg(folder.mid(QDir::homePath().size())));
        QCOMPARE(missing.accessibleName(), text);

        NoDataView empty;
        empty.resize(600, 400);
        empty.show();
        QCOMPARE(empty.findChild<QLabel*>(QStringLiteral("statusText"))->text(), QStringLiteral("暂无内容"));
        QVERIFY(!empty.findChild<QLabel*>(QStringLiteral("statusPicture"))->pixmap().isNull());
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
