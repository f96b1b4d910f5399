#include "player/control/mpv_player.h"

#include "tools/log.h"

#include <mpv/client.h>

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
void setOpt(mpv_handle* core, const char* name, const char* value)
{
    if (mpv_set_option_string(core, name, value) < 0)
        Log::e(QStringLiteral("MpvPlayer: option %1 refused").arg(QLatin1String(name)));
}

mpv_node toNode(const QVariant& v, QByteArray& storage)
{
    mpv_node node{};
    switch (v.typeId()) {
    case QMetaType::Bool:
        node.format = MPV_FORMAT_FLAG;
        node.u.flag = v.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        node.format = MPV_FORMAT_INT64;
        node.u.int64 = v.toLongLong();
        break;
    case QMetaType::Double:
        node.format = MPV_FORMAT_DOUBLE;
        node.u.double_ = v.toDouble();
        break;
    default:
        storage = v.toString().toUtf8();
        node.format = MPV_FORMAT_STRING;
        node.u.string = storage.data();
        break;
    }
    return node;
}

QVariant fromProperty(const mpv_event_property* p)
{
    if (!p->data) return {};
    switch (p->format) {
    case MPV_FORMAT_FLAG: return bool(*static_cast<int*>(p->data));
    case MPV_FORMAT_INT64: return qlonglong(*static_cast<int64_t*>(p->data));
    case MPV_FORMAT_DOUBLE: return *static_cast<double*>(p->data);
    case MPV_FORMAT_STRING: return QString::fromUtf8(*static_cast<char**>(p->data));
    default: return {};
    }
}
} // namespace

namespace {

std::atomic<int> coresMade{0};
std::atomic<int> coresDestroyed{0};

// Runs on a worker: makes, configures and initialises one core. Null on failure.
mpv_handle* createCore(bool renderVideo, const QList<QPair<QByteArray, QByteArray>>& extra)
{
    mpv_handle* core = mpv_create();
    if (!core) {
        Log::e(QStringLiteral("MpvPlayer: mpv_create failed"));
        return nullptr;
    }
    setOpt(core, "config", "no");
    setOpt(core, "ytdl", "no");
    setOpt(core, "load-scripts", "no");
    setOpt(core, "input-default-bindings", "no");
    setOpt(core, "input-vo-keyboard", "no");
    setOpt(core, "osc", "no");
    setOpt(core, "terminal", "no");
    setOpt(core, "audio-fallback-to-null", "yes");
    setOpt(core, "gpu-hwdec-interop", "no");
    setOpt(core, "vo", renderVideo ? "libmpv" : "null");
    setOpt(core, "idle", "yes");
    setOpt(core, "keep-open", "yes");
    setOpt(core, "pause", "yes");
    // Network addresses only: nothing from the local disk, no helper processes, no references
    // to other files that a container or playlist may name.
    setOpt(core, "demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto,httpproxy]");
    setOpt(core, "stream-lavf-o", "protocol_whitelist=[http,https,tcp,tls,crypto,httpproxy]");
    setOpt(core, "access-references", "no");
    setOpt(core, "load-unsafe-playlists", "no");
    setOpt(core, "sub-auto", "no");
    setOpt(core, "audio-file-auto", "no");
    setOpt(core, "cover-art-auto", "no");
    setOpt(core, "load-stats-overlay", "no");
    setOpt(core, "load-osd-console", "no");
    setOpt(core, "load-auto-profiles", "no");
    for (const auto& [name, value] : extra) setOpt(core, name.constData(), value.constData());
    if (mpv_initialize(core) < 0) {
        Log::e(QStringLiteral("MpvPlayer: mpv_initialize failed"));
        mpv_terminate_destroy(core);
        return nullptr;
    }
    ++coresMade;
    for (const auto& [name, format] : std::initializer_list<std::pair<const char*, mpv_format>>{
             {"pause", MPV_FORMAT_FLAG},
             {"time-pos", MPV_FORMAT_DOUBLE},
             {"duration", MPV_FORMAT_DOUBLE},
             {"eof-reached", MPV_FORMAT_FLAG},
             {"volume", MPV_FORMAT_DOUBLE},
             {"speed", MPV_FORMAT_DOUBLE},
             {"paused-for-cache", MPV_FORMAT_FLAG},
             {"demuxer-cache-time", MPV_FORMAT_DOUBLE},
             {"width", MPV_FORMAT_INT64},
             {"height", MPV_FORMAT_INT64},
             {"playlist-count", MPV_FORMAT_INT64}})
        mpv_observe_property(core, 0, name, format);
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
    if (!core) return;
    QThreadPool::globalInstance()->start([core] {
        mpv_terminate_destroy(core);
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
        mpv_handle* core = createCore(render, extra);
        std::lock_guard guard(slot->lock);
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
    mpv_set_wakeup_callback(m_core, &MpvPlayer::wakeup, this);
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
        mpv_set_wakeup_callback(core, nullptr, nullptr);
        m_core = nullptr;
        destroyCore(core);
    }
    const auto ids = m_pending.keys();
    for (quint64 id : ids) finishPending(id, MPV_ERROR_UNINITIALIZED);
}

void MpvPlayer::wakeup(void* ctx)
{
    // Called on a libmpv thread: only queue the drain. A queued call to an object deleted
    // meanwhile is discarded by Qt.
    QMetaObject::invokeMethod(static_cast<MpvPlayer*>(ctx), "drain", Qt::QueuedConnection);
}

QList<QPair<QByteArray, QByteArray>>& MpvPlayer::extraOptions()
{
    static QList<QPair<QByteArray, QByteArray>> options;
    return options;
}

void MpvPlayer::drain()
{
    const QPointer<MpvPlayer> self(this);
    while (self && m_core) {
        mpv_event* event = mpv_wait_event(m_core, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* p = static_cast<mpv_event_property*>(event->data);
            Q_EMIT propertyChanged(QString::fromUtf8(p->name), fromProperty(p));
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
        case MPV_EVENT_SET_PROPERTY_REPLY:
            finishPending(event->reply_userdata, event->error);
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                Q_EMIT fileError(QString::fromUtf8(mpv_error_string(end->error)));
            break;
        }
        case MPV_EVENT_FILE_LOADED: Q_EMIT fileLoaded(); break;
        case MPV_EVENT_PLAYBACK_RESTART: Q_EMIT playbackRestart(); break;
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
    if (!self || !m_core) co_return MPV_ERROR_UNINITIALIZED;
    QList<QByteArray> storage;
    std::vector<const char*> argv;
    for (const QString& a : args) storage.append(a.toUtf8());
    for (const QByteArray& a : storage) argv.push_back(a.constData());
    argv.push_back(nullptr);
    const quint64 id = m_nextId++;
    const int rc = mpv_command_async(m_core, id, argv.data());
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
    if (!self || !m_core) co_return MPV_ERROR_UNINITIALIZED;
    QByteArray storage;
    mpv_node node = toNode(value, storage);
    const quint64 id = m_nextId++;
    const int rc = mpv_set_property_async(m_core, id, name.toUtf8().constData(), MPV_FORMAT_NODE, &node);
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
    QByteArray storage;
    mpv_node node = toNode(value, storage);
    mpv_set_property_async(m_core, 0, name.toUtf8().constData(), MPV_FORMAT_NODE, &node);
}

void MpvPlayer::setOptionNow(const QString& name, const QString& value)
{
    if (!m_core) return;
    mpv_set_property_string(m_core, name.toUtf8().constData(), value.toUtf8().constData());
}

QString MpvPlayer::errorText(int error) { return QString::fromUtf8(mpv_error_string(error)); }

#include "mpv_player.moc"
