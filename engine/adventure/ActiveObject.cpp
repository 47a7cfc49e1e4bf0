/*
 * Turns the button events that BaseObject routes to its virtual handlers into clicks, right clicks
 * and hovering for the scene logic. Create sets the self pointer and the owner; CreateWidget or
 * SetWidgetImage, which fail without an owner, then make the mouse area. A press runs OnClick and
 * then the sound, while hovering borrows the game's hint popup and gives it back on leaving. An
 * inactive object refuses clicks and items.
 */
#include "engine/adventure/ActiveObject.h"

#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/HintPopup.h"

namespace Kelm {

namespace {
// The fade of a comment shown on a click.
const float kClickHintFade = 0.2f;
}  // namespace

bool ActiveObject::sClassFlag = false;

ActiveObject::ActiveObject() { sClassFlag = false; }

ActiveObject::ActiveObject(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene)
    : BaseObject(name, parentPath, scene) {
    sClassFlag = false;
}

boost::shared_ptr<ActiveObject> ActiveObject::Create(const char* name, const char* parentPath,
                                                     const boost::shared_ptr<Scene>& scene,
                                                     TakeUseGamesBase* owner) {
    boost::shared_ptr<ActiveObject> object(new ActiveObject(name, parentPath, scene));
    // RunMouseHandler locks this pointer to keep the object alive while a handler runs; without it
    // nothing is held.
    object->SetSelfPointer(object);
    object->SetOwner(owner);
    return object;
}

// The mask is set on the button alone and mUseHitMask stays as it was, so a later CreateWidget
// puts the button back to that value.
bool ActiveObject::SetWidgetImage(const std::string& image, bool recreate) {
    const bool made = BaseObject::SetWidgetImage(image, recreate);
    // The image's opaque pixels are the mouse area.
    if (made) mWidget->SetUseHitMask(true);
    return made;
}

bool ActiveObject::CreateWidget(bool recreate) { return SetWidgetSize(16, 16, recreate); }

void ActiveObject::DrawObject(Graphics* g) {
    if (mDrawn && mActive) BaseObject::DrawObject(g);
}

void ActiveObject::OnLeftDown() {
    OnClick();
    // Tested after OnClick, so a handler that hides or deactivates the object also silences this
    // click.
    if (!mClickSound.empty() && mShown && mActive && mOwner)
        mOwner->PlaySound(mClickSound.c_str(), 0, 1.0, 0, 0.0f, 0);
    mPressed = true;
}

bool ActiveObject::OnClick() {
    if (!mActive) return false;
    if (mHintOnClick && !mClickHintTextId.empty() && mOwner) {
        // A time of -1 means the object has none of its own, so the ShowHint form without a time
        // is used.
        if (mClickHintTime == -1) mOwner->ShowHint(mClickHintTextId, kClickHintFade);
        else mOwner->ShowHint(mClickHintTextId, mClickHintTime, kClickHintFade);
    }
    if (mOwner) mOwner->OnObjectClicked(this);
    if (!mClickHandler) return false;
    mClickHandler(*this);
    return true;
}

bool ActiveObject::OnRightClick() {
    if (!mActive || !mRightClickHandler) return false;
    mRightClickHandler(*this);
    return true;
}

eUseResult ActiveObject::Use(boost::shared_ptr<Item>& item) {
    if (!mActive || !mUseHandler) return kUseNotHandled;
    return mUseHandler(*this, item);
}

void ActiveObject::OnMouseEnter() {
    if (!mHoverTextId.empty() && mOwner) {
        if (const boost::shared_ptr<HintPopup> popup = mOwner->GetHintPopup()) {
            popup->SetTextId(mHoverTextId);
            popup->Show(mHoverPopupTime);
            mShownPopup = popup.get();
        }
    }
    mHovered = true;
    if (mEnterHandler) mEnterHandler();
}

void ActiveObject::OnMouseLeave() {
    if (mShownPopup && mOwner) {
        const boost::shared_ptr<HintPopup> popup = mOwner->GetHintPopup();
        // Only the text this object put there: another object may have taken the popup.
        if (popup.get() == mShownPopup && popup->GetTextId() == mHoverTextId) popup->Hide(false);
        mShownPopup = nullptr;
    }
    // Cleared before the handler runs, so a leave handler that calls mSetActive does not enter
    // OnMouseLeave again.
    mHovered = false;
    if (mLeaveHandler) mLeaveHandler();
}

}  // namespace Kelm
