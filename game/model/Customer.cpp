/*
 * Gives a customer a patience object, one timed action, one action run when it is let go, and a
 * link to a reception slot. Init creates the patience and clears the timer; Update then counts the
 * timer down before the base update. Leaving the place by either route ends in ClearRoom, which
 * runs the slot's release action and drops the link.
 */
#include "game/model/Customer.h"

#include "engine/scene/Clip.h"
#include "game/model/IGame.h"
#include "game/model/Patience.h"
#include "game/model/Reception.h"

TCustomer::~TCustomer() {
    LogEvent("Destroyed");
    mReleaseAction.clear();
    mDelayedAction.clear();
    mPatience.reset();
    mPlace.reset();
}

long TCustomer::LogReferenceCount() const {
    const boost::shared_ptr<TCharacter> self = LockSelf();
    return self ? self.use_count() - 2 : 0;
}

bool TCustomer::Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game, const TClipPtr& clip,
                     const boost::shared_ptr<TCharacterConfig>& config) {
    if (!TCharacter::Init(self, game, clip, config)) return false;
    const TClipPtr health = clip ? clip->FindChild("Health") : TClipPtr();
    mPatience = TPatience::Create(game.lock(), health);
    LogEvent("Created");
    mDelay = 0.0f;
    mHeld = false;
    mDelayedAction.clear();
    SetAction(0, 0);
    return true;
}

void TCustomer::Update(float dt) {
    mDelay -= dt;
    if (!(mDelay > 0.0f)) {
        mDelay = 0.0f;
        TAction action;
        // The action is moved out before it runs, so it fires once and may call SetTimer itself
        // without its new action being lost. SetTimer(0.5) with steps of 0.25 fires in the second
        // update.
        action.swap(mDelayedAction);
        if (action) action();
    }
    TCharacter::Update(dt);
}

void TCustomer::SetTimer(float seconds, const TAction& action) {
    mDelay = seconds;
    mDelayedAction = action;
}

void TCustomer::SetHeld(bool held) {
    if (mHeld && !held && mReleaseAction) {
        TAction action;
        action.swap(mReleaseAction);
        // The state changes before the call so the action finds the customer released, and the
        // early return keeps whatever held state the action sets.
        mHeld = false;
        action();
        return;
    }
    mHeld = held;
}

void TCustomer::SetRoom(const boost::shared_ptr<TReceptionSlot>& place) { mPlace = place; }

void TCustomer::MoveToRoom() {
    LogEvent("Moving to room");
    const boost::shared_ptr<TReceptionSlot> place = GetRoom();
    if (place) PlaceAtNode(place->waitNode);
    mHitAreas.clear();
    mHitWidth = mHitHeight = 0.0f;
}

void TCustomer::ExitRoom() {
    if (mPatience) {
        mPatience->Detach();
        if (const TClipPtr container = mPatience->GetContainer()) container->SetVisible(false);
    }
    ClearRoom();
}

void TCustomer::LeavePlace(const boost::shared_ptr<void>& /*unused*/, const TAction& /*unusedAction*/) {
    mHitAreas.clear();
    mHitWidth = mHitHeight = 0.0f;
    ClearRoom();
}

void TCustomer::ClearRoom() {
    if (const boost::shared_ptr<TReceptionSlot> place = mPlace.lock()) {
        if (place->release) {
            // The copy keeps the action alive if running it changes the slot's own, and the locked
            // pointer keeps the slot alive meanwhile.
            const TAction release = place->release;
            release();
        }
    }
    mPlace.reset();
}
