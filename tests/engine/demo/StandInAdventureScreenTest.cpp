// The adventure demo run as a player meets it: the title's Adventure button
// opens the courtyard, whose things answer hover and clicks through their
// active objects; opening it marks the courtyard discovered for the selected
// player, which the title screen's count follows.
#include <gtest/gtest.h>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/LocationNotebook.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/demo/StandInAdventureScreen.h"
#include "engine/demo/StandInScreen.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace Kelm {
namespace test {
namespace {

class AdventureRun : public StandInRun {
protected:
    StandInAdventureScreen* Open() {
        StandInScreen* title = Top<StandInScreen>(*app);
        if (title == nullptr) return nullptr;
        ClickCentreOf(title->GetButton(StandInScreen::kAdventureButton));
        StepUntil([&] {
            StandInAdventureScreen* s = Top<StandInAdventureScreen>(*app);
            return s != nullptr && s->GetGame();
        });
        return Top<StandInAdventureScreen>(*app);
    }
    void ClickObject(StandInAdventureScreen* s, const char* name) { ClickCentreOf(s->GetObject(name)->GetWidget().get()); }
    template <class T>
    boost::shared_ptr<T> Content(StandInAdventureScreen* s, const char* path) {
        const boost::shared_ptr<Clip> clip = s->GetScene()->GetObject(path);
        return clip ? boost::dynamic_pointer_cast<T>(clip->GetContent()) : boost::shared_ptr<T>();
    }
};

TEST_F(AdventureRun, TheCourtyardAnswersHoverAndClicks) {
    testing::internal::CaptureStderr();
    StandInAdventureScreen* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(s->GetScene()->IsLoaded());
    for (const char* name : {"Lamp", "Chest", "Fountain", "Window"}) {
        ASSERT_NE(s->GetObject(name), nullptr) << name;
        ASSERT_TRUE(s->GetObject(name)->GetWidget()) << name;
    }
    const boost::shared_ptr<HintPopup> popup = s->GetGame()->GetHintPopup();

    // Hover: the object's popup.
    const TRect<int> chestArea = s->GetObject("Chest")->GetWidget()->GetRect();
    MoveTo(chestArea.x + chestArea.width / 2.0f, chestArea.y + chestArea.height / 2.0f);
    EXPECT_TRUE(s->GetObject("Chest")->IsHovered());
    EXPECT_EQ(popup->GetTextId(), "ADVENTURE_CHEST");

    // The chest's comment in the hint panel; a second click closes it.
    ClickObject(s, "Chest");
    EXPECT_EQ(popup->GetTextId(), "ADVENTURE_CHEST_HINT");
    EXPECT_TRUE(s->GetGame()->GetPendingCloseCommand());
    ClickObject(s, "Chest");
    EXPECT_FALSE(s->GetGame()->GetPendingCloseCommand());
    // Shown again, then closed by a click on the panel.
    ClickObject(s, "Chest");
    ASSERT_TRUE(s->GetGame()->GetPendingCloseCommand());
    ClickCentreOf(s->GetGame()->GetHintPanelButton().get());
    EXPECT_FALSE(s->GetGame()->GetPendingCloseCommand());

    // The lamp switches its light, both ways.
    const boost::shared_ptr<TImageExRenderable> light = Content<TImageExRenderable>(s, "_root.LampLight");
    ASSERT_TRUE(light);
    EXPECT_FALSE(light->IsVisible());
    ClickObject(s, "Lamp");
    EXPECT_TRUE(light->IsVisible());
    ClickObject(s, "Lamp");
    EXPECT_FALSE(light->IsVisible());
    ClickObject(s, "Lamp");

    // The fountain fires its sparks; the window's glow starts pulsing.
    const boost::shared_ptr<TParticleControler> spray = Content<TParticleControler>(s, "_root.Spray");
    ASSERT_TRUE(spray && spray->GetSystem());
    EXPECT_TRUE(spray->GetSystem()->IsPaused());
    ClickObject(s, "Fountain");
    EXPECT_FALSE(spray->GetSystem()->IsPaused());
    const boost::shared_ptr<TFaderInf> glow = Content<TFaderInf>(s, "_root.WindowGlow");
    ASSERT_TRUE(glow);
    EXPECT_FALSE(glow->IsLoopForever());
    ClickObject(s, "Window");
    EXPECT_TRUE(glow->IsLoopForever());
    for (int i = 0; i < 20; ++i) loop.Step();
    EXPECT_GT(glow->GetValue(), 0.0f);

    // Back: the objects' buttons leave with the screen.
    const Widget* chestButton = s->GetObject("Chest")->GetWidget().get();
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(StepUntil([&] { return Top<StandInScreen>(*app) != nullptr; }));
    EXPECT_NE(app->GetWidgetManager()->GetWidgetAt(chestArea.x + chestArea.width / 2, chestArea.y + chestArea.height / 2),
              chestButton);
}

TEST_F(AdventureRun, OpeningTheCourtyardMarksItDiscoveredForTheSelectedPlayer) {
    LocationNotebook* notebook = app->GetNotebook();
    ASSERT_NE(notebook, nullptr);
    ASSERT_TRUE(CreateAndSelectProfile(L"Ann"));
    EXPECT_EQ(notebook->GetDiscoveredCount(), 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(notebook->GetDiscoveredCount(), 1);
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(StepUntil([&] { return Top<StandInScreen>(*app) != nullptr; }));

    ASSERT_TRUE(CreateAndSelectProfile(L"Bob"));
    EXPECT_EQ(notebook->GetDiscoveredCount(), 0);
    ASSERT_TRUE(LoadAndSelectProfile(L"Ann"));
    EXPECT_EQ(notebook->GetDiscoveredCount(), 1);
}

// The key goes from the ground into the strip, onto the cursor and into the
// lock, which opens the door; clicks elsewhere leave it on the cursor.
TEST_F(AdventureRun, TheKeyIsCarriedFromTheGroundToTheLock) {
    StandInAdventureScreen* s = Open();
    ASSERT_NE(s, nullptr);
    Item* key = s->GetKey();
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->GetWidget());
    ASSERT_TRUE(s->GetLock() && s->GetLock()->GetWidget());
    EXPECT_EQ(key->GetState(), Item::kInScene);
    const boost::shared_ptr<TImageExRenderable> door = Content<TImageExRenderable>(s, "_root.Door");
    const boost::shared_ptr<TImageExRenderable> open = Content<TImageExRenderable>(s, "_root.DoorOpen");
    ASSERT_TRUE(door && open);
    EXPECT_TRUE(door->IsVisible());
    EXPECT_FALSE(open->IsVisible());

    // An empty hand does nothing at the lock.
    ClickCentreOf(s->GetLock()->GetWidget().get());
    EXPECT_FALSE(s->IsDoorOpen());

    ClickCentreOf(key->GetWidget().get());
    EXPECT_EQ(key->GetState(), Item::kInInventory);
    EXPECT_EQ(s->GetInventory()->FindItemCell(key->GetTableIndex()), 0);
    EXPECT_EQ(s->GetHeldItem(), nullptr);

    ClickCentreOf(key->GetWidget().get());
    EXPECT_EQ(s->GetHeldItem(), key);
    EXPECT_EQ(key->GetState(), Item::kOnCursor);
    EXPECT_EQ(s->GetInventory()->FindItemCell(key->GetTableIndex()), -1);

    // The chest takes nothing: the key stays on the cursor.
    ClickObject(s, "Chest");
    EXPECT_EQ(s->GetHeldItem(), key);

    ClickCentreOf(s->GetLock()->GetWidget().get());
    EXPECT_EQ(s->GetHeldItem(), nullptr);
    EXPECT_EQ(s->GetLock()->GetItem().get(), key);
    EXPECT_EQ(key->GetState(), Item::kInSlot);
    EXPECT_TRUE(s->IsDoorOpen());
    EXPECT_FALSE(door->IsVisible());
    EXPECT_TRUE(open->IsVisible());
}

}  // namespace
}  // namespace test
}  // namespace Kelm
