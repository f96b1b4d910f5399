#include "view_models/login_completion.h"

#include "api/log_mask.h"
#include "base/user_info_server.h"
#include "tools/toast.h"
#include "view_models/user_view_model.h"

QCoro::Task<QString> LoginCompletion::complete(QString token, QPointer<UserViewModel> users) {
    LogMask::registerSecret(token);
    const QString answer = co_await UserViewModel::requestUserInfo(token);
    token.fill(QChar(u'\0'));
    if (answer != QLatin1String("success")) co_return answer;
    // A closed dialog still signs the user in: the holder belongs to the frame, not the page.
    if (users) co_await users->updateUserInfo();
    else UserInfoServer::loginSuccess();
    Toast::showToast(QStringLiteral("登录成功"));
    co_return answer;
}
