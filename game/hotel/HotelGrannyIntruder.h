#pragma once
// The granny: on her own timer she walks along a corridor of her floor, from
// one "Offscreen" node to another, and knocks at the first room definition
// node on her way whose guest shows a request, until the servant sends her on.
#include "game/hotel/HotelIntruder.h"

class THotelGrannyIntruder : public THotelIntruder {
public:
    // Empty when her set-up fails.
    static boost::shared_ptr<THotelGrannyIntruder> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip);

    using THotelIntruder::Update;
    void Update(float dt, float remaining) override;
    // The start node while she walks, the door node while she knocks.
    TNodePtr GetTarget() const override { return mTarget; }
    void Retire() override { mBusy = true; }
    // Knocking only: the guest is told, she walks on to her end node.
    void SendAway() override;
    // While she knocks (a click on her then sends the receptionist to her) she
    // is lit under the mouse.
    void RefreshHover() override;
    virtual bool InitIntruder(const boost::weak_ptr<TCharacter>& self, const boost::shared_ptr<IGame>& game,
                              const TClipPtr& clip);

    // Two "Offscreen" nodes of her floor, shuffled, joined by a path that stays
    // on the floor; her waypoint check installed.
    bool ChooseWalk();
    // Her waypoint check: false stops the walk at a door she knocks at.
    bool KnockCheck(const TNodePtr& node);
    void EndWalk();

    float GetTimer() const { return mTimer; }
    bool IsBusy() const { return mBusy; }
    int GetKnocks() const { return mKnocks; }
    bool IsLit() const { return mLit; }
    const TNodePtr& GetStart() const { return mStart; }
    const TNodePtr& GetEnd() const { return mEnd; }
    // "Floor%02d" of the record's "Floor".
    std::string GetFloorName() const;

private:
    float mTimer = 0.0f;
    int mKnocks = 0;
    TNodePtr mStart;
    TNodePtr mTarget;
    TNodePtr mEnd;
    bool mBusy = false;
    bool mKnocked = false;
    bool mLit = false;
    float mLitTime = 0.0f;  // seconds lit, for her glow
};
