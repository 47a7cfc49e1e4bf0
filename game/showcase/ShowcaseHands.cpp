/*
 * Lets the porter fetch items from shelves and hand them to waiting customers. OnClick finds the
 * shelf or customer and SendPorter walks there; Pick or Serve runs on arrival and tests the state
 * again, since it may have changed on the way. Pick fills the tray, Serve empties it, scores and
 * gives the customer its next wish through Want. Update meanwhile runs the patience of each seat,
 * the tray's look and the point effects. Start must run before the porter's figure is made of its
 * clip, because the tray is hung into that clip first.
 */
#include "game/showcase/ShowcaseHands.h"

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/model/Character.h"
#include "game/model/Chest.h"
#include "game/model/Config.h"
#include "game/model/Item.h"
#include "game/model/Patience.h"
#include "game/model/Tutorial.h"
#include "game/showcase/ShowcaseWalkers.h"

namespace {

// One row joins what belongs to an item: the number that wishes and tray go by, the name that is
// also the end of its shelf's clip name, and the groups handed to the item.
struct ItemKind {
    int kind;
    const char* name;
    int groups;
};
const ItemKind kKinds[] = {{1, "Potion", 1}, {2, "Towel", 2}, {3, "Cake", 4}};
// Must match the number of rows above, because the next wish is an index modulo this count.
const int kKindCount = 3;

const int32_t kIdleAction = 1;
const int32_t kFacingRight = 1;
const int32_t kLeft = 2;
const int kPoints = 100;
const float kSecondsPerHeart = 4.0f;
const float kSecondsAway = 3.0f;
// A serve this soon after the one before counts as one in a row.
const float kRowSeconds = 8.0f;
// Shelves hang on the wall, so the porter's goal is looked up at the shelf's x but at this height.
const float kFloor = 690.0f;
const char* const kPuff = "PARTICLE_SMOKE";
const char* const kPickSound = "SOUND_MODEL_POP";
const char* const kServeSound = "SOUND_MODEL_CHIME";
const Kelm::Color kPointColour(255, 240, 150, 255);

// Gives null for a number that is not in the table; callers have to test for it.
const ItemKind* FindKind(int kind) {
    for (const ItemKind& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// A copy of the library clip under the parent, named name, just after the
// child `after` when it is one (else last); empty when either is missing.
boost::shared_ptr<Kelm::Clip> CopyInto(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& path,
                                       const boost::shared_ptr<Kelm::Clip>& parent, const std::string& name,
                                       const boost::shared_ptr<Kelm::Clip>& after = boost::shared_ptr<Kelm::Clip>()) {
    const boost::shared_ptr<Kelm::Clip> source = Kelm::Scene::GetObject(scene, path);
    if (!source || !parent) return boost::shared_ptr<Kelm::Clip>();
    const boost::shared_ptr<Kelm::Clip> copy = source->CloneClip();
    copy->SetName(name);
    // A child of some other parent does not count as a place to insert after; the copy then goes
    // last.
    const bool placed = after && after->GetParent() == parent ? parent->AttachChildAfter(after, copy)
                                                             : parent->AttachChild(copy);
    return placed ? copy : boost::shared_ptr<Kelm::Clip>();
}

// Takes the clip's position as the middle, edges included: a shelf at (400, 300) with halves 45
// and 35 is hit from x 355 to 445 and y 265 to 335.
bool Inside(const boost::shared_ptr<Kelm::Clip>& clip, int x, int y, float halfWidth, float halfHeight) {
    const Kelm::KelmVector2 at = clip->GetWorldPosition();
    return x >= at.x - halfWidth && x <= at.x + halfWidth && y >= at.y - halfHeight && y <= at.y + halfHeight;
}

}  // namespace

// ---- Point effects ----

boost::shared_ptr<TPointEffect> TShowcasePointEffect::Create(const boost::shared_ptr<IGame>& game, float x, float y,
                                                             const std::string& name, int zoom) {
    const boost::shared_ptr<TPointEffect> effect(new TShowcasePointEffect);
    // Init is given the effect's own shared pointer, so the object must be held by one before the
    // call. When Init fails the effect is dropped and the caller gets an empty pointer.
    return effect->Init(effect, game, x, y, name, zoom) ? effect : boost::shared_ptr<TPointEffect>();
}

std::string TShowcasePointEffect::GetKindTextId(int kind) {
    const ItemKind* k = FindKind(kind);
    return k ? k->name : "UNKNOWN";
}

// ---- The part ----

void TShowcaseHands::Start(const boost::shared_ptr<TModelShowcaseGame>& game) {
    mGame = game;
    const boost::shared_ptr<Kelm::Scene> scene = game->GetScene();
    const boost::shared_ptr<Kelm::Clip> root = scene ? scene->GetRoot() : nullptr;
    // Without a root nothing is set up: there is no tray and no seat, so the other methods find
    // nothing to do.
    if (!root) return;
    // The shelves stand on the back wall, behind the figures; the rest goes in front.
    if (const boost::shared_ptr<Kelm::Clip> layer = Kelm::Scene::GetObject(scene, "_library.HandsLayer")) {
        // The children are copied, so the library layer stays whole.
        for (const boost::shared_ptr<Kelm::Clip>& child : layer->GetChildren()) {
            if (child->GetName() == "Shelves")
                root->InsertChildCopyAfter(root->FindChild("Skirting0"), child);
            else
                root->AddChildCopy(child);
        }
    }
    SetUpTray();
    // The shelves must be in the scene by now, since customers are inserted just after them. The
    // first wishes are a Potion and a Cake; the coordinates serve only when the node is missing.
    SetUpCustomer("Visitor01", "Hall01", 720.0f, 652.0f, 1);
    SetUpCustomer("Visitor02", "Hall03", 860.0f, 652.0f, 3);

    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) {
        // The buttons are made before the tutorial takes its first step below.
        screen->CreateButtonByName("TutorialNextButton");
        screen->CreateButtonByName("TutorialSkipButton");
    }
    mTutorial = TTutorial::Create(std::string(), game, nullptr, nullptr);
    if (mTutorial) mTutorial->NextStep(TTutorial::TCompletion());
}

void TShowcaseHands::SetUpCustomer(const std::string& name, const char* node, float x, float y, int wanted) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::Scene> scene = game ? game->GetScene() : nullptr;
    const boost::shared_ptr<Kelm::Clip> root = scene ? scene->GetRoot() : nullptr;
    // Behind the porter: customers stand at the back of the hall, just before the figures.
    const boost::shared_ptr<Kelm::Clip> clip =
        CopyInto(scene, "_library.Guest", root, name, root ? root->FindChild("Shelves") : nullptr);
    if (!clip) return;
    // The row and the bubble join the clip before the figure takes it: a clip
    // of nothing but pictures would be taken for a group of picture variants.
    const boost::shared_ptr<Kelm::Clip> health = CopyInto(scene, "_library.Health", clip, "Health");
    if (health) {
        // Every heart slot with a "Particle" child gets a smoke system of its own, stopped at once
        // so that nothing puffs during set-up.
        for (const boost::shared_ptr<Kelm::Clip>& slot : health->GetChildren()) {
            const boost::shared_ptr<Kelm::Clip> anchor = slot->FindChild("Particle");
            const boost::shared_ptr<PFX::pfxParticleSystem> puff = anchor ? PFX::NewParticleSystem(kPuff) : nullptr;
            if (!puff) continue;
            puff->Stop(true);
            anchor->SetContentDerived(boost::shared_ptr<Kelm::TParticleControler>(new Kelm::TParticleControler(puff, false)));
        }
    }
    TCustomerSeat seat;
    // A customer without a row (a layout without "Health") gets none and runs on.
    seat.patience = TPatience::Create(game, health);
    // An empty holder over the head. Want changes what hangs in it while the holder itself stays.
    seat.bubble = clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Bubble");
    if (seat.bubble) seat.bubble->SetPosition(0.0f, -112.0f);

    seat.figure.reset(new TCharacter);
    const boost::shared_ptr<TConfig> config = game->GetConfig();
    seat.figure->Init(seat.figure, game, clip,
                      config ? config->FindCharacterConfig("Guest") : boost::shared_ptr<TCharacterConfig>());
    if (const boost::shared_ptr<Kelm::TGraphNode> at = game->FindNode(node))
        seat.figure->PlaceAtNode(at);
    else
        seat.figure->PlaceAtXY(x, y);
    seat.figure->SetAction(kIdleAction, 0);
    seat.figure->SetDirection(kLeft);
    seat.figure->CreateHitMapFromClip(seat.figure->FindAnimation(kIdleAction, kFacingRight));
    seat.untilLoss = kSecondsPerHeart;
    // The seat is copied into the list on the next line, so the wish has to be set before that; a
    // later change to this local seat would not reach the list.
    Want(seat, wanted);
    mCustomers.push_back(seat);
}

// Sets the wish and its picture together. The wish counts even when there is no bubble to show it,
// so Serve still works then.
void TShowcaseHands::Want(TCustomerSeat& seat, int kind) {
    seat.wanted = kind;
    if (!seat.bubble) return;
    seat.bubble->RemoveAllChildren();
    // LosePatience hides the bubble, so a new wish has to bring it back.
    seat.bubble->SetVisible(true);
    const ItemKind* k = FindKind(kind);
    if (!k) return;
    // The wish is shown by an item's own request picture.
    const boost::shared_ptr<TItem> wish(new TItem);
    // This item never reaches the tray; it is loaded just for its request clip and let go at the
    // end of the method.
    wish->Load(wish, mGame.lock(), nullptr, k->name, k->kind, k->groups, kPoints, nullptr, nullptr);
    if (wish->GetRequestClip()) seat.bubble->AttachChild(wish->GetRequestClip());
}

void TShowcaseHands::SetUpTray() {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::Scene> scene = game ? game->GetScene() : nullptr;
    // The porter's clip, before the walkers make him of it (this part starts first).
    const boost::shared_ptr<Kelm::Clip> porter =
        Kelm::Scene::GetObject(scene, std::string("_root.") + kShowcasePorterClip);
    if (!porter) return;
    // An "Inventory" child that the porter's clip already has is used; otherwise an empty one is
    // added.
    boost::shared_ptr<Kelm::Clip> hands = porter->FindChild("Inventory");
    if (!hands) hands = porter->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Inventory");
    const boost::shared_ptr<Kelm::Clip> tray = CopyInto(scene, "_library.Tray", hands, "Tray");
    // mTray then stays empty, and Pick and Serve refuse while the porter can still be sent around.
    if (!tray) return;
    mTray = TChest::Create(game, tray);
    mTray->SetState(EChestState::kIdle);
    tray->SetVisible(true);
}

void TShowcaseHands::UpdateTray() {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<TPlayerCharacter> porter = game ? game->GetPlayer() : nullptr;
    if (!mTray || !porter) return;
    // The porter's direction is tested as bits, while the tray knows just two sides: 2 and 6 both
    // contain kLeft and give left, 1 gives right.
    const int32_t direction = (porter->GetDirection() & kLeft) ? kLeft : kFacingRight;
    if (direction != mTray->GetDirection()) mTray->SetDirection(direction);
    if (mTray->GetState() == EChestState::kEat) return;  // the gulp ends by itself
    // Reached only outside the gulp, so starting or stopping a walk does not cut the gulp short.
    const EChestState::TYPE state = porter->IsMoving() ? EChestState::kMove : EChestState::kIdle;
    if (state != mTray->GetState()) mTray->SetState(state);
}

void TShowcaseHands::Update(float dt) {
    UpdateTray();
    mSinceServe += dt;
    for (TCustomerSeat& seat : mCustomers) {
        seat.figure->Update(dt);
        // The customer is away: it loses no hearts, and when the time is up it comes back with a
        // full row and a new wish.
        if (seat.untilReturn > 0.0f) {
            seat.untilReturn -= dt;
            if (seat.untilReturn > 0.0f) continue;
            if (seat.patience) seat.patience->SetLevel(seat.patience->GetSlotCount());
            seat.untilLoss = kSecondsPerHeart;
            Want(seat, kKinds[mNextWanted++ % kKindCount].kind);
            continue;
        }
        seat.untilLoss -= dt;
        if (seat.untilLoss <= 0.0f) {
            // Adding instead of setting keeps the overshoot: at -0.1 the next heart goes after 3.9
            // seconds. One frame takes one heart at most; after a frame of 9 seconds the time
            // stands at -1 and the next frame takes another.
            seat.untilLoss += kSecondsPerHeart;
            LosePatience(seat);
        }
    }
    // Finished effects are erased in place, so i stays where it is to meet the one that moved up.
    for (size_t i = 0; i < mEffects.size();) {
        mEffects[i]->Update(dt);
        if (mEffects[i]->IsAlive())
            ++i;
        else
            mEffects.erase(mEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// With a full row of three, the levels fall to 2, 1 and 0 after 4, 8 and 12 seconds; the half icon
// shows at 1, and 0 sends the customer away. A seat without a row never loses patience.
void TShowcaseHands::LosePatience(TCustomerSeat& seat) {
    if (!seat.patience) return;
    const int level = seat.patience->GetLevel() - 1;
    seat.patience->SetLevel(level);
    if (level == 1) seat.patience->ShowHalfIcon(true);
    if (level > 0) return;
    // Out of patience: the customer gives up its wish for a while.
    if (seat.bubble) seat.bubble->SetVisible(false);
    // A time above zero is what marks the seat as away, both for Update and for Serve.
    seat.untilReturn = kSecondsAway;
}

void TShowcaseHands::SendPorter(const boost::shared_ptr<Kelm::TGraphNode>& node,
                                const boost::function<void()>& arrival) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<TPlayerCharacter> porter = game ? game->GetPlayer() : nullptr;
    // The arrival runs even without a porter, so the click still has its effect.
    if (!porter) {
        arrival();
        return;
    }
    // He is already there, so the arrival runs right now, inside the click. A porter who is still
    // walking is sent by MoveTo even when the node matches.
    if (!porter->IsMoving() && porter->GetCurrentNode() == node) {
        arrival();
        return;
    }
    porter->MoveTo(node, arrival);
}

bool TShowcaseHands::OnClick(int x, int y) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::Scene> scene = game ? game->GetScene() : nullptr;
    if (!scene) return false;
    // The arrivals hold this part: the porter walks only in the showcase's frames, while it lives.
    for (const ItemKind& k : kKinds) {
        const boost::shared_ptr<Kelm::Clip> shelf =
            Kelm::Scene::GetObject(scene, std::string("_root.Shelves.Shelf") + k.name);
        if (!shelf || !Inside(shelf, x, y, 45.0f, 35.0f)) continue;
        const int kind = k.kind;
        // The lambda takes the number by value, since it runs only when the porter arrives.
        SendPorter(game->FindNearestNode(shelf->GetWorldPosition().x, kFloor), [this, kind]() { Pick(kind); });
        return true;
    }
    for (size_t i = 0; i < mCustomers.size(); ++i) {
        const TCustomerSeat& seat = mCustomers[i];
        if (!seat.figure->HitTest(x, y)) continue;
        // The seat goes along as an index, which Serve checks against the list. A customer who is
        // away can be clicked too; what counts is whether it is back when the porter arrives.
        SendPorter(seat.figure->GetCurrentNode(), [this, i]() { Serve(i); });
        return true;
    }
    return false;
}

bool TShowcaseHands::Pick(int kind) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const ItemKind* k = FindKind(kind);
    if (!mTray || !k || !game) return false;
    const boost::shared_ptr<TItem> item(new TItem);
    item->Load(item, game, nullptr, k->name, k->kind, k->groups, kPoints, nullptr, nullptr);
    // When the tray does not take the item there is neither gulp nor sound.
    if (!mTray->AddItem(item)) return false;
    // Puts the tray in its eating state, which UpdateTray leaves alone until it ends.
    mTray->StartEating();
    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) screen->PlaySound(kPickSound);
    return true;
}

// Changes nothing when the customer is away or the tray lacks the wished kind. The wish must stay
// as it is until the effect has used it, so Want comes late.
bool TShowcaseHands::Serve(size_t customer) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    if (!game || !mTray || customer >= mCustomers.size()) return false;
    TCustomerSeat& seat = mCustomers[customer];
    if (seat.untilReturn > 0.0f || !mTray->HasItemOfKind(seat.wanted)) return false;
    mTray->RemoveItemOfKind(seat.wanted);
    ++mServes;
    // Compared before the time is set back to zero. A serve 5 seconds after a first one makes 2 in
    // a row; the next one 12 seconds later starts again at 1.
    mServesInRow = mSinceServe <= kRowSeconds ? mServesInRow + 1 : 1;
    mSinceServe = 0.0f;

    const Kelm::KelmVector2 at = seat.figure->GetClip()->GetWorldPosition();
    const boost::shared_ptr<TPointEffect> effect =
        mServesInRow >= 2
            ? TShowcasePointEffect::Create(game, at.x, at.y - 130.0f, "LargeZoomPointEffect", 1)
            : TShowcasePointEffect::Create(game, at.x, at.y - 130.0f, "PointEffect", 0);
    if (effect) {
        // From the second serve in a row the points carry the row's length as multiplier: the
        // third in time passes 100 and 3.
        if (mServesInRow >= 2)
            effect->AddPointsWithMultiplier(kPoints, mServesInRow, seat.wanted, kPointColour);
        else
            effect->AddPointsWithKind(kPoints, seat.wanted, kPointColour);
        // Update runs the effect from here and drops it when it is no longer alive.
        mEffects.push_back(effect);
    }
    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) screen->PlaySound(kServeSound);
    if (seat.patience) seat.patience->SetLevel(seat.patience->GetSlotCount());
    seat.untilLoss = kSecondsPerHeart;
    // The counter is shared by both customers and by those coming back, so wishes go round the
    // table in the order they are handed out: a count of 4 gives row 1, the Towel.
    Want(seat, kKinds[mNextWanted++ % kKindCount].kind);
    // Serving moves the tutorial on only while its current step asks for a serve; at other steps
    // it stays where it is.
    if (mTutorial && mTutorial->IsActive() && mTutorial->GetCurrentAction() == "Serve")
        mTutorial->HideAndNextStep(TTutorial::TCompletion());
    return true;
}
