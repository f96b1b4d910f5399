#include "platform/memory_policy.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

// Below this, blocks come from the C library's heaps (small and many); at and above it, from
// mappings of their own. A poster of 400 by 225 pixels is 352 KiB.
constexpr int kLargeBlockBytes = 128 * 1024;
// The C library's defaults, and the largest threshold it takes (32 MiB on 64-bit systems).
constexpr int kDefaultTrimBytes = 128 * 1024;
constexpr long long kLargestThresholdBytes = 32LL * 1024 * 1024;
// A block's own bookkeeping comes on top of its size: the threshold stands this far above the
// largest block held, so that a block of exactly that size still comes from the heap.
constexpr long long kBlockBookkeepingBytes = kLargestThresholdBytes - kLargestHeldBlockBytes;
static_assert(kBlockBookkeepingBytes >= 4096);
// A page that closes frees its widgets over a few turns of the event loop (deferred deletes,
// animations ending): the release waits until they are done.
constexpr int kReleaseDelayMs = 2000;

std::atomic<int> releases{0};

} // namespace

void applyMemoryPolicy()
{
#if defined(__GLIBC__)
    static const bool applied = [] {
        if (std::getenv("MALLOC_MMAP_THRESHOLD_")) return false;
        // Setting it at all fixes it: the C library no longer moves it.
        return mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1;
    }();
    Q_UNUSED(applied);
#endif
}

void holdWindowSizedBlocks(long long bytes)
{
#if defined(__GLIBC__)
    if (std::getenv("MALLOC_MMAP_THRESHOLD_")) return;
    static long long held = 0;
    const long long wanted = qBound(0LL, bytes, kLargestHeldBlockBytes);
    if (wanted == held) return;
    if (wanted <= kLargeBlockBytes) {
        mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
        mallopt(M_TRIM_THRESHOLD, kDefaultTrimBytes);
        held = 0;
        releaseFreedMemorySoon();
        return;
    }
    // One block of that size freed at the top of a heap stays there for the next one.
    const int threshold = int(wanted + kBlockBookkeepingBytes);
    if (mallopt(M_MMAP_THRESHOLD, threshold) == 1) {
        mallopt(M_TRIM_THRESHOLD, threshold + kDefaultTrimBytes);
        held = wanted;
    }
#else
    Q_UNUSED(bytes);
#endif
}

void releaseFreedMemorySoon()
{
    auto* app = QCoreApplication::instance();
    if (!app) return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(app); // lives with the application
        timer->setSingleShot(true);
        timer->setInterval(kReleaseDelayMs);
        QObject::connect(timer, &QTimer::timeout, app, [] {
            // Walking the heaps takes a few milliseconds: not on the UI thread.
            QThreadPool::globalInstance()->start([] {
#if defined(__GLIBC__)
                malloc_trim(0);
#endif
                ++releases;
            });
        });
    }
    timer->start();
}

int freedMemoryReleases() { return releases.load(); }

} // namespace platform
