// One playing frame of a hotel level with 40 idle characters (the player and
// 39 guests standing at different heights) against the 40 character updates
// alone. The frame's extra work is mostly the depth sort, which takes every
// character out of "Characters" and puts it back. The ratio is printed at the end.
//
//   Hotel_UpdatePlaying        THotelImpl::UpdatePlaying
//   Hotel_CharacterUpdates     TCharacter::Update of the same 40 characters
#include <benchmark/benchmark.h>

#include <string>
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

    Level() {
        const boost::shared_ptr<Kelm::Clip> root = scene->GetRoot();
        const boost::shared_ptr<Kelm::Clip> group = root->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Characters");
        group->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Player")->SetPosition(500.0f, 690.0f);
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
        }
        characters.push_back(hotel->GetHotelPlayer());
        while (hotel->GetState() != EHotelState::PLAYING) hotel->Update(0.0f);
    }
};

void Hotel_UpdatePlaying(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.hotel->UpdatePlaying(0.016f);
}
BENCHMARK(Hotel_UpdatePlaying)->Unit(benchmark::kMicrosecond);

void Hotel_CharacterUpdates(benchmark::State& state) {
    Level level;
    for (auto _ : state)
        for (const boost::shared_ptr<TCharacter>& character : level.characters) character->Update(0.016f);
}
BENCHMARK(Hotel_CharacterUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Hotel_UpdatePlaying", "Hotel_CharacterUpdates", "<= 1.5", "us");
    benchmark::Shutdown();
    return 0;
}
