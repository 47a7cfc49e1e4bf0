// The granny over the small intruder hotel: retiring late in the level, one
// knock per walk at a guest who shows a request, the timer while she knocks,
// sending her away, and corridors that leave her floor.
#include "game/hotel/HotelGrannyIntruder.h"

#include <gtest/gtest.h>

#include "tests/game/hotel/IntruderWorld.h"

namespace {

using namespace intruder_test;

std::string Variables(int floor) {
    return "<struct name='Room01Def' w='1'/><struct name='Room02Def' w='1'/><struct name='Room03Def' w='1'/>"
           "<struct name='Granny01Cfg' Floor='" +
           std::to_string(floor) + "' MinTime='2' MaxTime='4'/><struct name='CharacterIgorCfg' Speed='200'/>";
}

// Steps the granny in 0.1 s frames until she stands still (at most the limit).
void WalkOut(THotelGrannyIntruder& granny, float limit) {
    for (float t = 0.0f; t < limit && granny.IsMoving(); t += 0.1f) granny.Update(0.1f, 100.0f);
}

TEST(HotelGrannyIntruder, RetiresWhenHerTimerEndsLateOrNoCorridorFits) {
    // Floor 1 with 10 s left; floor 2 has one end only; floor 0's ends are joined
    // only over floor 1.
    const struct {
        int floor;
        float remaining;
    } rows[] = {{1, 10.0f}, {2, 50.0f}, {0, 50.0f}};
    for (const auto& row : rows) {
        World w(Figure("Granny01"), Variables(row.floor), kTrapTemplate, {0});
        const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
        ASSERT_TRUE(granny);
        EXPECT_FLOAT_EQ(granny->GetTimer(), 2.0f);
        granny->Update(1.9f, row.remaining);
        EXPECT_FALSE(granny->IsBusy());
        granny->Update(0.2f, row.remaining);
        EXPECT_TRUE(granny->IsBusy()) << row.floor;
        EXPECT_FALSE(granny->GetTarget());
        // Retired for the level.
        granny->Update(100.0f, 100.0f);
        EXPECT_FALSE(granny->GetTarget());
        EXPECT_FALSE(granny->IsMoving());
    }
}

TEST(HotelGrannyIntruder, KnocksOnceAtTheFirstAskingGuestUntilSentAway) {
    World w(Figure("Granny01"), Variables(1), kTrapTemplate, {0});
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
    ASSERT_TRUE(granny);
    // Room01 lies first on her way but its guest shows nothing; Room02's asks.
    const boost::shared_ptr<FakeGuest> quiet = w.Guest(1, 2);
    const boost::shared_ptr<FakeGuest> asking = w.Guest(2, 3);
    // The draws: her next timer, then the shuffle keeps Offscreen01 first.
    Kelm::SetGameRandScript({1});
    granny->Update(2.1f, 100.0f);
    ASSERT_TRUE(granny->IsMoving());
    EXPECT_EQ(granny->GetStart(), w.Node("Floor01Offscreen01"));
    EXPECT_EQ(granny->GetEnd(), w.Node("Floor01Offscreen02"));
    EXPECT_EQ(granny->GetTarget(), granny->GetStart());
    const float drawn = granny->GetTimer();
    EXPECT_NEAR(drawn, 2.0f + 2.0f / 32766.0f, 1e-5f);

    // Walking, she cannot be sent away.
    granny->Update(1.0f, 100.0f);
    granny->SendAway();
    EXPECT_TRUE(granny->IsMoving());
    EXPECT_EQ(granny->GetTarget(), granny->GetStart());

    WalkOut(*granny, 10.0f);
    EXPECT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    EXPECT_EQ(granny->GetAction(), 5);
    EXPECT_TRUE(granny->IsBusy());
    EXPECT_EQ(granny->GetKnocks(), 1);
    EXPECT_TRUE(quiet->log.empty());
    EXPECT_EQ(asking->log, std::vector<std::string>{"arrived"});
    EXPECT_EQ(w.hotel->FindHittingGranny(w.Room(2)), granny);
    EXPECT_FALSE(w.hotel->FindHittingGranny(w.Room(1)));
    // Her timer stands while she knocks.
    granny->Update(30.0f, 100.0f);
    EXPECT_FLOAT_EQ(granny->GetTimer(), drawn);

    // Sent away: the guest hears it, she walks on to her end and is gone.
    granny->SendAway();
    EXPECT_EQ(asking->log, (std::vector<std::string>{"arrived", "left"}));
    EXPECT_EQ(granny->GetAction(), 1);
    EXPECT_FALSE(w.hotel->FindHittingGranny(w.Room(2)));
    WalkOut(*granny, 10.0f);
    EXPECT_FALSE(granny->GetTarget());
    EXPECT_FALSE(granny->IsBusy());
    EXPECT_FLOAT_EQ(granny->GetClip()->GetAbsolutePosition().x, 500.0f);
    // Out of the level her timer runs again from the value drawn at her entry
    // (the frame she arrived in counted already).
    const float out = granny->GetTimer();
    EXPECT_GT(out, drawn - 0.2f);
    granny->Update(1.0f, 100.0f);
    EXPECT_NEAR(granny->GetTimer(), out - 1.0f, 1e-4f);
}

TEST(HotelGrannyIntruder, OneKnockPerWalkAndNoneWithoutAnAskingGuest) {
    World w(Figure("Granny01"), Variables(1), kTrapTemplate, {0});
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
    ASSERT_TRUE(granny);
    const boost::shared_ptr<FakeGuest> first = w.Guest(2, 3);
    const boost::shared_ptr<FakeGuest> second = w.Guest(1, 3);
    // Shuffled the other way: from Offscreen02 to Offscreen01, Room02 first.
    Kelm::SetGameRandScript({0});
    granny->Update(2.1f, 100.0f);
    EXPECT_EQ(granny->GetStart(), w.Node("Floor01Offscreen02"));
    WalkOut(*granny, 10.0f);
    EXPECT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    granny->SendAway();
    WalkOut(*granny, 10.0f);
    EXPECT_FALSE(granny->GetTarget());
    EXPECT_FLOAT_EQ(granny->GetClip()->GetAbsolutePosition().x, -50.0f);
    EXPECT_EQ(first->log, (std::vector<std::string>{"arrived", "left"}));
    EXPECT_TRUE(second->log.empty());  // passed: she knocked on this walk already

    // The next walk, nobody asking: she passes every door.
    first->state = second->state = 2;
    granny->Update(granny->GetTimer() + 0.1f, 100.0f);
    ASSERT_TRUE(granny->IsMoving());
    EXPECT_EQ(granny->GetKnocks(), 0);
    WalkOut(*granny, 10.0f);
    EXPECT_FALSE(granny->GetTarget());
    EXPECT_FALSE(granny->IsBusy());
    EXPECT_EQ(granny->GetKnocks(), 0);
    EXPECT_EQ(first->log.size(), 2u);
}

}  // namespace
