#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class HoverIconButton;
class QLineEdit;
class SearchBar;
class AvatarButton;

enum class VoraNavigationBarHoverState { none, userInfo, playRecord };

// The 60-pixel top bar of every page of the main window: the window's title area (a press on
// a free part drags the window), the search box, the page's back and refresh actions, and the
// play-history button and avatar with their pop-ups. With 返回, Esc, BackSpace and Alt+Left go
// back from anywhere in the page it is made in (its parent), as 返回 does.
class VoraNavigationBar : public QWidget {
    Q_OBJECT
public:
    using TextAction = std::function<void(const QString&)>;
    VoraNavigationBar(bool showBack, bool searchMode, TextAction onSearchSubmit, TextAction onSearchChanged,
                      std::function<void()> onRefresh, std::function<void()> onBack = {}, QWidget* parent = nullptr);
    ~VoraNavigationBar() override;

    // Whether a press at `x` on a bar `width` wide starts a window drag.
    static bool dragZone(int x, int width);

    VoraNavigationBarHoverState hoverState() const { return m_current; }
    // The pop-up on screen (a child of the frame's overlay), or null.
    QWidget* popup() const { return m_popup; }
    HoverIconButton* historyButton() const { return m_history; }
    HoverIconButton* backButton() const { return m_back; }
    HoverIconButton* refreshButton() const { return m_refresh; }
    QWidget* avatarButton() const;
    // The bar's first stop for Tab (the back button, else the search box).
    QWidget* firstStop() const;
    // The bar's last stop for Tab (the avatar): what follows the bar in the reading order goes after it.
    QWidget* lastStop() const;
    SearchBar* searchBar() const { return m_searchBar; }

    static constexpr int kHeight = 60;
    static constexpr int kRightInset = 24;
    static constexpr int kHoverDelayMs = 200;
    static constexpr int kPopupTop = 50;
    static constexpr int kPopupRight = 14;
    static constexpr int kPopupWidth = 270;
    static constexpr int kHistoryPopupHeight = 367;
    static constexpr int kUserPopupHeight = 206;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void changeHoverState(VoraNavigationBarHoverState state);
    void handleHoverOverlay();
    // The history pop-up opened from the keyboard (Enter or Space on its button): it takes the
    // keyboard, and Esc or the keyboard leaving it closes it.
    void openHistoryFromKeyboard();
    // The user pop-up opened from the keyboard on the avatar (Down, the Menu key, Shift+F10), its
    // first entry focused; false when signed out (there is no pop-up then).
    bool openUserMenuFromKeyboard();
    void closePopupFromKeyboard();
    void removePopup();
    void focusGained();
    void focusLost();
    void avatarPressed();

    bool m_searchMode;
    std::function<void()> m_onRefresh;
    std::function<void()> m_onBack;
    HoverIconButton* m_back = nullptr;
    HoverIconButton* m_refresh = nullptr;
    HoverIconButton* m_history = nullptr;
    AvatarButton* m_avatar = nullptr;
    SearchBar* m_searchBar = nullptr;
    QPointer<QLineEdit> m_field;
    bool m_fieldFocused = false;
    QString m_shownSearchText;

    VoraNavigationBarHoverState m_current = VoraNavigationBarHoverState::none;
    VoraNavigationBarHoverState m_wanted = VoraNavigationBarHoverState::none;
    QPointer<QWidget> m_popup;
    bool m_popupHasKeyboard = false;
    // Ended first thing in the destructor: deleting the bar's children moves the focus.
    QMetaObject::Connection m_focusWatch;
};

QString hoverStateText(VoraNavigationBarHoverState state);
