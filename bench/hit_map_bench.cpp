// A character's hit area from one 64 x 96 cel of a 2048 x 2048 sheet: the
// character's own way (TCharacter::CreateHitMapFromClip, through the game
// layer's image hit map) against reading that cel's pixels and building the
// same alpha mask directly (the peer reads into a buffer it keeps; the map's
// own storage is made for each map on both sides). The ratio of processor
// times is printed at the end, with its aim from the two timed in turn.
//
//   HitMap_Character   TCharacter::CreateHitMapFromClip on the clip
//   HitMap_CelAlpha    ReadPixels of the cel + cImageHitMap::Build
//   InTurn_HitMap      200 maps each way a pass, timed in turn (bench/InTurn.h)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/InTurn.h"
#include "bench/RatioReporter.h"
#include "engine/widgets/ButtonHitMask.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "game/model/Character.h"
#include "tests/support/PixelImage.h"

namespace {

const int kSheet = 2048, kCelW = 64, kCelH = 96;

struct Figure {
    boost::shared_ptr<Kelm::test::PixelImage> sheet{new Kelm::test::PixelImage(kSheet, kSheet, 0x00FFFFFFu)};
    boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    boost::shared_ptr<Kelm::Clip> clip, body;
    boost::shared_ptr<TCharacter> character{new TCharacter};

    Figure() {
        sheet->record.mCols = kSheet / kCelW;
        sheet->record.mRows = kSheet / kCelH;
        sheet->SetCels(static_cast<float>(kCelW), static_cast<float>(kCelH));
        for (int y = 10; y < kCelH; ++y)
            for (int x = 20; x < 44; ++x) sheet->At(x, y) = 0xFFFFFFFFu;
        clip = scene->GetRoot()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Figure");
        boost::shared_ptr<Kelm::TImageExRenderable> content(new Kelm::TImageExRenderable(sheet));
        content->PlayFromStart();
        body = clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), "AnimWalkRight");
        character->Init(character, boost::weak_ptr<IGame>(), clip, boost::shared_ptr<TCharacterConfig>());
    }
};

void HitMap_Character(benchmark::State& state) {
    Figure figure;
    for (auto _ : state) benchmark::DoNotOptimize(figure.character->CreateHitMapFromClip(figure.body));
}
BENCHMARK(HitMap_Character)->Unit(benchmark::kMicrosecond);

bool CelAlphaMap(Figure& figure, std::vector<uint32_t>& pixels) {
    figure.sheet->ReadPixels(0, 0, kCelW, kCelH, pixels.data());
    Kelm::cImageHitMap map;
    map.Build(reinterpret_cast<const uint8_t*>(pixels.data()) + 3, kCelW, kCelH, kCelW, kCelH, 4, kCelW * 4);
    map.SetThreshold(128);
    return map.HitTest(30.0f, 50.0f);
}

void HitMap_CelAlpha(benchmark::State& state) {
    Figure figure;
    std::vector<uint32_t> pixels(kCelW * kCelH);
    for (auto _ : state) benchmark::DoNotOptimize(CelAlphaMap(figure, pixels));
}
BENCHMARK(HitMap_CelAlpha)->Unit(benchmark::kMicrosecond);

const int kMapsAPass = 200;
Kelm::bench::InTurnTimes gInTurn;

void InTurn_HitMap(benchmark::State& state) {
    // One figure for both: the same cel in the same memory. With a 16 MB sheet
    // each, the peer's map took 2.4 us in some runs and 5 us in others.
    Figure figure;
    std::vector<uint32_t> pixels(kCelW * kCelH);
    Kelm::bench::TimeInTurn(
        state, gInTurn,
        [&] {
            for (int i = 0; i < kMapsAPass; ++i)
                benchmark::DoNotOptimize(figure.character->CreateHitMapFromClip(figure.body));
        },
        [&] {
            for (int i = 0; i < kMapsAPass; ++i) benchmark::DoNotOptimize(CelAlphaMap(figure, pixels));
        });
}
BENCHMARK(InTurn_HitMap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Processor time: one thread, no waiting, so other programs on a loaded
    // machine do not count.
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Kelm::bench::PrintInTurn("hit map of a 64 x 96 cel, timed in turn", gInTurn, "<= 2", "us", 1e6, kMapsAPass);
    std::printf("The loops of their own, one after the other (the machine can change speed between them):\n");
    reporter.PrintRatio("hit map of a 64 x 96 cel", "HitMap_Character", "HitMap_CelAlpha", nullptr, "us");
    benchmark::Shutdown();
    return 0;
}
