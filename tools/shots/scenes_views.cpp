// The shared views: frame, navigation bar and its pop-ups, dialogs, status views, pictures.
#include "my_app.h"
#include "scenes.h"
#include "views/loginsdk/login_pages.h"
#include "views/project/alert_view.h"
#include "views/project/alert_view_voucher.h"
#include "views/project/cache_image.h"
#include "views/project/error_view.h"
#include "views/project/history_overlay_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/project/no_data_view.h"
#include "views/project/shadow_arrow.h"
#include "views/project/vora_placeholder_image.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page with the bar on top and `body` below it.
QWidget* barPage(bool showBack, bool searchMode, QWidget* body = nullptr)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new VoraNavigationBar(showBack, searchMode, {}, {}, [] {}));
    if (body) layout->addWidget(body, 1);
    else layout->addStretch();
    return page;
}

VoraNavigationBar* barOf(Stage& stage) { return stage.app->navigator()->top()->findChild<VoraNavigationBar*>(); }

void dialog(Stage& stage, QWidget* content)
{
    auto task = Navigator::showDialog(stage.app->navigator()->top(), content);
    Q_UNUSED(task);
}

OVCloudRecordItemModel sample(const QString& title, qint64 utime, qint64 htime, qint64 vtime, qint64 from, const QString& picture)
{
    OVCloudRecordItemModel r;
    r.title = title;
    r.utime = utime;
    r.htime = htime;
    r.vtime = vtime;
    r.from = from;
    r.picAll = ovcloud::PicAll();
    r.picAll->x400x225 = picture;
    return r;
}

// Pictures in every state, side by side with captions.
QWidget* pictureBoard(const QString& origin)
{
    auto* board = new QWidget;
    auto* grid = new QGridLayout(board);
    grid->setContentsMargins(40, 40, 40, 40);
    grid->setSpacing(24);
    const QString large = QStringLiteral("assets/images/image_placeholder_logo.png");
    const QString small = QStringLiteral("assets/images/smallimage_placeholder_logo.png");
    struct Cell {
        QString caption;
        QWidget* view;
    };
    const QList<Cell> cells = {
        {QStringLiteral("PNG"), new CachedNetImg(origin + QStringLiteral("/images/poster-1.png"), large, large)},
        {QStringLiteral("WebP"), new CachedNetImg(origin + QStringLiteral("/images/poster-2.webp"), large, large)},
        {QStringLiteral("404"), new CachedNetImg(origin + QStringLiteral("/images/missing.png"), large, large)},
        {QStringLiteral("无法解码"), new CachedNetImg(origin + QStringLiteral("/images/broken.png"), large, large)},
        {QStringLiteral("空地址"), new CachedNetImg(QString(), small, small)},
        {QStringLiteral("contain"), VoraNetworkImage::network(origin + QStringLiteral("/images/avatar-1.png"), BoxFit::contain)},
        {QStringLiteral("fill"), VoraNetworkImage::network(origin + QStringLiteral("/images/avatar-2.png"), BoxFit::fill)},
        {QStringLiteral("cover"), VoraNetworkImage::network(origin + QStringLiteral("/images/avatar-3.png"), BoxFit::cover)},
    };
    for (int i = 0; i < cells.size(); ++i) {
        cells[i].view->setFixedSize(202, 113);
        grid->addWidget(cells[i].view, (i / 4) * 2, i % 4);
        auto* caption = new QLabel(cells[i].caption);
        caption->setStyleSheet(QStringLiteral("color: #999999; font-size: 13px;"));
        grid->addWidget(caption, (i / 4) * 2 + 1, i % 4, Qt::AlignHCenter | Qt::AlignTop);
    }
    grid->setRowStretch(4, 1);
    return board;
}

const bool added = addScenes({
    {QStringLiteral("home_frame"), [](Stage&) {}},
    {QStringLiteral("navigation_bar"), [](Stage& s) { s.push(barPage(false, false)); }},
    {QStringLiteral("navigation_bar_back_search_mode"), [](Stage& s) { s.push(barPage(true, true)); }},
    {QStringLiteral("navigation_bar_hover_refresh"), [](Stage& s) {
         s.push(barPage(true, false));
         s.hover(barOf(s)->refreshButton());
     }},
    {QStringLiteral("popup_history_empty"), [](Stage& s) {
         s.push(barPage(false, false));
         s.hover(barOf(s)->historyButton());
     }},
    {QStringLiteral("popup_history_list"), [](Stage& s) {
         s.push(barPage(false, false));
         s.hover(barOf(s)->historyButton());
         auto* view = barOf(s)->popup()->findChild<HistoryOverLayView*>();
         const qint64 now = QDateTime::currentSecsSinceEpoch();
         const QString o = s.imageOrigin + QStringLiteral("/images/");
         view->received({sample(QStringLiteral("远星方舟2"), now, 3900, 10380, 9, o + QStringLiteral("poster-a.png")),
                         sample(QStringLiteral("西京千重山 特别版 导演剪辑超长标题"), now * 1000, 125, 10080, 2, o + QStringLiteral("poster-b.webp")),
                         sample(QStringLiteral("疾潮 第12集"), now - 3 * 86400, -1, 2700, 4, QString()),
                         sample(QStringLiteral("梧巷 第3集"), now - 9 * 86400, 40, 2700, 1, o + QStringLiteral("missing.png"))});
         Stage::settle(300);
         s.hover(view->rows().at(1));
     }},
    {QStringLiteral("popup_user_member"), [](Stage& s) {
         s.signIn(true);
         s.push(barPage(false, false));
         s.hover(barOf(s)->avatarButton());
     }},
    // Opened from the keyboard (Down on the avatar): the first entry has the keyboard.
    {QStringLiteral("popup_user_by_keys"), [](Stage& s) {
         s.signIn(true);
         s.push(barPage(false, false));
         s.window->activateWindow();
         Stage::waitFor([&] { return s.window->isActiveWindow(); }, 3000);
         barOf(s)->avatarButton()->setFocus(Qt::TabFocusReason);
         QTest::keyClick(barOf(s)->avatarButton(), Qt::Key_Down);
         Stage::settle(300);
     }},
    {QStringLiteral("popup_user_not_member"), [](Stage& s) {
         s.signIn(false);
         s.push(barPage(false, false));
         s.hover(barOf(s)->avatarButton());
     }},
    {QStringLiteral("dialog_alert_two_actions"), [](Stage& s) {
         s.push(barPage(false, false));
         dialog(s, new AlertView(QStringLiteral("确认退出澜昱视频"),
                                 {{AlertViewActionType::cancel, QStringLiteral("取消"), {}},
                                  {AlertViewActionType::destructive, QStringLiteral("退出"), {}}}));
     }},
    {QStringLiteral("dialog_alert_one_action"), [](Stage& s) {
         s.push(barPage(false, false));
         dialog(s, new AlertView(QStringLiteral("使用观影券失败"), {{AlertViewActionType::destructive, QStringLiteral("确认"), {}}}));
     }},
    {QStringLiteral("dialog_voucher"), [](Stage& s) {
         s.push(barPage(false, false));
         dialog(s, new AlertViewVoucher(QStringLiteral("用券观看完整影片"),
                                        {{AlertViewActionType::cancel, QStringLiteral("取消"), {}},
                                         {AlertViewActionType::destructive, QStringLiteral("立即使用"), {}}},
                                        {QStringLiteral("远星方舟2"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2025-12-31")}));
     }},
    {QStringLiteral("dialog_sign_out_confirmation"), [](Stage& s) {
         s.signIn(false);
         s.push(barPage(false, false));
         RouteOptions options = RouteOptions::dialog();
         options.centred = false;
         s.app->navigator()->push(new LoginOutPage, options);
     }},
    {QStringLiteral("status_error_view"), [](Stage& s) { s.push(barPage(false, false, new ErrorView([] {}))); }},
    {QStringLiteral("status_no_data_view"), [](Stage& s) { s.push(barPage(true, false, new NoDataView)); }},
    {QStringLiteral("images_loading"), [](Stage& s) {
         // Addresses nobody answers quickly: the placeholders show.
         auto* board = new QWidget;
         auto* row = new QHBoxLayout(board);
         row->setContentsMargins(40, 40, 40, 40);
         for (const char* path : {"/images/never-1.png", "/images/never-2.png"}) {
             auto* view = new CachedNetImg(QStringLiteral("http://10.255.255.1") + QLatin1String(path),
                                           QStringLiteral("assets/images/image_placeholder_logo.png"),
                                           QStringLiteral("assets/images/image_placeholder_logo.png"));
             view->setFixedSize(202, 113);
             row->addWidget(view);
         }
         row->addStretch();
         s.push(barPage(false, false, board));
     }},
    {QStringLiteral("images_states"), [](Stage& s) {
         s.push(barPage(false, false, pictureBoard(s.imageOrigin)));
         Stage::settle(800);
     }},
    {QStringLiteral("shadow_arrows"), [](Stage& s) {
         auto* strip = new QWidget;
         strip->setFixedHeight(160);
         strip->setStyleSheet(QStringLiteral("background: #3A5A7A;"));
         auto* row = new QHBoxLayout(strip);
         row->setContentsMargins(0, 0, 0, 0);
         row->addWidget(new ShadowArrow(ShadowArrowDirection::left, [] {}));
         row->addStretch();
         auto* right = new ShadowArrow(ShadowArrowDirection::right, [] {});
         row->addWidget(right);
         auto* body = new QWidget;
         auto* column = new QVBoxLayout(body);
         column->addWidget(strip);
         column->addStretch();
         s.push(barPage(false, false, body));
         s.hover(right);
     }},
});

} // namespace
