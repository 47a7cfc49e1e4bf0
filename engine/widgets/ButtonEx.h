#pragma once
// The button the game's screens use: a ButtonWidget with five callbacks (left
// press, right press, left release, mouse enter, mouse leave), a hover cursor
// shown while the mouse is over it, and a hint that its owner's hint box shows
// for 5 seconds while the mouse is over it.
#include <string>

#include <boost/function.hpp>

#include "engine/widgets/ButtonWidget.h"

namespace Kelm {

class HintOwner;
class HintPopup;

class ButtonEx : public ButtonWidget {
public:
    typedef boost::function<void()> Callback;
    enum { kNoCursor = -1 };
    // How long a hint shows while the mouse rests on the button.
    static constexpr float kHintSeconds = 5.0f;

    ButtonEx(int id, ButtonListener* listener) : ButtonWidget(id, listener) {}

    // Each callback runs before the button's own handling of the event.
    void MouseEnter() override;
    void MouseLeave() override;
    void OnMouseDown(int x, int y, int button, int clicks) override;
    // The left-release callback runs whether or not the mouse is still over it.
    void OnMouseUp(int x, int y, int button, int clicks) override;

    // A negative id: none. With the game's cursors on, the widget's own finger
    // is turned off so that it does not replace the hover cursor.
    void SetHoverCursor(int cursor);
    int GetHoverCursor() const { return mHoverCursor; }

    void SetLeftPressCallback(const Callback& c) { mOnLeftPress = c; }
    void SetRightPressCallback(const Callback& c) { mOnRightPress = c; }
    void SetLeftReleaseCallback(const Callback& c) { mOnLeftRelease = c; }
    void SetMouseEnterCallback(const Callback& c) { mOnMouseEnter = c; }
    void SetMouseLeaveCallback(const Callback& c) { mOnMouseLeave = c; }
    // The owner is not owned and must outlive the button.
    void SetHintOwner(HintOwner* owner) { mHintOwner = owner; }
    void SetHintTextId(const std::string& id) { mHintTextId = id; }
    const std::string& GetHintTextId() const { return mHintTextId; }

private:
    void SaveCursorAndShowHover();
    void RestoreSavedCursor();

    Callback mOnLeftPress;
    Callback mOnRightPress;
    Callback mOnLeftRelease;
    Callback mOnMouseEnter;
    Callback mOnMouseLeave;
    int mHoverCursor = kNoCursor;
    int mSavedCursor = kNoCursor;
    HintOwner* mHintOwner = nullptr;  // not owned
    std::string mHintTextId;
    // The box this button filled; compared only, never used once the owner
    // shows another.
    HintPopup* mShownHint = nullptr;
};

}  // namespace Kelm
