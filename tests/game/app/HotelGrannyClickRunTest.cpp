// A click on the granny knocking at a door, in the running game: title 1's
// fifth level, stage 2, on seed 49, played by the scripted person on the null
// renderer until the granny stands knocking at room 7 (the first door she
// finds a guest asking at). The person then clicks her body, as drawn above
// her feet, over the room's button behind her: the errand queued is the one
// at her ("IntruderAt" her door), which rings for the servant, not the room's
// own errand.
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

}  // namespace
