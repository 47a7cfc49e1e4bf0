/*
 * Runs a request through its states: pending until a delay ends, active while worked on, work
 * done, and finally completed or abandoned. Update moves the time on; the other transitions are
 * also open to callers. Each transition sets the new state first and then fires its event, which
 * calls the class's own hook before the stored function. TVisualRequest adds a shown flag that
 * follows the same events.
 */
#include "game/model/Request.h"

#include <algorithm>

#include "game/model/ConfigRecords.h"

TRequest::~TRequest() {
    // No stored function runs.
    mOnActivated.clear();
    mOnWorkDone.clear();
    mOnReopened.clear();
    mOnCompleted.clear();
    mOnAbandoned.clear();
    mOnTick.clear();
}

bool TRequest::Init(const boost::weak_ptr<TRequest>& self, const boost::weak_ptr<void>& owner,
                    const boost::weak_ptr<TRequestSource>& source, const boost::shared_ptr<TRequestConfig>& config,
                    float delay) {
    mSelf = self;
    mOwner = owner;
    mSource = source;
    mConfig = config;
    if (delay > 0.0f) {
        mState = kPending;
        mDelay = mDelayLeft = delay;
    } else {
        mState = kActive;
        // Negative marks "no delay". The request is active at once, but its activation event waits
        // for the first Update.
        mDelay = mDelayLeft = -1.0f;
    }
    mActivated = false;
    mRounds = 0;
    mTimeScale = 1.0f;
    mWorkTime = mWorkLeft = 0.0f;
    return true;
}

void TRequest::Update(float dt) {
    if (mState != kPending && mState != kActive) return;
    const float step = mTimeScale * dt;
    // Counts until it falls below zero, so the -1 of a request without delay stays as it is.
    if (!(mDelayLeft < 0.0f)) mDelayLeft -= step;
    // Either there was no delay, or it has run out: a delay of 1 with steps of 0.4 leaves 0.6,
    // 0.2, then -0.2, and activates on the third update.
    if (!mActivated && ((mDelay < 0.0f && mDelayLeft < 0.0f) || (mDelay > 0.0f && mDelayLeft <= 0.0f))) {
        if (mState == kPending) mState = kActive;
        FireActivated();
        mActivated = true;
        // The activating update does no work; ticks and work time start with the next one.
        return;
    }
    if (mState != kActive) return;
    FireTick(step);
    // A work time of 0 means untimed work. Without this return the request would finish at once,
    // as nothing is left to count down.
    if (GetWorkTime() == 0.0f) return;
    if (!(mWorkLeft < 0.0f)) mWorkLeft -= step;
    // The tick's handlers may have changed the state, so FinishWork checks it again.
    if (mWorkLeft <= 0.0f) FinishWork();
}

void TRequest::FinishWork() {
    if (mState != kActive) return;
    ++mRounds;
    // Set before the event, so that a handler can already call Reopen, which accepts only this
    // state.
    mState = kWorkDone;
    FireWorkDone();
}

void TRequest::Reopen() {
    if (mState != kWorkDone) return;
    // A new round gets the full work time, including what AddWorkTime added; mRounds keeps
    // counting.
    mWorkLeft = mWorkTime;
    mState = kActive;
    FireReopened();
}

void TRequest::Complete() {
    if (IsOver()) return;
    mState = kCompleted;
    FireCompleted();
}

void TRequest::Abandon() {
    if (IsOver()) return;
    mState = kAbandoned;
    FireAbandoned();
}

void TRequest::SetWorkTime(float seconds) { mWorkTime = mWorkLeft = std::max(seconds, 0.0f); }

void TRequest::AddWorkTime(float seconds) {
    // Written as a negation so that NaN is refused along with negative values. Adding 5 to a work
    // time of 10 with 4 left gives 15 and 9.
    if (!(seconds >= 0.0f)) return;
    mWorkTime += seconds;
    mWorkLeft += seconds;
}

void TRequest::Fire(const TEvent& f) {
    if (!f) return;
    // The copy keeps the function alive if the handler replaces or clears the stored one while it
    // runs.
    const TEvent call = f;
    call(LockSelf());
}

void TRequest::FireActivated() {
    OnActivated();
    Fire(mOnActivated);
}

void TRequest::FireWorkDone() {
    OnWorkDone();
    Fire(mOnWorkDone);
}

void TRequest::FireReopened() {
    OnReopened();
    Fire(mOnReopened);
}

void TRequest::FireCompleted() {
    OnCompleted();
    Fire(mOnCompleted);
}

void TRequest::FireAbandoned() {
    OnAbandoned();
    Fire(mOnAbandoned);
}

void TRequest::FireTick(float step) {
    OnTick(step);
    if (!mOnTick) return;
    const TTickEvent call = mOnTick;
    call(LockSelf(), step);
}

// ---- TVisualRequest ----

TVisualRequest::~TVisualRequest() {
    mOnShown.clear();
    mOnHidden.clear();
}

bool TVisualRequest::Init(const boost::weak_ptr<TRequest>& self, const boost::weak_ptr<void>& owner,
                          const boost::weak_ptr<TRequestSource>& source,
                          const boost::shared_ptr<TRequestConfig>& config, float delay) {
    if (!TRequest::Init(self, owner, source, config, delay)) return false;
    // Set directly rather than through SetShown, so Init fires no hidden event.
    mShown = false;
    mShowWhenActivated = false;
    return true;
}

void TVisualRequest::SetShown(bool shown) {
    if (shown == mShown) return;
    mShown = shown;
    if (shown)
        FireShown();
    else
        FireHidden();
}

void TVisualRequest::FireActivated() {
    TRequest::FireActivated();
    // An activation handler may already have ended the request; showing it then would undo the
    // hiding done at its end.
    if (mShowWhenActivated && !IsOver()) SetShown(true);
}

void TVisualRequest::FireCompleted() {
    // Hidden first, so completion handlers find the request no longer shown; FireAbandoned keeps
    // the same order.
    if (mHideWhenOver) SetShown(false);
    TRequest::FireCompleted();
}

void TVisualRequest::FireAbandoned() {
    if (mHideWhenOver) SetShown(false);
    TRequest::FireAbandoned();
}

void TVisualRequest::FireShown() {
    OnShown();
    Fire(mOnShown);
}

void TVisualRequest::FireHidden() {
    OnHidden();
    Fire(mOnHidden);
}
