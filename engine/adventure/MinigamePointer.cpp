#include "engine/adventure/MinigamePointer.h"

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/TransModifiers.h"
#include "engine/widgets/ButtonEx.h"

namespace Kelm {

std::string MinigamePointer::sHintTextId;
int MinigamePointer::sHoverCursor = -1;

MinigamePointer::MinigamePointer() : mAlive(new MinigamePointer*(this)) { Release(); }

MinigamePointer::~MinigamePointer() { *mAlive = nullptr; }

void MinigamePointer::Release() {
    mMinigamePointerEnable(false);
    mTargetObject.reset();
    mPointerClip.reset();
    mPointerObject.reset();
}

void MinigamePointer::mMinigamePointerEnable(bool enable) {
    const boost::shared_ptr<TakeUseGamesBase> owner = mOwner.lock();
    if (!owner) return;
    if (enable) {
        owner->BindArrow(mTargetObject, mImageName, owner->GetCurrentScene());
        if (mPointerObject) {
            if (!sHintTextId.empty()) mPointerObject->SetClickHintTextId(sHintTextId);
            if (const boost::shared_ptr<ButtonEx> w = mPointerObject->GetWidget()) w->SetHoverCursor(sHoverCursor);
            mPointerObject->SetClickHandler(mTargetObject ? mTargetObject->GetClickHandler() : mClickCallback);
        }
        // Only the off-to-on step saves what the target had, so a second
        // switch-on does not save the class-wide values over it.
        const bool saving = !mOn;
        if (mTargetObject) {
            if (const boost::shared_ptr<ButtonEx> w = mTargetObject->GetWidget()) {
                if (saving) mSavedHoverCursor = w->GetHoverCursor();
                w->SetHoverCursor(sHoverCursor);
            }
            if (!sHintTextId.empty()) {
                if (saving) mSavedHintTextId = mTargetObject->GetClickHintTextId();
                mTargetObject->SetClickHintTextId(sHintTextId);
            }
        }
        mOn = true;
        owner->PlaySound("SND_COMMON_MINIGAME_PTR", 0, 1.0, 0, 0.0f, 0);
        // The slide runs in the game's command list, not among its pending
        // commands: it is taken out of the list when the pending set has none.
        if (mSlideCommand && !owner->CancelPendingCommand(mSlideCommand)) {
            mSlideCommand->SetActive(false);  // stops at once, without its end callbacks
            owner->GetCommandList().RemoveCommand(mSlideCommand);
        }
        mSlideCommand.reset();
        const boost::shared_ptr<Clip> clip = boost::dynamic_pointer_cast<Clip>(mPointerClip);
        if (clip) {
            const boost::shared_ptr<TTransform> transform = clip->GetTransform();
            transform->Translate(0.0f, 100.0f);
            mSlideCommand = owner->CreateMoveControler(transform, 0.0f, -400.0f, 0.25f, 0.0f, true);
            if (mSlideCommand) {
                const boost::shared_ptr<TWaver> waver(new TWaver);
                waver->waveScaleY = -40.0f;
                waver->waveSpeedY = 10.0f;
                waver->SetDampingY(0.01f);
                const boost::weak_ptr<Clip> weakClip = clip;
                // Bound weakly: the pointer may be gone when the slide ends.
                const boost::weak_ptr<MinigamePointer*> alive = mAlive;
                mSlideCommand->AddEndCallback([waver] { waver->Reset(); });
                mSlideCommand->AddEndCallback([waver, weakClip] {
                    if (const boost::shared_ptr<Clip> c = weakClip.lock()) c->SetTransModifier(waver);
                });
                mSlideCommand->AddEndCallback([alive] {
                    const boost::shared_ptr<MinigamePointer*> self = alive.lock();
                    if (self && *self) (*self)->mSlideCommand.reset();
                });
            }
        }
    } else {
        // The saved text and cursor, also when nothing was saved (the empty text
        // and cursor 0 of a pointer never switched on).
        if (mTargetObject) {
            mTargetObject->SetClickHintTextId(mSavedHintTextId);
            mTargetObject->SetLeaveHandler(ActiveObject::HoverHandler());
            mTargetObject->SetEnterHandler(ActiveObject::HoverHandler());
            if (const boost::shared_ptr<ButtonEx> w = mTargetObject->GetWidget()) w->SetHoverCursor(mSavedHoverCursor);
        }
        mOn = false;
    }
    if (mPointerObject) mPointerObject->mSetActive(enable);
    owner->mEnableImageB(mImageName, mScene, enable);
}

}  // namespace Kelm
