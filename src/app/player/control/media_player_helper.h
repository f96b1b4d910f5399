#pragma once

#include "player/control/mpv_player.h"
#include "player/control/video_player_value.h"
#include "player/control/vora_player_listener.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The one place where the player talks to libmpv: one core per adapter, its reports turned into
// a VideoPlayerValue snapshot and named events for the registered listeners.
//
// Volumes are percentages (0-100) throughout; -1 handed to the constructor means "keep".
class MediaPlayerHelper : public QObject {
    Q_OBJECT
public:
    static constexpr auto tag = "MediaPlayerHelper";

    MediaPlayerHelper(const QString& dataSource, const QString& currTag, double playbackSpeed,
                      double volume = -1, QObject* parent = nullptr);
    ~MediaPlayerHelper() override;

    // Whether the core renders for a view (vo=libmpv) or drops frames (vo=null); set before
    // init. The player page sets it when it attaches its GL view.
    void setRenderVideo(bool render) { m_renderVideo = render; }
    // Where open() starts the file, in ms: the core opens it there rather than at the beginning
    // and seeking once loaded. Set before open; the core loads one file.
    void setStartPosition(qint64 ms) { m_startMs = ms; }

    const VideoPlayerValue& value() const { return m_value; }
    QString dataSource() const { return m_dataSource; }
    // The video output created by init (what a GL view binds to); null before init.
    VideoOutput* controller() const { return m_controller.get(); }
    // The current core; null before first use and after release.
    MpvPlayer* player() const { return m_player.get(); }
    // A hold on the current core: it is not destroyed while held (see VoraVideoView::leave).
    std::shared_ptr<MpvPlayer> sharedPlayer() const { return m_player; }

    // Makes the core; the output to attach, or null when released meanwhile or when the core
    // could not be made (then reported to the listeners as an error).
    QCoro::Task<VideoOutput*> init();
    QCoro::Task<void> open();
    QCoro::Task<void> play();
    QCoro::Task<void> pause();
    QCoro::Task<void> seekTo(qint64 targetMs, bool isUserDrag = true);
    // Fails (with the message, snapshot unchanged) for a speed of 0 or below.
    QCoro::Task<std::optional<QString>> setPlaybackSpeed(double speed);
    void setVolume(double percent);
    QCoro::Task<void> stop();
    void dispose();
    // The viewer has left this video: the core's sound stops at once, without waiting for the
    // core, and its reports no longer reach the listeners; play() does nothing from now on. The
    // core winds down on its own threads until the adapter is stopped or disposed.
    void silence();
    bool isSilenced() const { return m_silenced; }
    // Takes over the other adapter's core, address and video output after a quality switch;
    // the other adapter is detached from them. Listeners, snapshot and tag stay.
    QCoro::Task<void> setNewHelper(MediaPlayerHelper* other);

    void addVoraListener(VoraPlayerListener* listener);
    void removeVoraListener(VoraPlayerListener* listener);
    std::vector<VoraPlayerListener*> vora_listeners() const { return m_listeners; }

    bool isReleased() const { return m_released; }

Q_SIGNALS:
    // The snapshot changed (never after stop or dispose ended the holder, apart from dispose's
    // own isInitialized change).
    void valueChanged();
    // libmpv showed the first frame after a load or seek.
    void playbackRestarted();

private:
    void setValue(const VideoPlayerValue& value);
    void change(const VideoPlayerValue::Changes& changes) { setValue(m_value.copyWith(changes)); }
    void ensurePlayer();
    void subscribe();
    void unsubscribe();
    void detach();
    void dispatch(const char* event);
    void onProperty(const QString& name, const QVariant& value);
    void onFileError(const QString& message);
    void onStartFailed(const QString& message);
    void applyPosition(qint64 ms);
    void applyPlaying(bool playing);
    void log(const QString& text) const;

    QString m_dataSource;
    VideoPlayerValue m_value;
    double m_carriedVolume = -1;
    // The level last given to the core, until the core reports it: reports before that are of
    // earlier levels (only this adapter sets the core's volume) and would undo the newer one.
    std::optional<double> m_volumeAsked;
    qint64 m_startMs = 0;
    bool m_renderVideo = false;
    bool m_released = false;
    bool m_holderClosed = false;
    bool m_silenced = false;
    std::shared_ptr<MpvPlayer> m_player;
    std::shared_ptr<VideoOutput> m_controller;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<VoraPlayerListener*> m_listeners;
};
