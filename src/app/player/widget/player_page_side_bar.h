#pragma once

#include "player/player_page_scope.h"
#include "player/viewmodel/side_panel_model.h"
#include "player/widget/sidebar_helper.h"

#include <QPointer>
#include <QWidget>

// The player page's side panel: a 300-wide column on the panel colour that shows one page at a
// time, chosen by the card's network state, the visibility flag and the sidebar style. A page is
// made when it is chosen and goes when another is; the common page follows the card and the
// playing video in place.
//
// On the keyboard its controls are reached by Tab; while one of them has the keyboard the arrow
// keys are the panel's (they move within a list or grid, or do nothing at its edge), never the
// player's seek and volume keys.
class PlayerPageSideBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPageSideBar(const PlayerPageScope& scope, QWidget* parent = nullptr);

    sidepanel::Page page() const { return m_page; }
    QWidget* pageView() const { return m_view; }
    // The no-network page shows whatever the visibility flag says.
    bool showsNonet() const { return m_page == sidepanel::Page::Nonet; }
    // Where the keyboard is in the panel (null when it is elsewhere).
    PanelSpot keyboardSpot() const;
    // The keyboard goes to `spot` once the common page shows the card (a page that replaced one
    // whose panel had the keyboard), unless the viewer has moved it meanwhile.
    void takeKeyboardOnceFilled(const PanelSpot& spot);
    // Closes 简介 when it shows, as its 关闭 does (the keyboard inside it goes back to the title);
    // false when it does not show.
    bool closeIntro();

Q_SIGNALS:
    // The page shown changed (also to or from hidden).
    void pageChanged();

protected:
    bool event(QEvent* event) override;

private:
    void sync(bool cardChanged);
    void onPlayingChanged();
    QWidget* makePage(sidepanel::Page page);
    void handOnKeyboard();

    PlayerPageScope m_scope;
    sidepanel::Page m_page = sidepanel::Page::Hidden;
    int m_cmsIndex = -1;
    QPointer<QWidget> m_view;
    QString m_playingVid;
    // A connection came back after an offline card failure: the common page shows while the
    // card loads again.
    bool m_netBack = false;
    // The common page's stop that opened the page shown (by keys), for the keyboard to go back to.
    PanelSpot m_opener;
    PanelSpot m_handedSpot;
};
