/*
 * Start notes the time, ElapsedMs measures from it and stores the result, and LastElapsedMs
 * returns that stored figure without reading the clock.
 */
#pragma once
// Millisecond stopwatch over the monotonic clock; times a background loading batch.
#include <chrono>

namespace Kelm {

class Stopwatch {
public:
    void Start() {
        mStart = Clock::now();
        mRunning = true;
    }
    double ElapsedMs() {
        mElapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - mStart).count();
        return mElapsedMs;
    }
    void Stop() {
        // A second Stop, or one before any Start, leaves the stored time as it was.
        if (!mRunning) return;
        ElapsedMs();
        mRunning = false;
    }
    bool IsRunning() const { return mRunning; }
    double LastElapsedMs() const { return mElapsedMs; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point mStart{};
    double mElapsedMs = 0.0;
    bool mRunning = false;
};

}  // namespace Kelm
