#pragma once
// A guest's cat: it waits, held, until its owner asks for it, then wanders
// between room definition nodes; the player can pick it up and carry it as an
// item (the cat is that item's source), deliver it or drop it at the trash,
// which sets it down again.
#include <boost/shared_ptr.hpp>

#include "game/hotel/HotelIntruder.h"
#include "game/model/ItemSource.h"

class TItem;
namespace Kelm {
struct Color;
}

// The bubble's cat is tinted with its owner's colour, its ground too: a dark
// owner's colour (blue) made it a dark blob on the dark ground. Such a colour
// shows the picture's light ground instead ("LightGround", untinted, the cat
// cut out of it): the one of the two the tinted cat stands out from more.
bool CatBubbleWantsLightGround(const Kelm::Color& tint);

class THotelCatIntruder : public THotelIntruder, public TItemSource {
public:
    // Empty when its set-up fails.
    static boost::shared_ptr<THotelCatIntruder> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                                                       const boost::shared_ptr<TCharacterConfig>& config);
    ~THotelCatIntruder() override;

    void SetColorId(int32_t colorId) override;
    bool Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game, const TClipPtr& clip,
              const boost::shared_ptr<TCharacterConfig>& config) override;

    using THotelIntruder::Update;
    void Update(float dt, float remaining) override;
    TNodePtr GetTarget() const override { return mTargetNode; }
    // A player action now aims at the cat: it is held.
    void Retire() override { Hold(); }
    void SendAway() override {}
    // Standing free: "Pick" while the mouse is over it, else "Idle".
    void RefreshHover() override;
    // Its body as any of its pictures draws it, while it is on the floor; a
    // carried cat, one gone or one not shown is under no point.
    bool IsUnder(int32_t x, int32_t y) const override;

    void Release();
    void Hold();
    // A press on the cat that queued no errand: it is no longer held, and
    // goes on waiting where it was.
    void LetGo();
    // False only while held and not carried.
    bool IsFree() const { return !(mHeld && !mPickedUp); }
    // The cat goes into the player's hands, off the floor, also when it had
    // set off walking.
    void PickUp();
    // Carried back to its owner: it stays with it, out of sight, held until
    // its owner asks for it again.
    void Deliver();
    // Held where its owner keeps it (at set-up and after a delivery), not by
    // the player's errand.
    bool IsWithOwner() const { return mWithOwner; }
    // Carried only: free again, placed at a random room at its next step.
    void SetDown(const TNodePtr& node);
    bool IsPickedUp() const { return mPickedUp; }
    bool IsNotHeld() const { return !mHeld; }
    bool IsGone() const { return mGone; }
    void SetRoomNode(const TNodePtr& node) { mRoomNode = node; }
    const TNodePtr& GetRoomNode() const { return mRoomNode; }
    const boost::shared_ptr<TItem>& GetItem() const { return mItem; }
    float GetWaitTime() const { return mWaitTime; }
    // Its owner leaves: off-screen and out of the scene for good.
    void Remove();
    // A room definition node ("Room%02dDef" ids) in the walk mask, neither the
    // given node nor the cat's room node; empty when there is none.
    TNodePtr ChooseRoomNode(const TNodePtr& previous) const;

private:
    float mWaitTime = 0.0f;
    TNodePtr mRoomNode;
    TNodePtr mPreviousRoomNode;
    TNodePtr mTargetNode;
    TNodePtr mChosenNode;
    bool mHeld = true;
    bool mGone = false;
    bool mPickedUp = false;
    bool mWithOwner = true;
    boost::shared_ptr<TItem> mItem;
    // The opaque box of its pictures around its feet, in scene units.
    float mBodyLeft = 0.0f, mBodyTop = 0.0f, mBodyRight = 0.0f, mBodyBottom = 0.0f;
    void MeasureBody();
};
