// Layouts opens the layout screen: the demo scene file is read into a moving
// layout, Next shows a broken layout that says why on stderr and stays empty,
// and Escape returns to the title screen.
#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "game/app/StandInLayoutScreen.h"
#include "game/app/StandInResources.h"
#include "game/app/StandInScreen.h"
#include "tests/game/app/StandInRunSupport.h"

namespace Kelm {
namespace test {
namespace {

class LayoutScreenRun : public StandInRun {};

TEST_F(LayoutScreenRun, TheLayoutMovesABrokenOneOpensEmptyAndEscapeReturns) {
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
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 17);  // every element of the file made its clip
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

    testing::internal::CaptureStderr();
    Press(SDLK_TAB, SDL_SCANCODE_TAB);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen->GetLayoutIndex(), 1u);
    EXPECT_FALSE(screen->IsLayoutLoaded());
    EXPECT_EQ(screen->GetScene()->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(said.rfind("Scene: ", 0), 0u) << said;
    EXPECT_NE(said.find(kLayoutBroken), std::string::npos) << said;

    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_NE(Top<StandInScreen>(*app), nullptr);
    EXPECT_EQ(app->GetScreenCount(), 1);
    EXPECT_TRUE(StepUntil([&] { return !GroupLoaded(kGroupLayoutScreen); }));
}

}  // namespace
}  // namespace test
}  // namespace Kelm
