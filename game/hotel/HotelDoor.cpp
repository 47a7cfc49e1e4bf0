/*
 * Builds the hotel's doors from scene clips and plays their attached parts in step with each door.
 * Init runs the base set-up, looks up the optional child clips, rests them and colours the frame;
 * OnOpen and OnClose then play the same parts in opposite directions. The elevator makes its left
 * doors through the same factory and gives an empty pointer for the right. A missing child clip is
 * passed over, so a door picture may lack any of them.
 */
#include "game/hotel/HotelDoor.h"

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "game/model/GameplayLog.h"

namespace {

// An empty clip and content of another type both give an empty pointer, so callers need one test.
boost::shared_ptr<Kelm::TImageExRenderable> FramesOf(const TDoorBase::TClipPtr& clip) {
    return clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                : boost::shared_ptr<Kelm::TImageExRenderable>();
}

// A part that moves with the door rests until the door plays it.
void PrepareDoorPart(const TDoorBase::TClipPtr& clip) {
    if (const boost::shared_ptr<Kelm::TImageExRenderable> frames = FramesOf(clip)) frames->Stop();
}

void PlayDoorPart(const TDoorBase::TClipPtr& clip, bool backwards) {
    const boost::shared_ptr<Kelm::TImageExRenderable> frames = FramesOf(clip);
    // One frame or none leaves nothing to animate.
    if (!frames || frames->GetFrameCount() <= 1) return;
    frames->SetReversed(backwards);
    frames->Play(0);
}

}  // namespace

boost::shared_ptr<THotelDoor> THotelDoor::Create(const TClipPtr& clip, const boost::shared_ptr<IGame>& game,
                                                 int32_t state) {
    const boost::shared_ptr<THotelDoor> door(new THotelDoor);
    door->Init(door, state, clip, game);
    return door;
}

bool THotelDoor::Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
                      const boost::weak_ptr<IGame>& game) {
    TAnimatedDoor::Init(self, state, clip, game);
    if (clip) {
        mFrame = clip->FindChild("Frame");
        mPlate = clip->FindChild("Plate");
        mDnd = clip->FindChild("DND");
    }
    PrepareDoorPart(mPlate);
    if (mDnd) {
        PrepareDoorPart(mDnd);
        mDnd->SetVisible(false);
    }
    // Applied only after the child lookup: earlier, mFrame would still be empty and the colour
    // would go to the door picture.
    SetColorId(mColorId);
    return true;
}

void THotelDoor::SetColorId(int32_t colorId) {
    // The id is kept even when there is nothing to paint yet.
    mColorId = colorId;
    const TClipPtr target = mFrame ? mFrame : GetImage();
    if (!target || !target->GetContent()) return;
    Kelm::Color color = ColorIdToColor(colorId);
    // Full opacity, whatever alpha the id's colour carries.
    color.mAlpha = 255;
    target->GetContent()->SetColor(color);
}

void THotelDoor::OnOpen() {
    PlayDoorPart(mPlate, false);
    PlayDoorPart(mDnd, false);
}

void THotelDoor::OnClose() {
    PlayDoorPart(mPlate, true);
    PlayDoorPart(mDnd, true);
}

boost::shared_ptr<THotelElevator> THotelElevator::Create(const std::string& name,
                                                         const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<THotelElevator> elevator(new THotelElevator);
    elevator->Init(elevator, game, name);
    return elevator;
}

boost::shared_ptr<TDoorBase> THotelElevator::CreateLeftDoor(const TClipPtr& floorClip) {
    const TClipPtr door = floorClip ? floorClip->FindChild("Door") : TClipPtr();
    if (!door) return boost::shared_ptr<TDoorBase>();
    return THotelDoor::Create(door, mGame.lock(), TDoorBase::kClosed);
}

boost::shared_ptr<TDoorBase> THotelElevator::CreateRightDoor(const TClipPtr& /*floorClip*/) {
    return boost::shared_ptr<TDoorBase>();
}
