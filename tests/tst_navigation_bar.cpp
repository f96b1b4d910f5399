/*
 * Exercises VoraNavigationBar inside a full MyApp window: drag zones, the hover pop-ups for play
 * history and user info, back and search behaviour, and the history row's text, progress, day and
 * picture helpers. Each test gets a fresh 1000×700 app with a bar page pushed over home, the
 * pointer parked off the bar, the drag count and captured log cleared, and the window movable.
 * cleanup destroys the app and clears the test clock. CountingDrag stands in for the platform
 * window drag, so presses in drag zones are counted instead of moving the window. Sign-in is
 * simulated by writing a profile JSON under the key UserInfoServer reads.
 */
#include "base/user_info_server.h"
#include "log_capture.h"
#include "my_app.h"
#include "platform/platform_services.h"
#include "platform/window_manager.h"
#include "test_env.h"
#include "tools/clock.h"
#include "tools/log.h"
#include "tools/storages.h"
#include "view_models/history_sheet_view_model.h"
#include "view_models/home_page_view_model.h"
#include "views/mine/user_history_page.h"
#include "views/project/history_overlay_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/project/painted_button.h"
#include "views/project/theme.h"
#include "views/project/user_overlay_view.h"
#include "views/search/search_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCursor>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Incremented by each drag start and reset in init.
int drags = 0;
// Created once in initTestCase and destroyed in cleanupTestCase; each test clears it in init.
std::unique_ptr<LogCapture> logLines;
class CountingDrag final : public platform::WindowDrag {
public:
    // Counts each call and reports the drag as started.
    bool startDragging(QWidget*) override
    {
        ++drags;
        return true;
    }
};


void signIn(bool member, const QString& vipEnd = QStringLiteral("1893456000000"))
{
    // isvip becomes 1 or 0, and canceltime is the vipEnd string as given, possibly empty; the
    // member row of userPopupMemberLine pairs the default with the date it expects shown.
    QString profile = QStringLiteral(R"({"uid":"10086","nickname":"小明","picture":"","isvip":%1,"vipinfo":[{"vipType":"1","canceltime":"%2"}]})")
                          .arg(member ? 1 : 0)
                          .arg(vipEnd);
    // Written under the same key signOut removes, so init's signOut starts every test signed out.
    Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey), profile);
}
void signOut() { Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey)); }

// Defaults: watched 60, length 120, source 9; the vid is the title plus "-vid", which
// historyPopupStates checks after a click.
OVCloudRecordItemModel record(const QString& title, std::optional<qint64> utime, qint64 htime = 60, qint64 vtime = 120, qint64 from = 9)
{
    OVCloudRecordItemModel r;
    r.title = title;
    r.utime = utime;
    r.htime = htime;
    r.vtime = vtime;
    r.from = from;
    r.vid = title + QStringLiteral("-vid");
    return r;
}

} // namespace

class TestNavigationBar : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Server> m_server;
    std::unique_ptr<MyApp> m_app;
    VoraNavigationBar* m_bar = nullptr;

    // The widget's centre in app coordinates, the form moveTo takes.
    QPoint centreOf(QWidget* w) const { return w->mapTo(m_app.get(), w->rect().center()); }
    // The system pointer moves too: the toolkit places the enter and leave events it makes up
    // when widgets appear or vanish under the pointer by the system pointer's position.
    void moveTo(const QPoint& inApp)
    {
        QCursor::setPos(m_app->mapToGlobal(inApp));
        // The synthetic move is posted to the window handle, with the point translated from app to
        // window coordinates.
        QTest::mouseMove(m_app->window()->windowHandle(), m_app->mapTo(m_app->window(), inApp));
    }
    void moveTo(QWidget* w) { moveTo(centreOf(w)); }
    // Counts pop-ups by object name under the navigator, to catch duplicates or leftovers.
    int popups() const { return int(m_app->navigator()->findChildren<QWidget*>(QStringLiteral("navigationPopup")).size()); }

    // A page with the bar at its top, pushed over the home page.
    VoraNavigationBar* pushPage(bool showBack, bool searchMode, std::function<void()> onBack = {})
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        // No margins and a trailing stretch put the bar at the top, across the page's full width.
        layout->setContentsMargins(0, 0, 0, 0);
        // With an empty onBack the back button pops the page; with one it only calls it (see
        // backWithoutOnBackPopsThePage).
        auto* bar = new VoraNavigationBar(showBack, searchMode, {}, {}, [] {}, std::move(onBack));
        layout->addWidget(bar);
        layout->addStretch();
        // No transition, so the page and the bar's geometry do not wait on an animation.
        m_app->navigator()->push(page, RouteOptions::transparentPage(RouteOptions::Transition::None, 0, 0));
        return bar;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        m_server = testenv::startStandin();
        QVERIFY(m_server);
        platform::Services::registerWindowDrag(std::make_unique<CountingDrag>());
        logLines = std::make_unique<LogCapture>();
    }

    // The capture ends before the log's own statics go.
    void cleanupTestCase() { logLines.reset(); }

    void init()
    {
        signOut();
        // A fresh app for each test, so pop-ups, timers and navigation depth never carry over.
        m_app = std::make_unique<MyApp>();
        m_app->resize(1000, 700);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // Made active so the search field can take keyboard focus.
        QApplication::setActiveWindow(m_app.get());
        // Home plus this page gives a navigator depth of 2.
        m_bar = pushPage(false, false);
        // Coordinates in the tests assume the bar is already laid out at the full 1000 width.
        QTRY_COMPARE(m_bar->width(), 1000);
        moveTo(QPoint(500, 400)); // off the bar
        drags = 0;
        logLines->clear();
        // Restored because the search focus tests turn it off.
        WindowManager::setMovable(true);
    }
    void cleanup()
    {
        m_app.reset();
        // An empty function drops the fixed time set by historyPopupStates.
        Clock::setForTests({});
    }

    void dragZones_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("drags");
        // Width 1000: the search box spans 338..638, the right-hand buttons start at 856.
        QTest::newRow("logo, x 59") << 59 << false;
        QTest::newRow("x 60") << 60 << true;
        QTest::newRow("before the search box") << 337 << true;
        QTest::newRow("search box left edge") << 338 << false;
        QTest::newRow("search box right edge") << 638 << false;
        QTest::newRow("after the search box") << 639 << true;
        QTest::newRow("free bar before the buttons") << 840 << true;
        QTest::newRow("right-hand area, w - 144") << 856 << false;
    }
    void dragZones()
    {
        QFETCH(int, x);
        QFETCH(bool, drags);
        // Checks the pure rule first, then the same point through a real press.
        QCOMPARE(VoraNavigationBar::dragZone(x, 1000), drags);
        // A real press where a person would press: on whatever widget lies there.
        const QPoint at(x, 30);
        QWidget* target = m_bar->childAt(at);
        // Falls back to the bar itself when no child lies at the point.
        if (!target || qobject_cast<QLabel*>(target) || qobject_cast<SearchBar*>(target)) target = target ? target : m_bar;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(m_bar, at));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(m_bar, at));
        // Qualified because the local QFETCH variable of the same name hides the global count.
        QCOMPARE(::drags, drags ? 1 : 0);
        // A width of 0 means not laid out, and no point drags then.
        QVERIFY(!VoraNavigationBar::dragZone(500, 0)); // not laid out yet
    }

    void historyHoverHandOver()
    {
        moveTo(m_bar->historyButton());
        QCOMPARE(m_bar->hoverState(), VoraNavigationBarHoverState::playRecord);
        QPointer<QWidget> popup = m_bar->popup();
        QVERIFY(popup);
        // Right-aligned 14 px from the edge and 50 px down: x = 1000 − 14 − 270 = 716, size
        // 270×367.
        QCOMPARE(popup->geometry(), QRect(1000 - 14 - 270, 50, 270, 367));
        // The bar logs both the showing of the pop-up and each hover-state change.
        QVERIFY(logLines->contains(QStringLiteral("显示播放记录浮层")));
        QVERIFY(logLines->contains(QStringLiteral("current hover state: VoraNavigationBarHoverState.playRecord")));
        auto* history = popup->findChild<HistoryOverLayView*>();
        QVERIFY(history);
        // The list is read on a worker: on a busy machine it may be in before this check.
        QVERIFY(history->isLoading() || history->isLoaded());

        // Down into the pop-up within 200 ms: the same pop-up stays, also when the list arrives
        // from the database and replaces the spinner under the pointer.
        moveTo(popup->mapTo(m_app.get(), QPoint(135, 100)));
        QTRY_VERIFY(history->isLoaded());
        // 400 ms is well past the 200 ms leave delay, so the pop-up has survived it.
        QTest::qWait(400);
        QCOMPARE(m_bar->popup(), popup.data());
        // Out and back within 200 ms: not rebuilt.
        moveTo(QPoint(500, 600));
        QVERIFY(popup);
        moveTo(popup->mapTo(m_app.get(), QPoint(135, 200)));
        QTest::qWait(400);
        QCOMPARE(m_bar->popup(), popup.data());
        // Returning must not have built a second pop-up beside the first.
        QCOMPARE(popups(), 1);

        // Away for longer: removed.
        moveTo(QPoint(300, 600));
        // The QPointer goes null once the pop-up is deleted.
        QTRY_VERIFY(popup.isNull());
        QCOMPARE(m_bar->hoverState(), VoraNavigationBarHoverState::none);
        QCOMPARE(popups(), 0);
    }

    void avatarHover_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void avatarHover()
    {
        QFETCH(bool, signedIn);
        if (signedIn) signIn(true);
        moveTo(m_bar->historyButton());
        // The history pop-up is open before the pointer moves to the avatar.
        QPointer<QWidget> history = m_bar->popup();
        moveTo(m_bar->avatarButton());
        if (signedIn) {
            // Replaced at once by the user pop-up, never both.
            QCOMPARE(m_bar->hoverState(), VoraNavigationBarHoverState::userInfo);
            QTRY_VERIFY(history.isNull());
            QVERIFY(m_bar->popup()->findChild<UserOverLayView*>());
            // The user pop-up is 270×206.
            QCOMPARE(m_bar->popup()->geometry().size(), QSize(270, 206));
        } else {
            // Signed out, no user pop-up is ever shown.
            QVERIFY(!logLines->contains(QStringLiteral("显示用户信息浮层")));
            QTRY_VERIFY(history.isNull()); // the leave check closes it
            QVERIFY(!m_bar->popup());
        }
        // One pop-up when signed in, none when signed out, once everything settles.
        QTRY_COMPARE(popups(), signedIn ? 1 : 0);
    }

    void avatarPress_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in opens the user centre") << true;
        QTest::newRow("signed out opens sign-in") << false;
    }
    void avatarPress()
    {
        QFETCH(bool, signedIn);
        // Signed in but not a member.
        if (signedIn) signIn(false);
        auto* home = MyApp::of<HomePageViewModel>(m_bar);
        // The slot opens only once the channel list is there.
        auto load = home->requestChannelList(); // none while one is under way
        Q_UNUSED(load);
        QTRY_VERIFY(home->channelList().has_value());
        moveTo(m_bar->avatarButton());
        QTest::mouseClick(m_bar->avatarButton(), Qt::LeftButton);
        if (signedIn) {
            // A signed-in click opens the expanded user view inside home rather than pushing a
            // page.
            QVERIFY(home->expandView());
            QCOMPARE(home->expandView()->objectName(), QStringLiteral("userPageLess"));
            QTRY_VERIFY(!m_bar->popup()); // closed after the leave delay
        } else {
            // A signed-out click pushes the sign-in page.
            QCOMPARE(m_app->navigator()->top()->objectName(), QStringLiteral("loginPage"));
        }
    }

    void backWithoutOnBackPopsThePage()
    {
        VoraNavigationBar* bar = pushPage(true, false);
        // Home, the page from init, and this one.
        QCOMPARE(m_app->navigator()->depth(), 3);
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QCOMPARE(m_app->navigator()->depth(), 2);

        int backs = 0;
        bar = pushPage(true, false, [&] { ++backs; });
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QCOMPARE(backs, 1);
        // With onBack set, the callback runs and the page stays.
        QCOMPARE(m_app->navigator()->depth(), 3);
    }

    void searchFocusActsOncePerChange()
    {
        VoraNavigationBar* bar = pushPage(true, true);
        auto* home = MyApp::of<HomePageViewModel>(bar);
        QLineEdit* field = bar->searchBar()->field();
        QVERIFY(field);
        QTRY_VERIFY(field->hasFocus()); // takes the focus at once
        // Focus in the search field turns window dragging off and shows the suggestion list.
        QVERIFY(!WindowManager::isMovable());
        QVERIFY(!home->isSuggestListHidden());
        // Rebuilds do not repeat the actions.
        home->changeCurrentSearchText(QString());
        home->showChangeSuggestListView(false);
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("远星方舟"));
        QApplication::sendEvent(field, &typed);
        QCOMPARE(logLines->count(QStringLiteral("得到焦点")), 1);

        m_bar->setFocus(); // elsewhere
        field->clearFocus();
        // Losing focus logs once, makes the window movable again, hides the suggestions and keeps
        // the typed text.
        QCOMPARE(logLines->count(QStringLiteral("失去焦点")), 1);
        QVERIFY(WindowManager::isMovable());
        QVERIFY(home->isSuggestListHidden());
        QCOMPARE(home->searchText(), QStringLiteral("远星方舟"));

        field->setFocus();
        // Each new focus gain logs again.
        QCOMPARE(logLines->count(QStringLiteral("得到焦点")), 2);
        QVERIFY(!WindowManager::isMovable());

        // Leaving the page while the field is focused hands the window back.
        home->showChangeSuggestListView(false);
        // Deleting the top page destroys the focused field with it; this must still count as a
        // focus loss.
        delete m_app->navigator()->top();
        QVERIFY(WindowManager::isMovable());
        QVERIFY(home->isSuggestListHidden());
        QCOMPARE(logLines->count(QStringLiteral("失去焦点")), 2);
    }

    void disposingTheBarRemovesItsPopupAndTimers()
    {
        moveTo(m_bar->historyButton());
        QPointer<QWidget> popup = m_bar->popup();
        QVERIFY(popup);
        moveTo(QPoint(500, 600)); // schedules a leave check
        // Deleting the page deletes the bar, and its pop-up must go too.
        delete m_app->navigator()->top();
        QTRY_VERIFY(popup.isNull());
        QTest::qWait(300); // the leave check must not run on the gone bar
        QCOMPARE(popups(), 0);
    }

    void historyPopupStates()
    {
        moveTo(m_bar->historyButton());
        auto* view = m_bar->popup()->findChild<HistoryOverLayView*>();
        // A freshly built view starts with the spinner, before any list arrives.
        QVERIFY(HistoryOverLayView({}).isLoading()); // a new pop-up starts with the spinner
        QTRY_VERIFY(view->isLoaded()); // the local history is empty here
        QVERIFY(view->findChild<QLabel*>(QStringLiteral("emptyHistoryText")));

        const QDateTime now(QDate(2024, 3, 10), QTime(12, 0));
        // A fixed noon on the day of the midnight below makes the today/earlier split
        // deterministic.
        Clock::setForTests([now] { return now; });
        const qint64 midnight = QDateTime(QDate(2024, 3, 10), QTime(0, 0)).toSecsSinceEpoch();
        // A record one minute before midnight in seconds, one at midnight in milliseconds, and one
        // with no time, end marker -1 and source 2.
        view->received({record(QStringLiteral("昨夜"), midnight - 60), record(QStringLiteral("零点"), midnight * 1000),
                        record(QStringLiteral("无时间"), std::nullopt, -1, 100, 2)});
        // utime is read as seconds or milliseconds; records with no time fall into the earlier
        // section, below today's.
        QCOMPARE(view->lines(), QStringList({"今天", "零点|[Pc] 观看至1分钟", "更早", "昨夜|[Pc] 观看至1分钟",
                                             "无时间|[手机] 观看结束"}));

        // The red title follows the pointer from row to row and leaves none red on the footer.
        const auto rows = view->rows();
        QTRY_VERIFY(rows[0]->isVisible() && rows[0]->height() == 60); // laid out
        moveTo(rows[0]);
        // hoveredRow follows the pointer from row to row and becomes (-1, -1) over the footer.
        QCOMPARE(view->hoveredRow(), std::pair(0, 0));
        moveTo(rows[1]);
        QCOMPARE(view->hoveredRow(), std::pair(1, 0));
        moveTo(view->footer());
        QCOMPARE(view->hoveredRow(), std::pair(-1, -1));

        // A click plays the record over the current page.
        moveTo(rows[0]);
        // A click on a row pushes the player page with that record's vid.
        QTest::mouseClick(rows[0], Qt::LeftButton);
        QCOMPARE(m_app->navigator()->top()->objectName(), QStringLiteral("playerPage"));
        QCOMPARE(m_app->navigator()->top()->property("vid").toString(), QStringLiteral("零点-vid"));
    }

    // The list, its headers, the gaps between rows, the footer and the empty view all lie on
    // the panel's one colour.
    void historyPopupIsOneColour()
    {
        moveTo(m_bar->historyButton());
        auto* view = m_bar->popup()->findChild<HistoryOverLayView*>();
        QTRY_VERIFY(view->isLoaded());
        const auto colourAt = [view](QWidget* w, QPoint p) {
            // Grabs the whole view and reads one pixel; with no widget, p is already in view
            // coordinates.
            return view->grab().toImage().pixelColor(w ? w->mapTo(view, p) : p).rgb();
        };
        const QRgb panel = Theme::popupPanel.rgb();
        auto* empty = view->findChild<QLabel*>(QStringLiteral("emptyHistoryText"));
        QVERIFY(empty);
        // With an empty history, the middle of the panel 40 px down is the panel colour.
        QCOMPARE(colourAt(nullptr, QPoint(HistoryOverLayView::kWidth / 2, 40)), panel);

        view->received({record(QStringLiteral("甲"), std::nullopt), record(QStringLiteral("乙"), std::nullopt)});
        const auto rows = view->rows();
        QTRY_VERIFY(rows.size() == 2 && rows[0]->isVisible() && rows[0]->height() == 60);
        QWidget* header = view->findChild<QLabel*>(QStringLiteral("historyHeader"));
        QVERIFY(header);
        QCOMPARE(colourAt(header, QPoint(header->width() - 4, 4)), panel);
        // One pixel below row 0 is the gap before the next row.
        QCOMPARE(colourAt(rows[0], QPoint(rows[0]->width() - 4, rows[0]->height() + 0)), panel); // the gap
        QCOMPARE(colourAt(rows[1], QPoint(rows[1]->width() - 4, rows[1]->height() + 20)), panel); // below the rows
        QCOMPARE(colourAt(view->footer(), QPoint(4, 4)), panel);
    }

    // The footer opens the full play history over the page: its panel leaves the navigation bar
    // and the home page's channel column free, and a click beside it closes it.
    void fullHistoryOverlapsNeitherBarNorChannelColumn()
    {
        moveTo(m_bar->historyButton());
        auto* view = m_bar->popup()->findChild<HistoryOverLayView*>();
        QTRY_VERIFY(view->isLoaded());
        view->received({record(QStringLiteral("甲"), std::nullopt)});
        QTRY_VERIFY(view->footer() && view->footer()->isVisible());
        moveTo(view->footer());
        QTest::mouseClick(view->footer(), Qt::LeftButton);
        UserHistoryPage* page = nullptr;
        QTRY_VERIFY((page = qobject_cast<UserHistoryPage*>(m_app->navigator()->top())));
        // The panel's rectangle translated into app coordinates, to compare with the bar and the
        // column.
        const auto panelInWindow = [&] { return page->panelRect().translated(page->mapTo(m_app.get(), QPoint(0, 0))); };
        // The slide in is over once the panel reaches the window's bottom.
        QTRY_COMPARE(panelInWindow().bottom(), m_app->height() - 1);
        const QRect panel = panelInWindow();
        const QRect bar(0, 0, m_app->width(), VoraNavigationBar::kHeight);
        QWidget* column = m_app->findChild<QWidget*>(QStringLiteral("channelColumn"));
        // If no channelColumn widget exists, a 120 px column below the bar is assumed.
        const QRect channels = column ? QRect(column->mapTo(m_app.get(), QPoint(0, 0)), column->size())
                                      : QRect(0, VoraNavigationBar::kHeight, 120, m_app->height());
        QVERIFY2(!panel.intersects(bar) && !panel.intersects(channels),
                 qPrintable(QStringLiteral("panel %1,%2 %3x%4")
                                .arg(panel.x())
                                .arg(panel.y())
                                .arg(panel.width())
                                .arg(panel.height())));
        // The panel has the sheet's fixed width and ends exactly at the window's bottom row.
        QCOMPARE(panel.width(), SheetFrame::kPanelWidth);
        QCOMPARE(panel.bottom(), m_app->height() - 1);

        // A click halfway between the window's left edge and the panel, at mid height, lands
        // beside the panel.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(panel.left() / 2, page->height() / 2));
        QTRY_VERIFY(m_app->navigator()->top() != page);
    }

    void userPopupMemberLine_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("vipEnd");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        // Rows: a member with an end time, a member with an empty one (the date is left blank
        // between the spaces), and a non-member with no line.
        QTest::newRow("member") << true << "1893456000000" << "立即续费" << "澜昱视频会员 2030-01-01 到期";
        QTest::newRow("member without end date") << true << "" << "立即续费" << "澜昱视频会员  到期";
        QTest::newRow("not a member") << false << "" << "开通会员" << "";
    }
    void userPopupMemberLine()
    {
        QFETCH(bool, member);
        QFETCH(QString, vipEnd);
        QFETCH(QString, button);
        QFETCH(QString, line);
        signIn(member, vipEnd);
        int closed = 0;
        // Built directly, outside any pop-up; the close callback is not triggered here.
        UserOverLayView view([&] { ++closed; });
        QCOMPARE(view.membershipButton()->text(), button);
        QCOMPARE(view.memberLine(), line);
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("uid"))->text(), QStringLiteral("UID:10086"));
        // Plain text makes a nickname display literally, never as rich text.
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("nickname"))->textFormat(), Qt::PlainText);
    }

    void signOutFromThePopup()
    {
        signIn(false);
        moveTo(m_bar->avatarButton());
        // A non-member who is signed in still gets the user pop-up.
        auto* view = m_bar->popup()->findChild<UserOverLayView*>();
        QVERIFY(view);
        QPointer<QWidget> popup = m_bar->popup();
        moveTo(view->footer());
        QTest::mouseClick(view->footer(), Qt::LeftButton);
        // The confirmation is open at once; the pop-up goes after the leave delay.
        QCOMPARE(m_app->navigator()->top()->objectName(), QStringLiteral("loginOutPage"));
        moveTo(QPoint(300, 600));
        QTRY_VERIFY(popup.isNull());
    }

    void rowTexts_data()
    {
        QTest::addColumn<qint64>("htime");
        QTest::addColumn<qint64>("vtime");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("59 s") << qint64(59) << qint64(7200) << "观看不足1分钟" << 59 / 7200.0;
        QTest::newRow("1 h") << qint64(3600) << qint64(7200) << "观看至1小时" << 0.5;
        QTest::newRow("1 h 1 min") << qint64(3660) << qint64(7200) << "观看至1小时1分钟" << 3660 / 7200.0;
        // Seconds are dropped once there are hours: 3630 s shows as 1 hour.
        QTest::newRow("1 h 0 min 30 s") << qint64(3630) << qint64(7200) << "观看至1小时" << 3630 / 7200.0;
        QTest::newRow("125 s") << qint64(125) << qint64(7200) << "观看至2分钟5秒" << 125 / 7200.0;
        QTest::newRow("120 s") << qint64(120) << qint64(7200) << "观看至2分钟" << 120 / 7200.0;
        // With a known length, 0 reads as finished, but its fraction stays 0.
        QTest::newRow("0") << qint64(0) << qint64(7200) << "观看结束" << 0.0;
        QTest::newRow("at the end") << qint64(7200) << qint64(7200) << "观看结束" << 1.0;
        // -1 marks the end: finished, with a full bar.
        QTest::newRow("end marker") << qint64(-1) << qint64(7200) << "观看结束" << 1.0;
        // Without a length nothing but the end marker says the video was finished.
        QTest::newRow("no duration") << qint64(30) << qint64(0) << "观看不足1分钟" << 0.0;
        QTest::newRow("125 s, no duration") << qint64(125) << qint64(0) << "观看至2分钟5秒" << 0.0;
        // With no length, 0 falls back to the under-one-minute text.
        QTest::newRow("0, no duration") << qint64(0) << qint64(0) << "观看不足1分钟" << 0.0;
        QTest::newRow("end marker, no duration") << qint64(-1) << qint64(0) << "观看结束" << 1.0;
        // Positions beyond the length read as finished, with the fraction capped at 1.0.
        QTest::newRow("past the duration") << qint64(9000) << qint64(7200) << "观看结束" << 1.0;
        // Unlike the full history, the pop-up reads every negative position as finished.
        QTest::newRow("-61 of 100") << qint64(-61) << qint64(100) << "观看结束" << 0.0;
        QTest::newRow("-5") << qint64(-5) << qint64(7200) << "观看结束" << 0.0;
        QTest::newRow("-3661") << qint64(-3661) << qint64(7200) << "观看结束" << 0.0;
    }
    void rowTexts()
    {
        QFETCH(qint64, htime);
        QFETCH(qint64, vtime);
        QFETCH(QString, text);
        QFETCH(qreal, fraction);
        QCOMPARE(history_row::progressText(htime, vtime), text);
        QCOMPARE(history_row::progressFraction(htime, vtime), fraction);
        OVCloudRecordItemModel r = record(QStringLiteral("甲"), std::nullopt, htime, vtime, 5);
        // Source 5 puts its device label and a space before the progress text.
        QCOMPARE(history_row::detailText(r), QStringLiteral("[电脑] ") + text);
    }

    // The bar lies over the thumbnail's bottom edge: its red fill is as long as the position
    // reached, on top of the picture.
    void rowProgressBarShows_data()
    {
        QTest::addColumn<qint64>("htime");
        QTest::addColumn<qint64>("vtime");
        QTest::addColumn<int>("red"); // pixels of the 86
        // 3/10 of 86 is 25.8, which rounds to 26 red pixels; half is 43; the end marker fills all
        // 86.
        QTest::newRow("3 s of 10 s") << qint64(3) << qint64(10) << 26;
        QTest::newRow("half") << qint64(5) << qint64(10) << 43;
        QTest::newRow("end marker") << qint64(-1) << qint64(10) << 86;
        QTest::newRow("not started") << qint64(0) << qint64(10) << 0;
    }
    void rowProgressBarShows()
    {
        QFETCH(qint64, htime);
        QFETCH(qint64, vtime);
        QFETCH(int, red);
        moveTo(m_bar->historyButton());
        auto* view = m_bar->popup()->findChild<HistoryOverLayView*>();
        QTRY_VERIFY(view->isLoaded());
        view->received({record(QStringLiteral("甲"), std::nullopt, htime, vtime)});
        QWidget* row = nullptr;
        QTRY_VERIFY(view->rows().size() == 1 && (row = view->rows().front())->isVisible() && row->height() == 60);
        const auto isRed = [](QColor c) { return c.red() > 160 && c.green() < 90 && c.blue() < 90; };
        // The bar's top line, 46 px down the row, across the thumbnail (14 to 99).
        const QImage image = row->grab().toImage();
        int filled = 0;
        for (int x = 14; x < 100; ++x) filled += isRed(image.pixelColor(x, 46)) ? 1 : 0;
        // One pixel of slack allows for rounding at the end of the fill.
        QVERIFY2(qAbs(filled - red) <= 1, qPrintable(QStringLiteral("%1 red pixels").arg(filled)));
        // The fill starts at the thumbnail's left edge; the rest is the light track over the picture.
        if (red > 2) QVERIFY(isRed(image.pixelColor(14, 46)) && isRed(image.pixelColor(16, 47)));
        if (red < 85) {
            // Near the right end, the unfilled track must be lighter than the picture 6 px above
            // it.
            const QColor track = image.pixelColor(99 - 1, 46);
            const QColor picture = image.pixelColor(99 - 1, 40);
            QVERIFY(!isRed(track));
            QVERIFY2(track.lightness() > picture.lightness(),
                     qPrintable(QStringLiteral("track %1 over picture %2").arg(track.name(), picture.name())));
        }
        // Nothing red beyond the bar's line.
        for (int x = 0; x < image.width(); ++x) QVERIFY(!isRed(image.pixelColor(x, 44)));
    }

    void deviceLabels()
    {
        // Sources 2, 3, 4, 5 and 9 have their own labels; 1, 7 and a missing source all get the
        // web label.
        const QList<std::pair<std::optional<qint64>, QString>> table = {
            {2, "[手机]"}, {3, "[Pad]"}, {4, "[超级电视]"}, {5, "[电脑]"}, {9, "[Pc]"}, {1, "[网页]"}, {7, "[网页]"}, {std::nullopt, "[网页]"}};
        for (const auto& [from, label] : table) QCOMPARE(HistorySheetViewModel::deviceTag(from), label);
        // With neither value known, the text is the under-one-minute one.
        QCOMPARE(history_row::progressText(std::nullopt, std::nullopt), QStringLiteral("观看不足1分钟"));
    }

    void daySections_data()
    {
        QTest::addColumn<qint64>("utime");
        QTest::addColumn<bool>("today");
        const qint64 midnight = QDateTime(QDate(2024, 3, 10), QTime(0, 0)).toSecsSinceEpoch();
        // The boundaries around the noon reference: the minute before midnight is not today,
        // midnight through 86399 s later is, and 86400 s later is not, whether given in seconds or
        // milliseconds.
        QTest::newRow("23:59 yesterday") << midnight - 60 << false;
        QTest::newRow("00:00 today, seconds") << midnight << true;
        QTest::newRow("00:00 today, milliseconds") << midnight * 1000 << true;
        QTest::newRow("23:59 yesterday, milliseconds") << (midnight - 60) * 1000 << false;
        QTest::newRow("23:59:59 today") << midnight + 86399 << true;
        QTest::newRow("tomorrow") << midnight + 86400 << false;
    }
    void daySections()
    {
        QFETCH(qint64, utime);
        QFETCH(bool, today);
        QCOMPARE(HistorySheetViewModel::iSSameTime(utime, QDateTime(QDate(2024, 3, 10), QTime(12, 0))), today);
        // A record with no time is never counted as today.
        QVERIFY(!HistorySheetViewModel::iSSameTime(std::nullopt, QDateTime::currentDateTime()));
    }

    void pictureAddress()
    {
        OVCloudRecordItemModel r;
        r.img = QStringLiteral("http://x/img.png");
        QCOMPARE(history_row::pictureUrl(r), QString()); // no picture set
        r.picAll = ovcloud::PicAll();
        QCOMPARE(history_row::pictureUrl(r), QString()); // no "400*225" entry
        // An entry that is present but empty falls back to img.
        r.picAll->x400x225 = QString();
        QCOMPARE(history_row::pictureUrl(r), QStringLiteral("http://x/img.png"));
        // A non-empty entry wins over img.
        r.picAll->x400x225 = QStringLiteral("http://x/400.png");
        QCOMPARE(history_row::pictureUrl(r), QStringLiteral("http://x/400.png"));
    }
};

QTEST_MAIN(TestNavigationBar)
#include "tst_navigation_bar.moc"
