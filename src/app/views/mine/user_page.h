#pragma once

#include "base/vora_listener.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

class HistoryStrip;
class QLabel;
class QScrollArea;
class QStackedLayout;
class UserPageViewModel;

// The sheets the user page opens.
enum class VoraJumpPage { historyPage, collectedPage, aboutPage };

// The user centre: the header with the avatar, name, UID and membership card; the strip of
// recently played videos; the entries of the history, favourites and about sheets; the
// credit-skipping switch; and the update check with its badge. It reloads on sign-in and
// sign-out, on the history pop-up's refresh, after a sheet closes and after a video started
// from the strip ends.
class UserPage : public QWidget, public VoraPageListener, public VoraBaseListener {
    Q_OBJECT
public:
    explicit UserPage(QWidget* parent = nullptr);
    ~UserPage() override;

    UserPageViewModel* viewModel() const { return m_model; }
    HistoryStrip* historyStrip() const { return m_strip; }
    // "loading" or "shown".
    QString shownState() const;
    // The entry rows by their text ("播放记录", "我的收藏", …).
    QWidget* entry(const QString& text) const;
    QWidget* creditSkipSwitch() const { return m_switch; }
    QWidget* avatar() const { return m_avatar; }
    QWidget* membershipCard() const { return m_card; }
    // The header's texts as shown, top to bottom, left to right.
    QStringList headerTexts() const;

    void refreshPage();
    QCoro::Task<void> jumpSubPage(VoraJumpPage page);
    void jumpLogin();

    void onHistoryRefresh(const QString& value) override;
    void onLoginSuccess(const JsonValue& value) override;
    void onLogoutSuccess(const JsonValue& value) override;

    static constexpr int kSheetReloadMs = 300;
    static constexpr int kPlayReloadMs = 600;

private:
    void refresh();
    void refreshHeader();
    void refreshUpdateEntry();
    void checkUpdate();
    QCoro::Task<void> playFromStrip(int index);

    UserPageViewModel* m_model;
    QStackedLayout* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    HistoryStrip* m_strip = nullptr;
    QWidget* m_avatar = nullptr;
    QWidget* m_card = nullptr;
    QWidget* m_switch = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_uid = nullptr;
    QWidget* m_autoRenew = nullptr;
    QLabel* m_signIn = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_latest = nullptr;
    QString m_vipTipText;
    QTimer m_refreshTimer; // the reload after a sheet or a played video; dies with the page
};
