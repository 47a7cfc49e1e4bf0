#include "game/hotel/HotelCatIntruder.h"

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/HotelItem.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameplayLog.h"
#include "game/model/Item.h"
#include "game/model/SceneText.h"

namespace {

const int32_t kCatKind = 15;

bool IsRoomDefinitionId(const std::string& id) {
    return id.size() == 9 && id.compare(0, 4, "Room") == 0 && id.compare(6, 3, "Def") == 0;
}

}  // namespace

boost::shared_ptr<THotelCatIntruder> THotelCatIntruder::Create(const boost::shared_ptr<IGame>& game,
                                                               const TClipPtr& clip,
                                                               const boost::shared_ptr<TCharacterConfig>& config) {
    const boost::shared_ptr<THotelCatIntruder> cat(new THotelCatIntruder);
    if (!cat->Init(cat, game, clip, config)) return boost::shared_ptr<THotelCatIntruder>();
    return cat;
}

THotelCatIntruder::~THotelCatIntruder() {}

bool THotelCatIntruder::Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game,
                             const TClipPtr& clip, const boost::shared_ptr<TCharacterConfig>& config) {
    if (!THotelIntruder::Init(self, game, clip, config)) return false;
    mWaitTime = DrawAppearanceTime();
    mHeld = true;
    mGone = mPickedUp = false;
    const boost::shared_ptr<THotelCatIntruder> cat = boost::dynamic_pointer_cast<THotelCatIntruder>(self.lock());
    mItem = THotelItem::Create(kCatKind, game.lock(), boost::shared_ptr<TItemSource>(cat));
    return true;
}

void THotelCatIntruder::SetColorId(int32_t colorId) {
    THotelIntruder::SetColorId(colorId);
    if (!mItem) return;
    const Kelm::Color color = ColorIdToColor(colorId);
    if (mItem->GetItemClip()) SetObjectColor(mItem->GetItemClip(), color);
    if (mItem->GetRequestClip()) SetObjectColor(mItem->GetRequestClip(), color);
}

void THotelCatIntruder::Update(float dt, float remaining) {
    // Gone with its owner: out of the scene, it neither wanders nor answers the mouse.
    if (mGone) return;
    THotelIntruder::Update(dt, remaining);
    if (mPickedUp) return;
    if (!IsMoving() && !mHeld) mWaitTime -= dt;
    if (mHeld || IsMoving() || !(mWaitTime < 0.0f) || !GetClip()) return;
    mPreviousRoomNode = mRoomNode;
    mChosenNode = ChooseRoomNode(mPreviousRoomNode);
    mWaitTime = 5.0f;
    // No other room to go to: it stays and looks again later.
    if (!mChosenNode) return;
    if (!mTargetNode) PlaceAtNode(mChosenNode);
    mTargetNode = mChosenNode;
    WalkToNode(mChosenNode, TAction());
}

THotelCatIntruder::TNodePtr THotelCatIntruder::ChooseRoomNode(const TNodePtr& previous) const {
    std::vector<TNodePtr> candidates;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return TNodePtr();
    const int mask = scene->GetWalkMask();
    for (const TNodePtr& node : scene->GetGraphs().front()->GetNodes())
        if (node && IsRoomDefinitionId(node->id) && node != previous && node != mRoomNode && (node->groupMask & mask))
            candidates.push_back(node);
    if (candidates.empty()) return TNodePtr();
    ShuffleWithGameRand(candidates);
    return candidates[static_cast<size_t>(Kelm::GameRand()) % candidates.size()];
}

void THotelCatIntruder::RefreshHover() {
    if (!mPickedUp && !IsMoving() && !mHeld) SetAction(mHovered ? 7 : 1, 0);
}

void THotelCatIntruder::Release() {
    mHeld = false;
    mWaitTime = 0.0f;
}

void THotelCatIntruder::Hold() {
    mHeld = true;
    // The character's stop forgets its node; the cat keeps the one it stood on
    // or walked to, so that it can walk on once released.
    const TNodePtr at = GetNextNode();
    Stop();
    mCurrentNode = at;
}

void THotelCatIntruder::PickUp() {
    if (IsMoving()) return;
    SetAction(0, 0);
    mPickedUp = true;
    mTargetNode.reset();
}

void THotelCatIntruder::SetDown(const TNodePtr& node) {
    if (!mPickedUp) return;
    mTargetNode.reset();
    mWaitTime = 0.0f;
    mHeld = false;
    mPickedUp = false;
    SetRoomNode(node);
    SetAction(1, 0);
    RefreshHover();
}

void THotelCatIntruder::Remove() {
    PlaceAtXY(-1000.0f, -1000.0f);
    if (const TClipPtr clip = GetClip()) {
        if (const TClipPtr parent = clip->GetParent()) parent->RemoveChild(clip);
    }
    mGone = true;
}
