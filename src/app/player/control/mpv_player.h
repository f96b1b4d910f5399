#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

struct mpv_handle;
namespace engine {
class PlayerEngine;
}

// One libmpv core, driven through the player engine (player_engine.h). Property reports and command replies reach the UI thread as signals: the
// core's wakeup callback only queues a drain call, and the drain reads every pending event.
//
// The core is made and initialised on a worker (start()): that takes tens of milliseconds that
// the UI thread must not wait for. It is destroyed on a worker too, after the wakeup callback
// is detached and (by the caller) the render context freed.
class MpvPlayer : public QObject {
    Q_OBJECT
public:
    // With `renderVideo` the core draws through a render context (vo=libmpv) that a view creates
    // from core(); without it frames are decoded and dropped (vo=null).
    explicit MpvPlayer(bool renderVideo, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // Makes the core on a worker (loading the engine first when it is not yet); true once it is
    // up. Later calls (also while it is being made) wait for the same core. False when it failed
    // (the reason in startError()) or the player was released first.
    QCoro::Task<bool> start();
    QString startError() const { return m_startError; }

    bool isValid() const { return m_core != nullptr; }
    bool isReleased() const { return m_released; }
    bool rendersVideo() const { return m_renderVideo; }
    // libmpv's handle of the core (null before it is up and after release), for the engine's
    // calls and for inspecting the core in tests.
    mpv_handle* core() const { return m_core; }

    // Asynchronous requests; each completes with libmpv's error code (0 on success) once the
    // core has carried it out, or with an error when the core went away first.
    QCoro::Task<int> command(QStringList args);
    QCoro::Task<int> setProperty(const QString& name, const QVariant& value);
    // A property set whose reply is not awaited. Before the core is up it is kept, and applied
    // as the core is taken (a later set of the same property replaces it).
    void setPropertyLater(const QString& name, const QVariant& value);
    // Sets an option before loading (synchronous; for the start-up values of a file).
    void setOptionNow(const QString& name, const QString& value);

    // Detaches the wakeup callback and destroys the core; later events are never delivered.
    void release();

    // A core configured as a video player's is (vo=libmpv), made on the calling thread, for drawing
    // away from any page: a worker's, since it waits for the engine and the core's start. Not
    // counted below; the caller destroys it with the engine's terminate() (off the UI thread).
    // Null on failure. `extra` as extraOptions() (read on the UI thread).
    static mpv_handle* makeDetachedCore(const QList<QPair<QByteArray, QByteArray>>& extra);

    static QString errorText(int error);
    // Cores made, cores destroyed, and the difference, in this process.
    static int madeCount();
    static int destroyedCount();
    static int liveCount() { return madeCount() - destroyedCount(); }
    // Options every new core gets on top of the fixed ones (tests: "untimed", "ao").
    static QList<QPair<QByteArray, QByteArray>>& extraOptions();

Q_SIGNALS:
    void started(bool ok);
    void propertyChanged(const QString& name, const QVariant& value);
    void fileError(const QString& message);
    void playbackRestart();
    void fileLoaded();

private Q_SLOTS:
    void drain();

private:
    struct Slot;
    static void wakeup(void* ctx);
    void finishPending(quint64 id, int error);
    void adopt(mpv_handle* core);

    mpv_handle* m_core = nullptr;
    engine::PlayerEngine* m_engine = nullptr;
    QString m_startError;
    bool m_renderVideo = false;
    bool m_starting = false;
    bool m_released = false;
    // Hand-over of the core made on the worker; shared with it, as this object may go first.
    std::shared_ptr<Slot> m_slot;
    QList<QPair<QString, QVariant>> m_early;
    quint64 m_nextId = 1;
    class Pending;
    QHash<quint64, QPointer<Pending>> m_pending;
};

// The video output of one core: what the player page's GL view binds to. The view creates its
// render context from core() when attached and must free it on aboutToRelease(), with its GL
// context current, before the core is destroyed.
class VideoOutput : public QObject {
    Q_OBJECT
public:
    explicit VideoOutput(MpvPlayer* player, QObject* parent = nullptr) : QObject(parent), m_player(player) {}
    ~VideoOutput() override { release(); }

    MpvPlayer* player() const { return m_player; }
    mpv_handle* core() const { return m_player ? m_player->core() : nullptr; }

    void release()
    {
        if (m_released) return;
        m_released = true;
        Q_EMIT aboutToRelease();
    }

Q_SIGNALS:
    void aboutToRelease();

private:
    QPointer<MpvPlayer> m_player;
    bool m_released = false;
};
