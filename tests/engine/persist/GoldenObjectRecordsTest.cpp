// The byte layout of the object layer's records, pinned by images written out
// by hand: an active object (with its base object, its button and a bound
// handler), an item, and the item-type condition. Each image is what the
// writer writes and loads back to the same values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <boost/bind/bind.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using test::ByteWriter;
using test::FirstDifference;
using test::LoadArchive;
using test::SaveArchive;

ByteWriter& Sentinel(ByteWriter& w) { return w.I32(kArchiveSentinel); }

// A game that is the program's current one while the test runs: a loaded
// object takes it as its owner and so can make its button again.
struct CurrentGame : test::GameFixture, testing::Test {
    CurrentGame() {
        env.scoped.system.mZoomManager = env.zoom;
        SetCurrentGamesBase(game.get());
    }
    ~CurrentGame() override { SetCurrentGamesBase(nullptr); }
};

// The base object's part from its first field on: every field of the object
// below, in the order written. Class ids: 0 shared_ptr<BaseObject>, 1
// ActiveObject, then those its base object meets (as for the item below).
void DoorBaseObject(ByteWriter& w, int32_t index) {
    Sentinel(w);
    Info(w, false, 0);                     // base TRenderable and its two bases
    Info(w, false, 0);
    Info(w, false, 0);
    Sentinel(w);
    Sentinel(w);
    w.I32(60).I32(40);                     // width, height
    w.I32(4).Str("HINT_DOOR").Str("DOOR_HOVER");  // click hint time, its text id, hover text id
    w.F32(2.5f).F32(0.8f);                 // hover popup time, reserved value
    Info(w, false, 0).F32(100.0f).F32(50.0f);  // position: KelmVector2
    w.U8(1).U8(0);                         // drawn by container, reserved flag
    w.U8(1).U8(0).U8(0).U8(1).U8(1).U8(0).U8(0).U8(0);  // drawn, pressed, hovered, interactive,
                                           // shown, active, use hit mask, creator flag
    w.Str("door").Str("_root");            // name, parent path
    Info(w, false, 1).I16(-1);             // delegate: none
    w.I32(index);                          // table index
    Info(w, false, 0);                     // scene: weak_ptr<Scene>
    Info(w, false, 1).I16(-1);             //   as shared_ptr<Scene>, none
    Info(w, false, 0);                     // self: weak_ptr<BaseObject>
    w.I16(1).U32(0);                       //   a reference to the object itself
    w.U8(1);                               // has widget
    w.U8(1).I32(3).Str("");                // disabled, hover cursor, image id
    Sentinel(w);
}

std::string GoldenDoor(int32_t index) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);                     // shared_ptr<BaseObject>
    w.I16(1).Str("ActiveObject");
    Info(w, true, 0).U32(0);
    Sentinel(w);
    Info(w, false, 0);                     // base BaseObject: abstract, so untracked
    DoorBaseObject(w, index);
    Sentinel(w);
    w.U8(1).U8(0).Str("SND_DOOR");         // reserved flag, hint on click, click sound
    w.U8(0);                               // the class-wide flag
    w.U8(1).U8(1).U8(1);                   // use, click, right-click handler: none
    // Enter handler: BaseObject::mSetActive bound to the object, raw, with true.
    w.U8(0).Str("BaseObject::mSetActive").I32(4).I32(5);
    w.I16(1).U32(0);                       // target: a reference to the object
    w.U8(1);                               // the bound flag
    w.U8(1);                               // leave handler: none
    Sentinel(w);
    return w.Bytes();
}

TEST_F(CurrentGame, GoldenActiveObject) {
    boost::shared_ptr<ActiveObject> door = ActiveObject::Create("door", "_root", boost::shared_ptr<Scene>(), game.get());
    const int index = door->GetTableIndex();
    ASSERT_GE(index, 0);
    door->SetClickHintTime(4);
    door->SetClickHintTextId("HINT_DOOR");
    door->SetHoverTextId("DOOR_HOVER");
    door->SetHoverPopupTime(2.5f);
    door->MoveTo(100.0f, 50.0f);
    ASSERT_TRUE(door->SetWidgetSize(60, 40, false));
    door->GetWidget()->SetHoverCursor(3);
    door->mSetActive(false);
    door->SetClickSound("SND_DOOR");
    door->SetHintOnClick(false);
    door->SetEnterHandler(boost::bind(&BaseObject::mSetActive, static_cast<BaseObject*>(door.get()), true));
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(door));
    EXPECT_EQ(bytes, GoldenDoor(index)) << FirstDifference(bytes, GoldenDoor(index));
    door->SetEnterHandler(ActiveObject::HoverHandler());
    door.reset();  // its table slot must be free for the load

    boost::shared_ptr<BaseObject> back;
    LoadArchive(GoldenDoor(index), back);
    const auto read = boost::dynamic_pointer_cast<ActiveObject>(back);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "door");
    EXPECT_EQ(BaseObject::GetFromTable(index), read.get());
    EXPECT_EQ(read->GetClickSound(), "SND_DOOR");
    EXPECT_EQ(read->GetClickHintTextId(), "HINT_DOOR");
    EXPECT_FLOAT_EQ(read->GetTransform()->GetWorldTranslation().x, 100.0f);
    ASSERT_TRUE(read->GetWidget());
    EXPECT_TRUE(read->GetWidget()->IsDisabled());
    EXPECT_EQ(read->GetWidget()->GetHoverCursor(), 3);
    EXPECT_EQ(SaveArchive(back), GoldenDoor(index));
}

// An item's picture as made from an id that names no image: no cel grid read,
// tinted by the item's colour. `first` writes the class information of the
// image's own value types.
void Picture(ByteWriter& w, const std::string& id, bool first, bool filtering) {
    w.Str(id).I16(0);                      // image id, current frame
    w.U8(1).U8(0).U8(1).U8(0);             // has base colour, animating, visible, reversed
    if (first) Info(w, false, 0);          // TRect<float>: one texel as made
    w.F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f);
    w.F32(0.0f).I16(1).I16(1).F32(1.0f).F32(1.0f).I16(0).I16(1);  // timer, grid, cels, frames
    w.F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f);  // offsets, speeds
    w.U8(0).U8(filtering ? 1 : 0).U8(1);   // paused, filtering, use alpha
    if (first) Info(w, false, 0);          // Color
    for (int c = 0; c < 3; ++c) w.I32(255).I32(255).I32(255).I32(255);
    if (first) Info(w, false, 1);          // shared_ptr<TFader>
    w.I16(-1).I32(0);                      // no fader, draw mode
}

// The item "key" lying in the scene, with a back effect. Class ids (a null
// pointer's class counts as met): 0 shared_ptr<BaseObject>, 1 Item, 2
// BaseObject, 3-5 the content bases, 6 KelmVector2, 7
// shared_ptr<BaseRenderDelegate>, 8 BaseRenderDelegate, 9 weak_ptr<Scene>, 10
// shared_ptr<Scene>, 11 Scene, 12 weak_ptr<BaseObject>, 13
// shared_ptr<TImageExRenderable>, 14 TImageExRenderable, then TRect<float>,
// Color, shared_ptr<TFader>, TFader, KelmMatrix3. Object ids: 0 the item, 1-3
// its slot, inventory and scene pictures.
std::string GoldenKey(int32_t index) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("Item");
    Info(w, true, 0).U32(0);
    Sentinel(w);
    Info(w, false, 0);                     // base BaseObject
    Sentinel(w);
    Info(w, false, 0);
    Info(w, false, 0);
    Info(w, false, 0);
    Sentinel(w);
    Sentinel(w);
    w.I32(1).I32(1);                       // width, height: no picture loaded
    w.I32(-1).Str("").Str("");
    w.F32(5.0f).F32(0.8f);
    Info(w, false, 0).F32(0.0f).F32(0.0f);
    w.U8(0).U8(0);                         // not drawn by a container
    w.U8(1).U8(0).U8(0).U8(1).U8(1).U8(1).U8(1).U8(0);  // ... use hit mask set by the item
    w.Str("key").Str("_root");
    Info(w, false, 1).I16(-1);
    w.I32(index);
    Info(w, false, 0);
    Info(w, false, 1).I16(-1);
    Info(w, false, 0);
    w.I16(1).U32(0);
    w.U8(0);                               // no widget
    Sentinel(w);
    Sentinel(w);                           // the item's own part
    Info(w, false, 1);                     // slot picture: shared_ptr<TImageExRenderable>
    w.I16(14);                             //   its own class: no export key
    Info(w, true, 0).U32(1);
    Picture(w, "KEY_SLOT", true, true);
    w.I16(14).U32(2);                      // inventory picture, a new object
    Picture(w, "KEY_INV", false, true);
    w.I16(14).U32(3);                      // scene picture
    Picture(w, "KEY_SCENE", false, false);
    w.U8(1).Str("PARTICLE_TEST");          // back effect
    w.F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f).F32(1.0f);
    w.U8(0).U8(0).U8(0).U8(0);
    Info(w, false, 0);
    for (float f : {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0}) w.F32(f);
    w.F32(1.0f).U8(1).U8(0);               // scale, stopped, optional
    w.U8(0);                               // front effect: none
    w.I16(14).U32(3);                      // current picture: the scene picture again
    w.Str("metal").U8(1).U8(1);            // type, hover text suppressed, reserved flag
    w.I32(0);                              // state: in the scene
    w.Str("").Str("MASK1").Str("").Str("");  // hit-mask ids of states 0 to 3
    w.Str("pick").Str("drop").Str("gather");
    w.F32(2.0f).F32(0.5f);                 // scale A, scale B
    w.I32(1).I32(2).I32(3).I32(4);         // colour
    w.U8(1);                               // reserved callback: none
    Sentinel(w);
    return w.Bytes();
}

TEST_F(CurrentGame, GoldenItem) {
    boost::shared_ptr<Item> key =
        Item::Create("key", "_root", boost::shared_ptr<Scene>(), "KEY_SCENE", "KEY_INV", "KEY_SLOT", "pick", "drop");
    const int index = key->GetTableIndex();
    ASSERT_GE(index, 0);
    boost::shared_ptr<PFX::pfxParticleSystem> effect(new PFX::pfxParticleSystem);
    effect->mName = "PARTICLE_TEST";
    key->SetBackEffect(effect);
    key->SetType("metal");
    key->SetHoverTextSuppressed(true);
    key->SetHitMaskId(1, "MASK1");
    key->SetGatherSound("gather");
    key->SetScales(2.0f, 0.5f);
    key->SetColour(Color{1, 2, 3, 4});
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(key));
    EXPECT_EQ(bytes, GoldenKey(index)) << FirstDifference(bytes, GoldenKey(index));
    key.reset();

    boost::shared_ptr<BaseObject> back;
    LoadArchive(GoldenKey(index), back);
    const auto read = boost::dynamic_pointer_cast<Item>(back);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetType(), "metal");
    EXPECT_EQ(read->GetState(), Item::kInScene);
    ASSERT_TRUE(read->GetCurrentPicture());
    EXPECT_EQ(read->GetCurrentPicture()->GetImageId(), "KEY_SCENE");
    EXPECT_EQ(read->GetGatherSound(), "gather");
}

// The item-type condition: its string condition part (both abstract), then the
// value. Class ids: 0 shared_ptr<ItemCondition>, 1 ItemTypeCondition, 2
// ItemStringCondition, 3 ItemCondition.
TEST(GoldenObjectRecords, ItemTypeCondition) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("ItemTypeCondition");
    Info(w, true, 0).U32(0);
    Info(w, false, 0);
    Info(w, false, 0);
    w.Str("metal");
    const std::string golden = w.Bytes();
    const boost::shared_ptr<ItemCondition> condition(new ItemTypeCondition("metal"));
    EXPECT_EQ(SaveArchive(condition), golden);
    boost::shared_ptr<ItemCondition> back;
    LoadArchive(golden, back);
    const auto type = boost::dynamic_pointer_cast<ItemTypeCondition>(back);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GetValue(), "metal");
}

}  // namespace
}  // namespace Kelm
