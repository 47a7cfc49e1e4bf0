// The huckster over the small intruder hotel: it enters at a floor-00
// entrance, counts its deploy time only standing, lays its trap and hides,
// comes back when the trap has ended; retiring, claiming, and the levels
// where it cannot act.
#include "game/hotel/HotelHucksterIntruder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/hotel/IntruderWorld.h"

namespace {

using namespace intruder_test;

std::string HucksterVariables(const std::string& trap) {
    return "<struct name='Room01Def' w='1'/><struct name='Room02Def' w='1'/><struct name='Room03Def' w='1'/>"
           "<struct name='Huckster01Cfg' Trap='" +
           trap + "' MinTime='8' MaxTime='14' TrapDeployTime='3'/><struct name='CharacterIgorCfg' Speed='200'/>";
}

struct HucksterWorld : World {
    boost::shared_ptr<THotelHucksterIntruder> huckster;
    explicit HucksterWorld(const std::string& trap = "TrapA")
        : World(Figure("Igor") + Figure("Huckster01"), HucksterVariables(trap), kTrapTemplate, {0}),
          huckster(Intruder<THotelHucksterIntruder>()) {}
    // Steps in 0.1 s frames while it walks.
    void Walk(float limit = 20.0f) {
        for (float t = 0.0f; t < limit && huckster->IsMoving(); t += 0.1f) huckster->Update(0.1f, 100.0f);
    }
    // Its timer runs out with the draws given: the timer, the entrance, the spot.
    void Enter(const std::vector<int>& draws) {
        Kelm::SetGameRandScript(draws);
        huckster->Update(huckster->GetTimer() + 0.05f, 100.0f);
        Kelm::SetGameRandScript({});
    }
};

TEST(HotelHucksterIntruder, LaysItsTrapAfterStandingAndLeavesWhenItHasEnded) {
    HucksterWorld w;
    ASSERT_TRUE(w.huckster);
    EXPECT_FLOAT_EQ(w.huckster->GetTimer(), 8.0f);
    w.Enter({0, 0, 1});  // floor 02's spot
    ASSERT_TRUE(w.huckster->IsMoving());
    EXPECT_EQ(w.huckster->GetTarget(), w.Node("Floor02Trap"));
    EXPECT_FLOAT_EQ(w.huckster->GetTimer(), 3.0f);
    // The deploy time runs only while it stands at the spot.
    w.Walk();
    EXPECT_EQ(w.huckster->GetCurrentNode(), w.Node("Floor02Trap"));
    EXPECT_GT(w.huckster->GetTimer(), 2.85f);
    w.huckster->Update(2.5f, 100.0f);
    EXPECT_TRUE(w.hotel->GetTraps().empty());
    w.huckster->Update(0.6f, 100.0f);
    ASSERT_EQ(w.hotel->GetTraps().size(), 1u);
    boost::shared_ptr<THotelTrap> trap = w.hotel->GetTraps()[0];
    EXPECT_EQ(w.huckster->GetTrap(), trap);
    EXPECT_EQ(trap->GetNode(), w.Node("Floor02Trap"));
    EXPECT_TRUE(trap->IsPickable());  // laid by the level
    EXPECT_TRUE(w.huckster->IsBusy());
    EXPECT_FALSE(w.huckster->GetClip()->IsVisible());
    // Claiming the huckster claims its trap too.
    w.huckster->SetClaimed(true);
    EXPECT_TRUE(trap->IsClaimed());
    w.huckster->SetClaimed(false);
    EXPECT_FALSE(trap->IsClaimed());
    // While the trap lies its timer stands.
    const float timer = w.huckster->GetTimer();
    w.huckster->Update(50.0f, 100.0f);
    EXPECT_FLOAT_EQ(w.huckster->GetTimer(), timer);

    // The trap ends: shown again, it walks to a floor-00 entrance.
    trap->Stop(THotelTrap::TCallback(), THotelTrap::TCallback());
    w.RunCommands(1);
    ASSERT_TRUE(trap->IsFinished());
    EXPECT_TRUE(w.huckster->GetClip()->IsVisible());
    EXPECT_FALSE(w.huckster->GetTarget());
    EXPECT_FALSE(w.huckster->IsBusy());
    ASSERT_TRUE(w.huckster->IsMoving());
    w.Walk();
    EXPECT_EQ(w.huckster->GetCurrentNode(), w.Node("Floor00Entrance"));
    // Out of the door he is out of sight until he comes in again, not standing
    // in the doorway (a kept change: he stood there, under the day's summary too).
    EXPECT_FALSE(w.huckster->GetClip()->IsVisible());
    // The finished trap leaves the level's list with the next playing frame.
    trap.reset();
    w.hotel->UpdatePlaying(0.0f);
    EXPECT_TRUE(w.hotel->GetTraps().empty());
    EXPECT_EQ(w.Object("_root.Floor02Trap")->GetChildCount(), 0u);
    // His next round shows him at the entrance again.
    w.Enter({0, 0, 1});
    EXPECT_TRUE(w.huckster->IsMoving());
    EXPECT_TRUE(w.huckster->GetClip()->IsVisible());
}

TEST(HotelHucksterIntruder, RetiresLateAndNeverEntersWithoutAGroundEntrance) {
    HucksterWorld late;
    late.huckster->Update(8.5f, 10.0f);
    EXPECT_TRUE(late.huckster->IsBusy());
    late.huckster->Update(100.0f, 100.0f);
    EXPECT_FALSE(late.huckster->GetTarget());

    // Only the floor-01 entrance is left: it does not enter, and tries again.
    HucksterWorld w;
    w.Node("Floor00Entrance")->id = "Door";
    EXPECT_FALSE(w.huckster->PickEntranceNode());
    w.Enter({0});
    EXPECT_FALSE(w.huckster->IsMoving());
    EXPECT_FALSE(w.huckster->GetTarget());
    EXPECT_FALSE(w.huckster->IsBusy());
    EXPECT_GE(w.huckster->GetTimer(), 8.0f);
}

TEST(HotelHucksterIntruder, WithoutItsTrapTemplateItLaysNothingAndWalksOut) {
    HucksterWorld w("TrapZ");
    w.Enter({0, 0, 0});  // floor 01's spot
    w.Walk();
    testing::internal::CaptureStderr();
    w.huckster->Update(3.1f, 100.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TrapZ"), std::string::npos) << err;
    EXPECT_NE(err.find("Floor01"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(w.hotel->GetTraps().empty());
    EXPECT_EQ(w.Object("_root.Floor01Trap")->GetChildCount(), 0u);
    EXPECT_TRUE(w.huckster->GetClip()->IsVisible());
    EXPECT_FALSE(w.huckster->GetTarget());
    EXPECT_FALSE(w.huckster->IsBusy());
    EXPECT_TRUE(w.huckster->IsMoving());
}

}  // namespace
