/*
 * Runs two figures through a chain of callbacks: a finished walk counts an arrival with sparks and
 * a chime, and the guest then cheers, the end of the cheer starting its next leg. Start comes
 * first, because clicks, arrivals and the patrol reach the game through the weak pointer it
 * stores. A figure whose clip is not in the scene stays empty and is skipped by the rest. Clicks
 * order only the porter about, to the nearest node whose name passes a filter.
 */
#include "game/showcase/ShowcaseWalkers.h"

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/model/Character.h"
#include "game/model/Config.h"

const char* const kShowcasePorterClip = "Porter";
const char* const kShowcaseGuestClip = "Guest";

namespace {

const int32_t kWalkerIdle = 1;
const int32_t kWalkerJoy = 8;
const int32_t kWalkerRight = 1;
const int32_t kWalkerHoverColor = 4;  // yellow
const char* const kArrivalParticle = "PARTICLE_SPARKS";
const char* const kArrivalSound = "SOUND_MODEL_CHIME";
const char* const kCheerSound = "SOUND_MODEL_POP";

}  // namespace

// Returns false before touching the figure when the scene has no such clip, so Start keeps only
// figures that were fully set up. The clip name doubles as the key of the character's
// configuration; without a configuration the figure gets an empty one.
bool TShowcaseWalkers::SetUp(const boost::shared_ptr<TCharacter>& figure, const char* clipName, const char* node) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<Kelm::Scene> scene = game ? game->GetScene() : boost::shared_ptr<Kelm::Scene>();
    const boost::shared_ptr<Kelm::Clip> clip = Kelm::Scene::GetObject(scene, std::string("_root.") + clipName);
    if (!clip) return false;
    const boost::shared_ptr<TConfig> config = game->GetConfig();
    figure->Init(figure, game, clip, config ? config->FindCharacterConfig(clipName) : boost::shared_ptr<TCharacterConfig>());
    figure->PlaceAtNode(game->FindNode(node));
    figure->SetAction(kWalkerIdle, 0);
    TakeFigureMask(*figure);
    return true;
}

void TakeFigureMask(TCharacter& figure) { figure.CreateHitMapFromClip(figure.FindAnimation(kWalkerIdle, kWalkerRight)); }

// SetUp has already taken a mask for each figure; taking it again here replaces it with one made
// from the pictures as they are on activation.
void TShowcaseWalkers::OnActivated() {
    const boost::shared_ptr<TCharacter> figures[] = {mPorter, mGuest};
    for (const boost::shared_ptr<TCharacter>& figure : figures)
        if (figure) TakeFigureMask(*figure);
}

void TShowcaseWalkers::Start(const boost::shared_ptr<TModelShowcaseGame>& game) {
    mGame = game;
    const boost::shared_ptr<TPlayerCharacter> porter(new TPlayerCharacter);
    if (SetUp(porter, kShowcasePorterClip, "PorterStart")) {
        mPorter = porter;
        game->SetPlayer(porter);
    }
    const boost::shared_ptr<TCharacter> guest(new TCharacter);
    if (SetUp(guest, kShowcaseGuestClip, "PatrolA")) {
        // Stored before Patrol runs, which returns at once while mGuest is empty.
        mGuest = guest;
        Patrol();
    }
}

void TShowcaseWalkers::Update(float dt) {
    if (mPorter) mPorter->Update(dt);
    if (mGuest) mGuest->Update(dt);
}

bool TShowcaseWalkers::OnClick(int x, int y) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    // False leaves the click to others, true uses it up, even during an elevator ride, when it
    // gives no order.
    if (!mPorter || !game) return false;
    // A new order while the porter waits for or rides the elevator would leave
    // the ride behind half done: it finishes the ride first.
    if (mPorter->IsWaitingForElevator() || mPorter->IsRidingElevator()) return true;
    // The porter keeps to the floors: no shaft (the elevator carries it there)
    // and no room behind its closed doors.
    const boost::shared_ptr<Kelm::TGraphNode> node =
        game->FindNearestNode(static_cast<float>(x), static_cast<float>(y), [](const Kelm::TGraphNode& n) {
            // Compares the first 13 characters, the length of "ElevatorShaft", so "ElevatorShaft2"
            // is refused too.
            const bool shaft = n.name.compare(0, 13, "ElevatorShaft") == 0;
            // The size test comes first: for a name shorter than 3, size() - 3 would wrap round to
            // a huge offset and compare would throw. "KitchenDef" counts as a room, the bare name
            // "Def" does not.
            const bool room = n.name.size() > 3 && n.name.compare(n.name.size() - 3, 3, "Def") == 0;
            return !shaft && !room;
        });
    if (!node) return false;
    // The porter belongs to this part: what it stores dies with it.
    mPorter->MoveTo(node, [this]() { Arrived(mPorter); });
    return true;
}

void TShowcaseWalkers::OnPointer(int x, int y) {
    const boost::shared_ptr<TCharacter> figures[] = {mPorter, mGuest};
    for (const boost::shared_ptr<TCharacter>& figure : figures) {
        if (!figure) continue;
        const int32_t wanted = figure->HitTest(x, y) ? kWalkerHoverColor : 0;
        // Set only on a change, so a pointer moving within one figure does not set its color again
        // on each move.
        if (figure->GetColorId() != wanted) figure->SetColorId(wanted);
    }
}

void TShowcaseWalkers::Arrived(const boost::shared_ptr<TCharacter>& figure) {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    if (!screen || !figure || !figure->GetClip()) return;
    ++mArrivals;
    const Kelm::KelmVector2 at = figure->GetClip()->GetAbsolutePosition();
    // A clip at y 300 sparks at y 276.
    screen->SpawnParticle(kArrivalParticle, at.x, at.y - 24.0f);
    screen->PlaySound(kArrivalSound);
}

void TShowcaseWalkers::Patrol() {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    if (!mGuest || !game) return;
    // Start puts the guest on PatrolA with mTowardsB true, so the first leg goes to PatrolB. The
    // flag turns before the walk, ready for the following leg. If the node is missing the patrol
    // ends here, as only the end of a cheer calls this again.
    const boost::shared_ptr<Kelm::TGraphNode> end = game->FindNode(mTowardsB ? "PatrolB" : "PatrolA");
    mTowardsB = !mTowardsB;
    // Both ends on one node would cheer without end.
    if (!end || end == mGuest->GetCurrentNode()) return;
    // The guest belongs to this part: what it stores dies with it.
    mGuest->WalkToNode(end, [this]() {
        Arrived(mGuest);
        Cheer();
    });
}

void TShowcaseWalkers::Cheer() {
    const boost::shared_ptr<TModelShowcaseGame> game = mGame.lock();
    if (!mGuest || !game) return;
    ++mCheers;
    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) screen->PlaySound(kCheerSound);
    // To play an action once, it is set first.
    mGuest->SetAction(kWalkerJoy, kWalkerIdle);
    mGuest->PlayActionOnce(kWalkerIdle, [this]() { Patrol(); });
}
