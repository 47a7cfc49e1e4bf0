/*
 * Shows one layout or scene file at a time from a fixed list, over a plain background and with a
 * status line that tells whether it loaded. The first activation loads the first file; Tab or the
 * next button moves on through ShowLayout, and Escape or the back button leaves through GoBack.
 * Each move replaces the whole scene, and Update and Draw pass the frame time and the drawing on
 * to the current one.
 */
#include "game/app/StandInLayoutScreen.h"

#include "engine/graphics/Graphics.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "game/app/StandInResources.h"
#include "game/app/StandInWidgets.h"

using namespace Kelm;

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

// Both buttons keep this screen as their listener, so they are released while its members and
// bases still stand.
StandInLayoutScreen::~StandInLayoutScreen() {
    mBackButton.reset();
    mNextButton.reset();
}

void StandInLayoutScreen::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& /*atlasSets*/) {
    groups.push_back(kGroupLayoutScreen);
}

void StandInLayoutScreen::OnScreenActivated() {
    // Only the first activation loads a file; a later one keeps the scene already shown.
    if (!mScene) ShowLayout(0);
}

void StandInLayoutScreen::ShowLayout(size_t index) {
    // Wraps round the list: with its four entries, moving on from index 3 asks for 4, and 4 % 4 is
    // 0.
    mIndex = index % Layouts().size();
    mScene = Scene::Create();
    // A broken file has said why on stderr; its scene stays empty.
    mScene->Load(Layouts()[mIndex].file);
    SetDirty();
}

bool StandInLayoutScreen::IsLayoutLoaded() const { return mScene && mScene->IsLoaded(); }

void StandInLayoutScreen::Update(float step) {
    if (mScene) mScene->Update(step);
    SetDirty();
}

void StandInLayoutScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    g->SetColor(20, 26, 44);
    g->FillRectViaTransform(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    if (mScene) mScene->Draw(g);
    // The title stays even when loading failed, so the line still names what was tried.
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
    // Set before the pop is asked for, so a repeated call stops at the test above.
    mLeaving = true;
    app->PopScreen();
}
