// The showcase's hands as a player meets them in kelmdemo: the tutorial's
// three steps (Next, time, a serve) and Skip, a shelf's item carried on the
// tray, customers losing patience, serves floating their points, and a layout
// without the effects' containers, where serves show nothing and go on.
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/framework/Button.h"
#include "game/model/Character.h"
#include "game/model/Chest.h"
#include "game/model/Patience.h"
#include "game/model/Tutorial.h"
#include "game/showcase/ShowcaseHands.h"
#include "tests/game/showcase/ShowcaseRunSupport.h"

namespace {

using namespace Kelm;
using namespace Kelm::test;

class ShowcaseHandsRun : public ShowcaseRun {
protected:
    // The showcase opened at once, as "screen=model" does, with its porter's tray.
    TModelShowcaseScreen* OpenModel() {
        app->HandleNameValuePair("screen", "model");
        app->ShowFirstScreen();
        StepUntil([&] {
            TModelShowcaseScreen* s = Top<TModelShowcaseScreen>(*app);
            return s != nullptr && s->GetGame() != nullptr && Hands(*s) != nullptr && Hands(*s)->GetTray();
        });
        TModelShowcaseScreen* screen = Top<TModelShowcaseScreen>(*app);
        hands = screen != nullptr && screen->GetGame() != nullptr ? Hands(*screen) : nullptr;
        return screen;
    }
    static TShowcaseHands* Hands(TModelShowcaseScreen& screen) { return FindPart<TShowcaseHands>(screen); }
    void PressButton(TModelShowcaseScreen& screen, const char* name) {
        const TButtonPtr b = screen.FindButton(name);
        ASSERT_TRUE(b && b->mWidget) << name;
        ClickCentreOf(b->mWidget.get());
    }
    static boost::shared_ptr<Clip> Object(TModelShowcaseScreen& screen, const std::string& path) {
        return Scene::GetObject(screen.GetLayoutScene(), path);
    }
    // The object's child count; a missing object fails the test and counts -1.
    static int ChildCount(TModelShowcaseScreen& screen, const std::string& path) {
        const boost::shared_ptr<Clip> clip = Object(screen, path);
        if (!clip) ADD_FAILURE() << "no " << path;
        return clip ? clip->GetChildCount() : -1;
    }

    TShowcaseHands* hands = nullptr;
};

TEST_F(ShowcaseHandsRun, TutorialShelfTrayPatienceAndServes) {
    TModelShowcaseScreen* screen = OpenModel();
    ASSERT_NE(screen, nullptr) << startupErrors;
    ASSERT_NE(hands, nullptr);
    const boost::shared_ptr<TTutorial> tutorial = hands->GetTutorial();
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->GetStepCount(), 3);
    EXPECT_EQ(tutorial->GetStepIndex(), 0);
    const TButtonPtr next = screen->FindButton("TutorialNextButton"), skip = screen->FindButton("TutorialSkipButton");
    ASSERT_TRUE(next && skip) << "a tutorial button is missing";
    EXPECT_TRUE(next->IsShown());
    EXPECT_TRUE(skip->IsShown());

    // Next on A; B moves on by itself after its 3 s to C, which waits for a serve.
    PressButton(*screen, "TutorialNextButton");
    EXPECT_EQ(tutorial->GetStepIndex(), 1);
    ASSERT_TRUE(screen->FindButton("TutorialNextButton")) << "no TutorialNextButton";
    EXPECT_FALSE(screen->FindButton("TutorialNextButton")->IsShown());
    ASSERT_TRUE(StepUntil([&] { return tutorial->GetStepIndex() == 2; }));
    EXPECT_EQ(tutorial->GetCurrentAction(), "Serve");

    // The first customer wants a potion: a click on its shelf sends the porter for one.
    const boost::shared_ptr<TChest> tray = hands->GetTray();
    ASSERT_TRUE(tray) << "no tray";
    ASSERT_EQ(tray->GetSlotCount(), 2);
    ASSERT_EQ(hands->GetCustomers().size(), 2u);
    EXPECT_EQ(hands->GetCustomers()[0].wanted, 1);
    const boost::shared_ptr<Clip> shelf = Object(*screen, "_root.Shelves.ShelfPotion");
    ASSERT_TRUE(shelf);
    ClickAt(shelf->GetWorldPosition().x, shelf->GetWorldPosition().y);
    bool gulped = false;
    ASSERT_TRUE(StepUntil([&] {
        gulped = gulped || tray->GetState() == EChestState::kEat;
        return tray->HasItemOfKind(1) && tray->GetState() == EChestState::kIdle;
    }));
    EXPECT_TRUE(gulped);
    EXPECT_TRUE(tray->GetClip()->FindChild("IdleRight.Slots.Slot00.Item"));
    EXPECT_TRUE(tray->GetClip()->FindChild("MoveLeft.Slots.Slot00.Item"));

    // Patience runs down meanwhile: a heart every 4 s.
    const boost::shared_ptr<TPatience> patience = hands->GetCustomers()[1].patience;
    ASSERT_TRUE(patience);
    EXPECT_EQ(patience->GetSlotCount(), 5);
    ASSERT_TRUE(StepUntil([&] { return patience->GetLevel() <= 4; }));

    // A click on the customer: the porter walks over and serves; "+100" and the name float up.
    ASSERT_TRUE(hands->GetCustomers()[0].figure) << "the first customer has no figure";
    const boost::shared_ptr<Clip> customer = hands->GetCustomers()[0].figure->GetClip();
    ClickAt(customer->GetWorldPosition().x, customer->GetWorldPosition().y - 40.0f);
    ASSERT_TRUE(StepUntil([&] { return hands->GetServes() == 1; }));
    EXPECT_FALSE(tray->HasAnyItem());
    EXPECT_TRUE(tutorial->IsFinished());
    ASSERT_TRUE(screen->FindButton("TutorialSkipButton")) << "no TutorialSkipButton";
    EXPECT_FALSE(screen->FindButton("TutorialSkipButton")->IsShown());
    ASSERT_EQ(hands->GetEffects().size(), 1u);
    EXPECT_EQ(ChildCount(*screen, "_root.PointEffects"), 1);
    ASSERT_TRUE(hands->GetCustomers()[0].patience);
    EXPECT_EQ(hands->GetCustomers()[0].patience->GetLevel(), 5);

    // A second serve soon after zooms out with its multiplier.
    const int wanted = hands->GetCustomers()[1].wanted;
    ASSERT_TRUE(hands->Pick(wanted));
    ASSERT_TRUE(hands->Serve(1));
    EXPECT_EQ(ChildCount(*screen, "_root.LargeZoomPointEffects"), 1);
    EXPECT_FALSE(hands->Serve(1));  // nothing left on the tray
    ASSERT_TRUE(StepUntil([&] { return hands->GetEffects().empty(); }));
    EXPECT_EQ(ChildCount(*screen, "_root.PointEffects"), 0);
    EXPECT_EQ(ChildCount(*screen, "_root.LargeZoomPointEffects"), 0);
}

TEST_F(ShowcaseHandsRun, SkipEndsTheTutorialAndALayoutWithoutEffectContainersServesQuietly) {
    TModelShowcaseScreen* screen = OpenModel();
    ASSERT_NE(screen, nullptr) << startupErrors;
    ASSERT_NE(hands, nullptr);
    ASSERT_TRUE(hands->GetTutorial());
    PressButton(*screen, "TutorialSkipButton");
    EXPECT_TRUE(hands->GetTutorial()->IsFinished());
    const boost::shared_ptr<Clip> stepA = Object(*screen, "_root.Tutorial.A");
    ASSERT_TRUE(stepA) << "no Tutorial.A";
    EXPECT_FALSE(stepA->IsVisible());

    const boost::shared_ptr<Clip> root = screen->GetLayoutScene()->GetRoot();
    ASSERT_TRUE(root->RemoveChild(std::string("PointEffects")));
    ASSERT_TRUE(root->RemoveChild(std::string("LargeZoomPointEffects")));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(hands->Pick(hands->GetCustomers()[0].wanted));
        EXPECT_TRUE(hands->Serve(0));
    }
    EXPECT_EQ(hands->GetServes(), 2);
    EXPECT_TRUE(hands->GetEffects().empty());
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Top<TModelShowcaseScreen>(*app), screen);
}

}  // namespace
