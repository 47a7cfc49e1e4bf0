// The adventure demo run as a player meets it: the title's Adventure button
// opens the courtyard, whose things answer hover and clicks through their
// active objects; opening it marks the courtyard discovered for the selected
// player, which the title screen's count follows. The take-and-use part: the
// scene file's key goes into the lock (the stone does not), which opens the
// door and brings the pointer in; the hidden coins and cup are counted in
// their list; Hint shows the next step's trail.
#include <gtest/gtest.h>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/LocationNotebook.h"
#include "engine/adventure/MinigamePointer.h"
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
#include "engine/scene/TransModifiers.h"
#include "engine/scene/Transform.h"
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

// The key, read from the scene's "item" element, goes from the ground into the
// strip, onto the cursor and into the lock, which opens the door and brings the
// pointer in over the doorway; clicks elsewhere leave it on the cursor.
TEST_F(AdventureRun, TheKeyIsCarriedFromTheGroundToTheLock) {
    StandInAdventureScreen* s = Open();
    ASSERT_NE(s, nullptr);
    Item* key = s->GetKey();
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->GetWidget());
    EXPECT_EQ(key->GetType(), "Key");
    EXPECT_EQ(key->GetHoverTextId(), "ADVENTURE_KEY");
    // Placed at its clip, which draws it.
    EXPECT_FLOAT_EQ(key->GetTransform()->GetWorldTranslation().x, 250.0f);
    EXPECT_FLOAT_EQ(key->GetTransform()->GetWorldTranslation().y, 640.0f);
    EXPECT_FALSE(key->IsDrawnByContainer());
    ASSERT_TRUE(s->GetLock() && s->GetLock()->GetWidget());
    EXPECT_EQ(key->GetState(), Item::kInScene);
    const boost::shared_ptr<TImageExRenderable> door = Content<TImageExRenderable>(s, "_root.Door");
    const boost::shared_ptr<TImageExRenderable> open = Content<TImageExRenderable>(s, "_root.DoorOpen");
    const boost::shared_ptr<TImageExRenderable> pointer = Content<TImageExRenderable>(s, "_root.DoorPointer");
    ASSERT_TRUE(door && open && pointer);
    EXPECT_TRUE(door->IsVisible());
    EXPECT_FALSE(open->IsVisible());
    EXPECT_FALSE(pointer->IsVisible());
    EXPECT_FALSE(s->GetObject("Doorway")->IsActive());
    EXPECT_FALSE(s->GetPointerObject()->IsActive());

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

    const KelmVector2 slideEnd = s->GetScene()->GetObject("_root.DoorPointer")->GetTransform()->GetWorldTranslation();
    ClickCentreOf(s->GetLock()->GetWidget().get());
    EXPECT_EQ(s->GetHeldItem(), nullptr);
    EXPECT_EQ(s->GetLock()->GetItem().get(), key);
    EXPECT_EQ(key->GetState(), Item::kInSlot);
    EXPECT_TRUE(s->IsDoorOpen());
    EXPECT_FALSE(door->IsVisible());
    EXPECT_TRUE(open->IsVisible());

    // The pointer shows, starts below its place and slides up into it, then bobs.
    EXPECT_TRUE(pointer->IsVisible());
    EXPECT_TRUE(s->GetPointer()->IsOn());
    EXPECT_TRUE(s->GetObject("Doorway")->IsActive());
    EXPECT_TRUE(s->GetPointerObject()->IsActive());
    const boost::shared_ptr<Clip> pointerClip = s->GetScene()->GetObject("_root.DoorPointer");
    EXPECT_GT(pointerClip->GetTransform()->GetWorldTranslation().y, slideEnd.y + 50.0f);
    ASSERT_TRUE(StepUntil([&] { return !s->GetPointer()->GetSlideCommand(); }));
    EXPECT_NEAR(pointerClip->GetTransform()->GetWorldTranslation().y, slideEnd.y, 2.0f);
    EXPECT_TRUE(boost::dynamic_pointer_cast<TWaver>(pointerClip->GetTransModifier()));
    // The doorway's hover lights the pointer's arrow clip.
    const boost::shared_ptr<Clip> lit = s->GetScene()->GetObject("_root.DoorPointer.OVER");
    ASSERT_TRUE(lit);
    const TRect<int> way = s->GetObject("Doorway")->GetWidget()->GetRect();
    MoveTo(40.0f, 300.0f);
    EXPECT_FALSE(lit->IsVisible());
    MoveTo(way.x + 10.0f, way.y + way.height - 10.0f);
    EXPECT_TRUE(lit->IsVisible());
    MoveTo(40.0f, 300.0f);
    EXPECT_FALSE(lit->IsVisible());
}

// The stone is picked like the key, but the lock refuses it: it stays on the
// cursor until a click on the strip puts it back, and the key still fits.
TEST_F(AdventureRun, TheLockRefusesTheStone) {
    StandInAdventureScreen* s = Open();
    ASSERT_NE(s, nullptr);
    Item* stone = s->GetItem("Stone");
    Item* key = s->GetKey();
    ASSERT_TRUE(stone && key && stone->GetWidget());
    ClickCentreOf(stone->GetWidget().get());
    ClickCentreOf(key->GetWidget().get());
    EXPECT_EQ(s->GetInventory()->FindItemCell(stone->GetTableIndex()), 0);
    EXPECT_EQ(s->GetInventory()->FindItemCell(key->GetTableIndex()), 1);
    // The strip's over sound is one of the manifest's: hovering loads nothing anew.
    testing::internal::CaptureStderr();
    for (Item* item : {stone, key}) {
        const TRect<int> r = item->GetWidget()->GetRect();
        MoveTo(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ClickCentreOf(stone->GetWidget().get());
    ASSERT_EQ(s->GetHeldItem(), stone);
    ClickCentreOf(s->GetLock()->GetWidget().get());
    EXPECT_EQ(s->GetHeldItem(), stone);
    EXPECT_EQ(stone->GetState(), Item::kOnCursor);
    EXPECT_FALSE(s->GetLock()->GetItem());
    EXPECT_FALSE(s->IsDoorOpen());
    // A click on the key in the strip with the stone in hand puts the stone back.
    ClickCentreOf(key->GetWidget().get());
    EXPECT_EQ(s->GetHeldItem(), nullptr);
    EXPECT_EQ(stone->GetState(), Item::kInInventory);

    ClickCentreOf(key->GetWidget().get());
    ASSERT_EQ(s->GetHeldItem(), key);
    // A click on the empty end of the strip puts it back too.
    ClickAt(s->GetInventory()->GetX() + 11.5f * s->GetInventory()->GetCellWidth(), s->GetInventory()->GetY() + 20.0f);
    EXPECT_EQ(s->GetHeldItem(), nullptr);
    EXPECT_EQ(key->GetState(), Item::kInInventory);
    ClickCentreOf(key->GetWidget().get());
    ClickCentreOf(s->GetLock()->GetWidget().get());
    EXPECT_TRUE(s->IsDoorOpen());
}

// The coins and the cup are "HoItem" elements of the list in the corner: each
// click finds one, the coin row counts up and is struck out when all three are
// found, and the finished list closes.
TEST_F(AdventureRun, TheHiddenCoinsAndCupAreCountedInTheirList) {
    StandInAdventureScreen* s = Open();
    ASSERT_NE(s, nullptr);
    HiddenObjectsList* finds = s->GetFinds();
    ASSERT_NE(finds, nullptr);
    EXPECT_EQ(s->GetScene()->GetObject("_root.Finds")->GetContent().get(), finds);
    EXPECT_TRUE(finds->IsActive());
    ASSERT_EQ(finds->GetEntries().size(), 2u);
    EXPECT_EQ(finds->GetEntries()[0].text, L"Coin");
    EXPECT_EQ(finds->GetEntries()[0].total, 3);
    EXPECT_EQ(finds->GetEntries()[1].text, L"Cup");
    EXPECT_EQ(finds->GetEntries()[1].total, 1);
    // Drawn, the counted row shows its count.
    loop.Step();
    EXPECT_EQ(finds->GetEntries()[0].displayText, L"Coin 0/3");
    EXPECT_EQ(finds->GetEntries()[1].displayText, L"Cup");

    int found = 0;
    for (const char* name : {"Coin2", "Coin1", "Coin3"}) {
        Item* coin = s->GetItem(name);
        ASSERT_TRUE(coin && coin->GetWidget()) << name;
        ClickCentreOf(coin->GetWidget().get());
        ++found;
        loop.Step();
        EXPECT_EQ(finds->GetEntries()[0].found, found) << name;
        EXPECT_EQ(finds->GetEntries()[0].displayText, L"Coin " + std::to_wstring(found) + L"/3");
        EXPECT_FALSE(coin->IsActive()) << name;
        EXPECT_FALSE(coin->IsShown()) << name;
        // Found, it is no longer in the strip's way either.
        EXPECT_EQ(coin->GetState(), Item::kInScene);
    }
    EXPECT_TRUE(finds->GetEntries()[0].IsComplete());
    EXPECT_FALSE(finds->GetEntries()[1].IsComplete());
    EXPECT_TRUE(finds->IsActive());

    ClickCentreOf(s->GetItem("Cup")->GetWidget().get());
    EXPECT_TRUE(finds->GetEntries()[1].IsComplete());
    // The last stroke stays a moment; then the list is finished for good.
    EXPECT_FALSE(finds->IsFinished());
    ASSERT_TRUE(StepUntil([&] { return finds->IsFinished(); }));
    EXPECT_FALSE(finds->IsActive());
}

// Hint shows the next step's trail: the spiral at the key, then (once the key
// is picked) the circle around it in the strip and the spiral at the lock;
// nothing once the door is open.
TEST_F(AdventureRun, HintShowsTheNextStepsTrail) {
    StandInAdventureScreen* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetHintButton(), nullptr);
    const boost::shared_ptr<Clip> root = s->GetScene()->GetObject("_root");
    // The hint particles are the root's unnamed children.
    auto trails = [&] {
        std::vector<boost::shared_ptr<Clip>> found;
        for (int i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->GetName().empty() &&
                boost::dynamic_pointer_cast<TParticleControler>(root->GetChild(i)->GetContent()))
                found.push_back(root->GetChild(i));
        return found;
    };
    ASSERT_TRUE(trails().empty());
    ClickCentreOf(s->GetHintButton());
    std::vector<boost::shared_ptr<Clip>> shown = trails();
    ASSERT_EQ(shown.size(), 1u);
    // The spiral winds out from just left of the key.
    const KelmVector2 at = shown[0]->GetTransform()->GetWorldTranslation();
    EXPECT_NEAR(at.x, 250.0f - 10.0f, 12.0f);
    EXPECT_NEAR(at.y, 640.0f, 12.0f);

    Item* key = s->GetKey();
    ClickCentreOf(key->GetWidget().get());
    ASSERT_EQ(key->GetState(), Item::kInInventory);
    const size_t before = trails().size();
    ClickCentreOf(s->GetHintButton());
    EXPECT_EQ(trails().size(), before + 2);

    ClickCentreOf(key->GetWidget().get());
    ClickCentreOf(s->GetLock()->GetWidget().get());
    ASSERT_TRUE(s->IsDoorOpen());
    EXPECT_FALSE(s->ShowNextHint());
}

}  // namespace
}  // namespace test
}  // namespace Kelm
