#include "engine/demo/StandInAdventureScreen.h"

#include <algorithm>

#include <boost/bind/bind.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/LocationNotebook.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleManager.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWidgets.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/widgets/HintPopup.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/WidgetManager.h"

using namespace Kelm;

const char* const StandInAdventureScreen::kLocation = "Courtyard";

namespace {

const char* const kLightPath = "_root.LampLight";
const char* const kSprayPath = "_root.Spray";
const char* const kGlowPath = "_root.WindowGlow";
const char* const kDoorPath = "_root.Door";
const char* const kDoorOpenPath = "_root.DoorOpen";
const char* const kInventoryPath = "_root.Inventory";

// An item whose left click runs the screen's handler.
class ClickableItem : public Item {
public:
    using Item::Item;
    void OnLeftDown() override {
        Item::OnLeftDown();
        if (onClick) onClick();
    }
    boost::function<void()> onClick;
};

const Color kPanelBack(30, 36, 66);
const Color kPanelEdge(255, 220, 140);

}  // namespace

StandInAdventureScreen::StandInAdventureScreen() : mHint(new HintPopup) {
    mHint->SetFadeTime(0.2f);
    mBackButton.reset(new ButtonEx(kBackButton, this));
    UseTitleButtonLooks(*mBackButton, 32, 704);
    mBackButton->SetLabel(StandInText(kTextBack));
    mBackButton->SetHoverCursor(ICursorManager::kHandCursor);
    AddWidget(mBackButton.get());
}

StandInAdventureScreen::~StandInAdventureScreen() {
    // The objects and the game take their buttons out of the widget manager.
    mObjects.clear();
    mHeld.reset();
    mLock.reset();
    mKey.reset();
    if (mInventory) mInventory->Clear();
    mInventory.reset();
    if (mScene) mScene->SetGameLogic(nullptr);
    if (mGame) RemoveWidget(mGame.get());
    mGame.reset();
    mBackButton.reset();
}

void StandInAdventureScreen::GetResourceGroups(std::vector<std::string>& groups,
                                               std::vector<std::string>& /*atlasSets*/) {
    groups.push_back(kGroupAdventureScreen);
}

void StandInAdventureScreen::OnScreenActivated() {
    if (mGame) return;
    Build();
    MarkDiscovered();
}

void StandInAdventureScreen::Build() {
    mScene = Scene::Create();
    mParticles.reset(new PFX::pfxParticleManager);
    mScene->SetParticleManager(mParticles);
    // A broken file has said why on stderr; the objects then find no clips.
    mScene->Load(kAdventureScene);

    // Hints are measured in the font they are drawn with.
    if (HintPopup::GetHintFont() == nullptr) HintPopup::SetHintFont(StandInFont());
    mGame = TakeUseGamesBase::Create();
    mGame->SetCurrentScene(mScene.get());
    mGame->SetHintPopup(mHint);
    mGame->SetParticleManager(mParticles);
    mGame->SetButtonFont(StandInFont());
    mGame->SetWidgetManager(GetWidgetManager());
    mScene->SetGameLogic(mGame.get());
    // A child of the screen: it is updated with it, and the buttons it adds to
    // the widget manager leave with the screen.
    AddWidget(mGame.get());

    GamesBase* game = mGame.get();
    const boost::shared_ptr<ActiveObject> lamp = AddObject("Lamp", kImageAdventureLamp, kTextAdventureLamp);
    mLightOn = boost::bind(&GamesBase::mEnableImageA, game, std::string(kLightPath), true);
    mLightOff = boost::bind(&GamesBase::mEnableImageA, game, std::string(kLightPath), false);
    lamp->SetClickHandler([this](ActiveObject&) {
        mLampLit = !mLampLit;
        (mLampLit ? mLightOn : mLightOff)();
    });

    const boost::shared_ptr<ActiveObject> chest = AddObject("Chest", kImageAdventureChest, kTextAdventureChest);
    chest->SetClickHintTextId(kTextAdventureChestHint);

    const boost::shared_ptr<ActiveObject> fountain =
        AddObject("Fountain", kImageAdventureFountain, kTextAdventureFountain);
    const boost::function<bool()> fire = boost::bind(&GamesBase::mFireParticle, game, std::string(kSprayPath));
    fountain->SetClickHandler([fire](ActiveObject&) { fire(); });

    const boost::shared_ptr<ActiveObject> window = AddObject("Window", kImageAdventureWindow, kTextAdventureWindow);
    const boost::function<boost::shared_ptr<TFaderInf>()> pulse =
        boost::bind(&GamesBase::mStartFaderA, game, std::string(kGlowPath), 0.0f, true);
    window->SetClickHandler([pulse](ActiveObject&) { pulse(); });

    BuildKeyAndLock();
}

void StandInAdventureScreen::BuildKeyAndLock() {
    // New items are made in the current sub-game's scene.
    const boost::shared_ptr<TakeUseGamesBase::sSubGame> sub(new TakeUseGamesBase::sSubGame);
    sub->scene = mScene;
    mGame->SetCurrentSubGame(sub);
    mInventory = Inventory::Create();
    if (const boost::shared_ptr<Clip> strip = mScene->GetObject(kInventoryPath)) strip->SetContentDerived(mInventory);
    mGame->SetInventory(mInventory);

    const boost::shared_ptr<ClickableItem> key(new ClickableItem("Key", "_root", mScene, kImageAdventureKey,
                                                                 kImageAdventureKey, kImageAdventureKey, kSoundClick,
                                                                 kSoundClick));
    key->SetSelfPointer(key);
    key->SetOwner(mGame.get());
    key->SetHoverTextId(kTextAdventureKey);
    key->onClick = [this] { ClickKey(); };
    mKey = key;
    mGame->AddObject(mKey, true);
    mKey->SetState(Item::kInScene);
    mKey->CreateWidget(false);

    mLock = ItemSlot::Create("Lock", "_root", mScene, mGame.get());
    if (const boost::shared_ptr<Clip> clip = mLock->GetClip()) {
        const KelmVector2 at = clip->GetWorldMatrix().GetTranslation();
        mLock->MoveTo(at.x, at.y);
    }
    mLock->SetWidgetSize(40, 40, false);
    mLock->SetHoverTextId(kTextAdventureLock);
    mLockAccepts.reset(new ItemNameCondition("Key"));
    mLock->SetAcceptCondition(mLockAccepts);
    mLock->SetDoneCondition(mLockAccepts);
    mLock->SetDoneHandler([this](ItemSlot&, boost::shared_ptr<Item>&, bool on) {
        if (!on) return;
        mDoorOpen = true;
        mGame->mEnableImageA(kDoorPath, false);
        mGame->mEnableImageA(kDoorOpenPath, true);
        mLock->mLockSlot(true);
    });
    mLock->SetClickHandler([this](ActiveObject&) { ClickLock(); });
}

void StandInAdventureScreen::ClickKey() {
    if (!mKey) return;
    if (mKey->GetState() == Item::kInScene && !mHeld) {
        boost::shared_ptr<Item> key = mKey;
        mInventory->AddItemDirect(key);
    } else if (mKey->GetState() == Item::kInInventory && !mHeld) {
        mHeld = mInventory->TakeItem(mKey->GetTableIndex());
        if (mHeld) mHeld->SetState(Item::kOnCursor);
        FollowMouse();
    }
}

void StandInAdventureScreen::ClickLock() {
    if (!mHeld || mLock->IsLocked()) return;
    // Only the key goes in; anything else stays on the cursor.
    if (!mLockAccepts->Test(mHeld)) return;
    boost::shared_ptr<Item> held = mHeld;
    if (mLock->Use(held) == kUseDone) mHeld.reset();
}

void StandInAdventureScreen::FollowMouse() {
    WidgetManager* m = GetWidgetManager();
    if (mHeld && m)
        mHeld->MoveWithEffects(static_cast<float>(m->GetLastMouseX()), static_cast<float>(m->GetLastMouseY()));
}

boost::shared_ptr<ActiveObject> StandInAdventureScreen::AddObject(const char* name, const char* image,
                                                                  const char* hover) {
    const boost::shared_ptr<ActiveObject> object = ActiveObject::Create(name, "_root", mScene, mGame.get());
    // The object stands where its clip is.
    if (const boost::shared_ptr<Clip> clip = object->GetClip()) {
        const KelmVector2 at = clip->GetWorldMatrix().GetTranslation();
        object->MoveTo(at.x, at.y);
    }
    object->SetHoverTextId(hover);
    object->SetClickSound(kSoundClick);
    // The picture's opaque pixels are the mouse area.
    object->SetWidgetImage(image, false);
    mObjects.push_back(object);
    return object;
}

ActiveObject* StandInAdventureScreen::GetObject(const std::string& name) const {
    for (const boost::shared_ptr<ActiveObject>& object : mObjects)
        if (object->GetName() == name) return object.get();
    return nullptr;
}

void StandInAdventureScreen::MarkDiscovered() {
    const boost::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile();
    if (!profile) return;
    profile->SetBool(std::string(LocationNotebook::kDiscoveredKey) + kLocation, true);
    // Saving reloads the notebook; a failed save still shows the discovery.
    if (!SaveCurrentProfile())
        if (const boost::shared_ptr<KelmAppBase> app = GetApp())
            if (LocationNotebook* notebook = app->GetNotebook()) notebook->LoadFromProfile();
}

void StandInAdventureScreen::Update(float step) {
    if (mScene) mScene->Update(step);
    FollowMouse();
    if (mParticles) mParticles->Update(step);
    SetDirty();
}

void StandInAdventureScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    g->SetColor(20, 26, 44);
    g->FillRectViaTransform(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    if (mScene) mScene->Draw(g);
    if (mParticles) mParticles->Render(g);
    if (mHeld) mHeld->DrawObject(g);
    if (mHint->IsShown() && mHint->NotExpired()) DrawOverlayLater(1);
}

void StandInAdventureScreen::DrawOverlay(Graphics* g) {
    if (!mGame) return;
    const float w = mHint->GetBoxWidth() + 12.0f, h = mHint->GetBoxHeight() + 8.0f;
    float x = 0.0f, y = 0.0f;
    // The popup is shared: a hover text shows by the mouse, a comment in the panel.
    bool hover = false;
    for (const boost::shared_ptr<ActiveObject>& object : mObjects)
        hover = hover || object->GetHoverTextId() == mHint->GetTextId();
    if (!hover) {
        const GamesBase::PanelRect& panel = mGame->GetHintPanelRect();
        x = panel.x + (panel.width - w) * 0.5f;
        y = panel.y + 8.0f;
    } else if (WidgetManager* m = GetWidgetManager()) {
        x = std::min(static_cast<float>(m->GetLastMouseX()) + 18.0f, GetWidth() - w);
        y = std::min(static_cast<float>(m->GetLastMouseY()) + 22.0f, GetHeight() - h);
    }
    DrawHintBox(g, *mHint, StandInFont(), x, y, kPanelBack, kPanelEdge, Color(255, 250, 235));
}

void StandInAdventureScreen::KeyDown(int key) {
    if (key == kEscapeKey) GoBack();
    else Widget::KeyDown(key);
}

void StandInAdventureScreen::ButtonPress(int /*id*/, int /*button*/, int /*clicks*/) { PlayClickSound(); }

void StandInAdventureScreen::ButtonDepress(int id, int /*button*/) {
    if (id == kBackButton) GoBack();
}

void StandInAdventureScreen::GoBack() {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    if (mLeaving || !app || app->GetTopScreen().get() != this) return;
    mLeaving = true;
    app->PopScreen();
}
