// The user centre: the user page signed out and in, the update badge, and each sheet empty,
// full and in edit mode.
#include "base/app_config.h"
#include "tools/util.h"
#include "my_app.h"
#include "scenes.h"
#include "tools/database/video_player_record.h"
#include "view_models/favorite_sheet_view_model.h"
#include "view_models/history_sheet_view_model.h"
#include "view_models/home_page_view_model.h"
#include "view_models/user_page_view_model.h"
#include "views/mine/history_strip.h"
#include "views/mine/sheet_card_grid.h"
#include "views/mine/sheet_edit_bar.h"
#include "views/mine/user_about_page.h"
#include "views/mine/user_favorite_page.h"
#include "views/mine/user_history_page.h"
#include "views/mine/user_page.h"
#include "views/mine/user_page_less.h"
#include "views/project/key_focus.h"
#include "views/project/navigator.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QTest>

namespace {

// Local rows played today and earlier, with the stand-in's pictures (each scene starts with none).
void fillHistory(const Stage& s, int count)
{
    // Eight titles and eight offsets are each cycled by index, so counts above 8 repeat them.
    const QStringList titles{QStringLiteral("远星方舟2"), QStringLiteral("梧巷 第6集"), QStringLiteral("西京千重山"),
                             QStringLiteral("疾潮 第12集"), QStringLiteral("田园的日子 第八季 第3期"),
                             QStringLiteral("天机第一部：云城风雨 导演剪辑特别版超长标题"), QStringLiteral("迟来的雪季 第9集"),
                             QStringLiteral("晶环 第20集")};
    const qint64 positions[] = {3725, 125, 59, -1, 3600, 120, 0, 1800};
    for (int i = 0; i < count; ++i) {
        VideoPlayerRecord r;
        // Ids come from the index: row 0 gets movie and play id 700000 and vid 7000000, row 1 gets
        // 700001 and 7000001.
        r.movie_id = r.pid = QString::number(700000 + i);
        r.vid = QString::number(7000000 + i);
        r.vnameCn = titles.at(i % titles.size());
        // Every fourth row (i = 3, 7, 11) gets an empty icon; the others point at a numbered
        // poster on the image origin.
        r.icon = i % 4 == 3 ? QString() : s.imageOrigin + QStringLiteral("/images/poster-%1.png").arg(i);
        r.offset = positions[i % 8];
        r.duration = 7200;
        // The device number cycles through 9, 2, 5 and 1 by index.
        r.deviceFrom = QString::number(QList<int>{9, 2, 5, 1}.at(i % 4));
        // The first three today, the rest on earlier days.
        r.updateTime = QDateTime::currentDateTime().addSecs(i < 3 ? -60 * i : -86400 * (i - 1));
        // Each write is awaited by blocking, so all rows exist before the page that reads them
        // opens.
        QCoro::waitFor(r.update());
    }
}

UserPage* openUserPage(Stage& s)
{
    // The user page is added as the home page's userInfo expand view, and the inner page is
    // returned after 800 ms.
    auto* less = new UserPageLess();
    s.app->homePageViewModel()->addHomePageExpandView(HomePageExpandViewType::userInfo, less);
    Stage::settle(800);
    return less->page();
}

// `w` takes the keyboard as Tab would give it to it, then `keys` are pressed there: the focus
// shows as a viewer on the keyboard sees it.
void keyboardOn(Stage& s, QWidget* w, const QList<Qt::Key>& keys = {})
{
    s.window->activateWindow();
    // The window gets up to 3000 ms to become active before focus is set, so the focus is drawn as
    // in an active window.
    Stage::waitFor([&] { return s.window->isActiveWindow(); }, 3000);
    w->setFocus(Qt::TabFocusReason);
    KeyFocus::setKeyboardMode(true);
    // Each key goes to the widget that has focus at that moment, falling back to `w` when none
    // does, so keys follow focus as it moves; for example, Right then Down moves across and then
    // down the grid.
    for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key);
    Stage::settle(500);
}

template <typename Sheet> Sheet* pushSheet(Stage& s)
{
    // Any sheet type with a default constructor works here; it is pushed as a transparent page
    // with no transition, and then 600 ms are allowed to pass.
    auto* sheet = new Sheet();
    s.app->navigator()->push(sheet, RouteOptions::transparentPage(RouteOptions::Transition::None, 0, 0));
    Stage::settle(600);
    return sheet;
}

// Favourites as the service lists them, with the stand-in's pictures.
void fillFavourites(Stage& s, UserFavoritePage* sheet, int count)
{
    // The origin and count are captured by value, so the loader holds no reference to the Stage.
    const QString origin = s.imageOrigin;
    // The loader ignores its arguments and calls success synchronously with a body built from
    // `count` items.
    sheet->viewModel()->setLoader([origin, count](QString, QString, auto, auto success) {
        const QStringList titles{QStringLiteral("梧巷"), QStringLiteral("远星方舟2"), QStringLiteral("田园的日子 第八季"),
                                 QStringLiteral("西京千重山"), QStringLiteral("疾潮"), QStringLiteral("晶环")};
        QString items;
        for (int i = 0; i < count; ++i) {
            if (i) items += QLatin1Char(',');
            // Every fifth item (i = 4 when count is 8) has an empty picture.
            const QString picture = i % 5 == 4 ? QString() : origin + QStringLiteral("/images/poster-f%1.png").arg(i);
            // Each arg fills the lowest-numbered marker that is left; for item 0 that gives
            // favorite_id 9100000, video_id 18000000 and play_id 330000, and the last call fills
            // the title and picture together.
            items += QStringLiteral(R"({"favorite_id":%1,"video_id":%2,"play_id":%3,"category":2,"title":"%4",)"
                                    R"("pic_all":{"400*300":"%5"}})")
                         .arg(9100000 + i)
                         .arg(18000000 + i)
                         .arg(330000 + i)
                         .arg(titles.at(i % titles.size()), picture);
        }
        HttpBody body;
        // The items are wrapped in a header with status "1" and a body with code 200.
        body.text = QStringLiteral(R"({"header":{"status":"1"},"body":{"data":{"items":[%1]},"code":200}})").arg(items);
        success(body);
    });
    // This comes after setLoader, so any load it starts goes through the loader above.
    sheet->viewModel()->resetAfterPlay();
    Stage::settle(600);
}

const bool added = addScenes({
    {QStringLiteral("user_page_signed_out"), [](Stage& s) { openUserPage(s); }},
    {QStringLiteral("user_page_member"), [](Stage& s) {
         fillHistory(s, 8);
         s.signIn(true);
         UserPage* page = openUserPage(s);
         s.hover(page->historyStrip());
     }},
    // At the window's default size the page scrolls: the client's dark bar at its right.
    {QStringLiteral("user_page_default_size"), [](Stage& s) {
         fillHistory(s, 8);
         s.signIn(true);
         // The resize comes before the page opens, so the page is laid out at this size from the
         // start.
         s.window->resize(1070, 660);
         openUserPage(s);
     }},
    {QStringLiteral("user_page_not_member"), [](Stage& s) {
         fillHistory(s, 3);
         s.signIn(false);
         UserPage* page = openUserPage(s);
         s.hover(page->entry(QStringLiteral("我的收藏")));
     }},
    {QStringLiteral("user_page_update_badge"), [](Stage& s) {
         fillHistory(s, 8);
         s.signIn(true);
         UserPage* page = openUserPage(s);
         // The stand-in names a newer version when asked for that feed.
         auto check = page->viewModel()->checkNewAppVersion(ConstConfig::appUpdateURL() +
                                                            QStringLiteral("&standin_feed=newer"));
         // Blocking on the task keeps the scene from ending before the version check finishes.
         QCoro::waitFor(std::move(check));
         Stage::settle(300);
     }},
    {QStringLiteral("sheet_history_empty"), [](Stage& s) { pushSheet<UserHistoryPage>(s); }},
    {QStringLiteral("sheet_history_full"), [](Stage& s) {
         fillHistory(s, 11);
         auto* sheet = pushSheet<UserHistoryPage>(s);
         // hover takes an app point here, so the centre of cardRect(0, 1) is mapped from grid to
         // app coordinates.
         s.hover(sheet->grid()->mapTo(s.app, sheet->grid()->cardRect(0, 1).center()));
     }},
    {QStringLiteral("sheet_history_edit"), [](Stage& s) {
         fillHistory(s, 11);
         auto* sheet = pushSheet<UserHistoryPage>(s);
         // Edit mode is turned on before cards are toggled, and cards 0 and 4 are then toggled one
         // after the other.
         sheet->viewModel()->changeEditState();
         sheet->viewModel()->toggleSelected(0);
         sheet->viewModel()->toggleSelected(4);
         Stage::settle(200);
     }},
    {QStringLiteral("sheet_favorites_empty"), [](Stage& s) { pushSheet<UserFavoritePage>(s); }},
    {QStringLiteral("sheet_favorites_full"), [](Stage& s) {
         s.signIn(true);
         auto* sheet = pushSheet<UserFavoritePage>(s);
         fillFavourites(s, sheet, 8);
         s.hover(sheet->grid()->mapTo(s.app, sheet->grid()->cardRect(0, 2).center()));
     }},
    {QStringLiteral("sheet_favorites_edit"), [](Stage& s) {
         s.signIn(true);
         auto* sheet = pushSheet<UserFavoritePage>(s);
         fillFavourites(s, sheet, 8);
         sheet->viewModel()->changeEditState();
         // Everything is selected first, and then card 1 is toggled, so it is the one card whose
         // state differs from the rest.
         sheet->viewModel()->changeAllSelectState();
         sheet->viewModel()->toggleSelected(1);
         Stage::settle(200);
     }},
    {QStringLiteral("sheet_about"), [](Stage& s) { pushSheet<UserAboutPage>(s); }},
    // Keyboard focus: the third history card of the page (the row paged to it), the member card,
    // and a card of the favourites' grid two rows down.
    {QStringLiteral("user_page_focus_history_card"), [](Stage& s) {
         fillHistory(s, 8);
         s.signIn(true);
         s.window->resize(1070, 660);
         UserPage* page = openUserPage(s);
         // Four Right presses are sent from the history strip after it takes focus.
         keyboardOn(s, page->historyStrip(), {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
     }},
    {QStringLiteral("user_page_focus_member_card"), [](Stage& s) {
         s.signIn(true);
         UserPage* page = openUserPage(s);
         keyboardOn(s, page->membershipCard());
     }},
    {QStringLiteral("sheet_favorites_focus_card"), [](Stage& s) {
         s.signIn(true);
         auto* sheet = pushSheet<UserFavoritePage>(s);
         fillFavourites(s, sheet, 8);
         keyboardOn(s, sheet->grid(), {Qt::Key_Right, Qt::Key_Down});
     }},
    // The credit-skipping switch on and off, with the keyboard on it and without.
    {QStringLiteral("user_page_skip_switch_on_focus"), [](Stage& s) {
         // The setting is saved before openUserPage builds the page, so the switch is drawn with
         // it.
         Util::saveOperatorMovieJumpHeadTipIsAllowed(true);
         UserPage* page = openUserPage(s);
         keyboardOn(s, page->creditSkipSwitch());
     }},
    {QStringLiteral("user_page_skip_switch_on"), [](Stage& s) {
         Util::saveOperatorMovieJumpHeadTipIsAllowed(true);
         openUserPage(s);
     }},
    {QStringLiteral("user_page_skip_switch_off_focus"), [](Stage& s) {
         Util::saveOperatorMovieJumpHeadTipIsAllowed(false);
         UserPage* page = openUserPage(s);
         keyboardOn(s, page->creditSkipSwitch());
     }},
    {QStringLiteral("sheet_history_focus_edit"), [](Stage& s) {
         fillHistory(s, 5);
         auto* sheet = pushSheet<UserHistoryPage>(s);
         // Focus goes to the edit bar's edit button, and no keys follow it.
         keyboardOn(s, sheet->editBar()->editButton());
     }},
});

} // namespace
