// Watches what the X server shows of a client's window: grabs the root window every couple of
// milliseconds (through shared memory) and reports each interval in which the window's area was
// blank, one colour all over (black most often: a native window mapped before anything was drawn
// into it). Without a window manager a top-level window can only be seen in the root's picture;
// the window itself may be replaced meanwhile, so it is found again by its title at every sample.
//
//   screen_sampler [--title TEXT] [--interval-ms N] [--seconds N]
//
// Runs until killed (SIGTERM / SIGINT) or for N seconds, then prints, per blank interval,
//   blank start_ms=.. end_ms=.. ms=.. colour=#rrggbb window=0x..
// (times from the sampler's start, on the monotonic clock as "t0_ns=.."), and a summary:
//   samples=.. window_samples=.. blank_intervals=.. longest_blank_ms=.. windows_seen=..
// A line "mapped at_ms=.. window=0x.." marks each newly seen window, and "content at_ms=.." the
// first sample of a window showing content (the blank that comes before that is the window's first
// frame still on its way; it is reported all the same, flagged first=1).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> stopping{false};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Found {
    Window id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

std::string windowTitle(Display* display, Window window)
{
    static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return out;
}

// The largest viewable top-level window whose title contains `title` (any, when empty).
Found findWindow(Display* display, const std::string& title)
{
    Found best;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return best;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable || attributes.width < 64 || attributes.height < 64) continue;
        if (!title.empty() && windowTitle(display, children[i]).find(title) == std::string::npos) continue;
        if (attributes.width * attributes.height > best.width * best.height)
            best = {children[i], attributes.x, attributes.y, attributes.width, attributes.height};
    }
    if (children) XFree(children);
    return best;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char** argv)
{
    std::string title;
    int intervalUs = 2000;
    double seconds = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--title") title = argv[i + 1];
        else if (flag == "--interval-ms") intervalUs = int(std::atof(argv[i + 1]) * 1000);
        else if (flag == "--seconds") seconds = std::atof(argv[i + 1]);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("screen_sampler: no display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignoreErrors); // windows come and go between the look-up and the grab
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen), screenHeight = DisplayHeight(display, screen);
    if (!XShmQueryExtension(display)) {
        std::fputs("screen_sampler: no shared-memory extension\n", stderr);
        return 1;
    }
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &shm, screenWidth, screenHeight);
    shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    shmctl(shm.shmid, IPC_RMID, nullptr); // goes when both sides have detached
    std::signal(SIGTERM, [](int) { stopping = true; });
    std::signal(SIGINT, [](int) { stopping = true; });

    const long long t0 = monotonicNs();
    std::printf("t0_ns=%lld\n", t0);
    std::fflush(stdout);
    const auto atMs = [t0](long long ns) { return double(ns - t0) / 1e6; };
    long long samples = 0, windowSamples = 0;
    int intervals = 0, windowsSeen = 0;
    double longest = 0;
    Window lastWindow = 0;
    bool contentSeen = false;
    // The open blank interval, if any.
    long long blankStart = -1, blankLast = -1;
    unsigned long blankColour = 0;
    Window blankWindow = 0;
    bool blankFirst = false;
    const auto closeBlank = [&](long long endNs) {
        if (blankStart < 0) return;
        const double ms = double(endNs - blankStart) / 1e6;
        std::printf("blank start_ms=%.1f end_ms=%.1f ms=%.1f colour=#%06lx window=0x%lx first=%d\n", atMs(blankStart),
                    atMs(endNs), ms, blankColour & 0xffffff, blankWindow, blankFirst ? 1 : 0);
        std::fflush(stdout);
        ++intervals;
        if (!blankFirst && ms > longest) longest = ms;
        blankStart = -1;
    };

    long long next = monotonicNs();
    while (!stopping) {
        const long long now = monotonicNs();
        if (seconds > 0 && now - t0 > (long long)(seconds * 1e9)) break;
        ++samples;
        const Found window = findWindow(display, title);
        if (window.id) {
            if (window.id != lastWindow) {
                std::printf("mapped at_ms=%.1f window=0x%lx\n", atMs(now), window.id);
                std::fflush(stdout);
                ++windowsSeen;
                lastWindow = window.id;
            }
            XShmGetImage(display, DefaultRootWindow(display), image, 0, 0, AllPlanes);
            const long long grabbed = monotonicNs();
            ++windowSamples;
            // The visible part of the window, a pixel in every 4 x 4.
            const int x0 = std::max(0, window.x), y0 = std::max(0, window.y);
            const int x1 = std::min(screenWidth, window.x + window.width), y1 = std::min(screenHeight, window.y + window.height);
            const unsigned long first = XGetPixel(image, x0, y0) & 0xffffff;
            bool uniform = true;
            for (int y = y0; y < y1 && uniform; y += 4)
                for (int x = x0; x < x1; x += 4)
                    if ((XGetPixel(image, x, y) & 0xffffff) != first) {
                        uniform = false;
                        break;
                    }
            if (uniform) {
                if (blankStart < 0) {
                    blankStart = grabbed;
                    blankColour = first;
                    blankWindow = window.id;
                    blankFirst = !contentSeen;
                }
                blankLast = grabbed;
            } else {
                closeBlank(grabbed);
                if (!contentSeen) {
                    contentSeen = true;
                    std::printf("content at_ms=%.1f\n", atMs(grabbed));
                    std::fflush(stdout);
                }
            }
        } else {
            closeBlank(now);
        }
        next += intervalUs * 1000LL;
        const long long wait = next - monotonicNs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        else next = monotonicNs();
    }
    if (blankStart >= 0) closeBlank(blankLast);
    std::printf("samples=%lld window_samples=%lld blank_intervals=%d longest_blank_ms=%.1f windows_seen=%d\n", samples,
                windowSamples, intervals, longest, windowsSeen);
    XShmDetach(display, &shm);
    image->data = nullptr; // shared memory, not the image's own
    XDestroyImage(image);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    return 0;
}
