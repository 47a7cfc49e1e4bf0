/*
 * Moves one visitor through the boarding house by alternating waits and walks over the scene's
 * navigation graph. Update counts the wait down while the visitor stands still, then picks a
 * target node and starts the walk. An empty mTargetNode marks a visitor who is outside or on the
 * way out, and the next walk then starts from an offscreen node. The animation overrides narrow a
 * clip to its "Normal" child, and the direction override reduces a movement vector to the few
 * views in use.
 */
#include "game/boardinghouse/BoardingHouseVisitor.h"

#include <cmath>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/model/ConfigRecords.h"
#include "game/model/ImageAnimation.h"

namespace {

const char* const kOffscreen = "Offscreen";
const int kIdle = 1;

// rand () / 32766.0, as the shared generator's callers scale it.
float RandomUnit() { return static_cast<float>(Kelm::GameRand()) / 32766.0f; }

}  // namespace

// The visitor is owned by a shared pointer before Init runs, because Init receives it as the weak
// self pointer.
boost::shared_ptr<TBoardingHouseVisitor> TBoardingHouseVisitor::Create(
    const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
    const boost::shared_ptr<TBoardingHouseVisitorConfig>& record) {
    const boost::shared_ptr<TBoardingHouseVisitor> visitor(new TBoardingHouseVisitor());
    if (!visitor->Init(visitor, game, clip, record)) return boost::shared_ptr<TBoardingHouseVisitor>();
    return visitor;
}

TBoardingHouseVisitor::~TBoardingHouseVisitor() { mTargetNode.reset(); }

bool TBoardingHouseVisitor::Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game,
                                 const TClipPtr& clip, const boost::shared_ptr<TCharacterConfig>& config) {
    if (!TCharacter::Init(self, game, clip, config)) return false;
    SetAction(kIdle, 0);
    StartClipAnimations(GetClip());
    // The remainder 0 to 4 becomes a colour id from 1 to 5.
    SetColorId(Kelm::GameRand() % 5 + 1);
    CreateHitMapFromClip(GetCurrentAnimation());
    ReleaseImageHitMaps();
    // The random first wait keeps visitors created together from all setting off at once.
    mfWaitTime = RandomUnit() * 20.0f;
    return true;
}

// Hides all children first so that no sibling of "Normal" stays visible. A null clip, or one
// without that child, takes the base class's path.
void TBoardingHouseVisitor::ShowAnimation(const TClipPtr& clip) {
    const TClipPtr normal = clip ? clip->FindChild("Normal") : TClipPtr();
    if (!normal) return TCharacter::ShowAnimation(clip);
    for (const TClipPtr& child : clip->GetChildren()) child->SetVisible(false);
    TCharacter::ShowAnimation(normal);
}

void TBoardingHouseVisitor::HideAnimation(const TClipPtr& clip) {
    const TClipPtr normal = clip ? clip->FindChild("Normal") : TClipPtr();
    if (!normal) return TCharacter::HideAnimation(clip);
    for (const TClipPtr& child : clip->GetChildren()) child->SetVisible(false);
    TCharacter::HideAnimation(normal);
}

TBoardingHouseVisitor::TClipPtr TBoardingHouseVisitor::ResolveAnimation(const TClipPtr& clip) {
    const TClipPtr normal = clip ? clip->FindChild("Normal") : TClipPtr();
    return normal ? normal : clip;
}

// Sorts the vector into 45 degree sectors, with y negated so that up on the screen is a positive
// angle. For (3, -4) the angle is about 53 degrees, which gives 5. Straight up or down has no
// sideways part and takes the left-hand view, 6 or 10.
int32_t TBoardingHouseVisitor::DirectionFromVector(const Kelm::KelmVector2& v) const {
    Kelm::KelmVector2 unit = v;
    if (unit.x != 0.0f || unit.y != 0.0f) unit.Normalize();
    const float x = unit.x, y = unit.y;
    // A normalised vector has length 1, so this catches the zero vector, which skipped Normalize.
    if (x * x + y * y < 0.5f) return 1;
    const float a = std::atan2(-y, x) * 180.0f / 3.1415f;
    if (a > -157.5f && a <= -112.5f) return 10;
    if (a <= -67.5f) return x > 0 ? 9 : 10;
    if (a <= -22.5f) return 9;
    if (a <= 22.5f) return 1;
    if (a <= 67.5f) return 5;
    if (a <= 112.5f) return x > 0 ? 5 : 6;
    if (a <= 157.5f) return 6;
    return 2;
}

bool TBoardingHouseVisitor::IsOffscreen() const { return !mTargetNode && !IsWalking(); }

boost::shared_ptr<TBoardingHouseImpl> TBoardingHouseVisitor::GetLevel() const {
    return boost::dynamic_pointer_cast<TBoardingHouseImpl>(GetGame());
}

void TBoardingHouseVisitor::Update(float dt) {
    TCharacter::Update(dt);
    if (!IsWalking() && mfWaitTime >= 0.0f) mfWaitTime -= dt;
    // The wait does not run down during a walk, so a value set at departure becomes the rest after
    // arrival.
    if (mfWaitTime > 0.0f || IsWalking()) return;
    const TClipPtr clip = GetClip();
    const boost::shared_ptr<Kelm::Scene> scene = clip ? clip->GetScene() : boost::shared_ptr<Kelm::Scene>();
    // A scene without a walk graph never lets the visitor in.
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return;
    const boost::shared_ptr<Kelm::NavigationGraph>& graph = scene->GetGraphs().front();
    const boost::shared_ptr<TBoardingHouseImpl> level = GetLevel();
    const boost::shared_ptr<Kelm::Scene> gameScene = level ? level->GetScene() : scene;
    // Without a game scene, -1 sets all bits and accepts a node in any group.
    const int mask = gameScene ? gameScene->GetActiveGroups() : -1;

    TNodePtr start;
    if (!mTargetNode) {
        // Room is checked just for a visitor coming in; one already inside may keep walking. A
        // refused visitor asks again after 5.
        if (level && !level->HasRoomForVisitor()) {
            mfWaitTime = 5.0f;
            return;
        }
        const Kelm::TGraphNodeList offscreen = graph->FindNodesByName(kOffscreen, mask);
        if (offscreen.empty()) return;
        start = offscreen[Kelm::GameRand() % offscreen.size()];
    }
    // Drawn for a visitor just entering too, who may then simply pass through to an offscreen
    // node.
    const bool leave = RandomUnit() < 0.25f;
    Kelm::TGraphNodeList candidates;
    if (leave) {
        candidates = graph->FindNodesByName(kOffscreen, mask);
    } else {
        for (const TNodePtr& node : graph->GetNodes())
            if (node->id.empty() && (node->groupMask & mask) != 0 && node != mTargetNode) candidates.push_back(node);
    }
    // The wait is left as it is, so the search repeats on the next update.
    if (candidates.empty()) return;
    mTargetNode = candidates[Kelm::GameRand() % candidates.size()];
    // The visitor must stand at the entry node before WalkToNode starts the walk from there.
    if (start) PutAtNode(start);
    WalkToNode(mTargetNode, TAction());
    if (leave) {
        mfWaitTime = RandomUnit() * 10.0f + 5.0f;
        // Cleared after the walk has begun, so IsOffscreen turns true once the walking ends.
        mTargetNode.reset();
    } else {
        mfWaitTime = 5.0f;
    }
}
