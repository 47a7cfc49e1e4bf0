/*
 * Provides a demo screen that loads one scene and lets separately registered parts act in it.
 * RegisterModelShowcase lists a maker for the screen; the screen's LoadLayout loads the scene and
 * creates the level logic, which makes its parts from the factory list. From then on the screen
 * hands activation, frames, clicks and pointer moves to the level logic, which passes them to the
 * parts in factory order. Factories must therefore be added before LoadLayout runs, since later
 * ones only reach the next level logic.
 */
#include "game/showcase/ModelShowcase.h"

#include <cstdio>
#include <limits>

#include "engine/core/Services.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/demo/StandInScreenList.h"
#include "game/model/Config.h"
#include "game/showcase/ShowcaseOwner.h"

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to its source file.
const char* const kModelShowcaseScene = "properties/model/ModelShowcase.xml";
const char* const kModelShowcaseManifest = "properties/model/ModelShowcaseManifest.xml";
const char* const kModelShowcaseGroup = "ModelShowcase";

namespace {

const int kEscapeKey = 27;

// The showcase's manifests and their groups: its sounds, then each figure's
// sheets as figureart wrote them. Further parts add their lines at the end.
struct ShowcaseResources {
    const char* manifest;
    const char* group;
};
const ShowcaseResources kResources[] = {
    {kModelShowcaseManifest, kModelShowcaseGroup},
    {"images/model/PorterManifest.xml", "FigurePorter"},
    {"images/model/GuestManifest.xml", "FigureGuest"},
    {"images/model/CustomerManifest.xml", "FigureCustomer"},
};

std::vector<TShowcasePartFactory>& PartFactories() {
    // Built on the first call, so a part may be added even while other files' static objects are
    // still being set up.
    static std::vector<TShowcasePartFactory> factories;
    return factories;
}

}  // namespace

void AddShowcasePart(const TShowcasePartFactory& factory) { PartFactories().push_back(factory); }

// Empties the factory list only; parts already made live on in their game.
void ClearShowcaseParts() { PartFactories().clear(); }

// ---- The level logic ----

TModelShowcaseGame::TModelShowcaseGame() : mCommands(new Kelm::TCommandManager) {}

boost::shared_ptr<TModelShowcaseGame> TModelShowcaseGame::Create(const boost::shared_ptr<TGameBase>& screen) {
    const boost::shared_ptr<TModelShowcaseGame> game(new TModelShowcaseGame);
    // Set before the game is handed to the configuration and the parts, because GetOwner and
    // GetScene answer from it. The link is weak since the screen owns the game, and two strong
    // links would keep both alive.
    game->mScreen = screen;
    game->mConfig = THotelConfig::Create(game);
    // An empty factory, or one that returns no part, is passed over.
    for (const TShowcasePartFactory& make : PartFactories())
        if (const boost::shared_ptr<TShowcasePart> part = make ? make() : boost::shared_ptr<TShowcasePart>())
            game->mParts.push_back(part);
    // A loop of its own, so that every part is already in GetParts when the first Start runs.
    for (const boost::shared_ptr<TShowcasePart>& part : game->mParts) part->Start(game);
    return game;
}

boost::shared_ptr<TElevator> TModelShowcaseGame::GetElevator(unsigned index) {
    return index < mElevators.size() ? mElevators[index] : boost::shared_ptr<TElevator>();
}

void TModelShowcaseGame::OnActivated() {
    for (const boost::shared_ptr<TShowcasePart>& part : mParts) part->OnActivated();
}

void TModelShowcaseGame::Update(float dt) {
    // Commands advance first, so the parts see their state for this frame and not the last one.
    mCommands->Update(dt);
    for (const boost::shared_ptr<TShowcasePart>& part : mParts) part->Update(dt);
}

// The first part that takes the click ends the search, so factory order decides between
// overlapping parts.
bool TModelShowcaseGame::OnClick(int x, int y) {
    for (const boost::shared_ptr<TShowcasePart>& part : mParts)
        if (part->OnClick(x, y)) return true;
    return false;
}

void TModelShowcaseGame::OnPointer(int x, int y) {
    for (const boost::shared_ptr<TShowcasePart>& part : mParts) part->OnPointer(x, y);
}

boost::shared_ptr<Kelm::Scene> TModelShowcaseGame::GetScene() const {
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    return screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
}

boost::shared_ptr<Kelm::TGraphNode> TModelShowcaseGame::FindNearestNode(
    float x, float y, const boost::function<bool(const Kelm::TGraphNode&)>& accept) const {
    boost::shared_ptr<Kelm::TGraphNode> nearest;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return nearest;
    const int mask = scene->GetWalkMask();
    float best = std::numeric_limits<float>::max();
    for (const boost::shared_ptr<Kelm::TGraphNode>& node : scene->GetGraphs().front()->GetNodes()) {
        // A node needs at least one bit in common with the walk mask; the filter is asked only
        // after that and never gets an empty node.
        if (!node || (node->groupMask & mask) == 0 || (accept && !accept(*node))) continue;
        // Squared distances rank nodes like real ones without a root: an offset of 3, 4 gives 25
        // and beats 0, 6 with 36. On a tie the earlier node stays.
        const float d = (node->x - x) * (node->x - x) + (node->y - y) * (node->y - y);
        if (d < best) {
            best = d;
            nearest = node;
        }
    }
    return nearest;
}

boost::shared_ptr<Kelm::TGraphNode> TModelShowcaseGame::FindNode(const std::string& name) const {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return boost::shared_ptr<Kelm::TGraphNode>();
    const boost::shared_ptr<Kelm::TGraphNode> node = scene->GetGraphs().front()->FindNode(name);
    // A node that exists but is closed by the walk mask looks the same to the caller as a missing
    // one.
    return node && (node->groupMask & scene->GetWalkMask()) != 0 ? node : boost::shared_ptr<Kelm::TGraphNode>();
}

// ---- The screen ----

boost::shared_ptr<TModelShowcaseScreen> TModelShowcaseScreen::Create(const std::string& scenePath) {
    const boost::shared_ptr<TModelShowcaseScreen> screen(new TModelShowcaseScreen);
    screen->mScenePath = scenePath;
    // The owner has to exist before Init, which is given it.
    screen->mOwner.reset(new TShowcaseOwner);
    screen->Init(screen, screen->mOwner, std::string());
    screen->Resize(0, 0, 1024, 768);
    return screen;
}

TModelShowcaseScreen::~TModelShowcaseScreen() {
    // The parts and figures let go of the scene's clips before the scene goes.
    mGame.reset();
}

void TModelShowcaseScreen::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& /*atlasSets*/) {
    // The showcase's records live in manifests of their own, each read once per run.
    const boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    if (!resources) return;
    for (const ShowcaseResources& entry : kResources) {
        // A group that is already known skips the manifest, so opening the screen again does not
        // read it twice. A manifest that fails costs only its own group; the loop goes on with the
        // others.
        if (!resources->GetGroupList(entry.group) && !resources->LoadManifest(entry.manifest)) {
            std::fprintf(stderr, "ModelShowcase: %s\n", resources->GetErrorText().c_str());
            continue;
        }
        groups.push_back(entry.group);
    }
}

void TModelShowcaseScreen::LoadLayout() {
    TGameBase::LoadLayout();
    // A broken file has told its "Scene:" line; the screen runs on empty.
    mSceneLoaded = mLayoutScene->Load(mScenePath);
    // Clears whatever a failed load may have left behind, so the parts start on an empty scene and
    // not on half of one.
    if (!mSceneLoaded) mLayoutScene->Clear();
    const boost::shared_ptr<TGameBase> self = boost::dynamic_pointer_cast<TGameBase>(GetSelf());
    // Comes after the load because Create reads the configuration from the scene and starts the
    // parts at once.
    mGame = TModelShowcaseGame::Create(self);
}

void TModelShowcaseScreen::OnScreenActivated() {
    TGameBase::OnScreenActivated();
    // The level logic exists only after LoadLayout; until then events stop at the base class.
    if (mGame) mGame->OnActivated();
}

void TModelShowcaseScreen::Update(float dt) {
    TGameBase::Update(dt);
    if (mGame) mGame->Update(dt);
}

void TModelShowcaseScreen::Draw(Kelm::Graphics* g) {
    TGameBase::Draw(g);
    // The particle effects go over everything.
    DrawOverlayLater(1);
}

void TModelShowcaseScreen::MouseDown(int x, int y, int code) {
    TGameBase::MouseDown(x, y, code);
    // Only the left button reaches the parts, and whether one of them took the click makes no
    // difference here.
    if (code == 1 && mGame) mGame->OnClick(x, y);
}

void TModelShowcaseScreen::MouseMove(int x, int y) {
    if (mGame) mGame->OnPointer(x, y);
}

void TModelShowcaseScreen::OnKey(int key) {
    TGameBase::OnKey(key);
    // The flag is set before the pop and not reset, so a second Escape reaching this screen while
    // it is leaving cannot pop the one beneath.
    if (key != kEscapeKey || mLeaving) return;
    const boost::shared_ptr<Kelm::KelmAppBase> app = Kelm::GetApp();
    // PopScreen is not told which screen to remove, so this one must be on top before it is
    // called.
    if (!app || app->GetTopScreen().get() != this) return;
    mLeaving = true;
    app->PopScreen();
}

void RegisterModelShowcase() {
    StandInExtraScreen entry;
    entry.name = "model";
    entry.label = L"Model";
    // Each call makes a new screen with parts of its own; registering loads nothing.
    entry.create = []() { return boost::shared_ptr<Kelm::Widget>(TModelShowcaseScreen::Create(kModelShowcaseScene)); };
    RegisterStandInScreen(entry);
}
