// One playing frame of a hotel level with 40 idle characters (the player and
// 39 guests standing at different heights) against their 40 updates and their
// depth sort done plainly. The ratios are printed at the end.
//
// The depth sort re-inserts all 40 every frame: before each frame, outside the
// timed part, the characters swap between two layouts whose height order is
// reversed (as if they had all passed each other), so no frame finds the
// drawing order already right. Both sides time the same way (the clock read
// around the measured part only); the clock's own cost, the same on both, is
// measured apart and taken out.
//
//   Hotel_UpdatePlaying        THotelImpl::UpdatePlaying
//   Hotel_CharactersAndSort    the peer: TCharacter::Update of the same 40
//                              characters, then their depth keys read and the
//                              40 put in order by a plain sort of (key, index)
//                              pairs into a new list, the frame's two pieces of
//                              work that grow with the characters
//   Hotel_CharacterUpdates     the 40 updates alone (the peer before: it left the
//                              sort out, so it was no lower bound of the frame)
//   Hotel_UpdatePlayingStill   THotelImpl::UpdatePlaying when nobody has moved
//                              (the drawing order is right already), for comparison
//   Hotel_ClockAlone           the two clock reads around nothing: taken out of
//                              both sides before the ratio with its target
//
// Each row is a fresh level. Run with --benchmark_repetitions=15
// --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true: both
// sides then see the machine in the same states, and the ratio is printed of
// the repetitions' medians and, sturdier, of each side's fastest repetition
// (the medians still move with what else runs on the machine). A frame is
// timed alone because the turn of the order before it (40 matrices pushed) is
// dearer than the sort it forces and must stay outside the time.
//
// What the frame does beyond the peer is the hotel's own bookkeeping of a frame
// (the clock and the goals, request queues, receptions, lifts, rooms, intruders,
// point effects, the action queue, traps), which no plain loop stands for: its
// share is what the ratio shows (target: the frame within 2x of the peer, the
// bookkeeping costing no more than the updates and the sort).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "tests/support/FakeGame.h"

namespace {

const int kGuests = 39;

// Guests made bare (without the hotel's set-up): they stand at the desk's state.
typedef THotelCustomer Guest;

struct Level {
    boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<THotelImpl> hotel;
    std::vector<boost::shared_ptr<TCharacter> > characters;
    std::vector<boost::shared_ptr<Kelm::Clip> > clips;
    std::vector<float> heights;
    bool mirrored = false;

    Level() {
        const boost::shared_ptr<Kelm::Clip> root = scene->GetRoot();
        const boost::shared_ptr<Kelm::Clip> group = root->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Characters");
        const boost::shared_ptr<Kelm::Clip> player = group->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Player");
        player->SetPosition(500.0f, 690.0f);
        // A level that never ends on its own: one far guest whose record is missing.
        const boost::shared_ptr<Kelm::sVar> level(new Kelm::sVar(""));
        level->SetSubValue("Time", "100000000");
        level->SetSubValue("Customers", "1000000, Nobody");
        scene->AddVariable("Level00Cfg", level);
        screen.reset(new Kelm::testing_support::FakeScreen(scene));
        hotel = THotelImpl::Create(screen);
        for (int i = 0; i < kGuests; ++i) {
            const boost::shared_ptr<Kelm::Clip> clip =
                group->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Customer" + std::to_string(i));
            clip->SetPosition(20.0f * i, static_cast<float>((i * 37) % 700));
            const boost::shared_ptr<Guest> guest(new Guest);
            guest->Init(guest, hotel, clip, boost::shared_ptr<TCharacterConfig>());
            hotel->AddCustomer(guest);
            characters.push_back(guest);
            clips.push_back(clip);
            heights.push_back(clip->GetAbsolutePosition().y);
        }
        characters.push_back(hotel->GetHotelPlayer());
        clips.push_back(player);
        heights.push_back(690.0f);
        while (hotel->GetState() != EHotelState::PLAYING) hotel->Update(0.0f);
    }
    // Every character takes the height mirrored about the middle of the floor
    // span, or back: the whole height order turns round.
    void TurnOrderRound() {
        mirrored = !mirrored;
        for (size_t i = 0; i < clips.size(); ++i) {
            const Kelm::KelmVector2 at = clips[i]->GetAbsolutePosition();
            clips[i]->SetAbsolutePosition(at.x, mirrored ? 1000.0f - heights[i] : heights[i]);
        }
    }
};

typedef std::chrono::steady_clock Clock;

void Hotel_UpdatePlaying(benchmark::State& state) {
    Level level;
    const boost::shared_ptr<Kelm::Clip> group = level.scene->GetRoot()->FindChild("Characters");
    for (auto _ : state) {
        level.TurnOrderRound();
        const Kelm::Clip::Ptr before = group->GetChild(0);
        const Clock::time_point start = Clock::now();
        level.hotel->UpdatePlaying(0.016f);
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (group->GetChild(0) == before) {
            state.SkipWithError("the depth sort left the drawing order as it was");
            break;
        }
    }
}
BENCHMARK(Hotel_UpdatePlaying)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Hotel_UpdatePlayingStill(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        level.hotel->UpdatePlaying(0.016f);
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(Hotel_UpdatePlayingStill)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Hotel_CharacterUpdates(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.TurnOrderRound();
        const Clock::time_point start = Clock::now();
        for (const boost::shared_ptr<TCharacter>& character : level.characters) character->Update(0.016f);
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(Hotel_CharacterUpdates)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Hotel_CharactersAndSort(benchmark::State& state) {
    Level level;
    const boost::shared_ptr<Kelm::Clip> group = level.scene->GetRoot()->FindChild("Characters");
    const Kelm::Clip* playerClip = level.clips.back().get();
    std::vector<std::pair<float, size_t> > order;
    std::vector<const Kelm::Clip*> sorted;
    for (auto _ : state) {
        level.TurnOrderRound();
        const Clock::time_point start = Clock::now();
        for (const boost::shared_ptr<TCharacter>& character : level.characters) character->Update(0.016f);
        const Kelm::Clip::ChildList& children = group->GetChildren();
        order.clear();
        for (size_t i = 0; i < children.size(); ++i)
            order.emplace_back(children[i]->GetAbsolutePosition().y + (children[i].get() == playerClip ? 20.0f : 0.0f),
                               i);
        std::sort(order.begin(), order.end(),
                  [](const std::pair<float, size_t>& a, const std::pair<float, size_t>& b) { return a.first < b.first; });
        sorted.clear();
        for (const std::pair<float, size_t>& entry : order) sorted.push_back(children[entry.second].get());
        benchmark::DoNotOptimize(sorted.data());
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(Hotel_CharactersAndSort)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The clock's own cost as the rows above pay it: two reads around nothing,
// after the same turn of the order. Every row pays it once a frame, so it is
// taken out of both sides before the ratio: left in, a cost common to both
// would draw the ratio towards 1.
void Hotel_ClockAlone(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.TurnOrderRound();
        const Clock::time_point start = Clock::now();
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(Hotel_ClockAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Beside the medians, each row's fastest repetition: what the other programs
// on the machine added left out, with the same chance for every row (each
// repetition a fresh level, interleaved when asked).
class FastestRepetitionReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double time = run.GetAdjustedRealTime();
            const auto it = mFastest.find(run.run_name.str());
            if (it == mFastest.end() || time < it->second) mFastest[run.run_name.str()] = time;
        }
    }
    // "fastest: ours a us vs b us above c us shared  ratio (a-c)/(b-c)  (aim ...)"
    void PrintFastestAbove(const std::string& ours, const std::string& theirs, const std::string& shared,
                           const char* aim) const {
        const auto a = mFastest.find(ours), b = mFastest.find(theirs), c = mFastest.find(shared);
        if (a == mFastest.end() || b == mFastest.end() || c == mFastest.end() || b->second <= c->second) return;
        std::printf("fastest repetitions: %8.2f us vs %8.2f us above %.2f us shared  ratio %.2f (aim %s)\n", a->second,
                    b->second, c->second, (a->second - c->second) / (b->second - c->second), aim);
    }

private:
    std::map<std::string, double> mFastest;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FastestRepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatioAbove("Hotel_UpdatePlaying/manual_time", "Hotel_CharactersAndSort/manual_time",
                             "Hotel_ClockAlone/manual_time", "<= 2", "us");
    reporter.PrintFastestAbove("Hotel_UpdatePlaying/manual_time", "Hotel_CharactersAndSort/manual_time",
                               "Hotel_ClockAlone/manual_time", "<= 2");
    reporter.PrintRatio("Hotel_UpdatePlaying/manual_time", "Hotel_CharactersAndSort/manual_time", nullptr, "us");
    reporter.PrintRatio("Hotel_UpdatePlaying/manual_time", "Hotel_CharacterUpdates/manual_time", nullptr, "us");
    reporter.PrintRatio("Hotel_UpdatePlayingStill/manual_time", "Hotel_CharacterUpdates/manual_time", nullptr, "us");
    benchmark::Shutdown();
    return 0;
}
