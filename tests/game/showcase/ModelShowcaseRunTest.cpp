// The model showcase as a player meets it in kelmdemo: opened from the title
// screen, a click sends the porter to the nearest node, the guest patrols and
// cheers, the figure under the pointer is tinted, arrivals spark; a broken
// scene file leaves its "Scene:" line and an empty screen that runs on.
#include <fstream>

#include "engine/animation/ParticleManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/demo/StandInScreen.h"
#include "game/model/Character.h"
#include "game/model/ConfigRecords.h"
#include "game/showcase/ShowcaseWalkers.h"
#include "tests/game/showcase/ShowcaseRunSupport.h"

namespace {

using namespace Kelm;
using namespace Kelm::test;

class ModelShowcaseRun : public ShowcaseRun {
protected:
    // Opens the showcase from the title screen's button and waits for its level.
    TModelShowcaseScreen* OpenFromTitle() {
        StandInScreen* title = Top<StandInScreen>(*app);
        if (title == nullptr || title->GetButton(StandInScreen::kFirstExtraButton) == nullptr) return nullptr;
        ClickCentreOf(title->GetButton(StandInScreen::kFirstExtraButton));
        return WaitForShowcase();
    }

    static TShowcaseWalkers* Walkers(TModelShowcaseScreen& screen) { return FindPart<TShowcaseWalkers>(screen); }
};

TEST_F(ModelShowcaseRun, ClickSendsThePorterTheGuestCheersAndHoverTints) {
    TModelShowcaseScreen* screen = OpenFromTitle();
    ASSERT_NE(screen, nullptr) << startupErrors;
    EXPECT_TRUE(screen->IsSceneLoaded());
    TShowcaseWalkers* walkers = Walkers(*screen);
    ASSERT_NE(walkers, nullptr);
    const boost::shared_ptr<TPlayerCharacter> porter = walkers->GetPorter();
    const boost::shared_ptr<TCharacter> guest = walkers->GetGuest();
    ASSERT_TRUE(porter && guest);
    // Both are figureart figures with their records and a mask from their sheets.
    EXPECT_EQ(porter->GetGame()->GetPlayer(), porter);
    EXPECT_TRUE(porter->FindAnimation(2, 2));
    EXPECT_TRUE(guest->FindAnimation(8, 1));
    EXPECT_FLOAT_EQ(porter->GetSpeed(), 150.0f);
    EXPECT_FALSE(porter->GetHitAreas().empty());
    ASSERT_TRUE(porter->GetCurrentNode());
    EXPECT_EQ(porter->GetCurrentNode()->name, "PorterStart");

    // The pointer over the porter's body tints it; away from it, not.
    const KelmVector2 at = porter->GetClip()->GetAbsolutePosition();
    MoveTo(at.x, at.y - 20.0f);
    EXPECT_EQ(porter->GetColorId(), 4);
    MoveTo(at.x + 200.0f, 100.0f);
    EXPECT_EQ(porter->GetColorId(), 0);

    // A click near the far end: the cheapest route to the nearest node, facing
    // right on the way, a spark and a chime on arrival.
    ClickAt(950.0f, 610.0f);
    EXPECT_TRUE(porter->IsMoving());
    bool facedRight = false;
    ASSERT_TRUE(StepUntil([&] {
        facedRight = facedRight || (porter->IsMoving() && porter->GetDirection() == 1 && porter->GetAction() == 2);
        return walkers->GetArrivals() >= 1 && !porter->IsMoving() &&
               porter->GetCurrentNode()->name == "PatrolB";
    }));
    EXPECT_TRUE(facedRight);
    EXPECT_GE(screen->GetParticleManager()->GetCount(), 1);
    EXPECT_EQ(porter->GetAction(), 1);

    // The guest reaches an end of its patrol and cheers there.
    ASSERT_TRUE(StepUntil([&] { return walkers->GetCheers() >= 1; }));
    EXPECT_EQ(guest->GetAction(), 8);
    ASSERT_TRUE(StepUntil([&] { return guest->IsMoving(); }));  // and goes back

    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(StepUntil([&] { return Top<StandInScreen>(*app) != nullptr; }));
}

TEST_F(ModelShowcaseRun, BrokenSceneFileSaysSoAndLeavesAnEmptyScreenThatRunsOn) {
    const fs::path broken = folders.Fresh("broken") / "Showcase.xml";
    std::ofstream(broken) << "<scene>\n<root>\n<FilledRect name=\"A\" width=\"3\"\n</root>\n";
    testing::internal::CaptureStderr();
    Open(broken.string());
    for (int i = 0; i < 10; ++i) Step();
    const std::string said = testing::internal::GetCapturedStderr();
    TModelShowcaseScreen* screen = Top<TModelShowcaseScreen>(*app);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(said.find("Scene:"), std::string::npos) << said;
    EXPECT_FALSE(screen->IsSceneLoaded());
    TShowcaseWalkers* walkers = Walkers(*screen);
    ASSERT_NE(walkers, nullptr);
    EXPECT_FALSE(walkers->GetPorter());
    EXPECT_FALSE(walkers->GetGuest());
    ClickAt(500.0f, 500.0f);  // nothing to send
    EXPECT_GT(screen->GetElapsedTime(), 0.0f);
    EXPECT_EQ(Top<TModelShowcaseScreen>(*app), screen);
}

TEST_F(ModelShowcaseRun, ScreenPairOpensTheShowcaseAtOnceAndAnUnknownNameOnlyTheTitle) {
    // The name=value pairs of the command line reach the application before its first screen.
    app->HandleNameValuePair("screen", "model");
    app->ShowFirstScreen();
    EXPECT_TRUE(StepUntil([&] { return Top<TModelShowcaseScreen>(*app) != nullptr; }));
    testing::internal::CaptureStderr();
    app->HandleNameValuePair("screen", "nothing");
    app->ShowFirstScreen();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no screen named \"nothing\""), std::string::npos) << said;
    EXPECT_TRUE(StepUntil([&] { return Top<StandInScreen>(*app) != nullptr; }));
}

}  // namespace
