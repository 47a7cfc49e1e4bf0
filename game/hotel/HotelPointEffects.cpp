// The level's point effects: where they appear and how long they live.
#include <algorithm>

#include "engine/scene/Clip.h"
#include "game/hotel/Hotel.h"
#include "game/model/Customer.h"

boost::shared_ptr<THotelPointEffect> THotelImpl::AddPointEffect(float x, float y) {
    const boost::shared_ptr<THotelPointEffect> effect = THotelPointEffect::Create(x, y, "PointEffect", 0, LockSelf());
    // Only effects that were really created enter the list, because UpdatePointEffects calls each
    // entry without a null test.
    if (effect) mPointEffects.push_back(effect);
    return effect;
}

boost::shared_ptr<THotelPointEffect> THotelImpl::AddPointEffectAt(const Kelm::KelmVector2& point) {
    return AddPointEffect(point.x, point.y);
}

boost::shared_ptr<THotelPointEffect> THotelImpl::AddPointEffectAtRoom(const boost::shared_ptr<THotelRoom>& room) {
    if (!room) return boost::shared_ptr<THotelPointEffect>();
    // The room's particle clip is preferred as the anchor, with the room's own clip as the
    // substitute.
    const TClipPtr anchor = room->GetParticleClip() ? room->GetParticleClip() : room->GetClip();
    return anchor ? AddPointEffectAt(anchor->GetWorldPosition()) : boost::shared_ptr<THotelPointEffect>();
}

boost::shared_ptr<THotelPointEffect> THotelImpl::AddPointEffectAtCustomer(const boost::shared_ptr<TCharacter>& guest) {
    if (!guest) return boost::shared_ptr<THotelPointEffect>();
    // A guest who occupies a room gets the effect at the room's anchor. Only a guest found in no
    // room is looked up by its own clip.
    for (const auto& entry : mRooms)
        if (entry.second && entry.second->GetCustomer() == guest)
            return AddPointEffectAtRoom(entry.second);
    const TClipPtr clip = guest->GetClip();
    if (!clip) return boost::shared_ptr<THotelPointEffect>();
    const TClipPtr anchor = clip->FindChild("Particle");
    // Without a "Particle" child the effect appears at the guest's own position.
    return AddPointEffectAt((anchor ? anchor : clip)->GetWorldPosition());
}

boost::shared_ptr<THotelPointEffect> THotelImpl::AddLargePointEffect(bool zoom, float x, float y) {
    // The flag picks both the clip name and the zoom value, so the two always agree.
    const boost::shared_ptr<THotelPointEffect> effect = THotelPointEffect::Create(
        x, y, zoom ? "LargeZoomPointEffect" : "LargePointEffect", zoom ? 1 : 0, LockSelf());
    if (effect) mPointEffects.push_back(effect);
    return effect;
}

void THotelImpl::UpdatePointEffects(float dt) {
    // An effect's update may not add effects, but copy anyway: the list is short.
    const std::vector<boost::shared_ptr<THotelPointEffect> > effects = mPointEffects;
    // Every effect is updated before the finished ones are erased, so one that ends in this frame
    // is gone from the list by the time this returns.
    for (const boost::shared_ptr<THotelPointEffect>& effect : effects) effect->Update(dt);
    mPointEffects.erase(std::remove_if(mPointEffects.begin(), mPointEffects.end(),
                                       [](const boost::shared_ptr<THotelPointEffect>& e) { return !e->IsAlive(); }),
                        mPointEffects.end());
}

// False means there is no player, or that PickUpItem refused: no chest, no item or no free slot.
bool THotelImpl::GivePlayerItem(const boost::shared_ptr<TItem>& item) { return mPlayer && mPlayer->PickUpItem(item); }
