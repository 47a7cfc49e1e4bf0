#pragma once
// The character the player steers through a hotel level: it walks and rides
// the elevator like every character, carries items in the current one of the
// chests under its clip's "Inventory", plays the hand actions' sounds, stops
// at the next node while the level holds its action queue, and plays the
// special action with its repetition.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/model/Character.h"
#include "game/model/Chest.h"

class TItem;

class THotelPlayer : public TPlayerCharacter {
public:
    typedef boost::shared_ptr<TItem> TItemPtr;

    // Empty when the character's set-up fails.
    static boost::shared_ptr<THotelPlayer> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip);

    void Update(float dt) override;
    // The "Player" record's speed times its current upgrade step's first value.
    float GetSpeed() const override;
    void OnActionChanged() override;

    // ---- Hand actions: all go to the current chest; without one every take
    // answers false and every test false ----
    // False (and nothing else) when no slot is free; otherwise the sounds, the
    // item in and the chest's eat animation.
    virtual bool PickUpItem(const TItemPtr& item);
    virtual bool PickUpKind(int32_t kind);
    // The pick-up sounds, then the chest's answer.
    virtual bool AddItem(const TItemPtr& item);
    virtual bool AddKind(int32_t kind);
    virtual void RemoveItem(const TItemPtr& item);
    virtual void RemoveKind(int32_t kind);
    virtual void RemoveAllOfKind(int32_t kind);
    // The trash sound, then every goods item but luggage goes; laundry stays.
    virtual void TrashItems();
    virtual bool HasItem(const TItemPtr& item) const;
    virtual bool HasKind(int32_t kind) const;
    // Goods (luggage included, laundry not).
    virtual bool HasAnyItem() const;
    virtual int CountKind(int32_t kind) const;
    virtual bool HasFreeSlot() const;

    // The record "Player", the character's set-up, idle, the chests and the
    // waypoint check. False only when the character's set-up fails.
    virtual bool Init(const boost::shared_ptr<THotelPlayer>& self, const boost::shared_ptr<IGame>& game,
                      const TClipPtr& clip);
    // While the level holds its queue: the walk stops on the node reached,
    // unless that is a lift's shaft node.
    virtual bool CheckWaypoint(const boost::shared_ptr<TCharacter>& character, const TNodePtr& left,
                               const TNodePtr& reached, const TNodePtr& next);

    // "Special" once (facing the node when given), "Idle" once, then onDone.
    void PlaySpecialAction(const TNodePtr& node, const TAction& onDone);

    // The level's points the player still holds.
    int GetUnbankedPoints() const { return mPlayerValue; }
    void SetUnbankedPoints(int points) { mPlayerValue = points; }

    const std::vector<boost::shared_ptr<TChest> >& GetChests() const { return mChests; }
    // The chest of the "Chest" record's upgrade step; empty without chests.
    boost::shared_ptr<TChest> GetCurrentChest() const;

    using TCharacter::Init;

private:
    int CurrentChestIndex() const;
    void ShowCurrentChest();
    void SetChestState(EChestState::TYPE state);
    void PlayPickUpSounds(int32_t kind) const;
    void PlaySound(const std::string& id) const;
    TItemPtr NewItem(int32_t kind) const;
    void RepeatSpecialAction(const TAction& onDone);
    bool IsQueueHeld() const;

    std::vector<boost::shared_ptr<TChest> > mChests;
    int mSpecialRepeat = 0;
    int mShownChest = -1;
};
