// The byte layout of the take-and-use layer's records, pinned by images written
// out by hand: the four hints, the objects container, the hidden-objects list,
// the minigame pointer, the inventory, the item slot and the sub-game. Each
// image is what the writer writes and reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/MinigamePointer.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/core/KelmMatrix3.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using test::ByteWriter;
using test::FirstDifference;
using test::LoadArchive;
using test::SaveArchive;

typedef TakeUseGamesBase T;

// ---- Hints ----

// A hint's base part: index 3, count 2, no scene, the condition "hint 1 done",
// no owner, not done, kind 1. Class ids: 0 shared_ptr<cHintBase>, 1 the hint's
// class, 2 cHintBase, 3 weak_ptr<Scene>, 4 shared_ptr<Scene>, 5 Scene, 6
// SharedCnd, 7 shared_ptr<HintCondition>, 8 RequiredHint. Object ids: 0 the
// hint, 1 its condition.
void HintBase(ByteWriter& w) {
    Info(w, false, 0);                    // base cHintBase (abstract)
    w.I32(3).I32(2);                      // index, count
    Info(w, false, 0);                    // scene: weak_ptr<Scene>
    Info(w, false, 1).I16(-1);            //   as shared_ptr<Scene>, none
    Info(w, false, 0);                    // condition: SharedCnd
    Info(w, false, 1);                    //   shared_ptr<HintCondition>
    w.I16(8).Str("RequiredHint");
    Info(w, true, 0).U32(1);
    Info(w, false, 0);                    //   base HintCondition
    w.I32(1);
    Info(w, false, 0);                    // owner: weak_ptr<TakeUseGamesBase>
    Info(w, false, 1).I16(-1);            //   none
    w.U8(0).I32(1);                       // done, kind
}

template <class H>
boost::shared_ptr<T::cHintBase> Hint(H* hint) {
    hint->index = 3;
    hint->count = 2;
    hint->condition.condition.reset(new T::RequiredHint(1));
    hint->kind = 1;
    return boost::shared_ptr<T::cHintBase>(hint);
}

TEST(GoldenTakeUseRecords, Hints) {
    struct Case {
        const char* key;
        boost::shared_ptr<T::cHintBase> hint;
        std::string fields;  // after the base part
    };
    std::vector<Case> cases;
    {
        T::cPickHint* pick = new T::cPickHint;
        pick->objectName = "key";
        cases.push_back({"TakeUseGamesBase::cPickHint", Hint(pick), ByteWriter().Str("key").Bytes()});
        T::cClickHint* click = new T::cClickHint;
        click->objectName = "door";
        cases.push_back({"TakeUseGamesBase::cClickHint", Hint(click), ByteWriter().Str("door").Bytes()});
        T::cUseHint* use = new T::cUseHint;
        use->itemName = "key";
        use->targetName = "door";
        cases.push_back({"TakeUseGamesBase::cUseHint", Hint(use), ByteWriter().Str("key").Str("door").Bytes()});
        T::cLocationHint* location = new T::cLocationHint;
        location->objectName = "map";
        // The target scene's weak and shared pointer information is out already.
        cases.push_back({"TakeUseGamesBase::cLocationHint", Hint(location), ByteWriter().Str("map").I16(-1).Bytes()});
    }
    for (const Case& c : cases) {
        ByteWriter w;
        w.ArchiveHeader();
        Info(w, false, 1);
        w.I16(1).Str(c.key);
        Info(w, true, 0).U32(0);
        HintBase(w);
        const std::string golden = w.Bytes() + c.fields;
        const std::string bytes = SaveArchive(c.hint);
        EXPECT_EQ(bytes, golden) << c.key << ": " << FirstDifference(bytes, golden);
        boost::shared_ptr<T::cHintBase> back;
        LoadArchive(golden, back);
        ASSERT_TRUE(back) << c.key;
        EXPECT_EQ(back->index, 3) << c.key;
        EXPECT_EQ(back->kind, 1) << c.key;
        EXPECT_EQ(SaveArchive(back), golden) << c.key;
    }
}

// ---- The objects container, the hidden-objects list, the minigame pointer ----

TEST(GoldenTakeUseRecords, EmptyObjectsContainer) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("ObjectsContainer");
    Info(w, true, 0).U32(0);
    ContentBases(w);
    Info(w, false, 0).U32(0).U32(1);      // objects: none, item version 1
    const std::string golden = w.Bytes();
    const boost::shared_ptr<TClipContent> container(new ObjectsContainer);
    EXPECT_EQ(SaveArchive(container), golden);
    boost::shared_ptr<TClipContent> back;
    LoadArchive(golden, back);
    EXPECT_TRUE(boost::dynamic_pointer_cast<ObjectsContainer>(back));
}

// A list "shelf" with one entry, struck through 3 pixels down, active, with a
// floating and a sizing item whose items are gone; neighbouring flags and
// numbers differ, so a swap of two shows. Class ids: 0
// shared_ptr<TClipContent>, 1 HiddenObjectsList, 2-4 the content bases, 5
// KelmVector2, 6 the entries, 7 sHiddenType, 8 the floating items, 9
// sFloatingItem, 10 shared_ptr<Item>, 11 the sizing items, 12 sSizingItem, 13
// Color, 14 weak_ptr<TakeUseGamesBase>, ...
std::string GoldenList(const std::wstring& text, const std::wstring& display) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("HiddenObjectsList");
    Info(w, true, 0).U32(0);
    ContentBases(w);
    Info(w, false, 0).F32(0.0f).F32(0.0f);  // position
    w.F32(8.0f).F32(4.0f);                  // margin
    Info(w, false, 0).U32(1).U32(0);        // entries: one, item version 0
    Info(w, false, 0);                      // sHiddenType
    w.U32(static_cast<uint32_t>(text.size()));
    for (wchar_t c : text) w.U16(static_cast<uint16_t>(c));
    w.Str("key").I32(1).I32(0);             // key, total, found
    w.U32(static_cast<uint32_t>(display.size()));
    for (wchar_t c : display) w.U16(static_cast<uint16_t>(c));
    Info(w, false, 0).U32(1).U32(0);        // floating items: one
    Info(w, false, 0);                      // sFloatingItem
    Info(w, false, 1).I16(-1);              //   item: none
    w.F32(2.0f).F32(3.0f).I32(5);           //   position, value
    Info(w, false, 0).U32(1).U32(0);        // sizing items: one
    Info(w, false, 0);                      // sSizingItem
    w.I16(-1).I32(7).I32(9);                //   item: none; the two values
    w.I32(1).I32(0).I32(4).I32(12);         // object count, reserved count, entries per page, column gap
    w.U8(1).U8(0).U8(1);                    // strike, use done colour, visible
    w.U8(1).U8(0).U8(1).U8(0);              // active, finished, show counts, background
    w.U8(1);                                // completion callback: none
    w.Str("");                              // reserved text
    Info(w, false, 0);                      // Color
    w.I32(10).I32(20).I32(30).I32(255);     // text colour
    w.I32(1).I32(2).I32(3).I32(4);          // done colour
    w.Str("shelf");
    Info(w, false, 0);                      // owner: weak_ptr<TakeUseGamesBase>
    Info(w, false, 1).I16(-1);
    Info(w, false, 0);                      // self: weak_ptr<HiddenObjectsList>
    Info(w, false, 1).I16(-1);
    w.F32(0.0f);                            // reserved value
    Info(w, false, 0);                      // scene: weak_ptr<Scene>
    Info(w, false, 1).I16(-1);
    w.I32(3);                               // strike offset: the last four bytes
    return w.Bytes();
}

TEST(GoldenTakeUseRecords, HiddenObjectsListWritesItsStrikeOffsetLast) {
    boost::shared_ptr<HiddenObjectsList> list(new HiddenObjectsList("shelf"));
    list->AddObject("HO_KEY", "key");
    list->SetMargin(8.0f, 4.0f);
    list->SetEntriesPerPage(4);
    list->SetColumnGap(12);
    list->SetStrike(true, 3);
    list->SetBackground(false);
    list->Activate();
    list->SetColours(Color(10, 20, 30, 255), Color(1, 2, 3, 4));
    list->GetFloatingItems().push_back(sFloatingItem{boost::shared_ptr<Item>(), KelmVector2(2, 3), 5});
    list->GetSizingItems().push_back(sSizingItem{boost::shared_ptr<Item>(), 7, 9});
    ASSERT_EQ(list->GetEntries().size(), 1u);
    const sHiddenType& entry = list->GetEntries()[0];
    const std::string golden = GoldenList(entry.text, entry.displayText);
    const std::string bytes = SaveArchive(boost::shared_ptr<TClipContent>(list));
    EXPECT_EQ(bytes, golden) << FirstDifference(bytes, golden);
    boost::shared_ptr<TClipContent> back;
    LoadArchive(golden, back);
    const auto read = boost::dynamic_pointer_cast<HiddenObjectsList>(back);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "shelf");
    ASSERT_EQ(read->GetEntries().size(), 1u);
    EXPECT_EQ(read->GetEntries()[0].key, "key");
    EXPECT_TRUE(read->IsActive());
    EXPECT_FALSE(read->IsFinished());
    EXPECT_TRUE(read->IsVisible());
    ASSERT_EQ(read->GetSizingItems().size(), 1u);
    EXPECT_EQ(read->GetSizingItems()[0].a, 7);
    EXPECT_EQ(read->GetSizingItems()[0].b, 9);
    ASSERT_EQ(read->GetFloatingItems().size(), 1u);
    EXPECT_EQ(read->GetFloatingItems()[0].value, 5);
    EXPECT_EQ(SaveArchive(back), golden);
}

// A pointer never switched on, its label and picture named. Class ids: 0 shared_ptr<MinigamePointer>, 1
// MinigamePointer, 2 weak_ptr<TakeUseGamesBase>, 3 shared_ptr<TakeUseGamesBase>,
// ... No base part, no export key (a pointer of its own class).
TEST(GoldenTakeUseRecords, MinigamePointer) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1);
    Info(w, true, 0).U32(0);
    Info(w, false, 0);                      // owner: weak_ptr<TakeUseGamesBase>
    Info(w, false, 1).I16(-1);
    w.Str("arrow").Str("IMAGE_ARROW").Str("").I32(0);  // label, image name, saved hint text id, saved cursor
    Info(w, false, 1).I16(-1);              // pointer object: shared_ptr<ActiveObject>
    w.I16(-1);                              // target object
    Info(w, false, 1).I16(-1);              // pointer clip: shared_ptr<ClipBase>
    Info(w, false, 0).F32(0.0f).F32(0.0f);  // position
    Info(w, false, 1).I16(-1);              // slide command: shared_ptr<TCommand>
    Info(w, false, 0);                      // scene: weak_ptr<Scene>
    Info(w, false, 1).I16(-1);
    const std::string golden = w.Bytes();
    const boost::shared_ptr<MinigamePointer> pointer(new MinigamePointer);
    pointer->SetLabel("arrow");
    pointer->SetImageName("IMAGE_ARROW");
    const std::string bytes = SaveArchive(pointer);
    EXPECT_EQ(bytes, golden) << FirstDifference(bytes, golden);
    boost::shared_ptr<MinigamePointer> back;
    LoadArchive(golden, back);
    ASSERT_TRUE(back);
    EXPECT_EQ(SaveArchive(back), golden);
}

// ---- The inventory, the item slot, the sub-game ----

// An empty inventory at (50, 700) with its self pointer: the twelve cells
// follow without a count. Class ids: 0 shared_ptr<Inventory>, 1 Inventory, 2 TUpdatable, 3-5
// the content bases, 6 ItemContainer, 7 KelmVector2, 8 weak_ptr<Inventory>, 9
// sGroup, 10 its items, 11 shared_ptr<Item>, 12 Item, 13 the floating items.
std::string GoldenInventory() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1);
    Info(w, true, 0).U32(0);
    Info(w, false, 0);                      // base TUpdatable
    ContentBases(w);
    Info(w, false, 0);                      // base ItemContainer
    w.F32(60.0f).U8(0).U8(1);               // cell width, blocked, active
    Info(w, false, 0).F32(50.0f).F32(700.0f);  // x, y
    w.I32(720).I32(64);                     // panel width, height
    Info(w, false, 0).I16(1).U32(0);        // self: weak_ptr<Inventory>, a reference to the inventory
    for (int cell = 0; cell < 12; ++cell) {
        if (cell == 0) Info(w, false, 0);   // sGroup
        if (cell == 0) Info(w, false, 0);   // its items
        w.U32(0).U32(1);                    // no items, item version 1
        w.Str("");                          // name
    }
    Info(w, false, 0).U32(0).U32(0);        // floating: none
    return w.Bytes();
}

TEST(GoldenTakeUseRecords, InventoryWritesItsTwelveCellsWithoutACount) {
    const boost::shared_ptr<Inventory> inventory = Inventory::Create();
    KelmMatrix3 at;
    at.SetTranslationMatrix(50.0f, 700.0f);
    inventory->SetWorldTransform(at);
    const std::string bytes = SaveArchive(inventory);
    EXPECT_EQ(bytes, GoldenInventory()) << FirstDifference(bytes, GoldenInventory());
    boost::shared_ptr<Inventory> back;
    LoadArchive(GoldenInventory(), back);
    ASSERT_TRUE(back);
    EXPECT_EQ(SaveArchive(back), GoldenInventory());
}

// A slot that takes only a key, has refused once, swaps and is offset by (2, 3):
// its active object part, its container part, then its own fields between two
// sentinels. Class ids: 0 shared_ptr<BaseObject>, 1 ItemSlot, 2
// ActiveObject (tracked: written through pointers too), then the base object's.
// Object ids: 0 the slot, 1 its active object part.
// The class id the accept condition's class takes: the classes the slot's
// active object part met come first.
const int16_t kSlotConditionClass = 16;

std::string GoldenSlot() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1).Str("ItemSlot");
    Info(w, true, 0).U32(0);
    Info(w, true, 0).U32(1);                // base ActiveObject
    w.I32(kArchiveSentinel);
    Info(w, false, 0);                      // base BaseObject
    w.I32(kArchiveSentinel);
    ContentBases(w);
    w.I32(kArchiveSentinel).I32(kArchiveSentinel);
    w.I32(1).I32(1).I32(-1).Str("").Str("").F32(5.0f).F32(0.8f);
    Info(w, false, 0).F32(0.0f).F32(0.0f);  // position
    w.U8(1).U8(0);
    w.U8(1).U8(0).U8(0).U8(1).U8(1).U8(1).U8(0).U8(0);
    w.Str("").Str("_root");
    Info(w, false, 1).I16(-1);              // delegate
    w.I32(-1);                              // no table slot
    Info(w, false, 0);                      // scene
    Info(w, false, 1).I16(-1);
    Info(w, false, 0).I16(-1);              // self: none
    w.U8(0);                                // no widget
    w.I32(kArchiveSentinel);
    w.I32(kArchiveSentinel);                // the active object's part
    w.U8(1).U8(1).Str("").U8(0);
    w.U8(1).U8(1).U8(1).U8(1).U8(1);        // five handlers: none
    w.I32(kArchiveSentinel);
    Info(w, false, 0);                      // base ItemContainer
    w.I32(kArchiveSentinel);                // the slot's first sentinel
    Info(w, false, 1);                      // accept condition: shared_ptr<ItemCondition>
    w.I16(kSlotConditionClass).Str("ItemNameCondition");
    Info(w, true, 0).U32(2);
    Info(w, false, 0);                      //   base ItemStringCondition
    Info(w, false, 0);                      //   base ItemCondition
    w.Str("key");
    w.I16(-1);                              // done condition: none
    w.U8(1);                                // accept filter: none
    w.U8(0).U8(1);                          // locked, refusal flag
    Info(w, false, 1).I16(-1);              // item: shared_ptr<Item>
    w.U8(0).U8(1).U8(0).U8(1);              // done, swap, carry item, spawn particle
    w.F32(2.0f).F32(3.0f);                  // offset
    w.U8(1).U8(1);                          // done and change handlers: none
    w.Str("");                              // particle id
    w.I32(kArchiveSentinel);                // the slot's second sentinel: the last four bytes
    return w.Bytes();
}

TEST(GoldenTakeUseRecords, ItemSlotCarriesTwoSentinelsAndRefusesEitherChanged) {
    const boost::shared_ptr<ItemSlot> made(new ItemSlot);
    made->SetAcceptCondition(boost::shared_ptr<ItemCondition>(new ItemNameCondition("key")));
    made->SetRefused();
    made->SetSwap(true);
    made->SetOffset(2.0f, 3.0f);
    const boost::shared_ptr<BaseObject> slot(made);
    const std::string bytes = SaveArchive(slot);
    const std::string golden = GoldenSlot();
    EXPECT_EQ(bytes, golden) << FirstDifference(bytes, golden);
    boost::shared_ptr<BaseObject> back;
    LoadArchive(golden, back);
    ASSERT_TRUE(boost::dynamic_pointer_cast<ItemSlot>(back));
    EXPECT_EQ(SaveArchive(back), golden);

    const std::string sentinel = ByteWriter().I32(kArchiveSentinel).Bytes();
    const size_t second = golden.size() - 4;
    const size_t first = golden.rfind(sentinel, second - 1);
    ASSERT_NE(first, std::string::npos);
    for (size_t at : {first + 1, second + 3}) {
        std::string damaged = golden;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        try {
            LoadArchive(damaged, back);
            ADD_FAILURE() << "a changed byte at " << at << " passed";
        } catch (int code) {
            EXPECT_EQ(code, 0);
        }
    }
}

// A sub-game without objects: the objects are a bare count of 0 (no item
// version), then the other fields. Class ids: 0 shared_ptr<sSubGame>, 1
// sSubGame, 2 the slots, ...
TEST(GoldenTakeUseRecords, SubGame) {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);
    w.I16(1);
    Info(w, true, 0).U32(0);
    w.U32(0);                               // objects: count 0 and nothing more
    Info(w, false, 0).U32(0).U32(1);        // slots: none
    Info(w, false, 1).I16(-1);              // scene: shared_ptr<Scene>
    Info(w, false, 1).I16(-1);              // container: shared_ptr<ObjectsContainer>
    w.Str("room").Str("");                  // the two names
    Info(w, false, 0).F32(1.0f).F32(2.0f);  // KelmVector2
    w.U8(1).U8(0).U8(1).U8(0).U8(1);        // the five flags
    const std::string golden = w.Bytes();

    const boost::shared_ptr<T::sSubGame> sub(new T::sSubGame);
    sub->name1 = "room";
    sub->position = KelmVector2(1, 2);
    sub->flag0 = true;
    sub->flags[1] = true;
    sub->flag4 = true;
    const std::string bytes = SaveArchive(sub);
    EXPECT_EQ(bytes, golden) << FirstDifference(bytes, golden);
    boost::shared_ptr<T::sSubGame> back;
    LoadArchive(golden, back);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name1, "room");
    EXPECT_TRUE(back->flag0);
    EXPECT_FALSE(back->flags[0]);
    EXPECT_TRUE(back->flags[1]);
    EXPECT_TRUE(back->flag4);
}

}  // namespace
}  // namespace Kelm
