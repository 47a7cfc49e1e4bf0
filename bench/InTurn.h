#pragma once
// The thread's CPU time, and two passes timed in turn within one benchmark.
// This machine's processors change speed within seconds, so two loops of their
// own, one after the other, can each meet another speed; passes timed in turn,
// the order turned each iteration, meet the same speeds.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>

namespace Kelm {
namespace bench {

// Seconds of the calling thread's CPU time: a busy machine's waits stay out.
inline double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each side's summed time over the pairs of the benchmark's last run.
struct InTurnTimes {
    double ours = 0, theirs = 0;
    int64_t pairs = 0;
};

// One warm-up pass of each side, then each iteration times ours and theirs,
// each pass on its own, the order turned each time. The passes keep their own
// results from the optimiser.
template <class Ours, class Theirs>
void TimeInTurn(benchmark::State& state, InTurnTimes& times, Ours ours, Theirs theirs) {
    const auto timed = [](auto& pass, double& seconds) {
        const double start = ThreadSeconds();
        pass();
        seconds += ThreadSeconds() - start;
    };
    double warmUp = 0;
    timed(ours, warmUp);
    timed(theirs, warmUp);
    times = InTurnTimes();
    for (auto _ : state) {
        if (times.pairs % 2 == 0) {
            timed(ours, times.ours);
            timed(theirs, times.theirs);
        } else {
            timed(theirs, times.theirs);
            timed(ours, times.ours);
        }
        ++times.pairs;
    }
}

}  // namespace bench
}  // namespace Kelm
