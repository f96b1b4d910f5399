#include "player/widget/player_view.h"

#include "platform/graphics_warm_up.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/player_page_helper.h"
#include "player/vora_play_manager.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_status_views.h"
#include "tools/log.h"

#include <QPainter>

PlayerViewWidget::PlayerViewWidget(const PlayerPageScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("PlayerViewWidget"));
    // Each later change of the model reruns createPlayer; the direct call below handles the state
    // the model already has.
    connect(m_scope.viewModel, &PlayerViewModel::changed, this, &PlayerViewWidget::createPlayer);
    createPlayer();
}

VoraPlayerScreen* PlayerViewWidget::screen() const { return m_screen; }

PlayerViewWidget::~PlayerViewWidget()
{
    // The screen stops its players while the page's holders still exist.
    dropScreen();
}

void PlayerViewWidget::dropScreen()
{
    // m_shownUrl is cleared along with the screen, so no address is kept for a screen that no
    // longer exists.
    delete m_screen.data();
    m_screen = nullptr;
    m_shownUrl.clear();
}

void PlayerViewWidget::silence()
{
    m_silenced = true;
    if (m_screen) m_screen->silence();
}

void PlayerViewWidget::setStatus(QWidget* view)
{
    // Deleting null does nothing, so setStatus(nullptr) only removes the current view; a new view
    // is reparented and sized to cover the whole area.
    delete m_status.data();
    m_status = view;
    if (m_status) {
        m_status->setParent(this);
        m_status->setGeometry(rect());
        m_status->show();
    }
}

void PlayerViewWidget::createPlayer()
{
    PlayerViewModel* vm = m_scope.viewModel;
    // A missing view model or a silenced page leaves the area exactly as it is.
    if (!vm || m_silenced) return;
    Log::d(QStringLiteral("createPlayer ......"));
    const PlayModelItem& item = *vm->playItem;
    if (!item.playUrl.isEmpty()) {
        // An episode switch starts at the item's own offset; any other change uses the model's
        // current offset.
        const int start = vm->isSwitchingEpisode ? item.offSet : vm->getOffset();
        QString name;
        if (item.playInfo && item.playInfo->videoInfo) name = item.playInfo->videoInfo->nameCn.value_or(QString());
        Log::d(QStringLiteral("start player...") + item.playUrl + QStringLiteral(", nameCn: ") + name +
               QStringLiteral(" offset: ") + QString::number(start));
        setStatus(nullptr);
        // With a screen already shown, no second one is made: the screen gets the start and the
        // previous address, while m_shownUrl already holds the new one.
        if (m_screen) {
            const QString previous = m_shownUrl;
            m_shownUrl = item.playUrl;
            m_screen->didUpdateWidget(start, previous);
            return;
        }
        m_shownUrl = item.playUrl;
        // The screen's video view joins the window at once: the window composes with OpenGL from
        // now on, until the view leaves.
        platform::composeForVideo(this);
        m_screen = new VoraPlayerScreen(m_scope, start, this);
        m_screen->setGeometry(rect());
        m_screen->show();
        return;
    }
    // A quality switch that found no stream is the screen's to report; the video plays on.
    if (m_screen && vm->isSwitchingCode) {
        m_screen->didUpdateWidget(m_screen->startOffset(), m_shownUrl);
        return;
    }
    // Without a stream and without an error, nothing changes while the pipeline is still working.
    if (item.error == OvPlayMPErrorType::OvMPErrorNone) return;
    dropScreen();
    if (item.isCopyRightError()) {
        auto* view = new VoraPlayerNoCopyRitht(item.error);
        connect(view, &VoraPlayerNoCopyRitht::exitClicked, this, [this] { PlayerPageHelper::leavePlayerPage(this); });
        setStatus(view);
        return;
    }
    const bool full = m_scope.uiController && m_scope.uiController->isFullScreen();
    auto* header = new PlayerPageHeader;
    connect(header, &PlayerPageHeader::backHomeClicked, this, [this] { PlayerPageHelper::leavePlayerPage(this); });
    auto* view = new VoraPlayerError(item.error, full, header);
    connect(view, &VoraPlayerError::retryClicked, this, [this] {
        PlayerViewModel* model = m_scope.viewModel;
        if (!model) return;
        Log::d(QStringLiteral("PlayerViewWidget 重试"));
        // Retry uses the model's own ids first, then the play item's, then an empty string; the
        // error view is removed before the switch so the area is clear for the next notification.
        const QString vid = model->vid.value_or(model->playItem->vid.value_or(QString()));
        const QString pid = model->pid.value_or(model->playItem->pid.value_or(QString()));
        setStatus(nullptr);
        model->switchWideoWith(vid, pid, model->cid);
    });
    setStatus(view);
}

void PlayerViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_screen) m_screen->setGeometry(rect());
    if (m_status) m_status->setGeometry(rect());
}

void PlayerViewWidget::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
