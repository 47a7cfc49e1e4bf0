/*
 * Carries one item through its places by a single state number. SetState plays the sounds, has
 * ApplyStateImage pick the picture and switch between scene and GUI coordinates, and ends with the
 * hit mask; DrawObject later reads the same state to choose its graphics target and to correct the
 * position for the zoom. The order inside SetState matters, because ApplyStateImage reads mState
 * as the old state and UpdateHitMask reads it as the new one.
 */
#include "engine/adventure/Item.h"

#include "engine/adventure/ItemContainer.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Services.h"
#include "engine/graphics/GuiGraphics.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/HintPopup.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/IZoomManager.h"

namespace Kelm {

// Read only when filtering is set on a picture, so a change shows up at the next InitPicture,
// ApplyStateImage or SetFiltering call.
bool Item::sFilteringOverride = false;

namespace {

boost::shared_ptr<TImageExRenderable> MakePicture(const std::string& id) {
    boost::shared_ptr<TImageExRenderable> picture(new TImageExRenderable(id));
    picture->SetHasBaseColor(true);  // the item's colour tints it
    return picture;
}

void SetCustomCursors(bool allowed) {
    if (const boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) cursors->SetCustomCursors(allowed);
}

bool IsGuiState(int s) { return s == Item::kInInventory || s == Item::kInSlotGui; }

}  // namespace

boost::shared_ptr<Item> Item::Create(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene,
                                     const std::string& sceneImage, const std::string& inventoryImage,
                                     const std::string& slotImage, const std::string& pickSound,
                                     const std::string& dropSound) {
    boost::shared_ptr<Item> item(
        new Item(name, parentPath, scene, sceneImage, inventoryImage, slotImage, pickSound, dropSound));
    // Needs the finished shared pointer, so the constructor cannot do it.
    item->SetSelfPointer(item);
    return item;
}

Item::Item(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene,
           const std::string& sceneImage, const std::string& inventoryImage, const std::string& slotImage,
           const std::string& pickSound, const std::string& dropSound)
    : BaseObject(name, parentPath, scene), mPickSound(pickSound), mDropSound(dropSound) {
    mSlotPicture = MakePicture(slotImage);
    mInventoryPicture = MakePicture(inventoryImage);
    mScenePicture = MakePicture(sceneImage);
    mCurrentPicture = mScenePicture;
    InitPicture();
}

Item::Item() { InitPicture(); }

// Run by both constructors; the archive form has no pictures, so its width is 1 and the height is
// left alone.
void Item::InitPicture() {
    mWidth = 1;
    if (mCurrentPicture) {
        mWidth = mCurrentPicture->GetWidth();
        mHeight = mCurrentPicture->GetHeight();
    }
    CenterWidgetOnTransform();
    if (mCurrentPicture) mCurrentPicture->SetFiltering(sFilteringOverride);
    mState = kInScene;
    mDrawnByContainer = false;
    // Virtual, but during construction this runs Item's own version; the mask ids are still empty,
    // so only the use flag is set.
    UpdateHitMask(true, 0);
}

Item::~Item() { SetCustomCursors(true); }

bool Item::CreateWidget(bool recreate) {
    return SetWidgetImage(mSlotPicture ? mSlotPicture->GetImageId() : std::string(), recreate);
}

bool Item::FitWidgetToIcon() {
    return SetWidgetImage(mInventoryPicture ? mInventoryPicture->GetImageId() : std::string(), false);
}

void Item::UpdateHitMask(bool use, int /*ignored*/) {
    SetUseHitMask(use);
    // States 4 and 5 have no entry in the four-element array; they, like a state with an empty id,
    // keep the mask set last.
    if (mState >= 0 && mState < 4 && !mHitMaskIds[mState].empty()) SetHitMask(mHitMaskIds[mState]);
}

void Item::MoveWithEffects(float x, float y) {
    MoveTo(x, y);
    KelmMatrix3 at;
    at.SetTranslationMatrix(x, y);
    if (mFrontEffect) mFrontEffect->SetLocation(at, true);
    if (mBackEffect) mBackEffect->SetLocation(at, true);
}

void Item::SetState(int state) {
    const int old = mState;
    // Only crossing into or out of state 2 counts: 0 to 2 plays the pick sound, 2 to 3 the drop
    // sound, 1 to 3 and 2 to 2 neither.
    if (old != kOnCursor && state == kOnCursor) {
        PlayPickSound();
        SetCustomCursors(false);  // the system cursor shows while the item hangs on it
    } else if (old == kOnCursor && state != kOnCursor) {
        PlayDropSound();
        SetCustomCursors(true);
    }
    ApplyStateImage(state, true);
    mState = state;
    mDrawnByContainer = state != kInScene && state != kOnCursor;
    UpdateHitMask(state == kInScene || (state == kInSlot && !mHitMaskIds[kInSlot].empty()), 0);
}

// Returns the filtering it chose. State 5 matches no picture: the width falls to 1 and the height
// keeps its last value.
bool Item::ApplyStateImage(int s, bool convert) {
    mWidth = 1;
    mCurrentPicture.reset();
    if (s == kInScene)
        mCurrentPicture = mScenePicture;
    else if (s == kInInventory || s == kOnCursor)
        mCurrentPicture = mInventoryPicture;
    else if (s == kInSlot || s == kInSlotGui)
        mCurrentPicture = mSlotPicture;
    if (mCurrentPicture) {
        mWidth = mCurrentPicture->GetWidth();
        mHeight = mCurrentPicture->GetHeight();
    }
    CenterWidgetOnTransform();
    if (mCurrentPicture && mWidget) mWidget->SetNormalImage(mCurrentPicture->GetImageId());

    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    // Compares with the state being left, so the conversion runs once per crossing: 0 to 1 unmaps,
    // 1 to 4 does nothing, 1 to 2 remaps. With convert false the position stays and just the
    // widget's zoom use changes.
    if (IsGuiState(s) && !IsGuiState(mState)) {
        if (convert && zoom) zoom->UnmapClipPosition(*mTransform);
        if (mWidget) mWidget->SetUseZoom(true);
    } else if ((s == kInScene || s == kOnCursor || s == kInSlot) && IsGuiState(mState)) {
        if (convert && zoom) zoom->RemapClipPosition(*mTransform);
        if (mWidget) mWidget->SetUseZoom(false);
    }

    bool filter = s != kInScene && s != kInInventory;
    if (mCurrentPicture) {
        filter = filter || sFilteringOverride;
        mCurrentPicture->SetFiltering(filter);
    }
    return filter;
}

// Lasts until the next ApplyStateImage; passing false cannot switch filtering off while the
// override is on.
void Item::SetFiltering(bool on) {
    if (mCurrentPicture) mCurrentPicture->SetFiltering(on || sFilteringOverride);
}

void Item::StopFrontEffect() {
    if (!mFrontEffect) return;
    mFrontEffect->Stop(false);
    mFrontEffect->SetKeepAlive(false);
}

void Item::PlayPickSound() {
    if (!mPickSound.empty() && mOwner) mOwner->PlaySound(mPickSound.c_str(), 0, 1.0, 0, 0.0f, 0);
}

void Item::PlayDropSound() {
    if (!mDropSound.empty() && mOwner) mOwner->PlaySound(mDropSound.c_str(), 0, 1.0, 0, 0.0f, 0);
}

void Item::DrawObject(Graphics* g) {
    if (!mDrawn || !mShown || !mActive) return;
    Graphics* target = g;
    if (g && (mState == kInInventory || mState == kOnCursor)) target = GuiGraphics::GetInstance(*g);

    // Follows the first child at each level; the last node's world matrix places the picture and
    // both effects.
    boost::shared_ptr<TTransformTree> node = mTransform;
    while (node && node->GetChildCount() > 0) node = node->GetChild(0);
    KelmMatrix3 scale;
    // The two scales multiply: 0.5 and 0.5 give 0.25 along each axis.
    scale.SetScaleMatrix(mScaleA * mScaleB, mScaleA * mScaleB);
    KelmMatrix3 m;
    scale.Multiply(m, node ? node->GetWorldMatrix() : KelmMatrix3());
    if (mState == kOnCursor) {
        if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) {
            const KelmVector2 at = zoom->UnmapPoint(m.m20, m.m21);
            m.SetTranslation(at.x, at.y);
        }
    }
    // Back effect, picture, front effect: the call order is the stacking order.
    if (mBackEffect) {
        mBackEffect->SetLocation(m, true);
        mBackEffect->Render(target);
    }
    if (mCurrentPicture) {
        // Applied at every draw, so a colour set earlier also reaches a picture that a state
        // change swaps in.
        mCurrentPicture->SetColor(mColour);
        mCurrentPicture->Render(target, m);
    }
    if (mFrontEffect) {
        mFrontEffect->SetLocation(m, true);
        mFrontEffect->Render(target);
    }
}

void Item::OnLeftDown() {
    if (!mClickHintTextId.empty() && mOwner) {
        mClickHintTime = -1;
        mOwner->ShowHint(mClickHintTextId, 0.2f);
    }
    mPressed = true;
}

void Item::OnMouseEnter() {
    if (!mActive) return;
    if (const boost::shared_ptr<ItemContainer> container = mContainer.lock()) container->OnItemEnter(this);
    if (!mHoverTextId.empty() && mState != kOnCursor && !mHoverTextSuppressed && mOwner) {
        if (const boost::shared_ptr<HintPopup> popup = mOwner->GetHintPopup()) {
            popup->SetTextId(mHoverTextId);
            popup->Show(4.0f);
            // Kept as a bare address that OnMouseLeave only compares and does not follow, so it
            // may outlive the popup.
            mShownPopup = popup.get();
        }
    }
    mHovered = true;
}

void Item::OnMouseLeave() {
    if (!mActive) return;
    if (const boost::shared_ptr<ItemContainer> container = mContainer.lock()) container->OnItemLeave(this);
    if (mShownPopup && mOwner) {
        const boost::shared_ptr<HintPopup> popup = mOwner->GetHintPopup();
        // Hides the popup only if the owner still has the one this item showed.
        if (popup.get() == mShownPopup) popup->Hide(false);
        mShownPopup = nullptr;
    }
    mHovered = false;
}

}  // namespace Kelm
