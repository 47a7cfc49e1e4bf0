// The level's intruder steps over the small intruder hotel: what set-up makes,
// the trap pass over a floor and its reverse when a trap's removal begins.
#include <gtest/gtest.h>

#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelHucksterIntruder.h"
#include "game/hotel/HotelIgor.h"
#include "engine/scene/ImageRenderable.h"
#include "tests/game/hotel/IntruderWorld.h"
#include "tests/support/PixelImage.h"

namespace {

using namespace intruder_test;

TEST(HotelIntruders, SetupMakesTheServantAndTheStagesIntrudersInChildOrder) {
    World w(Figure("Granny01") + Figure("Huckster01") + Figure("Igor") + Figure("Customer00Cat") +
            "<clip name='Granny02' group='10'/>");
    ASSERT_TRUE(w.hotel);
    ASSERT_TRUE(w.hotel->GetIgor());
    EXPECT_EQ(w.hotel->GetIgor()->GetCurrentNode(), w.Node("Floor00Igor"));
    EXPECT_FLOAT_EQ(w.hotel->GetIgor()->GetSpeed(), 200.0f);
    EXPECT_EQ(w.hotel->GetIgor()->GetAction(), 1);
    const auto& intruders = w.hotel->GetIntruders();
    ASSERT_EQ(intruders.size(), 2u);  // Granny02 lies outside the stage
    EXPECT_TRUE(boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruders[0]));
    EXPECT_TRUE(boost::dynamic_pointer_cast<THotelHucksterIntruder>(intruders[1]));
    EXPECT_FLOAT_EQ(intruders[1]->GetSpeed(), 100.0f);

    // Without records: their defaults, one line each naming the clip.
    testing::internal::CaptureStderr();
    World bare(Figure("Igor") + Figure("Huckster07"), "<struct name='Room01Def' w='1'/>");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bare.hotel->GetIgor());
    EXPECT_FLOAT_EQ(bare.hotel->GetIgor()->GetSpeed(), 1.0f);
    EXPECT_NE(err.find("\"Igor\""), std::string::npos) << err;
    EXPECT_NE(err.find("Huckster07"), std::string::npos) << err;
    ASSERT_EQ(bare.hotel->GetIntruders().size(), 1u);
    const boost::shared_ptr<THotelHucksterIntruder> huckster = bare.Intruder<THotelHucksterIntruder>();
    EXPECT_GE(huckster->GetTimer(), 15.0f);
    EXPECT_LE(huckster->GetTimer(), 20.001f);
}

TEST(HotelIntruders, ATrapBarsItsFloorsFreeRoomsUntilItsRemovalBegins) {
    World w(Figure("Igor"));
    const boost::shared_ptr<FakeGuest> guest = w.Guest(1, 2);
    const boost::shared_ptr<FakeGuest> upstairs = w.Guest(3, 2);
    const boost::shared_ptr<THotelTrap> trap =
        THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), w.Object("_library.TrapA"));
    ASSERT_TRUE(trap);
    w.hotel->AddTrap(trap);
    ASSERT_EQ(w.hotel->GetTraps().size(), 1u);
    EXPECT_TRUE(trap->IsPickable());
    EXPECT_EQ(guest->traps.size(), 1u);
    EXPECT_TRUE(upstairs->traps.empty());
    EXPECT_FALSE(w.Room(1)->IsTrapDenyShown());  // taken
    EXPECT_TRUE(w.Room(2)->IsTrapDenyShown());   // free, same floor
    EXPECT_FALSE(w.Room(3)->IsTrapDenyShown());  // other floor
    // A room its guest leaves shows the sign at the next pass; notes stay single.
    w.Room(1)->SetCustomer(boost::shared_ptr<TCustomer>());
    w.hotel->ApplyTraps();
    EXPECT_TRUE(w.Room(1)->IsTrapDenyShown());
    w.Room(1)->SetCustomer(guest);
    w.hotel->ApplyTraps();
    EXPECT_EQ(guest->traps.size(), 1u);

    // The servant is out; the removal begins: signs go, guests forget, the
    // servant walks home.
    w.hotel->GetIgor()->PlaceAtNode(w.Node("Floor00Hall"));
    trap->SetClaimed(true);
    trap->Stop(THotelTrap::TCallback(), THotelTrap::TCallback());
    w.RunCommands(1);
    EXPECT_TRUE(trap->IsStopping());
    EXPECT_TRUE(guest->traps.empty());
    EXPECT_FALSE(w.Room(2)->IsTrapDenyShown());
    EXPECT_TRUE(w.hotel->GetIgor()->IsMoving());
    // A trap whose removal has begun is skipped by the pass.
    w.hotel->ApplyTraps();
    EXPECT_FALSE(w.Room(2)->IsTrapDenyShown());
    EXPECT_TRUE(guest->traps.empty());
}

// A figure made of pictures only is one "variant group" to the character's
// set-up; the servant and the intruders keep their action pictures to themselves
// (no variant picture swapped in at the end of one).
TEST(HotelIntruders, FiguresOfPicturesOnlyGetNoVariantSwaps) {
    World w(Figure("Igor"));
    std::vector<boost::shared_ptr<Kelm::test::PixelImage> > images;
    const auto figure = [&](const std::string& name) {
        const ClipPtr clip = w.Object("_root.Characters")->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
        for (const char* action : {"AnimIdleRight", "AnimWalkRight", "AnimHitRight"}) {
            images.emplace_back(new Kelm::test::PixelImage(8, 8));
            clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(images.back())), action);
        }
        return clip;
    };
    const ClipPtr grannyClip = figure("Granny05"), igorClip = figure("Igor05");
    ASSERT_TRUE(THotelGrannyIntruder::Create(w.Game(), grannyClip));
    ASSERT_TRUE(THotelIgor::Create(w.Game(), igorClip));
    for (const ClipPtr& clip : {grannyClip, igorClip})
        for (const ClipPtr& action : clip->GetChildren()) {
            const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(action->GetContent());
            EXPECT_FALSE(image->onAnimationEnd) << clip->GetName() << "." << action->GetName();
            EXPECT_EQ(action->IsVisible(), action->GetName() == "AnimIdleRight") << clip->GetName() << "." << action->GetName();
        }
}

// The servant starts its clip's animations as the clip walk does: each from its
// first frame, and an action made of alternatives (a base and its variants)
// chains them at random, while the actions themselves stay apart.
TEST(HotelIntruders, TheServantStartsItsAnimationsAndChainsAnActionsAlternatives) {
    World w(Figure("Granny01"));
    std::vector<boost::shared_ptr<Kelm::test::PixelImage> > images;
    const ClipPtr igor = w.Object("_root.Characters")->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Igor05");
    const auto picture = [&](const ClipPtr& parent, const std::string& name) {
        images.emplace_back(new Kelm::test::PixelImage(32, 8));
        images.back()->record.mCols = 4;
        images.back()->SetCels(8.0f, 8.0f);
        boost::shared_ptr<Kelm::TImageExRenderable> content(new Kelm::TImageExRenderable(images.back()));
        content->PlayFromStart();
        parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), name);
        return content;
    };
    const ClipPtr idle = igor->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "AnimIdleRight");
    const auto base = picture(idle, "Base");
    picture(idle, "Yawn");
    const auto walk = picture(igor, "AnimWalkRight");
    walk->Update(0.3f);
    walk->Pause();
    ASSERT_GT(walk->GetTimer(), 0.0f);

    ASSERT_TRUE(THotelIgor::Create(w.Game(), igor));
    EXPECT_TRUE(base->onAnimationEnd);  // the idle's alternatives chain
    EXPECT_TRUE(idle->GetChildAt(0)->IsVisible());
    EXPECT_FALSE(idle->GetChildAt(1)->IsVisible());
    EXPECT_FALSE(walk->onAnimationEnd);  // an action is no alternative of another
    EXPECT_EQ(walk->GetTimer(), 0.0f);
    EXPECT_FALSE(walk->IsPaused());
    EXPECT_TRUE(idle->IsVisible());
    EXPECT_FALSE(igor->GetChildAt(1)->IsVisible());
}

}  // namespace
