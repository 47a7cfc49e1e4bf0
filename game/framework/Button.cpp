/*
 * Keeps a button's widget, its clip and its text children in step as its state changes. The widget
 * holds the images and the disabled flag, while the clip carries position, visibility and text, so
 * many setters touch both. Text changes go through ApplyText, which also updates the shadow copies
 * and recentres them. The free functions walk up the clip's parents to find visibility or the
 * driving animation, and play named frame segments on it. A state change chains two such segments,
 * the second started by the end of the first.
 */
#include "game/framework/Button.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/TimeAnimation.h"
#include "game/framework/ScreenTable.h"

using Kelm::Clip;

namespace {

// Empty for a null clip and for a clip whose content is not text, so callers need one check for
// both.
boost::shared_ptr<Kelm::TRenderableString> TextOf(const boost::shared_ptr<Clip>& clip) {
    return clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                : boost::shared_ptr<Kelm::TRenderableString>();
}

// Without a resource manager no image counts as existing, and then no button counts as a check
// box.
bool ImageExists(const std::string& id) {
    const boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    return !id.empty() && resources && resources->IsImageDefined(id);
}

// A text without a font measures 0 by 0.
void TextSize(const Kelm::TRenderableString& text, float& w, float& h) {
    Kelm::Font* font = text.GetFont();
    w = font ? font->StringWidth(text.GetWideText()) : 0.0f;
    h = font ? font->GetHeight() : 0.0f;
}

}  // namespace

TButtonEx::~TButtonEx() = default;

// Another kind of widget goes to the base class. A button without a normal image draws nothing
// here.
void TButtonControler::Render(Kelm::Graphics* g, const Kelm::KelmMatrix3& m) {
    const boost::shared_ptr<Kelm::Widget> widget = GetWidget();
    if (!widget || !GetDraw()) return;
    TButtonEx* button = dynamic_cast<TButtonEx*>(widget.get());
    if (button == nullptr) {
        Kelm::TWidgetControler::Render(g, m);
        return;
    }
    if (button->GetNormalImage().empty()) return;
    const bool saved = button->IsDrawnByController();
    // The flag normally hides the widget from the widget tree's own pass, so it is lifted for this
    // one Draw and then put back.
    button->SetDrawnByController(false);
    button->Draw(g);
    button->SetDrawnByController(saved);
}

// ---- TButton ----

boost::shared_ptr<Clip> TButton::GetTextClip() const {
    const boost::shared_ptr<Clip> clip = GetClip();
    return clip ? clip->FindChild("Text") : boost::shared_ptr<Clip>();
}

bool TButton::HasText() const { return static_cast<bool>(TextOf(GetTextClip())); }

void TButton::SetTextColor(int argb) {
    if (const boost::shared_ptr<Kelm::TRenderableString> text = TextOf(GetTextClip()))
        text->SetBaseColor(Kelm::Color(static_cast<uint32_t>(argb)));
}

// Both parts are switched: the clip shows the text children, the widget belongs to the mouse
// handling.
void TButton::SetVisible(bool visible) {
    if (const boost::shared_ptr<Clip> clip = GetClip()) clip->SetVisible(visible);
    if (mWidget) mWidget->SetVisible(visible);
}

bool TButton::IsShown() const {
    const boost::shared_ptr<Clip> clip = GetClip();
    return clip && IsObjectShown(clip);
}

// A button without a widget counts as disabled.
bool TButton::IsEnabled() const { return mWidget && !mWidget->IsDisabled(); }

void TButton::SetEnabled(bool enable) {
    if (!mWidget || enable == IsEnabled()) return;
    // The flag changes before the images, because SetChecked chooses its image through IsEnabled.
    mWidget->SetDisabled(!enable);
    SetTextColor(enable ? mColor : mDisabledColor);
    if (IsCheckBox()) {
        // Applies the images of the current state for the new enabled state.
        const bool checked = mChecked;
        SetChecked(!checked);
        SetChecked(checked);
    } else {
        // A plain button has just two looks, normal and disabled.
        mWidget->SetNormalImage(enable ? mNormalImage : mDisabledImage);
    }
}

bool TButton::IsCheckBox() const {
    return !mNormalImage.empty() && !mCheckImage.empty() && ImageExists(mNormalImage) && ImageExists(mCheckImage);
}

// Stores the mark and shows the image for the pair of checked and enabled. A plain unchecked
// button ignores the call, but one whose mark is already set passes, so the mark can still be
// cleared.
void TButton::SetChecked(bool checked) {
    if (!IsCheckBox() && !mChecked) return;
    mChecked = checked;
    if (!mWidget) return;
    const std::string& image = IsEnabled() ? (checked ? mCheckImage : mNormalImage)
                                           : (checked ? mCheckDisabledImage : mUncheckDisabledImage);
    mWidget->SetNormalImage(image);
    // Without an over or press image of its own, the button must follow the new image here, or
    // hovering and pressing would show the previous state.
    if (!mHasOverImage) mWidget->SetOverImage(image);
    if (!mHasPressImage) mWidget->SetDownImage(image);
    mWidget->SetDirty();
}

void TButton::ToggleChecked() {
    if (IsCheckBox()) SetChecked(!mChecked);
}

// Maps the clip's position linearly from the slider range to the value range and clamps the
// result. With a slider from 10 to 110 and values from 0 to 1, position 60 gives 0.5.
float TButton::GetSliderValue() const {
    const boost::shared_ptr<Clip> clip = GetClip();
    if (!clip) return -1.0f;
    if (mSlideMode == kNoSlide) return mSliderMin;
    const Kelm::KelmVector2 p = clip->GetLocalPosition();
    const float position = mSlideMode == kHorizontal ? p.x : p.y;
    const float range = mSliderMax - mSliderMin;
    // An empty slider range would divide by zero, so it yields the lowest value.
    if (range <= 0.0f) return mValueMin;
    const float value = mValueMin + (position - mSliderMin) / range * (mValueMax - mValueMin);
    return std::min(std::max(value, mValueMin), mValueMax);
}

// The inverse of GetSliderValue: value 0.25 on a slider from 10 to 110 puts the clip at 35. The
// other axis is set to 0, so the handle's rest position must lie on that line.
void TButton::SetSliderValue(float value) {
    const boost::shared_ptr<Clip> clip = GetClip();
    if (!clip || mSlideMode == kNoSlide) return;
    value = std::min(std::max(value, mValueMin), mValueMax);
    const float range = mValueMax - mValueMin;
    const float position =
        range > 0.0f ? mSliderMin + (value - mValueMin) / range * (mSliderMax - mSliderMin) : mSliderMin;
    if (mSlideMode == kHorizontal)
        clip->SetLocalPosition(position, 0.0f);
    else
        clip->SetLocalPosition(0.0f, position);
}

std::wstring TButton::GetWideText() const {
    const boost::shared_ptr<Kelm::TRenderableString> text = TextOf(GetTextClip());
    return text ? text->GetWideText() : std::wstring();
}

std::string TButton::GetText() const { return Kelm::NarrowString(GetWideText()); }

// Runs the setter on the "Text" child and its copies, then moves them by half the change in size
// so that the centre stays put. Growing from 40 to 60 wide shifts them 10 to the left. Without a
// text child nothing happens.
void TButton::ApplyText(const boost::function<void(Clip&)>& set) {
    const boost::shared_ptr<Clip> clip = GetClip();
    const boost::shared_ptr<Kelm::TRenderableString> text = TextOf(GetTextClip());
    if (!clip || !text) return;
    float oldW, oldH, newW, newH;
    // The old size must be measured before the setter replaces the text.
    TextSize(*text, oldW, oldH);
    set(*clip->FindChild("Text"));
    for (const char* suffix : kShadowNames)
        if (const boost::shared_ptr<Clip> copy = clip->FindChild(std::string("Text") + suffix)) set(*copy);
    TextSize(*text, newW, newH);
    const float dx = (newW - oldW) / 2.0f, dy = (newH - oldH) / 2.0f;
    for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) {
        // The prefix test takes in the main text and its suffixed copies, so all move by the same
        // amount and the shadow offsets are kept.
        if (child->GetName().compare(0, 4, "Text") != 0) continue;
        const Kelm::KelmVector2 p = child->GetLocalPosition();
        child->SetLocalPosition(p.x - dx, p.y - dy);
    }
}

void TButton::SetText(const std::string& textId) {
    ApplyText([&textId](Clip& c) {
        if (Kelm::TRenderableString* text = dynamic_cast<Kelm::TRenderableString*>(c.GetContent().get()))
            text->SetText(textId);
    });
}

void TButton::SetText(const std::wstring& literal) {
    ApplyText([&literal](Clip& c) {
        if (Kelm::TRenderableString* text = dynamic_cast<Kelm::TRenderableString*>(c.GetContent().get()))
            text->SetWideText(literal);
    });
}

// ---- Free functions ----

bool IsObjectShown(const boost::shared_ptr<Clip>& clip) {
    // A null clip skips the loop and counts as shown, which is why IsShown tests the clip first.
    for (boost::shared_ptr<Clip> c = clip; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return true;
}

boost::shared_ptr<Kelm::TTimeAnimation> FindButtonAnimation(const boost::shared_ptr<Clip>& clip) {
    for (boost::shared_ptr<Clip> c = clip; c; c = c->GetParent())
        if (const auto animation = boost::dynamic_pointer_cast<Kelm::TTimeAnimation>(c->GetContent()))
            return animation;
    return boost::shared_ptr<Kelm::TTimeAnimation>();
}

void PlayButtonFrame(const TButtonPtr& button, const std::string& segment, const TButtonDone& done) {
    if (!button) return;
    const boost::shared_ptr<Kelm::TTimeAnimation> animation = FindButtonAnimation(button->GetClip());
    if (!animation) return;
    std::string state = segment;
    // Both "InitOver" and "KillOver" store "Over", so the state keeps its name while it is being
    // left, and SetButtonState can build its "Kill" segment from it.
    if (state.compare(0, 4, "Init") == 0 || state.compare(0, 4, "Kill") == 0) state.erase(0, 4);
    button->mState = state;
    const std::string end = "End" + segment;
    if (!animation->HasNamedFrame(segment) || !animation->HasNamedFrame(end)) {
        if (done) done();
        return;
    }
    // The animation stores the callback, so a strong pointer to it in there would keep it alive
    // through itself.
    const boost::weak_ptr<Kelm::TTimeAnimation> weak = animation;
    animation->SetNamedFrameCallback(end, [weak, end, done]() {
        // Reacts once; the animation itself goes on as its frames say.
        if (const boost::shared_ptr<Kelm::TTimeAnimation> a = weak.lock()) a->SetNamedFrameCallback(end, TButtonDone());
        if (done) done();
    });
    // The jump comes after the callback is set, so that the end of a very short segment is not
    // missed.
    animation->GotoNamedFrame(segment);
    animation->SetPlaying(true);
}

// When the current state has no "Kill" frames, PlayButtonFrame calls back at once and the "Init"
// segment starts directly. If the button is gone by the time the first segment ends, the rest is
// dropped, including done.
void SetButtonState(const std::string& state, const TButtonPtr& button, const TButtonDone& done) {
    if (!button) return;
    const boost::weak_ptr<TButton> weak = button;
    PlayButtonFrame(button, "Kill" + button->mState, [weak, state, done]() {
        if (const TButtonPtr b = weak.lock()) PlayButtonFrame(b, "Init" + state, done);
    });
}

std::string GetButtonState(const TButtonPtr& button) { return button ? button->mState : std::string(); }
