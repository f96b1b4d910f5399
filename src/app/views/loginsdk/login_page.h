#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QPushButton;
class LoginScans;
class LoginMessage;
class LoginAccounts;
class UserViewModel;

// The sign-in dialog: QR, SMS and password tabs in a panel over the current page. It always
// opens on the QR tab; the tabs live until it closes.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    static const QStringList& tabLabels();
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* tabPage(int index) const;
    QPushButton* tabButton(int index) const;
    QPushButton* closeButton() const { return m_close; }

    // The route a login dialog or a registration page is pushed with: transparent, nothing
    // dimmed, a tap outside does nothing, 100 ms in and out.
    static struct RouteOptions routeOptions();
    // Pops up to `count` sign-in routes from the top of `from`'s navigator.
    static void popLoginRoutes(const QWidget* from, int count);
    // The app-wide user holder above `from` (null outside the frame).
    static UserViewModel* userProvider(const QWidget* from);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStackedWidget* m_stack;
    QList<QPushButton*> m_tabs;
    QWidget* m_tabBar;
    QPushButton* m_close;
};
