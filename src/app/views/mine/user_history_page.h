#pragma once

#include <QWidget>

// The full play-history page, pushed as a transparent page; it closes itself with a result
// text. Placeholder until the account screens land: a panel with a close button.
class UserHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit UserHistoryPage(QWidget* parent = nullptr);
};
