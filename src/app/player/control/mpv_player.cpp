#include "player/control/mpv_player.h"

#include "player/control/player_engine.h"
#include "tools/log.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

class MpvPlayer::Pending : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void done(int error);
};

namespace {

std::atomic<int> coresMade{0};
std::atomic<int> coresDestroyed{0};

void setOption(engine::PlayerEngine* engine, mpv_handle* core, const char* name, const char* value)
{
    if (engine->setOption(core, name, value) < 0)
        Log::e(QStringLiteral("MpvPlayer: option %1 refused").arg(QLatin1String(name)));
}

// Runs on a worker: loads the engine when it is not yet, then makes, configures and initialises
// one core. Null on failure, with the reason in `error`.
mpv_handle* configuredCore(bool renderVideo, const QList<QPair<QByteArray, QByteArray>>& extra, QString& error)
{
    engine::PlayerEngine* engine = engine::load();
    if (!engine) {
        error = engine::loadError();
        return nullptr;
    }
    mpv_handle* core = engine->create();
    if (!core) {
        error = QStringLiteral("the player core could not be made");
        Log::e(QStringLiteral("MpvPlayer: mpv_create failed"));
        return nullptr;
    }
    const auto setOpt = [engine, core](const char* name, const char* value) { setOption(engine, core, name, value); };
    setOpt("config", "no");
    setOpt("ytdl", "no");
    setOpt("load-scripts", "no");
    setOpt("input-default-bindings", "no");
    setOpt("input-vo-keyboard", "no");
    setOpt("osc", "no");
    setOpt("terminal", "no");
    setOpt("audio-fallback-to-null", "yes");
    setOpt("gpu-hwdec-interop", "no");
    setOpt("vo", renderVideo ? "libmpv" : "null");
    setOpt("idle", "yes");
    setOpt("keep-open", "yes");
    setOpt("pause", "yes");
    // Network addresses only: nothing from the local disk, no helper processes, no references
    // to other files that a container or playlist may name.
    setOpt("demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto,httpproxy]");
    setOpt("stream-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto,httpproxy]");
    setOpt("access-references", "no");
    setOpt("load-unsafe-playlists", "no");
    setOpt("sub-auto", "no");
    setOpt("audio-file-auto", "no");
    setOpt("cover-art-auto", "no");
    setOpt("load-stats-overlay", "no");
    setOpt("load-osd-console", "no");
    setOpt("load-auto-profiles", "no");
    for (const auto& [name, value] : extra) setOpt(name.constData(), value.constData());
    if (engine->initialize(core) < 0) {
        error = QStringLiteral("the player core could not be initialised");
        Log::e(QStringLiteral("MpvPlayer: mpv_initialize failed"));
        engine->terminate(core);
        return nullptr;
    }
    return core;
}

// A player's core: configured, counted and watched.
mpv_handle* createCore(bool renderVideo, const QList<QPair<QByteArray, QByteArray>>& extra, QString& error)
{
    mpv_handle* core = configuredCore(renderVideo, extra, error);
    if (!core) return nullptr;
    engine::PlayerEngine* engine = engine::loaded();
    ++coresMade;
    using engine::Format;
    for (const auto& [name, format] : std::initializer_list<std::pair<const char*, Format>>{
             {"pause", Format::Flag},
             {"time-pos", Format::Double},
             {"duration", Format::Double},
             {"eof-reached", Format::Flag},
             {"volume", Format::Double},
             {"speed", Format::Double},
             {"paused-for-cache", Format::Flag},
             {"demuxer-cache-time", Format::Double},
             {"width", Format::Int64},
             {"height", Format::Int64},
             {"playlist-count", Format::Int64}})
        engine->observe(core, name, format);
    return core;
}

#if defined(__GLIBC__)
// Every core runs a dozen threads (decoders, demuxer, audio, video output); the C library gives
// each new thread a malloc arena of its own, up to eight per processor, and keeps the freed frame
// buffers in them resident after the core is gone: every entry into the player left tens of
// megabytes behind. A few shared arenas serve those threads as well. The limit is read once,
// when the second thread allocates, so it is set as this library loads, before any thread runs;
// a limit given in the environment (MALLOC_ARENA_MAX) is kept.
const bool arenasLimited = [] {
    if (std::getenv("MALLOC_ARENA_MAX")) return false;
    return mallopt(M_ARENA_MAX, 4) == 1;
}();
#endif

// Ending a core waits for its threads: never on the UI thread. The global pool is waited for
// when the application object goes.
void destroyCore(mpv_handle* core)
{
    // A core exists only where the engine made it.
    engine::PlayerEngine* engine = engine::loaded();
    if (!core || !engine) return;
    QThreadPool::globalInstance()->start([engine, core] {
        engine->terminate(core);
        ++coresDestroyed;
#if defined(__GLIBC__)
        // What the core's threads freed goes back to the system rather than stay resident.
        malloc_trim(0);
#endif
    });
}

} // namespace

// The core made on the worker, waiting to be taken by the player on the UI thread. Whichever
// side comes second decides: a player released meanwhile never takes it, and it is destroyed.
struct MpvPlayer::Slot {
    std::mutex lock;
    mpv_handle* core = nullptr;
    QString error;
    bool abandoned = false;
};

MpvPlayer::MpvPlayer(bool renderVideo, QObject* parent) : QObject(parent), m_renderVideo(renderVideo)
{
    // libmpv refuses to start under a locale with another decimal separator. Set here, on the
    // UI thread, before any worker makes a core.
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C") != 0) std::setlocale(LC_NUMERIC, "C");
}

MpvPlayer::~MpvPlayer() { release(); }

int MpvPlayer::madeCount() { return coresMade.load(); }
int MpvPlayer::destroyedCount() { return coresDestroyed.load(); }

QCoro::Task<bool> MpvPlayer::start()
{
    if (m_core) co_return true;
    if (m_released) co_return false;
    const QPointer<MpvPlayer> self(this);
    if (m_starting) {
        const bool ok = co_await qCoro(this, &MpvPlayer::started);
        co_return ok && self;
    }
    m_starting = true;
    auto slot = std::make_shared<Slot>();
    m_slot = slot;
    const bool render = m_renderVideo;
    const auto extra = extraOptions();
    QFuture<void> made = QtConcurrent::run([slot, render, extra] {
        QString error;
        mpv_handle* core = createCore(render, extra, error);
        std::lock_guard guard(slot->lock);
        slot->error = error;
        if (slot->abandoned) destroyCore(core);
        else slot->core = core;
    });
    co_await made;
    // Released (or deleted) meanwhile: release() has taken care of the core.
    if (!self || m_released) co_return false;
    mpv_handle* core = nullptr;
    {
        std::lock_guard guard(slot->lock);
        core = std::exchange(slot->core, nullptr);
        m_startError = slot->error;
        slot->abandoned = true;
    }
    m_starting = false;
    adopt(core);
    Q_EMIT started(m_core != nullptr);
    co_return self && m_core != nullptr;
}

void MpvPlayer::adopt(mpv_handle* core)
{
    m_core = core;
    const auto early = std::exchange(m_early, {});
    if (!m_core) return;
    m_engine = engine::loaded();
    m_engine->setWakeupCallback(m_core, &MpvPlayer::wakeup, this);
    for (const auto& [name, value] : early) setPropertyLater(name, value);
    // Events that came before the callback was set.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void MpvPlayer::release()
{
    if (m_released) return;
    m_released = true;
    m_early.clear();
    if (m_slot) {
        mpv_handle* pending = nullptr;
        {
            std::lock_guard guard(m_slot->lock);
            pending = std::exchange(m_slot->core, nullptr);
            m_slot->abandoned = true;
        }
        destroyCore(pending);
        m_slot.reset();
    }
    if (m_starting) {
        m_starting = false;
        Q_EMIT started(false);
    }
    if (m_core) {
        mpv_handle* core = m_core;
        // Detach first: once this returns libmpv never calls back into this object.
        m_engine->setWakeupCallback(core, nullptr, nullptr);
        m_core = nullptr;
        destroyCore(core);
    }
    const auto ids = m_pending.keys();
    for (quint64 id : ids) finishPending(id, engine::kErrorUninitialized);
}

void MpvPlayer::wakeup(void* ctx)
{
    // Called on a libmpv thread: only queue the drain. A queued call to an object deleted
    // meanwhile is discarded by Qt.
    QMetaObject::invokeMethod(static_cast<MpvPlayer*>(ctx), "drain", Qt::QueuedConnection);
}

mpv_handle* MpvPlayer::makeDetachedCore(const QList<QPair<QByteArray, QByteArray>>& extra)
{
    QString error;
    mpv_handle* core = configuredCore(true, extra, error);
    if (!core) Log::e(QStringLiteral("MpvPlayer: no core for drawing off the page: %1").arg(error));
    return core;
}

QList<QPair<QByteArray, QByteArray>>& MpvPlayer::extraOptions()
{
    static QList<QPair<QByteArray, QByteArray>> options;
    return options;
}

void MpvPlayer::drain()
{
    using Type = engine::Event::Type;
    const QPointer<MpvPlayer> self(this);
    while (self && m_core) {
        const engine::Event event = m_engine->nextEvent(m_core);
        if (event.type == Type::None) break;
        switch (event.type) {
        case Type::PropertyChange: Q_EMIT propertyChanged(event.name, event.value); break;
        case Type::CommandReply:
        case Type::SetPropertyReply: finishPending(event.replyId, event.error); break;
        case Type::EndFile:
            if (event.endedOnError) Q_EMIT fileError(event.errorText);
            break;
        case Type::FileLoaded: Q_EMIT fileLoaded(); break;
        case Type::PlaybackRestart: Q_EMIT playbackRestart(); break;
        default: break;
        }
        // A signal handler may have released the core or deleted this object.
    }
}

void MpvPlayer::finishPending(quint64 id, int error)
{
    if (!id) return;
    const QPointer<Pending> pending = m_pending.take(id);
    if (!pending) return;
    Q_EMIT pending->done(error);
    // The waiter hears `done` through a queued call on `pending`. Deleting it must queue behind
    // that call: a bare deleteLater can be flushed first (QTest's waits, nested loops flush
    // deferred deletes), which drops the call and leaves the waiter, and its core, hanging.
    QMetaObject::invokeMethod(
        pending, [pending] { pending->deleteLater(); }, Qt::QueuedConnection);
}

QCoro::Task<int> MpvPlayer::command(QStringList args)
{
    const QPointer<MpvPlayer> self(this);
    if (!m_core && m_starting) co_await start();
    if (!self || !m_core) co_return engine::kErrorUninitialized;
    const quint64 id = m_nextId++;
    const int rc = m_engine->commandAsync(m_core, id, args);
    if (rc < 0) co_return rc;
    auto* pending = new Pending(this);
    m_pending.insert(id, pending);
    const int error = co_await qCoro(pending, &Pending::done);
    co_return error;
}

QCoro::Task<int> MpvPlayer::setProperty(const QString& name, const QVariant& value)
{
    const QPointer<MpvPlayer> self(this);
    if (!m_core && m_starting) co_await start();
    if (!self || !m_core) co_return engine::kErrorUninitialized;
    const quint64 id = m_nextId++;
    const int rc = m_engine->setPropertyAsync(m_core, id, name, value);
    if (rc < 0) co_return rc;
    auto* pending = new Pending(this);
    m_pending.insert(id, pending);
    const int error = co_await qCoro(pending, &Pending::done);
    co_return error;
}

void MpvPlayer::setPropertyLater(const QString& name, const QVariant& value)
{
    if (!m_core) {
        if (m_released) return;
        m_early.removeIf([&name](const auto& set) { return set.first == name; });
        m_early.append({name, value});
        return;
    }
    m_engine->setPropertyAsync(m_core, 0, name, value);
}

void MpvPlayer::setOptionNow(const QString& name, const QString& value)
{
    if (!m_core) return;
    m_engine->setPropertyString(m_core, name, value);
}

QString MpvPlayer::errorText(int error)
{
    if (engine::PlayerEngine* engine = engine::loaded()) return engine->errorText(error);
    // No engine, so no core ever ran: the one error there can be.
    if (error == engine::kErrorUninitialized) return QStringLiteral("the player engine is not available");
    return QStringLiteral("error %1").arg(error);
}

#include "mpv_player.moc"
