/*
 * Adds callbacks, a hover cursor and a hint to the base button's mouse events. Entering saves the
 * current cursor, shows the hover cursor and fills the hint box; leaving undoes both.
 * SetHoverCursor uses the same save and restore steps when the mouse is already over the button.
 */
#include "engine/widgets/ButtonEx.h"

#include "engine/widgets/HintPopup.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/core/Services.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

// Before C++17 a static constexpr member needs this definition as soon as something binds a
// reference to it.
constexpr float ButtonEx::kHintSeconds;

void ButtonEx::SaveCursorAndShowHover() {
    boost::shared_ptr<ICursorManager> cursors = GetCursorManager();
    if (!cursors) return;
    // Saved once per hover. If cursor 2 was showing and the hover cursor changes from 5 to 7,
    // leaving still brings back 2.
    if (mSavedCursor == kNoCursor) mSavedCursor = cursors->GetCursor();
    cursors->SetCursor(mHoverCursor);
}

void ButtonEx::RestoreSavedCursor() {
    if (mSavedCursor == kNoCursor) return;
    if (boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) cursors->SetCursor(mSavedCursor);
    mSavedCursor = kNoCursor;
}

void ButtonEx::MouseEnter() {
    if (mOnMouseEnter) mOnMouseEnter();
    ButtonWidget::MouseEnter();
    if (mHoverCursor != kNoCursor) SaveCursorAndShowHover();
    if (mHintOwner != nullptr && !mHintTextId.empty()) {
        if (boost::shared_ptr<HintPopup> hint = Kelm::GetHintPopup(mHintOwner)) {
            hint->SetTextId(mHintTextId);
            hint->Show(kHintSeconds);
            mShownHint = hint.get();
        }
    }
}

void ButtonEx::MouseLeave() {
    if (mOnMouseLeave) mOnMouseLeave();
    ButtonWidget::MouseLeave();
    RestoreSavedCursor();
    if (mShownHint != nullptr && mHintOwner != nullptr) {
        boost::shared_ptr<HintPopup> hint = Kelm::GetHintPopup(mHintOwner);
        // Hides the box only if the owner still shows the one filled here; another box, or none,
        // is left alone.
        if (hint.get() == mShownHint) hint->Hide(false);
    }
    mShownHint = nullptr;
}

void ButtonEx::OnMouseDown(int x, int y, int button, int clicks) {
    if (button == kLeftButton && mOnLeftPress) mOnLeftPress();
    if (button == kRightButton && mOnRightPress) mOnRightPress();
    ButtonWidget::OnMouseDown(x, y, button, clicks);
}

void ButtonEx::OnMouseUp(int x, int y, int button, int clicks) {
    if (button == kLeftButton && mOnLeftRelease) mOnLeftRelease();
    ButtonWidget::OnMouseUp(x, y, button, clicks);
}

void ButtonEx::SetHoverCursor(int cursor) {
    boost::shared_ptr<ICursorManager> cursors = GetCursorManager();
    if (cursor < 0) {
        mHoverCursor = kNoCursor;
    } else {
        mHoverCursor = cursor;
        if (cursors && cursors->AreCursorsEnabled()) SetWantsFinger(false);
    }
    // Elsewhere the new cursor waits for the next MouseEnter.
    if (mWidgetManager == nullptr || mWidgetManager->GetOverWidget() != this || mDisabled) return;
    if (mHoverCursor != kNoCursor)
        SaveCursorAndShowHover();
    else
        RestoreSavedCursor();
}

}  // namespace Kelm
