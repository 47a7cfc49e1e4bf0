#pragma once
// The huckster: on its own timer it enters at a ground-floor "Entrance", walks
// to a "Trap" node, stands there for its deploy time, lays a trap and hides
// until the trap has played its end; then it walks out and waits again.
#include <boost/weak_ptr.hpp>

#include "game/hotel/HotelIntruder.h"

class THotelTrap;

class THotelHucksterIntruder : public THotelIntruder {
public:
    // Empty when its set-up fails.
    static boost::shared_ptr<THotelHucksterIntruder> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip);

    using THotelIntruder::Update;
    void Update(float dt, float remaining) override;
    // The trap spot; empty while it is out.
    TNodePtr GetTarget() const override { return mSpot; }
    void Retire() override { mBusy = true; }
    // At its spot and standing: shown again, it walks out to an entrance.
    void SendAway() override;
    // A claimed huckster is never hovered.
    void RefreshHover() override;
    virtual bool InitIntruder(const boost::weak_ptr<TCharacter>& self, const boost::shared_ptr<IGame>& game,
                              const TClipPtr& clip);

    // Set while an action against it is queued; its trap follows.
    void SetClaimed(bool claimed);
    bool IsClaimed() const { return mClaimed; }
    // One of the "Entrance" nodes on floor 00; empty when none lies there.
    TNodePtr PickEntranceNode() const;
    // One of the "Trap" nodes; empty when there is none.
    TNodePtr PickTrapNode() const;

    float GetTimer() const { return mTimer; }
    bool IsBusy() const { return mBusy; }
    boost::shared_ptr<THotelTrap> GetTrap() const { return mTrap.lock(); }

private:
    void LayTrap();
    // Back to an entrance: the spot is cleared and the timer runs again.
    void WalkOut();

    float mTimer = 0.0f;
    TNodePtr mSpot;
    boost::weak_ptr<THotelTrap> mTrap;
    bool mBusy = false;
    bool mClaimed = false;
};
