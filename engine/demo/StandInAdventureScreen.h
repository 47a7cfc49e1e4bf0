#pragma once
// The adventure demo: a courtyard scene (properties/demo/Adventure.xml) run by
// a scene game logic, with an active object over each of its four things. Each
// shows a hover popup and clicks when pressed; the lamp switches its light
// through a bound "GamesBase::mEnableImageA", the chest comments in the hint
// panel (a second click, or a click on the panel, closes it), the fountain
// fires its sparks ("GamesBase::mFireParticle") and the window's glow starts
// pulsing ("GamesBase::mStartFaderA"). Opening it marks the courtyard
// discovered in the current player's notebook. The key lying on the ground is
// picked into the inventory strip, taken from it onto the cursor and put into
// the door's lock, which accepts only the key and opens the door; a click on
// anything else keeps the held item on the cursor. Back or Escape return.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

namespace Kelm {
class ActiveObject;
class HintPopup;
class Inventory;
class Item;
class ItemCondition;
class ItemSlot;
class Scene;
class TakeUseGamesBase;
}  // namespace Kelm

namespace PFX {
class pfxParticleManager;
}

class StandInAdventureScreen : public Kelm::Widget, public Kelm::ButtonListener {
public:
    enum ControlId { kBackButton = 1 };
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

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;

    const boost::shared_ptr<Kelm::Scene>& GetScene() const { return mScene; }
    const boost::shared_ptr<Kelm::TakeUseGamesBase>& GetGame() const { return mGame; }
    // The active object of that name ("Lamp", "Chest", "Fountain", "Window"); null for none.
    Kelm::ActiveObject* GetObject(const std::string& name) const;
    bool IsLampLit() const { return mLampLit; }
    Kelm::Item* GetKey() const { return mKey.get(); }
    Kelm::ItemSlot* GetLock() const { return mLock.get(); }
    const boost::shared_ptr<Kelm::Inventory>& GetInventory() const { return mInventory; }
    // The item on the cursor; null for none.
    Kelm::Item* GetHeldItem() const { return mHeld.get(); }
    bool IsDoorOpen() const { return mDoorOpen; }

private:
    void Build();
    boost::shared_ptr<Kelm::ActiveObject> AddObject(const char* name, const char* image, const char* hover);
    void BuildKeyAndLock();
    void ClickKey();
    void ClickLock();
    // The held item hangs at the mouse.
    void FollowMouse();
    void MarkDiscovered();
    void GoBack();

    boost::shared_ptr<Kelm::ButtonEx> mBackButton;
    boost::shared_ptr<Kelm::Scene> mScene;
    boost::shared_ptr<PFX::pfxParticleManager> mParticles;
    boost::shared_ptr<Kelm::HintPopup> mHint;
    boost::shared_ptr<Kelm::TakeUseGamesBase> mGame;
    std::vector<boost::shared_ptr<Kelm::ActiveObject>> mObjects;
    // The lamp's two bound switches.
    boost::function<bool()> mLightOn;
    boost::function<bool()> mLightOff;
    boost::shared_ptr<Kelm::Inventory> mInventory;
    boost::shared_ptr<Kelm::Item> mKey;
    boost::shared_ptr<Kelm::ItemSlot> mLock;
    boost::shared_ptr<Kelm::ItemCondition> mLockAccepts;
    boost::shared_ptr<Kelm::Item> mHeld;
    bool mDoorOpen = false;
    bool mLampLit = false;
    bool mLeaving = false;
};
