#pragma once
// The thread's CPU time, and two passes timed in turn within one benchmark.
// This machine's processors change speed within seconds, so two loops of their
// own, one after the other, can each meet another speed; passes timed in turn,
// the order turned each iteration, meet the same speeds.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

namespace Kelm {
namespace bench {

// Seconds of the calling thread's CPU time: a busy machine's waits stay out.
// A read is a system call (about 1.5 us on this virtual machine, where the
// wall clock's is 30 ns), and a pass's time holds about one read's cost: a pass
// should take some hundreds of microseconds, or that cost flattens the ratio.
inline double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of wall time, for passes whose work other threads share (a software
// GL driver's rasteriser threads), which the calling thread's clock misses.
inline double WallSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each side's summed time over the pairs of the benchmark's last run.
struct InTurnTimes {
    double ours = 0, theirs = 0;
    int64_t pairs = 0;
};

// Each iteration times ours and theirs, each pass on its own and each just
// after an untimed pass of its own side (its settle), the order turned each
// time; one warm-up round of each side comes first. The settle stands in for
// the pass before in a loop of that side's own: a frame's cost depends on what
// the frame before left in the caches, and the other side's pass in between
// would leave them cold.
// The passes are timed by `clock` (the thread's CPU time unless given).
template <class SettleOurs, class Ours, class SettleTheirs, class Theirs>
void TimeInTurnSettled(benchmark::State& state, InTurnTimes& times, SettleOurs settleOurs, Ours ours,
                       SettleTheirs settleTheirs, Theirs theirs, double (*clock)() = ThreadSeconds) {
    const auto timed = [clock](auto& settle, auto& pass, double& seconds) {
        settle();
        const double start = clock();
        pass();
        seconds += clock() - start;
    };
    double warmUp = 0;
    timed(settleOurs, ours, warmUp);
    timed(settleTheirs, theirs, warmUp);
    times = InTurnTimes();
    for (auto _ : state) {
        if (times.pairs % 2 == 0) {
            timed(settleOurs, ours, times.ours);
            timed(settleTheirs, theirs, times.theirs);
        } else {
            timed(settleTheirs, theirs, times.theirs);
            timed(settleOurs, ours, times.ours);
        }
        ++times.pairs;
    }
}

// One warm-up pass of each side, then each iteration times ours and theirs,
// each pass on its own, the order turned each time. The passes keep their own
// results from the optimiser.
template <class Ours, class Theirs>
void TimeInTurn(benchmark::State& state, InTurnTimes& times, Ours ours, Theirs theirs,
                double (*clock)() = ThreadSeconds) {
    const auto none = [] {};
    TimeInTurnSettled(state, times, none, ours, none, theirs, clock);
}

// The ratio with its aim, after the table: "what  a unit vs b unit  ratio r
// (aim ...; n pairs)", each side's time a piece, where a pass holds `pieces`
// of them, in the unit counted `perSecond` times a second.
inline void PrintInTurn(const char* what, const InTurnTimes& t, const char* aim, const char* unit = "ms",
                        double perSecond = 1e3, int pieces = 1) {
    if (t.pairs <= 0 || t.theirs <= 0) return;
    const double each = perSecond / (static_cast<double>(t.pairs) * pieces);
    std::printf("%-44s %8.3f %s vs %8.3f %s  ratio %.2f  (aim %s; %lld pairs)\n", what, t.ours * each, unit,
                t.theirs * each, unit, t.ours / t.theirs, aim, static_cast<long long>(t.pairs));
}

}  // namespace bench
}  // namespace Kelm
