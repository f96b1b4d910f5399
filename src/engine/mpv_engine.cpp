// The player engine over libmpv: the only code that calls libmpv. Built as a library of its own,
// opened at run time by the App library (see player/control/player_engine.h).
#include "player/control/player_engine.h"

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QByteArray>
#include <vector>

// Callers compare results against engine::kErrorUninitialized, so it must equal libmpv's own code;
// if libmpv's value ever differs, the build stops.
static_assert(engine::kErrorUninitialized == MPV_ERROR_UNINITIALIZED);

namespace {

mpv_format toFormat(engine::Format format)
{
    switch (format) {
    case engine::Format::Flag: return MPV_FORMAT_FLAG;
    case engine::Format::Int64: return MPV_FORMAT_INT64;
    case engine::Format::Double: return MPV_FORMAT_DOUBLE;
    case engine::Format::String: return MPV_FORMAT_STRING;
    }
    // Reached only by a value outside the enum, which is then observed as text.
    return MPV_FORMAT_STRING;
}

// `storage` keeps a text alive for as long as the node is used.
mpv_node toNode(const QVariant& v, QByteArray& storage)
{
    // Zero-initialised. Bool becomes a flag of 1 or 0, and Int and LongLong widen to int64. Any
    // other type is sent as its toString() text, which is empty for a type with no text
    // conversion.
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
        // node.u.string points into storage, so the node is valid only while the caller's storage
        // lives and is not reassigned.
        storage = v.toString().toUtf8();
        node.format = MPV_FORMAT_STRING;
        node.u.string = storage.data();
        break;
    }
    return node;
}

QVariant fromProperty(const mpv_event_property* p)
{
    // Null data (an unavailable property) gives an invalid QVariant. A flag arrives as an int, and
    // a string as a char* held at data, hence the double dereference.
    if (!p->data) return {};
    switch (p->format) {
    case MPV_FORMAT_FLAG: return bool(*static_cast<int*>(p->data));
    case MPV_FORMAT_INT64: return qlonglong(*static_cast<int64_t*>(p->data));
    case MPV_FORMAT_DOUBLE: return *static_cast<double*>(p->data);
    case MPV_FORMAT_STRING: return QString::fromUtf8(*static_cast<char**>(p->data));
    default: return {};
    }
}

class MpvEngine final : public engine::PlayerEngine {
public:
    QString version() const override
    {
        // Major in the high 16 bits, minor in the low: 0x20001 gives "libmpv client API 2.1".
        const unsigned long api = mpv_client_api_version();
        return QStringLiteral("libmpv client API %1.%2").arg(api >> 16).arg(api & 0xffff);
    }

    QString errorText(int error) const override { return QString::fromUtf8(mpv_error_string(error)); }

    mpv_handle* create() override
    {
        mpv_handle* core = mpv_create();
        if (!core) return nullptr;
        // Bounded, where libmpv's own bounds would let each player hold a few hundred megabytes.
        const QByteArray ahead = QByteArray::number(engine::kDemuxerReadAheadBytes);
        const QByteArray behind = QByteArray::number(engine::kDemuxerKeptBehindBytes);
        // Either option rejected (a negative code) destroys the half-made handle, so no player
        // runs with libmpv's own bounds. The || skips the second option once the first fails.
        if (mpv_set_option_string(core, "demuxer-max-bytes", ahead.constData()) < 0 ||
            mpv_set_option_string(core, "demuxer-max-back-bytes", behind.constData()) < 0) {
            mpv_terminate_destroy(core);
            return nullptr;
        }
        return core;
    }

    int setOption(mpv_handle* core, const char* name, const char* value) override
    {
        return mpv_set_option_string(core, name, value);
    }

    int initialize(mpv_handle* core) override { return mpv_initialize(core); }

    void observe(mpv_handle* core, const char* property, engine::Format format) override
    {
        // Reply id 0, so property changes from here arrive with replyId 0.
        mpv_observe_property(core, 0, property, toFormat(format));
    }

    void terminate(mpv_handle* core) override { mpv_terminate_destroy(core); }

    void setWakeupCallback(mpv_handle* core, engine::Callback callback, void* context) override
    {
        // libmpv may call the callback from any of its threads, so it should only arrange for
        // nextEvent to be drained later.
        mpv_set_wakeup_callback(core, callback, context);
    }

    engine::Event nextEvent(mpv_handle* core) override
    {
        using Type = engine::Event::Type;
        engine::Event out;
        // A timeout of 0 never blocks. When the queue is empty this yields None, so callers loop
        // until they see None.
        const mpv_event* event = mpv_wait_event(core, 0);
        if (!event) return out;
        // The reply id set on commandAsync or setPropertyAsync, which ties each reply to its
        // request.
        out.replyId = event->reply_userdata;
        out.error = event->error;
        switch (event->event_id) {
        case MPV_EVENT_NONE: out.type = Type::None; break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* p = static_cast<const mpv_event_property*>(event->data);
            out.type = Type::PropertyChange;
            out.name = QString::fromUtf8(p->name);
            out.value = fromProperty(p);
            break;
        }
        case MPV_EVENT_COMMAND_REPLY: out.type = Type::CommandReply; break;
        case MPV_EVENT_SET_PROPERTY_REPLY: out.type = Type::SetPropertyReply; break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            out.type = Type::EndFile;
            // Only an error ending carries text. End of file or a stop leaves endedOnError false
            // and errorText empty.
            out.endedOnError = end->reason == MPV_END_FILE_REASON_ERROR;
            if (out.endedOnError) out.errorText = errorText(end->error);
            break;
        }
        case MPV_EVENT_FILE_LOADED: out.type = Type::FileLoaded; break;
        case MPV_EVENT_PLAYBACK_RESTART: out.type = Type::PlaybackRestart; break;
        // Every event not handled above collapses to Other.
        default: out.type = Type::Other; break;
        }
        return out;
    }

    int commandAsync(mpv_handle* core, quint64 replyId, const QStringList& arguments) override
    {
        QList<QByteArray> storage;
        std::vector<const char*> argv;
        storage.reserve(arguments.size());
        // argv holds pointers into these byte arrays, so storage must outlive the call.
        // {"loadfile", "a.mp4"} becomes {"loadfile", "a.mp4", nullptr}, and the null ends libmpv's
        // array.
        for (const QString& a : arguments) storage.append(a.toUtf8());
        for (const QByteArray& a : storage) argv.push_back(a.constData());
        argv.push_back(nullptr);
        return mpv_command_async(core, replyId, argv.data());
    }

    int setPropertyAsync(mpv_handle* core, quint64 replyId, const QString& name, const QVariant& value) override
    {
        QByteArray storage;
        mpv_node node = toNode(value, storage);
        // MPV_FORMAT_NODE lets the value's own type pick libmpv's format. The temporary name bytes
        // last until the end of the full expression, which includes the call.
        return mpv_set_property_async(core, replyId, name.toUtf8().constData(), MPV_FORMAT_NODE, &node);
    }

    int setPropertyString(mpv_handle* core, const QString& name, const QString& value) override
    {
        return mpv_set_property_string(core, name.toUtf8().constData(), value.toUtf8().constData());
    }

    // The same clock as nextFrameDueUs' target time, so the two can be compared.
    qint64 timeUs(mpv_handle* core) override { return mpv_get_time_us(core); }

    int createRenderContext(mpv_render_context** out, mpv_handle* core, engine::ProcAddress procAddress,
                            void* procContext) override
    {
        mpv_opengl_init_params glInit{procAddress, procContext};
        int advanced = 0;
        // The const_cast is needed because params carry void*. The INVALID entry ends the list.
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        return mpv_render_context_create(out, core, params);
    }

    void freeRenderContext(mpv_render_context* render) override { mpv_render_context_free(render); }

    void setUpdateCallback(mpv_render_context* render, engine::Callback callback, void* context) override
    {
        mpv_render_context_set_update_callback(render, callback, context);
    }

    bool takeUpdate(mpv_render_context* render) override
    {
        // True only when a new frame is due. Other update flags are dropped.
        return mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME;
    }

    void render(mpv_render_context* render, const engine::RenderTarget& target) override
    {
        // An internal format of 0 leaves the choice to libmpv.
        mpv_opengl_fbo fbo{target.framebuffer, target.width, target.height, 0};
        int flipY = target.flipY ? 1 : 0;
        // With skip set, libmpv moves on to the next frame without drawing it.
        int skip = target.skip ? 1 : 0;
        // The UI thread never waits for the frame's display time: the caller paints when it is due.
        int block = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(render, params);
    }

    // Called after the caller swaps buffers; libmpv uses it to time frames.
    void reportSwap(mpv_render_context* render) override { mpv_render_context_report_swap(render); }

    std::optional<qint64> nextFrameDueUs(mpv_render_context* render) override
    {
        mpv_render_frame_info info{};
        mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
        // Empty when the query fails, when there is no frame, when the frame is only a redraw, or
        // when it has no target time (0 or less).
        if (mpv_render_context_get_info(render, query) < 0) return std::nullopt;
        if (!(info.flags & MPV_RENDER_FRAME_INFO_PRESENT) || (info.flags & MPV_RENDER_FRAME_INFO_REDRAW) ||
            info.target_time <= 0)
            return std::nullopt;
        return info.target_time;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT engine::PlayerEngine* vora_player_engine(int interfaceVersion)
{
    // Found by name at run time. A caller built against another interface version gets null rather
    // than an incompatible object.
    if (interfaceVersion != engine::kInterfaceVersion) return nullptr;
    // One engine is shared by every caller, built on the first call. It holds no state of its own,
    // and each handle is passed in.
    static MpvEngine engine;
    return &engine;
}
