// Records of the adventure layer through a save and a load: objects, items,
// slots, the inventory, hidden-objects lists, games with their hints, and what
// a load refuses (a changed sentinel, a taken table slot, owners in a ring).
//
// Sections: export keys; objects and the table; items, conditions and slots;
// inventory and lists; games, hints and sub-games; rings of owners and deep
// nesting.
#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/bind/bind.hpp>
#include <boost/serialization/extended_type_info.hpp>

#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/MinigamePointer.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Command.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"
#include "tests/engine/persist/ArchiveTestSupport.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using test::ByteWriter;
using test::LoadArchive;
using test::RoundTrip;
using test::SaveArchive;

typedef TakeUseGamesBase T;

// The search resumes one byte after each hit, not after its end, so overlapping matches are found
// too. The positions come back in rising order, and the list is empty when nothing matches.
std::vector<size_t> FindAll(const std::string& bytes, const std::string& what) {
    std::vector<size_t> at;
    for (size_t i = bytes.find(what); i != std::string::npos; i = bytes.find(what, i + 1)) at.push_back(i);
    return at;
}

// The sentinel exactly as an archive holds it, made with the same writer that builds the other
// expected bytes. Tests search for it to count the checkpoints in a record and to learn where to
// damage one. Any field that happened to hold the same four bytes would be counted as well.
const std::string kSentinelBytes = ByteWriter().I32(kArchiveSentinel).Bytes();

// A game that is the program's current one while the test runs: loaded
// objects take it as their owner.
struct ArchiveGame : test::GameFixture, testing::Test {
    // The game is made current before a test body runs, because loaded objects and scenes ask for
    // the current game during the load instead of reading an owner from the archive.
    ArchiveGame() {
        env.scoped.system.mZoomManager = env.zoom;
        SetCurrentGamesBase(game.get());
    }
    // A derived destructor's body runs before the members of its base are destroyed, so the raw
    // pointer to the current game is cleared while the fixture still holds that game. The next
    // test then starts without a dangling pointer.
    ~ArchiveGame() override { SetCurrentGamesBase(nullptr); }

    // Makes an item whose picture names derive from its own: "key" gives "key_lay", "key_icon" and
    // "key_tex". The clip is added just when the scene has none at "_root.<name>", so a test may
    // place one beforehand. The sound names "pick" and "drop" are what later shows up in the
    // game's log.
    boost::shared_ptr<Item> AddItem(const std::string& name) {
        if (!scene->GetObject("_root." + name)) AddClip(name);
        boost::shared_ptr<Item> item =
            Item::Create(name.c_str(), "_root", scene, name + "_lay", name + "_icon", name + "_tex", "pick", "drop");
        item->SetOwner(game.get());
        return item;
    }

    // Loads into a default-constructed P, so a pointer starts null and a vector empty. Callers
    // whose object holds a table slot must let go of the original first, since loading onto a
    // taken slot throws.
    template <class P>
    P LoadBack(const std::string& bytes) {
        P back;
        LoadArchive(bytes, back);
        return back;
    }

};

// ---- Export keys ----

TEST(ExportKeys, AllFortySevenClassesAreRegisteredUnderTheirKeys) {
    // The registration has to come before the lookups, which return null for a key that nobody
    // registered. A polymorphic pointer is written under its key, so a renamed key would leave
    // older archives unreadable.
    RegisterArchiveExportKeys();
    const char* const keys[] = {
        "TCommand", "TCommandUpdateCounter", "TCommandWithStops", "TClipVar", "Kelm::TTransform",
        "Kelm::TTransformTree", "Clip", "Kelm::TImageExRenderable", "Kelm::TRenderableString",
        "Kelm::TRectRenderable", "Kelm::TFrameRenderable", "Kelm::TParticleControler",
        "Kelm::TParticleRenderable", "Kelm::TParticleUpdatable", "Kelm::TWidgetUpdatable",
        "Kelm::TWidgetControler", "Kelm::TRenderableParticleSystem", "Kelm::TFader", "Kelm::TFaderInf",
        "Kelm::TFaderSin", "LinePath", "CirclePath", "cBezierPath", "PathWalker", "TWaver", "TRotator", "TScaler",
        "BaseObject", "BaseObject::BaseRenderDelegate", "ActiveObject", "Item", "ItemStringCondition",
        "ItemNameCondition", "ItemTypeCondition", "TakeUseGamesBase::cPickHint", "TakeUseGamesBase::cClickHint",
        "TakeUseGamesBase::cUseHint", "TakeUseGamesBase::cLocationHint", "RequiredHint", "HintNeg", "And", "Or",
        "HiddenObjectsList", "Inventory", "ItemSlot", "ObjectsContainer", "MinigamePointer"};
    // This counts the list above, not the registry: it catches a name dropped from the test by
    // accident. A class registered in addition to these goes unnoticed here.
    EXPECT_EQ(sizeof(keys) / sizeof(keys[0]), 47u);
    for (const char* key : keys)
        EXPECT_NE(boost::serialization::extended_type_info::find(key), nullptr) << key;
}

// ---- Objects and the table ----

TEST_F(ArchiveGame, ActiveObjectComesBackWithItsFieldsButtonPositionAndHandlers) {
    // The object is saved through a BaseObject pointer, so the archive must carry its real class
    // for the cast after the load to succeed. Values that differ from one another, such as 100 and
    // 50 for the position, make swapped fields visible.
    boost::shared_ptr<ActiveObject> door = AddObject("door", 100, 50);
    door->SetClickSound("SND_DOOR");
    door->SetHoverTextId("DOOR_HOVER");
    door->SetHintOnClick(false);
    door->GetWidget()->SetHoverCursor(3);
    door->mSetActive(false);
    door->SetClickHandler([](ActiveObject&) {});  // no registered member: written absent
    // Bound as the registered member's class, so that the registry knows it.
    door->SetEnterHandler(boost::bind(&BaseObject::mSetActive, static_cast<BaseObject*>(door.get()), true));
    // Remembered before the original goes, because the loaded object must come back under the same
    // number: other records refer to objects by this index.
    const int index = door->GetTableIndex();
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(door));
    // The object's own slot must be free for the load.
    objects.clear();
    // The second reference to the original. While either one lives the slot stays taken, and the
    // load would throw instead of returning an object.
    door.reset();

    const auto back = boost::dynamic_pointer_cast<ActiveObject>(LoadBack<boost::shared_ptr<BaseObject>>(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), "door");
    EXPECT_EQ(back->GetTableIndex(), index);
    EXPECT_EQ(BaseObject::GetFromTable(index), back.get());
    EXPECT_EQ(back->GetOwner(), game.get());
    EXPECT_EQ(back->GetClickSound(), "SND_DOOR");
    EXPECT_EQ(back->GetHoverTextId(), "DOOR_HOVER");
    EXPECT_FLOAT_EQ(back->GetTransform()->GetWorldTranslation().x, 100.0f);
    EXPECT_FLOAT_EQ(back->GetTransform()->GetWorldTranslation().y, 50.0f);
    ASSERT_TRUE(back->GetWidget());
    EXPECT_EQ(back->GetWidget()->GetHoverCursor(), 3);
    // The button's disabled state follows from the saved inactive object: mSetActive(false) was
    // called before the save, and the loaded button must agree with it.
    EXPECT_TRUE(back->GetWidget()->IsDisabled());
    EXPECT_TRUE(back->GetClickHandler().empty());
    // The enter handler targets the loaded object itself.
    EXPECT_FALSE(back->IsActive());
    // The handler was bound with the argument true and the object was saved inactive, so the
    // change from false to true proves that the call reached the loaded object and not the address
    // of the destroyed one.
    back->OnMouseEnter();
    EXPECT_TRUE(back->IsActive());
}

TEST_F(ArchiveGame, ObjectWithoutAButtonWritesTheHasWidgetByteZero) {
    boost::shared_ptr<ActiveObject> plain(new ActiveObject);
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(plain));
    // ... scene (weak, then shared pointer information, null), self (weak
    // information, null: the shared pointer's is out already), has widget 0,
    // then the sentinel.
    const std::string tail =
        ByteWriter().ClassInfo(0).ClassInfo(1).I16(-1).ClassInfo(0).I16(-1).U8(0).I32(kArchiveSentinel).Bytes();
    EXPECT_NE(bytes.find(tail), std::string::npos);
    // The original is still alive during this load. That causes no clash because an object that
    // was never given a table slot is saved with index -1 and claims none when it is loaded.
    const auto back = LoadBack<boost::shared_ptr<BaseObject>>(bytes);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->GetWidget());
    EXPECT_EQ(back->GetTableIndex(), -1);
}

// The bytes of a bare object whose table index is 5, and where that index stands.
struct IndexedObject {
    // The object keeps slot 5 for as long as this struct holds it. Tests that want the load to
    // succeed must reset the object first; the saved bytes stay usable afterwards.
    IndexedObject() : object(new ActiveObject) {
        EXPECT_TRUE(object->TakeTableSlot(5));
        bytes = SaveArchive(boost::shared_ptr<BaseObject>(object));
        // parent path, the null delegate (its pointer's class information first), the index
        const std::string mark = ByteWriter().Str("_root").U8(0).U8(1).I16(-1).I32(5).Bytes();
        at = bytes.find(mark);
        EXPECT_NE(at, std::string::npos);
        // The index is the last field of the mark and takes four bytes, so stepping to the mark's
        // end minus 4 lands on its first byte. Searching for the longer mark avoids hitting some
        // other field that holds a 5.
        at += mark.size() - 4;
    }
    boost::shared_ptr<ActiveObject> object;
    std::string bytes;
    size_t at = 0;
};

// The same bytes are loaded twice: refused while the first object holds slot 5, accepted once it
// is gone. The refusal is a thrown int, not an archive_exception, so code that catches just the
// latter would miss it.
TEST_F(ArchiveGame, TakenTableSlotThrowsAndAFreedOneIsTaken) {
    IndexedObject saved;
    boost::shared_ptr<BaseObject> back;
    EXPECT_THROW(LoadArchive(saved.bytes, back), int);
    // A refused load must not have replaced or cleared the entry of the object that already held
    // the slot.
    EXPECT_EQ(BaseObject::GetFromTable(5), saved.object.get());
    saved.object.reset();
    back = LoadBack<boost::shared_ptr<BaseObject>>(saved.bytes);
    EXPECT_EQ(BaseObject::GetFromTable(5), back.get());
}

TEST_F(ArchiveGame, IndexOutsideTheTableGetsNoSlot) {
    IndexedObject saved;
    saved.object.reset();
    // Values from both sides of the table: -1 and -7 lie below it, 256 and 300 above. The value -1
    // is also what an object without a slot carries, so the others must end up looking just like
    // it.
    for (int32_t index : {-1, 256, 300, -7}) {
        std::string bytes = saved.bytes;
        // Four bytes replace four bytes, so every later field keeps its place and the index is the
        // single difference from the good record.
        bytes.replace(saved.at, 4, ByteWriter().I32(index).Bytes());
        const auto back = LoadBack<boost::shared_ptr<BaseObject>>(bytes);
        ASSERT_TRUE(back) << index;
        EXPECT_EQ(back->GetTableIndex(), -1) << index;
        // The object's own index of -1 does not prove that the table was left alone, so every slot
        // is checked for a pointer to it.
        for (int i = 0; i < BaseObject::kTableSize; ++i) EXPECT_NE(BaseObject::GetFromTable(i), back.get()) << index;
    }
}

// ---- Items, conditions and slots ----

TEST_F(ArchiveGame, ItemOnTheCursorLoadsThereWithoutSoundOrCursorChange) {
    // A load must restore the state without repeating what SetState does on a change. The fields
    // set here differ from what AddItem passes, so defaults cannot be mistaken for loaded values.
    boost::shared_ptr<Item> key = AddItem("key");
    key->SetState(Item::kOnCursor);
    key->SetType("metal");
    key->SetGatherSound("gather");
    key->SetHitMaskId(1, "MASK1");
    key->SetScales(2.0f, 0.5f);
    key->SetColour(Color{1, 2, 3, 4});
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(key));
    key.reset();
    // Setting the state above may have logged sounds of its own. Clearing the log here means that
    // whatever it holds after the load was caused by the load.
    game->log.clear();
    // Taking an item onto the cursor turns the custom cursors off.
    ASSERT_TRUE(env.loggingCursors->AreCustomCursorsAllowed());

    const auto back = boost::dynamic_pointer_cast<Item>(LoadBack<boost::shared_ptr<BaseObject>>(bytes));
    ASSERT_TRUE(back);
    EXPECT_TRUE(game->log.empty());
    EXPECT_TRUE(env.loggingCursors->AreCustomCursorsAllowed());
    EXPECT_EQ(back->GetState(), Item::kOnCursor);
    ASSERT_TRUE(back->GetCurrentPicture());
    // On the cursor an item shows its icon picture, whose name AddItem built as "key" plus
    // "_icon". The load has to choose the picture that fits the state, not just restore the
    // state's number.
    EXPECT_EQ(back->GetCurrentPicture()->GetImageId(), "key_icon");
    EXPECT_EQ(back->GetType(), "metal");
    EXPECT_EQ(back->GetGatherSound(), "gather");
    EXPECT_FALSE(back->IsInContainer());
    // The state's sounds work as before.
    back->SetState(Item::kInInventory);
    // One entry, the "drop" sound given in AddItem: leaving the cursor for the inventory is a real
    // state change again, so the silence applied to the load alone.
    ASSERT_EQ(game->log.size(), 1u);
    EXPECT_EQ(game->log[0], "sound drop");
}

TEST(ConditionRecord, ConditionsComeBackAsTheirKindWithTheirValue) {
    const boost::shared_ptr<ItemCondition> conditions[] = {
        boost::shared_ptr<ItemCondition>(new ItemNameCondition("key")),
        boost::shared_ptr<ItemCondition>(new ItemTypeCondition("metal"))};
    for (const auto& condition : conditions) {
        const boost::shared_ptr<ItemCondition> back = RoundTrip(condition);
        ASSERT_TRUE(back);
        // Both sides are dereferenced so that typeid reports the class of the object itself.
        // Applied to the pointers, it would compare two equal pointer types and pass for any kind
        // of condition.
        EXPECT_EQ(typeid(*back), typeid(*condition));
        EXPECT_EQ(dynamic_cast<ItemStringCondition&>(*back).GetValue(),
                  dynamic_cast<ItemStringCondition&>(*condition).GetValue());
    }
}

// Slot and item refer to each other: the slot holds the item, and the item names the slot as its
// container. The record must write each of them once and join both directions again on loading.
TEST_F(ArchiveGame, SlotComesBackHoldingItsItemWhichNamesTheSlotItsHolder) {
    boost::shared_ptr<ItemSlot> lock = ItemSlot::Create("lock", "_root", scene, game.get());
    boost::shared_ptr<Item> key = AddItem("key");
    lock->SetAcceptCondition(boost::shared_ptr<ItemCondition>(new ItemTypeCondition("metal")));
    key->SetType("metal");
    boost::shared_ptr<Item> held = key;
    lock->AddItem(held);
    lock->mLockSlot(true);
    lock->SetParticleId("PARTICLE_SPARK");
    lock->SetEnterHandler(boost::bind(&ItemSlot::mLockSlot, lock.get(), false));
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(lock));
    // The slot's nine (its own two, ActiveObject's three, BaseObject's four) and the item's seven.
    EXPECT_EQ(FindAll(bytes, kSentinelBytes).size(), 16u);
    // Three pointers keep the originals alive: the slot, and two for the item besides the one
    // inside the slot. They go before the load so that no original still occupies what the loaded
    // pair needs.
    lock.reset();
    key.reset();
    held.reset();

    const auto back = boost::dynamic_pointer_cast<ItemSlot>(LoadBack<boost::shared_ptr<BaseObject>>(bytes));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsLocked());
    ASSERT_TRUE(back->GetItem());
    EXPECT_EQ(back->GetItem()->GetName(), "key");
    // Both sides are weak references that are locked first, so this also shows that they were tied
    // to the loaded slot. Two references that had both expired would compare equal as null, which
    // is why the item itself is checked above.
    EXPECT_EQ(back->GetItem()->GetContainer().lock(), back->GetContainerRef().lock());
    // The handler was bound to mLockSlot with false, and the slot came back locked, so the
    // unlocking shows that the raw pointer inside the handler was turned into one to the loaded
    // slot.
    back->OnMouseEnter();
    EXPECT_FALSE(back->IsLocked());
}

TEST_F(ArchiveGame, ChangingAnyBitOfAnySentinelThrowsZero) {
    boost::shared_ptr<ItemSlot> lock = ItemSlot::Create("lock", "_root", scene, game.get());
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(lock));
    // The original must be gone before the damaged loads. A taken table slot also throws an int,
    // and could otherwise be taken for the answer to a bad sentinel.
    lock.reset();
    const std::vector<size_t> sentinels = FindAll(bytes, kSentinelBytes);
    // Nine, not sixteen: this slot holds no item, so the item's seven sentinels are missing from
    // the record.
    ASSERT_EQ(sentinels.size(), 9u);
    for (size_t at : sentinels) {
        for (int bit : {0, 7, 31}) {
            std::string damaged = bytes;
            // The bit number picks a byte and a bit inside it: 0 and 7 are the lowest and highest
            // bits of the first byte, and 31 gives byte 31 / 8 = 3, bit 31 % 8 = 7, the top bit of
            // the last byte. With nine sentinels that makes 27 refused loads.
            damaged[at + bit / 8] = static_cast<char>(damaged[at + bit / 8] ^ (1 << (bit % 8)));
            boost::shared_ptr<BaseObject> back;
            try {
                LoadArchive(damaged, back);
                ADD_FAILURE() << "loaded with sentinel at " << at << " bit " << bit;
            } catch (int code) {
                // The code itself is checked, since the handler would catch an int thrown for
                // another reason too.
                EXPECT_EQ(code, 0);
            }
        }
    }
    // Unchanged, it loads.
    EXPECT_TRUE(LoadBack<boost::shared_ptr<BaseObject>>(bytes));
}

// ---- Inventory and lists ----

TEST_F(ArchiveGame, InventoryItemsComeBackInTheirCellsHeldByTheInventory) {
    boost::shared_ptr<Inventory> strip = Inventory::Create();
    strip->SetCellWidth(48.0f);
    boost::shared_ptr<Item> key = AddItem("key");
    boost::shared_ptr<Item> coin = AddItem("coin");
    strip->AddItemDirect(key);
    strip->AddItemDirect(coin);
    // The cells are asked for while the strip exists and compared after the load, so the test does
    // not depend on which cells AddItemDirect picks.
    const int keyCell = strip->FindCell(*key), coinCell = strip->FindCell(*coin);
    ASSERT_GE(keyCell, 0);
    const std::string bytes = SaveArchive(boost::shared_ptr<TClipContent>(strip));
    strip.reset();
    key.reset();
    coin.reset();

    const auto back = boost::dynamic_pointer_cast<Inventory>(LoadBack<boost::shared_ptr<TClipContent>>(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCellWidth(), 48.0f);
    ASSERT_EQ(back->GetCell(keyCell).items.size(), 1u);
    ASSERT_EQ(back->GetCell(coinCell).items.size(), 1u);
    const boost::shared_ptr<Item> loadedKey = back->GetCell(keyCell).items[0];
    EXPECT_EQ(loadedKey->GetName(), "key");
    // The comparison is made between ItemContainer pointers because the inventory is also a
    // TClipContent, and the parts of an object with several bases can have different addresses.
    EXPECT_EQ(loadedKey->GetContainer().lock().get(), static_cast<ItemContainer*>(back.get()));
}

TEST_F(ArchiveGame, HiddenObjectsListEndsWithItsStrikeOffsetAndClampsEntriesPerPage) {
    SetText("HO_CUP", L"Cup");
    SetText("HO_KEY", L"Key");
    boost::shared_ptr<HiddenObjectsList> list = HiddenObjectsList::Create(game, "ho");
    list->AddObject("HO_CUP", "cup");
    list->AddObject("HO_KEY", "key");
    // The same key a second time raises that entry's total instead of adding a line: three calls
    // give two entries, the second with a total of 2.
    list->AddObject("HO_KEY", "key");
    list->SetEntriesPerPage(77);
    list->SetColumnGap(12345);
    list->SetStrike(true, 0x01020304);
    const std::string bytes = SaveArchive(boost::shared_ptr<TClipContent>(list));
    // The strike offset closes the record with no sentinel after it, so the last four bytes can be
    // compared directly. A field added behind it would break this check and the reading of
    // existing saves.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), ByteWriter().I32(0x01020304).Bytes());

    const auto back = boost::dynamic_pointer_cast<HiddenObjectsList>(LoadBack<boost::shared_ptr<TClipContent>>(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), "ho");
    ASSERT_EQ(back->GetEntries().size(), 2u);
    EXPECT_EQ(back->GetEntries()[1].key, "key");
    EXPECT_EQ(back->GetEntries()[1].total, 2);
    EXPECT_EQ(back->GetEntries()[0].text, list->GetEntries()[0].text);
    // Two entries at 77 per page fit on one page. The damaged records below give a different count
    // from the same two entries.
    EXPECT_EQ(back->GetPageCount(), 1);

    // Entries per page 0 or below would divide by zero in the page maths.
    const size_t at = bytes.find(ByteWriter().I32(77).I32(12345).Bytes());
    ASSERT_NE(at, std::string::npos);
    for (int32_t perPage : {0, -5}) {
        std::string damaged = bytes;
        // Entries per page and column gap are written side by side, and 77 followed by 12345 is
        // unusual enough to find. Just the first of the two numbers is replaced.
        damaged.replace(at, 4, ByteWriter().I32(perPage).Bytes());
        const auto clamped =
            boost::dynamic_pointer_cast<HiddenObjectsList>(LoadBack<boost::shared_ptr<TClipContent>>(damaged));
        ASSERT_TRUE(clamped) << perPage;
        // Two pages for two entries means one entry per page, so both 0 and -5 were raised to 1 on
        // loading.
        EXPECT_EQ(clamped->GetPageCount(), 2) << perPage;
    }
}

// ---- Games, hints and sub-games ----

TEST(GameRecord, GameComesBackWithHintsConditionsTimersNoticesAndDoneFlags) {
    boost::shared_ptr<TakeUseGamesBase> game = TakeUseGamesBase::Create();
    boost::shared_ptr<T::cPickHint> pick(new T::cPickHint);
    pick->index = 0;
    pick->count = 2;
    pick->objectName = "key";
    pick->owner = game;
    // The condition reads: flag 3 is done and flag 5 is not. It nests a negation inside an And, so
    // the record has to restore polymorphic pointers on several levels.
    pick->condition.condition.reset(new T::And(
        boost::shared_ptr<T::HintCondition>(new T::RequiredHint(3)),
        boost::shared_ptr<T::HintCondition>(new T::HintNeg(boost::shared_ptr<T::HintCondition>(new T::RequiredHint(5))))));
    boost::shared_ptr<T::cLocationHint> location(new T::cLocationHint);
    location->index = 1;
    location->owner = game;
    location->objectName = "gate";
    game->GetHints().push_back(pick);
    game->GetHints().push_back(location);
    game->GetDoneFlags()[3] = true;
    game->RestartTimer("level");
    boost::shared_ptr<sNewTrophyInfo> notice(new sNewTrophyInfo);
    notice->name = L"Gold";
    notice->value = 7;
    game->GetNewTrophies().push_back(notice);

    // The name is expected as its length of 4 followed by two bytes per character, low byte first.
    // The expected string is given its size of 8 because it contains zero bytes, at which a plain
    // literal would be cut.
    const std::string bytes = SaveArchive(game);
    // A notice writes its value before its name.
    EXPECT_NE(bytes.find(ByteWriter().I32(7).U32(4).Bytes() + std::string("G\0o\0l\0d\0", 8)), std::string::npos);

    const boost::shared_ptr<TakeUseGamesBase> back = RoundTrip(game);
    ASSERT_TRUE(back);
    // The loaded game must be able to hand out a pointer to itself, which needs its internal
    // self-reference to be set up during the load. The hints' owner references below depend on the
    // same object being found.
    EXPECT_EQ(back->SharedFromThis(), back);
    ASSERT_EQ(back->GetHints().size(), 2u);
    const auto pickBack = boost::dynamic_pointer_cast<T::cPickHint>(back->GetHints()[0]);
    ASSERT_TRUE(pickBack);
    EXPECT_EQ(pickBack->objectName, "key");
    EXPECT_EQ(pickBack->count, 2);
    EXPECT_EQ(pickBack->owner.lock(), back);
    EXPECT_TRUE(back->GetDoneFlag(3));
    EXPECT_TRUE(pickBack->ConditionHolds());
    // Only flag 3 was saved as done, so the condition held a moment ago. Setting flag 5 makes the
    // negated half false and with it the whole And, which shows that both halves read the loaded
    // game's flags.
    back->GetDoneFlags()[5] = true;
    EXPECT_FALSE(pickBack->ConditionHolds());
    const auto locationBack = boost::dynamic_pointer_cast<T::cLocationHint>(back->GetHints()[1]);
    ASSERT_TRUE(locationBack);
    EXPECT_EQ(locationBack->objectName, "gate");
    ASSERT_EQ(back->GetTimers().size(), 1u);
    EXPECT_EQ(back->GetTimers()[0].name, "level");
    ASSERT_EQ(back->GetNewTrophies().size(), 1u);
    EXPECT_EQ(back->GetNewTrophies()[0]->name, L"Gold");
    EXPECT_EQ(back->GetNewTrophies()[0]->value, 7);
}

TEST(GameRecord, SubGameWithoutObjectsWritesACountOfZeroAndNoItemVersion) {
    T::sSubGame empty;
    const std::string body = test::Body(SaveArchive(empty));
    // After the sub-game's class information and object id: the object count,
    // then the slots (class information, count, item version), then the scene's
    // pointer (class information, null).
    const std::string expected =
        ByteWriter().U32(0).ClassInfo(0).U32(0).U32(1).ClassInfo(1).I16(-1).Bytes();
    // Two empty collections are written differently: the objects as a bare count of 0, the slots
    // as class information, a count of 0 and an item version of 1. A reader that expected an item
    // version after the first count would take the next bytes for it and misread what follows.
    EXPECT_EQ(body.substr(6, expected.size()), expected);

    T::sSubGame full;
    full.objects.push_back(boost::shared_ptr<BaseObject>(new ActiveObject));
    full.objects.push_back(boost::shared_ptr<BaseObject>(new ActiveObject));
    full.name1 = "cellar";
    full.flags[1] = true;
    T::sSubGame back;
    LoadArchive(SaveArchive(full), back);
    EXPECT_EQ(back.objects.size(), 2u);
    // Two separate objects must stay separate. Both are bare and alike, so their addresses are
    // what tells them apart.
    EXPECT_NE(back.objects[0], back.objects[1]);
    EXPECT_EQ(back.name1, "cellar");
    EXPECT_TRUE(back.flags[1]);
}

TEST(SceneRecord, LoadedSceneBelongsToTheCurrentGame) {
    boost::shared_ptr<TakeUseGamesBase> game = TakeUseGamesBase::Create();
    SetCurrentGamesBase(game.get());
    // The current game is set before the load, which is when the scene picks it up, and cleared
    // right after, before the local game can be destroyed.
    const boost::shared_ptr<Scene> back = RoundTrip(Scene::Create());
    SetCurrentGamesBase(nullptr);
    EXPECT_EQ(back->GetGameLogic(), game.get());
}

// A particle resource that gives a new system each time.
class ParticleResources : public ResourceManager {
public:
    // The unknown name throws, as a missing resource does, so the test can see that a load
    // survives it. A new system on every call keeps two contents with the same name from sharing
    // one.
    boost::shared_ptr<PFX::pfxParticleSystem> GetParticle(const std::string& id) override {
        if (id != "PARTICLE_TEST") throw ResourceManagerException("Particle resource not found: " + id);
        boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
        system->mName = id;
        return system;
    }
};

TEST_F(ArchiveGame, ParticleSystemsAreMadeAgainThroughTheCurrentGame) {
    env.scoped.system.mResourceManager.reset(new ParticleResources);
    boost::shared_ptr<PFX::pfxParticleManager> manager(new PFX::pfxParticleManager);
    game->SetParticleManager(manager);
    // A second manager, different from the game's. The first system is saved while it belongs to
    // this one and must come back in the game's, so a load that tried to keep the old membership
    // would fail the count below.
    PFX::pfxParticleManager oldManager;
    std::vector<boost::shared_ptr<TClipContent>> contents;
    for (const char* name : {"PARTICLE_TEST", "PARTICLE_TEST", "PARTICLE_GONE"}) {
        boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
        system->mName = name;
        contents.push_back(boost::shared_ptr<TClipContent>(new TParticleControler(system, false)));
    }
    const auto systemOf = [](const boost::shared_ptr<TClipContent>& content) {
        return boost::dynamic_pointer_cast<TParticleControler>(content)->GetSystem();
    };
    // The first in a manager, paused and scaled; the second optional.
    oldManager.AddSystemAt(systemOf(contents[0]), 0, 0);
    systemOf(contents[0])->SetPaused(true);
    systemOf(contents[0])->SetScale(2.0f);
    systemOf(contents[1])->SetOptional(true);
    const std::string bytes = SaveArchive(contents);

    const auto back = LoadBack<std::vector<boost::shared_ptr<TClipContent>>>(bytes);
    ASSERT_EQ(back.size(), 3u);
    const auto managed = systemOf(back[0]), unmanaged = systemOf(back[1]);
    ASSERT_TRUE(managed);
    ASSERT_TRUE(unmanaged);
    // One, although three contents were loaded: the first alone was in a manager when it was
    // saved. Being managed is restored as it was, not given to every system.
    EXPECT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(manager->GetSystem(0), managed);
    EXPECT_TRUE(managed->IsPaused());
    EXPECT_EQ(managed->GetScale(), 2.0f);
    EXPECT_FALSE(unmanaged->IsManaged());
    EXPECT_TRUE(unmanaged->IsOptional());
    EXPECT_FALSE(systemOf(back[2]));  // its resource is missing

    // Without a current game nothing is made.
    SetCurrentGamesBase(nullptr);
    const auto without = LoadBack<std::vector<boost::shared_ptr<TClipContent>>>(bytes);
    // The content object itself still loads, just with no system inside. The manager's count stays
    // at 1 because there was no game to lead the load to it.
    EXPECT_FALSE(systemOf(without[0]));
    EXPECT_EQ(manager->GetCount(), 1);
}

TEST_F(ArchiveGame, MinigamePointerComesBackWithItsObjectsCommandAndOwner) {
    boost::shared_ptr<MinigamePointer> pointer(new MinigamePointer);
    pointer->SetOwner(game);
    pointer->SetLabel("cellar");
    pointer->SetImageName("ARROW");
    boost::shared_ptr<ActiveObject> target(new ActiveObject);
    pointer->SetTargetObject(target);
    pointer->SetPointerObject(target);
    pointer->SetPosition(KelmVector2(5, 6));
    // Switched on and off again, so the pointer is saved in the off state after having been used,
    // not as it was freshly made.
    pointer->mMinigamePointerEnable(true);
    pointer->mMinigamePointerEnable(false);
    const std::string bytes = SaveArchive(pointer);
    EXPECT_NE(bytes.find("cellar"), std::string::npos);
    EXPECT_NE(bytes.find("ARROW"), std::string::npos);

    const auto back = LoadBack<boost::shared_ptr<MinigamePointer>>(bytes);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->IsOn());
    // Compares whether a slide command exists against the original instead of fixing an answer, so
    // the test holds whichever way switching off leaves it.
    EXPECT_EQ(back->GetSlideCommand() != nullptr, pointer->GetSlideCommand() != nullptr);
}

TEST_F(ArchiveGame, SceneHoldingObjectsInAContainerComesBackWithThem) {
    boost::shared_ptr<ObjectsContainer> container(new ObjectsContainer);
    boost::shared_ptr<Item> key = AddItem("key");
    boost::shared_ptr<ActiveObject> door = AddObject("door", 10, 20);
    container->Add(key);
    container->Add(door);
    AddClip("objects", container);
    const std::string bytes = SaveArchive(scene);
    // The originals give their table slots back.
    scene->GetRoot()->RemoveAllChildren();
    // The container, the two local pointers and the fixture's list may each keep an original
    // alive, so they are all released. One left over would still occupy its table slot and the
    // load would throw.
    container.reset();
    key.reset();
    door.reset();
    objects.clear();

    const auto back = LoadBack<boost::shared_ptr<Scene>>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetGameLogic(), game.get());
    const auto clip = back->GetObject("_root.objects");
    ASSERT_TRUE(clip);
    const auto loaded = boost::dynamic_pointer_cast<ObjectsContainer>(clip->GetContent());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetObjects().size(), 2u);
    EXPECT_TRUE(boost::dynamic_pointer_cast<Item>(loaded->GetObjects()[0]));
    EXPECT_EQ(loaded->GetObjects()[1]->GetName(), "door");
    // The scene is still being loaded when its objects are read, so their weak reference back to
    // it must end up on this very scene and not on a copy or on nothing.
    EXPECT_EQ(loaded->GetObjects()[0]->GetScene().lock(), back);
    // The key's clip holds the key's delegate, which finds the loaded key.
    const auto delegate = boost::dynamic_pointer_cast<BaseObject::BaseRenderDelegate>(
        back->GetObject("_root.key")->GetContent());
    ASSERT_TRUE(delegate);
    // The delegate stores a table index, not a pointer, so the clip finds its item just as long as
    // the loaded item took the same slot again.
    EXPECT_EQ(BaseObject::GetFromTable(delegate->GetIndex()), loaded->GetObjects()[0].get());
}

// ---- Rings of owners and deep nesting ----

TEST(OwnershipRing, ConditionThatHoldsItselfIsRefused) {
    boost::shared_ptr<T::HintNeg> neg(new T::HintNeg);
    // The smallest possible ring: a condition that owns itself. Saving it ends because a pointer
    // already written is stored as a reference to the first one; loading it would create an object
    // whose count never falls to zero.
    neg->inner = neg;
    const std::string bytes = SaveArchive(boost::shared_ptr<T::HintCondition>(neg));
    // Breaks the original's ring by hand, or the test itself would leak the object.
    neg->inner.reset();
    boost::shared_ptr<T::HintCondition> back;
    try {
        LoadArchive(bytes, back);
        ADD_FAILURE() << "a ring of owners loaded";
    } catch (const boost::archive::archive_exception& e) {
        // The text is checked because the depth limit throws the same exception class, and a ring
        // refused for being too deep would otherwise pass.
        EXPECT_NE(std::string(e.what()).find("ring"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(back);
}

TEST(OwnershipRing, HandlerHoldingItsOwnObjectIsRefused) {
    boost::shared_ptr<ActiveObject> object(new ActiveObject);
    // Binding a shared pointer makes the handler an owner. The object holds the handler and the
    // handler holds the object, a ring that runs through a function object instead of a plain
    // member.
    object->SetEnterHandler(boost::bind(&BaseObject::mSetActive, boost::shared_ptr<BaseObject>(object), true));
    const std::string bytes = SaveArchive(boost::shared_ptr<BaseObject>(object));
    // An empty handler takes the place of the owning one, which frees the object from itself and
    // lets the same object be used again below.
    object->SetEnterHandler(ActiveObject::HoverHandler());
    boost::shared_ptr<BaseObject> back;
    EXPECT_THROW(LoadArchive(bytes, back), boost::archive::archive_exception);

    // Held through a raw pointer the same handler is no ring.
    object->SetEnterHandler(boost::bind(&BaseObject::mSetActive, static_cast<BaseObject*>(object.get()), false));
    LoadArchive(SaveArchive(boost::shared_ptr<BaseObject>(object)), back);
    ASSERT_TRUE(back);
    back->OnMouseEnter();
    EXPECT_FALSE(back->IsActive());
}

TEST(OwnershipRing, ConditionsNestedBeyondTheLimitEndTheLoadWithAnError) {
    // Each level a pointer inside a pointer: read without a limit, a long
    // enough chain runs the stack out.
    const auto chain = [](int depth) {
        boost::shared_ptr<T::HintCondition> top(new T::RequiredHint(1));
        // The constructor argument takes its copy of the old top before reset replaces it, so each
        // round wraps the chain so far. A depth of 2 gives a negation around a negation around the
        // required hint, three objects in all.
        for (int i = 0; i < depth; ++i) top.reset(new T::HintNeg(top));
        return top;
    };
    boost::shared_ptr<T::HintCondition> back;
    // The two loads bracket the limit: 300 levels must still pass and 1000 must not. A changed
    // limit has to stay between them, or this test has to change with it.
    LoadArchive(SaveArchive(chain(300)), back);
    EXPECT_TRUE(back);
    try {
        LoadArchive(SaveArchive(chain(1000)), back);
        ADD_FAILURE() << "a chain of 1000 loaded";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_NE(std::string(e.what()).find("too deep"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace Kelm
