// The right button clears the errand queue, in the running game on the
// lodge's fifth day (title 1's first level, stage 4): errands queued by clicks
// on the shelves, then a right click whose press and release arrive within one
// frame, as a touchpad's tap sends them. The button was looked at once a
// frame, so such a press was never seen and the errands ran on.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelPlayer.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelRightClickRun : public gamerun::HotelPlayer {
protected:
    HotelRightClickRun() { headless = true; }
    void ClickPlace(const std::string& name) {
        Area area;
        ASSERT_TRUE(PlaceArea(name, area)) << name;
        ClickInside(area);
    }
    // The right button going down or up at a place; the frame comes after.
    void PushRight(Uint32 type, float x, float y) {
        int wx = 0, wy = 0;
        WindowPixel(x, y, wx, wy);
        SDL_Event e = MouseEvent(type, wx, wy, 0);
        e.button.button = SDL_BUTTON_RIGHT;
        SDL_PushEvent(&e);
    }
};

TEST_F(HotelRightClickRun, ARightPressReleasedWithinTheFrameClearsTheQueue) {
    StartHotelStage(0, 4, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    for (const char* place : {"DrinkDef", "FoodDef", "TrashDef", "DrinkDef"}) ClickPlace(place);
    ASSERT_GE(hotel->GetActions()->size(), 2u);

    // Pressed and released before the next frame, over an empty stretch of
    // the hall where the tap reaches no target.
    PushRight(SDL_MOUSEBUTTONDOWN, 512.0f, 120.0f);
    PushRight(SDL_MOUSEBUTTONUP, 512.0f, 120.0f);
    Step();
    EXPECT_TRUE(hotel->GetActions()->empty()) << hotel->GetActions()->size() << " errands left after the tap";
    // The porter stops once he stands and goes nowhere else.
    FramesUntil([] { return false; }, Frames(8));
    EXPECT_TRUE(hotel->GetActions()->empty());
    EXPECT_FALSE(hotel->GetHotelPlayer()->IsMoving());

    // A press held over frames clears the queue as before.
    ClickPlace("FoodDef");
    ASSERT_EQ(hotel->GetActions()->size(), 1u);
    PushRight(SDL_MOUSEBUTTONDOWN, 512.0f, 120.0f);
    Step();
    EXPECT_TRUE(hotel->GetActions()->empty());
    PushRight(SDL_MOUSEBUTTONUP, 512.0f, 120.0f);
    Step();
}

// The presses are counted in every screen: a right tap on the pause menu was
// still to be seen when play resumed, and stopped the errands queued before.
TEST_F(HotelRightClickRun, ARightTapOnThePauseMenuLeavesTheQueueAsItWas) {
    StartHotelStage(0, 4, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    for (const char* place : {"DrinkDef", "FoodDef", "TrashDef"}) ClickPlace(place);
    ClickButton("PauseButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_IN_GAME) != nullptr; }, 20));
    Step();
    const size_t queued = hotel->GetActions()->size();
    ASSERT_GE(queued, 2u);
    PushRight(SDL_MOUSEBUTTONDOWN, 512.0f, 120.0f);
    PushRight(SDL_MOUSEBUTTONUP, 512.0f, 120.0f);
    Step();
    ClickButton("ResumeButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME && hotel->GetState() == EHotelState::PLAYING; }, 20));
    Step();
    for (const auto& action : *hotel->GetActions()) EXPECT_FALSE(action->mCancelled) << action->mName;
    EXPECT_GE(hotel->GetActions()->size() + 1, queued) << "the tap on the pause menu stopped the errands";
}

}  // namespace
