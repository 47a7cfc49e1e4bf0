// Rules of the hotel level checked in the running game on title 1's shipped
// first level: the game started with "screen=ID_HOTEL_GAME level=0 stage=N",
// a fixed frame time (100 ms of clock at time scale 2.5: a quarter second of
// play a frame) and a seeded generator, driven by mouse events posted through
// SDL at the places the scene draws things. The level is read, never called.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/ResourceGroups.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGame.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/Request.h"
#include "tests/game/app/HotelPlayer.h"
#include "tests/game/app/HotelStageRun.h"
#include "tests/game/app/InProcessGame.h"

namespace {

typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

class HotelRulesRun : public gamerun::HotelStageRun {
protected:
    // The stage of the first level, played from its briefing's close (its
    // tutorial answered "no": the first stage's tutorial is HotelTutorialRunTest's).
    void StartStage(int stage) { StartHotelStage(0, stage); }
    ClipPtr Object(const std::string& path) {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        const boost::shared_ptr<TGameBase> screen = hotel ? hotel->GetOwner() : boost::shared_ptr<TGameBase>();
        return screen && screen->GetLayoutScene() ? screen->GetLayoutScene()->GetObject("_root." + path) : ClipPtr();
    }
    // The middle of a clickable place of the level, as the person-like player finds it.
    bool PlaceCentre(const std::string& name, float& x, float& y) {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        gamerun::ScreenArea area;
        if (!hotel || !gamerun::FindPlaceArea(hotel->GetOwner()->GetLayoutScene(), name, area)) return false;
        x = area.x + area.w / 2;
        y = area.y + area.h / 2;
        return true;
    }
    // The first guest standing still at the desk, taken by the mouse to the room.
    boost::shared_ptr<THotelCustomer> TakeFirstGuestTo(int room) {
        boost::shared_ptr<THotelCustomer> guest;
        FramesUntil(
            [&] {
                const boost::shared_ptr<THotelImpl> hotel = Hotel();
                for (const auto& g : hotel->GetCustomers())
                    if (g->GetState() == EGuestState::RECEPTION && !g->IsMoving()) guest = g;
                return guest != nullptr;
            },
            Frames(20));
        if (!guest) return guest;
        const Kelm::KelmVector2 at = guest->GetClip()->GetAbsolutePosition();
        char name[16];
        std::snprintf(name, sizeof name, "Room%02dDef", room);
        float rx = 0, ry = 0;
        if (!PlaceCentre(name, rx, ry)) return boost::shared_ptr<THotelCustomer>();
        MouseMove(at.x, at.y - 30.0f, 0);
        MouseDown(at.x, at.y - 30.0f);
        MouseMove(at.x + 6.0f, at.y - 36.0f);
        MouseMove(rx, ry);
        MouseUp(rx, ry);
        return guest;
    }
    // Where the clip's first picture is drawn: centred on its clip.
    static bool PictureRect(const ClipPtr& clip, float& cx, float& cy, float& w, float& h) {
        if (!clip) return false;
        if (const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())) {
            const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
            cx = at.x;
            cy = at.y;
            w = static_cast<float>(image->GetWidth());
            h = static_cast<float>(image->GetHeight());
            return w > 0;
        }
        for (const ClipPtr& child : clip->GetChildren())
            if (PictureRect(child, cx, cy, w, h)) return true;
        return false;
    }
    size_t Queued() {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        return hotel && hotel->GetActions() ? hotel->GetActions()->size() : 0;
    }
};

// The room's bubble is a bare clip whose board picture is its child, drawn
// centred: a press at the board's middle queues the room's errand, a press
// just past its right edge queues nothing.
TEST_F(HotelRulesRun, APressOnARequestBubbleQueuesTheRoomAndOneBesideItDoesNot) {
    StartStage(0);
    const boost::shared_ptr<THotelCustomer> guest = TakeFirstGuestTo(1);
    ASSERT_TRUE(guest);
    ASSERT_TRUE(FramesUntil(
        [&] {
            const auto request = guest->GetRequest();
            return guest->GetState() == EGuestState::REQUEST && request && request->IsShown() && !request->IsOver();
        },
        Frames(40)));
    ASSERT_TRUE(FramesUntil([&] { return Queued() == 0; }, Frames(10)));
    const ClipPtr bubble = Object("Room01.Request");
    ASSERT_TRUE(bubble && bubble->IsVisible());
    ASSERT_FALSE(boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(bubble->GetContent()));
    float cx = 0, cy = 0, w = 0, h = 0;
    ASSERT_TRUE(PictureRect(bubble, cx, cy, w, h));

    ClickAt(cx + w / 2.0f + 3.0f, cy);
    EXPECT_EQ(Queued(), 0u) << "beside";
    ClickAt(cx, cy);
    ASSERT_EQ(Queued(), 1u) << "centre";
    EXPECT_EQ(Hotel()->GetActions()->front()->mName, "Room01Def");
}

// The level's own pictures go with its screen: leaving the hotel for the main
// menu unloads the group "Level_00" and keeps the application's groups, which
// hold what every level shares; the next level's screen loads its own group
// and not the first level's.
TEST_F(HotelRulesRun, TheHotelScreenUnloadsItsLevelsGroupWhenItGoes) {
    StartStage(0);
    Kelm::ResourceManager& resources = *system.mResourceManager;
    // The group's state through its shared handle (a handle made here for a
    // group nobody holds is not loaded and changes nothing when it goes).
    const auto loaded = [&resources](const char* group) {
        const boost::shared_ptr<Kelm::cResInstance> handle = resources.GetResourceGroup(group);
        return handle && handle->IsLoaded();
    };
    const char* const shared[] = {"CommonGame", "CharacterAnimation"};
    ASSERT_TRUE(loaded("Level_00"));
    for (const char* group : shared) ASSERT_TRUE(loaded(group)) << group;
    app->GetMenuManager()->ShowScreen(EMenuId::ID_MAIN);
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_MAIN && !Hotel(); }, Frames(10)));
    Step();
    EXPECT_FALSE(loaded("Level_00"));
    for (const char* group : shared) EXPECT_TRUE(loaded(group)) << group;

    app->mCurrentLevel = 1;
    app->mCurrentStage = 0;
    app->GetMenuManager()->ShowScreen(EMenuId::ID_HOTEL_GAME);
    ASSERT_TRUE(FramesUntil([&] { return Hotel() != nullptr; }, Frames(60)));
    EXPECT_TRUE(FramesUntil([&] { return loaded("Level_01"); }, Frames(60)));
    for (const char* group : shared) EXPECT_TRUE(loaded(group)) << group;
    EXPECT_FALSE(loaded("Level_00"));
    // The shared figures are there to draw: the player's standing picture.
    EXPECT_TRUE(resources.GetImagePtr("IMAGE_PLAYER_IDLE_RIGHT"));
}

// The messages of the shipped level as drawn: the start message once, when
// play begins after the briefing; the goal's and the expert goal's each once,
// in the frames that reach them.
TEST_F(HotelRulesRun, TheStartAndGoalMessagesShowOnceEachAtTheirMoment) {
    StartStage(0);
    const auto messages = [this](const std::string& container) {
        std::vector<std::string> texts;
        if (const ClipPtr holder = Object(container))
            for (const ClipPtr& effect : holder->GetChildren()) {
                const ClipPtr line = effect->FindChild("Line00.Text");
                const auto text = line ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(line->GetContent())
                                       : boost::shared_ptr<Kelm::TRenderableString>();
                texts.push_back(text ? text->GetText() : std::string("?"));
            }
        return texts;
    };
    const std::vector<std::string> go = {"COMMON_GO"};
    EXPECT_EQ(messages("LargeZoomPointEffects"), go);
    EXPECT_TRUE(messages("LargePointEffects").empty());
    // It fades within a second and a half, and no other follows.
    ASSERT_TRUE(FramesUntil([&] { return messages("LargeZoomPointEffects").empty(); }, Frames(2)));
    FramesUntil([] { return false; }, Frames(3));
    EXPECT_TRUE(messages("LargeZoomPointEffects").empty());

    // The points of the stage's goal and expert goal, earned in one frame.
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    hotel->GetHotelPlayer()->SetUnbankedPoints(static_cast<int>(hotel->GetExpertPoints()));
    Step();
    EXPECT_EQ(messages("LargePointEffects"), std::vector<std::string>{"COMMON_GOAL_REACHED_POINTS"});
    Step();
    const std::vector<std::string> both = {"COMMON_GOAL_REACHED_POINTS", "COMMON_EXPERT_REACHED_POINTS"};
    EXPECT_EQ(messages("LargePointEffects"), both);
    FramesUntil([] { return false; }, 2);
    EXPECT_EQ(messages("LargePointEffects"), both);
    EXPECT_TRUE(messages("LargeZoomPointEffects").empty());
}

}  // namespace
