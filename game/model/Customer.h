#pragma once
// The base of the hotel's guests: a character with a patience indicator, the
// place it has been given (a reception place), a delayed action that runs once
// after a number of seconds, and a held flag whose clearing runs a stored
// release action.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/Character.h"

class TPatience;
class TReceptionSlot;

class TCustomer : public TCharacter {
public:
    ~TCustomer() override;

    void Update(float dt) override;
    // Stores the place weakly.
    virtual void SetRoom(const boost::shared_ptr<TReceptionSlot>& place);
    // Onto the place's wait node, no longer hit by the pointer.
    virtual void MoveToRoom();
    // The patience indicator back and hidden, then ClearRoom.
    virtual void ExitRoom();
    // Drops the hit areas and clears the place; the arguments are not used.
    virtual void LeavePlace(const boost::shared_ptr<void>& unused, const TAction& unusedAction);

    // The character's set-up, then the patience indicator on the clip's "Health".
    bool Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game, const TClipPtr& clip,
              const boost::shared_ptr<TCharacterConfig>& config) override;
    const boost::shared_ptr<TPatience>& GetPatience() const { return mPatience; }
    boost::shared_ptr<TReceptionSlot> GetRoom() const { return mPlace.lock(); }
    // Replaces a pending action without running it.
    void SetTimer(float seconds, const TAction& action);
    float GetTimer() const { return mDelay; }
    // Clearing the flag runs the stored release action once.
    void SetHeld(bool held);
    bool IsHeld() const { return mHeld; }
    void SetReleaseAction(const TAction& action) { mReleaseAction = action; }
    // Runs the place's release function and forgets the place.
    void ClearRoom();

protected:
    long LogReferenceCount() const override;

    boost::weak_ptr<TReceptionSlot> mPlace;
    bool mHeld = false;
    boost::shared_ptr<TPatience> mPatience;
    float mDelay = 0.0f;
    TAction mDelayedAction;
    TAction mReleaseAction;
};
