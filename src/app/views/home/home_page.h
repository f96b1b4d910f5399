#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class HomePageViewModel;
class QStackedLayout;
class QStackedWidget;
class ChannelWallTab;
class QTimer;

// The home screen: while the channel list loads a spinner under the top bar, after a failure the
// retry view, then the 120-pixel channel column beside a stack of one long-lived page per channel
// plus the expand-view slot. It also schedules the privacy dialog.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void showPrivateProtocol();
    void showQuitAppAlert(QWidget* context);

    QStackedWidget* pageStack() const { return m_stack; }
    const std::vector<ChannelWallTab*>& tabs() const { return m_tabs; }

    static constexpr int kPrivacyDelayMs = 3000;
    static constexpr int kPrivacyTransitionMs = 100;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Finds the frame's state holder and builds from it, once the page sits under the frame.
    void attach();
    void build();
    void buildChannels();
    // The reading order for Tab: the shown page's top bar, then the channel column, then the
    // page's content.
    void orderTabs();
    // The keyboard that was on the page the stack shows no more (`focused` before the change)
    // goes to the page shown now: back to what opened an expand view, or to the page's first stop.
    void moveKeyboard(QWidget* from, QWidget* to, QWidget* focused);
    // `page` holds the keyboard until it shows a stop, and its first stop takes it then (a page
    // that loads its content first shows none at once).
    void awaitFirstStop(QWidget* page);
    void giveAwaitedKeyboard();
    // The keyboard at the start of the reading order (the shown top bar's first stop), at once or
    // as soon as the channels are there.
    void keyboardToStart();
    // Right in the channel column: the first stop of the shown page's content (what Tab reaches
    // after the column).
    bool enterContent();

    HomePageViewModel* m_model = nullptr;
    QStackedLayout* m_states = nullptr;
    QWidget* m_spinner = nullptr; // until the page sits under the frame
    QWidget* m_loading = nullptr;
    QWidget* m_placeholder = nullptr;
    QWidget* m_loaded = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::vector<ChannelWallTab*> m_tabs;
    // What had the keyboard on a channel page when an expand view covered it.
    QPointer<QWidget> m_focusBeforeExpand;
    // An expand view that had the keyboard when it was hidden on its way out (the focus has moved
    // on by the time the page hears of it).
    QPointer<QWidget> m_leftWithKeyboard;
    QPointer<QWidget> m_awaitingKeyboard;
    QTimer* m_awaitTimer = nullptr;
    bool m_keyboardToStart = false;
};

// An empty channel column beside a top bar (its refresh runs `retry`) over `content`: the
// retry view over the error view, and while the channel list is on its way over a spinner, so
// that search, history and sign-in are there however long the service takes.
class HomePagePlaceholder : public QWidget {
    Q_OBJECT
public:
    HomePagePlaceholder(std::function<void()> retry, QWidget* content, QWidget* parent = nullptr);
};

// One row of the channel column.
class ChannelWallTab : public QWidget {
    Q_OBJECT
public:
    ChannelWallTab(const QString& title, bool vip, std::function<void()> onTap, QWidget* parent = nullptr);
    // Right on the row; true when it moved the keyboard.
    std::function<bool()> onRight;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QColor textColor() const;
    QFont textFont() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString m_title;
    bool m_vip;
    bool m_selected = false;
    bool m_hovered = false;
    std::function<void()> m_onTap;
};

// The privacy agreement over the whole window.
class PrivateProtocolPage : public QWidget {
    Q_OBJECT
public:
    PrivateProtocolPage(std::function<void()> onDisagree, std::function<void()> onAgree);
    static QString policyAddress();
    void _tapURL();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_panel;
};
