// Encodes a short test clip with sound from lavfi sources, using libmpv's own encoder:
//   make_clip <output.mkv> <width> <height> <seconds>
#include <mpv/client.h>

#include <clocale>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_clip <output.mkv> <width> <height> <seconds>\n");
        return 2;
    }
    std::setlocale(LC_NUMERIC, "C");
    const std::string out = argv[1], w = argv[2], h = argv[3], secs = argv[4];
    mpv_handle* core = mpv_create();
    if (!core) return 1;
    const std::string tmp = out + ".part";
    const std::pair<const char*, std::string> options[] = {
        {"config", "no"},      {"terminal", "no"},  {"o", tmp},          {"of", "matroska"},
        {"ovc", "mpeg4"},      {"ovcopts", "b=1500k"}, {"oac", "aac"},   {"vo", "lavc"},
        {"ao", "lavc"},        {"ytdl", "no"},      {"load-scripts", "no"},
        {"lavfi-complex", "[vid1] copy [vo]; sine=frequency=440:duration=" + secs + " [ao]"},
    };
    for (const auto& [name, value] : options)
        if (mpv_set_option_string(core, name, value.c_str()) < 0) {
            std::fprintf(stderr, "make_clip: option %s refused\n", name);
            return 1;
        }
    if (mpv_initialize(core) < 0) return 1;
    const std::string source =
        "av://lavfi:testsrc2=size=" + w + "x" + h + ":rate=25:duration=" + secs;
    const char* cmd[] = {"loadfile", source.c_str(), nullptr};
    if (mpv_command(core, cmd) < 0) return 1;
    int result = 1;
    for (;;) {
        mpv_event* e = mpv_wait_event(core, 60);
        if (e->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<mpv_event_end_file*>(e->data);
            result = end->reason == MPV_END_FILE_REASON_EOF ? 0 : 1;
        }
        if (e->event_id == MPV_EVENT_IDLE || e->event_id == MPV_EVENT_SHUTDOWN || e->event_id == MPV_EVENT_NONE)
            break;
    }
    mpv_terminate_destroy(core);
    if (result == 0 && std::rename(tmp.c_str(), out.c_str()) != 0) result = 1;
    return result;
}
