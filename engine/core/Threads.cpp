#include "engine/core/Threads.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <chrono>
#include <system_error>

namespace Kelm {

int32_t AtomicExchange(std::atomic<int32_t>& target, int32_t value) { return target.exchange(value); }

int32_t AtomicCompareExchange(std::atomic<int32_t>& target, int32_t comparand, int32_t exchange) {
    int32_t expected = comparand;
    target.compare_exchange_strong(expected, exchange);
    return expected;  // the old value whether or not it was exchanged
}

int MapThreadPriority(int level) {
    if (level < -2) return -15;
    if (level > 2) return 2;
    return level;
}

namespace {

// Shared by the starter and the thread, so neither can free it under the other.
struct StartRecord {
    ThreadFunction function = nullptr;
    intptr_t argument = 0;
    int priority = 0;
    std::atomic<bool> started{false};
};

#ifdef _WIN32
// The levels are Windows' own thread priorities.
void ApplyPriority(int windowsPriority) {
    if (windowsPriority != 0) (void)SetThreadPriority(GetCurrentThread(), windowsPriority);
}
#else
// Linux threads have their own nice value. Raising priority needs privileges we
// usually lack; that failure is ignored, as the priority is only a hint.
void ApplyPriority(int windowsPriority) {
    int nice = 0;
    switch (windowsPriority) {
        case -15: nice = 19; break;
        case -2: nice = 10; break;
        case -1: nice = 5; break;
        case 1: nice = -5; break;
        case 2: nice = -10; break;
        default: nice = 0; break;
    }
    if (nice == 0) return;
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}
#endif

void ThreadTrampoline(std::shared_ptr<StartRecord> record) {
    ApplyPriority(record->priority);
    record->started.store(true);
    record->function(record->argument);
}

}  // namespace

std::unique_ptr<ThreadHandle> StartThread(ThreadFunction function, intptr_t argument, int priorityLevel) {
    auto record = std::make_shared<StartRecord>();
    record->function = function;
    record->argument = argument;
    record->priority = MapThreadPriority(priorityLevel);
    std::thread thread;
    try {
        thread = std::thread(ThreadTrampoline, record);
    } catch (const std::system_error&) {
        return nullptr;
    }
    while (!record->started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::make_unique<ThreadHandle>(std::move(thread));
}

bool StartThreadChecked(ThreadFunction function, intptr_t argument, int priorityLevel) {
    return StartThread(function, argument, priorityLevel) != nullptr;
}

void SleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}

}  // namespace Kelm
