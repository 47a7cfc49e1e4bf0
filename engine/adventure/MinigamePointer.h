#pragma once
// Points the player at a mini-game's entrance: switched on, a pointer image
// slides up into view and bobs, a clickable pointer object does what clicking
// the target would do, and the target gets a hover cursor, an optional hint
// text and arrow clips lit while the mouse is over it. Switching off gives the
// target back what it had. Main thread only.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"

namespace Kelm {

class ActiveObject;
class ClipBase;
class Scene;
class TCommand;
class TakeUseGamesBase;

class MinigamePointer {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, MinigamePointer& object, const unsigned int version);
public:
    typedef boost::function<void(ActiveObject&)> ClickCallback;

    MinigamePointer();
    virtual ~MinigamePointer();
    MinigamePointer(const MinigamePointer&) = delete;
    MinigamePointer& operator=(const MinigamePointer&) = delete;

    // Registered as "MinigamePointer::mMinigamePointerEnable".
    void mMinigamePointerEnable(bool enable);
    // Switches off, then drops the target, the pointer clip and the pointer object.
    void Release();

    void SetOwner(const boost::weak_ptr<TakeUseGamesBase>& owner) { mOwner = owner; }
    void SetImageName(const std::string& name) { mImageName = name; }
    void SetPointerObject(const boost::shared_ptr<ActiveObject>& o) { mPointerObject = o; }
    void SetTargetObject(const boost::shared_ptr<ActiveObject>& o) { mTargetObject = o; }
    void SetPointerClip(const boost::shared_ptr<ClipBase>& c) { mPointerClip = c; }
    void SetClickCallback(const ClickCallback& c) { mClickCallback = c; }
    void SetScene(const boost::weak_ptr<Scene>& scene) { mScene = scene; }
    void SetLabel(const std::string& label) { mLabel = label; }
    void SetPosition(const KelmVector2& p) { mPosition = p; }
    bool IsOn() const { return mOn; }
    const boost::shared_ptr<TCommand>& GetSlideCommand() const { return mSlideCommand; }

    // Class-wide: the hint text id given to the target (empty: left alone) and
    // the hover cursor (-1: none).
    static std::string sHintTextId;
    static int sHoverCursor;

private:
    boost::weak_ptr<TakeUseGamesBase> mOwner;
    std::string mLabel;
    std::string mImageName;
    std::string mSavedHintTextId;
    int32_t mSavedHoverCursor = 0;
    boost::shared_ptr<ActiveObject> mPointerObject;
    boost::shared_ptr<ActiveObject> mTargetObject;
    boost::shared_ptr<ClipBase> mPointerClip;
    ClickCallback mClickCallback;
    KelmVector2 mPosition;
    boost::shared_ptr<TCommand> mSlideCommand;
    boost::weak_ptr<Scene> mScene;
    // Switched on since the last switch-off: a second switch-on saves nothing.
    bool mOn = false;
    // The slide's end callbacks check it, so that a gone pointer is not touched.
    boost::shared_ptr<MinigamePointer*> mAlive;
};

}  // namespace Kelm
