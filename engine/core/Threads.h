#pragma once
// The few threading primitives the engine needs: a recursive lock, two atomic
// operations and a thread start that returns only once the new thread runs.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Kelm {

// Recursive for the thread that holds it.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mMutex.lock(); }
    void Leave() { mMutex.unlock(); }
    bool TryEnter() { return mMutex.try_lock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a critical section for the lifetime of the scope.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& lock) : mLock(lock) { mLock.Enter(); }
    ~ScopedLock() { mLock.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& mLock;
};

// Both return the old value. With comparand and exchange equal the compare-exchange
// is an atomic read.
int32_t AtomicExchange(std::atomic<int32_t>& target, int32_t value);
int32_t AtomicCompareExchange(std::atomic<int32_t>& target, int32_t comparand, int32_t exchange);

using ThreadFunction = void (*)(intptr_t argument);

// A started thread. Dropping the handle lets the thread run on (detached).
class ThreadHandle {
public:
    explicit ThreadHandle(std::thread thread) : mThread(std::move(thread)) {}
    ~ThreadHandle() {
        if (mThread.joinable()) mThread.detach();
    }
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    void Join() {
        if (mThread.joinable()) mThread.join();
    }

private:
    std::thread mThread;
};

// Engine priority levels: below -2 idle, -2 lowest, -1 below normal, 0 normal,
// 1 above normal, 2 and above highest. Returns the Windows-style priority value
// (-15, -2, -1, 0, 1, 2) that the level stands for.
int MapThreadPriority(int level);

// Starts function(argument) on a new thread with the given priority level (applied
// best-effort) and returns once the thread has begun; null when no thread could be
// made.
std::unique_ptr<ThreadHandle> StartThread(ThreadFunction function, intptr_t argument, int priorityLevel);
// The same, letting the thread run on; true when a thread was made.
bool StartThreadChecked(ThreadFunction function, intptr_t argument, int priorityLevel);

// Sleeps the calling thread; a negative time sleeps not at all.
void SleepMs(int milliseconds);

// Kept for callers that ask; there is no Windows 9x here.
inline bool IsNotWindows9x() { return true; }

}  // namespace Kelm
