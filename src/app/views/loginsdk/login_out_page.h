#pragma once

#include <QWidget>

// The sign-out confirmation: "确认退出澜昱视频" over a dimmed backdrop, in a transparent page.
class LoginOutPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginOutPage(QWidget* parent = nullptr);
};
