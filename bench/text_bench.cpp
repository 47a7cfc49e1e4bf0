// Formatting, number parsing and wide text are on every data file's path. Each
// is timed against the plain library way of doing the same work:
//
//   Format_*     a "%02d" name (FormatString) against snprintf into a buffer and
//                a std::string made from it
//   Float_*      "123.456" (StringToFloat) against std::from_chars
//   Utf8Wide_*   4 KB of ASCII text to wide text (Utf8ToWide) against widening
//                each byte, all a decoder can do for such text
//   InTurn_*     the same two, some hundreds of microseconds of calls a pass,
//                timed in turn (bench/InTurn.h): the printed ratios with their aims
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "bench/InTurn.h"
#include "bench/RatioReporter.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace {

const char kFormat[] = "_root.Panel.Level%02dStage%02d";
const std::string kNumber = "123.456";
const std::string kText(4096, 'a');
// Calls a pass: a pass takes some hundreds of microseconds (bench/InTurn.h).
const int kFormatCalls = 5000, kFloatCalls = 50000, kWideCalls = 100;

std::string OursFormat() { return Kelm::FormatString(kFormat, 3, 7); }
std::string PlainFormat() {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, kFormat, 3, 7);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

float OursFloat() {
    float out = 0;
    Kelm::StringToFloat(kNumber, out, 0.0f);
    return out;
}
float PlainFloat() {
    float out = 0;
    std::from_chars(kNumber.data(), kNumber.data() + kNumber.size(), out);
    return out;
}

std::wstring OursWide() { return Kelm::Utf8ToWide(kText); }
std::wstring PlainWide() {
    std::wstring out(kText.size(), L'\0');
    const unsigned char* const from = reinterpret_cast<const unsigned char*>(kText.data());
    for (size_t i = 0; i < kText.size(); ++i) out[i] = static_cast<wchar_t>(from[i]);
    return out;
}

template <class F>
void Loop(benchmark::State& state, F f) {
    for (auto _ : state) benchmark::DoNotOptimize(f());
}

void Format_Ours(benchmark::State& state) { Loop(state, OursFormat); }
void Format_Plain(benchmark::State& state) { Loop(state, PlainFormat); }
void Float_Ours(benchmark::State& state) { Loop(state, OursFloat); }
void Float_Plain(benchmark::State& state) { Loop(state, PlainFloat); }
void Utf8Wide_Ours(benchmark::State& state) {
    Loop(state, OursWide);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}
void Utf8Wide_Plain(benchmark::State& state) {
    Loop(state, PlainWide);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kText.size()));
}
BENCHMARK(Format_Ours);
BENCHMARK(Format_Plain);
BENCHMARK(Float_Ours);
BENCHMARK(Float_Plain);
BENCHMARK(Utf8Wide_Ours);
BENCHMARK(Utf8Wide_Plain);

// A pass: `calls` calls, each result kept from the optimiser.
template <class F>
auto Pass(F f, int calls) {
    return [f, calls] {
        for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(f());
    };
}

Kelm::bench::InTurnTimes gFormat, gFloat, gWide;

void InTurn_Format(benchmark::State& state) {
    Kelm::bench::TimeInTurn(state, gFormat, Pass(OursFormat, kFormatCalls), Pass(PlainFormat, kFormatCalls));
}
void InTurn_Float(benchmark::State& state) {
    Kelm::bench::TimeInTurn(state, gFloat, Pass(OursFloat, kFloatCalls), Pass(PlainFloat, kFloatCalls));
}
void InTurn_Utf8Wide(benchmark::State& state) {
    Kelm::bench::TimeInTurn(state, gWide, Pass(OursWide, kWideCalls), Pass(PlainWide, kWideCalls));
}
BENCHMARK(InTurn_Format);
BENCHMARK(InTurn_Float);
BENCHMARK(InTurn_Utf8Wide);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCPU time a call, timed in turn:\n");
    Kelm::bench::PrintInTurn("FormatString vs snprintf", gFormat, "<= 1.2", "ns", 1e9, kFormatCalls);
    Kelm::bench::PrintInTurn("StringToFloat vs std::from_chars", gFloat, "<= 1.2", "ns", 1e9, kFloatCalls);
    Kelm::bench::PrintInTurn("Utf8ToWide vs widening 4 KB of ASCII", gWide, "<= 1.5", "ns", 1e9, kWideCalls);
    std::printf("\nThe loops of their own, one after the other (the machine can change speed between them):\n");
    reporter.PrintRatio("FormatString vs snprintf", "Format_Ours", "Format_Plain", nullptr, "ns");
    reporter.PrintRatio("StringToFloat vs std::from_chars", "Float_Ours", "Float_Plain", nullptr, "ns");
    reporter.PrintRatio("Utf8ToWide vs widening 4 KB of ASCII", "Utf8Wide_Ours", "Utf8Wide_Plain", nullptr, "ns");
    return 0;
}
