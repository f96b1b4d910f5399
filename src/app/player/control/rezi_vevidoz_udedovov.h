#pragma once

#include "base/enums.h"
#include "player/widget/player_popup.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class PlayerHoverImageButton;
class PlayerHoverText;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class VideoProgressBar;
class VoraVolumeBar;
using VoraEnums::MovieShowStyle;
using VoraEnums::VideoCodeType;

// What the control bar shows; the page fills it from the player and its view state.
struct ControlBarState {
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    bool isPlaying = false;
    double volume = 100;       // the player's 0–100 scale
    double playbackSpeed = 1;
    bool hasNext = false;
    VideoCodeType codeType = VideoCodeType::VIDEO_CODE_UNKNOWN; // the playing quality
    QList<VideoCodeType> supportBitrate;                      // the menu, 4K first
    std::optional<MovieShowStyle> episodeStyle;               // none counts as the button style
    bool isFullScreen = false;
    bool sideBarVisible = true;
    bool hiddenControlBar = false; // a centre paywall is up: no bar at all
    bool hideStuff = false;        // faded out (full screen, no pointer movement)
};

// The player's control bar: a 90-pixel strip with the position, the seek bar and the duration
// above play/pause, next, speed, quality, episodes, volume and full screen; above the strip a
// hover area that, in full screen, keeps the bar shown while the pointer moves. It owns its menu
// flags, its labels and the one hide timer; every action goes out as a signal to the page.
class ReziVevidozUdedovov : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 90;
    static constexpr int kHideDelayMs = 5000;
    static constexpr int kFadeMs = 300;
    static constexpr int kHoverTop = 60;

    explicit ReziVevidozUdedovov(QWidget* parent = nullptr);
    ~ReziVevidozUdedovov() override;

    void setState(const ControlBarState& state);
    const ControlBarState& state() const { return m_state; }

    // The hide timer (acts only in full screen): started on entering full screen and at a
    // seek-bar drag's end in full screen; cancelled on leaving full screen and at a drag's start.
    void startHideTimer();
    void cancelHideTimer();
    void cancelAndRestartTimer();
    bool isHideTimerRunning() const { return m_hideTimer.isActive(); }

    QString speedSelectedItem() const { return m_speedSelectedItem; }
    QString qualitySelectedItem() const;
    bool isSpeedMenuShowing() const { return m_speedPopup && !m_speedPopup->isDismissed(); }
    bool isQualityMenuShowing() const { return m_qualityPopup && !m_qualityPopup->isDismissed(); }
    bool isVolumeBarShowing() const { return m_volumePopup && !m_volumePopup->isDismissed(); }
    VoraVolumeBar* volumeBar() const;
    PlayerPopup* speedMenu() const { return m_speedPopup; }
    PlayerPopup* qualityMenu() const { return m_qualityPopup; }

    // The strip (faded and hidden as a whole) and its parts, for the page and for tests.
    QWidget* strip() const { return m_strip; }
    double stripOpacity() const;
    VideoProgressBar* progressBar() const { return m_progress; }
    PlayerHoverImageButton* playPauseButton() const { return m_playPause; }
    PlayerHoverImageButton* nextButton() const { return m_next; }
    PlayerHoverText* speedButton() const { return m_speed; }
    PlayerHoverText* qualityButton() const { return m_quality; }
    PlayerHoverText* episodesButton() const { return m_episodes; }
    PlayerHoverImageButton* volumeButton() const { return m_volume; }
    PlayerHoverImageButton* expandButton() const { return m_expand; }
    QLabel* positionText() const { return m_positionText; }
    QLabel* durationText() const { return m_durationText; }

    // The menu rectangles, from the button's global top-left and height (all 0 without a box).
    static QRect speedMenuRect(const QPoint& buttonTopLeft, int buttonHeight, bool hasBox);
    static QRect qualityMenuRect(const QPoint& buttonTopLeft, int buttonHeight, int rows, bool hasBox);
    // The speed-menu row values, top to bottom.
    static QStringList speeds();

    // `byKeys`: opened from the keyboard, the pop-up takes it (its current row, the slider) and
    // gives it back to its button when it closes.
    void openSpeedMenu(bool byKeys = false);
    void openQualityMenu(bool byKeys = false);
    void openVolumeBar(bool byKeys = false);

Q_SIGNALS:
    void playPauseClicked();
    void nextClicked();
    void seekRequested(qint64 targetMs);
    void pauseRequested();
    void playRequested();
    void speedChosen(double speed);
    void qualityChosen(VideoCodeType type);
    void episodesClicked();
    void volumeChanged(double percent);
    void expandClicked();
    // The bar faded out (true) or in (false): the page keeps it in its visibility holder.
    void hideStuffChanged(bool hideStuff);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void refresh();
    void setHideStuff(bool hide);
    void trackPointer(QWidget* widget);
    void onHideTimer();

    ControlBarState m_state;
    QTimer m_hideTimer;
    QString m_speedSelectedItem = QStringLiteral("倍速");
    QPointer<PlayerPopup> m_speedPopup;
    QPointer<PlayerPopup> m_qualityPopup;
    QPointer<PlayerPopup> m_volumePopup;
    // Whether a screen reader was last told the speed and quality menus were open.
    bool m_speedMenuTold = false;
    bool m_qualityMenuTold = false;

    QWidget* m_strip = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    QPropertyAnimation* m_fadeAnimation = nullptr;
    VideoProgressBar* m_progress = nullptr;
    QLabel* m_positionText = nullptr;
    QLabel* m_durationText = nullptr;
    PlayerHoverImageButton* m_playPause = nullptr;
    PlayerHoverImageButton* m_next = nullptr;
    PlayerHoverText* m_speed = nullptr;
    PlayerHoverText* m_quality = nullptr;
    PlayerHoverText* m_episodes = nullptr;
    QWidget* m_episodesGap = nullptr;
    PlayerHoverImageButton* m_volume = nullptr;
    PlayerHoverImageButton* m_expand = nullptr;
};
