#pragma once

#include <QWidget>

// The user centre view shown in the home page's expand slot. Placeholder until the account
// screens land.
class UserPageLess : public QWidget {
    Q_OBJECT
public:
    explicit UserPageLess(QWidget* parent = nullptr);
};
