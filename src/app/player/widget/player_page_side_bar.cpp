/*
 * Chooses and swaps the side panel's page. Changes from the card model, the sidebar style notifier
 * and the visibility notifier call sync, which maps the card error, visibility and style to a
 * sidepanel::Page. sync builds that page with makePage, swaps it into the column layout and
 * carries the keyboard over to a spot in the new page. Every scope member is optional and checked
 * before use. m_netBack hides a no-network card error after the connection returns, until the card
 * changes again. m_opener and m_handedSpot keep keyboard spots across page changes. event() keeps
 * arrow keys inside the panel while one of its Tab-reachable controls has the keyboard.
 */
#include "player/widget/player_page_side_bar.h"

#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/play_card_grid_view.h"
#include "player/widget/play_card_list_view.h"
#include "player/widget/player_sidebar_cms_list.h"
#include "player/widget/player_sidebar_common.h"
#include "player/widget/player_sidebar_grid.h"
#include "player/widget/player_sidebar_intro.h"
#include "player/widget/player_sidebar_list.h"
#include "player/widget/player_sidebar_nonet.h"
#include "player/widget/player_sidebar_outer_list.h"
#include "player/widget/player_sidebar_rec_list.h"
#include "player/widget/sidebar_helper.h"

#include "views/project/key_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QVBoxLayout>
#include <utility>

using sidepanel::Page;

PlayerPageSideBar::PlayerPageSideBar(const PlayerPageScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("PlayerPageSideBar"));
    SidebarHelper::paintPanel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_scope.cardModel)
        connect(m_scope.cardModel, &PlayCardVideoModel::changed, this, [this] {
            // A new card ends the reload state. sync(true) then rebuilds even when the page stays
            // the same, and a pending handed spot gets another chance to be delivered.
            m_netBack = false;
            sync(true);
            handOnKeyboard();
        });
    if (m_scope.sidebarNotifier)
        connect(m_scope.sidebarNotifier, &VoraSidebarNotifier::changed, this, [this] {
            PlayCardVideoModel* card = m_scope.cardModel;
            // Requires a no-network failure, a style that is no longer Nonet, and no retry already
            // under way, so repeated style changes send one request per failure.
            if (card && card->cardError == CardErrorType::NoNet && m_scope.sidebarNotifier->style != SidebarStyle::Nonet &&
                !m_netBack) {
                // Reachable again: leave the no-network card and ask for the card once more.
                m_netBack = true;
                // Asks again for the card's own vid. Because m_netBack is now set, the sync below
                // treats the error as NoData.
                card->onRequestBodyData(card->vid);
            }
            sync(false);
        });
    if (m_scope.sidebarVisibility)
        connect(m_scope.sidebarVisibility, &VoraSidebarVisibilityNotifier::changed, this, [this] { sync(false); });
    if (m_scope.viewModel) connect(m_scope.viewModel, &PlayerViewModel::changed, this, &PlayerPageSideBar::onPlayingChanged);
    // Recorded so that onPlayingChanged reacts only to a different video.
    m_playingVid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    // m_page starts as Hidden, so this first sync builds a page unless pageFor also returns
    // Hidden.
    sync(false);
}

bool PlayerPageSideBar::event(QEvent* event)
{
    // Acts only in keyboard mode. ShortcutOverride is caught as well, so the arrow is claimed
    // before any shortcut can take it.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && KeyFocus::keyboardMode()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
                           key->key() == Qt::Key_Down;
        const QWidget* focused = QApplication::focusWidget();
        // A control Tab reached (not the list a click left the keyboard on, where the player's
        // keys go on acting): its arrows end here, moved or not.
        if (arrow && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focused && isAncestorOf(focused) &&
            (focused->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            // Accepted and consumed, so neither the parent widgets nor shortcuts receive the
            // arrow.
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PlayerPageSideBar::sync(bool cardChanged)
{
    PlayCardVideoModel* card = m_scope.cardModel;
    // While the card reloads, or when there is no card, the error is treated as NoData, so the
    // no-network page does not return too early.
    const CardErrorType error = card && !m_netBack ? card->cardError : CardErrorType::NoData;
    // Without a visibility notifier the panel counts as visible.
    const bool visible = !m_scope.sidebarVisibility || m_scope.sidebarVisibility->visible;
    // Without a style notifier the style is 0 and the CMS index is -1.
    const int style = m_scope.sidebarNotifier ? int(m_scope.sidebarNotifier->style) : 0;
    const int cmsIndex = m_scope.sidebarNotifier ? m_scope.sidebarNotifier->index : -1;
    const Page page = sidepanel::pageFor(error, visible, style);
    // Two CMS pages count as the same only when their index matches, so a different CMS index
    // always builds a new page.
    const bool samePage = page == m_page && (page != Page::Cms || cmsIndex == m_cmsIndex);
    // Same page and no new card: nothing changes.
    if (samePage && !cardChanged) return;
    if (samePage && page == Page::Common) {
        // The common page follows a new card in place instead of being rebuilt.
        if (auto* common = qobject_cast<PlayerSidebarCommon*>(m_view.data())) common->rebuild();
        return;
    }
    // The no-network and hidden pages depend on nothing from the card. Every other page falls
    // through here and is rebuilt for the new card.
    if (samePage && (page == Page::Nonet || page == Page::Hidden)) return;
    // The keyboard in the page that goes moves into the one that comes: to the stop that opened
    // the page left (back in the common page), to the same stop (the same page for another
    // video), else to the first stop (关闭 of a page opened).
    QWidget* focused = QApplication::focusWidget();
    // Example: the keyboard is on a common-page stop and the style opens the grid. m_opener saves
    // that stop, and spot stays null, so the grid gets its first stop. When the panel later
    // returns to the common page, spot takes m_opener and m_opener is cleared.
    const bool hadKeyboard = m_view && focused && m_view->isAncestorOf(focused);
    PanelSpot spot = hadKeyboard && samePage ? SidebarHelper::spotOf(m_view, focused) : PanelSpot();
    if (hadKeyboard && m_page == Page::Common && page != Page::Common) m_opener = SidebarHelper::spotOf(m_view, focused);
    if (hadKeyboard && page == Page::Common && m_page != Page::Common) spot = std::exchange(m_opener, {});
    // Held by QPointer, so it reads null if the old page is already gone.
    const QPointer<QWidget> old = m_view;
    if (old) layout()->removeWidget(old);
    m_page = page;
    m_cmsIndex = cmsIndex;
    m_view = makePage(page);
    if (m_view) {
        layout()->addWidget(m_view);
        m_view->show();
        // Activating the layout gives the new page its geometry before the keyboard is handed to
        // it.
        layout()->activate();
        // Before the old page hides, which would pass the keyboard on to the picture.
        if (hadKeyboard && m_view->isVisible()) SidebarHelper::giveKeyboard(m_view, spot);
    }
    if (old) {
        old->hide();
        // Deferred deletion keeps the old page alive until control returns to the event loop, in
        // case sync was reached from one of its own handlers.
        old->deleteLater();
    }
    // Refreshed so that a later onPlayingChanged compares against the video current when this page
    // was built.
    m_playingVid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    // The new page may be a common page whose card body is already loaded, so a pending spot can
    // be delivered now.
    handOnKeyboard();
    Q_EMIT pageChanged();
}

void PlayerPageSideBar::takeKeyboardOnceFilled(const PanelSpot& spot)
{
    m_handedSpot = spot;
    // Delivered at once if possible; otherwise it waits for the next card change or page change.
    handOnKeyboard();
}

void PlayerPageSideBar::handOnKeyboard()
{
    // Once the common page shows the card's sections.
    auto* common = qobject_cast<PlayerSidebarCommon*>(m_view.data());
    // The spot stays pending until the common page shows and the card has a body. std::exchange
    // clears it, so it is delivered only once.
    if (m_handedSpot.isNull() || !common || !m_scope.cardModel || !m_scope.cardModel->cardBody) return;
    common->takeKeyboard(std::exchange(m_handedSpot, {}));
}

bool PlayerPageSideBar::closeIntro()
{
    // False when the page is not 简介, the panel is hidden or there is no style notifier.
    if (m_page != Page::Intro || !isVisible() || !m_scope.sidebarNotifier) return false;
    // Only the style changes here; the page itself is swapped by sync when the notifier reports
    // the change.
    m_scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle);
    return true;
}

PanelSpot PlayerPageSideBar::keyboardSpot() const
{
    QWidget* focused = QApplication::focusWidget();
    // Null when there is no page or the keyboard is outside it.
    return m_view && focused && m_view->isAncestorOf(focused) ? SidebarHelper::spotOf(m_view, focused) : PanelSpot();
}

void PlayerPageSideBar::onPlayingChanged()
{
    const QString vid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    if (vid == m_playingVid) return;
    m_playingVid = vid;
    // The common page is rebuilt in place, and the grid and list refresh their pagers. Outer,
    // recommended and CMS pages are rebuilt through sync. The intro and no-network pages are left
    // as they are.
    if (auto* common = qobject_cast<PlayerSidebarCommon*>(m_view.data())) common->rebuild();
    else if (auto* grid = qobject_cast<PlayerSidebarGrid*>(m_view.data())) grid->pager()->refresh();
    else if (auto* list = qobject_cast<PlayerSidebarList*>(m_view.data())) list->pager()->refresh();
    else if (m_page == Page::Outer || m_page == Page::Rec || m_page == Page::Cms) sync(true);
}

QWidget* PlayerPageSideBar::makePage(Page page)
{
    switch (page) {
    // No widget: sync leaves the column empty.
    case Page::Hidden: return nullptr;
    case Page::Common: return new PlayerSidebarCommon(m_scope, this);
    case Page::Intro: return new PlayerSidebarIntro(m_scope, this);
    case Page::Grid: return new PlayerSidebarGrid(m_scope, this);
    case Page::List: return new PlayerSidebarList(m_scope, this);
    case Page::Outer: return new PlayerSidebarOuterList(m_scope, this);
    case Page::Rec: return new PlayerSidebarRecList(m_scope, this);
    case Page::Cms: return new PlayerSidebarCmsList(m_scope, this);
    // The only page built without the scope.
    case Page::Nonet: return new PlayerSidebarNonet(this);
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}
