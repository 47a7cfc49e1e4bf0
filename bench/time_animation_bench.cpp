// Animated layouts: N clips, each an "Animation" clip whose timeline slides its
// object in with position and opacity keys and loops through a named frame,
// updated and drawn every frame through the null renderer. Beside it, a hand
// loop that interpolates the same keys over a flat array and hands the same
// matrices and colours to the same drawing call. The ratios are printed at the
// end, and how a clip's cost at 8,000 clips compares with its cost at 500 (the
// aim: flat, the whole tree no longer in the caches).
//
//   Animation_Clips/N     Scene::Update + Scene::Draw over the clip trees
//   Animation_HandLoop/N  the same keys and draws from flat arrays
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "bench/RatioReporter.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/shell/System.h"

namespace {

using namespace Kelm;

const float kStep = TTimeAnimation::kFramePeriod;
const int kSlideEnd = 60;
const int kLoopEnd = 120;
const float kSize = 32.0f;

// A 32 x 32 rectangle in the colour its clip gives it.
class BenchRect : public TUpdatable {
public:
    TClipContent* Clone() override { return new BenchRect(*this); }
    void SetColor(const Color& c) override { mColor = c; }
    void Render(Graphics* g, const KelmMatrix3& m) override {
        g->SetColor(mColor);
        g->FillRectTransformed(m, kSize, kSize);
    }

private:
    Color mColor;
};

struct Platform {
    System system;
    Platform() {
        system.mRenderer = boost::make_shared<NullRenderer>();
        System::SetInstance(&system);
    }
    ~Platform() { System::SetInstance(nullptr); }
};

float HomeX(int i) { return static_cast<float>(i % 50) * 20.0f; }
float HomeY(int i) { return static_cast<float>(i / 50) * 15.0f; }

KeyFrame Key(int time, float x, float y, float opacity) {
    KeyFrame k;
    k.time = time;
    k.position = KelmVector2(x, y);
    k.opacity = float(opacity);
    return k;
}

void Animation_Clips(benchmark::State& state) {
    Platform platform;
    const int n = static_cast<int>(state.range(0));
    const boost::shared_ptr<Scene> scene = Scene::Create();
    for (int i = 0; i < n; ++i) {
        const Clip::Ptr owner = scene->GetRoot()->AddChild(boost::shared_ptr<TClipContent>(), "A" + std::to_string(i));
        owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Btn")
            ->AddChild(boost::make_shared<BenchRect>(), "Btn");
        const boost::shared_ptr<TTimeAnimation> anim = boost::make_shared<TTimeAnimation>();
        anim->SetOwner(owner);
        Timeline t;
        t.name = "Btn";
        t.keys = {Key(0, HomeX(i), -100.0f, 0.0f), Key(kSlideEnd, HomeX(i), HomeY(i), 1.0f),
                  Key(kLoopEnd, HomeX(i), HomeY(i), 1.0f)};
        anim->AddTimeline(t);
        NamedFrame start, loop;
        start.name = "start";
        start.frame = 0;
        start.command = NamedFrame::kPlay;
        loop.name = "loop";
        loop.frame = kLoopEnd;
        loop.command = NamedFrame::kGoto;
        loop.params = "start";
        anim->AddNamedFrame(start);
        anim->AddNamedFrame(loop);
        owner->SetContent(anim);
    }
    Graphics g;
    for (auto _ : state) {
        scene->Update(kStep * 1.001f);
        scene->Draw(&g);
    }
}

// The same keys as flat arrays.
struct FlatClip {
    float x0, y0, a0, x1, y1, a1;
};

void Animation_HandLoop(benchmark::State& state) {
    Platform platform;
    const int n = static_cast<int>(state.range(0));
    std::vector<FlatClip> clips(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) clips[static_cast<size_t>(i)] = {HomeX(i), -100.0f, 0.0f, HomeX(i), HomeY(i), 1.0f};
    std::vector<Color> colors(static_cast<size_t>(n));
    KelmMatrix3 root;  // the root clip's world matrix
    Graphics g;
    int frame = 0;
    for (auto _ : state) {
        const float t = frame < kSlideEnd ? static_cast<float>(frame) / (kSlideEnd - 1) : 1.0f;
        for (size_t i = 0; i < clips.size(); ++i) {
            const FlatClip& c = clips[i];
            KelmMatrix3 pivot, pivotWorld, world, combined;
            pivot.SetTranslationMatrix(c.x0 + (c.x1 - c.x0) * t, c.y0 + (c.y1 - c.y0) * t);
            pivot.Multiply(pivotWorld, root);
            KelmMatrix3 target;  // the object's own offset from the pivot
            target.Multiply(world, pivotWorld);
            world.Multiply(combined, KelmMatrix3());
            colors[i] = Color(255, 255, 255, static_cast<int>((c.a0 + (c.a1 - c.a0) * t) * 255.0f));
            g.SetColor(colors[i]);
            g.FillRectTransformed(combined, kSize, kSize);
        }
        frame = frame == kLoopEnd ? 1 : frame + 1;
    }
}

const int kCounts[] = {500, 2000, 8000};

void Counts(benchmark::internal::Benchmark* b) {
    for (int n : kCounts) b->Arg(n);
}

// Three runs each; the ratios compare medians of CPU time, which a busy machine
// disturbs less than wall time (both sides run on one thread).
BENCHMARK(Animation_Clips)->Apply(Counts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(Animation_HandLoop)->Apply(Counts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nAnimated clips vs a hand loop over flat keys, CPU time, medians:\n");
    for (int n : kCounts) {
        const std::string arg = "/" + std::to_string(n);
        reporter.PrintRatio(("Animation_Clips" + arg).c_str(), "Animation_Clips" + arg, "Animation_HandLoop" + arg,
                            n == 8000 ? "<= 8" : nullptr);
    }
    // The cost a clip should not grow with the count of clips.
    const double fewest = reporter.Time("Animation_Clips/500"), most = reporter.Time("Animation_Clips/8000");
    if (fewest > 0 && most > 0)
        std::printf("%-44s %8.3f us vs %8.3f us  ratio %.2f  (aim <= 1.1)\n", "A clip's cost, 8,000 clips vs 500",
                    most * 1000.0 / 8000, fewest * 1000.0 / 500, (most / 8000) / (fewest / 500));
    return 0;
}
