#pragma once
// The adventure demo: a courtyard scene (properties/demo/Adventure.xml) run by
// a scene game logic, with an active object over each of its four things. Each
// shows a hover popup and clicks when pressed; the lamp switches its light
// through a bound "GamesBase::mEnableImageA", the chest comments in the hint
// panel (a second click, or a click on the panel, closes it), the fountain
// fires its sparks ("GamesBase::mFireParticle") and the window's glow starts
// pulsing ("GamesBase::mStartFaderA"). Opening it marks the courtyard
// discovered in the current player's notebook.
//
// The take-and-use part: the key and the stone are the scene file's "item"
// elements. A click picks one into the inventory strip, a second takes it onto
// the cursor, a click on the strip (or a right click) puts it back. The door's
// lock takes only the key (the stone stays on the cursor), opens the door and
// switches on the minigame pointer, which slides in and bobs over the doorway.
// The coins and the cup are hidden objects ("HoItem"): a click finds one, and
// their list in the corner counts up and strikes out a finished kind. Hint
// shows the next step's particle trail. Back or Escape return.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

namespace Kelm {
class ActiveObject;
class HiddenObjectsList;
class HintPopup;
class Inventory;
class Item;
class ItemCondition;
class ItemSlot;
class MinigamePointer;
class Scene;
class TakeUseGamesBase;
}  // namespace Kelm

namespace PFX {
class pfxParticleManager;
}

class StandInAdventureScreen : public Kelm::Widget, public Kelm::ButtonListener {
public:
    enum ControlId { kBackButton = 1, kHintButton = 2 };
    static const int kEscapeKey = 27;
    // The notebook's name of the courtyard.
    static const char* const kLocation;

    StandInAdventureScreen();
    ~StandInAdventureScreen() override;

    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The first time on top: the scene, its game and objects; the courtyard
    // becomes discovered.
    void OnScreenActivated() override;
    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;
    // The hint: in the panel at the top, or the hover popup by the mouse.
    void DrawOverlay(Kelm::Graphics* g) override;
    void KeyDown(int key) override;
    // With an item on the cursor: a left click on the strip or a right click puts it back.
    void OnMouseDown(int x, int y, int button, int clicks) override;

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;

    const boost::shared_ptr<Kelm::Scene>& GetScene() const { return mScene; }
    const boost::shared_ptr<Kelm::TakeUseGamesBase>& GetGame() const { return mGame; }
    // The active object of that name ("Lamp", "Chest", "Fountain", "Window", "Doorway"); null for none.
    Kelm::ActiveObject* GetObject(const std::string& name) const;
    bool IsLampLit() const { return mLampLit; }
    // The scene's item of that name ("Key", "Stone", "Coin1", "Cup"); null for none.
    Kelm::Item* GetItem(const std::string& name) const;
    Kelm::Item* GetKey() const { return GetItem("Key"); }
    Kelm::ItemSlot* GetLock() const { return mLock.get(); }
    const boost::shared_ptr<Kelm::Inventory>& GetInventory() const { return mInventory; }
    // The item on the cursor; null for none.
    Kelm::Item* GetHeldItem() const { return mHeld.get(); }
    bool IsDoorOpen() const { return mDoorOpen; }
    // The hidden-objects list of the coins and the cup; null when the scene made none.
    Kelm::HiddenObjectsList* GetFinds() const;
    Kelm::MinigamePointer* GetPointer() const { return mPointer.get(); }
    Kelm::ActiveObject* GetPointerObject() const { return mPointerObject.get(); }
    Kelm::ButtonEx* GetHintButton() const { return mHintButton.get(); }
    // The first hint that shows its trail; false when none is left.
    bool ShowNextHint();

private:
    void Build();
    boost::shared_ptr<Kelm::ActiveObject> AddObject(const char* name, const char* image, const char* hover);
    // Before the scene is read: the game its "item" and "HoItem" elements hand over to.
    void PrepareTakeAndUse();
    void BuildLock();
    void BuildFinds();
    void BuildPointer();
    void BuildHints();
    void OpenDoor();
    boost::shared_ptr<Kelm::Item> ShareItem(const Kelm::Item* item) const;
    // A press on an item of the scene or the strip.
    void ClickItem(Kelm::Item& item);
    bool Find(Kelm::Item& item);
    void ClickLock();
    void PutBack();
    // The held item hangs at the mouse.
    void FollowMouse();
    void MarkDiscovered();
    void GoBack();

    boost::shared_ptr<Kelm::ButtonEx> mBackButton;
    boost::shared_ptr<Kelm::ButtonEx> mHintButton;
    boost::shared_ptr<Kelm::Scene> mScene;
    boost::shared_ptr<PFX::pfxParticleManager> mParticles;
    boost::shared_ptr<Kelm::HintPopup> mHint;
    boost::shared_ptr<Kelm::TakeUseGamesBase> mGame;
    std::vector<boost::shared_ptr<Kelm::ActiveObject>> mObjects;
    // The lamp's two bound switches.
    boost::function<bool()> mLightOn;
    boost::function<bool()> mLightOff;
    boost::shared_ptr<Kelm::Inventory> mInventory;
    boost::shared_ptr<Kelm::ItemSlot> mLock;
    boost::shared_ptr<Kelm::ItemCondition> mLockAccepts;
    boost::shared_ptr<Kelm::Item> mHeld;
    boost::shared_ptr<Kelm::MinigamePointer> mPointer;
    boost::shared_ptr<Kelm::ActiveObject> mPointerObject;
    bool mDoorOpen = false;
    bool mLampLit = false;
    bool mLeaving = false;
};
