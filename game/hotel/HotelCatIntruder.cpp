#include "game/hotel/HotelCatIntruder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameRand.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/HotelItem.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameplayLog.h"
#include "game/model/ImageAnimation.h"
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
    mHeld = mWithOwner = true;
    mGone = mPickedUp = false;
    MeasureBody();
    const boost::shared_ptr<THotelCatIntruder> cat = boost::dynamic_pointer_cast<THotelCatIntruder>(self.lock());
    mItem = THotelItem::Create(kCatKind, game.lock(), boost::shared_ptr<TItemSource>(cat));
    return true;
}

void THotelCatIntruder::SetColorId(int32_t colorId) {
    THotelIntruder::SetColorId(colorId);
    if (!mItem) return;
    const Kelm::Color color = ColorIdToColor(colorId);
    if (mItem->GetItemClip()) SetObjectColor(mItem->GetItemClip(), color);
    if (const TClipPtr request = mItem->GetRequestClip()) {
        SetObjectColor(request, color);
        if (const TClipPtr light = request->FindChild("LightGround")) {
            // A picture's "visible" is its image's as well as its clip's.
            const bool shown = CatBubbleWantsLightGround(color);
            light->SetVisible(shown);
            if (const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(light->GetContent()))
                image->mSetVisible(shown);
        }
    }
}

namespace {

// Relative luminance of a colour (0 to 255 a channel).
double Luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace

bool CatBubbleWantsLightGround(const Kelm::Color& tint) {
    // The two grounds as hotelart paints them: the dark one tinted with the
    // picture, the light one untinted; the cat white, tinted.
    const double cat = Luminance(tint.mRed, tint.mGreen, tint.mBlue);
    const double dark = Luminance(22.0 * tint.mRed / 255.0, 20.0 * tint.mGreen / 255.0, 18.0 * tint.mBlue / 255.0);
    const double light = Luminance(236.0, 232.0, 224.0);
    return Contrast(cat, light) > Contrast(cat, dark);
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

// The union of the opaque parts of every cel of every picture, each drawn
// centred on its own clip: the cat sits up under the mouse, turns and sways
// its tail, and a click anywhere on what is drawn of it must reach it. The
// character's own hit test reads one picture's first cel only (the cat facing
// right), so a click on the head of a cat facing left missed it.
void THotelCatIntruder::MeasureBody() {
    const TClipPtr clip = GetClip();
    if (!clip) return;
    const Kelm::KelmVector2 feet = clip->GetAbsolutePosition();
    bool found = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    ForEachImageObject(clip, [&](const TClipPtr& object) {
        const boost::shared_ptr<Kelm::TImageExRenderable> content =
            boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(object->GetContent());
        const boost::shared_ptr<Kelm::Image> image = content ? content->GetImage() : boost::shared_ptr<Kelm::Image>();
        if (!image) return;
        const bool animated = content->IsAnimated();
        const float celWidth = animated ? image->GetCelWidth() : static_cast<float>(image->GetWidth());
        const float celHeight = animated ? image->GetCelHeight() : static_cast<float>(image->GetHeight());
        const int columns = animated ? std::max<int>(1, content->GetColumns()) : 1;
        const int rows = animated ? std::max<int>(1, content->GetRows()) : 1;
        // Without readable pixels the whole cel counts.
        float x0 = 0.0f, y0 = 0.0f, x1 = celWidth, y1 = celHeight;
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;
        if (image->GetLoadedSize(width, height) && width >= columns && height >= rows) {
            alpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            if (image->GetAlphaRegion(0, 0, width, height, alpha.data())) {
                const int cw = width / columns, ch = height / rows;
                int minX = cw, minY = ch, maxX = -1, maxY = -1;
                for (int y = 0; y < rows * ch; ++y)
                    for (int x = 0; x < columns * cw; ++x)
                        if (alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0) {
                            minX = std::min(minX, x % cw), maxX = std::max(maxX, x % cw);
                            minY = std::min(minY, y % ch), maxY = std::max(maxY, y % ch);
                        }
                if (maxX < 0) return;  // nothing drawn
                const float sx = celWidth / static_cast<float>(cw), sy = celHeight / static_cast<float>(ch);
                x0 = minX * sx, x1 = (maxX + 1) * sx, y0 = minY * sy, y1 = (maxY + 1) * sy;
            }
        }
        const Kelm::KelmVector2 at = object->GetAbsolutePosition();
        const float l = at.x - feet.x - celWidth / 2.0f + x0, r = at.x - feet.x - celWidth / 2.0f + x1;
        const float t = at.y - feet.y - celHeight / 2.0f + y0, b = at.y - feet.y - celHeight / 2.0f + y1;
        left = found ? std::min(left, l) : l, right = found ? std::max(right, r) : r;
        top = found ? std::min(top, t) : t, bottom = found ? std::max(bottom, b) : b;
        found = true;
    });
    mBodyLeft = left, mBodyTop = top, mBodyRight = right, mBodyBottom = bottom;
}

bool THotelCatIntruder::IsUnder(int32_t x, int32_t y) const {
    const TClipPtr clip = GetClip();
    if (mPickedUp || mGone || GetAction() == 0 || !clip || !clip->IsVisible() || !(mBodyRight > mBodyLeft)) return false;
    const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
    const float px = static_cast<float>(x) - at.x, py = static_cast<float>(y) - at.y;
    return px >= mBodyLeft && px < mBodyRight && py >= mBodyTop && py < mBodyBottom;
}

void THotelCatIntruder::RefreshHover() {
    if (!mPickedUp && !IsMoving() && !mHeld) SetAction(mHovered ? 7 : 1, 0);
}

void THotelCatIntruder::Release() {
    mHeld = mWithOwner = false;
    mWaitTime = 0.0f;
}

void THotelCatIntruder::LetGo() {
    if (!mWithOwner && !mPickedUp) mHeld = false;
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
    // One cat: the one in the hands. A cat let go by its errand a moment
    // before may have set off; it is stopped and goes into the hands too.
    if (IsMoving()) Stop();
    SetAction(0, 0);
    mPickedUp = true;
    mWithOwner = false;
    mTargetNode.reset();
}

void THotelCatIntruder::Deliver() {
    if (!mPickedUp) return;
    mPickedUp = false;
    mHeld = mWithOwner = true;
    mTargetNode.reset();
    SetAction(0, 0);
    if (mRoomNode) PlaceAtNode(mRoomNode);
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
