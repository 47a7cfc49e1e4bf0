#pragma once
// A console reporter that keeps each run's real time, so that a benchmark can
// print the ratio of its own way to a yardstick after the table. A repeated
// benchmark is kept by its median, under the run's own name.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mTimes[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    // "ours a ms vs raw b ms per frame  ratio a/b", with the aim when one is given.
    // The unit is the runs' own (milliseconds unless a benchmark sets another).
    void PrintRatio(const std::string& ours, const std::string& raw, const char* aim = nullptr,
                    const char* unit = "ms") const {
        const auto a = mTimes.find(ours), b = mTimes.find(raw);
        if (a == mTimes.end() || b == mTimes.end() || b->second <= 0) return;
        std::printf("%-34s %8.2f %s vs %8.2f %s per frame  ratio %.2f", ours.c_str(), a->second, unit, b->second,
                    unit, a->second / b->second);
        if (aim != nullptr) std::printf(" (aim %s)", aim);
        std::printf("\n");
    }

    // The same with a cost both sides share taken out of each first:
    // "ours a ms vs raw b ms above shared c ms  ratio (a-c)/(b-c)".
    void PrintRatioAbove(const std::string& ours, const std::string& raw, const std::string& shared,
                         const char* aim = nullptr, const char* unit = "ms") const {
        const auto a = mTimes.find(ours), b = mTimes.find(raw), c = mTimes.find(shared);
        if (a == mTimes.end() || b == mTimes.end() || c == mTimes.end() || b->second <= c->second) return;
        std::printf("%-34s %8.2f %s vs %8.2f %s above %.2f %s shared  ratio %.2f", ours.c_str(), a->second, unit,
                    b->second, unit, c->second, unit, (a->second - c->second) / (b->second - c->second));
        if (aim != nullptr) std::printf(" (aim %s)", aim);
        std::printf("\n");
    }

private:
    std::map<std::string, double> mTimes;
};

// The same kept from CPU time, the median when the benchmark repeats (else the
// single run's), labelled: "what a ms vs b ms  ratio a/b  (aim ...)".
class CpuRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // "Name", or "Name/arg" for a benchmark run with arguments.
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mTimes[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && mTimes.count(name) == 0)
                mTimes[name] = run.GetAdjustedCPUTime();
        }
    }
    // The kept time of a run, negative when there is none.
    double Time(const std::string& name) const {
        const auto it = mTimes.find(name);
        return it == mTimes.end() ? -1.0 : it->second;
    }
    // The unit is the runs' own (milliseconds unless a benchmark sets another).
    void PrintRatio(const char* what, const std::string& ours, const std::string& theirs,
                    const char* aim = nullptr, const char* unit = "ms") const {
        const auto a = mTimes.find(ours), b = mTimes.find(theirs);
        if (a == mTimes.end() || b == mTimes.end() || b->second <= 0) return;
        std::printf("%-44s %8.3f %s vs %8.3f %s  ratio %.2f", what, a->second, unit, b->second, unit,
                    a->second / b->second);
        if (aim != nullptr) std::printf("  (aim %s)", aim);
        std::printf("\n");
    }

private:
    std::map<std::string, double> mTimes;
};
