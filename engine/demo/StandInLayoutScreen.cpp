/*
 * Shows one scene file at a time from a fixed table and steps through the table on Next or Tab.
 * ShowLayout is the single place that swaps layouts: it replaces the scene and its particle
 * manager together, then works out the route for the new scene. Update and Draw pass over a scene
 * or manager that does not exist yet, since both are made only when the screen is first activated.
 * Leaving goes through GoBack for the button and the key alike.
 */
#include "engine/demo/StandInLayoutScreen.h"

#include <cmath>

#include "engine/animation/ParticleManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWidgets.h"

using namespace Kelm;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<StandInLayoutScreen::Layout>& StandInLayoutScreen::Layouts() {
    // One line per layout; later demos add theirs here.
    static const std::vector<Layout> layouts = {
        {L"Pictures, texts, shapes, faders and modifiers", kLayoutDemo},
        {L"A broken layout", kLayoutBroken},
        {L"A button sliding in on key frames, a swoosh, a walk graph", "layouts/AnimatedLayout.xml"},
        {L"Paths read from a scene file", "scenes/Walkers.xml"},
    };
    return layouts;
}

StandInLayoutScreen::StandInLayoutScreen() {
    mBackButton.reset(new ButtonEx(kBackButton, this));
    UseTitleButtonLooks(*mBackButton, 32, 704);
    mBackButton->SetLabel(StandInText(kTextBack));
    mBackButton->SetHoverCursor(ICursorManager::kHandCursor);
    mNextButton.reset(new ButtonEx(kNextButton, this));
    UseTitleButtonLooks(*mNextButton, 864, 704);
    mNextButton->SetLabel(StandInText(kTextContinue));
    mNextButton->SetHoverCursor(ICursorManager::kHandCursor);
    AddWidget(mBackButton.get());
    AddWidget(mNextButton.get());
}

StandInLayoutScreen::~StandInLayoutScreen() {
    mBackButton.reset();
    mNextButton.reset();
}

void StandInLayoutScreen::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& /*atlasSets*/) {
    groups.push_back(kGroupLayoutScreen);
}

void StandInLayoutScreen::OnScreenActivated() {
    // A scene exists even after a failed load, so coming back to this screen keeps the layout that
    // was showing instead of starting over.
    if (!mScene) ShowLayout(0);
}

void StandInLayoutScreen::ShowLayout(size_t index) {
    // The remainder wraps the table: with four layouts, asking for index 4 shows index 0. It also
    // keeps mIndex in range for Draw, which looks up the title unchecked.
    mIndex = index % Layouts().size();
    mScene = Scene::Create();
    // The manager must be there while the file is read: "particle" elements are
    // made only for a scene that has one.
    mParticles.reset(new PFX::pfxParticleManager);
    mScene->SetParticleManager(mParticles);
    // A broken file has said why on stderr; its scene stays empty.
    mScene->Load(Layouts()[mIndex].file);
    // Has to follow the creation of the scene, which FindRoute uses without a null check.
    FindRoute();
    SetDirty();
}

void StandInLayoutScreen::FindRoute() {
    // Cleared before the early return, so a layout without graphs does not keep the route of the
    // one before.
    mRoute.clear();
    if (mScene->GetGraphs().empty()) return;
    const NavigationGraph& graph = *mScene->GetGraphs().front();
    const TGraphNodeList doors = graph.FindNodesByName("Door", -1);
    const TGraphNodeList exits = graph.FindNodesByName("Exit", -1);
    // The cheapest route to any of the exits.
    float best = -1.0f;
    for (const boost::shared_ptr<TGraphNode>& exit : exits) {
        if (doors.empty()) break;
        // Routes start at the first "Door" node only; further doors are ignored.
        const TGraphNodeList route = graph.FindPath(doors.front(), exit, -1);
        float length = 0.0f;
        // Sums the straight distances between neighbouring nodes: (0, 0), (3, 4), (3, 10) gives 5
        // + 6 = 11. A route of one node has length 0.
        for (size_t i = 1; i < route.size(); ++i)
            length += std::hypot(route[i]->x - route[i - 1]->x, route[i]->y - route[i - 1]->y);
        // A negative best means that no route has been found yet. Empty routes are skipped, and of
        // two equally long ones the earlier exit wins.
        if (!route.empty() && (best < 0.0f || length < best)) {
            best = length;
            mRoute = route;
        }
    }
}

void StandInLayoutScreen::DrawGraph(Graphics* g) const {
    if (!mScene || mScene->GetGraphs().empty()) return;
    g->SetColor(120, 200, 255);
    for (const boost::shared_ptr<TGraphNode>& node : mScene->GetGraphs().front()->GetNodes())
        g->DrawRect(node->x - 5.0f, node->y - 5.0f, 10.0f, 10.0f);
    g->SetColor(255, 210, 80);
    // Starting at 1 pairs each node with the one before it, so an empty or one-node route draws no
    // line.
    for (size_t i = 1; i < mRoute.size(); ++i)
        g->DrawLine(static_cast<int>(mRoute[i - 1]->x), static_cast<int>(mRoute[i - 1]->y),
                    static_cast<int>(mRoute[i]->x), static_cast<int>(mRoute[i]->y));
}

bool StandInLayoutScreen::IsLayoutLoaded() const { return mScene && mScene->IsLoaded(); }

void StandInLayoutScreen::Update(float step) {
    if (mScene) mScene->Update(step);
    if (mParticles) mParticles->Update(step);
    SetDirty();
}

void StandInLayoutScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    g->SetColor(20, 26, 44);
    g->FillRectViaTransform(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    // The order sets what covers what: scene, then particles, then the graph, with the title last
    // so that it stays readable.
    if (mScene) mScene->Draw(g);
    if (mParticles) mParticles->Render(g);
    DrawGraph(g);
    const std::wstring status = std::wstring(Layouts()[mIndex].title) + (IsLayoutLoaded() ? L"" : L" (failed)");
    DrawText(g, status, GetWidth() * 0.5f, 740.0f, Graphics::kAlignCenter, Color(255, 240, 200));
}

void StandInLayoutScreen::KeyDown(int key) {
    if (key == kEscapeKey)
        GoBack();
    else if (key == kTabKey)
        ShowLayout(mIndex + 1);
    else
        Widget::KeyDown(key);
}

void StandInLayoutScreen::ButtonPress(int /*id*/, int /*button*/, int /*clicks*/) { PlayClickSound(); }

void StandInLayoutScreen::ButtonDepress(int id, int /*button*/) {
    if (id == kBackButton)
        GoBack();
    else if (id == kNextButton)
        ShowLayout(mIndex + 1);
}

void StandInLayoutScreen::GoBack() {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    // A second Escape before the pop has happened must not pop the screen below.
    if (mLeaving || !app || app->GetTopScreen().get() != this) return;
    mLeaving = true;
    app->PopScreen();
}
