#pragma once
// A base object that reacts to the player: an invisible mouse area (16 x 16,
// or the size of an image) over a scene clip that shows a hover popup, shows
// its comment in the hint panel and plays a click sound when clicked, and calls
// the handlers the scene logic binds to it. It draws nothing of its own.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/adventure/BaseObject.h"

namespace Kelm {

class Item;

// What using an item on an object came to.
enum eUseResult { kUseNotHandled = 0, kUseDone = 1, kUseRefused = 2 };

class ActiveObject : public BaseObject {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, ActiveObject& object, const unsigned int version);
public:
    typedef boost::function<eUseResult(ActiveObject&, boost::shared_ptr<Item>&)> UseHandler;
    typedef boost::function<void(ActiveObject&)> ClickHandler;
    typedef boost::function<void()> HoverHandler;

    // The archive loaders' form: no table slot, no scene.
    ActiveObject();
    // A slot, a name and the clip of that name (BaseObject's named form).
    ActiveObject(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene);
    // An object in a shared pointer with its self pointer set, owned by the game.
    static boost::shared_ptr<ActiveObject> Create(const char* name, const char* parentPath,
                                                  const boost::shared_ptr<Scene>& scene, TakeUseGamesBase* owner);

    TClipContent* Clone() override { return nullptr; }
    bool SetWidgetImage(const std::string& image, bool recreate) override;
    // A 16 x 16 area.
    bool CreateWidget(bool recreate) override;
    void DrawObject(Graphics* g) override;
    // The click (comment, the game's notice, the handler), the click sound, pressed.
    void OnLeftDown() override;
    void OnRightDown() override { OnRightClick(); }
    void OnLeftUp() override { mPressed = false; }
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    virtual eUseResult Use(boost::shared_ptr<Item>& item);
    // False when inactive or without a click handler.
    virtual bool OnClick();
    virtual bool OnRightClick();

    void SetUseHandler(const UseHandler& h) { mUseHandler = h; }
    void SetClickHandler(const ClickHandler& h) { mClickHandler = h; }
    void SetRightClickHandler(const ClickHandler& h) { mRightClickHandler = h; }
    void SetEnterHandler(const HoverHandler& h) { mEnterHandler = h; }
    void SetLeaveHandler(const HoverHandler& h) { mLeaveHandler = h; }
    const ClickHandler& GetClickHandler() const { return mClickHandler; }
    void SetClickSound(const std::string& id) { mClickSound = id; }
    const std::string& GetClickSound() const { return mClickSound; }
    void SetHintOnClick(bool on) { mHintOnClick = on; }

    // Written by every constructor and kept with the saved objects.
    static bool sClassFlag;

protected:
    bool mReservedActiveFlag = true;
    bool mHintOnClick = true;
    UseHandler mUseHandler;
    ClickHandler mClickHandler;
    ClickHandler mRightClickHandler;
    HoverHandler mEnterHandler;
    HoverHandler mLeaveHandler;
    std::string mClickSound;
};

}  // namespace Kelm
