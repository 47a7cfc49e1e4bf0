// Layouts opens the layout screen: the demo scene file is read into a moving
// layout with an endless glow, Next shows a broken layout that says why on
// stderr and stays empty, then the animated layout with its walk route, and
// Escape returns to the title screen. A second run listens to the loopback mix
// for the animated layout's swoosh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/scene/Scene.h"
#include "engine/demo/StandInLayoutScreen.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInScreen.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace Kelm {
namespace test {
namespace {

class LayoutScreenRun : public StandInRun {
protected:
    // The loudest sample of the next milliseconds of the loopback mix, as a
    // share of full scale.
    double LoudestOfMix(int milliseconds) {
        std::vector<int16_t> samples(44100 * milliseconds / 1000 * 2);
        audio->Render(samples.data(), static_cast<int>(samples.size() / 2));
        int loudest = 0;
        for (const int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        return loudest / 32768.0;
    }
};

TEST_F(LayoutScreenRun, TheLayoutMovesABrokenOneOpensEmptyTheRouteShowsAndEscapeReturns) {
    StandInScreen* title = Top<StandInScreen>(*app);
    ASSERT_NE(title, nullptr);
    testing::internal::CaptureStderr();
    ClickCentreOf(title->GetButton(StandInScreen::kLayoutButton));
    ASSERT_TRUE(StepUntil([&] {
        StandInLayoutScreen* s = Top<StandInLayoutScreen>(*app);
        return s != nullptr && s->GetScene();
    }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    StandInLayoutScreen* screen = Top<StandInLayoutScreen>(*app);
    ASSERT_TRUE(screen->IsLayoutLoaded());
    const boost::shared_ptr<Scene> scene = screen->GetScene();
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 18);  // every element of the file made its clip
    ASSERT_TRUE(scene->GetVariable("BadgeSettings"));  // merged
    EXPECT_EQ(scene->GetVariable("LayoutTitle")->value, "LAYOUT_TITLE");

    // In motion: the sheet turns its cels and the waver bobs.
    const boost::shared_ptr<Clip> bob = scene->GetObject("_root.Bob");
    const boost::shared_ptr<Clip> sheet = scene->GetObject("_root.Spinner");
    ASSERT_TRUE(bob && sheet);
    const TImageExRenderable* spinner = dynamic_cast<const TImageExRenderable*>(sheet->GetContent().get());
    ASSERT_NE(spinner, nullptr);
    const short firstCel = spinner->GetCurrentFrame();
    const KelmMatrix3 firstBob = bob->GetTransModifier()->GetTransform();
    EXPECT_TRUE(StepUntil([&] {
        return spinner->GetCurrentFrame() != firstCel &&
               !bob->GetTransModifier()->GetTransform().IsSameTransform(firstBob);
    }));

    // The glow was made because the scene had a manager, and keeps emitting.
    EXPECT_EQ(scene->GetParticleManager(), screen->GetParticleManager());
    const boost::shared_ptr<Clip> ember = scene->GetObject("_root.Ember");
    ASSERT_TRUE(ember);
    const TParticleControler* glow = dynamic_cast<const TParticleControler*>(ember->GetContent().get());
    ASSERT_TRUE(glow && glow->GetSystem());
    EXPECT_TRUE(glow->GetSystem()->IsKeepAlive());
    EXPECT_TRUE(StepUntil([&] { return glow->GetSystem()->GetAliveCount() > 0; }));
    // Longer than any of its particles lives (2 s at most).
    const uint32_t later = services->now + 2500;
    ASSERT_TRUE(StepUntil([&] { return services->now >= later; }));
    EXPECT_GT(glow->GetSystem()->GetAliveCount(), 0);
    EXPECT_FALSE(glow->GetSystem()->IsFinished());
    EXPECT_TRUE(screen->GetRoute().empty());  // no graph here

    testing::internal::CaptureStderr();
    Press(SDLK_TAB, SDL_SCANCODE_TAB);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen->GetLayoutIndex(), 1u);
    EXPECT_FALSE(screen->IsLayoutLoaded());
    EXPECT_EQ(screen->GetScene()->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(said.rfind("Scene: ", 0), 0u) << said;
    EXPECT_NE(said.find(kLayoutBroken), std::string::npos) << said;

    // The walk graph's route runs from the door to the nearer of the two exits.
    Press(SDLK_TAB, SDL_SCANCODE_TAB);
    ASSERT_EQ(screen->GetLayoutIndex(), 2u);
    ASSERT_TRUE(screen->IsLayoutLoaded());
    const TGraphNodeList& route = screen->GetRoute();
    std::string names;
    for (const boost::shared_ptr<TGraphNode>& node : route) names += node->name + " ";
    EXPECT_EQ(names, "Entrance Hall Garden Back ");

    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_NE(Top<StandInScreen>(*app), nullptr);
    EXPECT_EQ(app->GetScreenCount(), 1);
    EXPECT_TRUE(StepUntil([&] { return !GroupLoaded(kGroupLayoutScreen); }));
}

// The animated layout's swoosh starts at its key frame 30 and is heard: the mix
// is quiet before it (music stopped, the title's click played out) and not after.
TEST_F(LayoutScreenRun, TheAnimatedLayoutsSoundIsInTheMix) {
    StandInScreen* title = Top<StandInScreen>(*app);
    ASSERT_NE(title, nullptr);
    ClickCentreOf(title->GetButton(StandInScreen::kLayoutButton));
    ASSERT_TRUE(StepUntil([&] {
        StandInLayoutScreen* s = Top<StandInLayoutScreen>(*app);
        return s != nullptr && s->GetScene();
    }));
    StandInLayoutScreen* screen = Top<StandInLayoutScreen>(*app);
    music->StopAllMusic();
    LoudestOfMix(1500);
    Press(SDLK_TAB, SDL_SCANCODE_TAB);
    Press(SDLK_TAB, SDL_SCANCODE_TAB);
    ASSERT_EQ(screen->GetLayoutIndex(), 2u);
    ASSERT_TRUE(screen->IsLayoutLoaded());
    const boost::shared_ptr<Clip> intro = screen->GetScene()->GetObject("_root.Intro");
    ASSERT_TRUE(intro);
    const TTimeAnimation* anim = dynamic_cast<const TTimeAnimation*>(intro->GetContent().get());
    ASSERT_NE(anim, nullptr);
    ASSERT_LT(anim->GetCurrentFrame(), 30);
    EXPECT_LT(LoudestOfMix(200), 0.001);
    ASSERT_TRUE(StepUntil([&] { return anim->GetCurrentFrame() > 30; }));
    EXPECT_GT(LoudestOfMix(300), 0.05);
}

}  // namespace
}  // namespace test
}  // namespace Kelm
