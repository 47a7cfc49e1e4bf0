#include "engine/platform/sdl/HeapWarmup.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace Kelm {

namespace {

const size_t kHugePage = 2u << 20;
// Blocks below this come from the heap, not from a mapping of their own (which
// would be fresh pages again, and given back when freed).
const int kMmapThreshold = 32 << 20;
// Freed memory at the heap's top is kept up to this.
const int kTrimThreshold = 64 << 20;

size_t PageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : 4096u;
}

}  // namespace

HeapWarmup::~HeapWarmup() { Finish(); }

void HeapWarmup::Start(size_t bytes) {
    if (mStarted || bytes == 0) return;
    mStarted = true;
    // A block at or above the threshold would get a mapping of its own.
    if (bytes >= static_cast<size_t>(kMmapThreshold)) bytes = static_cast<size_t>(kMmapThreshold) - kHugePage;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mBlock = static_cast<char*>(std::malloc(bytes));
    if (mBlock == nullptr) return;
    mBytes = bytes;
    mThread = std::thread(&HeapWarmup::Touch, this);
}

void HeapWarmup::Touch() {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(mBlock);
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + mBytes) & ~(kHugePage - 1);
    // Refused where huge pages are off or not offered: the pages are then small.
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    const size_t page = PageSize();
    volatile char* block = mBlock;
    size_t offset = 0;
    for (; offset < mBytes && !mStop.load(std::memory_order_relaxed); offset += page) block[offset] = 0;
    mTouched = offset < mBytes ? offset : mBytes;
}

void HeapWarmup::Wait() {
    if (mThread.joinable()) mThread.join();
}

void HeapWarmup::Finish() {
    mStarted = true;
    mStop = true;
    Wait();
    std::free(mBlock);
    mBlock = nullptr;
}

}  // namespace Kelm
