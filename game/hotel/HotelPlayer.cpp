/*
 * Moves the player's figure through a hotel level and keeps what it carries in one of several
 * chests. Init collects the chests; afterwards Update compares the chest on show with the one the
 * "Chest" record calls for and switches when they differ. The hand methods look up the current
 * chest on every call and forward to it, so a purchase takes effect for them at once. Action
 * changes become chest states in OnActionChanged. While the level holds its queue, CheckWaypoint
 * ends the walk and Update lifts the hold once the figure stands.
 */
#include "game/hotel/HotelPlayer.h"

#include <algorithm>
#include <cstdio>

#include <boost/bind/bind.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelItem.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/Item.h"
#include "game/model/SceneText.h"

namespace {

const int32_t kKindCat = 15;
const int32_t kGroupGoods = 2;
const int32_t kKindLuggage = 0;

}  // namespace

// Init receives the new object's own shared pointer because it has to derive a weak one from it.
// When Init fails, the caller gets an empty pointer and no half-built player.
boost::shared_ptr<THotelPlayer> THotelPlayer::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip) {
    const boost::shared_ptr<THotelPlayer> player(new THotelPlayer);
    if (!player->Init(player, game, clip)) return boost::shared_ptr<THotelPlayer>();
    return player;
}

bool THotelPlayer::Init(const boost::shared_ptr<THotelPlayer>& self, const boost::shared_ptr<IGame>& game,
                        const TClipPtr& clip) {
    // Each missing link, game or config, leads to an empty record, and the base Init decides
    // whether the player can do without it.
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : boost::shared_ptr<TConfig>();
    const boost::shared_ptr<TCharacterConfig> record =
        config ? config->FindCharacterConfig("Player") : boost::shared_ptr<TCharacterConfig>();
    if (!TPlayerCharacter::Init(self, game, clip, record)) return false;
    SetAction(kActionIdle, 0);

    mChests.clear();
    const TClipPtr inventory = clip ? clip->FindChild("Inventory") : TClipPtr();
    // Children that yield no chest are skipped, so an index in mChests counts chests, not clips.
    // The order of the children matters: it is the order of the upgrade steps.
    if (inventory)
        for (const TClipPtr& child : inventory->GetChildren())
            if (const boost::shared_ptr<TChest> chest = TChest::Create(game, child)) mChests.push_back(chest);
    if (mChests.empty())
        std::fprintf(stderr, "Hotel player: %s has no chest under \"Inventory\"; it carries nothing\n",
                     clip ? clip->GetName().c_str() : "<no clip>");
    // With -1 as the previous chest, ShowCurrentChest moves no items and only sets which clip is
    // visible.
    mShownChest = -1;
    ShowCurrentChest();
    // The idle action was set before the chests were collected, so they are given their state
    // here.
    SetChestState(EChestState::kIdle);

    // The check is handed to the player itself, so capturing a strong pointer could keep the
    // player alive through its own callback. If the player is gone, the answer is true.
    const boost::weak_ptr<THotelPlayer> weak = self;
    SetWaypointCheck([weak](const boost::shared_ptr<TCharacter>& character, const TNodePtr& left,
                            const TNodePtr& reached, const TNodePtr& next) {
        const boost::shared_ptr<THotelPlayer> player = weak.lock();
        return !player || player->CheckWaypoint(character, left, reached, next);
    });
    return true;
}

// ---- Frame ----

void THotelPlayer::Update(float dt) {
    // The base update comes first, so the test below sees whether the figure still moves after
    // this frame's step.
    TCharacter::Update(dt);
    if (!IsMoving())
        if (const boost::shared_ptr<THotelImpl> hotel = boost::dynamic_pointer_cast<THotelImpl>(GetGame()))
            if (hotel->IsActionsHeld()) hotel->SetActionsHeld(false);
    // The chest state depends on the ride as well as on the action, so it is worked out again on
    // each frame of a ride.
    if (IsRidingElevator()) OnActionChanged();
    // A chest bought in the shop shows from the next frame.
    if (CurrentChestIndex() != mShownChest) ShowCurrentChest();
}

// Without a record the speed is 1. A record speed of 120 with a current value of 1.5 gives 180.
float THotelPlayer::GetSpeed() const {
    if (!mConfig) return 1.0f;
    return mConfig->speed * mConfig->GetCurrentValue();
}

// Walking is tested before the ride, so a figure that walks during a ride still shows its chest
// moving; the ride decides only for the remaining actions.
void THotelPlayer::OnActionChanged() {
    const int32_t action = GetAction();
    if (action == kActionNone || action == kActionClean) SetChestState(EChestState::kNone);
    else if (action == kActionWalk) SetChestState(EChestState::kMove);
    else if (IsRidingElevator()) SetChestState(EChestState::kNone);
    else SetChestState(EChestState::kIdle);
}

// Hidden chests are set too, so one that is shown later already has the right direction and state.
void THotelPlayer::SetChestState(EChestState::TYPE state) {
    for (const boost::shared_ptr<TChest>& chest : mChests) {
        chest->SetDirection(GetDirection());
        chest->SetState(state);
    }
}

bool THotelPlayer::IsQueueHeld() const {
    const boost::shared_ptr<THotelImpl> hotel = boost::dynamic_pointer_cast<THotelImpl>(GetGame());
    return hotel && hotel->IsActionsHeld();
}

bool THotelPlayer::CheckWaypoint(const boost::shared_ptr<TCharacter>& /*character*/, const TNodePtr& /*left*/,
                                 const TNodePtr& reached, const TNodePtr& /*next*/) {
    // True lets the walk go on. False is returned only after the figure has been stopped and
    // placed on the node.
    if (!IsQueueHeld()) return true;
    // A lift's shaft node is no place to stand: a walk from there never
    // starts. Reached in one step from the hall, the ride goes on as it does
    // when the step falls short, and the figure stops on the first node it
    // walks to after the ride.
    if (reached && reached->name.compare(0, 13, "ElevatorShaft") == 0) return true;
    Stop();
    PutAtNode(reached);
    return false;
}

// ---- Chests ----

int THotelPlayer::CurrentChestIndex() const {
    if (mChests.empty()) return -1;
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : boost::shared_ptr<TConfig>();
    const boost::shared_ptr<TItemConfig> record = config ? config->FindItemConfig("Chest") : boost::shared_ptr<TItemConfig>();
    // A missing record or a negative level selects the first chest, and a level past the end
    // selects the last: with three chests, level 5 becomes index 2.
    const int step = record ? std::max(record->GetLevel(), 0) : 0;
    return std::min(step, static_cast<int>(mChests.size()) - 1);
}

// Follows the record and not mShownChest, so between a purchase and the next Update this may be a
// chest that is still hidden.
boost::shared_ptr<TChest> THotelPlayer::GetCurrentChest() const {
    const int index = CurrentChestIndex();
    return index < 0 ? boost::shared_ptr<TChest>() : mChests[index];
}

void THotelPlayer::ShowCurrentChest() {
    const int previous = mShownChest;
    mShownChest = CurrentChestIndex();
    // A larger tray bought in the shop takes over what the old one carries:
    // the shop holds the day as it stands, errands and hands included.
    if (previous >= 0 && mShownChest >= 0 && previous != mShownChest &&
        previous < static_cast<int>(mChests.size())) {
        const boost::shared_ptr<TChest>& from = mChests[previous];
        const boost::shared_ptr<TChest>& to = mChests[mShownChest];
        for (const TInventoryBase::TSlotPtr& slot : from->GetSlots()) {
            if (!slot->item) continue;
            // This copy keeps the item alive while its slot is cleared; the item leaves the old
            // chest before it enters the new one.
            const TItemPtr item = slot->item;
            from->ClearSlot(slot);
            to->AddItem(item);
        }
    }
    for (size_t i = 0; i < mChests.size(); ++i)
        if (const TClipPtr& clip = mChests[i]->GetClip()) clip->SetVisible(static_cast<int>(i) == mShownChest);
}

// ---- Hand actions ----

void THotelPlayer::PlaySound(const std::string& id) const {
    const boost::shared_ptr<IGame> game = GetGame();
    if (const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>())
        screen->PlaySound(id);
}

void THotelPlayer::PlayPickUpSounds(int32_t kind) const {
    // A cat plays its own sound and then the default one as well.
    if (kind == kKindCat) PlaySound("SOUND_QX_PICKUP_CAT");
    PlaySound("SOUND_QX_PICKUP_DEFAULT");
}

THotelPlayer::TItemPtr THotelPlayer::NewItem(int32_t kind) const {
    return THotelItem::Create(kind, GetGame(), boost::shared_ptr<TItemSource>());
}

// Everything is checked before AddItem, which plays its sounds before it asks the chest; a refusal
// here therefore stays silent.
bool THotelPlayer::PickUpItem(const TItemPtr& item) {
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    if (!chest || !item || !chest->HasFreeSlot()) return false;
    AddItem(item);
    chest->StartEating();
    return true;
}

bool THotelPlayer::PickUpKind(int32_t kind) {
    // Tested before NewItem so that no item is created for a full tray.
    if (!HasFreeSlot()) return false;
    return PickUpItem(NewItem(kind));
}

// The null test must come first because the sound is chosen by the item's kind. The sounds play
// even when the chest then turns the item away.
bool THotelPlayer::AddItem(const TItemPtr& item) {
    if (!item) return false;
    PlayPickUpSounds(item->GetKind());
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest && chest->AddItem(item);
}

bool THotelPlayer::AddKind(int32_t kind) {
    PlayPickUpSounds(kind);
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest && chest->AddItem(NewItem(kind));
}

void THotelPlayer::RemoveItem(const TItemPtr& item) {
    if (const boost::shared_ptr<TChest> chest = GetCurrentChest()) chest->RemoveItem(item);
}

void THotelPlayer::RemoveKind(int32_t kind) {
    if (const boost::shared_ptr<TChest> chest = GetCurrentChest()) chest->RemoveItemOfKind(kind);
}

void THotelPlayer::RemoveAllOfKind(int32_t kind) {
    if (const boost::shared_ptr<TChest> chest = GetCurrentChest()) chest->RemoveAllOfKind(kind);
}

void THotelPlayer::TrashItems() {
    // The sound does not depend on the tray: it plays even when there is nothing to remove.
    PlaySound("SOUND_QX_ACTION_TRASH");
    if (const boost::shared_ptr<TChest> chest = GetCurrentChest())
        chest->RemoveItemsInGroupsExceptKind(kKindLuggage, kGroupGoods, false);
}

bool THotelPlayer::HasItem(const TItemPtr& item) const {
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest && item && chest->HasItem(item);
}

bool THotelPlayer::HasKind(int32_t kind) const {
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest && chest->HasItemOfKind(kind);
}

bool THotelPlayer::HasAnyItem() const {
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest && chest->HasItemsInGroups(kGroupGoods, false);
}

int THotelPlayer::CountKind(int32_t kind) const {
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest ? chest->CountItemsOfKind(kind) : 0;
}

bool THotelPlayer::HasFreeSlot() const {
    const boost::shared_ptr<TChest> chest = GetCurrentChest();
    return chest && chest->HasFreeSlot();
}

// ---- Special action ----

void THotelPlayer::PlaySpecialAction(const TNodePtr& node, const TAction& onDone) {
    // The count covers the steps still to come after the first "Special". With 1, the first
    // callback lowers it to 0 and plays idle, and the second calls onDone. With 2, "Special" would
    // play twice before idle.
    mSpecialRepeat = 1;
    SetAction(kActionSpecial, 0);
    if (node && mClip) {
        const Kelm::KelmVector2 at = mClip->GetWorldPosition();
        // The direction is the node's position minus the figure's: a node at (300, 200) seen from
        // (250, 200) gives (50, 0).
        SetDirection(DirectionOf(Kelm::KelmVector2(node->x - at.x, node->y - at.y)));
    }
    // If the player is destroyed before the animation ends, the chain stops and onDone is not
    // called.
    const boost::weak_ptr<THotelPlayer> weak = boost::static_pointer_cast<THotelPlayer>(LockSelf());
    PlayActionOnce(0, [weak, onDone]() {
        if (const boost::shared_ptr<THotelPlayer> player = weak.lock()) player->RepeatSpecialAction(onDone);
    });
}

void THotelPlayer::RepeatSpecialAction(const TAction& onDone) {
    if (mSpecialRepeat > 0) {
        --mSpecialRepeat;
        // The count is already lowered here, so reaching 0 selects the closing idle, not another
        // "Special".
        SetAction(mSpecialRepeat > 0 ? kActionSpecial : kActionIdle, 0);
        const boost::weak_ptr<THotelPlayer> weak = boost::static_pointer_cast<THotelPlayer>(LockSelf());
        PlayActionOnce(0, [weak, onDone]() {
            if (const boost::shared_ptr<THotelPlayer> player = weak.lock()) player->RepeatSpecialAction(onDone);
        });
        return;
    }
    if (onDone) onDone();
}
