#pragma once
// An inventory on screen: a clip whose direct children are state clips named
// state + direction ("IdleRight", "MoveUpLeft", "Eat") or the state alone;
// each holds "Slots" with "Slot00", "Slot01", ... where a copy of every held
// item's clip shows as "Item". Taking an item plays the eat clip once.
#include <cstdint>
#include <string>

#include "game/model/Inventory.h"

namespace Kelm {
class Clip;
}

namespace EChestState {
enum TYPE : int32_t { kNone = 0, kIdle = 1, kMove = 2, kEat = 3 };
}

// "Idle", "Move", "Eat"; empty for any other state.
std::string ChestStateName(EChestState::TYPE state);

class TChest : public TInventoryBase {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    // The slot count is the child count of the first state clip's "Slots".
    static boost::shared_ptr<TChest> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip);

    void OnSlotChanged(int32_t index, const TItemPtr& previous, const TItemPtr& next) override;

    void SetState(EChestState::TYPE state);
    // The owner's direction; the state clip follows.
    void SetDirection(int32_t direction);
    // Plays the eat clip once, then the state from before; nothing while eating.
    void StartEating();
    // Hides every state clip and shows the one for the state and direction.
    void ShowStateClip(EChestState::TYPE state, int32_t direction);
    // name + direction, name + its left/right part, name + its up/down part, name.
    TClipPtr GetStateClip(EChestState::TYPE state, int32_t direction) const;

    EChestState::TYPE GetState() const { return mState; }
    int32_t GetDirection() const { return mDirection; }
    const TClipPtr& GetClip() const { return mClip; }

private:
    void SetUp(const boost::shared_ptr<TChest>& self, const boost::shared_ptr<IGame>& game, const TClipPtr& clip);
    static void EatingEnded(const boost::weak_ptr<TChest>& chest, EChestState::TYPE previous);

    TClipPtr mClip;
    EChestState::TYPE mState = EChestState::kNone;
    int32_t mDirection = 1;
};
