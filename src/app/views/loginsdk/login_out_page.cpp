/*
 * Shows the sign-out confirmation as an AlertView centred in the page. Cancel pops the page. 退出
 * runs signOut, which signs out through the app's UserViewModel when one is found above the page,
 * and otherwise through UserInfoServer directly. It then pops the page if it still exists.
 */
#include "views/loginsdk/login_out_page.h"

#include "base/user_info_server.h"
#include "my_app.h"
#include "tools/log.h"
#include "view_models/user_view_model.h"
#include "views/project/alert_view.h"
#include "views/project/navigator.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The page is held by a QPointer because the coroutine resumes after loginOut, when the page may
// already be deleted.
QCoro::Task<void> signOut(QPointer<LoginOutPage> page) {
    Log::d(QStringLiteral("退出登录"));
    if (UserViewModel* users = MyApp::of<UserViewModel>(page)) co_await users->loginOut();
    else UserInfoServer::loginOut({});
    if (page) Navigator::popFrom(page);
}

} // namespace

LoginOutPage::LoginOutPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loginOutPage"));
    auto* layout = new QVBoxLayout(this);
    // Both actions hold this QPointer rather than the raw page, so a deleted page reads as null.
    QPointer<LoginOutPage> self(this);
    auto* alert = new AlertView(QStringLiteral("确认退出澜昱视频"),
                                {{AlertViewActionType::cancel, QStringLiteral("取消"), [self] { Navigator::popFrom(self); }},
                                 {AlertViewActionType::destructive, QStringLiteral("退出"), [self] {
                                      if (!self) return;
                                      auto task = signOut(self);
                                      Q_UNUSED(task);
                                  }}},
                                this);
    layout->addWidget(alert, 0, Qt::AlignCenter);
}
