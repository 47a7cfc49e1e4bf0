// The guest's cat over the small intruder hotel: its first move, holding and
// releasing, the room choice, its pose, carrying and setting down.
#include "game/hotel/HotelCatIntruder.h"

#include <gtest/gtest.h>

#include "engine/scene/ImageRenderable.h"
#include "game/model/Config.h"
#include "game/model/Item.h"
#include "tests/game/hotel/IntruderWorld.h"
#include "tests/support/PixelImage.h"

namespace {

using namespace intruder_test;

struct CatWorld : World {
    boost::shared_ptr<THotelCatIntruder> cat;
    explicit CatWorld(const std::vector<int>& script) : World(Figure("Igor") + Figure("Customer00Cat")) {
        // An 8 x 8 opaque body, so that the cat can be hovered.
        boost::shared_ptr<Kelm::test::PixelImage> body(new Kelm::test::PixelImage(8, 8));
        keep.push_back(body);
        Object("_root.Characters.Customer00Cat")
            ->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(body)), "Body");
        Kelm::SetGameRandScript(script);
        cat = THotelCatIntruder::Create(hotel, Object("_root.Characters.Customer00Cat"),
                                        hotel->GetConfig()->FindCharacterConfig("Cat"));
        Kelm::SetGameRandScript({});
    }
    // Lets the owner ask for it: idle, its room node, released.
    void Ask(const std::string& roomNode) {
        cat->SetAction(1, 0);
        cat->SetRoomNode(Node(roomNode));
        cat->Release();
    }
};

TEST(HotelCatIntruder, FirstMoveComesAfterTheDrawnWaitOnceReleased) {
    // MinTime 2, MaxTime 6: 2 + r / 32766 x 4.
    const struct {
        int r;
        float wait;
    } rows[] = {{0, 2.0f}, {16383, 4.0f}, {32766, 6.0f}, {32767, 6.000122f}};
    for (const auto& row : rows) {
        CatWorld w({row.r});
        ASSERT_TRUE(w.cat);
        EXPECT_NEAR(w.cat->GetWaitTime(), row.wait, 1e-4f) << row.r;
        EXPECT_FALSE(w.cat->IsNotHeld());
        EXPECT_FALSE(w.cat->IsFree());
        ASSERT_TRUE(w.cat->GetItem());
        EXPECT_EQ(w.cat->GetItem()->GetKind(), 15);
        EXPECT_EQ(boost::dynamic_pointer_cast<THotelCatIntruder>(w.cat->GetItem()->GetSource()), w.cat);
    }
    // Held, it never moves however long it waits; released, it moves at its
    // next step: placed at a room without walking.
    CatWorld w({0});
    w.cat->SetAction(1, 0);
    for (int i = 0; i < 20; ++i) w.cat->Update(1.0f, 100.0f);
    EXPECT_FALSE(w.cat->GetTarget());
    w.Ask("Floor01Room01");
    Kelm::SetGameRandScript({0});
    w.cat->Update(0.01f, 100.0f);
    ASSERT_TRUE(w.cat->GetTarget());
    EXPECT_EQ(w.cat->GetCurrentNode(), w.cat->GetTarget());
    EXPECT_FALSE(w.cat->IsMoving());
    EXPECT_FLOAT_EQ(w.cat->GetWaitTime(), 5.0f);
    // The next move walks, 5 s of standing free later (the draws pick Room02).
    w.cat->Update(4.9f, 100.0f);
    EXPECT_FALSE(w.cat->IsMoving());
    Kelm::SetGameRandScript({1, 0});
    w.cat->Update(0.2f, 100.0f);
    EXPECT_TRUE(w.cat->IsMoving());
}

TEST(HotelCatIntruder, RoomChoiceSkipsItsRoomThePreviousAndNodesOffTheMask) {
    CatWorld w({0});
    w.cat->SetRoomNode(w.Node("Floor01Room01"));
    // Room01 is its room, Room03 the previous node: Room02 is left.
    for (int r = 0; r < 8; ++r) {
        Kelm::SetGameRandScript({r});
        const NodePtr chosen = w.cat->ChooseRoomNode(w.Node("Floor02Room03"));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->name, "Floor01Room02");
    }
    w.Node("Floor01Room02")->groupMask = 2;
    EXPECT_FALSE(w.cat->ChooseRoomNode(w.Node("Floor02Room03")));
    w.Node("Floor02Room03")->groupMask = 2;
    // No candidate: the cat stays where it is and looks again 5 s later.
    w.Ask("Floor01Room01");
    w.cat->Update(0.1f, 100.0f);
    EXPECT_FALSE(w.cat->GetTarget());
    EXPECT_FLOAT_EQ(w.cat->GetWaitTime(), 5.0f);
}

TEST(HotelCatIntruder, PoseCarryingAndSettingDown) {
    CatWorld w({0});
    w.Ask("Floor01Room01");
    Kelm::SetGameRandScript({0});
    w.cat->Update(0.01f, 100.0f);  // placed at a room
    ASSERT_TRUE(w.cat->GetTarget());
    // Hover and pose: "Pick" (7) over the standing free cat, "Idle" (1) otherwise.
    const NodePtr at = w.cat->GetTarget();
    w.cat->Update(0.0f, 100.0f);
    EXPECT_EQ(w.cat->GetAction(), 1);
    ASSERT_FALSE(w.cat->GetHitAreas().empty());
    w.input->SetMousePosition(at->x, at->y - 1.0f);
    w.cat->Update(0.0f, 100.0f);
    EXPECT_TRUE(w.cat->IsHovered());
    EXPECT_EQ(w.cat->GetAction(), 7);
    // A player action holds it (the cat's Retire); held it keeps its pose.
    w.cat->Retire();
    EXPECT_FALSE(w.cat->IsNotHeld());
    EXPECT_EQ(w.cat->GetCurrentNode(), at);
    w.cat->Release();
    // Carried: action 0, no target, it skips its steps.
    w.cat->PickUp();
    EXPECT_TRUE(w.cat->IsPickedUp());
    EXPECT_TRUE(w.cat->IsFree());
    EXPECT_EQ(w.cat->GetAction(), 0);
    EXPECT_FALSE(w.cat->GetTarget());
    for (int i = 0; i < 10; ++i) w.cat->Update(1.0f, 100.0f);
    EXPECT_FALSE(w.cat->GetTarget());
    // Set down at the trash: placed at a random room at its next step.
    w.cat->SetDown(w.Node("Floor00Hall"));
    EXPECT_FALSE(w.cat->IsPickedUp());
    EXPECT_EQ(w.cat->GetRoomNode(), w.Node("Floor00Hall"));
    Kelm::SetGameRandScript({0});
    w.cat->Update(0.01f, 100.0f);
    ASSERT_TRUE(w.cat->GetTarget());
    EXPECT_EQ(w.cat->GetCurrentNode(), w.cat->GetTarget());
    EXPECT_FALSE(w.cat->IsMoving());
    w.cat->SetDown(w.Node("Floor01Room01"));  // not carried: nothing
    EXPECT_EQ(w.cat->GetRoomNode(), w.Node("Floor00Hall"));

    // Walking, a pick-up stops it and takes it off the floor: it only handed
    // over its item, and the cat on the tray went on walking the halls (the
    // draws pick Room03).
    Kelm::SetGameRandScript({1});
    w.cat->Update(5.1f, 100.0f);
    ASSERT_TRUE(w.cat->IsMoving());
    w.cat->PickUp();
    EXPECT_TRUE(w.cat->IsPickedUp());
    EXPECT_FALSE(w.cat->IsMoving());
    EXPECT_EQ(w.cat->GetAction(), 0);

    // Its owner leaves: off-screen and out of the scene.
    const ClipPtr characters = w.Object("_root.Characters");
    w.cat->Remove();
    EXPECT_TRUE(w.cat->IsGone());
    EXPECT_FALSE(characters->FindChild("Customer00Cat"));
    EXPECT_FLOAT_EQ(w.cat->GetClip()->GetAbsolutePosition().x, -1000.0f);
}

}  // namespace
