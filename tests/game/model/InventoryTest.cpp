// Inventories by identity, kind and groups; the chest's slots, state clips,
// shown items and eating; items and their own clips.
#include "game/model/Chest.h"
#include "game/model/Inventory.h"
#include "game/model/Item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PixelImage.h"

namespace {

using Kelm::Clip;
using Kelm::Scene;
using Kelm::testing_support::FakeGame;
typedef boost::shared_ptr<Clip> ClipPtr;
typedef boost::shared_ptr<TItem> ItemPtr;

// Attaches a child without content and returns it, so calls can be nested to build a path, as in
// Add(Add(items, "Towel"), "Item").
ClipPtr Add(const ClipPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
}

// The item is handed to its own Load, so it must already sit in a shared pointer. Game and source
// are null and the points are fixed at 100; the result of Load is ignored because the tests built
// on this helper need just name, kind, groups and sometimes a clip.
ItemPtr MakeItem(const std::string& name, int kind, int groups, const ClipPtr& clip = ClipPtr()) {
    const ItemPtr item(new TItem);
    item->Load(item, nullptr, nullptr, name, kind, groups, 100, clip, ClipPtr());
    return item;
}

// Records every slot change with what the slot held when the hook ran.
class RecordingInventory : public TInventoryBase {
public:
    // Creation takes two steps because Init wants the shared pointer to the object itself, which
    // does not exist inside the constructor. The slot count goes through unchecked, so a test can
    // also pass a negative one.
    static boost::shared_ptr<RecordingInventory> Make(int slots) {
        boost::shared_ptr<RecordingInventory> inventory(new RecordingInventory);
        inventory->Init(inventory, nullptr, slots);
        return inventory;
    }
    void OnSlotChanged(int32_t index, const TItemPtr& previous, const TItemPtr& next) override {
        // Reads the slot at the moment of the call. Fetching it later would lose the order that
        // this class exists to check.
        const TItemPtr held = GetSlots()[static_cast<size_t>(index)]->item;
        // An entry reads index:previous>next. "0:->A " means slot 0 goes from empty to A while
        // still empty; a "!" would show that the slot no longer held the previous item when the
        // hook ran.
        log += std::to_string(index) + ":" + Name(previous) + ">" + Name(next) + (held == previous ? "" : "!") + " ";
    }
    static std::string Name(const TItemPtr& item) { return item ? item->GetName() : "-"; }
    // With one-letter names and "-" for an empty slot, the position in the string equals the slot
    // index.
    std::string Contents() const {
        std::string out;
        for (const TSlotPtr& slot : GetSlots()) out += Name(slot->item);
        return out;
    }
    std::string log;
};

TEST(Inventory, SlotsFillInOrderAndTheHookSeesTheSlotBeforeTheChange) {
    const boost::shared_ptr<RecordingInventory> inv = RecordingInventory::Make(2);
    const ItemPtr a = MakeItem("A", 1, 1), b = MakeItem("B", 2, 1), c = MakeItem("C", 3, 1);
    EXPECT_EQ(inv->GetSlotCount(), 2);
    EXPECT_EQ(inv->GetSlots()[1]->index, 1);
    // A null item is refused even though both slots are free, and it leaves no entry in the log
    // compared below.
    EXPECT_FALSE(inv->AddItem(ItemPtr()));
    EXPECT_TRUE(inv->AddItem(a));
    EXPECT_TRUE(inv->AddItem(b));
    EXPECT_FALSE(inv->HasFreeSlot());
    EXPECT_FALSE(inv->AddItem(c));
    inv->RemoveItem(a);
    // C goes into the lowest free slot, 0, and not behind B, hence "CB".
    EXPECT_TRUE(inv->AddItem(c));
    EXPECT_EQ(inv->Contents(), "CB");
    inv->RemoveItem(a);  // not held: nothing
    // Four entries for four real changes: the refused null, the refused C and the removal of an
    // item no longer held do not reach the hook. No entry carries "!".
    EXPECT_EQ(inv->log, "0:->A 1:->B 0:A>- 0:->C ");

    // A negative count gives an inventory without slots, which refuses items and finds no free
    // slot.
    const boost::shared_ptr<RecordingInventory> none = RecordingInventory::Make(-1);
    EXPECT_EQ(none->GetSlotCount(), 0);
    EXPECT_FALSE(none->AddItem(a));
    EXPECT_FALSE(none->FindFreeSlot());
}

TEST(Inventory, OneItemTwiceIsCountedAndRemovedByIdentity) {
    const boost::shared_ptr<RecordingInventory> inv = RecordingInventory::Make(3);
    // The twin matches in name, kind and groups but is another object. Counting by item therefore
    // gives 2 while counting by kind gives 3.
    const ItemPtr a = MakeItem("A", 5, 1), twin = MakeItem("A", 5, 1);
    inv->AddItem(a);
    inv->AddItem(twin);
    inv->AddItem(a);
    EXPECT_EQ(inv->CountItem(a), 2);
    EXPECT_EQ(inv->CountItemsOfKind(5), 3);
    EXPECT_EQ(inv->CountKind(5), 3);
    inv->RemoveItem(a);
    // One call empties just the first slot that holds the item. The string cannot tell the twin
    // from the original, so the next check compares the pointer in slot 2.
    EXPECT_EQ(inv->Contents(), "-AA");
    EXPECT_EQ(inv->GetSlots()[2]->item, a);
    // Refills slot 0, so the item stands on both sides of the twin and removing all of it has to
    // skip the middle slot.
    inv->AddItem(a);
    inv->RemoveAllOfItem(a);
    EXPECT_EQ(inv->Contents(), "-A-");
    EXPECT_TRUE(inv->HasItem(twin));
    EXPECT_FALSE(inv->HasItem(a));
    inv->RemoveKind(5);
    EXPECT_FALSE(inv->HasKind(5));
}

// Groups act as a bit mask. With the flag false an item matches if it shares a bit with the mask;
// with true it must have every bit of it. Mask 3 shares a bit with X (2), Y (2) and Z (3), giving
// 3, but only Z has both bits, giving 1.
TEST(Inventory, GroupSelections) {
    // Held: X (kind 1, groups 2), Y (kind 4, groups 2), Z (kind 6, groups 3), W (kind 7, groups 8).
    const struct {
        const char* what;
        // Yes-or-no queries are converted to int so that they fit the same table as the counts.
        // Mask 0 is the edge case: every item has all of no bits, giving 4, and none shares a bit
        // with it, giving 0. Mask 12 needs bits 8 and 4, and W has just the 8.
        std::function<int(TInventoryBase&)> ask;
        int want;
    } rows[] = {
        {"any of 3", [](TInventoryBase& i) { return i.CountItemsInGroups(3, false); }, 3},
        {"all of 3", [](TInventoryBase& i) { return i.CountItemsInGroups(3, true); }, 1},
        {"all of 0", [](TInventoryBase& i) { return i.CountItemsInGroups(0, true); }, 4},
        {"any of 0", [](TInventoryBase& i) { return i.CountItemsInGroups(0, false); }, 0},
        {"has any of 8", [](TInventoryBase& i) { return int(i.HasItemsInGroups(8, false)); }, 1},
        {"has all of 12", [](TInventoryBase& i) { return int(i.HasGroup(12, true)); }, 0},
    };
    for (const auto& row : rows) {
        // Each row gets its own inventory, so a query cannot affect the rows after it.
        const boost::shared_ptr<RecordingInventory> inv = RecordingInventory::Make(4);
        for (const ItemPtr& item :
             {MakeItem("X", 1, 2), MakeItem("Y", 4, 2), MakeItem("Z", 6, 3), MakeItem("W", 7, 8)})
            inv->AddItem(item);
        EXPECT_EQ(row.ask(*inv), row.want) << row.what;
    }

    const boost::shared_ptr<RecordingInventory> inv = RecordingInventory::Make(4);
    // Kept in a variable because one removal below spares this very object, and because it is put
    // back after having been removed.
    const ItemPtr z = MakeItem("Z", 6, 3);
    for (const ItemPtr& item : {MakeItem("X", 1, 2), MakeItem("Y", 4, 2), z, MakeItem("W", 7, 8)})
        inv->AddItem(item);
    // X, Y and Z share bit 2 with the mask. Y is spared for its kind 4, and W with groups 8 does
    // not match.
    inv->RemoveItemsInGroupsExceptKind(4, 2, false);
    EXPECT_EQ(inv->Contents(), "-Y-W");
    // X refills slot 0 and Z slot 2, so the next removal starts from "XYZW".
    inv->AddItem(MakeItem("X", 1, 2));
    inv->AddItem(z);
    // X, Y and Z have all bits of mask 2; Z stays because it is the excepted object.
    inv->RemoveItemsInGroupsExceptItem(z, 2, true);
    EXPECT_EQ(inv->Contents(), "--ZW");
    // Z has groups 3, which contain bit 1, so it goes; W shares no bit with the mask.
    inv->RemoveItemsInGroups(1, false);
    EXPECT_EQ(inv->Contents(), "---W");
    // Mask 0 with the all-bits rule matches every item, and no item here has the excepted kind 0,
    // so the call empties the inventory.
    inv->RemoveGroupExceptKind(0, 0, true);
    EXPECT_EQ(inv->Contents(), "----");

    // Only groups 1, 2 and 4 count as holding something.
    const boost::shared_ptr<RecordingInventory> odd = RecordingInventory::Make(2);
    odd->AddItem(MakeItem("Plain", 1, 0));
    odd->AddItem(MakeItem("Eight", 2, 8));
    EXPECT_FALSE(odd->HasAnyItem());
    // Both slots are taken at this point; without this removal the next item would be refused and
    // the last check would fail.
    odd->RemoveAllOfKind(2);
    odd->AddItem(MakeItem("Four", 3, 4));
    EXPECT_TRUE(odd->HasAnyItem());
}

// ---- The chest ----

struct ChestWorld {
    // The members are already built when this body runs. It links the screen to the game, which
    // the game's own initializer does not do.
    ChestWorld() { game->screen = screen; }
    // Declared first because screen, game and tray are initialized from it, and members are
    // initialized in declaration order.
    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<Kelm::testing_support::FakeScreen> screen{new Kelm::testing_support::FakeScreen(scene)};
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};
    ClipPtr tray = Add(scene->GetRoot(), "Tray");
    std::vector<boost::shared_ptr<Kelm::test::PixelImage>> images;  // the contents hold them weakly

    // A state clip with "Slots" of n slot clips (none for n < 0) and an image
    // of that many cels.
    ClipPtr State(const std::string& name, int slots = 2, int cels = 1) {
        const ClipPtr state = Add(tray, name);
        // Zero slots still creates an empty "Slots" clip; a negative number leaves the holder out
        // altogether.
        if (slots >= 0) {
            const ClipPtr holder = Add(state, "Slots");
            // Two digits give Slot00, Slot01 and so on, the names by which the tests look the
            // slots up.
            for (int i = 0; i < slots; ++i) Add(holder, Kelm::FormatString("Slot%02d", i));
        }
        // The width grows with the cels so that each one measures 8 by 8: four cels need 32 by 8.
        // The list keeps the image alive after this method returns.
        images.emplace_back(new Kelm::test::PixelImage(8 * cels, 8));
        // The number of cels decides how eating runs: the tests expect a strip of several to play
        // to its end and a single cel to finish at once.
        images.back()->record.mCols = cels;
        images.back()->record.mRows = 1;
        images.back()->SetCels(8.0f, 8.0f);
        boost::shared_ptr<Kelm::TImageExRenderable> image(new Kelm::TImageExRenderable(images.back()));
        state->AddChild(boost::shared_ptr<Kelm::TClipContent>(image), "Picture");
        return state;
    }
    // Joins the names of the visible states in child order. A comparison with one name thus also
    // proves that the other states are hidden.
    std::string Shown() const {
        std::string out;
        for (const ClipPtr& c : tray->GetChildren())
            if (c->IsVisible()) out += c->GetName();
        return out;
    }
};

TEST(Chest, SlotsComeFromTheFirstStateWithSlotsAndEverythingStartsHidden) {
    ChestWorld w;
    // Has no "Slots" and is passed over. The count then comes from IdleRight with 3, and the later
    // MoveRight with 1 does not change it.
    w.State("Shadow", -1);
    w.State("IdleRight", 3);
    w.State("MoveRight", 1);
    const boost::shared_ptr<TChest> chest = TChest::Create(w.game, w.tray);
    EXPECT_EQ(chest->GetSlotCount(), 3);
    EXPECT_EQ(chest->GetSlots()[2]->index, 2);
    EXPECT_EQ(chest->GetState(), EChestState::kNone);
    EXPECT_EQ(chest->GetDirection(), 1);
    EXPECT_FALSE(w.tray->IsVisible());
    EXPECT_EQ(w.Shown(), "");
    EXPECT_EQ(chest->GetGame(), w.game);

    ChestWorld bare;
    bare.State("Idle", -1);
    const boost::shared_ptr<TChest> empty = TChest::Create(bare.game, bare.tray);
    EXPECT_EQ(empty->GetSlotCount(), 0);
    EXPECT_FALSE(empty->AddItem(MakeItem("A", 1, 1)));
    // Without a clip there is nothing to show or animate, yet changing state and eating must still
    // be possible.
    const boost::shared_ptr<TChest> clipless = TChest::Create(bare.game, ClipPtr());
    clipless->SetState(EChestState::kIdle);
    clipless->StartEating();
    EXPECT_EQ(clipless->GetSlotCount(), 0);
}

TEST(Chest, StateClipsFallBackFromTheDirectionToItsPartsToTheStateAlone) {
    // The direction is a sum of bits: 6 is up (4) plus left (2), and 9 is down (8) plus right (1).
    const int upLeft = 6;
    const struct {
        // The rows fix the search order: the full direction, then its horizontal part, then its
        // vertical part, then the bare state name. For up-left that is MoveUpLeft, MoveLeft,
        // MoveUp, Move.
        std::vector<std::string> children;
        EChestState::TYPE state;
        int direction;
        // Empty when no clip fits. A state does not borrow clips from another one: eating with
        // just IdleRight present finds nothing, and kNone has no clip even beside Idle and Move.
        const char* want;
    } rows[] = {
        {{"MoveUp", "MoveLeft"}, EChestState::kMove, upLeft, "MoveLeft"},
        {{"MoveUp", "Move"}, EChestState::kMove, upLeft, "MoveUp"},
        {{"Move", "IdleUpLeft"}, EChestState::kMove, upLeft, "Move"},
        {{"MoveUpLeft", "MoveLeft"}, EChestState::kMove, upLeft, "MoveUpLeft"},
        {{"IdleDown", "Idle"}, EChestState::kIdle, 9, "IdleDown"},
        {{"IdleRight"}, EChestState::kEat, 1, ""},
        {{"Idle", "Move"}, EChestState::kNone, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.want);
        ChestWorld w;
        for (const std::string& name : row.children) w.State(name);
        const boost::shared_ptr<TChest> chest = TChest::Create(w.game, w.tray);
        const ClipPtr found = chest->GetStateClip(row.state, row.direction);
        EXPECT_EQ(found ? found->GetName() : "", row.want);
        // Showing must pick the same clip as the lookup above and leave the others hidden.
        chest->ShowStateClip(row.state, row.direction);
        EXPECT_EQ(w.Shown(), row.want);
    }
    ChestWorld w;
    w.State("IdleRight");
    w.State("IdleLeft");
    w.State("MoveLeft");
    const boost::shared_ptr<TChest> chest = TChest::Create(w.game, w.tray);
    chest->SetState(EChestState::kIdle);
    EXPECT_EQ(w.Shown(), "IdleRight");
    // A change of direction swaps the clip at once within the current state. The new direction
    // then also holds for the next state, which is why MoveLeft follows.
    chest->SetDirection(2);
    EXPECT_EQ(w.Shown(), "IdleLeft");
    chest->SetState(EChestState::kMove);
    EXPECT_EQ(w.Shown(), "MoveLeft");
}

TEST(Chest, HeldItemsShowInTheirSlotUnderEveryStateClip) {
    ChestWorld w;
    for (const char* state : {"IdleRight", "IdleLeft", "Eat"}) w.State(state);
    w.State("MoveRight", 1);  // no Slot01 here
    const boost::shared_ptr<TChest> chest = TChest::Create(w.game, w.tray);
    const ClipPtr picture = Clip::Create("Item");
    // A nested child shows that copies include the children, and later tells this picture from the
    // cake that replaces it.
    Add(picture, "Shine");
    const ItemPtr a = MakeItem("A", 1, 1, picture), b = MakeItem("B", 2, 1, Clip::Create("Cake"));
    const ItemPtr unseen = MakeItem("U", 3, 1);  // no clip: nothing to show
    // Takes slot 0 without leaving a picture there, which pushes the next item into slot 1.
    chest->AddItem(unseen);
    chest->AddItem(a);
    // Builds a path such as "IdleLeft.Slots.Slot01.Item" below the tray; the result is null when
    // the slot shows nothing.
    auto itemIn = [&w](const char* state, const char* slot) {
        return w.tray->FindChild(std::string(state) + ".Slots." + slot + ".Item");
    };
    for (const char* state : {"IdleRight", "IdleLeft", "Eat"}) {
        SCOPED_TRACE(state);
        const ClipPtr shown = itemIn(state, "Slot01");
        ASSERT_TRUE(shown);
        EXPECT_NE(shown, picture);  // a copy each
        EXPECT_TRUE(shown->FindChild("Shine"));
        EXPECT_FALSE(itemIn(state, "Slot00"));
    }
    ASSERT_TRUE(w.tray->FindChild("MoveRight.Slots")) << "no MoveRight.Slots";
    // The item sits in slot 1, which this state lacks. The chest skips the state and does not
    // create the slot.
    EXPECT_EQ(w.tray->FindChild("MoveRight.Slots")->GetChildCount(), 1);
    // Removal has to clear the copies under every state, not just under the one being shown. It
    // also frees slot 1 for the next item.
    chest->RemoveItem(a);
    for (const char* state : {"IdleRight", "IdleLeft", "Eat"}) EXPECT_FALSE(itemIn(state, "Slot01")) << state;
    chest->AddItem(b);  // a picture of another name shows as "Item" too
    ASSERT_TRUE(itemIn("IdleLeft", "Slot01")) << "no item in IdleLeft Slot01";
    EXPECT_EQ(itemIn("IdleLeft", "Slot01")->FindChild("Shine"), ClipPtr());
    EXPECT_TRUE(itemIn("Eat", "Slot01"));
    ASSERT_TRUE(w.tray->FindChild("Eat.Slots.Slot01")) << "no Eat.Slots.Slot01";
    // Exactly one child means that the earlier copy was taken out and not merely covered by the
    // new one.
    EXPECT_EQ(w.tray->FindChild("Eat.Slots.Slot01")->GetChildCount(), 1);
}

TEST(Chest, EatingPlaysOnceAndRestoresTheStateBefore) {
    ChestWorld w;
    w.State("IdleRight");
    // Four cels make this clip animated, so eating lasts until the animation reports its end.
    const ClipPtr eat = w.State("EatRight", 2, 4);
    boost::shared_ptr<TChest> chest = TChest::Create(w.game, w.tray);
    chest->SetState(EChestState::kIdle);
    chest->StartEating();
    EXPECT_EQ(chest->GetState(), EChestState::kEat);
    EXPECT_EQ(w.Shown(), "EatRight");
    ASSERT_TRUE(eat && eat->FindChild("Picture") && eat->FindChild("Picture")->GetContent()) << "no EatRight.Picture";
    // The scene owns this content, so the reference stays valid after the chest is gone, which the
    // end of the test relies on.
    Kelm::TImageExRenderable& image = dynamic_cast<Kelm::TImageExRenderable&>(*eat->FindChild("Picture")->GetContent());
    ASSERT_TRUE(image.onAnimationEnd);
    // A second start must not replace the remembered state. Otherwise eating would end by
    // returning to eating.
    chest->StartEating();  // ignored while eating
    chest->SetState(EChestState::kMove);  // the owner moves meanwhile: at once
    EXPECT_EQ(chest->GetState(), EChestState::kMove);
    // The test fires the end by hand, so no time has to pass. The state from before eating, kIdle,
    // comes back even though kMove was set meanwhile.
    image.onAnimationEnd();
    EXPECT_EQ(chest->GetState(), EChestState::kIdle);
    EXPECT_EQ(w.Shown(), "IdleRight");
    EXPECT_FALSE(image.onAnimationEnd);

    // Without an animated eat clip eating ends at once.
    ChestWorld still;
    still.State("IdleRight");
    // One cel gives no animation whose end could be awaited, so StartEating itself returns to the
    // earlier state.
    still.State("Eat");
    const boost::shared_ptr<TChest> quick = TChest::Create(still.game, still.tray);
    quick->SetState(EChestState::kIdle);
    quick->StartEating();
    EXPECT_EQ(quick->GetState(), EChestState::kIdle);
    EXPECT_EQ(still.Shown(), "IdleRight");

    // A chest dropped before its eat clip ends is not called back.
    chest->StartEating();
    ASSERT_TRUE(image.onAnimationEnd);
    // The callback is stored in the image and outlives the chest, so the call below must cope with
    // its target being gone.
    chest.reset();
    image.onAnimationEnd();
}

// ---- Items ----

TEST(Item, LibraryClipsAreCopiedPerItemAndPassedClipsKept) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const boost::shared_ptr<FakeGame> game(new FakeGame(scene));
    // Load looks below this clip for the item's name and takes the children "Item" and "Request"
    // from there.
    const ClipPtr items = Add(scene->GetLibrary(), "Items");
    const ClipPtr potion = Add(items, "Potion");
    Add(potion, "Item");
    Add(potion, "Request");
    Add(Add(items, "Towel"), "Item");  // no request picture

    const ItemPtr one(new TItem), two(new TItem);
    ASSERT_TRUE(one->Load(one, game, nullptr, "Potion", 3, 2, 100, ClipPtr(), ClipPtr()));
    ASSERT_TRUE(two->Load(two, game, nullptr, "Potion", 3, 2, 100, ClipPtr(), ClipPtr()));
    ASSERT_TRUE(one->GetItemClip());
    ASSERT_TRUE(one->GetRequestClip());
    EXPECT_NE(one->GetItemClip(), two->GetItemClip());
    EXPECT_NE(one->GetItemClip(), potion->FindChild("Item"));
    EXPECT_NE(one->GetRequestClip(), two->GetRequestClip());
    // Changes one copy so that the checks on the other would reveal a shared clip.
    one->GetItemClip()->SetVisible(false);
    one->GetItemClip()->SetPosition(40, 50);
    EXPECT_TRUE(two->GetItemClip()->IsVisible());
    EXPECT_FLOAT_EQ(two->GetItemClip()->GetLocalPosition().x, 0.0f);
    EXPECT_EQ(one->GetName(), "Potion");
    EXPECT_EQ(one->GetKind(), 3);
    EXPECT_EQ(one->GetGroups(), 2);
    EXPECT_EQ(one->GetPoints(), 100);
    EXPECT_EQ(one->GetGame(), game);

    const ClipPtr mine = Clip::Create("Mine");
    const boost::shared_ptr<TItemSource> source(new TItemSource);
    const ItemPtr passed(new TItem);
    // The two clips are settled separately: the passed picture is kept as the same object, while
    // the null request picture is still filled from the library.
    passed->Load(passed, game, source, "Potion", 3, 2, 100, mine, ClipPtr());
    EXPECT_EQ(passed->GetItemClip(), mine);
    EXPECT_TRUE(passed->GetRequestClip());
    EXPECT_EQ(passed->GetSource(), source);

    const ItemPtr towel(new TItem);
    towel->Load(towel, game, nullptr, "Towel", 4, 1, 50, ClipPtr(), ClipPtr());
    EXPECT_TRUE(towel->GetItemClip());
    EXPECT_FALSE(towel->GetRequestClip());

    // A level without a screen, or none at all: no clips, still loaded.
    game->screen.reset();
    // Both elements are spelled out as pointers to IGame because a braced list in a loop needs one
    // common type. Missing clips do not count as a failed load.
    for (const boost::shared_ptr<IGame>& level : {boost::shared_ptr<IGame>(game), boost::shared_ptr<IGame>()}) {
        const ItemPtr lost(new TItem);
        EXPECT_TRUE(lost->Load(lost, level, nullptr, "Potion", 3, 2, 100, ClipPtr(), ClipPtr()));
        EXPECT_FALSE(lost->GetItemClip());
        EXPECT_FALSE(lost->GetRequestClip());
    }
}

}  // namespace
