#include "engine/platform/sdl/HeapWarmup.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Kelm {
namespace {

// Whether every page inside [block, block + bytes) is in memory. Unused where
// the address sanitizer's allocator stands in for malloc (the test below skips).
[[maybe_unused]] bool AllPagesResident(const void* block, size_t bytes) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    if (last <= first) return true;
    std::vector<unsigned char> resident((last - first) / page);
    if (::mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) return false;
    for (unsigned char flags : resident)
        if ((flags & 1) == 0) return false;
    return true;
}

// What the driver allocates after the warm-up (a texture's storage, on the same
// thread) finds its pages there already: a block that got a mapping of its own
// would have been given back to the system by the free.
TEST(HeapWarmup, TheThreadsNextLargeBlocksFindTheirPagesInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps no heap of its own to warm";
#else
    HeapWarmup warmup;
    // Beyond the heap's limit: the block is made to fit under it.
    warmup.Start(64u << 20);
    warmup.Wait();
    EXPECT_EQ(warmup.GetTouchedBytes(), (32u << 20) - (2u << 20));
    warmup.Finish();

    const size_t sizes[] = {8u << 20, 3u << 20, 5u << 20};
    std::vector<void*> blocks;
    for (size_t bytes : sizes) {
        blocks.push_back(std::malloc(bytes));
        ASSERT_NE(blocks.back(), nullptr);
        EXPECT_TRUE(AllPagesResident(blocks.back(), bytes)) << bytes << " bytes";
    }
    for (void* block : blocks) std::free(block);
#endif
}

TEST(HeapWarmup, FinishStopsTheTouchingAndEachStepRunsOnce) {
    HeapWarmup idle;
    idle.Finish();  // never started: nothing to stop or free
    idle.Start(1u << 20);  // after a finish no warm-up starts
    idle.Wait();
    EXPECT_EQ(idle.GetTouchedBytes(), 0u);

    HeapWarmup none;
    none.Start(0);
    none.Wait();
    EXPECT_EQ(none.GetTouchedBytes(), 0u);

    HeapWarmup stopped;
    stopped.Start(16u << 20);
    stopped.Start(1u << 20);  // a second start makes no second block
    stopped.Finish();         // returns with what was touched so far
    EXPECT_LE(stopped.GetTouchedBytes(), 16u << 20);
    stopped.Finish();
}

}  // namespace
}  // namespace Kelm
