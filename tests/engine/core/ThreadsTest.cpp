/*
 * Checks the thread helpers: priority mapping, atomic operations, starting threads and the
 * recursive lock. The threads started here report through the shared counter gRan, which the
 * starting test resets first and reads after joining or polling.
 */
#include "engine/core/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Kelm {
namespace {

// Levels from -2 to 2 map to themselves, lower ones drop to -15 and higher ones are held at 2.
TEST(Threads, PriorityMapping) {
    struct Row {
        int level, priority;
    } rows[] = {{-7, -15}, {-3, -15}, {-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}, {5, 2}};
    for (const Row& r : rows) EXPECT_EQ(MapThreadPriority(r.level), r.priority) << r.level;
}

TEST(Threads, AtomicOperationsReturnOldValue) {
    std::atomic<int32_t> x{5};
    // The expected value comes before the new one. Here 0 does not match 5, so nothing is stored.
    EXPECT_EQ(AtomicCompareExchange(x, 0, 0), 5);  // an atomic read
    EXPECT_EQ(x.load(), 5);
    EXPECT_EQ(AtomicCompareExchange(x, 5, 1), 5);
    EXPECT_EQ(x.load(), 1);
    EXPECT_EQ(AtomicExchange(x, 9), 1);
    EXPECT_EQ(x.load(), 9);
}

std::atomic<int> gRan{0};
void ReturnAtOnce(intptr_t argument) { gRan.fetch_add(static_cast<int>(argument)); }

TEST(Threads, ThreadThatEndsAtOnceStillLetsTheStarterReturn) {
    // Many short threads: the start record must outlive both the thread and the
    // starter's wait (checked by the sanitizer build).
    gRan = 0;
    for (int i = 0; i < 50; ++i) {
        auto handle = StartThread(ReturnAtOnce, 1, i % 2 ? 2 : -3);
        ASSERT_NE(handle, nullptr);
        handle->Join();
    }
    EXPECT_EQ(gRan.load(), 50);
    EXPECT_TRUE(StartThreadChecked(ReturnAtOnce, 100, 0));
    // StartThreadChecked gives back no handle to join, so the test polls, with a bound that keeps
    // a lost thread from hanging it.
    for (int i = 0; i < 1000 && gRan.load() < 150; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(gRan.load(), 150);
}

TEST(Threads, CriticalSectionIsRecursiveAndExclusive) {
    CriticalSection lock;
    lock.Enter();
    lock.Enter();  // the holder may enter again
    std::atomic<bool> otherGotIn{false};
    // The attempt needs another thread, because the holder would simply be let in again.
    std::thread other([&] {
        otherGotIn = lock.TryEnter();
        if (otherGotIn) lock.Leave();
    });
    other.join();
    EXPECT_FALSE(otherGotIn.load());
    // One Leave for each Enter: with one missing, the two threads below would wait forever.
    lock.Leave();
    lock.Leave();
    // A plain int on purpose, since only the lock keeps the two threads from losing increments.
    int counter = 0;
    auto add = [&] {
        for (int i = 0; i < 10000; ++i) {
            ScopedLock hold(lock);
            ++counter;
        }
    };
    std::thread a(add), b(add);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}

}  // namespace
}  // namespace Kelm
