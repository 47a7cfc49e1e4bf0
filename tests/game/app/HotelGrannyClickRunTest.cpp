// A click on the granny knocking at a door, in the running game: title 1's
// fifth level, stage 2, on seed 49, played by the scripted person on the null
// renderer until the granny stands knocking at room 7 (the first door she
// finds a guest asking at). The person then clicks her body, as drawn above
// her feet, over the room's button behind her: the errand queued is the one
// at her ("IntruderAt" her door), which rings for the servant, not the room's
// own errand. On the tower's first day (day 31) the person glides over her as
// she knocks (she lights up), clicks her side, where her knocking picture
// leaves the room's wall showing between her arm and her body, and waits: the
// receptionist rings for the servant, who sends her from the door, and no
// errand is crossed out on the way.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelGrannyClickRun : public gamerun::HotelPlayer {
protected:
    HotelGrannyClickRun() { headless = true; }
};

TEST_F(HotelGrannyClickRun, AClickOnHerBodyQueuesTheErrandAtHerNotTheRoomBehindHer) {
    StartHotelStage(4, 2, 49);
    const boost::shared_ptr<THotelGrannyIntruder> granny = PlayUntilTheGrannyKnocks();
    ASSERT_TRUE(granny);
    const std::string door = granny->GetTarget()->name;
    // Her body: half her height above her feet, where her picture is drawn.
    const Kelm::KelmVector2 feet = granny->GetClip()->GetAbsolutePosition();
    const float x = feet.x, y = feet.y - 30.0f;
    ASSERT_TRUE(HotelScene()) << "no level";
    ASSERT_TRUE(Hotel()) << "no hotel level";
    std::set<const void*> before;
    for (const auto& action : *Hotel()->GetActions()) before.insert(action.get());
    GlideTo(x, y, 0);
    ClickAt(x, y);
    for (int i = 0; i < 3; ++i) Step();
    std::vector<std::string> queued;
    for (const auto& action : *Hotel()->GetActions())
        if (!before.count(action.get())) queued.push_back(action->mName);
    EXPECT_EQ(queued, std::vector<std::string>{"IntruderAt" + door});
}

TEST_F(HotelGrannyClickRun, OnTheTowersFirstDaySheLightsUpAndAClickAtHerSideSendsHerAway) {
    StartHotelStage(3, 0, 49);
    const boost::shared_ptr<THotelGrannyIntruder> granny = PlayUntilTheGrannyKnocks();
    ASSERT_TRUE(granny);
    // The person lets the errands already given run out first, watching her.
    ASSERT_TRUE(FramesUntil([&] { return !ErrandsQueued(); }, Frames(30)));
    ASSERT_TRUE(granny->GetAction() == 5 && !granny->IsMoving()) << "she left before the person got to her";
    const Kelm::KelmVector2 feet = granny->GetClip()->GetAbsolutePosition();
    // Her side, level with her waist, beside her body.
    const float x = feet.x + 15.0f, y = feet.y - 32.0f;
    GlideTo(x - 80.0f, y, 0);
    Step();
    EXPECT_FALSE(granny->IsLit());
    GlideTo(x, y, 0);
    Step();
    EXPECT_TRUE(granny->IsLit()) << "she does not show she can be clicked";
    const Kelm::Color lit = granny->GetClip()->GetOwnColor();
    EXPECT_FALSE(lit.mRed == 255 && lit.mGreen == 255 && lit.mBlue == 255) << "lit, but drawn as ever";
    // A refused errand of the round before may still show its cross a moment.
    std::set<const void*> shownBefore;
    for (const ClipPtr& icon : Object("RequestQueue")->GetChildren()) shownBefore.insert(icon.get());
    ClickAt(x, y);
    bool crossed = false, gone = false;
    for (int frame = 0; frame < Frames(40) && !gone; ++frame) {
        ASSERT_TRUE(Step());
        const ClipPtr queue = Object("RequestQueue");
        if (queue)
            for (const ClipPtr& icon : queue->GetChildren())
                crossed = crossed || (!shownBefore.count(icon.get()) && IconCrossedOut(icon));
        gone = granny->IsMoving() && granny->GetAction() != 5;
    }
    EXPECT_TRUE(gone) << "she still knocks at the door";
    EXPECT_FALSE(crossed) << "an errand was refused on the way";
    Step();
    EXPECT_FALSE(granny->IsLit());
}

}  // namespace
