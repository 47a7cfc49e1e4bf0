// Base and active objects: the object table and its handles, attaching to the
// scene's clips, the invisible button, and what a press, a hover and a leave do.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adventure/ActiveObject.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"

namespace Kelm {
namespace {

using namespace test;

// A base object of its own kind that counts its draws.
class Counted : public BaseObject {
public:
    using BaseObject::BaseObject;
    TClipContent* Clone() override { return nullptr; }
    void DrawObject(Graphics*) override { ++draws; }
    int draws = 0;
};

// Null and empty names both ask for a default name, which is built from the slot number with at
// least two digits. An empty parent path becomes "_root".
TEST(BaseObjects, DefaultNamesTakeTheFirstFreeSlot) {
    std::unique_ptr<Counted> first(new Counted(nullptr, nullptr, boost::shared_ptr<Scene>()));
    std::unique_ptr<Counted> second(new Counted("", "", boost::shared_ptr<Scene>()));
    EXPECT_EQ(first->GetName(), "BaseObject00");
    EXPECT_EQ(second->GetName(), "BaseObject01");
    EXPECT_EQ(second->GetParentPath(), "_root");
    // Frees slot 0 while slot 1 stays taken. The next object must go into the gap, so it gets
    // index 0 and the name "BaseObject00", not slot 2.
    first.reset();
    EXPECT_EQ(BaseObjectRef(0).Get(), nullptr);
    Counted third(nullptr, nullptr, boost::shared_ptr<Scene>());
    EXPECT_EQ(third.GetTableIndex(), 0);
    EXPECT_EQ(third.GetName(), "BaseObject00");
    EXPECT_EQ(BaseObjectRef(0).Get(), &third);
    EXPECT_EQ(BaseObject::FindByName("BaseObject01"), 1);
}

// Fills the whole table, with slots 0, 7 and 255 sharing the name "key" so that a search has a
// first, a middle and a last match. The loop counter equals the slot only because the table is
// empty at the start.
TEST(BaseObjects, AFullTableAndItsLookups) {
    std::vector<std::unique_ptr<Counted>> all;
    for (int i = 0; i < BaseObject::kTableSize; ++i)
        all.emplace_back(new Counted(i == 0 || i == 7 || i == 255 ? "key" : nullptr, nullptr,
                                     boost::shared_ptr<Scene>()));
    // With no slot left the object is still built, but its index is -1 and its default name
    // carries that number.
    Counted extra(nullptr, nullptr, boost::shared_ptr<Scene>());
    EXPECT_EQ(extra.GetTableIndex(), -1);
    EXPECT_EQ(extra.GetName(), "BaseObject-1");
    // The search looks above the given slot, and negative values start at slot 0. From 0 it finds
    // 7, from 7 it finds 255. With nothing above, 255 and 300 still answer 255, so a loop over the
    // matches must stop when the index no longer grows.
    struct Case {
        int after;
        int found;
    } cases[] = {{-1, 0}, {-5, 0}, {0, 7}, {7, 255}, {254, 255}, {255, 255}, {300, 255}};
    for (const Case& c : cases) EXPECT_EQ(BaseObject::FindNextByName(c.after, "key"), c.found) << c.after;
    // Names are compared with case. A default name grows to three digits from slot 100 on.
    EXPECT_EQ(BaseObject::FindByName("Key"), -1);
    EXPECT_EQ(BaseObject::FindByName("BaseObject100"), 100);
    // 256 is one past the last slot. Such a handle gives null and does not read outside the table.
    for (int index : {256, -1, 1000}) {
        EXPECT_EQ(BaseObjectRef(index).Get(), nullptr) << index;
        EXPECT_FALSE(BaseObjectRef(index).IsValid()) << index;
    }
    EXPECT_TRUE(BaseObjectRef(255).IsValid());
    all[3].reset();
    EXPECT_FALSE(BaseObjectRef(3).IsValid());
}

TEST(BaseObjects, OnlyAFreeClipIsTakenAndTheDelegateDrawsTheObject) {
    GameFixture f;
    const boost::shared_ptr<Clip> clip = f.AddClip("lamp");
    // Held by pointer so that it can be destroyed midway, which is what frees the clip for the
    // second object.
    std::unique_ptr<Counted> first(new Counted("lamp", "_root", f.scene));
    Counted second("lamp", "_root", f.scene);
    EXPECT_EQ(clip->GetContent(), first->GetDelegate());
    EXPECT_EQ(first->GetClip(), clip);
    // The clip already holds the first object's delegate, so the second stays without a clip until
    // the first is gone.
    EXPECT_FALSE(second.Attach());
    Counted nowhere("none", "_root", f.scene);
    EXPECT_FALSE(nowhere.Attach());

    // Drawn through the clip only when no container draws it.
    first->GetDelegate()->Render(nullptr, KelmMatrix3());
    // An object starts out as drawn by its container, so the Render above drew nothing. After the
    // switch Render draws and RenderInContainer does not: three calls, one draw.
    first->SetDrawnByContainer(false);
    first->GetDelegate()->Render(nullptr, KelmMatrix3());
    first->RenderInContainer(nullptr);
    EXPECT_EQ(first->draws, 1);
    // The clip's world position moves the object once the delegate follows it.
    KelmMatrix3 at;
    // m20 and m21 hold the x and y of the translation.
    at.m20 = 30.0f;
    at.m21 = 40.0f;
    first->GetDelegate()->SetWorldTransform(at);
    // Following is off by default, so the first matrix leaves the object at 0. The same matrix is
    // sent again after the switch.
    EXPECT_EQ(first->GetTransform()->GetWorldTranslation().x, 0.0f);
    first->GetDelegate()->SetFollowTransform(true);
    first->GetDelegate()->SetWorldTransform(at);
    EXPECT_EQ(first->GetTransform()->GetWorldTranslation().x, 30.0f);
    EXPECT_EQ(first->GetTransform()->GetWorldTranslation().y, 40.0f);

    // Destroying the object empties its clip, and only then can the second object attach.
    first.reset();
    EXPECT_FALSE(clip->GetContent());
    EXPECT_TRUE(second.Attach());
}

TEST(BaseObjects, TheButtonFollowsTheObjectsStates) {
    GameFixture f;
    Counted orphan("orphan", "_root", f.scene);
    // No clip is named "orphan", so the object is not attached and gets no button.
    EXPECT_FALSE(orphan.SetWidgetSize(10, 10, false));
    EXPECT_FALSE(orphan.GetWidget());

    const boost::shared_ptr<ActiveObject> lamp = f.AddObject("lamp", 100, 200);
    const boost::shared_ptr<ButtonEx> button = lamp->GetWidget();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetId(), lamp->GetTableIndex() + BaseObject::kWidgetIdBase);
    // The button is centred on the object: 100 - 8 = 92 and 200 - 8 = 192 for a size of 16.
    EXPECT_EQ(button->GetRect(), TRect<int>(92, 192, 16, 16));
    // Not visible means only that it is not drawn; the hit test below still finds it.
    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(f.env.wm().GetWidgetAt(100, 200), button.get());
    lamp->MoveTo(300, 300);
    EXPECT_EQ(f.env.wm().GetWidgetAt(300, 300), button.get());

    // Being hidden and being inactive each disable the button by themselves, so each is switched
    // back before the other is tried.
    lamp->SetHidden(true);
    EXPECT_TRUE(button->IsDisabled());
    lamp->SetHidden(false);
    lamp->mSetActive(false);
    EXPECT_TRUE(button->IsDisabled());
    lamp->mSetActive(true);
    EXPECT_FALSE(button->IsDisabled());
    // In transit: the mouse reaches what lies below.
    lamp->SetInTransit(true);
    EXPECT_EQ(f.env.wm().GetWidgetAt(300, 300), nullptr);
    lamp->SetInTransit(false);
    EXPECT_EQ(f.env.wm().GetWidgetAt(300, 300), button.get());

    // Made anew: the old button leaves the widget manager.
    EXPECT_TRUE(lamp->SetWidgetSize(40, 20, true));
    EXPECT_NE(lamp->GetWidget(), button);
    // The local pointer keeps the old button alive, so its address cannot have been reused by the
    // new one.
    EXPECT_FALSE(f.env.wm().HasWidget(button.get()));
    // Centred where the object was moved to: 300 - 20 = 280 and 300 - 10 = 290.
    EXPECT_EQ(lamp->GetWidget()->GetRect(), TRect<int>(280, 290, 40, 20));
}

TEST(ActiveObjects, APressShowsTheCommentTellsTheGameCallsTheHandlerThenSounds) {
    GameFixture f;
    f.SetText("CHEST_HINT", L"It is locked.");
    const boost::shared_ptr<ActiveObject> chest = f.AddObject("chest", 200, 200);
    chest->SetClickHintTextId("CHEST_HINT");
    chest->SetClickSound("SND_CHEST");
    chest->SetClickHandler([&](ActiveObject& o) {
        // The pressed flag is recorded during the handler: it still reads 0 there, so a handler
        // cannot use it to tell that it is being clicked.
        f.game->log.push_back(std::string("handler pressed=") + (o.IsPressed() ? "1" : "0"));
    });
    f.Click(200, 200);
    const std::vector<std::string> expected = {"clicked chest hint=CHEST_HINT", "handler pressed=0",
                                               "sound SND_CHEST"};
    EXPECT_EQ(f.game->log, expected);
    EXPECT_FALSE(chest->IsPressed());  // released again
    EXPECT_TRUE(f.game->GetHintPopup()->NotExpired());
    // A second click closes the comment.
    f.Click(200, 200);
    EXPECT_FALSE(f.game->GetHintPopup()->NotExpired());

    // Inactive: no comment, no handler, no sound; only the pressed flag.
    f.game->log.clear();
    chest->mSetActive(false);
    // Goes straight to the object and not through its button, which is disabled while the object
    // is inactive.
    chest->OnLeftDown();
    EXPECT_TRUE(f.game->log.empty());
    EXPECT_TRUE(chest->IsPressed());
    boost::shared_ptr<Item> item;
    // An inactive object and an active one without a handler give the same answer. With a handler
    // set, its own result is passed on.
    EXPECT_EQ(chest->Use(item), kUseNotHandled);
    chest->mSetActive(true);
    EXPECT_EQ(chest->Use(item), kUseNotHandled);
    chest->SetUseHandler([](ActiveObject&, boost::shared_ptr<Item>&) { return kUseRefused; });
    EXPECT_EQ(chest->Use(item), kUseRefused);
}

TEST(ActiveObjects, HoverShowsThePopupAndLeavingHidesOnlyItsOwnText) {
    GameFixture f;
    const boost::shared_ptr<ActiveObject> lamp = f.AddObject("lamp", 100, 100);
    const boost::shared_ptr<ActiveObject> door = f.AddObject("door", 300, 100);
    lamp->SetHoverTextId("LAMP_HOVER");
    door->SetHoverTextId("DOOR_HOVER");
    door->SetClickHintTextId("DOOR_HINT");
    const boost::shared_ptr<HintPopup> popup = f.game->GetHintPopup();

    f.Move(100, 100);
    EXPECT_TRUE(lamp->IsHovered());
    EXPECT_EQ(popup->GetTextId(), "LAMP_HOVER");
    EXPECT_EQ(popup->GetEndTime(), 5.0);
    f.Move(500, 500);
    EXPECT_FALSE(lamp->IsHovered());
    EXPECT_FALSE(popup->NotExpired());

    // Deactivating a hovered object leaves it first: its popup goes.
    f.Move(100, 100);
    // The mouse does not move here, so the leave has to come from the deactivation itself.
    lamp->mSetActive(false);
    EXPECT_FALSE(lamp->IsHovered());
    EXPECT_FALSE(popup->NotExpired());
    lamp->mSetActive(true);

    // The door's comment took the popup: leaving the door keeps it.
    f.Click(300, 100);
    EXPECT_EQ(popup->GetTextId(), "DOOR_HINT");
    // The popup now shows DOOR_HINT and not the door's hover text DOOR_HOVER, so leaving does not
    // close it.
    f.Move(500, 500);
    EXPECT_TRUE(popup->NotExpired());
}

TEST(ActiveObjects, AOneShotSwitchMayDropItselfInItsClickHandler) {
    GameFixture f;
    // Weak, so that watching the lever does not keep it alive.
    boost::weak_ptr<ActiveObject> watched;
    {
        const boost::shared_ptr<ActiveObject> lever = f.AddObject("lever", 50, 50);
        lever->SetClickSound("SND_LEVER");
        // Empties the fixture's list while the lever's own click is still being handled. The local
        // pointer is gone by then, as the inner scope has ended.
        lever->SetClickHandler([&](ActiveObject&) { f.objects.clear(); });
        watched = lever;
    }
    f.Click(50, 50);
    // The sound comes after the handler, so the lever is still used after the handler has dropped
    // it.
    EXPECT_EQ(f.game->log.back(), "sound SND_LEVER");
    // Kept until the game's next frame: its button was still in its event.
    EXPECT_FALSE(watched.expired());
    f.game->Update(0.0f);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(f.env.wm().GetWidgetAt(50, 50), nullptr);
}

}  // namespace
}  // namespace Kelm
