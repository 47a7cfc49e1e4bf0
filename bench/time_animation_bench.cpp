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
//   InTurn_ClipCost       a frame of 8,000 clips and 16 frames of 500, timed in
//                         turn (bench/InTurn.h): the cost ratio with its aim
//   InTurn_HandLoop       a frame of 8,000 clips and the hand loop's, in turn
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "bench/InTurn.h"
#include "bench/RatioReporter.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipArena.h"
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

// n animated objects in a scene of their own, made as a scene load makes
// them: the clips, their lists, their contents and the animations' keys in
// the load's arena, in order. (Made one by one on a heap that earlier scenes
// have used, an object's pieces land wherever the free lists put them, and a
// clip's cost at 8,000 then follows that history more than the engine.)
boost::shared_ptr<Scene> AnimatedScene(int n) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const ClipArena::LoadScope load;
    for (int i = 0; i < n; ++i) {
        const Clip::Ptr owner = scene->GetRoot()->AddChild(boost::shared_ptr<TClipContent>(), "A" + std::to_string(i));
        owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Btn")->AddChild(MakeInLoadArena<BenchRect>(), "Btn");
        const boost::shared_ptr<TTimeAnimation> anim = MakeInLoadArena<TTimeAnimation>();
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
    return scene;
}

void ClipsFrame(Scene& scene, Graphics& g) {
    scene.Update(kStep * 1.001f);
    scene.Draw(&g);
}

void Animation_Clips(benchmark::State& state) {
    Platform platform;
    const boost::shared_ptr<Scene> scene = AnimatedScene(static_cast<int>(state.range(0)));
    Graphics g;
    for (auto _ : state) ClipsFrame(*scene, g);
}

// The same keys as flat arrays.
struct FlatClip {
    float x0, y0, a0, x1, y1, a1;
};

class HandLoop {
public:
    explicit HandLoop(int n) : mClips(static_cast<size_t>(n)), mColors(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i)
            mClips[static_cast<size_t>(i)] = {HomeX(i), -100.0f, 0.0f, HomeX(i), HomeY(i), 1.0f};
    }

    void Frame(Graphics& g) {
        const float t = mFrame < kSlideEnd ? static_cast<float>(mFrame) / (kSlideEnd - 1) : 1.0f;
        for (size_t i = 0; i < mClips.size(); ++i) {
            const FlatClip& c = mClips[i];
            KelmMatrix3 pivot, pivotWorld, world, combined;
            pivot.SetTranslationMatrix(c.x0 + (c.x1 - c.x0) * t, c.y0 + (c.y1 - c.y0) * t);
            pivot.Multiply(pivotWorld, mRoot);
            KelmMatrix3 target;  // the object's own offset from the pivot
            target.Multiply(world, pivotWorld);
            world.Multiply(combined, KelmMatrix3());
            mColors[i] = Color(255, 255, 255, static_cast<int>((c.a0 + (c.a1 - c.a0) * t) * 255.0f));
            g.SetColor(mColors[i]);
            g.FillRectTransformed(combined, kSize, kSize);
        }
        mFrame = mFrame == kLoopEnd ? 1 : mFrame + 1;
    }

private:
    std::vector<FlatClip> mClips;
    std::vector<Color> mColors;
    KelmMatrix3 mRoot;  // the root clip's world matrix
    int mFrame = 0;
};

void Animation_HandLoop(benchmark::State& state) {
    Platform platform;
    HandLoop loop(static_cast<int>(state.range(0)));
    Graphics g;
    for (auto _ : state) loop.Frame(g);
}

const int kCounts[] = {500, 2000, 8000};

void Counts(benchmark::internal::Benchmark* b) {
    for (int n : kCounts) b->Arg(n);
}

// Three runs each; the ratios compare medians of CPU time, which a busy machine
// disturbs less than wall time (both sides run on one thread).
BENCHMARK(Animation_Clips)->Apply(Counts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(Animation_HandLoop)->Apply(Counts)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The printed aims come from passes timed in turn: this machine's processors
// change speed within seconds, and the loops above, one after the other, gave
// the cost ratio anywhere from 1.04 to 1.17 for the same build within minutes.
// Each timed frame follows an untimed frame of its own scene, as in its own
// loop (the 500 clips' frame finds the lines its frame before left in the
// caches; the 8,000 clips' never does).
const int kFewest = 500, kMost = 8000, kFewestFrames = kMost / kFewest;
Kelm::bench::InTurnTimes gClipCost, gHandLoop;

void InTurn_ClipCost(benchmark::State& state) {
    Platform platform;
    const boost::shared_ptr<Scene> most = AnimatedScene(kMost), fewest = AnimatedScene(kFewest);
    Graphics g;
    const auto mostFrame = [&] { ClipsFrame(*most, g); };
    const auto fewestFrame = [&] { ClipsFrame(*fewest, g); };
    Kelm::bench::TimeInTurnSettled(state, gClipCost, mostFrame, mostFrame, fewestFrame, [&] {
        for (int f = 0; f < kFewestFrames; ++f) fewestFrame();
    });
}

void InTurn_HandLoop(benchmark::State& state) {
    Platform platform;
    const boost::shared_ptr<Scene> scene = AnimatedScene(kMost);
    HandLoop loop(kMost);
    Graphics g;
    const auto clipsFrame = [&] { ClipsFrame(*scene, g); };
    const auto loopFrame = [&] { loop.Frame(g); };
    Kelm::bench::TimeInTurnSettled(state, gHandLoop, clipsFrame, clipsFrame, loopFrame, loopFrame);
}

BENCHMARK(InTurn_ClipCost)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(InTurn_HandLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Kelm::bench::InTurnTimes &cost = gClipCost, &hand = gHandLoop;
    std::printf("\nCPU time, timed in turn:\n");
    if (cost.pairs > 0 && cost.theirs > 0)
        std::printf("%-44s %8.3f us vs %8.3f us  ratio %.2f  (aim <= 1.1; %lld pairs)\n",
                    "A clip's cost, 8,000 clips vs 500", cost.ours * 1e6 / (double(cost.pairs) * kMost),
                    cost.theirs * 1e6 / (double(cost.pairs) * kFewest * kFewestFrames), cost.ours / cost.theirs,
                    static_cast<long long>(cost.pairs));
    Kelm::bench::PrintInTurn("8,000 animated clips vs the hand loop", hand, "<= 8");
    std::printf("\nAnimated clips vs a hand loop over flat keys, CPU time, medians of loops of their own, one after "
                "the other (the machine can change speed between them):\n");
    for (int n : kCounts) {
        const std::string arg = "/" + std::to_string(n);
        reporter.PrintRatio(("Animation_Clips" + arg).c_str(), "Animation_Clips" + arg, "Animation_HandLoop" + arg);
    }
    // The cost a clip should not grow with the count of clips.
    const double fewest = reporter.Time("Animation_Clips/500"), most = reporter.Time("Animation_Clips/8000");
    if (fewest > 0 && most > 0)
        std::printf("%-44s %8.3f us vs %8.3f us  ratio %.2f\n", "A clip's cost, 8,000 clips vs 500",
                    most * 1000.0 / 8000, fewest * 1000.0 / 500, (most / 8000) / (fewest / 500));
    return 0;
}
