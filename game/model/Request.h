#pragma once
// Something a guest asks for: a timed object with a small state machine and
// events the game binds its reactions to. A request waits out its delay, then
// is active (ticking, with an optional work time that can run out and be
// reopened) until the game completes or abandons it. TVisualRequest adds a
// shown flag for requests the screen draws.
//
// Each event runs the class's hook first, then the stored function with the
// request itself (from its self reference; empty once that is gone).
#include <cstdint>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/ItemSource.h"

class TItem;
class TRequestConfig;
class TRequestSource;

class TRequest : public TItemSource {
public:
    typedef boost::shared_ptr<TRequest> TPtr;
    typedef boost::function<void(const TPtr&)> TEvent;
    typedef boost::function<void(const TPtr&, float)> TTickEvent;

    enum EState { kPending = 0, kActive = 1, kWorkDone = 2, kAbandoned = 3, kCompleted = 4 };

    ~TRequest() override;

    virtual int32_t GetState() const { return mState; }
    virtual boost::shared_ptr<TRequestConfig> GetConfig() const { return mConfig; }
    virtual void Update(float dt);
    virtual void SetTimeScale(float scale) { mTimeScale = scale; }
    virtual float GetTimeScale() const { return mTimeScale; }
    // Work done -> active, the work time starting again.
    virtual void Reopen();
    // From pending, active or work done; nothing in a final state.
    virtual void Complete();
    virtual void Abandon();
    // Active -> work done, counting a round.
    virtual void FinishWork();
    virtual bool IsOver() const { return mState == kAbandoned || mState == kCompleted; }
    virtual float GetDelay() const { return mDelay < 0.0f ? 0.0f : mDelay; }
    virtual float GetDelayLeft() const { return mDelayLeft < 0.0f ? 0.0f : mDelayLeft; }
    // Negative times count as 0.
    virtual void SetWorkTime(float seconds);
    // Negative times change nothing.
    virtual void AddWorkTime(float seconds);
    virtual float GetWorkTime() const { return mWorkTime; }
    virtual float GetWorkLeft() const { return mState == kWorkDone ? 0.0f : mWorkLeft; }
    virtual int32_t GetRounds() const { return mRounds; }
    virtual void SetOnActivated(const TEvent& f) { mOnActivated = f; }
    virtual TEvent GetOnActivated() const { return mOnActivated; }
    virtual void SetOnWorkDone(const TEvent& f) { mOnWorkDone = f; }
    virtual TEvent GetOnWorkDone() const { return mOnWorkDone; }
    virtual void SetOnReopened(const TEvent& f) { mOnReopened = f; }
    virtual TEvent GetOnReopened() const { return mOnReopened; }
    virtual void SetOnCompleted(const TEvent& f) { mOnCompleted = f; }
    virtual TEvent GetOnCompleted() const { return mOnCompleted; }
    virtual void SetOnAbandoned(const TEvent& f) { mOnAbandoned = f; }
    virtual TEvent GetOnAbandoned() const { return mOnAbandoned; }
    virtual void SetOnTick(const TTickEvent& f) { mOnTick = f; }
    virtual TTickEvent GetOnTick() const { return mOnTick; }
    // A delay not above 0 starts the request active (it activates in its first update).
    virtual bool Init(const boost::weak_ptr<TRequest>& self, const boost::weak_ptr<void>& owner,
                      const boost::weak_ptr<TRequestSource>& source, const boost::shared_ptr<TRequestConfig>& config,
                      float delay);

    virtual void OnActivated() {}
    virtual void OnWorkDone() {}
    virtual void OnReopened() {}
    virtual void OnCompleted() {}
    virtual void OnAbandoned() {}
    virtual void OnTick(float /*step*/) {}
    virtual void FireActivated();
    virtual void FireWorkDone();
    virtual void FireReopened();
    virtual void FireCompleted();
    virtual void FireAbandoned();
    virtual void FireTick(float step);

    boost::shared_ptr<TRequestSource> GetSource() const { return mSource.lock(); }
    bool IsActivated() const { return mActivated; }
    // The item the request stands for; empty by default.
    void SetItem(const boost::shared_ptr<TItem>& item) { mItem = item; }
    const boost::shared_ptr<TItem>& GetItem() const { return mItem; }

    // ---- The names other screens use for the same operations ----
    void SetSpeed(float scale) { SetTimeScale(scale); }
    float GetSpeed() const { return GetTimeScale(); }
    void Restart() { Reopen(); }
    void Handle() { Complete(); }
    void Dismiss() { Abandon(); }
    bool IsFinished() const { return IsOver(); }
    void SetPatience(float seconds) { SetWorkTime(seconds); }
    float GetPatience() const { return GetWorkTime(); }
    float GetRemainingPatience() const { return GetWorkLeft(); }
    void SetOnExpired(const TEvent& f) { SetOnWorkDone(f); }
    void SetOnRestarted(const TEvent& f) { SetOnReopened(f); }
    void SetOnHandled(const TEvent& f) { SetOnCompleted(f); }
    void SetOnDismissed(const TEvent& f) { SetOnAbandoned(f); }
    void SetOnProgress(const TTickEvent& f) { SetOnTick(f); }

protected:
    TPtr LockSelf() const { return mSelf.lock(); }
    // Hook first, then the stored function (a copy: it may replace itself).
    void Fire(const TEvent& f);

    boost::weak_ptr<TRequest> mSelf;
    boost::weak_ptr<void> mOwner;
    boost::weak_ptr<TRequestSource> mSource;
    int32_t mState = kActive;
    boost::shared_ptr<TRequestConfig> mConfig;
    float mTimeScale = 1.0f;
    float mDelay = -1.0f;
    float mDelayLeft = -1.0f;
    bool mActivated = false;
    float mWorkTime = 0.0f;
    float mWorkLeft = 0.0f;
    int32_t mRounds = 0;
    TEvent mOnActivated;
    TEvent mOnWorkDone;
    TEvent mOnReopened;
    TEvent mOnCompleted;
    TEvent mOnAbandoned;
    TTickEvent mOnTick;
    boost::shared_ptr<TItem> mItem;
};

class TVisualRequest : public TRequest {
public:
    ~TVisualRequest() override;

    bool Init(const boost::weak_ptr<TRequest>& self, const boost::weak_ptr<void>& owner,
              const boost::weak_ptr<TRequestSource>& source, const boost::shared_ptr<TRequestConfig>& config,
              float delay) override;
    // Shows itself when set to show on activation and not over.
    void FireActivated() override;
    // Hides itself first when set to hide when over.
    void FireCompleted() override;
    void FireAbandoned() override;

    // A change fires the shown or hidden event.
    virtual void SetShown(bool shown);
    virtual bool IsShown() const { return mShown; }
    virtual void SetShowWhenActivated(bool on) { mShowWhenActivated = on; }
    virtual bool GetShowWhenActivated() const { return mShowWhenActivated; }
    virtual void SetHideWhenOver(bool on) { mHideWhenOver = on; }
    virtual bool GetHideWhenOver() const { return mHideWhenOver; }
    virtual void SetOnShown(const TEvent& f) { mOnShown = f; }
    virtual TEvent GetOnShown() const { return mOnShown; }
    virtual void SetOnHidden(const TEvent& f) { mOnHidden = f; }
    virtual TEvent GetOnHidden() const { return mOnHidden; }
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void FireShown();
    virtual void FireHidden();

    // ---- The names other screens use ----
    void SetShowOnActivation(bool on) { SetShowWhenActivated(on); }
    void SetHideOnFinish(bool on) { SetHideWhenOver(on); }

protected:
    bool mShown = false;
    bool mShowWhenActivated = false;
    bool mHideWhenOver = false;
    TEvent mOnShown;
    TEvent mOnHidden;
};
