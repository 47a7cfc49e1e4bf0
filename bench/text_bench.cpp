// Formatting and number parsing are on every data file's path.
#include <benchmark/benchmark.h>

#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

static void BM_FormatString(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Kelm::FormatString("_root.Panel.Level%02dStage%02d", 3, 7));
}
BENCHMARK(BM_FormatString);

static void BM_StringToFloat(benchmark::State& state) {
    float out = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Kelm::StringToFloat("123.456", out, 0.0f));
}
BENCHMARK(BM_StringToFloat);

static void BM_Utf8ToWide(benchmark::State& state) {
    const std::string text(4096, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(Kelm::Utf8ToWide(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToWide);

BENCHMARK_MAIN();
