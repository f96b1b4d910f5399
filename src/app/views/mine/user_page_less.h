#pragma once

#include <QWidget>

class UserPage;

// The user centre as the home page's expand view: a fresh user page that goes with it.
class UserPageLess : public QWidget {
    Q_OBJECT
public:
    explicit UserPageLess(QWidget* parent = nullptr);
    UserPage* page() const { return m_page; }

private:
    UserPage* m_page;
};
