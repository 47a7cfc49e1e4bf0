#include "engine/demo/StandInAdventureScreen.h"

#include <algorithm>

#include <boost/bind/bind.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/LocationNotebook.h"
#include "engine/adventure/MinigamePointer.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleManager.h"
#include "engine/core/Services.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWidgets.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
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
const char* const kFindsPath = "_root.Finds";
const char* const kPointerPath = "_root.DoorPointer";

// The game of the courtyard: the buttons of its objects report to it, and a
// press on an item's button goes on to the screen.
class CourtyardGame : public TakeUseGamesBase {
public:
    static boost::shared_ptr<CourtyardGame> Create() {
        boost::shared_ptr<CourtyardGame> game(new CourtyardGame);
        InitSelf(game);
        return game;
    }
    using TakeUseGamesBase::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override {
        TakeUseGamesBase::ButtonPress(id, button, clicks);
        if (button != kLeftButton || !onItemPressed) return;
        if (Item* item = dynamic_cast<Item*>(BaseObject::GetFromTable(id - BaseObject::kWidgetIdBase)))
            onItemPressed(*item);
    }
    boost::function<void(Item&)> onItemPressed;
};

// The hints of the key's two steps, in the order the Hint button asks them.
enum HintIndex { kHintPickKey = 0, kHintUseKey = 1 };

// The Hint button's right edge (clear of the strip); the strip's depth that
// takes a held item back; how long the finished list stays before it closes.
const int kHintButtonRight = 1024 - 12;
const float kStripHeight = 64.0f;
const float kFindsCloseDelay = 2.0f;
// The key's picture is centred on it: this much to the left, its tip is in the lock.
const float kKeyInLock = -14.0f;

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
    mHintButton.reset(new ButtonEx(kHintButton, this));
    UseTitleButtonLooks(*mHintButton, 0, 704);
    mHintButton->Move(static_cast<float>(kHintButtonRight - mHintButton->GetWidth()), 704.0f);
    mHintButton->SetLabel(StandInText(kTextAdventureHint));
    mHintButton->SetHoverCursor(ICursorManager::kHandCursor);
    AddWidget(mHintButton.get());
}

StandInAdventureScreen::~StandInAdventureScreen() {
    // The objects and the game take their buttons out of the widget manager.
    mPointer.reset();
    mPointerObject.reset();
    mObjects.clear();
    mHeld.reset();
    mLock.reset();
    if (mInventory) mInventory->Clear();
    mInventory.reset();
    if (mScene) mScene->SetGameLogic(nullptr);
    if (mGame) RemoveWidget(mGame.get());
    mGame.reset();
    // The class-wide settings name this screen's picture, font and texts.
    HiddenObjectsList::SetStrikeImage(boost::shared_ptr<Image>());
    HiddenObjectsList::SetListFont(nullptr);
    MinigamePointer::sHintTextId.clear();
    MinigamePointer::sHoverCursor = -1;
    mHintButton.reset();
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
    PrepareTakeAndUse();
    // A broken file has said why on stderr; the objects then find no clips.
    mScene->Load(kAdventureScene);
    if (const boost::shared_ptr<Clip> strip = mScene->GetObject(kInventoryPath)) strip->SetContentDerived(mInventory);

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

    BuildLock();
    BuildFinds();
    BuildPointer();
    BuildHints();
}

void StandInAdventureScreen::PrepareTakeAndUse() {
    // Hints are measured in the font they are drawn with.
    if (HintPopup::GetHintFont() == nullptr) HintPopup::SetHintFont(StandInFont());
    const boost::shared_ptr<CourtyardGame> game = CourtyardGame::Create();
    game->onItemPressed = [this](Item& item) { ClickItem(item); };
    mGame = game;
    mGame->SetCurrentScene(mScene.get());
    mGame->SetHintPopup(mHint);
    mGame->SetParticleManager(mParticles);
    mGame->SetButtonFont(StandInFont());
    mGame->SetWidgetManager(GetWidgetManager());
    // New items are made in the current sub-game's scene.
    const boost::shared_ptr<TakeUseGamesBase::sSubGame> sub(new TakeUseGamesBase::sSubGame);
    sub->scene = mScene;
    mGame->SetCurrentSubGame(sub);
    mInventory = Inventory::Create();
    mGame->SetInventory(mInventory);
    mScene->SetGameLogic(mGame.get());
    // A child of the screen: it is updated with it, and the buttons it adds to
    // the widget manager leave with the screen.
    AddWidget(mGame.get());
}

void StandInAdventureScreen::BuildLock() {
    mLock = ItemSlot::Create("Lock", "_root", mScene, mGame.get());
    // Its clip draws it, and so the key it holds, sitting in the lock.
    mGame->PlaceAtSceneClip(mLock);
    mLock->SetCarryItem(true);
    mLock->SetOffset(kKeyInLock, 0.0f);
    mLock->SetWidgetSize(40, 40, false);
    mLock->SetHoverTextId(kTextAdventureLock);
    // Only the key goes in: anything else is refused and stays on the cursor.
    mLockAccepts.reset(new ItemNameCondition("Key"));
    mLock->SetAcceptCondition(mLockAccepts);
    mLock->SetDoneCondition(mLockAccepts);
    mLock->SetDoneHandler([this](ItemSlot&, boost::shared_ptr<Item>&, bool on) {
        if (on) OpenDoor();
    });
    mLock->SetClickHandler([this](ActiveObject&) { ClickLock(); });
}

void StandInAdventureScreen::BuildFinds() {
    // The first "HoItem" made the game's active list; it is shown in the corner.
    const boost::shared_ptr<HiddenObjectsList> finds = mGame->GetActiveHoList();
    if (!finds) return;
    HiddenObjectsList::SetListFont(StandInFont());
    if (const boost::shared_ptr<ResourceManager> resources = GetResourceManager())
        HiddenObjectsList::SetStrikeImage(resources->GetImage(kImageAdventureStrike));
    finds->SetColours(Color(255, 240, 200), Color(150, 150, 150));
    finds->SetUseDoneColour(true);
    finds->SetStrike(true, 4);
    if (const boost::shared_ptr<Clip> corner = mScene->GetObject(kFindsPath)) corner->SetContentDerived(finds);
    finds->Activate();
}

void StandInAdventureScreen::BuildPointer() {
    const boost::shared_ptr<ActiveObject> doorway = ActiveObject::Create("Doorway", "_root", mScene, mGame.get());
    if (const boost::shared_ptr<Clip> clip = doorway->GetClip()) {
        const KelmVector2 at = clip->GetWorldMatrix().GetTranslation();
        doorway->MoveTo(at.x, at.y);
    }
    doorway->SetWidgetSize(76, 150, false);
    doorway->SetHoverTextId(kTextAdventureDoorway);
    doorway->SetClickSound(kSoundClick);
    doorway->mSetActive(false);  // until the door opens
    mObjects.push_back(doorway);

    // The pointer's picture is a scene image; its button lies over it.
    const boost::shared_ptr<Clip> clip = mScene->GetObject(kPointerPath);
    mPointerObject = ActiveObject::Create("DoorPointer", "_root", mScene, mGame.get());
    if (clip) {
        const KelmVector2 at = clip->GetWorldMatrix().GetTranslation();
        mPointerObject->MoveTo(at.x, at.y);
    }
    mPointerObject->SetWidgetImage(kImageAdventurePointer, false);
    mPointerObject->SetClickSound(kSoundClick);

    // Both the doorway and the pointer comment on what lies beyond.
    MinigamePointer::sHintTextId = kTextAdventureDoorwayHint;
    MinigamePointer::sHoverCursor = ICursorManager::kHandCursor;
    mPointer.reset(new MinigamePointer);
    mPointer->SetOwner(mGame);
    mPointer->SetScene(mScene);
    mPointer->SetImageName(kPointerPath);
    mPointer->SetPointerClip(clip);
    mPointer->SetPointerObject(mPointerObject);
    mPointer->SetTargetObject(doorway);
    mPointer->mMinigamePointerEnable(false);  // hidden, and its button idle, until the door opens
}

void StandInAdventureScreen::BuildHints() {
    const boost::weak_ptr<TakeUseGamesBase> owner = mGame;
    const boost::shared_ptr<TakeUseGamesBase::cPickHint> pick(new TakeUseGamesBase::cPickHint);
    pick->objectName = "Key";
    const boost::shared_ptr<TakeUseGamesBase::cUseHint> use(new TakeUseGamesBase::cUseHint);
    use->itemName = "Key";
    use->targetName = "Lock";
    // The key must be picked before it can be used.
    use->condition.condition.reset(new TakeUseGamesBase::RequiredHint(kHintPickKey));
    const boost::shared_ptr<TakeUseGamesBase::cHintBase> hints[] = {pick, use};
    for (int i = 0; i < 2; ++i) {
        hints[i]->index = i;
        hints[i]->owner = owner;
        hints[i]->scene = mScene;
        hints[i]->SetCount(1);
        mGame->GetHints().push_back(hints[i]);
    }
}

bool StandInAdventureScreen::ShowNextHint() {
    if (!mGame) return false;
    for (const boost::shared_ptr<TakeUseGamesBase::cHintBase>& hint : mGame->GetHints())
        if (hint->Show()) return true;
    return false;
}

void StandInAdventureScreen::OpenDoor() {
    mDoorOpen = true;
    mGame->mEnableImageA(kDoorPath, false);
    mGame->mEnableImageA(kDoorOpenPath, true);
    mLock->mLockSlot(true);
    // The doorway's arrows are bound before it takes the mouse.
    mPointer->mMinigamePointerEnable(true);
    if (ActiveObject* doorway = GetObject("Doorway")) doorway->mSetActive(true);
}

boost::shared_ptr<Item> StandInAdventureScreen::ShareItem(const Item* item) const {
    // The scene's own items are shared by its sub-game's container.
    if (item && mGame && mGame->GetCurrentSubGame() && mGame->GetCurrentSubGame()->container)
        for (const boost::shared_ptr<BaseObject>& object : mGame->GetCurrentSubGame()->container->GetObjects())
            if (object.get() == item) return boost::static_pointer_cast<Item>(object);
    return boost::shared_ptr<Item>();
}

void StandInAdventureScreen::ClickItem(Item& item) {
    if (Find(item)) return;
    boost::shared_ptr<Item> shared = ShareItem(&item);
    if (!shared) return;
    if (item.GetState() == Item::kInScene && !mHeld) {
        if (!mInventory->AddItemDirect(shared)) return;
        for (const boost::shared_ptr<TakeUseGamesBase::cHintBase>& hint : mGame->GetHints()) hint->OnPick(item.GetName());
    } else if (item.GetState() == Item::kInInventory) {
        // A click on the strip with a full hand puts the held item back.
        if (mHeld) {
            PutBack();
            return;
        }
        mHeld = mInventory->TakeItem(item.GetTableIndex());
        if (!mHeld) return;
        // Clicks go through it to what lies below.
        mHeld->SetInTransit(true);
        FollowMouse();
    }
}

bool StandInAdventureScreen::Find(Item& item) {
    const boost::shared_ptr<HiddenObjectsList> finds = mGame->GetActiveHoList();
    if (!finds || !finds->IsActive() || item.GetState() != Item::kInScene) return false;
    // A hidden object's type is the text id of its kind in the list.
    if (!finds->MarkFound(item.GetType())) return false;
    item.mSetActive(false);
    item.SetHidden(true);
    mGame->PlaySound(item.GetGatherSound().c_str(), 0, 1.0, 0, 0.0f, 0);
    for (const sHiddenType& entry : finds->GetEntries())
        if (!entry.IsComplete()) return true;
    // All found: the last stroke stays a moment before the list closes.
    const boost::weak_ptr<HiddenObjectsList> weak = finds;
    mGame->AddPendingCommand(
        [weak] {
            if (const boost::shared_ptr<HiddenObjectsList> list = weak.lock()) list->Finish(true);
        },
        0.0f, kFindsCloseDelay);
    return true;
}

void StandInAdventureScreen::ClickLock() {
    if (!mHeld || mLock->IsLocked()) return;
    boost::shared_ptr<Item> held = mHeld;
    // The lock refuses anything but the key, which then stays on the cursor.
    if (mLock->Use(held) != kUseDone) return;
    const std::string name = mHeld->GetName();
    mHeld->SetInTransit(false);
    mHeld.reset();
    for (const boost::shared_ptr<TakeUseGamesBase::cHintBase>& hint : mGame->GetHints()) hint->OnUse(name, "Lock");
}

void StandInAdventureScreen::PutBack() {
    boost::shared_ptr<Item> held = mHeld;
    if (held && mInventory->AddItemDirect(held)) mHeld.reset();
}

void StandInAdventureScreen::OnMouseDown(int x, int y, int button, int clicks) {
    Widget::OnMouseDown(x, y, button, clicks);
    if (!mHeld || !mInventory) return;
    const float dx = static_cast<float>(x) - mInventory->GetX(), dy = static_cast<float>(y) - mInventory->GetY();
    const bool onStrip =
        dx >= 0.0f && dx < Inventory::kCellCount * mInventory->GetCellWidth() && dy >= 0.0f && dy < kStripHeight;
    if (button == kRightButton || (button == kLeftButton && onStrip)) PutBack();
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

Item* StandInAdventureScreen::GetItem(const std::string& name) const {
    if (!mGame || !mGame->GetCurrentSubGame() || !mGame->GetCurrentSubGame()->container) return nullptr;
    for (const boost::shared_ptr<BaseObject>& object : mGame->GetCurrentSubGame()->container->GetObjects())
        if (object->GetName() == name) return dynamic_cast<Item*>(object.get());
    return nullptr;
}

HiddenObjectsList* StandInAdventureScreen::GetFinds() const {
    return mGame ? mGame->GetActiveHoList().get() : nullptr;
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
    // The popup is shared: a comment shows in the panel, a hover text by the mouse.
    const std::string& id = mHint->GetTextId();
    if (id == kTextAdventureChestHint || id == kTextAdventureDoorwayHint) {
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
    else if (id == kHintButton) ShowNextHint();
}

void StandInAdventureScreen::GoBack() {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    if (mLeaving || !app || app->GetTopScreen().get() != this) return;
    mLeaving = true;
    app->PopScreen();
}
