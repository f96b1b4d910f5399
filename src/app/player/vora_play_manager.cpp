#include "player/vora_play_manager.h"

#include "api/service/app_play_api_service.h"
#include "base/user_info_server.h"
#include "base/video_code_str.h"
#include "player/control/media_player_helper.h"
#include "player/control/rezi_vevidoz_udedovov.h"
#include "player/control/vora_volume_bar.h"
#include "player/player_page_helper.h"
#include "player/viewmodel/data_report_player_utils.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/paywall_actions.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_paywall_views.h"
#include "player/widget/player_popup.h"
#include "player/widget/player_status_views.h"
#include "player/widget/vora_player_with_controls.h"
#include "player/widget/vora_video_view.h"
#include "tools/connectivity_util.h"
#include "player/viewmodel/side_panel_model.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/log.h"
#include "tools/toast.h"
#include "tools/util.h"
#include "views/project/alert_view.h"
#include "views/project/image_loader.h"
#include "views/project/navigator.h"

#include <QSlider>
#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkInformation>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

const QString kName = QStringLiteral("VoraPlayerScreen");

void log(const QString& text) { Log::d(kName + QLatin1Char(' ') + text); }

template <typename T> void detach(QCoro::Task<T>&& task) { Q_UNUSED(task); } // runs on its own

// What a history save needs, copied before the first wait: the page may go meanwhile.
struct HistorySave {
    PlayInfoModelVideoInfo video;
    std::optional<PlayInfoModelAlbumInfo> album;
    QString movieId;
    QString typeKey;
    qint64 durationSeconds = 0;
    qint64 positionSeconds = 0;
    std::optional<QString> nextVid;
    bool syncCloud = false;
};

// Saves are chained one after another, so two saves of a video without a row never both insert.
QCoro::Task<void> runHistorySave(HistorySave save)
{
    static AsyncLock chain;
    auto guard = co_await chain.acquire();
    auto& store = VideoPlayerRecordUtils::instance();
    const HistoryRecords found = co_await store.getLocalRecord(save.movieId, save.typeKey);
    if (!found) {
        // An unreadable row is no absent row: adding another one would only hide it.
        Log::e(kName + QStringLiteral(" history save skipped: the stored row cannot be read"));
        co_return;
    }
    // A new row carries the movie id looked up with, not the album's own (the service may send
    // an album pid other than the video's), and it is written with the position and length at
    // once: a row of zeros would stand in the history as an entry that records nothing.
    std::optional<VideoPlayerRecord> stored;
    if (!found->empty()) stored = found->front();
    auto record = VideoPlayerRecord::forPlayback(
        std::move(stored), save.album, save.video, save.movieId, save.durationSeconds, save.positionSeconds,
        QDateTime::currentDateTime(), Util::operatorMovieJumpHeadTipIsAllowed());
    if (!record) co_return; // not started yet (no length), or nothing to build a row from
    if (save.nextVid) record->nvid = *save.nextVid;
    co_await store.saveLocalRecord(*record, save.syncCloud);
}

} // namespace

VoraPlayerScreen::VoraPlayerScreen(const PlayerPageScope& scope, int startOffset, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_startOffset(startOffset)
{
    setObjectName(kName);
    PlayerViewModel* vm = m_scope.viewModel;

    m_view = new VoraPlayerWithControls(this);
    m_video = new VoraVideoView;
    m_view->setPicture(m_video);
    wireControlBar();
    // The quality-switch messages are plain tips inside this view.
    const QPointer<VoraPlayerWithControls> view(m_view);
    m_scope.uiController->bottomTipFactory = [view](const QString& text) -> QWidget* {
        return view ? new PlayerOverlayBottomTips(text, view) : nullptr;
    };
    connect(m_scope.uiController, &VoraPlayerUIController::changed, this, &VoraPlayerScreen::syncView);
    connect(m_scope.sidebarVisibility, &VoraSidebarVisibilityNotifier::changed, this, &VoraPlayerScreen::syncView);
    connect(m_scope.controllerVisibility, &PlayerControllerVisibilityNotifier::changed, this,
            &VoraPlayerScreen::refreshControlBar);
    connect(m_scope.cardModel, &PlayCardVideoModel::nextInfoChanged, this, &VoraPlayerScreen::refreshControlBar);
    // Another video chosen in the page: the one playing falls silent at the choice, not once the
    // new one's address has come.
    connect(vm, &PlayerViewModel::switchingVideo, this, [this] {
        if (m_main && !m_tornDown) m_main->silence();
    });

    // Start-up, in order: window events, the main player with its two listeners, sign-in events,
    // the player's init, then connectivity changes.
    WindowManager::addListener(this);
    const std::shared_ptr<VoraPlayNextInfo> next = vm->nextInfo;
    m_main = makeMain(vm->playItem->playUrl, next ? next->speed : -1, next ? next->volume : -1);
    UserInfoServer::addVoraListener(this);
    detach(startMain(m_main));
    if (QNetworkInformation* info = QNetworkInformation::instance()) {
        m_netHook = connect(info, &QNetworkInformation::reachabilityChanged, this, [this] {
            const QPointer<VoraPlayerScreen> self(this);
            [](QPointer<VoraPlayerScreen> screen) -> QCoro::Task<void> {
                const QString type = co_await ConnectivityUtil::currentNetType();
                if (screen) screen->onNetTypeChanged(type);
            }(self);
        });
    }
    build();
}

VoraPlayerScreen::~VoraPlayerScreen()
{
    teardown(false);
}

void VoraPlayerScreen::teardown(bool windowClosing)
{
    if (m_tornDown) return;
    m_tornDown = true;
    log(windowClosing ? QStringLiteral("onWindowClose") : QStringLiteral("dispose"));
    // Quiet before anything waits for the cores to let go of their outputs.
    silence();
    if (m_scope.uiController) m_scope.uiController->bottomTipFactory = {};
    try {
        if (m_scope.viewModel) m_scope.viewModel->dataReportUtils()->dispose();
        WindowManager::removeListener(this);
        UserInfoServer::removeVoraListener(this);
        if (m_main) savePlayHistory(m_main->value(), true);
        disconnect(m_mainValueHook);
        // Render contexts go first, with their cores still alive; then the players.
        delete m_switchView.data();
        releasePicture(windowClosing);
        if (m_main) {
            if (windowClosing) detach(m_main->stop());
            else m_main->dispose();
        }
        if (m_switch) {
            m_switch->removeVoraListener(this);
            if (windowClosing) detach(m_switch->stop());
            else m_switch->dispose();
        }
        delete m_main;
        m_main = nullptr;
        delete m_switch;
        m_switch = nullptr;
        disconnect(m_netHook);
    } catch (const std::exception& e) {
        Log::e(kName + QStringLiteral(" teardown failed: ") + QString::fromUtf8(e.what()));
    }
}

void VoraPlayerScreen::silence()
{
    if (m_silenced) return;
    m_silenced = true;
    log(QStringLiteral("silence"));
    if (m_main) m_main->silence();
    if (m_switch) m_switch->silence();
}

bool VoraPlayerScreen::pictureShows(const MpvPlayer* player) const
{
    return m_video && player && player->core() && player->core() == m_video->handle();
}

void VoraPlayerScreen::releasePicture(bool windowClosing)
{
    if (!m_video) return;
    MpvPlayer* player = m_main ? m_main->player() : nullptr;
    // Leaving the page, or giving way to the second picture of a quality switch, the picture's
    // render context is freed once the core has dropped its video output on its own threads:
    // freed at once, it holds the UI thread until the output stops (a visible freeze). The
    // picture holds the core until then. A closing window keeps no turns to wait in.
    if (!windowClosing && pictureShows(player) && m_video->canLeave()) {
        VoraVideoView* leaving = m_video;
        m_video = nullptr;
        m_view->takePicture();
        leaving->leave(player->setProperty(QStringLiteral("vid"), QStringLiteral("no")), m_main->sharedPlayer());
        return;
    }
    m_video->releaseRenderContext();
}

// ---- players -------------------------------------------------------------------------------

MediaPlayerHelper* VoraPlayerScreen::makeMain(const QString& url, double speed, double volume)
{
    auto* helper = new MediaPlayerHelper(url, kMainTag, speed, volume, this);
    helper->setRenderVideo(true);
    helper->addVoraListener(this);
    helper->addVoraListener(m_scope.viewModel->dataReportUtils());
    disconnect(m_mainValueHook);
    m_mainValueHook = connect(helper, &MediaPlayerHelper::valueChanged, this, [this, helper] {
        if (helper == m_main) checkStartAgainstMedia(helper->value());
        refreshControlBar();
    });
    m_pendingKeySeek.reset();
    ++m_mainPlayersMade;
    m_leftForNext = false;
    m_openedAt = 0;
    m_startChecked = m_startDropped = m_soughtToStart = m_rewinding = false;
    return helper;
}

QCoro::Task<void> VoraPlayerScreen::startMain(QPointer<MediaPlayerHelper> helper)
{
    const QPointer<VoraPlayerScreen> self(this);
    VideoOutput* output = co_await helper->init();
    if (!self || !helper || helper != m_main || !output) co_return;
    bindView(m_video, output);
    whenRenderReady(m_video, [this, helper] {
        if (!helper || helper != m_main) return;
        // Opening the file at the offset it is to seek to on prepare skips decoding its beginning.
        const int start = startSeconds();
        m_openedAt = start > 0 && VoraPlayerAuth::isContineInitSeekOffset(authInput(), start) != 0 ? start : 0;
        if (m_openedAt > 0) helper->setStartPosition(qint64(m_openedAt) * 1000);
        detach(helper->open());
        detach(helper->play());
        m_isInited = true;
        build();
        if (m_scope.viewModel) m_scope.viewModel->dataReportUtils()->reportPlay();
        Q_EMIT mainPlayerStarted();
    });
}

void VoraPlayerScreen::bindView(VoraVideoView* view, VideoOutput* output)
{
    if (!view || !output) return;
    view->attach(output->core());
    // The render context goes before the core does.
    connect(output, &VideoOutput::aboutToRelease, view, [view] { view->attach(nullptr); });
}

void VoraPlayerScreen::whenRenderReady(VoraVideoView* view, std::function<void()> then)
{
    if (view->hasRenderContext()) {
        then();
        return;
    }
    // The view is not on screen yet: its GL context (and so the render context) comes with the
    // first show. The file must not load before that, or mpv finds no video output.
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = connect(view, &VoraVideoView::renderContextReady, this, [hook, then] {
        disconnect(*hook);
        then();
    });
}

QCoro::Task<void> VoraPlayerScreen::replaceMain(QString url)
{
    const QPointer<VoraPlayerScreen> self(this);
    const VideoPlayerValue previous = m_main->value();
    log(QStringLiteral("preValue is ") + previous.toString());
    m_scope.uiController->showPlayCircleLoading();
    QPointer<MediaPlayerHelper> old(m_main);
    // The old video falls silent now, not once its core has let go of its output and ended.
    old->silence();
    // Another address asked for while this one waits takes over: only the newest makes a player.
    const int generation = ++m_replaceGeneration;
    const auto overtaken = [&] { return !self || m_tornDown || m_silenced || generation != m_replaceGeneration; };
    // The picture's render context is freed once the old core has dropped its video output on
    // its own threads: freed while the output runs, it holds this thread until the output stops
    // (the window froze at each episode chosen in the side panel). The picture goes on taking the
    // frames still handed over meanwhile.
    if (MpvPlayer* player = old->player(); pictureShows(player) && m_video->hasRenderContext()) {
        co_await player->setProperty(QStringLiteral("vid"), QStringLiteral("no"));
        if (overtaken()) co_return;
    }
    QElapsedTimer freeing;
    freeing.start();
    m_video->attach(nullptr);
    log(QStringLiteral("picture's render context freed for the next address (%1 ms)").arg(freeing.elapsed()));
    if (old) co_await old->stop();
    if (overtaken()) co_return;
    if (old) old->deleteLater();
    m_main = makeMain(url, previous.playbackSpeed, previous.volume);
    build();
    co_await startMain(m_main);
}

QCoro::Task<void> VoraPlayerScreen::startSwitch(QString url)
{
    const QPointer<VoraPlayerScreen> self(this);
    if (m_switch) {
        m_switch->removeVoraListener(this);
        m_switch->dispose();
        m_switch->deleteLater();
    }
    delete m_switchView.data();
    m_switch = new MediaPlayerHelper(url, kSwitchTag, m_main->value().playbackSpeed, -1, this);
    m_switch->setRenderVideo(true);
    m_switch->addVoraListener(this);
    // The second picture lies under the playing one and draws its frames there, so the swap
    // shows a drawn frame at once.
    m_switchView = new VoraVideoView(m_view);
    m_switchView->setObjectName(QStringLiteral("VoraVideoViewSwitch"));
    m_switchView->setGeometry(m_view->pictureRegion());
    m_switchView->stackUnder(m_video);
    m_switchView->show();
    QPointer<MediaPlayerHelper> helper(m_switch);
    VideoOutput* output = co_await helper->init();
    if (!self || !helper || helper != m_switch || !output || !m_switchView) co_return;
    bindView(m_switchView, output);
    whenRenderReady(m_switchView, [helper] {
        if (!helper) return;
        detach(helper->open());
        detach(helper->play());
        helper->setVolume(0);
    });
}

void VoraPlayerScreen::swapSwitchIn()
{
    PlayerViewModel* vm = m_scope.viewModel;
    MediaPlayerHelper* incoming = m_switch;
    // The main adapter keeps its value, so its play state is the viewer's: a switch made while
    // paused stays paused on the new stream (the second player ran only to be ready), and the
    // control bar and the player agree.
    const bool keepPaused = !m_main->value().isPlaying;
    // The old core falls silent at once (its reports reach nobody once the new one is taken); the
    // old picture lets its render context go before that core ends, without holding this thread
    // (see releasePicture); the second picture, under it, takes its place below.
    if (MpvPlayer* old = m_main->player()) old->setPropertyLater(QStringLiteral("pause"), true);
    if (m_switchView) releasePicture(false);
    detach(m_main->setNewHelper(incoming));
    if (keepPaused) detach(m_main->pause());
    const QPointer<MediaPlayerHelper> main(m_main);
    QTimer::singleShot(10, this, [this, main] {
        if (!main || main != m_main || !m_scope.viewModel || !m_scope.viewModel->lastPlayerValue) return;
        m_main->setVolume(m_scope.viewModel->lastPlayerValue->volume);
    });
    // The second picture becomes the picture; the old one goes with its (already freed) context.
    if (m_switchView) {
        VoraVideoView* next = m_switchView;
        m_switchView = nullptr;
        m_video = next;
        m_view->setPicture(next);
    }
    build();
    incoming->removeVoraListener(this);
    m_scope.uiController->showBottomTips(QStringLiteral("已为您切换至 ") + VideoCodeStr::toDisPlayStr(vm->switchCode));
    QTimer::singleShot(3000, this, [this] {
        if (!m_scope.uiController) return;
        if (isContineInitSeekOffset() == 1) showDelayVipAuthTips();
        else m_scope.uiController->setBottomOverlay(nullptr);
        m_canShowDelayTips = true;
    });
    m_switchCodeCount = 0;
    vm->switchBiterateCodeFinish(vm->switchCode);
    Q_EMIT switchSwapped();
}

// ---- the update step -----------------------------------------------------------------------

void VoraPlayerScreen::didUpdateWidget(int startOffset, const QString& previousUrl)
{
    PlayerViewModel* vm = m_scope.viewModel;
    m_startOffset = startOffset;
    if (m_tornDown || m_silenced || !vm) return;
    if (vm->isSwitchingCode) {
        if (vm->switchPlayItem && vm->switchPlayItem->isDataSuccessReady()) {
            log(QStringLiteral("贴换码流数据返回 创建码流播放流...."));
            m_switchCodeCount = 0;
            m_canShowDelayTips = false;
            detach(startSwitch(vm->switchPlayItem->playUrl));
            log(previousUrl);
            return;
        }
        const QString tip =
            QStringLiteral("切换至 ") + VideoCodeStr::toDisPlayStr(vm->switchCode) + QStringLiteral(" 失败，请稍后再试！");
        vm->switchBiterateCodeFailed();
        log(previousUrl);
        // The rebuild chooses the rights tips again; the failure tip goes over them for its 3 s
        // and the screen is rebuilt once more after it, so the viewer sees both.
        build();
        m_scope.uiController->showBottomTips(tip, 3);
        // A little after the tip has cleared itself (its timer is a coarse one).
        QTimer::singleShot(3300, Qt::PreciseTimer, this, [this] {
            if (!m_tornDown && m_scope.uiController && !m_scope.uiController->bottomOverlay()) build();
        });
        return;
    } else if (vm->isSwitchingEpisode && !vm->playItem->playUrl.isEmpty()) {
        log(QStringLiteral("贴换剧集update"));
        m_scope.uiController->setBottomOverlay(nullptr, 0, false);
        m_scope.uiController->setCenterOverlay(nullptr, false);
        m_scope.uiController->setControlBarState(false, false);
        m_isInited = false;
        detach(replaceMain(vm->playItem->playUrl));
    }
    log(previousUrl);
    // Every notification of the view model rebuilds the screen, and with it the preview and
    // validity tips.
    build();
}

// ---- player events -------------------------------------------------------------------------

void VoraPlayerScreen::keepValue(const VideoPlayerValue& value)
{
    if (m_scope.viewModel) m_scope.viewModel->lastPlayerValue = value;
}

void VoraPlayerScreen::onPrepare(const VideoPlayerValue& value)
{
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return;
    if (!isMain(value)) {
        const qint64 p = value.position / 1000;
        const int m = vm->getOffset();
        if (p == m || !m_switch) return;
        m_switchCodeCount = 0;
        detach(m_switch->seekTo(qint64(m + 1) * 1000, false));
        return;
    }
    keepValue(value);
    if (!value.isPrepare) return;
    const int s = startSeconds();
    if (s != m_startOffset) vm->isSwitchingEpisode = false; // the episode's own offset is taken
    m_scope.uiController->hiddenPlayCircleLoading();
    checkStartAgainstMedia(value);
    const int r = VoraPlayerAuth::isContineInitSeekOffset(authInput(), s);
    if (r == 0) return;
    // A file opened at its start offset is already there.
    if (s > 0 && s != m_openedAt && !m_startDropped) {
        m_soughtToStart = true;
        const QPointer<MediaPlayerHelper> main(m_main);
        QTimer::singleShot(0, this, [this, main, s] {
            if (main && !m_startDropped) detach(main->seekTo(qint64(s) * 1000, false));
        });
    }
    if (r == 1) {
        QTimer::singleShot(3000, this, [this] {
            if (m_scope.viewModel && !m_scope.viewModel->isSwitchingCode && m_canShowDelayTips) showDelayVipAuthTips();
        });
    }
}

void VoraPlayerScreen::checkStartAgainstMedia(const VideoPlayerValue& value)
{
    if (m_startChecked || !m_main || value.duration < 1000) return;
    m_startChecked = true;
    const PlayerViewModel* vm = m_scope.viewModel;
    const int s = startSeconds();
    if (s <= 0 || !vm) return;
    // The play information's length may disagree with the file's: a position the page was
    // opened with is kept unless the file ends before it; a resume point also goes when it lies
    // in the last seconds (the video was watched to the end).
    const bool resumePoint = vm->playItem->offSetFromHistory && s == vm->playItem->offSet;
    const bool atTheEnd = qint64(s) * 1000 >= value.duration;
    if (!atTheEnd && !(resumePoint && VideoPlayerRecord::isWatchedToEnd(s, value.duration / 1000))) return;
    log(QStringLiteral("start ") + QString::number(s) + QStringLiteral(" s is at the end of the file (") +
        QString::number(value.duration) + QStringLiteral(" ms): playing from the beginning"));
    m_startDropped = true;
    // Not yet moved: the start is simply not sought. Opened there (or already sought): back to
    // the beginning, and on playing, though the file may have reached its end meanwhile.
    if (m_openedAt <= 0 && !m_soughtToStart) return;
    m_rewinding = true;
    detach(rewindToTheBeginning(QPointer<MediaPlayerHelper>(m_main)));
}

QCoro::Task<void> VoraPlayerScreen::rewindToTheBeginning(QPointer<MediaPlayerHelper> helper)
{
    const QPointer<VoraPlayerScreen> self(this);
    co_await helper->seekTo(0, false);
    if (!self || !helper || helper != m_main || m_tornDown) co_return;
    if (!helper->value().isPlaying) co_await helper->play();
    if (!self) co_return;
    m_rewinding = false;
}

int VoraPlayerScreen::startSeconds() const
{
    const PlayerViewModel* vm = m_scope.viewModel;
    if (vm && vm->isSwitchingEpisode && vm->playItem->offSet != m_startOffset) return vm->playItem->offSet;
    return m_startOffset;
}

void VoraPlayerScreen::onPlaying(const VideoPlayerValue& value)
{
    if (!isMain(value) || !m_scope.viewModel) return;
    keepValue(value);
    if (value.isPrepare && !value.isPlaying) {
        savePlayHistory(value, true);
    } else if (value.isPlaying && VoraPlayerAuth::pausesOnPlaying(authInput(), int(value.position / 1000))) {
        detach(m_main->pause());
    }
}

void VoraPlayerScreen::onPosition(const VideoPlayerValue& value)
{
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return;
    const int p = int(value.position / 1000);
    if (!isMain(value)) {
        if (p <= 0 || !m_switch) return;
        if (m_switchCodeCount == 0) {
            m_switchCodeCount = 1;
            return;
        }
        swapSwitchIn();
        return;
    }
    keepValue(value);
    vm->startOffset = p;
    savePlayHistory(value, false);
    if (VoraPlayerAuth::previewLimitReached(authInput(), p, vm->isSwitchingCode)) {
        showVipAuthTips(true);
        if (!vm->playItem->playAuthItem.noTrial.value_or(false)) vm->playItem->playAuthItem.noTrial = true;
        return;
    }
    const auto& info = vm->playItem->playInfo;
    const std::optional<QString> etime =
        info && info->videoInfo ? info->videoInfo->etime : std::optional<QString>();
    const int tail = VoraPlayerAuth::movieTail(
        Util::operatorMovieJumpHeadTipIsAllowed() && info && info->videoInfo, etime.value_or(QStringLiteral("0")));
    const bool hasNext = m_scope.cardModel && m_scope.cardModel->nextInfo();
    if (!m_leftForNext && VoraPlayerAuth::creditsReached(tail, p, int(value.duration / 1000), hasNext))
        leaveForNext(value.playbackSpeed, value.volume);
}

void VoraPlayerScreen::onCompleted(const VideoPlayerValue& value)
{
    if (!isMain(value)) return;
    keepValue(value);
    // The end of a file opened past its end, on its way back to the beginning.
    if (m_rewinding) return;
    if (!value.isCompleted || m_leftForNext) return;
    if (m_scope.cardModel && m_scope.cardModel->nextInfo()) {
        leaveForNext(value.playbackSpeed, value.volume);
        return;
    }
    m_leftForNext = true;
    closePage();
}

void VoraPlayerScreen::closePage() { PlayerPageHelper::leavePlayerPage(this); }

void VoraPlayerScreen::leaveForNext(double speed, double volume)
{
    PlayerViewModel* vm = m_scope.viewModel;
    const std::shared_ptr<VoraPlayNextInfo> next = m_scope.cardModel ? m_scope.cardModel->nextInfo() : nullptr;
    if (!vm || !next) return;
    m_leftForNext = true;
    next->codeType = vm->codeType;
    next->speed = speed;
    next->volume = volume;
    if (next->pid == currentPid()) {
        vm->switchWideoWith(next->vid, next->pid);
        return;
    }
    Log::d(kName + QStringLiteral(" gotoNextEpisode ") + next->vid);
    PlayerPageHelper::replacePlayerPage(this, next->vid, next->pid, QString(), 0, next);
}

void VoraPlayerScreen::onNextClicked()
{
    PlayerViewModel* vm = m_scope.viewModel;
    const std::shared_ptr<VoraPlayNextInfo> next = m_scope.cardModel ? m_scope.cardModel->nextInfo() : nullptr;
    if (!vm || !next) return;
    Log::d(QStringLiteral("ReziVevidozUdedovov:播放下一集...vid:") + next->vid + QStringLiteral(",pid:") + next->pid);
    // The settings of the last event the screen kept; before any, normal speed and the
    // receiving player's own volume.
    const std::optional<VideoPlayerValue>& last = vm->lastPlayerValue;
    leaveForNext(last ? last->playbackSpeed : 1, last ? last->volume : -1);
}

void VoraPlayerScreen::onError(const VideoPlayerValue& value)
{
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return;
    if (!isMain(value)) {
        m_scope.uiController->showBottomTips(QStringLiteral("切换至 ") + VideoCodeStr::toDisPlayStr(vm->switchCode) +
                                                 QStringLiteral(" 失败，请稍后再试！"),
                                             3);
        vm->switchBiterateCodeFailed();
        return;
    }
    keepValue(value);
    if (value.hasError()) {
        vm->playItem->error = OvPlayMPErrorType::OvMPErrorMovieAvailableCoreError;
        showError();
    } else {
        vm->playItem->error = OvPlayMPErrorType::OvMPErrorNone;
        if (m_scope.uiController->errorOverlay()) m_scope.uiController->setErrorOverlay(nullptr);
    }
}

void VoraPlayerScreen::showError()
{
    auto* header = new PlayerPageHeader;
    auto* error = new VoraPlayerError(m_scope.viewModel->playItem->error, m_scope.uiController->isFullScreen(), header,
                                      m_view);
    connect(header, &PlayerPageHeader::backHomeClicked, this, [this] { closePage(); });
    connect(error, &VoraPlayerError::retryClicked, this, [this] {
        PlayerViewModel* vm = m_scope.viewModel;
        if (!vm) return;
        Log::d(kName + QStringLiteral(" 重试"));
        m_scope.uiController->setErrorOverlay(nullptr);
        vm->switchWideoWith(currentVid(), currentPid(), vm->cid);
    });
    m_scope.uiController->setErrorOverlay(error);
}

void VoraPlayerScreen::onBuffering(const VideoPlayerValue& value)
{
    if (isMain(value)) keepValue(value);
}

void VoraPlayerScreen::onBuffer(const VideoPlayerValue& value)
{
    if (isMain(value)) keepValue(value);
}

void VoraPlayerScreen::onSize(const VideoPlayerValue& value)
{
    if (!isMain(value) || value.size.width() == 0 || value.size.height() == 0) return;
    keepValue(value);
    detach(requestWaterMarkData());
    syncView();
}

QCoro::Task<void> VoraPlayerScreen::requestWaterMarkData()
{
    const QPointer<VoraPlayerScreen> self(this);
    const QPointer<PlayerViewModel> vm = m_scope.viewModel;
    if (!vm) co_return;
    std::optional<PlayWarterMarkEntity> answer =
        co_await AppWaterMarkApiService::requestWaterMark(vm->cid, vm->pid.value_or(QString()));
    if (!self || !vm || m_tornDown) co_return;
    vm->waterMarkEntity = answer;
    const std::optional<PlayWarterMarkResultData> item = answer ? answer->getWaterMarkImg() : std::nullopt;
    if (!item) co_return;
    m_scope.uiController->setTopOverlay(m_view->waterMark());
}

// ---- history ---------------------------------------------------------------------------------

void VoraPlayerScreen::savePlayHistory(const VideoPlayerValue& value, bool syncCloud)
{
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm || value.position <= 0) return;
    const auto& info = vm->playItem->playInfo;
    if (!info || !info->videoInfo) return;
    HistorySave save;
    save.video = *info->videoInfo;
    save.album = info->albumInfo;
    QString movieId = save.video.pid.value_or(vm->pid.value_or(QString()));
    if (movieId.isEmpty() || movieId == QLatin1String("0")) movieId = save.video.vid.value_or(vm->vid.value_or(QString()));
    save.movieId = movieId;
    save.typeKey = save.video.videoTypeKey.value_or(QString());
    save.durationSeconds = value.duration / 1000;
    save.positionSeconds = value.position / 1000;
    save.syncCloud = syncCloud;
    const std::shared_ptr<VoraPlayNextInfo> next = m_scope.cardModel ? m_scope.cardModel->nextInfo() : nullptr;
    if (next && !next->vid.isEmpty() && save.typeKey == QLatin1String("180001") &&
        next->videoTypeKey == QLatin1String("180001"))
        save.nextVid = next->vid;
    detach(runHistorySave(std::move(save)));
}

// ---- preview and paywall ---------------------------------------------------------------------

VoraPlayerAuth::AuthInput VoraPlayerScreen::authInput() const
{
    VoraPlayerAuth::AuthInput in;
    if (!m_scope.viewModel) return in;
    const PlayAuthItem& auth = m_scope.viewModel->playItem->playAuthItem;
    in.trialState = auth.trialState;
    in.tryTime = int(auth.tryTime.value_or(0));
    in.noTrial = auth.noTrial.value_or(false);
    in.isTVOD = auth.isTVOD.value_or(false);
    return in;
}

QString VoraPlayerScreen::validityText() const
{
    if (!m_scope.viewModel) return {};
    const auto& info = m_scope.viewModel->playItem->playInfo;
    if (!info || !info->validate || !info->validate->data) return {};
    return info->validate->data->validTime.value_or(QString());
}

PaywallState VoraPlayerScreen::paywallState() const
{
    PaywallState state;
    state.isLogin = UserInfoServer::isLogin();
    state.isVip = UserInfoServer::isUserVip();
    state.validityText = validityText();
    state.albumId = currentPid();
    state.vid = currentVid();
    if (!m_scope.viewModel) return state;
    const PlayModelItem& item = *m_scope.viewModel->playItem;
    const PlayAuthItem& auth = item.playAuthItem;
    state.tryTime = int(auth.tryTime.value_or(0));
    state.ticketCount = auth.ticketCount.value_or(0);
    QString name = auth.nameCn.value_or(QString());
    if (name.isEmpty() && item.playInfo && item.playInfo->videoInfo)
        name = item.playInfo->videoInfo->nameCn.value_or(QString());
    state.nameCn = name;
    state.validTime = auth.validTime.value_or(QString());
    state.price = auth.playerVideoPrice();
    return state;
}

int VoraPlayerScreen::isContineInitSeekOffset() const
{
    return VoraPlayerAuth::isContineInitSeekOffset(authInput(), m_startOffset);
}

void VoraPlayerScreen::showVipAuthTips(bool isNofify)
{
    if (!m_scope.viewModel || m_tornDown) return;
    const VoraPlayerAuth::TipsAction action =
        VoraPlayerAuth::showVipAuthTips(authInput(), m_scope.viewModel->getOffset(), validityText());
    VoraPlayerUIController* ui = m_scope.uiController;
    using Kind = VoraPlayerAuth::TipsAction::Kind;
    if (action.kind == Kind::Strip) {
        ui->setBottomOverlay(new PlayerOverlayBottom(action.strip, paywallState(), m_scope.paywallActions, m_view),
                             action.delaySeconds, isNofify);
        ui->setControlBarState(false, isNofify);
    } else if (action.kind == Kind::Paywall) {
        if (m_main) detach(m_main->pause());
        ui->setCenterOverlay(new PlayerPaywallOverlay(action.paywall, paywallState(), m_scope.paywallActions, m_view),
                             isNofify);
        ui->setControlBarState(true, isNofify);
    }
    if (!isNofify) syncView();
}

void VoraPlayerScreen::showDelayVipAuthTips()
{
    if (!m_scope.viewModel || m_tornDown) return;
    const std::optional<TipsStyle> strip =
        VoraPlayerAuth::showDelayVipAuthTips(authInput(), m_scope.viewModel->getOffset());
    if (!strip) return;
    m_scope.uiController->setBottomOverlay(new PlayerOverlayBottom(*strip, paywallState(), m_scope.paywallActions, m_view));
}

// ---- window, sign-in and connectivity --------------------------------------------------------

void VoraPlayerScreen::onWindowClose()
{
    teardown(true);
}

void VoraPlayerScreen::onWindowMaximize()
{
    if (!WindowManager::fullScreenIsMaximize()) return;
    const QPointer<VoraPlayerScreen> self(this);
    [](QPointer<VoraPlayerScreen> screen) -> QCoro::Task<void> {
        co_await WindowManager::setTitleBarHidden(true);
        if (!screen || !screen->m_scope.uiController) co_return;
        screen->m_scope.uiController->toggleFullScreen(true);
        if (screen->m_scope.sidebarVisibility->visible) screen->m_scope.sidebarVisibility->changeVisibility(false);
    }(self);
}

void VoraPlayerScreen::onWindowUnmaximize()
{
    if (!WindowManager::fullScreenIsMaximize()) return;
    const QPointer<VoraPlayerScreen> self(this);
    [](QPointer<VoraPlayerScreen> screen) -> QCoro::Task<void> {
        co_await WindowManager::setTitleBarHidden(false);
        if (!screen || !screen->m_scope.uiController) co_return;
        screen->m_scope.uiController->toggleFullScreen(false);
        if (!screen->m_scope.sidebarVisibility->visible) screen->m_scope.sidebarVisibility->changeVisibility(true);
    }(self);
}

void VoraPlayerScreen::onWindowEnterFullScreen()
{
    if (WindowManager::fullScreenIsMaximize() || m_tornDown) return;
    m_scope.uiController->toggleFullScreen(true);
    if (m_scope.sidebarVisibility->visible) m_scope.sidebarVisibility->changeVisibility(false);
}

void VoraPlayerScreen::onWindowLeaveFullScreen()
{
    if (WindowManager::fullScreenIsMaximize() || m_tornDown) return;
    m_scope.uiController->toggleFullScreen(false);
    if (!m_scope.sidebarVisibility->visible) m_scope.sidebarVisibility->changeVisibility(true);
    m_scope.controllerVisibility->setHideStuff(false);
    m_view->controlBar()->cancelHideTimer();
}

QString VoraPlayerScreen::currentVid() const
{
    const PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return {};
    if (vm->vid) return *vm->vid;
    if (vm->playItem->vid) return *vm->playItem->vid;
    const auto& info = vm->playItem->playInfo;
    if (info && info->videoInfo && info->videoInfo->vid) return *info->videoInfo->vid;
    return {};
}

QString VoraPlayerScreen::currentPid() const
{
    const PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return {};
    if (vm->pid) return *vm->pid;
    if (vm->playItem->pid) return *vm->playItem->pid;
    const auto& info = vm->playItem->playInfo;
    if (info && info->videoInfo && info->videoInfo->pid) return *info->videoInfo->pid;
    return {};
}

void VoraPlayerScreen::onLoginSuccess(const JsonValue&)
{
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm || m_tornDown) return;
    if (vm->playItem->playAuthItem.trialState == OVPlayProcessTrialState::OVPlayProcessTrialStateNone) return;
    showVipAuthTips(true);
    Log::d(QStringLiteral("登录成功。重走流程"));
    vm->switchWideoWith(currentVid(), currentPid());
}

void VoraPlayerScreen::onLogoutSuccess(const JsonValue&)
{
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm || m_tornDown) return;
    const auto& info = vm->playItem->playInfo;
    if (!info || !info->videoInfo || !info->videoInfo->isPay()) return;
    Log::d(QStringLiteral("退出登录。重走流程"));
    vm->switchWideoWith(currentVid(), currentPid());
}

void VoraPlayerScreen::onNetTypeChanged(const QString& type)
{
    if (m_tornDown || !m_scope.sidebarNotifier) return;
    // Every reachable kind (wired, VPN, unknown) counts like Wi-Fi.
    if (type == QLatin1String("none")) m_scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::Nonet);
    else m_scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle);
}

// ---- view ----------------------------------------------------------------------------------

void VoraPlayerScreen::build()
{
    if (m_tornDown) return;
    if (m_isInited && m_scope.viewModel && !m_scope.viewModel->isSwitchingCode && m_canShowDelayTips)
        showVipAuthTips(false);
    syncView();
}

void VoraPlayerScreen::syncView()
{
    if (m_tornDown || !m_scope.uiController) return;
    VoraPlayerUIController* ui = m_scope.uiController;
    m_view->setErrorOverlay(ui->errorOverlay());
    m_view->setCenterOverlay(ui->centerOverlay());
    m_view->setBottomOverlay(ui->bottomOverlay());
    if (ui->topOverlay() && m_scope.viewModel && m_scope.viewModel->waterMarkEntity) {
        const auto item = m_scope.viewModel->waterMarkEntity->getWaterMarkImg();
        const QString url = item ? item->url.value_or(QString()) : QString();
        if (url != m_view->waterMark()->imageUrl()) {
            m_view->waterMark()->setImageUrl(url);
            const QPointer<PlayerWaterMarkView> mark(m_view->waterMark());
            if (ImageLoader::isFetchable(url))
                ImageLoader::instance().load(url, mark, [mark, url](const QImage& image) {
                    if (mark && mark->imageUrl() == url && !image.isNull()) mark->setImage(QPixmap::fromImage(image));
                });
        }
    }
    const QSize windowSize = window() ? window()->size() : size();
    const bool sideBar = m_scope.sidebarVisibility->visible;
    const bool full = ui->isFullScreen();
    m_view->setLayoutState(full, sideBar, !m_isInited || ui->isPlayCircleLoading(), windowSize);
    std::optional<QSize> videoSize;
    if (m_main && !m_main->value().size.isEmpty()) videoSize = m_main->value().size.toSize();
    m_view->waterMark()->setLayoutState(windowSize.width(), sideBar, full, videoSize);
    if (m_switchView) {
        m_switchView->setGeometry(m_view->pictureRegion());
        m_switchView->stackUnder(m_video);
    }
    refreshControlBar();
}

void VoraPlayerScreen::refreshControlBar()
{
    if (m_tornDown || !m_main || !m_scope.viewModel) return;
    const VideoPlayerValue& v = m_main->value();
    const PlayModelItem& item = *m_scope.viewModel->playItem;
    ControlBarState state;
    state.positionMs = v.position;
    state.durationMs = v.duration;
    state.isPlaying = v.isPlaying;
    state.volume = v.volume;
    state.playbackSpeed = v.playbackSpeed;
    state.hasNext = m_scope.cardModel && m_scope.cardModel->nextInfo();
    state.codeType = item.codeType;
    state.supportBitrate = item.getSupportBitrate();
    if (m_scope.cardModel && m_scope.cardModel->videoList) state.episodeStyle = m_scope.cardModel->videoList->getStyle();
    state.isFullScreen = m_scope.uiController->isFullScreen();
    state.sideBarVisible = m_scope.sidebarVisibility->visible;
    state.hiddenControlBar = m_scope.uiController->isHiddenControlBar();
    state.hideStuff = m_scope.controllerVisibility->hideStuff();
    m_view->controlBar()->setState(state);
    m_view->syncTabStops();
    if (auto* header = m_view->header()) {
        if (item.playInfo && item.playInfo->videoInfo) header->setTitle(item.playInfo->videoInfo->nameCn.value_or(QString()));
    }
}

void VoraPlayerScreen::wireControlBar()
{
    ReziVevidozUdedovov* bar = m_view->controlBar();
    connect(bar, &ReziVevidozUdedovov::playPauseClicked, this, &VoraPlayerScreen::togglePlay);
    connect(bar, &ReziVevidozUdedovov::playRequested, this, [this] {
        if (m_main && !m_main->value().isPlaying) detach(m_main->play());
    });
    connect(bar, &ReziVevidozUdedovov::pauseRequested, this, [this] {
        if (m_main) detach(m_main->pause());
    });
    connect(bar, &ReziVevidozUdedovov::seekRequested, this, &VoraPlayerScreen::seekByUser);
    connect(bar, &ReziVevidozUdedovov::speedChosen, this, [this](double speed) {
        if (m_main) detach(m_main->setPlaybackSpeed(speed));
    });
    connect(bar, &ReziVevidozUdedovov::volumeChanged, this, [this](double percent) {
        if (m_main) m_main->setVolume(percent);
    });
    connect(bar, &ReziVevidozUdedovov::qualityChosen, this, [this](VideoCodeType code) { onQualityChosen(int(code)); });
    connect(bar, &ReziVevidozUdedovov::nextClicked, this, &VoraPlayerScreen::onNextClicked);
    connect(bar, &ReziVevidozUdedovov::episodesClicked, this, [this] {
        if (!m_scope.sidebarNotifier || !m_scope.sidebarVisibility) return;
        PlayCardVideoModel* card = m_scope.cardModel;
        std::optional<MovieShowStyle> showStyle;
        if (card && card->videoList) showStyle = card->videoList->getStyle();
        const auto tap = sidepanel::episodesTap(m_scope.sidebarVisibility->visible, m_scope.sidebarNotifier->style, showStyle);
        if (tap.visible != m_scope.sidebarVisibility->visible) m_scope.sidebarVisibility->changeVisibility(tap.visible);
        if (tap.style) m_scope.sidebarNotifier->changeSidebarStyle(*tap.style, 0);
        else log(QStringLiteral(",类型匹配失败..."));
    });
    connect(bar, &ReziVevidozUdedovov::expandClicked, this, [this] { detach(toggleFullScreenFromBar()); });
    connect(bar, &ReziVevidozUdedovov::hideStuffChanged, this, [this](bool hide) {
        if (m_scope.controllerVisibility && m_scope.controllerVisibility->hideStuff() != hide)
            m_scope.controllerVisibility->setHideStuff(hide);
    });
    connect(m_view, &VoraPlayerWithControls::sidebarToggleClicked, this, [this] {
        if (!m_scope.sidebarVisibility) return;
        const bool show = !m_scope.sidebarVisibility->visible;
        // Back to the common page when another one shows. Closing hides first and opening
        // shows last, so the panel never builds the common page only to drop it at once.
        if (!show) m_scope.sidebarVisibility->changeVisibility(false);
        if (m_scope.sidebarNotifier && m_scope.sidebarNotifier->style != SidebarStyle::CommonStyle)
            m_scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle);
        if (show) m_scope.sidebarVisibility->changeVisibility(true);
    });
    connect(m_view->header(), &PlayerPageHeader::backHomeClicked, this, [this] { closePage(); });
}

void VoraPlayerScreen::togglePlay()
{
    if (m_main) detach(m_main->play()); // plays, or pauses what plays
}

void VoraPlayerScreen::seekByUser(qint64 targetMs)
{
    m_pendingKeySeek.reset(); // a key seek goes on from here
    if (m_main) detach(m_main->seekTo(targetMs, true));
}

void VoraPlayerScreen::onPlayerKey(PlayerKey key)
{
    if (m_tornDown || !m_scope.uiController) return;
    ReziVevidozUdedovov* bar = m_view->controlBar();
    if (bar->isSpeedMenuShowing() || bar->isQualityMenuShowing()) {
        if (key != PlayerKey::Escape) return;
        for (PlayerPopup* menu : {bar->speedMenu(), bar->qualityMenu()})
            if (menu) menu->dismiss();
        return;
    }
    const bool full = m_scope.uiController->isFullScreen();
    if (key == PlayerKey::Escape && !full) {
        // The volume dialog goes first, then 简介; then Esc goes back, as 打开主界面 does.
        if (VoraVolumeBar* volume = bar->volumeBar())
            if (auto* popup = qobject_cast<PlayerPopup*>(volume->parentWidget())) {
                popup->dismiss();
                return;
            }
        PlayerPageHelper::escapeFromPlayerPage(this);
        return;
    }
    if (key == PlayerKey::FullScreen || key == PlayerKey::Escape) {
        // As a click on the full-screen button would first close the volume dialog: it stands
        // where the window's old size put it.
        if (VoraVolumeBar* volume = bar->volumeBar())
            if (auto* popup = qobject_cast<PlayerPopup*>(volume->parentWidget())) popup->dismiss();
        m_view->showControlsForKey();
        detach(toggleFullScreenFromBar());
        return;
    }
    if (!m_main || !m_isInited || m_scope.uiController->isHiddenControlBar()) return;
    m_view->showControlsForKey();
    switch (key) {
    case PlayerKey::PlayPause:
        togglePlay();
        break;
    case PlayerKey::SeekBack:
    case PlayerKey::SeekForward: {
        // Quick presses add up from the last key seek: the player reports where earlier seeks
        // went for a while after (their positions arrive late, and in any order with the new
        // one). After a pause in the presses its own position counts again. The player keeps the
        // target within the video.
        if (m_pendingKeySeek && m_keySeekClock.elapsed() > kKeySeekRunMs) m_pendingKeySeek.reset();
        const qint64 step = key == PlayerKey::SeekBack ? -kKeySeekMs : kKeySeekMs;
        qint64 target = std::max<qint64>(0, m_pendingKeySeek.value_or(m_main->value().position) + step);
        const qint64 duration = m_main->value().duration;
        if (duration >= 1000) target = std::min(target, duration);
        seekByUser(target);
        m_pendingKeySeek = target;
        m_keySeekClock.restart();
        break;
    }
    case PlayerKey::VolumeUp:
        changeVolumeByKey(kKeyVolumeStep);
        break;
    case PlayerKey::VolumeDown:
        changeVolumeByKey(-kKeyVolumeStep);
        break;
    case PlayerKey::FullScreen:
    case PlayerKey::Escape:
    case PlayerKey::Back:
        break;
    }
}

void VoraPlayerScreen::changeVolumeByKey(double delta)
{
    ReziVevidozUdedovov* bar = m_view->controlBar();
    // Quick presses add up from what the open dialog shows: the player reports a volume it was
    // given only some turns later.
    const VoraVolumeBar* shown = bar->isVolumeBarShowing() ? bar->volumeBar() : nullptr;
    const double from = shown ? 100.0 * shown->slider()->value() / shown->slider()->maximum() : m_main->value().volume;
    const double target = std::clamp(from + delta, 0.0, 100.0);
    // The volume dialog shows the new volume; moving its slider sets the player's, as a drag does.
    bar->openVolumeBar();
    if (VoraVolumeBar* volume = bar->volumeBar()) {
        volume->keepOpen();
        volume->setSliderValue(target / 100);
        // The slider stood there already (or reads the volume its own way): the player is told
        // directly.
        if (std::abs(m_main->value().volume - target) > 0.05) m_main->setVolume(target);
    } else {
        m_main->setVolume(target);
    }
}

void VoraPlayerScreen::onQualityChosen(int value)
{
    const auto code = VideoCodeType(value);
    PlayerViewModel* vm = m_scope.viewModel;
    if (!vm) return;
    const bool membersOnly = code == VideoCodeType::VIDEO_CODE_1080P || code == VideoCodeType::VIDEO_CODE_2K ||
                             code == VideoCodeType::VIDEO_CODE_4K;
    if (membersOnly && !UserInfoServer::isUserVip()) {
        const bool signedIn = UserInfoServer::isLogin();
        auto dialog = std::make_shared<QPointer<QWidget>>();
        const QPointer<VoraPlayerScreen> self(this);
        QList<AlertViewAction> actions{
            {AlertViewActionType::cancel, QStringLiteral("取消"), [dialog] { Navigator::popFrom(*dialog); }},
            {AlertViewActionType::destructive, signedIn ? QStringLiteral("去开通") : QStringLiteral("去登录"),
             [dialog, signedIn, self] {
                 Navigator::popFrom(*dialog);
                 if (!self || !self->m_scope.paywallActions) return;
                 if (signedIn) self->m_scope.paywallActions->purchaseVip();
                 else self->m_scope.paywallActions->login(self);
             }}};
        auto* view = new AlertView(QStringLiteral("需开通会员才能观看"), actions);
        *dialog = view;
        detach(AlertView::present(this, view));
        return;
    }
    if (vm->switchBiterateCode(code)) {
        m_scope.uiController->showBottomTips(QStringLiteral("正在切换至 ") + VideoCodeStr::toDisPlayStr(code));
    } else {
        Toast::showToast(QStringLiteral("正在切换码流中,请稍后再试！"));
    }
}

QCoro::Task<void> VoraPlayerScreen::toggleFullScreenFromBar()
{
    const QPointer<VoraPlayerScreen> self(this);
    co_await PlayerPageHelper::toggleFullScreen(m_scope);
    if (!self || m_tornDown || !m_scope.uiController) co_return;
    ReziVevidozUdedovov* bar = m_view->controlBar();
    refreshControlBar();
    if (m_scope.uiController->isFullScreen()) bar->startHideTimer();
    else bar->cancelHideTimer();
}

void VoraPlayerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    syncView();
}
