// Scene::Load of a generated 1 MB layout (clips, rectangles, typed values), the
// scene's teardown included, against its floor: a bare XMLParser pass over the
// same bytes plus the layout's clips made and let go through the scene's own
// calls with nothing read, what a load would cost if reading each element's
// kind and properties took no time at all. The ratio to the floor is printed
// after the runs (the aim is 1.3 or less), from a benchmark that times the two
// in turn, and beside it the ratio to the bare pass. All run with the allocator
// keeping freed memory, as a running game's heap does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include <unistd.h>

#include "bench/InTurn.h"
#include "engine/core/Color.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"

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

// Panels the layout holds, set when it is written.
int gLayoutPanels = 0;

// A folder of the run's own (two runs at once must not write each other's
// layout), removed at the end.
const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelm_scene_bench_XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr) {
            std::perror("scene load bench: mkdtemp");
            std::exit(1);
        }
        return pattern;
    }();
    return folder;
}

const std::string& LayoutFile() {
    static const std::string path = [] {
        const std::string file = ScratchFolder() + "/layout.xml";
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
            gLayoutPanels = i + 1;
        }
        text += "</clip>\n</root>\n<variables><struct name=\"S\" a=\"1\" b=\"L#B\"/></variables>\n</scene>\n";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

double gSceneSeconds = 0, gParserSeconds = 0, gClipsSeconds = 0;
int64_t gSceneRuns = 0, gParserRuns = 0, gClipsRuns = 0;
size_t gLoadAllocations = 0, gLoadClips = 0, gAloneClips = 0;

size_t CountClips(const Kelm::Clip& clip) {
    size_t n = 1;
    for (const Kelm::Clip::Ptr& child : clip.GetChildren()) n += CountClips(*child);
    return n;
}

// What a tree's clips hold that the layout sets (names, visibility, groups,
// places, colours, the boxes' contents), a line a clip: the floor must make
// the load's clips, or its time would not be the load's floor.
void Describe(const Kelm::Clip& clip, std::string& out) {
    const Kelm::Color c = clip.GetColor();
    const Kelm::KelmVector2 t = clip.GetTranslation();
    char line[256];
    std::snprintf(line, sizeof line, "%s %d %d %a %a %d %d %d %d %d", clip.GetName().c_str(), clip.IsVisible(),
                  clip.GetGroup(), t.x, t.y, c.mRed, c.mGreen, c.mBlue, c.mAlpha, clip.GetChildCount());
    out += line;
    const Kelm::TClipContent* content = clip.GetContent().get();
    if (const auto* rect = dynamic_cast<const Kelm::TRectRenderable*>(content)) {
        const Kelm::Color& b = rect->GetBaseColor();
        std::snprintf(line, sizeof line, " box %a %a %d %d %d %d %d", rect->GetWidth(), rect->GetHeight(),
                      rect->IsVisible(), b.mRed, b.mGreen, b.mBlue, b.mAlpha);
        out += line;
    } else if (content != nullptr) {
        out += " ";
        out += typeid(*content).name();
    }
    out += "\n";
    for (const Kelm::Clip::Ptr& child : clip.GetChildren()) Describe(*child, out);
}

std::string gLoadedClips, gFloorClips;

using Kelm::bench::ThreadSeconds;

double Seconds(double start) { return ThreadSeconds() - start; }

void BM_SceneLoad(benchmark::State& state) {
    const std::string& file = LayoutFile();
    // One load outside the timing, counted; it also warms the heap, so that a
    // repetition of a single iteration (a loaded machine, interleaved runs) does
    // not time the first touches of fresh memory.
    const size_t before = gAllocations;
    size_t described = 0;  // the check's own, not the load's
    {
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        scene->Load(file);
        gLoadClips = CountClips(*scene->GetRoot());
        // Once: the benchmark's function runs again for each repetition.
        const size_t describing = gAllocations;
        if (gLoadedClips.empty()) Describe(*scene->GetRoot(), gLoadedClips);
        described = gAllocations - describing;
    }
    gLoadAllocations = gAllocations - before - described;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        {
            // The scene is let go inside the timing: its teardown is part of the cost.
            const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
            if (!scene->Load(file)) state.SkipWithError("the layout did not load");
        }
        gSceneSeconds += Seconds(start);
        ++gSceneRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// The layout's names, made once outside any timing: the load reads its names
// from the file's bytes, which the bare pass already pays for.
struct FloorNames {
    std::vector<std::string> groups, panels, titles;
};

const FloorNames& LayoutNames() {
    static const FloorNames names = [] {
        LayoutFile();
        FloorNames n;
        for (int i = 0; i < gLayoutPanels; ++i) {
            n.groups.push_back("Group" + std::to_string(i));
            n.panels.push_back("Panel" + std::to_string(i));
            n.titles.push_back("TEXT_" + std::to_string(i));
        }
        return n;
    }();
    return names;
}

// The layout's clips as its load leaves them (names, places, groups, colours,
// contents from the load's arena, children handed to their lists), made through
// the scene's calls without any file. The run ends with an error when they
// differ from a load's (see Describe). As the load does: a panel's children and
// the panel itself go to their lists unpushed, each group's subtree is pushed
// once as it is placed.
void MakeFloorClips(const boost::shared_ptr<Kelm::Scene>& scene) {
    const FloorNames& names = LayoutNames();
    const int panels = gLayoutPanels;
    const Kelm::Color boxColor(0xC0203060u);
    const Kelm::ClipArena::LoadScope arena;
    const auto addValue = [&](Kelm::Clip& panel, const char* name, boost::shared_ptr<Kelm::TClipContent> content) {
        Kelm::Clip::Ptr value = scene->NewClip(name);
        value->SetVisible(false);
        value->SetContentUnpushed(std::move(content));
        panel.AttachChildUnpushed(std::move(value));
    };
    Kelm::Clip::Ptr root = scene->NewClip("_root");
    scene->SetRootClip(root);
    Kelm::Clip::Ptr group;
    for (int i = 0; i < panels; ++i) {
        if (i % 25 == 0) {
            if (group) root->AttachChild(std::move(group));
            group = scene->NewClip(names.groups[i].c_str());
        }
        Kelm::Clip::Ptr panel = scene->NewClip(names.panels[i].c_str());
        panel->Place(Kelm::KelmVector2(1.0f, 1.0f), Kelm::KelmVector2(1.5f, 1.5f), 0.0f,
                     Kelm::KelmVector2(static_cast<float>(i), 12.5f));
        panel->SetGroup(5);  // "101", a mask read as binary
        Kelm::Clip::Ptr back = scene->NewClip("Back");
        // As the box reader leaves it: the colour is the rectangle's own,
        // and "align" left moves the clip by half the box's width.
        boost::shared_ptr<Kelm::TRectRenderable> rect = Kelm::MakeInLoadArena<Kelm::TRectRenderable>(200.0f, 80.0f);
        rect->SetBaseColor(boxColor);
        back->SetTranslation(100.0f, 0.0f);
        back->SetContentUnpushed(std::move(rect));
        panel->AttachChildUnpushed(std::move(back));
        addValue(*panel, "Count", Kelm::MakeInLoadArena<Kelm::TClipVar>(i));
        addValue(*panel, "Speed", Kelm::MakeInLoadArena<Kelm::TClipVar>(2.75f));
        addValue(*panel, "Title", Kelm::MakeInLoadArena<Kelm::TClipVar>(names.titles[i]));
        group->AttachChildUnpushed(std::move(panel));
    }
    if (group) root->AttachChild(std::move(group));
}

// The floor's clips made and let go with their scene.
void BM_ClipsAlone(benchmark::State& state) {
    {
        // Counted outside the timing, and a warm-up as above.
        const boost::shared_ptr<Kelm::Scene> counted = Kelm::Scene::Create();
        MakeFloorClips(counted);
        gAloneClips = CountClips(*counted->GetRoot());
        if (gFloorClips.empty()) Describe(*counted->GetRoot(), gFloorClips);
    }
    for (auto _ : state) {
        const double start = ThreadSeconds();
        MakeFloorClips(Kelm::Scene::Create());
        gClipsSeconds += Seconds(start);
        ++gClipsRuns;
    }
}
BENCHMARK(BM_ClipsAlone)->Unit(benchmark::kMillisecond);

int ParseLayout(const std::string& file) {
    Kelm::XMLParser parser;
    if (!parser.OpenFile(file, 1, true)) return -1;
    Kelm::XMLElement element;
    int items = 0;
    while (parser.NextElement(element)) ++items;
    return items;
}

void BM_XmlParserPass(benchmark::State& state) {
    const std::string& file = LayoutFile();
    ParseLayout(file);  // a warm-up, as above
    for (auto _ : state) {
        const double start = ThreadSeconds();
        const int items = ParseLayout(file);
        if (items < 0) state.SkipWithError("cannot open the layout");
        benchmark::DoNotOptimize(items);
        gParserSeconds += Seconds(start);
        ++gParserRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_XmlParserPass)->Unit(benchmark::kMillisecond);

// The ratio's own run: each iteration times a load and its floor (a bare pass
// and then the floor's clips, timed as one, as a load's own parse and clips
// are), the order turned each time, so that both sides are measured the same
// way and a change in the machine's speed during the run (this machine's
// processors change state within seconds) falls on both alike. From the three
// benchmarks above, each in a loop of its own one after another, the ratio
// swung with when the change came (1.28-1.83 in five runs of one build within
// minutes), and it adds two halves each measured hot in its own loop, which a
// floor that does both never is.
Kelm::bench::InTurnTimes gLoadBesideFloor;

void BM_LoadBesideFloor(benchmark::State& state) {
    const std::string& file = LayoutFile();
    LayoutNames();
    {
        const boost::shared_ptr<Kelm::Scene> counted = Kelm::Scene::Create();
        MakeFloorClips(counted);
        gAloneClips = CountClips(*counted->GetRoot());
    }
    const auto load = [&] {
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        if (!scene->Load(file)) state.SkipWithError("the layout did not load");
    };
    const auto floor = [&] {
        const int items = ParseLayout(file);
        if (items < 0) state.SkipWithError("cannot open the layout");
        benchmark::DoNotOptimize(items);
        MakeFloorClips(Kelm::Scene::Create());
    };
    Kelm::bench::TimeInTurn(state, gLoadBesideFloor, load, floor);
}
BENCHMARK(BM_LoadBesideFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Kelm::bench::InTurnTimes& pair = gLoadBesideFloor;
    if (pair.pairs > 0) {
        std::printf("Scene::Load / (XMLParser pass + the same clips made and let go, nothing read), CPU time, the two "
                    "timed in turn: %.2f (aim: 1.3 or less; %zu clips; %.3f ms against %.3f ms)\n",
                    pair.ours / pair.theirs, gAloneClips, 1000.0 * pair.ours / pair.pairs,
                    1000.0 * pair.theirs / pair.pairs);
    }
    if (gSceneRuns > 0 && gParserRuns > 0 && gClipsRuns > 0) {
        const double load = gSceneSeconds / gSceneRuns, parse = gParserSeconds / gParserRuns;
        const double floor = parse + gClipsSeconds / gClipsRuns;
        std::printf("From the three benchmarks' own runs, one after another: Scene::Load / the floor %.2f, Scene::Load / "
                    "XMLParser pass %.2f (the floor alone: %.2f)\n",
                    load / floor, load / parse, floor / parse);
    }
    if (gLoadClips > 0)
        std::printf("One load: %zu clips, %zu allocations (%.1f a clip), %.2f ms a 1,000 clips\n", gLoadClips,
                    gLoadAllocations, static_cast<double>(gLoadAllocations) / static_cast<double>(gLoadClips),
                    1000.0 * (gSceneSeconds / gSceneRuns) * 1000.0 / static_cast<double>(gLoadClips));
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
    if (!gLoadedClips.empty() && !gFloorClips.empty() && gLoadedClips != gFloorClips) {
        // The first line that differs, from each side.
        size_t line = 0;
        while (gLoadedClips.compare(line, gLoadedClips.find('\n', line) - line + 1, gFloorClips, line,
                                    gFloorClips.find('\n', line) - line + 1) == 0)
            line = gLoadedClips.find('\n', line) + 1;
        std::printf("The floor's clips are not the load's: from \"%s\" (the load) against \"%s\" (the floor)\n",
                    gLoadedClips.substr(line, gLoadedClips.find('\n', line) - line).c_str(),
                    gFloorClips.substr(line, gFloorClips.find('\n', line) - line).c_str());
        return 1;
    }
    return 0;
}
