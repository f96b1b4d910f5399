#include "views/loginsdk/login_pages.h"

#include "base/user_info_server.h"
#include "my_app.h"
#include "view_models/user_view_model.h"
#include "views/project/alert_view.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LoginPage::LoginPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    setFixedSize(400, 300);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::dialogPanel);
    palette.setColor(QPalette::WindowText, Theme::white);
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, [this] { Navigator::popFrom(this); });
    layout->addWidget(close, 0, Qt::AlignRight);
    auto* title = new QLabel(QStringLiteral("登录"), this);
    title->setFont(Theme::font(18));
    layout->addWidget(title, 1, Qt::AlignCenter);
}

LoginOutPage::LoginOutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginOutPage"));
    auto* layout = new QVBoxLayout(this);
    QPointer<LoginOutPage> self(this);
    auto* alert = new AlertView(QStringLiteral("确认退出澜昱视频"),
                                {{AlertViewActionType::cancel, QStringLiteral("取消"), [self] { Navigator::popFrom(self); }},
                                 {AlertViewActionType::destructive, QStringLiteral("退出"), [self] {
                                      // Signs out first, then closes the page.
                                      if (!self) return;
                                      if (auto* users = MyApp::of<UserViewModel>(self)) {
                                          auto task = users->loginOut();
                                          Q_UNUSED(task);
                                      } else {
                                          UserInfoServer::loginOut({});
                                      }
                                      Navigator::popFrom(self);
                                  }}},
                                this);
    layout->addWidget(alert, 0, Qt::AlignCenter);
}

void installAccountPageOpeners()
{
    UserInfoServer::setLoginPageOpener([](QWidget* context) {
        if (Navigator* navigator = Navigator::of(context)) navigator->push(new LoginPage, RouteOptions::dialog());
    });
    UserInfoServer::setLoginOutPageOpener([](QWidget* context) {
        if (Navigator* navigator = Navigator::of(context)) {
            RouteOptions options = RouteOptions::dialog();
            options.centred = false;
            navigator->push(new LoginOutPage, options);
        }
    });
}
