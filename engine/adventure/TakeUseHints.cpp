// The take-and-use game's hints, their conditions, and the particle trails
// that show a hint's step.
#include <cfloat>
#include <cmath>

#include <boost/bind/bind.hpp>

#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/Path.h"
#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/IZoomManager.h"

namespace Kelm {

typedef TakeUseGamesBase T;

// ---------------------------------------------------------------------------
// Conditions and hints

bool T::RequiredHint::Evaluate(const bool* done) {
    // Archives bring any index; one outside the array names no step.
    return index >= 0 && index < kDoneFlagCount && done[index];
}

// Works in both directions: SetCount(0) marks the hint done, while SetCount(2) reopens a finished
// one and clears its flag in the game.
void T::cHintBase::SetCount(int n) {
    count = n;
    SetDone(n < 1);
}

bool T::cHintBase::ConditionHolds() const {
    // A hint without a condition is open even when its owner is gone; one with a condition needs
    // the owner's flags and fails without them.
    if (!condition.condition) return true;
    const boost::shared_ptr<TakeUseGamesBase> game = owner.lock();
    if (!game) return false;
    return condition.condition->Evaluate(game->GetDoneFlags());
}

// The state is kept twice: in the hint itself and in the game's array, which is what the
// conditions of other hints read. Change it through here so that the two agree.
void T::cHintBase::SetDone(bool b) {
    done = b;
    const boost::shared_ptr<TakeUseGamesBase> game = owner.lock();
    if (game && index >= 0 && index < kDoneFlagCount) game->GetDoneFlags()[index] = b;
}

// True also implies that the owner is alive, and the Show methods rely on this when they use the
// locked owner without a test. A hint whose scene is gone compares as null, so it matches only
// while the game has no current scene.
bool T::cHintBase::IsInCurrentScene() const {
    const boost::shared_ptr<TakeUseGamesBase> game = owner.lock();
    if (!game) return false;
    return GetScene() == game->GetCurrentScene();
}

// The returned pointer keeps nothing alive; here it serves only for comparing identities.
Scene* T::cHintBase::GetScene() const { return scene.lock().get(); }

bool T::cHintBase::Consume() {
    if (done || !ConditionHolds() || !IsInCurrentScene()) return false;
    // With a count of 2 the first match leaves 1 and the hint open, the second leaves 0 and sets
    // it done. An untouched count of 0 drops to -1, so a single match is enough. Both matches
    // return true.
    --count;
    SetDone(count < 1);
    return true;
}

BaseObject* T::cHintBase::FindObject(const std::string& name) {
    return BaseObject::GetFromTable(BaseObject::FindByName(name.c_str()));
}

namespace {

KelmVector2 WorldPosition(const BaseObject& object) { return object.GetTransform()->GetWorldTranslation(); }

// Whether the item lies in the game's inventory.
bool InInventory(const Item& item, const TakeUseGamesBase& game) {
    // An item lying in some other container does not count as being in the inventory.
    const boost::shared_ptr<ItemContainer> container = item.GetContainer().lock();
    return container && game.GetInventory() &&
           container.get() == static_cast<ItemContainer*>(game.GetInventory().get());
}

// The next object of the name after index i, -1 at the end (the search stays
// on the last slot once there).
int NextByName(int i, const std::string& name) {
    const int next = BaseObject::FindNextByName(i, name.c_str());
    return next == i ? -1 : next;
}

}  // namespace

bool T::cPickHint::Show() {
    if (done || !ConditionHolds() || !IsInCurrentScene()) return false;
    const boost::shared_ptr<TakeUseGamesBase> game = owner.lock();
    // Several objects may share the name, and some may not be items, so the walk goes on until one
    // can still be picked: active, shown, outside the inventory and with its reserved flag set. If
    // none qualifies, nothing is displayed.
    for (int i = BaseObject::FindByName(objectName.c_str()); i >= 0;) {
        Item* item = dynamic_cast<Item*>(BaseObject::GetFromTable(i));
        if (item && item->IsActive() && item->IsShown() && !InInventory(*item, *game) &&
            item->GetReservedItemFlag()) {
            const KelmVector2 at = WorldPosition(*item);
            game->ShowHintSpiral(kParticleHintPick, at.x, at.y);
            return true;
        }
        i = NextByName(i, objectName);
    }
    return false;
}

bool T::cClickHint::Show() {
    if (done || !ConditionHolds() || !IsInCurrentScene()) return false;
    // Unlike the pick hint, this looks at the first object of the name and no further.
    BaseObject* object = FindObject(objectName);
    if (!object || !object->IsActive()) return false;
    const KelmVector2 at = WorldPosition(*object);
    owner.lock()->ShowHintSpiral(kParticleHint, at.x, at.y);
    return true;
}

bool T::cUseHint::Show() {
    if (done || !ConditionHolds() || !IsInCurrentScene()) return false;
    const boost::shared_ptr<TakeUseGamesBase> game = owner.lock();
    Item* found = nullptr;
    // Takes the first active, shown item that is in the inventory or in no container at all; one
    // held by another container is passed over.
    for (int i = BaseObject::FindByName(itemName.c_str()); i >= 0 && !found;) {
        Item* item = dynamic_cast<Item*>(BaseObject::GetFromTable(i));
        if (item && item->IsActive() && item->IsShown() && (InInventory(*item, *game) || !item->IsInContainer()))
            found = item;
        i = NextByName(i, itemName);
    }
    if (!found) return false;
    BaseObject* target = FindObject(targetName);
    if (!target) return true;
    if (!target->IsActive()) return false;
    const KelmVector2 at = WorldPosition(*found);
    // Two trails are started: a circle of three turns around the item, then a spiral on the
    // target. The spiral also pans the zoom, so the view moves to the target rather than the item.
    game->ShowHintCircle(kParticleHintOnInventory, at.x, at.y, 35.0f, 100.0f, 3.0f, false, true);
    const KelmVector2 to = WorldPosition(*target);
    game->ShowHintSpiral(kParticleHint, to.x, to.y);
    return true;
}

// Points the way to another scene as long as something is left to do there: it looks for an open
// hint belonging to targetScene and, on finding one, puts the spiral on the object named here.
bool T::cLocationHint::Show() {
    if (done || !ConditionHolds()) return false;
    // A hint without a live scene may show from anywhere. The scene test is then skipped, and with
    // it the owner check, so the owner is tested separately below.
    if (!scene.expired() && !IsInCurrentScene()) return false;
    const boost::shared_ptr<TakeUseGamesBase> game = owner.lock();
    if (!game) return false;
    Scene* target = targetScene.lock().get();
    for (int i = 0; i < static_cast<int>(game->GetHints().size()); ++i) {
        const boost::shared_ptr<cHintBase> h = game->GetHint(i);
        if (!h) continue;
        // With no live target scene, a hint from any scene will do.
        if (target && h->GetScene() != target) continue;
        // Hints of kind 3 never count as work left, nor do those that are done or whose condition
        // fails yet.
        if (h->kind == 3 || !h->ConditionHolds() || h->done) continue;
        if (BaseObject* object = FindObject(objectName)) {
            const KelmVector2 at = WorldPosition(*object);
            game->ShowHintSpiral(kParticleHint, at.x, at.y);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Hint display

boost::shared_ptr<Clip> T::SpawnHintParticle(const std::string& id, float x, float y) {
    const boost::shared_ptr<Clip> none;
    // Every early return gives an empty clip, which the callers take as nothing to animate.
    if (!mCurSubGame || !mCurSubGame->scene) return none;
    const boost::shared_ptr<Clip> root = mCurSubGame->scene->GetObject("_root");
    if (!root) return none;
    // Without the resource there is no system to show nor a duration to wait.
    const boost::shared_ptr<PFX::pfxParticleSystem> system = PFX::CreateParticleSystemAt(id, x, y);
    if (!system) return none;
    const boost::shared_ptr<TParticleControler> controler(new TParticleControler(system, false));
    const boost::shared_ptr<Clip> child = root->AddChildDerived(controler, "");
    if (!child) return none;
    child->SetPositionAbsolute(x, y);
    // Weak pointers keep the pending command from holding the clips alive; if the scene has gone
    // by the time it runs, it does nothing.
    const boost::weak_ptr<Clip> weakRoot = root;
    const boost::weak_ptr<Clip> weakChild = child;
    // The clip is taken out again once the particle system's total duration has passed, so callers
    // need not remove it.
    mCommands.AddCommand(
        [weakRoot, weakChild]() {
            const boost::shared_ptr<Clip> r = weakRoot.lock();
            const boost::shared_ptr<Clip> c = weakChild.lock();
            if (r && c) r->RemoveChildClip(c);
        },
        0.0f, system->GetTotalDuration());
    return child;
}

void T::ShowHintSpiral(const std::string& id, float x, float y) {
    // The pan happens even if no particle can be created afterwards.
    if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) zoom->PanTo(x, y, 0.5f);
    // The offset of 10 is the radius of the first arc, which starts at angle 0, on the left of its
    // centre.
    const boost::shared_ptr<Clip> child = SpawnHintParticle(id, x - 10.0f, y);
    if (!child) return;
    const boost::shared_ptr<PathWalker> walker(new PathWalker(child));
    // Each row is radius, start angle, sweep and speed. Eight half turns widen from 10 to 60, and
    // the start angle alternates between 0 and 180 because each arc begins on the side where the
    // last one ended. Speed is four times the radius throughout (10 and 40, 60 and 240), so every
    // half turn takes the same time.
    static const float kRows[8][4] = {{10, 0, 180, 40},    {20, 180, 180, 80},  {30, 0, 180, 120},
                                      {40, 180, 180, 160}, {50, 0, 180, 200},   {50, 180, 180, 200},
                                      {60, 0, 180, 240},   {60, 180, 180, 240}};
    for (const float* r : kRows) walker->AppendCirclePath(CirclePath(r[0], r[1], r[2], r[3]));
    StartPathWalker(walker, mCommands, 0.0f);
}

boost::shared_ptr<TRenderable> T::ShowHintCircle(const std::string& id, float x, float y, float radius, float speed,
                                                 float turns, bool rotate, bool drawAbsolute) {
    // Starting one radius to the left puts the centre of the circle on the given point.
    const boost::shared_ptr<Clip> child = SpawnHintParticle(id, x - radius, y);
    if (!child) return boost::shared_ptr<TRenderable>();
    child->SetDrawAbsolute(drawAbsolute);
    const boost::shared_ptr<PathWalker> walker(new PathWalker(child));
    // Turns become degrees of sweep: 3 turns give 1080.
    walker->AppendCirclePath(CirclePath(radius, 0.0f, turns * 360.0f, speed));
    StartPathWalker(walker, mCommands, 0.0f);
    // The clip turns at the rate at which it goes round: speed over radius in radians, converted
    // to degrees. A speed of 100 on a radius of 35 gives about -164 degrees per unit of time, kept
    // up for as long as the walk lasts.
    if (rotate)
        CreateRotationControler(child->GetTransform(), -(speed / radius) * 180.0f / 3.1415927f,
                                walker->GetTotalDuration(), 0.0f, true);
    return child->GetRenderable();
}

}  // namespace Kelm
