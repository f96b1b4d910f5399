#pragma once

#include "player/player_page_scope.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class PlayerPageHeader;
class PlayerPageSideBar;
class PlayerViewWidget;
enum class PlayerKey;
struct VoraPlayNextInfo;

// The player page: the header above a black row holding the player area and the side panel.
// It owns the page's state holders (the view model, the card model and the four view-state
// notifiers); the views inside find them through `of`. The holders go with the page, after the
// player area has stopped its players.
//
// Its keys (Space, F, Esc, the arrows, BackSpace and Alt+Left) are shortcuts of the page: they
// act wherever the focus is inside it, never while a dialog route over it, a menu or a text field
// has the keyboard, and the arrows not while a list of the side panel has it. Esc leaves full
// screen, or (not in full screen) closes what is open over the page (a pop-up, then 简介), or
// goes back to the page beneath as BackSpace, Alt+Left and 打开主界面 do. The page itself takes the focus when it shows, and Tab goes from it through
// the header, the player's controls and the side panel, as they are read.
class VoraPlayerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBarWidth = 300;

    VoraPlayerPage(const QString& vid, const QString& pid, const std::optional<QString>& cid, int startOffset = 0,
                   std::shared_ptr<VoraPlayNextInfo> nextInfo = nullptr, QWidget* parent = nullptr);
    ~VoraPlayerPage() override;

    // The page that holds `widget`, or null.
    static VoraPlayerPage* of(const QWidget* widget);

    const PlayerPageScope& scope() const { return m_scope; }
    PlayerViewWidget* playerView() const { return m_playerView; }
    PlayerPageHeader* header() const { return m_header; }
    // The side panel.
    PlayerPageSideBar* sideBar() const { return m_sideBar; }

    // Where Tab stops, in order: the page (the picture), the header's 打开主界面, the player's
    // controls (or those of the failure view), then the side panel's top to bottom.
    QList<QWidget*> tabStops() const;

    // This page was replaced by `successor` (the next video, say): a press on "打开主界面" held
    // across the replacement, released over the button, leaves the successor.
    void handBackPressTo(VoraPlayerPage* successor);

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refreshFrame();
    void restoreFullScreen();
    void bindKeys();
    void onKey(PlayerKey key);
    // Follows the navigator that shows the page: once the page has left it (sliding out, or
    // replaced), the player falls silent at once rather than when the page goes.
    void watchLeaving();

    PlayerPageScope m_scope;
    QMetaObject::Connection m_leaveHook;
    PlayerPageHeader* m_header = nullptr;
    PlayerViewWidget* m_playerView = nullptr;
    PlayerPageSideBar* m_sideBar = nullptr;
};
