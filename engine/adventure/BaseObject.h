#pragma once
// The common base of the interactive objects of adventure scenes (active
// objects, items, item slots). A base object is not a clip: it stands beside
// the scene's clip tree and hooks into it through a small content, its render
// delegate, installed in the clip of its name. It owns a transform (its
// position) and may own an invisible button over its area that brings hovering
// and clicks to its virtual handlers.
//
// Every base object has a slot in one table of 256 object pointers; the slot's
// index is the handle (BaseObjectRef) through which delegates find it.
// Main thread only; the table has no lock.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/ClipContent.h"

namespace PFX {
class pfxParticleSystem;
}

namespace Kelm {

class ButtonEx;
class Clip;
class Graphics;
class HintPopup;
class KelmMatrix3;
class Scene;
class TTransformTree;
class TakeUseGamesBase;

class BaseObject : public TRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, BaseObject& object, const unsigned int version);
public:
    static constexpr int kTableSize = 256;
    // A button's id is the object's table index plus this.
    static constexpr int kWidgetIdBase = 1000;

    // The content that stands for the object in its clip.
    class BaseRenderDelegate : public TUpdatable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, BaseRenderDelegate& object, const unsigned int version);
    public:
        BaseRenderDelegate(int index, bool followTransform) : mIndex(index), mFollowTransform(followTransform) {}
        TClipContent* Clone() override { return new BaseRenderDelegate(mIndex, mFollowTransform); }
        // The object's Render, when the handle resolves.
        void Render(Graphics* g, const KelmMatrix3& m) override;
        // With follow transform set, the clip's world position moves the object.
        void SetWorldTransform(const KelmMatrix3& world) override;
        int GetIndex() const { return mIndex; }
        bool GetFollowTransform() const { return mFollowTransform; }
        void SetFollowTransform(bool on) { mFollowTransform = on; }

    private:
        int mIndex;
        bool mFollowTransform;
    };

    // All defaults, no table slot and no scene (for the archive loaders).
    BaseObject();
    // Takes the first free table slot, names itself ("BaseObject%02d" with the
    // slot for an empty name), lies under the parent path ("_root" when empty)
    // and attaches to the clip of its name.
    BaseObject(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene);
    // Leaves its slot, detaches, releases its button.
    ~BaseObject() override;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    // ---- Virtual operations ----
    TClipContent* Clone() override = 0;
    // Draws the object when it is not drawn by a container.
    void Render(Graphics* g, const KelmMatrix3& m) override;
    virtual bool SetWidgetSize(int width, int height, bool recreate);
    virtual bool SetWidgetImage(const std::string& image, bool recreate);
    // Makes (or, with recreate, makes anew) the invisible button; false without an owner.
    virtual bool CreateWidget(bool recreate);
    virtual void SetUseHitMask(bool use);
    // Draws the object when a container draws it.
    virtual void RenderInContainer(Graphics* g);
    virtual void MoveTo(float x, float y);
    virtual void DrawObject(Graphics* /*g*/) {}
    virtual void OnLeftDown() { mPressed = true; }
    virtual void OnRightDown() {}
    virtual void OnLeftUp() { mPressed = false; }
    virtual void OnMouseEnter() { mHovered = true; }
    virtual void OnMouseLeave() { mHovered = false; }

    // ---- Other operations ----
    // Registered as "BaseObject::mSetActive". A hovered object is left first.
    void mSetActive(bool active);
    void SetHidden(bool hidden);
    void SetInTransit(bool inTransit);
    void SetHitMask(const std::string& imageId);
    void CenterWidgetOnTransform();
    boost::shared_ptr<ButtonEx> GetWidget() const { return mWidget; }
    boost::weak_ptr<Scene> GetScene() const { return mScene; }
    boost::shared_ptr<Clip> GetClip() const;
    // Installs the delegate in the clip of the object's name; false when the
    // scene or the clip is missing or the clip has a content already.
    bool Attach();
    void Detach();
    // A copy of the particle resource at the object's position, through the owner.
    boost::shared_ptr<PFX::pfxParticleSystem> SpawnParticle(const char* name, bool visible);

    // The first slot from after + 1 (clamped to 0..255) holding an object of
    // exactly that name; -1 when none.
    static int FindNextByName(int after, const char* name);
    static int FindByName(const char* name) { return FindNextByName(-1, name); }
    // The table's object at the index; null outside 0..255 or for a free slot.
    static BaseObject* GetFromTable(int index);
    // Takes the slot of that index (an object read back from an archive);
    // false when it is outside 0..255 or held by another object.
    bool TakeTableSlot(int index);

    // ---- Members' access ----
    void SetOwner(TakeUseGamesBase* owner) { mOwner = owner; }
    TakeUseGamesBase* GetOwner() const { return mOwner; }
    // The factory that wraps the object in a shared pointer sets it.
    void SetSelfPointer(const boost::weak_ptr<BaseObject>& self) { mSelf = self; }
    const std::string& GetName() const { return mName; }
    const std::string& GetParentPath() const { return mParentPath; }
    int GetTableIndex() const { return mTableIndex; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const boost::shared_ptr<TTransformTree>& GetTransform() const { return mTransform; }
    const boost::shared_ptr<BaseRenderDelegate>& GetDelegate() const { return mDelegate; }
    void SetClickHintTextId(const std::string& id) { mClickHintTextId = id; }
    const std::string& GetClickHintTextId() const { return mClickHintTextId; }
    void SetClickHintTime(int seconds) { mClickHintTime = seconds; }
    void SetHoverTextId(const std::string& id) { mHoverTextId = id; }
    const std::string& GetHoverTextId() const { return mHoverTextId; }
    void SetHoverPopupTime(float seconds) { mHoverPopupTime = seconds; }
    void SetDrawnByContainer(bool on) { mDrawnByContainer = on; }
    bool IsDrawnByContainer() const { return mDrawnByContainer; }
    bool IsPressed() const { return mPressed; }
    bool IsHovered() const { return mHovered; }
    bool IsInteractive() const { return mInteractive; }
    bool IsShown() const { return mShown; }
    bool IsActive() const { return mActive; }
    bool GetUseHitMask() const { return mUseHitMask; }

protected:
    // Runs a handler of the object's button while holding the object: a
    // handler may drop the last other reference to it (a one-shot switch taken
    // out of its game). The hold then goes to the owner's next frame, since the
    // button is still handling its event.
    void RunMouseHandler(void (BaseObject::*handler)());
    // The button is enabled exactly when interactive, shown and active.
    void ApplyWidgetEnabled();
    void ReleaseWidget();
    // The low 16 bits as a signed value, halved toward zero.
    static int Half(int value) { return static_cast<int16_t>(value) / 2; }

    TakeUseGamesBase* mOwner = nullptr;  // not owned
    int mWidth = 1;
    int mHeight = 1;
    int mClickHintTime = -1;
    std::string mClickHintTextId;
    std::string mHoverTextId;
    HintPopup* mShownPopup = nullptr;  // compared only
    float mHoverPopupTime = 5.0f;
    float mReservedValue = 0.8f;
    boost::shared_ptr<TTransformTree> mTransform;
    bool mDrawnByContainer = true;
    bool mReservedFlag = false;
    boost::weak_ptr<BaseObject> mSelf;
    bool mDrawn = true;
    bool mPressed = false;
    bool mHovered = false;
    bool mInteractive = true;
    bool mShown = true;
    bool mActive = true;
    bool mUseHitMask = false;
    bool mCreatorFlag = false;
    std::string mName;
    std::string mParentPath = "_root";
    boost::shared_ptr<BaseRenderDelegate> mDelegate;
    int mTableIndex = -1;
    boost::shared_ptr<ButtonEx> mWidget;
    boost::weak_ptr<Scene> mScene;
};

// A handle to a base object: its table index.
struct BaseObjectRef {
    BaseObjectRef() = default;
    explicit BaseObjectRef(int i) : index(i) {}
    bool IsValid() const { return BaseObject::GetFromTable(index) != nullptr; }
    BaseObject* Get() const { return BaseObject::GetFromTable(index); }

    int32_t index = -1;
};

}  // namespace Kelm
