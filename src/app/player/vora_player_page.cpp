#include "player/vora_player_page.h"

#include "platform/window_manager.h"
#include "player/entity/vora_play_next_info.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/paywall_actions.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_page_side_bar.h"
#include "player/widget/player_view.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/vora_play_manager.h"
#include "tools/log.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

VoraPlayerPage::VoraPlayerPage(const QString& vid, const QString& pid, const std::optional<QString>& cid,
                               int startOffset, std::shared_ptr<VoraPlayNextInfo> nextInfo, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("playerPage"));
    setProperty("vid", vid);
    setProperty("pid", pid);
    setProperty("cid", cid.value_or(QString()));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#playerPage { background: black; }"));
    // The page holds the keyboard for the picture: a click on it, or Tab, brings the focus back.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("播放器"));
    // A screen reader hears a group named after the player (the picture and its controls), not a
    // nameless filler.
    KeyFocus::setAccessible(this, QAccessible::Grouping);
    KeyFocus::setOwnRing(this); // the picture shows no outline

    auto* card = new PlayCardVideoModel(cid, pid, vid, this);
    auto* vm = new PlayerViewModel(vid, pid, cid.value_or(QString()), startOffset, std::move(nextInfo), this);
    vm->addVoraListener(card);
    m_scope.viewModel = vm;
    m_scope.cardModel = card;
    m_scope.sidebarVisibility = new VoraSidebarVisibilityNotifier(this);
    m_scope.uiController = new VoraPlayerUIController(this);
    m_scope.sidebarNotifier = new VoraSidebarNotifier(this);
    m_scope.controllerVisibility = new PlayerControllerVisibilityNotifier(this);
    auto* actions = new PaywallActions(this);
    actions->useVucher = [vm = QPointer<PlayerViewModel>(vm)]() -> QCoro::Task<std::optional<QString>> {
        if (!vm) co_return std::nullopt;
        co_return co_await vm->useVucher();
    };
    actions->restartInPlace = [vm = QPointer<PlayerViewModel>(vm)](const QString& v, const QString& p) {
        if (vm) vm->switchWideoWith(v, p, vm->cid);
    };
    m_scope.paywallActions = actions;

    // The pipeline starts before the views, as the page body does when it is first built.
    vm->startProcess();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PlayerPageHeader(this);
    m_header->setDocked(true);
    connect(m_header, &PlayerPageHeader::backHomeClicked, this, [this] { PlayerPageHelper::leavePlayerPage(this); });
    column->addWidget(m_header);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_playerView = new PlayerViewWidget(m_scope, this);
    row->addWidget(m_playerView, 1);
    m_sideBar = new PlayerPageSideBar(m_scope, this);
    m_sideBar->setFixedWidth(kSideBarWidth);
    connect(m_sideBar, &PlayerPageSideBar::pageChanged, this, &VoraPlayerPage::refreshFrame);
    row->addWidget(m_sideBar);
    column->addLayout(row, 1);

    connect(m_scope.uiController, &VoraPlayerUIController::changed, this, &VoraPlayerPage::refreshFrame);
    connect(m_scope.sidebarVisibility, &VoraSidebarVisibilityNotifier::changed, this, &VoraPlayerPage::refreshFrame);
    connect(vm, &PlayerViewModel::changed, this, [this] {
        const PlayerViewModel* model = m_scope.viewModel;
        if (model && model->playItem->playInfo && model->playItem->playInfo->videoInfo)
            m_header->setTitle(model->playItem->playInfo->videoInfo->nameCn.value_or(QString()));
    });
    refreshFrame();
    restoreFullScreen();
    bindKeys();
}

VoraPlayerPage::~VoraPlayerPage()
{
    // The player area first: its screen saves the history and stops the players with the
    // holders still in place.
    delete m_playerView;
    m_playerView = nullptr;
    if (m_scope.viewModel && m_scope.cardModel) m_scope.viewModel->removeVoraListener(m_scope.cardModel);
}

namespace {
// The release of a press on "打开主界面" that began on a page since replaced: released over the
// button, it leaves the page that replaced it. It watches the application's events because the
// release goes to the pressed button while that still exists (its page is gone from the
// navigator), or to no widget at all; a new press ends the watch.
class HeldBackPress final : public QObject {
public:
    HeldBackPress(VoraPlayerPage* successor, QRect globalArea)
        : QObject(successor), m_successor(successor), m_area(globalArea)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        // The window's own event comes first: Qt may hand a widget none (the pressed one gone).
        if ((!watched->isWindowType() && !watched->isWidgetType()) ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease))
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        qApp->removeEventFilter(this);
        deleteLater();
        if (type == QEvent::MouseButtonRelease && m_successor &&
            m_area.contains(mouse->globalPosition().toPoint()))
            PlayerPageHelper::leavePlayerPage(m_successor);
        return false;
    }

private:
    QPointer<VoraPlayerPage> m_successor;
    QRect m_area;
};
} // namespace

void VoraPlayerPage::handBackPressTo(VoraPlayerPage* successor)
{
    if (!successor) return;
    for (const PlayerPageHeader* header : findChildren<PlayerPageHeader*>()) {
        if (!header->isBackPressed()) continue;
        const QWidget* back = header->backHomeButton();
        new HeldBackPress(successor, QRect(back->mapToGlobal(QPoint(0, 0)), back->size()));
        return;
    }
}

VoraPlayerPage* VoraPlayerPage::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* page = qobject_cast<VoraPlayerPage*>(const_cast<QWidget*>(w))) return page;
    return nullptr;
}

void VoraPlayerPage::bindKeys()
{
    const auto bind = [this](Qt::Key key, PlayerKey action, bool repeats) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Only while the focus is inside the page; a text field takes its own keys first.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(repeats);
        connect(shortcut, &QShortcut::activated, this, [this, action] { onKey(action); });
    };
    bind(Qt::Key_Space, PlayerKey::PlayPause, false);
    bind(Qt::Key_F, PlayerKey::FullScreen, false);
    // Held down, the arrows go on seeking and changing the volume.
    bind(Qt::Key_Left, PlayerKey::SeekBack, true);
    bind(Qt::Key_Right, PlayerKey::SeekForward, true);
    bind(Qt::Key_Up, PlayerKey::VolumeUp, true);
    bind(Qt::Key_Down, PlayerKey::VolumeDown, true);
    // Back to the page beneath, as 打开主界面 goes (Esc too, when not in full screen).
    KeyFocus::backKeys(this, [this] { onKey(PlayerKey::Back); }, [this] { onKey(PlayerKey::Escape); });
}

void VoraPlayerPage::onKey(PlayerKey key)
{
    // A text field keeps every key, also those it does not claim before the shortcuts (Up and
    // Down in a one-line field).
    const QWidget* focused = window()->focusWidget();
    if (focused && focused->testAttribute(Qt::WA_InputMethodEnabled)) return;
    if (key == PlayerKey::Back) {
        Log::d(QStringLiteral("按键返回..."));
        PlayerPageHelper::leavePlayerPage(this);
        return;
    }
    if (VoraPlayerScreen* screen = m_playerView ? m_playerView->screen() : nullptr) {
        screen->onPlayerKey(key);
        return;
    }
    // No player (still on its way, or a copyright or error view): full screen still comes and goes.
    const bool full = m_scope.uiController && m_scope.uiController->isFullScreen();
    if (key == PlayerKey::FullScreen || (key == PlayerKey::Escape && full)) {
        auto task = PlayerPageHelper::toggleFullScreen(m_scope);
        Q_UNUSED(task); // runs on its own
    } else if (key == PlayerKey::Escape) {
        PlayerPageHelper::escapeFromPlayerPage(this);
    }
}

QList<QWidget*> VoraPlayerPage::tabStops() const
{
    const auto takesTab = [this](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
               w->isVisibleTo(this);
    };
    // As the page is read: the picture (the page), the header, the player's controls (or the
    // failure view's), then the side panel top to bottom.
    QList<QWidget*> stops{const_cast<VoraPlayerPage*>(this)};
    if (takesTab(m_header->backHomeButton())) stops << m_header->backHomeButton();
    if (VoraPlayerScreen* screen = m_playerView ? m_playerView->screen() : nullptr) {
        for (QWidget* w : screen->playerView()->tabStops())
            if (takesTab(w)) stops << w;
    } else if (QWidget* status = m_playerView ? m_playerView->statusView() : nullptr) {
        for (QWidget* w : KeyFocus::stopsIn(status))
            if (takesTab(w)) stops << w;
    }
    for (QWidget* w : KeyFocus::stopsIn(m_sideBar))
        if (takesTab(w) && !stops.contains(w)) stops << w;
    // Anything else the page holds, in the window's order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && !stops.contains(w) && takesTab(w)) stops << w;
    return stops;
}

bool VoraPlayerPage::focusNextPrevChild(bool next)
{
    // The window's focus chain puts the player's controls after the side panel (they come with
    // the picture, later): the page keeps its own order, round inside the page.
    const QList<QWidget*> stops = tabStops();
    const QWidget* focused = window()->focusWidget();
    qsizetype at = stops.indexOf(const_cast<QWidget*>(focused));
    for (qsizetype i = 0; at < 0 && i < stops.size(); ++i)
        if (i > 0 && stops.at(i)->isAncestorOf(focused)) at = i;
    KeyFocus::moveRound(stops, at, next);
    return true;
}

void VoraPlayerPage::watchLeaving()
{
    if (m_leaveHook) return;
    const QPointer<Navigator> navigator(Navigator::of(this));
    if (!navigator) return;
    m_leaveHook = connect(navigator, &Navigator::routesChanged, this, [this, navigator] {
        if (!navigator || !m_playerView) return;
        for (int i = 0; i < navigator->depth(); ++i)
            if (navigator->page(i) == this) return;
        disconnect(m_leaveHook);
        m_playerView->silence();
    });
}

void VoraPlayerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchLeaving();
    // The keyboard comes to the page, not to the first control of the side panel; a control
    // inside that already has it keeps it.
    QWidget* focused = window()->focusWidget();
    if (focused != this && !isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
}

void VoraPlayerPage::refreshFrame()
{
    const bool full = m_scope.uiController && m_scope.uiController->isFullScreen();
    const bool sideBar = m_scope.sidebarVisibility && m_scope.sidebarVisibility->visible;
    // Windowed with the side panel, the header stands above; otherwise the player draws its own.
    m_header->setVisible(!full && sideBar);
    // The no-network card shows whatever the flag says.
    m_sideBar->setVisible(sideBar || m_sideBar->showsNonet());
}

void VoraPlayerPage::restoreFullScreen()
{
    // Opened while the window is already in full screen: no header, no side panel.
    const bool maximize = WindowManager::fullScreenIsMaximize();
    const bool full = maximize ? WindowManager::isMaximized() : WindowManager::isFullScreen();
    Log::d(QStringLiteral("进入播放页,屏幕状态：isFull:") + (full ? QStringLiteral("true") : QStringLiteral("false")));
    if (!full) return;
    if (maximize) {
        auto task = WindowManager::setTitleBarHidden(true);
        Q_UNUSED(task);
    }
    m_scope.uiController->toggleFullScreen(true);
    m_scope.sidebarVisibility->changeVisibility(false);
}
