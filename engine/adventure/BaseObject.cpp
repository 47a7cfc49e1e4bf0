/*
 * Connects an object that stands beside the clip tree to drawing and to the mouse. A clip's
 * delegate finds the object by table index and calls Render, while the button's callbacks go
 * through RunMouseHandler to the virtual handlers. The position lives in the transform, and the
 * button is moved so that its middle lies there. The constructor takes a slot before attaching,
 * since the delegate keeps the index; a button needs an owner and so comes later. Changes of the
 * interactive, shown and active flags end in ApplyWidgetEnabled.
 */
#include "engine/adventure/BaseObject.h"

#include <cstdio>
#include <cstring>

#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Services.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

namespace {

// Plain pointers that own nothing. The destructor clears the object's slot, so a delegate still
// held elsewhere resolves to null rather than to a dead object.
BaseObject* gTable[BaseObject::kTableSize] = {};

}  // namespace

// ---------------------------------------------------------------------------
// The render delegate

void BaseObject::BaseRenderDelegate::Render(Graphics* g, const KelmMatrix3& m) {
    if (BaseObject* object = GetFromTable(mIndex)) object->Render(g, m);
}

void BaseObject::BaseRenderDelegate::SetWorldTransform(const KelmMatrix3& world) {
    // Attach makes its delegate with this off, so the clip does not move the object until
    // SetFollowTransform(true).
    if (!mFollowTransform) return;
    if (BaseObject* object = GetFromTable(mIndex)) {
        const KelmVector2 t = world.GetTranslation();
        object->MoveTo(t.x, t.y);
    }
}

// ---------------------------------------------------------------------------
// Construction and the table

BaseObject::BaseObject() : mTransform(new TTransformTree) {}

BaseObject::BaseObject(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene)
    : mTransform(new TTransformTree) {
    // With all 256 slots taken the index stays -1, for which GetFromTable gives null.
    for (int i = 0; i < kTableSize; ++i) {
        if (gTable[i] == nullptr) {
            gTable[i] = this;
            mTableIndex = i;
            break;
        }
    }
    mScene = scene;
    if (name != nullptr && *name != '\0') {
        mName = name;
    } else {
        char text[32];
        // Slot 7 gives "BaseObject07" and slot 123 gives "BaseObject123".
        std::snprintf(text, sizeof text, "BaseObject%02d", mTableIndex);
        mName = text;
    }
    if (parentPath != nullptr && *parentPath != '\0') mParentPath = parentPath;
    Attach();
}

BaseObject::~BaseObject() {
    if (mTableIndex >= 0 && mTableIndex < kTableSize && gTable[mTableIndex] == this) gTable[mTableIndex] = nullptr;
    Detach();
    ReleaseWidget();
}

BaseObject* BaseObject::GetFromTable(int index) {
    if (index < 0 || index >= kTableSize) return nullptr;
    return gTable[index];
}

bool BaseObject::TakeTableSlot(int index) {
    if (index < 0 || index >= kTableSize || (gTable[index] != nullptr && gTable[index] != this)) return false;
    // The old slot is given up only after the new one has passed the test above, so a refusal
    // changes nothing.
    if (mTableIndex >= 0 && mTableIndex < kTableSize && gTable[mTableIndex] == this) gTable[mTableIndex] = nullptr;
    gTable[index] = this;
    mTableIndex = index;
    return true;
}

int BaseObject::FindNextByName(int after, const char* name) {
    if (name == nullptr) return -1;
    int start = after + 1;
    if (start < 0) start = 0;
    if (start > kTableSize - 1) start = kTableSize - 1;
    for (int i = start; i < kTableSize; ++i)
        if (gTable[i] != nullptr && gTable[i]->mName == name) return i;
    return -1;
}

// ---------------------------------------------------------------------------
// The clip

boost::shared_ptr<Clip> BaseObject::GetClip() const {
    const boost::shared_ptr<Scene> scene = mScene.lock();
    if (!scene) return boost::shared_ptr<Clip>();
    return scene->GetObject(mParentPath + "." + mName);
}

bool BaseObject::Attach() {
    const boost::shared_ptr<Scene> scene = mScene.lock();
    if (!scene) return false;
    if (!mDelegate) mDelegate.reset(new BaseRenderDelegate(mTableIndex, false));
    // Takes out this object's own delegate first; otherwise a second Attach would find the clip
    // occupied by it and fail.
    Detach();
    const boost::shared_ptr<Clip> clip = scene->GetObject(mParentPath + "." + mName);
    // An occupied clip is never taken over.
    if (!clip || clip->GetContent()) return false;
    clip->SetContent(mDelegate);
    return true;
}

void BaseObject::Detach() {
    if (!mDelegate) return;
    const boost::shared_ptr<Clip> clip = GetClip();
    if (clip && clip->GetContent() == mDelegate) clip->SetContent(boost::shared_ptr<TClipContent>());
}

// ---------------------------------------------------------------------------
// Drawing and moving

void BaseObject::Render(Graphics* g, const KelmMatrix3& /*m*/) {
    // RenderInContainer tests the same flag the other way round, so only one of the two paths
    // draws. The flag starts true, so the clip's path draws nothing until
    // SetDrawnByContainer(false).
    if (!mDrawnByContainer) DrawObject(g);
}

void BaseObject::RenderInContainer(Graphics* g) {
    if (mDrawnByContainer) DrawObject(g);
}

void BaseObject::MoveTo(float x, float y) {
    mTransform->SetTranslation(x, y);
    // The given point is the middle: a 16 x 16 button moved to (100, 50) gets its corner at (92,
    // 42).
    if (mWidget)
        mWidget->Move(x - static_cast<float>(Half(mWidth)), y - static_cast<float>(Half(mHeight)));
}

boost::shared_ptr<PFX::pfxParticleSystem> BaseObject::SpawnParticle(const char* name, bool visible) {
    if (name == nullptr || mOwner == nullptr) return boost::shared_ptr<PFX::pfxParticleSystem>();
    const KelmVector2 at = mTransform->GetWorldTranslation();
    return mOwner->SpawnParticleAt(name, at.x, at.y, visible);
}

// ---------------------------------------------------------------------------
// The button

void BaseObject::ReleaseWidget() {
    if (!mWidget) return;
    if (mOwner) mOwner->ReleaseWidget(mWidget.get());
    else if (WidgetContainer* parent = mWidget->GetParent()) parent->RemoveWidget(mWidget.get());
    mWidget.reset();
}

void BaseObject::RunMouseHandler(void (BaseObject::*handler)()) {
    const boost::shared_ptr<BaseObject> hold = mSelf.lock();
    (this->*handler)();
    // A count of 1 means this hold is the last reference. An object without a self pointer has an
    // empty hold and is not kept.
    if (hold && hold.use_count() == 1 && mOwner) mOwner->KeepUntilNextFrame(hold);
}

bool BaseObject::CreateWidget(bool recreate) {
    // Without recreate an existing button is kept and only set up again. With it the old button
    // goes even if there is no owner to make a new one for.
    if (recreate || !mWidget) {
        ReleaseWidget();
        if (mOwner == nullptr) return false;
        mWidget.reset(new ButtonEx(mTableIndex + kWidgetIdBase, mOwner));
        mWidget->SetSelf(mWidget);
    }
    if (mOwner == nullptr) return false;
    ButtonEx& w = *mWidget;
    w.SetFont(mOwner->GetButtonFont());
    // Hidden yet hit-testable: the button is not drawn but still receives the mouse.
    w.SetVisible(false);
    w.SetHitTestableWhileHidden(true);
    w.SetMouseVisible(true);
    w.SetUseHitMask(mUseHitMask);
    w.SetWantsFinger(false);
    // Holds until SetWidgetSize or SetWidgetImage gives the real size; an image that cannot be
    // found leaves it at 1 x 1.
    mWidth = 1;
    mHeight = 1;
    WidgetManager* manager = mOwner->GetGameWidgetManager();
    if (manager && w.GetParent() != manager) mOwner->AddWidgetToManager(&w, manager);
    // The callbacks hold a bare this, which is why the destructor releases the button. The member
    // pointers name virtual methods, so overrides such as ActiveObject::OnLeftDown are the ones
    // that run.
    w.SetLeftPressCallback([this] { RunMouseHandler(&BaseObject::OnLeftDown); });
    w.SetLeftReleaseCallback([this] { RunMouseHandler(&BaseObject::OnLeftUp); });
    w.SetRightPressCallback([this] { RunMouseHandler(&BaseObject::OnRightDown); });
    w.SetMouseEnterCallback([this] { RunMouseHandler(&BaseObject::OnMouseEnter); });
    w.SetMouseLeaveCallback([this] { RunMouseHandler(&BaseObject::OnMouseLeave); });
    ApplyWidgetEnabled();
    return true;
}

bool BaseObject::SetWidgetSize(int width, int height, bool recreate) {
    // The call must stay qualified: ActiveObject::CreateWidget itself calls SetWidgetSize, so a
    // virtual call here would recurse without end.
    if (!BaseObject::CreateWidget(recreate)) return false;
    mWidget->ResizeButton(0, 0, width, height);
    mWidth = width;
    mHeight = height;
    const KelmVector2 at = mTransform->GetWorldTranslation();
    mWidget->Move(at.x - static_cast<float>(Half(width)), at.y - static_cast<float>(Half(height)));
    return true;
}

bool BaseObject::SetWidgetImage(const std::string& image, bool recreate) {
    if (!BaseObject::CreateWidget(recreate)) return false;
    mWidget->SetNormalImage(image);
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    if (Image* picture = resources ? resources->GetImagePtr(image) : nullptr) {
        // The button takes the whole picture's size, rounded to the nearest pixel (63.6 becomes
        // 64), while the object keeps the size of one cel, which the centring below uses.
        mWidget->ResizeButton(0, 0, static_cast<int>(picture->GetWidth() + 0.5f),
                              static_cast<int>(picture->GetHeight() + 0.5f));
        mWidth = static_cast<int>(picture->GetCelWidth());
        mHeight = static_cast<int>(picture->GetCelHeight());
    }
    const KelmVector2 at = mTransform->GetWorldTranslation();
    mWidget->Move(at.x - static_cast<float>(Half(mWidth)), at.y - static_cast<float>(Half(mHeight)));
    return true;
}

void BaseObject::SetUseHitMask(bool use) {
    mUseHitMask = use;
    // Switching the mask on needs a normal image, while switching it off goes through at once.
    // Either way mUseHitMask keeps the value for the next CreateWidget.
    if (mWidget && (!use || !mWidget->GetNormalImage().empty())) mWidget->SetUseHitMask(use);
}

void BaseObject::SetHitMask(const std::string& imageId) {
    if (!imageId.empty() && mWidget) mWidget->SetHitMaskImage(imageId);
}

void BaseObject::CenterWidgetOnTransform() {
    if (!mWidget) return;
    // Uses the object's stored size, which after SetWidgetImage is that of one cel and not of the
    // whole picture.
    mWidget->ResizeButton(0, 0, mWidth, mHeight);
    const KelmVector2 at = mTransform->GetWorldTranslation();
    mWidget->Move(at.x - static_cast<float>(Half(mWidth)), at.y - static_cast<float>(Half(mHeight)));
}

// ---------------------------------------------------------------------------
// States

void BaseObject::ApplyWidgetEnabled() {
    if (mWidget) mWidget->SetDisabled(!(mInteractive && mShown && mActive));
}

void BaseObject::mSetActive(bool active) {
    // Runs while the old state still holds, so an ActiveObject hides its popup and calls its leave
    // handler before the change.
    if (mHovered) OnMouseLeave();
    mActive = active;
    ApplyWidgetEnabled();
}

void BaseObject::SetHidden(bool hidden) {
    mShown = !hidden;
    ApplyWidgetEnabled();
}

void BaseObject::SetInTransit(bool inTransit) {
    if (mInteractive == !inTransit) return;
    mInteractive = !inTransit;
    if (!mWidget) return;
    ApplyWidgetEnabled();
    // An object in transit lets the mouse through to what lies below.
    mWidget->SetHitTestableWhileHidden(!inTransit);
}

}  // namespace Kelm
