#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <chrono>
#include <optional>

struct mpv_handle;
struct mpv_render_context;

// The player engine: libmpv behind a small interface, in a library of its own (PlayerEngine,
// installed beside the App library) that is opened when the player first needs it. libmpv pulls
// in a few hundred shared libraries (its codecs, demuxers, audio and video outputs); linked into
// App they were all loaded before the launcher's main ran. Now the start of the application loads
// none of them: the engine is loaded on a worker once the window has painted (engine_preload.h),
// so the first entry into the player finds it loaded too.
//
// Cores and render contexts stay libmpv's own handles (opaque here): the player keeps its
// bookkeeping, the engine only makes the calls. A core's calls may come from any thread, as
// libmpv allows; a render context's from the thread whose GL context is current.
namespace engine {

// Changes whenever the interface below changes: an engine library of another build refuses to
// hand itself out, rather than be called through the wrong table. (A build may state another one:
// the tests build an engine library of another version, to see it refused.)
#if !defined(VORA_PLAYER_ENGINE_INTERFACE_VERSION)
#define VORA_PLAYER_ENGINE_INTERFACE_VERSION 1
#endif
constexpr int kInterfaceVersion = VORA_PLAYER_ENGINE_INTERFACE_VERSION;

// Errors are libmpv's codes; this one is also what the player reports for a core it has not got
// (not made, failed, released).
constexpr int kErrorUninitialized = -3;

// What a core's demuxer keeps of the stream, read ahead and kept behind for seeking back, in
// bytes. libmpv's own defaults (150 MiB ahead, 50 MiB behind) are per player, and a page playing
// while the next one starts holds two: a minute of a 1080p stream ahead, and a quarter of that
// behind, are plenty on any connection that can play it at all.
constexpr qint64 kDemuxerReadAheadBytes = 64LL * 1024 * 1024;
constexpr qint64 kDemuxerKeptBehindBytes = 16LL * 1024 * 1024;

enum class Format { Flag, Int64, Double, String };

// One event of a core, its data copied out of libmpv's buffer.
struct Event {
    enum class Type { None, PropertyChange, CommandReply, SetPropertyReply, EndFile, FileLoaded, PlaybackRestart, Other };
    Type type = Type::None;
    // Replies: the id the request was made with, and libmpv's error code (0 on success).
    quint64 replyId = 0;
    int error = 0;
    // Property changes: the name and the value (invalid when the property has none now).
    QString name;
    QVariant value;
    // End of file: whether it ended on an error, and its text.
    bool endedOnError = false;
    QString errorText;
};

using ProcAddress = void* (*)(void* context, const char* name);
using Callback = void (*)(void* context);

// Where a frame is drawn: an OpenGL framebuffer of the given size in pixels. With `skip` the
// frame is consumed without drawing.
struct RenderTarget {
    int framebuffer = 0;
    int width = 0;
    int height = 0;
    bool flipY = true;
    bool skip = false;
};

class PlayerEngine {
public:
    virtual ~PlayerEngine() = default;

    // "libmpv client API 2.0" and the like.
    virtual QString version() const = 0;
    virtual QString errorText(int error) const = 0;

    // A core: made (its demuxer bounded by kDemuxerReadAheadBytes and kDemuxerKeptBehindBytes),
    // given its options, initialised; destroyed with terminate() (which waits for its threads:
    // never on the UI thread).
    virtual mpv_handle* create() = 0;
    virtual int setOption(mpv_handle* core, const char* name, const char* value) = 0;
    virtual int initialize(mpv_handle* core) = 0;
    virtual void observe(mpv_handle* core, const char* property, Format format) = 0;
    virtual void terminate(mpv_handle* core) = 0;
    // `callback` runs on one of libmpv's threads whenever events are pending; null detaches it
    // (once this returns it is never called again).
    virtual void setWakeupCallback(mpv_handle* core, Callback callback, void* context) = 0;
    // The next pending event without waiting; Type::None when there is none.
    virtual Event nextEvent(mpv_handle* core) = 0;
    virtual int commandAsync(mpv_handle* core, quint64 replyId, const QStringList& arguments) = 0;
    // Flags, integers, reals as such; anything else as text.
    virtual int setPropertyAsync(mpv_handle* core, quint64 replyId, const QString& name, const QVariant& value) = 0;
    virtual int setPropertyString(mpv_handle* core, const QString& name, const QString& value) = 0;
    // The core's clock, in microseconds.
    virtual qint64 timeUs(mpv_handle* core) = 0;

    // A render context drawing through the current OpenGL context (resolved with `procAddress`);
    // freed with freeRenderContext, with the same GL context current, before its core goes.
    virtual int createRenderContext(mpv_render_context** out, mpv_handle* core, ProcAddress procAddress,
                                    void* procContext) = 0;
    virtual void freeRenderContext(mpv_render_context* render) = 0;
    // `callback` runs on one of libmpv's threads when there is something new to draw; null
    // detaches it.
    virtual void setUpdateCallback(mpv_render_context* render, Callback callback, void* context) = 0;
    // Whether a new frame waits to be drawn; asked once per update callback.
    virtual bool takeUpdate(mpv_render_context* render) = 0;
    // Draws (or with `skip` consumes) the current frame; never waits for its display time.
    virtual void render(mpv_render_context* render, const RenderTarget& target) = 0;
    virtual void reportSwap(mpv_render_context* render) = 0;
    // When the next frame, a new one to present, is due on the core's clock; none when unknown.
    virtual std::optional<qint64> nextFrameDueUs(mpv_render_context* render) = 0;
};

// The engine, loading its library on first use: blocks while the library and libmpv load (tens
// of milliseconds: call it on a worker, or once a core exists). Safe from any thread. Null, with
// the reason logged and in loadError(), when the library is missing or unusable; a later call
// tries again.
PlayerEngine* load();
// The engine if it is loaded already, else null; never blocks.
PlayerEngine* loaded();
QString loadError();
// Whether the engine has been asked for in this process (load() or preload() called), loaded or
// not: for tests and benchmarks of when it loads.
bool loadAsked();
// When the engine finished loading (steady clock), absent before: for tests and benchmarks of what
// starts after it.
std::optional<std::chrono::steady_clock::time_point> loadedAt();

// The engine library's file: beside the library holding this code (App), in the build tree as
// where it is installed.
QString libraryPath();
// Tests: another file to load the engine from (an empty path restores the default). Takes effect
// for the next load that is not done yet.
void setLibraryPath(const QString& path);

} // namespace engine

// The engine library's one entry, resolved by load(): the engine if `interfaceVersion` is the one
// it was built with, else null.
extern "C" {
using VoraPlayerEngineEntry = engine::PlayerEngine* (*)(int interfaceVersion);
}
