#pragma once

#include <QWidget>

// The sign-in dialog. Placeholder until the account screens land: a panel with a close button.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
};

// The sign-out confirmation: "确认退出澜昱视频" over a dimmed backdrop, in a transparent page.
class LoginOutPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginOutPage(QWidget* parent = nullptr);
};

// Lets UserInfoServer open both pages over the frame's navigator.
void installAccountPageOpeners();
