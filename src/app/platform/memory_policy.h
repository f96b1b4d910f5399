#pragma once

// How the process's memory goes back to the system over a long session. The C library keeps
// what was freed for reuse; a client that decodes pictures and opens and closes pages all evening
// would otherwise keep its largest moments resident long after they passed.
namespace platform {

// The largest window image whose blocks holdWindowSizedBlocks keeps in the heaps: the C library
// takes no threshold above 32 MiB, and a block's bookkeeping comes on top of its size.
inline constexpr long long kLargestHeldBlockBytes = 32LL * 1024 * 1024 - 64 * 1024;

// At start-up, before the first page: blocks of kLargeBlockBytes and more are mapped on their own
// and unmapped as soon as they are freed (pictures, frames, window contents), instead of the C
// library raising that threshold to the largest block freed so far and carving such blocks out
// of its heaps, where the holes they leave stay resident. A threshold given in the environment
// (MALLOC_MMAP_THRESHOLD_) is kept.
void applyMemoryPolicy();

// While a window composes its content with OpenGL, each of its flushes copies the window's whole
// image into a new block (the toolkit does). Under the policy above that block is a new mapping at
// every flush, whose pages the system must supply afresh: a window's worth of pages at every update
// of a label, and tens of milliseconds of each on a virtual machine. With `bytes` above zero
// (the largest such image, at most kLargestHeldBlockBytes), blocks up to that size come from the
// heaps, which keep one of them free for the next flush; with zero the policy is back, and what
// the heaps kept goes back to the system soon. Nothing changes where the environment set the
// threshold (MALLOC_MMAP_THRESHOLD_).
void holdWindowSizedBlocks(long long bytes);

// Hands what the process freed back to the system once things settle: calls within
// kReleaseDelayMs of each other make one release, on a worker thread. For the moments that
// free much at once: a page closed, a view left.
void releaseFreedMemorySoon();

// How many releases have run (tests and benchmarks).
int freedMemoryReleases();

} // namespace platform
