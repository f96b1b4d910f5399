// Encodes a short test clip with sound from lavfi sources, using libmpv's own encoder:
//   make_clip <output.mkv> <width> <height> <seconds> [<limit seconds>]
// The encode may take long on a slow, busy machine: it is waited for until it ends, within a
// limit that grows with the clip (by default 120 s plus 120 s per second of clip).
#include <mpv/client.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

// This is set once the arguments are valid, and `fail` puts it in front of every error line.
std::string clipName;

int fail(const std::string& why)
{
    std::fprintf(stderr, "make_clip: %s: %s\n", clipName.c_str(), why.c_str());
    return 1;
}

// The whole text must parse as a base-10 number greater than zero, so "0", "" and "12x" are all
// refused.
bool positive(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0;
}

} // namespace

int main(int argc, char** argv)
{
    long width = 0, height = 0, seconds = 0, limit = 0;
    if ((argc != 5 && argc != 6) || !positive(argv[2], width) || !positive(argv[3], height) ||
        !positive(argv[4], seconds) || (argc == 6 && !positive(argv[5], limit))) {
        std::fprintf(stderr, "usage: make_clip <output.mkv> <width> <height> <seconds> [<limit seconds>]\n");
        return 2;
    }
    // For example, a 10 s clip gets a default limit of 120 + 1200 = 1320 s.
    if (argc == 5) limit = 120 + 120 * seconds;
    // libmpv expects the "C" numeric locale before a handle is initialized.
    std::setlocale(LC_NUMERIC, "C");
    const std::string out = argv[1], w = argv[2], h = argv[3], secs = argv[4];
    clipName = out + " (" + w + "x" + h + ", " + secs + " s)";
    mpv_handle* core = mpv_create();
    if (!core) return fail("libmpv could not be created");
    // The encode writes to `.part` and is renamed only on success, so a failed or timed-out run
    // leaves nothing at `out`.
    const std::string tmp = out + ".part";
    // Config files, scripts and ytdl are turned off so no user setting reaches the encode. The
    // lavfi graph passes the test video through and makes a 440 Hz tone of the same length as the
    // audio.
    const std::pair<const char*, std::string> options[] = {
        {"config", "no"},      {"terminal", "no"},  {"o", tmp},          {"of", "matroska"},
        {"ovc", "mpeg4"},      {"ovcopts", "b=1500k"}, {"oac", "aac"},   {"vo", "lavc"},
        {"ao", "lavc"},        {"ytdl", "no"},      {"load-scripts", "no"},
        {"lavfi-complex", "[vid1] copy [vo]; sine=frequency=440:duration=" + secs + " [ao]"},
    };
    // Stops at the first refused option and names it in the error.
    for (const auto& [name, value] : options)
        if (int err = mpv_set_option_string(core, name, value.c_str()); err < 0) {
            mpv_terminate_destroy(core);
            return fail(std::string("option ") + name + " refused: " + mpv_error_string(err));
        }
    // libmpv's own error lines, so a failed encode can say why.
    mpv_request_log_messages(core, "error");
    if (int err = mpv_initialize(core); err < 0) {
        mpv_terminate_destroy(core);
        return fail(std::string("libmpv did not start: ") + mpv_error_string(err));
    }
    // Produces the testsrc2 pattern at the given size, at 25 frames per second, for the given
    // number of seconds.
    const std::string source =
        "av://lavfi:testsrc2=size=" + w + "x" + h + ":rate=25:duration=" + secs;
    const char* cmd[] = {"loadfile", source.c_str(), nullptr};
    if (int err = mpv_command(core, cmd); err < 0) {
        mpv_terminate_destroy(core);
        return fail(std::string("loadfile refused: ") + mpv_error_string(err));
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(limit);
    std::deque<std::string> errors;
    std::string why;
    bool ended = false;
    // Quiet stretches are normal while a large frame encodes: only the overall limit gives up.
    while (!ended) {
        // The wait below never sleeps past the deadline, because its timeout is the time still
        // left.
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) {
            why = "timed out: the encode had not ended after " + std::to_string(limit) + " s";
            break;
        }
        // When the wait times out, an event of kind none arrives; it falls to `default`, and the
        // next pass sees no time left.
        mpv_event* e = mpv_wait_event(core, left);
        switch (e->event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* m = static_cast<mpv_event_log_message*>(e->data);
            std::string line = std::string(m->prefix) + ": " + m->text;
            while (!line.empty() && line.back() == '\n') line.pop_back();
            errors.push_back(line);
            // Only the last five error lines are kept.
            if (errors.size() > 5) errors.pop_front();
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(e->data);
            ended = true;
            // Only an end at EOF counts as success; every other reason sets `why`.
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                why = std::string("libmpv stopped with an error: ") + mpv_error_string(end->error);
            else if (end->reason != MPV_END_FILE_REASON_EOF)
                why = "the encode stopped before the end of the clip (reason " + std::to_string(end->reason) + ")";
            break;
        }
        case MPV_EVENT_SHUTDOWN:
            ended = true;
            why = "libmpv shut down before the encode ended";
            break;
        default:
            break;
        }
        // The elapsed time is added only when the encode ended with an error.
        if (ended && !why.empty())
            why += " (" + std::to_string(long(std::chrono::duration<double>(Clock::now() - start).count())) + " s in)";
    }
    mpv_terminate_destroy(core);
    // The rename is tried only when the encode succeeded; if it fails, the run counts as failed.
    if (why.empty() && std::rename(tmp.c_str(), out.c_str()) != 0) why = "could not rename " + tmp;
    if (why.empty()) return 0;
    // The partial file is removed on every failure, including a failed rename.
    std::remove(tmp.c_str());
    // libmpv's last error lines are added below the reason, one per indented line.
    for (const auto& line : errors) why += "\n  " + line;
    return fail(why);
}
