/*
 * Draws a centred grid of tiles with walking markers over a backdrop, and leaves when Back is
 * released or Escape is pressed. Update steps the walkers and the effects; Draw paints from back
 * to front and asks for an overlay pass only while an effect is alive. A button press gives sound
 * and smoke, and the release does the actual leaving, through the same GoBack as the key.
 */
#include "engine/demo/StandInGameScreen.h"

#include "engine/graphics/Graphics.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWalkers.h"
#include "engine/demo/StandInWidgets.h"

using namespace Kelm;

namespace {

const int kTileColumns = 4;
const float kTileSize = 128.0f;
const float kTileGap = 8.0f;

}  // namespace

StandInGameScreen::StandInGameScreen() : mWalkers(new StandInWalkers) {
    mBackButton.reset(new ButtonEx(kBackButton, this));
    UseTitleButtonLooks(*mBackButton, 32, 704);
    mBackButton->SetLabel(StandInText(kTextBack));
    mBackButton->SetHoverCursor(ICursorManager::kHandCursor);
    AddWidget(mBackButton.get());
}

StandInGameScreen::~StandInGameScreen() { mBackButton.reset(); }

void StandInGameScreen::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& /*atlasSets*/) {
    groups.push_back(kGroupGameScreen);
}

void StandInGameScreen::OnScreenActivated() { PlayMusicSet(kMusicSetGame); }

void StandInGameScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    DrawImageStretched(g, kImageGameBackdrop, 0.0f, 0.0f, w, h);
    // Four tiles and three gaps: 4 * 128 + 3 * 8 = 536, the side of the square that is centred
    // below.
    const float side = kTileColumns * kTileSize + (kTileColumns - 1) * kTileGap;
    const float left = (w - side) * 0.5f, top = (h - side) * 0.5f;
    for (int n = 0; n < kGameTileCount; ++n) {
        // Tile n = 5 lands in column 1, row 1, so 136 right of and below the first tile. Ids count
        // from 1, hence n + 1 in the call.
        const float x = left + static_cast<float>(n % kTileColumns) * (kTileSize + kTileGap);
        const float y = top + static_cast<float>(n / kTileColumns) * (kTileSize + kTileGap);
        DrawImageStretched(g, GameTileId(n + 1).c_str(), x, y, kTileSize, kTileSize);
    }
    // Set on each draw, so the walkers stay centred when the screen's size changes.
    mWalkers->SetOrigin(w * 0.5f, h * 0.5f);
    mWalkers->Draw(g);
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    DrawText(g, app ? app->GetTitle() : std::wstring(), w * 0.5f, top - 30.0f, Graphics::kAlignCenter,
             Color(255, 255, 255), 2.0f);
    if (mEffects.IsRunning()) DrawOverlayLater(1);
}

void StandInGameScreen::Update(float step) {
    Widget::Update(step);
    mWalkers->Update(step);
    mEffects.Update(step);
}

void StandInGameScreen::DrawOverlay(Graphics* g) { mEffects.Draw(g); }

void StandInGameScreen::KeyDown(int key) {
    if (key == kEscapeKey)
        GoBack();
    else
        Widget::KeyDown(key);
}

void StandInGameScreen::ButtonPress(int /*id*/, int /*button*/, int /*clicks*/) {
    PlayClickSound();
    mEffects.FireAtPointer(*this, kParticleSmoke);
}

void StandInGameScreen::ButtonDepress(int id, int /*button*/) {
    if (id == kBackButton) GoBack();
}

void StandInGameScreen::GoBack() {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    // A second Escape before the pop has happened must not pop the screen below.
    if (mLeaving || !app || app->GetTopScreen().get() != this) return;
    // Nothing clears this flag again, so one instance pops itself at most once.
    mLeaving = true;
    app->PopScreen();
}
