/*
 * Adapts an MpvPlayer core to the screen's player model. It keeps a VideoPlayerValue, sends
 * commands and properties to the core, and turns the core's property reports into value changes
 * and named listener events. The core is held through a shared_ptr whose deleter releases it and
 * deletes it on the event loop, so setNewHelper can move one core between helpers. Before
 * awaiting, coroutines keep the player and a QPointer to this; on resuming they drop their work if
 * the helper is gone, released, or holding another player. stop and dispose end the helper;
 * silence pauses it and stops listening.
 */
#include "player/control/media_player_helper.h"

#include "tools/log.h"

#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// Non-finite seconds become 0; others are truncated, for example 1.2345 s gives 1234 ms.
qint64 toMs(double seconds) { return std::isfinite(seconds) ? qint64(seconds * 1000.0) : 0; }

std::shared_ptr<MpvPlayer> makePlayer(bool renderVideo)
{
    // The core goes away once its last adapter lets go; deletion waits for the event loop so a
    // report being handled never sees its player vanish under it.
    return std::shared_ptr<MpvPlayer>(new MpvPlayer(renderVideo), [](MpvPlayer* p) {
        p->release();
        p->deleteLater();
    });
}
} // namespace

MediaPlayerHelper::MediaPlayerHelper(const QString& dataSource, const QString& currTag, double playbackSpeed,
                                     double volume, QObject* parent)
    : QObject(parent), m_dataSource(dataSource)
{
    m_value.currTag = currTag;
    // Non-positive speeds keep the value's default. A negative volume means none was given, so
    // nothing is carried over or awaited.
    if (playbackSpeed > 0) m_value.playbackSpeed = playbackSpeed;
    if (volume >= 0) {
        m_value.volume = std::clamp(volume, 0.0, 100.0);
        // The given level is carried into open() and also marked as asked, so volume reports of
        // other levels are ignored until the core reports this one.
        m_carriedVolume = m_value.volume;
        m_volumeAsked = m_value.volume;
    }
}

MediaPlayerHelper::~MediaPlayerHelper()
{
    // Lets go of the output and of this helper's share of the core; the deleter runs only when no
    // other holder remains.
    detach();
}

void MediaPlayerHelper::log(const QString& text) const
{
    Log::d(m_value.currTag.value_or(s(tag)) + text);
}

void MediaPlayerHelper::setValue(const VideoPlayerValue& value)
{
    if (value == m_value) return;
    m_value = value;
    // After stop or dispose the value is still stored but no longer announced.
    if (!m_holderClosed) Q_EMIT valueChanged();
}

void MediaPlayerHelper::ensurePlayer()
{
    // A released or silenced helper never builds a new core.
    if (m_player || m_released || m_silenced) return;
    m_player = makePlayer(m_renderVideo);
    subscribe();
}

void MediaPlayerHelper::subscribe()
{
    // Clears earlier connections first, so subscribing twice never doubles the reports.
    unsubscribe();
    if (!m_player) return;
    MpvPlayer* p = m_player.get();
    m_connections.push_back(connect(p, &MpvPlayer::propertyChanged, this, &MediaPlayerHelper::onProperty));
    m_connections.push_back(connect(p, &MpvPlayer::fileError, this, &MediaPlayerHelper::onFileError));
    m_connections.push_back(connect(p, &MpvPlayer::playbackRestart, this, &MediaPlayerHelper::playbackRestarted));
}

void MediaPlayerHelper::unsubscribe()
{
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
}

void MediaPlayerHelper::detach()
{
    unsubscribe();
    // The output is released before the player reference is dropped, because the views draw
    // through the output from the core.
    if (m_controller) m_controller->release();
    m_controller.reset();
    m_player.reset();
}

QCoro::Task<VideoOutput*> MediaPlayerHelper::init()
{
    log(s(":init()..."));
    ensurePlayer();
    if (m_released || !m_player) co_return nullptr;
    // The core is made on a worker; the page waits here without holding the UI thread.
    const QPointer<MediaPlayerHelper> self(this);
    const std::shared_ptr<MpvPlayer> player = m_player;
    const bool up = co_await player->start();
    // While awaiting, the helper may have been destroyed, stopped or disposed, or given a
    // different core by setNewHelper; each case yields null.
    if (!self || m_released || player != m_player) co_return nullptr;
    if (!up) {
        // No core (the engine missing, libmpv refusing), rather than one released meanwhile:
        // the screen shows its error view.
        if (!player->isReleased()) onStartFailed(player->startError());
        co_return nullptr;
    }
    // Kept across calls, so a second init returns the same output.
    if (!m_controller) m_controller = std::make_shared<VideoOutput>(m_player.get());
    // The value is marked initialised before "init" is dispatched, so onProperty and onFileError
    // accept reports from here on.
    change({.isInit = true, .isInitialized = true});
    dispatch("init");
    co_return m_controller.get();
}

QCoro::Task<void> MediaPlayerHelper::open()
{
    log(s(":open()-dataSource: ") + m_dataSource);
    ensurePlayer();
    if (m_released || !m_player) co_return;
    const QPointer<MediaPlayerHelper> self(this);
    const std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->start();
    if (!self || m_released || player != m_player) co_return;
    const QUrl url(m_dataSource, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        onFileError(s("unsupported address"));
        co_return;
    }
    // The level and rate carried over from the previous video apply from the first frame.
    if (m_carriedVolume >= 0) m_player->setPropertyLater(s("volume"), m_carriedVolume);
    if (m_value.playbackSpeed != 1.0) m_player->setPropertyLater(s("speed"), m_value.playbackSpeed);
    // Given in seconds with millisecond precision, for example 90500 ms becomes "90.500".
    if (m_startMs > 0) m_player->setOptionNow(s("start"), QString::number(double(m_startMs) / 1000.0, 'f', 3));
    // Loaded paused: play() starts it, so the screen's open-then-play never races the first
    // "playing" report into a pause.
    const QStringList load{s("loadfile"), url.toString(QUrl::FullyEncoded), s("replace")};
    const int rc = co_await player->command(load);
    if (!self) co_return;
    // A negative result is an error code turned into text; it is reported only if this helper
    // still holds that core.
    if (rc < 0 && player == m_player) onFileError(MpvPlayer::errorText(rc));
}

QCoro::Task<void> MediaPlayerHelper::play()
{
    log(s(":play()..."));
    if (m_released || m_silenced || !m_player) co_return;
    const QPointer<MediaPlayerHelper> self(this);
    std::shared_ptr<MpvPlayer> player = m_player;
    // At the end (position equal to a known duration), playback first seeks back to 0.
    if (m_value.duration > 0 && m_value.position == m_value.duration) {
        const QStringList rewind{s("seek"), s("0"), s("absolute")};
        co_await player->command(rewind);
    }
    if (!self || m_silenced) co_return;
    // When the value already shows playing, the call pauses instead.
    if (m_value.isPlaying) {
        co_await player->setProperty(s("pause"), true);
        co_return;
    }
    co_await player->setProperty(s("pause"), false);
    if (!self || player != m_player) co_return;
    // Speed and volume are sent again only if the value shows playing once the unpause has been
    // awaited.
    if (m_value.isPlaying) {
        log(s("play setRate is ") + QString::number(m_value.playbackSpeed));
        player->setPropertyLater(s("speed"), m_value.playbackSpeed);
        log(s("play setVolume is ") + QString::number(m_value.volume));
        player->setPropertyLater(s("volume"), m_value.volume);
    } else {
        log(s("not play setRate is ") + QString::number(m_value.playbackSpeed));
    }
}

QCoro::Task<void> MediaPlayerHelper::pause()
{
    log(s(":pause()..."));
    if (m_released || !m_player) co_return;
    std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->setProperty(s("pause"), true);
}

QCoro::Task<void> MediaPlayerHelper::seekTo(qint64 target, bool isUserDrag)
{
    // Clamped to the duration only when it is at least one second, and negative targets become 0.
    // For example, with a duration of 60000, 70000 becomes 60000; with a duration of 500, a target
    // of 800 stays.
    if (m_value.duration >= 1000 && target > m_value.duration)
        target = m_value.duration;
    else if (target < 0)
        target = 0;
    const QPointer<MediaPlayerHelper> self(this);
    if (isUserDrag) {
        // For a drag, the shown position and the listeners are updated at once, before the core
        // has seeked.
        change({.position = target, .wantseekto = target});
        dispatch("seek");
        if (!self) co_return;
    }
    if (m_released || !m_player) co_return;
    std::shared_ptr<MpvPlayer> player = m_player;
    // Milliseconds to seconds with three decimals, for example 12345 gives "12.345".
    const QStringList seek{s("seek"), QString::number(double(target) / 1000.0, 'f', 3), s("absolute")};
    co_await player->command(seek);
    if (!self || player != m_player) co_return;
    if (m_value.isInitialized) applyPosition(target);
}

QCoro::Task<std::optional<QString>> MediaPlayerHelper::setPlaybackSpeed(double speed)
{
    log(s(":setPlaybackSpeed()...") + QString::number(speed));
    // Refusals are returned as text and change nothing; nullopt means the speed was taken.
    if (speed < 0) co_return s("Negative playback speeds are generally unsupported.");
    if (speed == 0) co_return s("Zero playback speed is generally unsupported. Consider using [pause].");
    change({.playbackSpeed = speed});
    if (m_released || !m_player) co_return std::nullopt;
    std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->setProperty(s("speed"), speed);
    co_return std::nullopt;
}

void MediaPlayerHelper::setVolume(double percent)
{
    // Non-finite input becomes 0 and other values are clamped, for example 150 gives 100 and -5
    // gives 0.
    const double v = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    Log::d(s("更新播放器音量: ") + QString::number(v));
    change({.volume = v});
    // Recorded so that reports of levels sent earlier are ignored until this level comes back (see
    // onProperty).
    m_volumeAsked = v;
    if (m_player && !m_released) m_player->setPropertyLater(s("volume"), v);
}

QCoro::Task<void> MediaPlayerHelper::stop()
{
    if (m_released) co_return;
    // Reports that are still queued must never reach this object or its listeners.
    m_released = true;
    m_holderClosed = true;
    // With isInitialized cleared, later property and error reports are dropped.
    m_value = m_value.copyWith({.isInitialized = false});
    // The views free their render contexts first: the core must outlive them.
    if (m_controller) m_controller->release();
    if (m_player) m_player->release();
    detach();
    // Listeners are dropped, so no later dispatch can reach them.
    m_listeners.clear();
    co_return;
}

void MediaPlayerHelper::silence()
{
    if (m_released || m_silenced) return;
    // Permanent: ensurePlayer and play check this flag, so no later call builds a core or restarts
    // playback.
    m_silenced = true;
    unsubscribe();
    // Paused: the audio output stops at once, where a lower volume would reach only the sound not
    // yet handed to it.
    if (m_player) m_player->setPropertyLater(s("pause"), true);
}

void MediaPlayerHelper::dispose()
{
    if (m_released) return;
    m_released = true;
    unsubscribe();
    change({.isInitialized = false});
    m_holderClosed = true;
    // The output and the core go in a later turn, as the views may still be drawing this one.
    QTimer::singleShot(0, this, [this] {
        detach();
        m_listeners.clear();
    });
}

QCoro::Task<void> MediaPlayerHelper::setNewHelper(MediaPlayerHelper* other)
{
    // A null argument, this helper itself, or a released helper leaves both helpers unchanged.
    if (!other || other == this || m_released) co_return;
    unsubscribe();
    if (m_controller) m_controller->release();
    m_controller.reset();
    // This helper's own share goes first; if it was the last holder, the deleter releases that
    // core.
    m_player.reset();
    m_player = other->m_player;
    m_controller = other->m_controller;
    m_dataSource = other->m_dataSource;
    // The core goes on towards the level the other adapter last gave it.
    m_volumeAsked = std::exchange(other->m_volumeAsked, std::nullopt);
    // The taken player reports to this adapter only from now on.
    other->unsubscribe();
    // The other helper is left without a core; unless released or silenced, its next init or open
    // builds a new one through ensurePlayer.
    other->m_player.reset();
    other->m_controller.reset();
    subscribe();
    co_return;
}

void MediaPlayerHelper::addVoraListener(VoraPlayerListener* listener)
{
    // Duplicates are kept, so a listener added twice gets each event twice and must be removed
    // twice.
    if (listener) m_listeners.push_back(listener);
}

void MediaPlayerHelper::removeVoraListener(VoraPlayerListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void MediaPlayerHelper::dispatch(const char* event)
{
    // Iterates over a copy so that callbacks may change the list; self guards against a callback
    // deleting this helper.
    const std::vector<VoraPlayerListener*> snapshot = m_listeners;
    const QPointer<MediaPlayerHelper> self(this);
    const QByteArray name(event);
    for (VoraPlayerListener* l : snapshot) {
        if (!self) return;
        // A listener removed meanwhile ends the whole dispatch.
        if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) return;
        // Copied for each listener, so a change made by an earlier listener is seen by later ones.
        const VideoPlayerValue v = m_value;
        if (name == "completed") l->onCompleted(v);
        else if (name == "duration") l->onDuration(v);
        else if (name == "position") l->onPosition(v);
        else if (name == "playing") l->onPlaying(v);
        else if (name == "playlist") l->onPlaylist(v);
        else if (name == "error") l->onError(v);
        else if (name == "repare") l->onPrepare(v);
        else if (name == "buffering") l->onBuffering(v);
        else if (name == "buffer") l->onBuffer(v);
        else if (name == "pitch") l->onPitch(v);
        else if (name == "volume") l->onVolume(v);
        else if (name == "rate") l->onRate(v);
        else if (name == "init") l->onInit(v);
        else if (name == "seek") l->onSeek(v);
        else if (name == "size") l->onSize(v);
    }
}

void MediaPlayerHelper::applyPlaying(bool playing)
{
    if (playing != m_value.isPlaying) change({.isPlaying = playing});
    // "playing" reaches listeners only once the value is prepared; applyPosition sends the first
    // one itself.
    if (m_value.isPrepare) dispatch("playing");
}

void MediaPlayerHelper::applyPosition(qint64 ms)
{
    const QPointer<MediaPlayerHelper> self(this);
    // The first position report marks the value prepared and sends "repare" and then "playing"
    // before the position itself.
    if (!m_value.isPrepare && m_value.position >= 0) {
        change({.isPrepare = true});
        dispatch("repare");
        // A listener may stop or dispose the helper during these callbacks; the position is then
        // not applied.
        if (!self || !m_value.isInitialized) return;
        dispatch("playing");
        if (!self || !m_value.isInitialized) return;
    }
    const qint64 s = ms / 1000;
    const qint64 t = m_value.position / 1000;
    // Only a value in a later whole second, or in second 0, is stored and announced. For example,
    // with 12400 stored, 12900 is skipped and 13100 is applied.
    if (s > 0 && s - t < 1) return;
    change({.position = ms});
    dispatch("position");
}

void MediaPlayerHelper::onProperty(const QString& name, const QVariant& v)
{
    // Reports that come before init or after release are ignored.
    if (!m_value.isInitialized || m_released) return;
    if (name == QLatin1String("pause")) {
        if (!v.isValid()) return;
        const bool playing = !v.toBool();
        log(s(":player playing state: ") + (playing ? s("true") : s("false")));
        if (playing != m_value.isPlaying) applyPlaying(playing);
    } else if (name == QLatin1String("eof-reached")) {
        const bool done = v.isValid() && v.toBool();
        log(s(":player complete state: ") + (done ? s("true") : s("false")));
        change({.isCompeleted = done});
        if (m_value.isCompleted) dispatch("completed");
    } else if (name == QLatin1String("duration")) {
        if (!v.isValid()) return;
        log(s(":player duration is ") + QString::number(v.toDouble()));
        change({.duration = toMs(v.toDouble())});
    } else if (name == QLatin1String("time-pos")) {
        if (!v.isValid()) return;
        applyPosition(toMs(v.toDouble()));
    } else if (name == QLatin1String("playlist-count")) {
        log(s(":player playlist is ") + v.toString());
    } else if (name == QLatin1String("volume")) {
        if (!v.isValid()) return;
        const double volume = v.toDouble();
        log(s(":player volume is ") + QString::number(volume));
        // While an asked level is pending, reports of other levels are dropped; a report within
        // 0.001 of it ends the wait. For example, asked 40 and reported 70 then 40: the 70 is
        // ignored and the 40 is stored.
        if (m_volumeAsked) {
            if (std::abs(volume - *m_volumeAsked) > 0.001) return; // an earlier level
            m_volumeAsked.reset();
        }
        change({.volume = volume});
    } else if (name == QLatin1String("speed")) {
        if (!v.isValid()) return;
        log(s(":player rate is ") + QString::number(v.toDouble()));
        change({.playbackSpeed = v.toDouble()});
    } else if (name == QLatin1String("paused-for-cache")) {
        const bool buffering = v.isValid() && v.toBool();
        log(s(":player buffering is ") + (buffering ? s("true") : s("false")));
        change({.isBuffering = buffering});
        dispatch("buffering");
    } else if (name == QLatin1String("width") || name == QLatin1String("height")) {
        // Width and height arrive separately. Each updates its own half of the size, an invalid
        // report counts as 0, and "size" is dispatched only when the pair has changed.
        const double value = v.isValid() ? v.toDouble() : 0.0;
        QSizeF size = m_value.size;
        if (name == QLatin1String("width")) size.setWidth(value);
        else size.setHeight(value);
        if (size == m_value.size) return;
        change({.size = size});
        dispatch("size");
    }
}

void MediaPlayerHelper::onStartFailed(const QString& message)
{
    if (m_released) return;
    // An empty message gets a fixed text, so listeners always receive a description.
    const QString text = message.isEmpty() ? s("the player could not start") : message;
    Log::e(m_value.currTag.value_or(s(tag)) + s(":player could not start: ") + text);
    change({.errorDescription = std::optional<QString>(text)});
    dispatch("error");
}

void MediaPlayerHelper::onFileError(const QString& message)
{
    // Unlike onStartFailed, this also needs an initialised value, so errors before init or after
    // stop are dropped.
    if (!m_value.isInitialized || m_released) return;
    log(s(":player error is ") + message);
    change({.errorDescription = std::optional<QString>(message)});
    dispatch("error");
}
