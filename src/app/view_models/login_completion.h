#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class UserViewModel;

// The common end of every sign-in: the profile for the new session token, then (on "success")
// the holder's update with its history upload and "login_sucess" broadcast, and the toast
// "登录成功". Yields the profile request's answer: "success", or the text to show.
class LoginCompletion {
public:
    static QCoro::Task<QString> complete(QString token, QPointer<UserViewModel> users);
};
