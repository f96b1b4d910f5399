#pragma once

#include "base/vora_listener.h"
#include "platform/window_manager.h"
#include "player/control/video_player_value.h"
#include "player/control/vora_player_listener.h"
#include "player/player_page_scope.h"
#include "player/vora_player_auth.h"

#include <QElapsedTimer>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MpvPlayer;
class MediaPlayerHelper;
class VideoOutput;
class VoraPlayerWithControls;
enum class PlayerKey;
class VoraVideoView;
struct PaywallState;
struct VoraPlayNextInfo;

// The player screen of one page: owns the page's media players (the main one and, during a
// quality switch, a muted second one), reacts to their events, to the window's events and to
// sign-in changes, and shows the picture with the control bar and the overlays.
//
// Every delayed step (the queued seek, the 3 s tips, the 10 ms volume restore, a player's init)
// is tied to this object, so none of them acts on a torn-down screen.
class VoraPlayerScreen : public QWidget,
                         public VoraPlayerListener,
                         public WindowListener,
                         public VoraBaseListener {
    Q_OBJECT
public:
    static inline const QString kMainTag = QStringLiteral("mediaPlayerHelper");
    static inline const QString kSwitchTag = QStringLiteral("switchtPlayerHelper");

    VoraPlayerScreen(const PlayerPageScope& scope, int startOffset, QWidget* parent = nullptr);
    ~VoraPlayerScreen() override;

    // The page's view model notified again: a quality switch's second player, a failed switch
    // or an in-page video switch. `previousUrl` is the address the screen was showing.
    void didUpdateWidget(int startOffset, const QString& previousUrl);

    MediaPlayerHelper* mediaPlayerHelper() const { return m_main; }
    MediaPlayerHelper* switchtPlayerHelper() const { return m_switch; }
    VoraPlayerWithControls* playerView() const { return m_view; }
    VoraVideoView* videoView() const { return m_video; }
    bool isInited() const { return m_isInited; }
    bool canShowDelayTips() const { return m_canShowDelayTips; }
    int switchCodeCount() const { return m_switchCodeCount; }
    int startOffset() const { return m_startOffset; }
    // How many main players this screen has made (the first and one per in-page switch).
    int mainPlayersMade() const { return m_mainPlayersMade; }

    // Preview and paywall decisions on the current play attempt.
    int isContineInitSeekOffset() const;
    void showVipAuthTips(bool isNofify = true);
    void showDelayVipAuthTips();

    // A key of the page, acting as the control bar's control for it does: play/pause, the
    // full-screen button, a seek by 5 s (as on the seek bar), the volume by 10 % (in the volume
    // dialog). Esc only leaves full screen. While the speed or quality menu is open the keys are
    // the menu's: Esc closes it and nothing else acts. With the bar taken away (a paywall over
    // the picture) or before the player started, only the full-screen keys act.
    void onPlayerKey(PlayerKey key);
    static constexpr qint64 kKeySeekMs = 5000;
    // Key seeks closer together than this add up from the last one's target.
    static constexpr qint64 kKeySeekRunMs = 1500;
    static constexpr double kKeyVolumeStep = 10;

    // The kind of connection now: "none" shows the side panel's no-network page, any other
    // reachable kind its common page again.
    void onNetTypeChanged(const QString& type);

    // The viewer has left the page (it slides out, or another page took its place): the players'
    // sound stops now rather than when the page goes, and nothing plays here any more.
    void silence();
    bool isSilenced() const { return m_silenced; }

    void onPrepare(const VideoPlayerValue& value) override;
    void onPlaying(const VideoPlayerValue& value) override;
    void onPosition(const VideoPlayerValue& value) override;
    void onCompleted(const VideoPlayerValue& value) override;
    void onError(const VideoPlayerValue& value) override;
    void onBuffering(const VideoPlayerValue& value) override;
    void onBuffer(const VideoPlayerValue& value) override;
    void onSize(const VideoPlayerValue& value) override;

    void onWindowClose() override;
    void onWindowMaximize() override;
    void onWindowUnmaximize() override;
    void onWindowEnterFullScreen() override;
    void onWindowLeaveFullScreen() override;

    void onLoginSuccess(const JsonValue& value) override;
    void onLogoutSuccess(const JsonValue& value) override;

Q_SIGNALS:
    // The main player was initialised and started (first start and each in-page switch).
    void mainPlayerStarted();
    // A quality switch's second player took over.
    void switchSwapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isMain(const VideoPlayerValue& value) const { return value.currTag == kMainTag; }
    void keepValue(const VideoPlayerValue& value);
    VoraPlayerAuth::AuthInput authInput() const;
    QString validityText() const;
    PaywallState paywallState() const;
    QString currentVid() const;
    QString currentPid() const;

    MediaPlayerHelper* makeMain(const QString& url, double speed, double volume);
    QCoro::Task<void> startMain(QPointer<MediaPlayerHelper> helper);
    QCoro::Task<void> replaceMain(QString url);
    QCoro::Task<void> startSwitch(QString url);
    void bindView(VoraVideoView* view, VideoOutput* output);
    void whenRenderReady(VoraVideoView* view, std::function<void()> then);
    void swapSwitchIn();
    // The offset (s) the main player is to start from, with whether the preview rules let it
    // seek there; onPrepare takes the first value's side effects.
    int startSeconds() const;
    // Once the file's own length is known: a start at or past its end, or a resume point within
    // the last seconds that count as watched to the end, plays from the beginning instead.
    void checkStartAgainstMedia(const VideoPlayerValue& value);
    QCoro::Task<void> rewindToTheBeginning(QPointer<MediaPlayerHelper> helper);
    // On to the next video, which gets the quality played here and the speed and volume given.
    void leaveForNext(double speed, double volume);
    // The control bar's next button: the next video with the settings of the last kept event.
    void onNextClicked();
    void closePage();
    QCoro::Task<void> requestWaterMarkData();
    void savePlayHistory(const VideoPlayerValue& value, bool syncCloud);
    void showError();

    // The screen's build: the loading view until the main player started, the preview tips,
    // then the picture with its controls.
    void build();
    // What the picture's view shows of the page's view state (overlays, layout, control bar).
    void syncView();
    void refreshControlBar();
    void wireControlBar();
    void onQualityChosen(int code);
    void togglePlay();
    void seekByUser(qint64 targetMs);
    void changeVolumeByKey(double delta);
    QCoro::Task<void> toggleFullScreenFromBar();
    void teardown(bool windowClosing);
    // Frees the picture's render context before the players go (see VoraVideoView::leave).
    void releasePicture(bool windowClosing);
    // Whether the picture draws `player`'s core.
    bool pictureShows(const MpvPlayer* player) const;

    PlayerPageScope m_scope;
    int m_startOffset = 0;
    // Where the current main player opened its file (s): its start needs no seek.
    int m_openedAt = 0;
    // The current main player's start was checked against its file's length; dropped: it plays
    // from the beginning; sought: the seek to it was made on prepare; rewinding: it is on its
    // way back to the beginning, possibly from the file's end.
    bool m_startChecked = false;
    bool m_startDropped = false;
    bool m_soughtToStart = false;
    bool m_rewinding = false;
    MediaPlayerHelper* m_main = nullptr;
    MediaPlayerHelper* m_switch = nullptr;
    VoraPlayerWithControls* m_view = nullptr;
    VoraVideoView* m_video = nullptr;
    QPointer<VoraVideoView> m_switchView;
    QMetaObject::Connection m_mainValueHook;
    QMetaObject::Connection m_netHook;
    bool m_isInited = false;
    bool m_canShowDelayTips = true;
    int m_switchCodeCount = 0;
    int m_mainPlayersMade = 0;
    // Counts the addresses the main player was asked to change to (see replaceMain).
    int m_replaceGeneration = 0;
    // Set once this play attempt left for the next video (credits or end); cleared when a new
    // main player starts, so later position events never leave twice.
    bool m_leftForNext = false;
    bool m_tornDown = false;
    bool m_silenced = false;
    // The last key seek's target until the picture shows it.
    std::optional<qint64> m_pendingKeySeek;
    QElapsedTimer m_keySeekClock;
};
