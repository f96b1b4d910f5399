#include "views/project/navigation_bar.h"

#include "base/app_holders.h"
#include "base/user_info_server.h"
#include "platform/window_manager.h"
#include "tools/log.h"
#include "view_models/home_page_view_model.h"
#include "view_models/user_view_model.h"
#include "views/mine/user_page_less.h"
#include "views/project/app_assets.h"
#include "views/project/history_overlay_view.h"
#include "views/project/hover_icon_button.h"
#include "views/project/image_loader.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"
#include "views/project/user_overlay_view.h"
#include "views/search/search_bar.h"
#include "view_models/search_page_view_model.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTimer>

// The avatar: the default picture, covered by the user's head image when there is one. A click,
// Enter or Space opens the user centre; signed in, it is a menu button too: Down, the Menu key or
// Shift+F10 opens the user pop-up, as a menu button's menu opens. A QWidget rather than a button,
// so that Down reaches it instead of moving the focus along the bar.
class AvatarButton final : public QWidget {
public:
    explicit AvatarButton(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("navigationAvatar"));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        KeyFocus::makeControl(this, QStringLiteral("头像"), [this] {
            if (onActivate) onActivate();
        });
        // Tab reaches it; a press leaves the focus where it was (the search field).
        setFocusPolicy(Qt::TabFocus);
        KeyFocus::setRingRadius(this, 16);
        setAttribute(Qt::WA_Hover);
        // Signed in, a menu button: a screen reader hears whether its pop-up is open.
        KeyFocus::setAccessible(
            this, QAccessible::Button,
            [this](QAccessible::State& s) {
                if (!hasMenu || !hasMenu()) return;
                s.hasPopup = true;
                s.expandable = true;
                s.expanded = menuShown && menuShown();
                s.collapsed = !s.expanded;
            },
            [this] {
                if (onOpenMenu) onOpenMenu();
            });
    }

    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void()> onActivate;
    // Opens the menu from the keyboard; false when there is none (signed out).
    std::function<bool()> onOpenMenu;
    std::function<bool()> hasMenu;
    std::function<bool()> menuShown;

    // The keys that open a menu button's menu.
    static bool opensMenu(const QKeyEvent* key)
    {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Menu) && modifiers == Qt::NoModifier) ||
               (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    }

    void setHeadImage(const QString& url)
    {
        if (url == m_url) return;
        m_url = url;
        m_head = QImage();
        update();
        if (url.isEmpty()) return;
        ImageLoader::instance().load(url, this, [this, url](const QImage& image) {
            if (url != m_url) return;
            m_head = image;
            update();
        });
    }

protected:
    bool event(QEvent* event) override
    {
        // Ahead of any page shortcut on the same keys, while there is a menu to open.
        if (event->type() == QEvent::ShortcutOverride && opensMenu(static_cast<QKeyEvent*>(event)) && hasMenu &&
            hasMenu()) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (opensMenu(event) && onOpenMenu && onOpenMenu()) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // The desktop turns the Menu key into a context menu request as well.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (event->reason() == QContextMenuEvent::Keyboard && onOpenMenu && onOpenMenu()) event->accept();
        else event->ignore();
    }
    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        if (onEnter) onEnter();
    }
    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        if (onExit) onExit();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_pressed = event->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click && onActivate) onActivate();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.setClipPath(circle);
        painter.drawPixmap(rect(), AppAssets::pixmap(QStringLiteral("assets/images/default_avatar.png"), size(), devicePixelRatioF()));
        if (!m_head.isNull()) painter.drawImage(QRectF(rect()), m_head);
    }

private:
    QString m_url;
    QImage m_head;
    bool m_pressed = false;
};

namespace {

// The transparent box of a pop-up: it places the pop-up and reports the pointer entering and
// leaving it.
class PopupHost final : public QWidget {
public:
    PopupHost(std::function<void()> enter, std::function<void()> leave, QWidget* parent = nullptr)
        : QWidget(parent), m_enter(std::move(enter)), m_leave(std::move(leave))
    {
        setObjectName(QStringLiteral("navigationPopup"));
        setAttribute(Qt::WA_Hover);
    }

    // Esc inside the pop-up.
    std::function<void()> onEscape;

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        if (m_enter) m_enter();
    }
    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        if (m_leave) m_leave();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onEscape) {
            event->accept();
            auto escape = onEscape; // closing deletes the pop-up
            escape();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // Tab goes round inside the pop-up, as in a menu.
    bool focusNextPrevChild(bool next) override
    {
        const QList<QWidget*> stops = KeyFocus::stopsIn(this);
        if (!isVisible() || stops.isEmpty()) return QWidget::focusNextPrevChild(next);
        KeyFocus::moveRound(stops, stops.indexOf(QApplication::focusWidget()), next);
        return true;
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_leave;
};

} // namespace

QString hoverStateText(VoraNavigationBarHoverState state)
{
    switch (state) {
    case VoraNavigationBarHoverState::none: return QStringLiteral("VoraNavigationBarHoverState.none");
    case VoraNavigationBarHoverState::userInfo: return QStringLiteral("VoraNavigationBarHoverState.userInfo");
    case VoraNavigationBarHoverState::playRecord: return QStringLiteral("VoraNavigationBarHoverState.playRecord");
    }
    return {};
}

VoraNavigationBar::VoraNavigationBar(bool showBack, bool searchMode, TextAction onSearchSubmit, TextAction onSearchChanged,
                                     std::function<void()> onRefresh, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_searchMode(searchMode), m_onRefresh(std::move(onRefresh)), m_onBack(std::move(onBack))
{
    setObjectName(QStringLiteral("navigationBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, kRightInset, 0);
    row->setSpacing(0);

    auto* left = new QHBoxLayout();
    left->setContentsMargins(0, 0, 0, 0);
    if (showBack) {
        left->addSpacing(12);
        const auto back = [this] {
            if (m_onBack) m_onBack();
            else if (Navigator* navigator = Navigator::of(this)) navigator->pop();
        };
        m_back = new HoverIconButton(QStringLiteral("assets/images/navigation_back.png"),
                                     QStringLiteral("assets/images/navigation_back_red.png"), QMargins(0, 8, 0, 8), 24,
                                     back);
        m_back->setAccessibleName(QStringLiteral("返回"));
        m_back->setFocusPolicy(Qt::TabFocus);
        left->addWidget(m_back);
        // The page the bar heads goes back by keys too, as the player does.
        if (parent) KeyFocus::backKeys(parent, back);
    } else {
        left->addSpacing(24);
        auto* logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("logo"));
        logo->setAccessibleName(QStringLiteral("澜昱视频"));
        logo->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/logo.png"), {}, devicePixelRatioF()));
        left->addWidget(logo);
    }
    left->addStretch();
    row->addLayout(left, 1);

    m_searchBar = new SearchBar(std::move(onSearchChanged), std::move(onSearchSubmit), searchMode, this);
    row->addWidget(m_searchBar, 0, Qt::AlignVCenter);
    // Outside search mode the box is a button that opens the search page: Tab reaches it (a
    // press still leaves the focus where it was).
    if (!searchMode)
        if (auto* open = m_searchBar->findChild<QAbstractButton*>(QStringLiteral("searchButton"))) {
            open->setFocusPolicy(Qt::TabFocus);
            KeyFocus::setRingRadius(open, SearchBar::kHeight / 2.0);
        }

    auto* right = new QHBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addStretch();
    const QMargins iconInsets(12, 12, 12, 12);
    m_refresh = new HoverIconButton(QStringLiteral("assets/images/refresh.png"), QStringLiteral("assets/images/refresh_red.png"),
                                    iconInsets, 18, [this] {
                                        if (m_onRefresh) m_onRefresh();
                                    });
    m_refresh->setAccessibleName(QStringLiteral("刷新"));
    m_refresh->setFocusPolicy(Qt::TabFocus);
    right->addWidget(m_refresh);
    m_history = new HoverIconButton(
        QStringLiteral("assets/images/play_history_icon.png"), QStringLiteral("assets/images/play_history_icon_red.png"),
        iconInsets, 18, [this] { openHistoryFromKeyboard(); },
        [this] {
            Log::d(QStringLiteral("显示播放记录浮层"));
            changeHoverState(VoraNavigationBarHoverState::playRecord);
        },
        [this] {
            Log::d(QStringLiteral("移除播放记录浮层"));
            changeHoverState(VoraNavigationBarHoverState::none);
        });
    m_history->setAccessibleName(QStringLiteral("播放记录"));
    m_history->setFocusPolicy(Qt::TabFocus);
    right->addWidget(m_history);
    right->addSpacing(12);
    m_avatar = new AvatarButton(this);
    m_avatar->onEnter = [this] {
        if (!UserInfoServer::isLogin()) return;
        Log::d(QStringLiteral("显示用户信息浮层"));
        changeHoverState(VoraNavigationBarHoverState::userInfo);
    };
    m_avatar->onExit = [this] {
        Log::d(QStringLiteral("移除用户信息浮层"));
        changeHoverState(VoraNavigationBarHoverState::none);
    };
    m_avatar->onActivate = [this] { avatarPressed(); };
    m_avatar->hasMenu = [] { return UserInfoServer::isLogin(); };
    m_avatar->onOpenMenu = [this] { return openUserMenuFromKeyboard(); };
    m_avatar->menuShown = [this] { return m_popup && m_current == VoraNavigationBarHoverState::userInfo; };
    right->addWidget(m_avatar);
    row->addLayout(right, 1);

    // Tab in the order the bar is read (the buttons were made before they had a parent).
    QList<QWidget*> stops{m_back, m_searchBar->field(), m_searchBar->findChild<QAbstractButton*>(QStringLiteral("searchIcon")),
                          m_searchBar->findChild<QAbstractButton*>(QStringLiteral("searchButton")), m_refresh, m_history,
                          m_avatar};
    stops.removeIf([](QWidget* w) { return !w || w->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops.at(i - 1), stops.at(i));

    if ((m_field = m_searchBar->field())) m_field->installEventFilter(this);
    // Left and Right walk the bar; a search field keeps them for its text.
    else KeyFocus::moveWithArrows(this);

    // A pop-up the keyboard opened closes once the keyboard goes elsewhere.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_popupHasKeyboard && m_popup && now && !m_popup->isAncestorOf(now)) closePopupFromKeyboard();
    });

    // Rebuilt on every change of the user and of the home page's state.
    if (auto* users = AppHolders::users(this)) connect(users, &UserViewModel::changed, this, &VoraNavigationBar::refresh);
    if (auto* home = AppHolders::homePage(this)) connect(home, &HomePageViewModel::changed, this, &VoraNavigationBar::refresh);
    refresh();
}

VoraNavigationBar::~VoraNavigationBar()
{
    disconnect(m_focusWatch);
    // Leaving with the search field focused still hands the window back: movable again and
    // the suggestion list hidden.
    if (m_field) m_field->removeEventFilter(this);
    if (m_fieldFocused) focusLost();
    removePopup();
}

QWidget* VoraNavigationBar::avatarButton() const { return m_avatar; }

QWidget* VoraNavigationBar::lastStop() const { return m_avatar; }

QWidget* VoraNavigationBar::firstStop() const
{
    if (m_back) return m_back;
    if (m_field) return m_field;
    auto* open = m_searchBar->findChild<QAbstractButton*>(QStringLiteral("searchButton"));
    return open && open->focusPolicy() != Qt::NoFocus ? static_cast<QWidget*>(open) : m_refresh;
}

bool VoraNavigationBar::event(QEvent* event)
{
    // Esc is the pop-up's while there is one, ahead of the page's back keys.
    if (event->type() == QEvent::ShortcutOverride && m_popup) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void VoraNavigationBar::keyPressEvent(QKeyEvent* event)
{
    // Esc closes a pop-up that the pointer opened, while the keyboard is on the bar.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_popup) {
        event->accept();
        closePopupFromKeyboard();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VoraNavigationBar::openHistoryFromKeyboard()
{
    // A click changes nothing: the pointer over the button has opened the pop-up already.
    if (!KeyFocus::keyboardMode()) return;
    m_wanted = VoraNavigationBarHoverState::playRecord;
    handleHoverOverlay();
    auto* view = m_popup ? m_popup->findChild<HistoryOverLayView*>() : nullptr;
    if (!view) return;
    m_popupHasKeyboard = true;
    view->takeKeyboard();
}

bool VoraNavigationBar::openUserMenuFromKeyboard()
{
    if (!UserInfoServer::isLogin()) return false;
    m_wanted = VoraNavigationBarHoverState::userInfo;
    handleHoverOverlay();
    auto* view = m_popup ? m_popup->findChild<UserOverLayView*>() : nullptr;
    if (!view) return false;
    m_popupHasKeyboard = true;
    view->takeKeyboard();
    return true;
}

void VoraNavigationBar::closePopupFromKeyboard()
{
    const bool hadKeyboard = m_popup && m_popup->isAncestorOf(QApplication::focusWidget());
    m_popupHasKeyboard = false;
    // The keyboard goes back to what opened the pop-up before the pop-up goes.
    if (hadKeyboard) {
        QWidget* opener = m_current == VoraNavigationBarHoverState::userInfo ? static_cast<QWidget*>(m_avatar) : m_history;
        opener->setFocus(Qt::OtherFocusReason);
    }
    m_wanted = VoraNavigationBarHoverState::none;
    handleHoverOverlay();
}

void VoraNavigationBar::refresh()
{
    m_avatar->setHeadImage(UserInfoServer::isLogin() ? UserInfoServer::getHeadImg() : QString());
    if (auto* home = AppHolders::homePage(this); home && home->searchText() != m_shownSearchText) {
        m_shownSearchText = home->searchText();
        m_searchBar->setText(m_shownSearchText);
    }
}

bool VoraNavigationBar::dragZone(int x, int width)
{
    if (width <= 0) return false;
    if (x < 60) return false;
    const double centre = (width - kRightInset) / 2.0;
    if (x >= centre - 150 && x <= centre + 150) return false;
    if (x >= width - kRightInset - 120) return false;
    return true;
}

void VoraNavigationBar::mousePressEvent(QMouseEvent* event)
{
    // Presses that reach the bar fell on no button.
    if (event->button() == Qt::LeftButton && isVisible() && dragZone(event->position().toPoint().x(), width()))
        WindowManager::startDragging();
    event->accept();
}

void VoraNavigationBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::navigationBar);
}

bool VoraNavigationBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The window losing activation takes no focus away from the field itself.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            if (event->type() == QEvent::FocusIn && !m_fieldFocused) focusGained();
            else if (event->type() == QEvent::FocusOut && m_fieldFocused) focusLost();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VoraNavigationBar::focusGained()
{
    m_fieldFocused = true;
    Log::d(QStringLiteral("得到焦点"));
    WindowManager::setMovable(false);
    if (auto* home = AppHolders::homePage(this)) home->showChangeSuggestListView(false);
}

void VoraNavigationBar::focusLost()
{
    m_fieldFocused = false;
    Log::d(QStringLiteral("失去焦点"));
    WindowManager::setMovable(true);
    auto* home = AppHolders::homePage(this);
    if (!home) return;
    const SearchPageViewModel* search = SearchPageViewModel::of(this);
    const QString typed = search ? search->currentText : (m_field ? m_field->text() : QString());
    m_shownSearchText = typed; // already in the field
    home->changeCurrentSearchText(typed);
    home->showChangeSuggestListView(true);
}

void VoraNavigationBar::avatarPressed()
{
    if (!UserInfoServer::isLogin()) {
        UserInfoServer::showLoginPage(this);
        return;
    }
    changeHoverState(VoraNavigationBarHoverState::none);
    if (auto* home = AppHolders::homePage(this))
        home->addHomePageExpandView(HomePageExpandViewType::userInfo, new UserPageLess());
}

void VoraNavigationBar::changeHoverState(VoraNavigationBarHoverState state)
{
    m_wanted = state;
    if (state != VoraNavigationBarHoverState::none) {
        handleHoverOverlay();
        return;
    }
    // Each leave schedules its own check; it reads the wanted state when it runs, and dies
    // with the bar.
    QTimer::singleShot(kHoverDelayMs, this, &VoraNavigationBar::handleHoverOverlay);
}

void VoraNavigationBar::handleHoverOverlay()
{
    if (m_wanted == m_current) return;
    // A screen reader hears the avatar's menu open and close.
    const auto tellMenu = qScopeGuard([this, was = m_avatar->menuShown()] {
        if (m_avatar->menuShown() == was) return;
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        KeyFocus::tellStates(m_avatar, changed);
    });
    m_current = m_wanted;
    Log::d(QStringLiteral("current hover state: ") + hoverStateText(m_current));
    removePopup();
    if (m_current == VoraNavigationBarHoverState::none) return;

    Navigator* overlay = Navigator::of(this);
    if (!overlay) return;
    const VoraNavigationBarHoverState state = m_current;
    QPointer<VoraNavigationBar> self(this);
    auto enter = [self, state] {
        if (self) self->changeHoverState(state);
    };
    auto leave = [self] {
        if (self) self->changeHoverState(VoraNavigationBarHoverState::none);
    };
    auto* host = new PopupHost(enter, leave);
    host->onEscape = [self] {
        if (self) self->closePopupFromKeyboard();
    };
    const bool history = state == VoraNavigationBarHoverState::playRecord;
    const int height = history ? kHistoryPopupHeight : kUserPopupHeight;
    QWidget* content = history ? static_cast<QWidget*>(new HistoryOverLayView(leave, host))
                               : static_cast<QWidget*>(new UserOverLayView(leave, host));
    content->setGeometry(0, 0, kPopupWidth, height);
    overlay->insertEntry(host);
    // Placed against the window's top right corner.
    const QWidget* window = overlay->window();
    const QPoint corner =
        overlay->mapFromGlobal(window->mapToGlobal(QPoint(window->width() - kPopupRight - kPopupWidth, kPopupTop)));
    host->setGeometry(QRect(corner, QSize(kPopupWidth, height)));
    m_popup = host;
}

void VoraNavigationBar::removePopup()
{
    m_popupHasKeyboard = false;
    if (m_popup) {
        m_popup->hide();
        m_popup->deleteLater();
    }
    m_popup = nullptr;
}
