#pragma once
// A screen's button built from a layout object: the record the screen keeps
// (TButton), the widget that takes the mouse (TButtonEx) and the clip content
// that draws the widget inside the layout scene (TButtonControler). The
// button's text is drawn by "Text" children of its "Button" clip; shadow and
// outline copies are named "Text" + a suffix of the shadow-name table.
//
// Layout keys (TMenuBase::CreateButton): images "normal", "over", "push",
// "disabled", "check_disabled", "uncheck_disabled", "check" (with "checked");
// "clip" (the clip that carries the button), "x", "y"; "width", "height"
// (negative: from the image, else the text, else 64); "font", "text" ("#word"
// shows the word, anything else is a text id); colours as signed ARGB ints
// "color", "over_color", "push_color", "disabled_color", "outline_color",
// "shadow", with "outline", "shadow_distance", "shadow_angle"; "align",
// "valign"; sounds "enter", "leave", "click"; targets "dialog" and "next";
// a slider: "slide" ("horizontal", "vertical"), "min", "max", "min_value",
// "max_value"; "visible", "enable", "disable_hit_map", "background",
// "filtering". No button for a name the screen has, a "restrict" list naming
// "pc", "debug", no clip, or a clip that already carries one.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/WidgetContents.h"
#include "engine/widgets/ButtonEx.h"

namespace Kelm {
class Clip;
class TTimeAnimation;
}  // namespace Kelm

class TButton;

class TButtonEx : public Kelm::ButtonEx {
public:
    TButtonEx(int id, Kelm::ButtonListener* listener) : Kelm::ButtonEx(id, listener) {}
    ~TButtonEx() override;

    // While set the widget tree's own Draw draws nothing: the controller draws it
    // in the scene's order.
    void SetDrawnByController(bool on) { SetHidden(on); }
    bool IsDrawnByController() const { return mHidden; }

    boost::weak_ptr<TButton> mButton;
};

class TButtonControler : public Kelm::TWidgetControler {
public:
    explicit TButtonControler(const boost::weak_ptr<Kelm::Widget>& widget) : Kelm::TWidgetControler(widget) {}
    // A button draws only with a normal image; its text is drawn by the clip's
    // text children.
    void Render(Kelm::Graphics* g, const Kelm::KelmMatrix3& m) override;
};

class TButton {
public:
    enum SlideMode { kNoSlide = 0, kHorizontal = 1, kVertical = 2 };

    boost::shared_ptr<Kelm::Clip> GetClip() const { return mClip.lock(); }
    // The clip's "Text" child, empty when there is none.
    boost::shared_ptr<Kelm::Clip> GetTextClip() const;

    void SetVisible(bool visible);
    bool IsShown() const;
    bool IsEnabled() const;
    void SetEnabled(bool enable);
    // Both a normal and a check image, and both name existing images.
    bool IsCheckBox() const;
    void SetChecked(bool checked);
    void ToggleChecked();
    float GetSliderValue() const;
    void SetSliderValue(float value);
    std::string GetText() const;
    std::wstring GetWideText() const;
    // A text id, or a literal wide text; the copies follow and the text stays
    // centred on the anchor.
    void SetText(const std::string& textId);
    void SetText(const std::wstring& text);
    // The "Text" child (not its copies) takes the colour.
    void SetTextColor(int argb);
    bool HasText() const;

    int mId = 0;
    std::string mName;
    boost::weak_ptr<TButton> mSelf;
    boost::shared_ptr<TButtonEx> mWidget;
    boost::weak_ptr<Kelm::Clip> mClip;
    std::string mClickSound, mEnterSound, mLeaveSound;
    float mAnchorX = 0, mAnchorY = 0;
    std::string mNext, mDialog;
    float mPressX = 0, mPressY = 0;
    int mColor = 0, mOverColor = 0, mPressColor = 0, mOutlineColor = 0;
    float mOutlineWidth = 0;
    int mDisabledColor = 0;
    std::string mDisabledImage, mCheckDisabledImage, mUncheckDisabledImage, mNormalImage, mCheckImage;
    bool mChecked = false;
    int mSlideMode = kNoSlide;
    float mSliderMin = 0, mSliderMax = 0, mValueMin = 0, mValueMax = 0;
    std::string mState;
    bool mBackground = false;
    bool mHasOverImage = false, mHasPressImage = false;

private:
    void ApplyText(const boost::function<void(Kelm::Clip&)>& set);
};

typedef boost::shared_ptr<TButton> TButtonPtr;
typedef boost::function<void()> TButtonDone;

// False when the clip or one of its parents is hidden.
bool IsObjectShown(const boost::shared_ptr<Kelm::Clip>& clip);
// The frame animation that drives the clip: the first one on it or above it.
boost::shared_ptr<Kelm::TTimeAnimation> FindButtonAnimation(const boost::shared_ptr<Kelm::Clip>& clip);
// Plays the segment from the named frame X to "End" + X and calls done at its end;
// done at once when a frame is missing, dropped without an animation.
void PlayButtonFrame(const TButtonPtr& button, const std::string& segment, const TButtonDone& done);
// "Kill" + the current state, then "Init" + state, then done.
void SetButtonState(const std::string& state, const TButtonPtr& button, const TButtonDone& done);
std::string GetButtonState(const TButtonPtr& button);
