// Scene::Load of a generated 1 MB layout (clips, rectangles, typed values), the
// scene's teardown included, against a bare XMLParser pass over the same bytes;
// after the runs the ratio of the two is printed (the aim is 3 or less). Both
// run with the allocator keeping freed memory, as a running game's heap does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <unistd.h>

#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

// Every operator new is counted, so that a run can print how many allocations
// one load with its teardown makes (std::string, shared counts, vectors, maps).
namespace {
size_t gAllocations = 0;
}  // namespace

void* operator new(size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The pair above allocates with malloc, so these free with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

const std::string& LayoutFile() {
    static const std::string path = [] {
        // Named after the process: two runs at once must not write each other's layout.
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("kelm_scene_bench_" + std::to_string(getpid()) + ".xml"))
                                     .string();
        std::string text = "<?xml version=\"1.0\"?>\n<scene>\n<root>\n";
        // Panels in groups of 25, as a layout keeps them: no clip holds thousands
        // of children.
        for (int i = 0; text.size() < 1000000; ++i) {
            const std::string n = std::to_string(i);
            if (i % 25 == 0) text += (i > 0 ? "</clip>\n" : "") + std::string("<clip name=\"Group") + n + "\">\n";
            text += "<clip name=\"Panel" + n + "\" transx=\"" + n + "\" transy=\"12.5\" scale=\"1.5\" group=\"101\">\n"
                    "  <FilledRect name=\"Back\" width=\"200\" height=\"80\" color=\"0xC0203060\" align=\"left\"/>\n"
                    "  <int name=\"Count\" value=\"" + n + "\"/><float name=\"Speed\" value=\"2.75\"/>\n"
                    "  <string name=\"Title\" value=\"TEXT_" + n + "\"/>\n"
                    "</clip>\n";
        }
        text += "</clip>\n</root>\n<variables><struct name=\"S\" a=\"1\" b=\"L#B\"/></variables>\n</scene>\n";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

double gSceneSeconds = 0, gParserSeconds = 0;
int64_t gSceneRuns = 0, gParserRuns = 0;
size_t gLoadAllocations = 0, gLoadClips = 0;

size_t CountClips(const Kelm::Clip& clip) {
    size_t n = 1;
    for (const Kelm::Clip::Ptr& child : clip.GetChildren()) n += CountClips(*child);
    return n;
}

// The thread's CPU time: a busy machine's waits stay out of both sides.
double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(double start) { return CpuSeconds() - start; }

void BM_SceneLoad(benchmark::State& state) {
    const std::string& file = LayoutFile();
    for (auto _ : state) {
        const double start = CpuSeconds();
        {
            // The scene is let go inside the timing: its teardown is part of the cost.
            const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
            if (!scene->Load(file)) state.SkipWithError("the layout did not load");
        }
        gSceneSeconds += Seconds(start);
        ++gSceneRuns;
    }
    // One more load outside the timing, counted.
    const size_t before = gAllocations;
    {
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        scene->Load(file);
        gLoadClips = CountClips(*scene->GetRoot());
    }
    gLoadAllocations = gAllocations - before;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_XmlParserPass(benchmark::State& state) {
    const std::string& file = LayoutFile();
    for (auto _ : state) {
        const double start = CpuSeconds();
        Kelm::XMLParser parser;
        if (!parser.OpenFile(file, 1, true)) state.SkipWithError("cannot open the layout");
        Kelm::XMLElement element;
        int items = 0;
        while (parser.NextElement(element)) ++items;
        benchmark::DoNotOptimize(items);
        gParserSeconds += Seconds(start);
        ++gParserRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_XmlParserPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSceneRuns > 0 && gParserRuns > 0)
        std::printf("Scene::Load / XMLParser pass, CPU time: %.2f (aim: 3 or less)\n",
                    (gSceneSeconds / gSceneRuns) / (gParserSeconds / gParserRuns));
    if (gLoadClips > 0)
        std::printf("One load: %zu clips, %zu allocations (%.1f a clip), %.2f ms a 1,000 clips\n", gLoadClips,
                    gLoadAllocations, static_cast<double>(gLoadAllocations) / static_cast<double>(gLoadClips),
                    1000.0 * (gSceneSeconds / gSceneRuns) * 1000.0 / static_cast<double>(gLoadClips));
    std::remove(LayoutFile().c_str());
    return 0;
}
