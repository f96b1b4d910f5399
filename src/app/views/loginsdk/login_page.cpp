/*
 * Builds the sign-in dialog: a fixed 550×450 panel with a header of three tab buttons and a close
 * button, a divider, and a stack holding the QR, SMS and password tabs in tabLabels order. The
 * stack's current index is the only selection state. setCurrentIndex restyles the buttons, tells
 * accessibility which tabs changed and repaints the tab bar, and the bar's event filter draws the
 * underline under the current tab. The static helpers give the route options and the popping rule
 * used by the tabs and the registration pages.
 */
#include "views/loginsdk/login_page.h"

#include "my_app.h"
#include "tools/log.h"
#include "views/loginsdk/login_accounts_page.h"
#include "views/loginsdk/login_form_parts.h"
#include "views/loginsdk/login_message_page.h"
#include "views/loginsdk/login_scans_page.h"
#include "views/project/custom_underline_indicator.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

const QStringList& LoginPage::tabLabels() {
    // Built once on first call; label i names stack page i and tab button i.
    static const QStringList labels{QStringLiteral("扫码登录"), QStringLiteral("短信登录"), QStringLiteral("密码登录")};
    return labels;
}

RouteOptions LoginPage::routeOptions() {
    RouteOptions options = RouteOptions::transparentPage(RouteOptions::Transition::None, 100, 100);
    options.centred = true;
    options.barrierColor = Qt::transparent;
    options.barrierDismissible = false;
    return options;
}

// Pops at most count routes and stops at the first top widget without loginRoute. From a
// registration page over the dialog, count 2 pops both; with only the dialog on top of a normal
// page, count 2 pops the dialog and then stops.
void LoginPage::popLoginRoutes(const QWidget* from, int count) {
    Navigator* navigator = Navigator::of(from);
    if (!navigator) return;
    for (int i = 0; i < count; ++i) {
        QWidget* top = navigator->top();
        if (!top || !top->property("loginRoute").toBool()) return;
        navigator->pop();
    }
}

UserViewModel* LoginPage::userProvider(const QWidget* from) {
    return MyApp::of<UserViewModel>(from);
}

LoginPage::LoginPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loginPage"));
    // The mark popLoginRoutes looks for before popping this page.
    setProperty("loginRoute", true);
    setAccessibleName(QStringLiteral("登录"));
    setFixedSize(LoginPanel::kWidth, LoginPanel::kHeight);
    auto* panel = new LoginPanel(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(panel);
    header->setFixedHeight(60);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 18, 0);
    m_tabBar = new QWidget(header);
    KeyFocus::setAccessible(m_tabBar, QAccessible::PageTabList);
    // The filter lets this page draw the underline on the bar's paint events.
    m_tabBar->installEventFilter(this);
    auto* tabLayout = new QHBoxLayout(m_tabBar);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    for (int i = 0; i < tabLabels().size(); ++i) {
        auto* tab = new QPushButton(tabLabels().at(i), m_tabBar);
        tab->setFixedSize(80 + 40, 60); // the label box and the tab's padding
        tab->setCursor(Qt::PointingHandCursor);
        keyboardControl(tab);
        tab->setAccessibleName(tabLabels().at(i));
        // i is captured by value, so each button selects its own page.
        connect(tab, &QPushButton::clicked, this, [this, i] { setCurrentIndex(i); });
        tabLayout->addWidget(tab);
        m_tabs.append(tab);
    }
    headerLayout->addWidget(m_tabBar);
    headerLayout->addStretch();
    m_close = loginImageButton(QStringLiteral("assets/images/closebtn.png"), QSize(18, 18), QStringLiteral("关闭"), header);
    connect(m_close, &QPushButton::clicked, this, [this] { Navigator::popFrom(this); });
    headerLayout->addWidget(m_close);
    layout->addWidget(header);
    layout->addWidget(loginDivider(panel));

    m_stack = new QStackedWidget(panel);
    m_stack->addWidget(new LoginScans(m_stack));
    m_stack->addWidget(new LoginMessage(m_stack));
    m_stack->addWidget(new LoginAccounts(m_stack));
    // Stretch 1 gives the tabs all the panel height left under the 60-high header and the divider.
    layout->addWidget(m_stack, 1);
    // A screen reader hears page tabs, the shown one selected.
    for (int i = 0; i < m_tabs.size(); ++i)
        KeyFocus::setAccessible(m_tabs[i], QAccessible::PageTab, [this, i](QAccessible::State& s) {
            s.selectable = true;
            s.selected = currentIndex() == i;
        });
    // The stack is already at 0 after its first addWidget, so changed is false here: nothing is
    // logged or announced, but fonts and colours are still applied.
    setCurrentIndex(0);
}

LoginPage::~LoginPage() = default;

int LoginPage::currentIndex() const { return m_stack->currentIndex(); }

QWidget* LoginPage::tabPage(int index) const { return m_stack->widget(index); }

// value yields null for an index outside the list.
QPushButton* LoginPage::tabButton(int index) const { return m_tabs.value(index); }

void LoginPage::setCurrentIndex(int index) {
    // An out-of-range index is ignored and leaves the current tab as it is.
    if (index < 0 || index >= m_stack->count()) return;
    const int was = m_stack->currentIndex();
    const bool changed = index != was;
    m_stack->setCurrentIndex(index);
    if (changed) {
        // The same selected-state change is reported for the old and new tab, so assistive tools
        // re-read both.
        QAccessible::State selected;
        selected.selected = true;
        // was is -1 while the stack is empty, and value then gives null, so nothing is sent for
        // it.
        if (QPushButton* old = m_tabs.value(was)) KeyFocus::tellStates(old, selected);
        if (QPushButton* now = m_tabs.value(index)) KeyFocus::tellStates(now, selected);
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool selected = i == index;
        m_tabs[i]->setFont(Theme::font(selected ? 15 : 14));
        m_tabs[i]->setStyleSheet(
            framelessButtonStyle(selected ? QStringLiteral("#FFFFFF") : QStringLiteral("#999999")));
    }
    m_tabBar->update();
    if (changed) Log::d(QString::number(index));
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tabBar && event->type() == QEvent::Paint) {
        // The tab bar's own paint runs first; the underline goes on top once its children
        // are drawn, so paint it after the event.
        QPushButton* tab = m_tabs.value(currentIndex());
        if (tab) {
            QPainter painter(m_tabBar);
            painter.setRenderHint(QPainter::Antialiasing);
            // A 2-wide white line with round caps, inset 20 from each side of the tab and 10 from
            // its bottom.
            const CustomUnderlineTabIndicator indicator(BorderSide{Theme::white, 2}, DirectionalInsets{20, 0, 20, 10},
                                                        Qt::RoundCap, 15);
            indicator.paint(&painter, QRectF(tab->geometry()), Qt::LeftToRight);
        }
        // Returning false lets the tab bar go on to handle the paint event itself.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
