#include "game/framework/MenuBase.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/io/TextTable.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "engine/widgets/InputManager.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/MenuGame.h"
#include "game/framework/MenuManager.h"
#include "game/framework/MenuOwner.h"
#include "game/framework/ScreenTable.h"
#include "game/framework/StringSplit.h"

using Kelm::Clip;

namespace {

const int kOpaqueBlack = static_cast<int>(0xff000000u);
const int kOpaqueWhite = -1;
const float kDefaultSize = 64.0f;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "restrict": a comma list of platforms; "pc", also behind one "!", in any case.
bool RestrictedHere(const std::string& restrict) {
    std::vector<std::string> parts;
    SplitStringAt(",", Kelm::ToLower(restrict), parts);
    for (std::string& part : parts) {
        if (!part.empty() && part[0] == '!') part.erase(0, 1);
        if (part == "pc") return true;
    }
    return false;
}

}  // namespace

// ---- Creation ----

boost::shared_ptr<TMenuBase> TMenuBase::Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
    boost::shared_ptr<TMenuBase> screen(new TMenuBase);
    if (!screen->Init(screen, owner, layout)) return boost::shared_ptr<TMenuBase>();
    return screen;
}

TMenuBase::TMenuBase() = default;

boost::shared_ptr<TApplication> TMenuBase::GetOwnerApplication() const {
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    TApplication* application = owner ? owner->GetGameApplication() : nullptr;
    return application ? boost::shared_ptr<TApplication>(owner, application) : boost::shared_ptr<TApplication>();
}

TMenuBase::~TMenuBase() {
    // The widgets may still stand in a manager that outlives the screen.
    if (Kelm::WidgetManager* manager = GetWidgetManager())
        for (const TButtonPtr& button : mButtons)
            if (button->mWidget) manager->RemoveWidget(button->mWidget.get());
    mManagerAddedWidgets.clear();
}

bool TMenuBase::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                     const std::string& layout) {
    mSelfMenu = self;
    Widget::SetSelf(self);
    mApplication = owner;
    mLayoutScene = Kelm::Scene::Create();
    mNextButtonId = 1;
    mLayoutLoaded = false;
    mLayoutPath = layout;
    return true;
}

bool TMenuGame::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                     const std::string& /*layout*/) {
    return TMenuBase::Init(self, owner, std::string());
}

void TMenuBase::LoadLayout() {
    if (!mLayoutPath.empty() && mLayoutScene->Load(mLayoutPath)) CreateLayoutButtons();
}

void TMenuBase::CreateLayoutButtons() {
    // Names first: a button made here may not change the walk.
    std::vector<std::string> names;
    for (const auto& entry : mLayoutScene->GetVariables())
        if (EndsWith(entry.first, "Button")) names.push_back(entry.first);
    for (const std::string& name : names) CreateButtonByName(name);
}

// ---- Widget overrides ----

void TMenuBase::AddedToManager(Kelm::WidgetManager* manager) {
    Widget::AddedToManager(manager);
    if (!mLayoutLoaded) {
        mLayoutLoaded = true;
        LoadLayout();
        if (mOnLayoutLoaded) {
            const boost::function<void()> callback = mOnLayoutLoaded;
            callback();
        }
    }
    for (const TButtonPtr& button : mButtons) {
        if (!button->mWidget) continue;
        AddWidgetToManager(button->mWidget.get(), manager);
        if (button->mBackground) manager->PutInfront(button->mWidget.get(), this);
    }
    UpdateButtonVisibility();
}

void TMenuBase::RemovedFromManager(Kelm::WidgetManager* manager) {
    Widget::RemovedFromManager(manager);  // takes the button widgets out too
    for (const TButtonPtr& button : mButtons)
        if (button->mWidget) button->mWidget->SetVisible(false);
}

void TMenuBase::UpdateStep() {
    UpdateButtonVisibility();
    Widget::UpdateStep();
}

void TMenuBase::Update(float step) {
    UpdateButtonVisibility();
    Widget::Update(step);
    mLayoutScene->Update(step);
    SetDirty();
}

void TMenuBase::Draw(Kelm::Graphics* g) {
    UpdateButtonVisibility();
    Widget::Draw(g);
    if (mVisible && mLayoutScene->GetRoot()) mLayoutScene->Draw(g);
}

void TMenuBase::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

void TMenuBase::Show() {
    Widget::SetVisible(true);
    UpdateButtonVisibility();
}

void TMenuBase::Hide() {
    Widget::SetVisible(false);
    UpdateButtonVisibility();
}

void TMenuBase::KeyDown(int key) { OnKey(key); }

void TMenuBase::KeyUp(int key) { OnKeyUp(key); }

void TMenuBase::UpdateButtonVisibility() {
    const bool screenShown = GetWidgetManager() != nullptr && mVisible;
    for (const TButtonPtr& button : mButtons) {
        if (!button->mWidget) continue;
        const boost::shared_ptr<Clip> clip = button->GetClip();
        button->mWidget->SetVisible(screenShown && clip && IsObjectShown(clip));
    }
}

// ---- Buttons ----

TButtonPtr TMenuBase::CreateButton(const std::string& name, int /*unusedX*/, int /*unusedY*/,
                                   const boost::shared_ptr<Kelm::sVar>& vars) {
    if (!vars || FindButton(name)) return TButtonPtr();

    std::string normal, over, push, disabled, checkDisabled, uncheckDisabled, clipPath, fontId, text;
    vars->GetString("normal", normal, "");
    vars->GetString("over", over, "");
    vars->GetString("push", push, "");
    vars->GetString("disabled", disabled, "");
    vars->GetString("check_disabled", checkDisabled, "");
    vars->GetString("uncheck_disabled", uncheckDisabled, "");
    vars->GetString("clip", clipPath, "");
    float x = 0, y = 0, width = -1, height = -1;
    const bool hasX = vars->GetFloat("x", x, 0.0f);
    const bool hasY = vars->GetFloat("y", y, 0.0f);
    vars->GetFloat("width", width, -1.0f);
    vars->GetFloat("height", height, -1.0f);
    vars->GetString("font", fontId, "FONT_DEFAULT");
    vars->GetString("text", text, "");
    int color = kOpaqueBlack, overColor, pushColor, outlineColor, disabledColor, shadow;
    vars->GetInt("color", color, kOpaqueBlack);
    vars->GetInt("over_color", overColor, color);
    vars->GetInt("push_color", pushColor, color);
    vars->GetInt("outline_color", outlineColor, kOpaqueWhite);
    vars->GetInt("disabled_color", disabledColor, color);
    vars->GetInt("shadow", shadow, 0);
    float shadowDistance, shadowAngle, outline;
    vars->GetFloat("shadow_distance", shadowDistance, 1.75f);
    vars->GetFloat("shadow_angle", shadowAngle, -45.0f);
    vars->GetFloat("outline", outline, 0.0f);
    bool visible, checked, enable, disableHitMap, debug, background, filtering;
    vars->GetBool("visible", visible, true);
    std::string align, valign, enter, leave, click, next, dialog, check, slide, restrict;
    vars->GetString("align", align, "");
    vars->GetString("valign", valign, "");
    vars->GetString("enter", enter, "");
    vars->GetString("leave", leave, "");
    vars->GetString("click", click, "");
    vars->GetString("next", next, "");
    vars->GetString("dialog", dialog, "");
    vars->GetString("check", check, "");
    vars->GetBool("checked", checked, false);
    vars->GetString("slide", slide, "");
    float sliderMin, sliderMax, valueMin, valueMax;
    const bool hasMin = vars->GetFloat("min", sliderMin, 0.0f);
    const bool hasMax = vars->GetFloat("max", sliderMax, 0.0f);
    vars->GetFloat("min_value", valueMin, 0.0f);
    vars->GetFloat("max_value", valueMax, 1.0f);
    vars->GetBool("enable", enable, true);
    vars->GetBool("disable_hit_map", disableHitMap, false);
    vars->GetBool("debug", debug, false);
    vars->GetString("restrict", restrict, "");
    vars->GetBool("background", background, false);
    vars->GetBool("filtering", filtering, true);

    if (RestrictedHere(restrict) || debug) return TButtonPtr();

    // "#word" shows the word itself; anything else is a text id.
    const bool literal = !text.empty() && text[0] == '#';
    std::wstring shown;
    if (literal)
        shown = Kelm::WidenString(text.substr(1));
    else if (!text.empty() && !Kelm::LookupText(text, shown))
        shown = Kelm::WidenString(text);

    TButtonPtr button(new TButton);
    button->mId = mNextButtonId;
    button->mName = name;
    button->mSelf = button;
    button->mNext = next;
    button->mDialog = dialog;
    button->mNormalImage = normal;
    button->mDisabledImage = !disabled.empty() ? disabled : normal;
    button->mCheckDisabledImage = !checkDisabled.empty() ? checkDisabled : button->mDisabledImage;
    button->mUncheckDisabledImage = !uncheckDisabled.empty() ? uncheckDisabled : button->mDisabledImage;
    button->mCheckImage = check;
    button->mChecked = checked;
    button->mColor = color;
    button->mOverColor = overColor;
    button->mPressColor = pushColor;
    button->mOutlineColor = outlineColor;
    button->mOutlineWidth = outline;
    button->mDisabledColor = disabledColor;
    button->mBackground = background;
    button->mHasOverImage = !over.empty();
    button->mHasPressImage = !push.empty();
    button->mClickSound = click;
    button->mEnterSound = enter;
    button->mLeaveSound = leave;

    boost::shared_ptr<TButtonEx> widget(new TButtonEx(button->mId, this));
    widget->mButton = button;
    button->mWidget = widget;
    const boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager();
    Kelm::Font* font = resources ? resources->FindFont(fontId) : nullptr;
    widget->SetFont(font);
    widget->SetDrawnByController(true);
    widget->SetSmoothImages(filtering);

    if (!normal.empty()) {
        widget->SetUseHitMask(!disableHitMap);
        Kelm::Image* image = resources && resources->IsImageDefined(normal) ? resources->GetImagePtr(normal) : nullptr;
        if (image != nullptr) {
            if (width < 0) width = static_cast<float>(image->GetWidth());
            if (height < 0) height = static_cast<float>(image->GetHeight());
        }
        if (over.empty()) over = normal;
        if (push.empty()) push = normal;
    } else {
        widget->SetUseHitMask(false);
        const bool measured = font != nullptr && !shown.empty();
        if (width < 0) width = measured ? font->StringWidth(shown) : kDefaultSize;
        if (height < 0) height = measured ? font->GetHeight() : kDefaultSize;
    }
    widget->SetImages(normal, over, push, std::string());
    widget->ResizeButton(0, 0, static_cast<int>(width), static_cast<int>(height));

    button->mAnchorX = align == "left" ? width / 2 : align == "right" ? -width / 2 : 0.0f;
    button->mAnchorY = valign == "top" ? height / 2 : valign == "bottom" ? -height / 2 : 0.0f;

    const boost::shared_ptr<Clip>& root = mLayoutScene->GetRoot();
    boost::shared_ptr<Clip> holder;
    if (!clipPath.empty() && root) {
        holder = root->FindChild(clipPath);
        if (!holder) holder = Kelm::Scene::GetObject(mLayoutScene, clipPath);
    }
    if (!holder && root) {
        holder = root->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
        if (!holder) holder = root->FindChild(name);
    }
    if (!holder || holder->FindChild("Button")) return TButtonPtr();  // one button per clip
    const boost::shared_ptr<Clip> clip = holder->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Button");
    if (!clip) return TButtonPtr();
    Kelm::KelmVector2 position = clip->GetLocalPosition();
    if (hasX) position.x = x;
    if (hasY) position.y = y;
    clip->SetLocalPosition(position.x, position.y);
    button->mClip = clip;

    const boost::shared_ptr<TButtonControler> controller(new TButtonControler(widget));
    if (const boost::shared_ptr<Clip> holderOfWidget = clip->AddChild(controller, "Button"))
        holderOfWidget->SetLocalPosition(button->mAnchorX, button->mAnchorY);

    if (font != nullptr && !shown.empty()) {
        const float w = font->StringWidth(shown), h = font->GetHeight();
        const float baseX = -w / 2 + button->mAnchorX, baseY = -h / 2 + button->mAnchorY;
        const auto addText = [&](const std::string& childName, int argb, float dx, float dy) {
            boost::shared_ptr<Kelm::TRenderableString> content(new Kelm::TRenderableString(std::string(), font));
            if (literal)
                content->SetWideText(shown);
            else
                content->SetText(text);
            content->SetBaseColor(Kelm::Color(static_cast<uint32_t>(argb)));
            if (const boost::shared_ptr<Clip> child = clip->AddChild(content, childName))
                child->SetLocalPosition(baseX + dx, baseY + dy);
        };
        if (outline > 0 && outlineColor != 0) {
            static const float kOffsets[8][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            // The outline's names are the shadow-name table after its first entry.
            for (int i = 0; i < 8; ++i)
                addText(std::string("Text") + kShadowNames[i + 1], outlineColor, kOffsets[i][0] * outline,
                        kOffsets[i][1] * outline);
        } else if (shadow != 0 && shadowDistance > 0) {
            Kelm::KelmMatrix3 rotation;
            rotation.SetRotationDegrees(shadowAngle);
            Kelm::KelmVector2 direction;
            rotation.TransformPoint(direction, Kelm::KelmVector2(1.0f, 0.0f));
            addText("TextShadow", shadow, direction.x * shadowDistance, direction.y * shadowDistance);
        }
        addText("Text", color, 0, 0);
    }

    button->mSlideMode = slide == "horizontal" ? TButton::kHorizontal : slide == "vertical" ? TButton::kVertical : 0;
    if (button->mSlideMode != TButton::kNoSlide && hasMin && hasMax && valueMin <= valueMax) {
        button->mSliderMin = sliderMin;
        button->mSliderMax = sliderMax;
        button->mValueMin = valueMin;
        button->mValueMax = valueMax;
    } else {
        button->mSlideMode = TButton::kNoSlide;
    }

    widget->SetHitMaskImage(normal);
    button->SetVisible(visible);
    button->SetEnabled(enable);
    if (Kelm::WidgetManager* manager = GetWidgetManager()) AddWidgetToManager(widget.get(), manager);
    mButtons.push_back(button);
    ++mNextButtonId;

    PlayButtonFrame(button, "Normal", TButtonDone());
    if (FindButtonAnimation(clip)) button->mState = "Normal";
    return button;
}

TButtonPtr TMenuBase::CreateButtonFromVar(const boost::shared_ptr<Kelm::sVar>& vars) {
    std::string name;
    if (!vars || !vars->GetString("name", name, "") || name.empty()) return TButtonPtr();
    return CreateButton(name, -1, -1, vars);
}

TButtonPtr TMenuBase::CreateButtonByName(const std::string& name, int unusedX, int unusedY) {
    const boost::shared_ptr<Kelm::sVar> vars = mLayoutScene->GetVariable(name);
    return vars ? CreateButton(name, unusedX, unusedY, vars) : TButtonPtr();
}

void TMenuBase::RemoveButton(const TButtonPtr& button) {
    if (!button) return;
    if (button->mWidget) {
        Kelm::Widget* widget = button->mWidget.get();
        if (Kelm::WidgetManager* manager = GetWidgetManager()) manager->RemoveWidget(widget);
        mManagerAddedWidgets.erase(std::remove(mManagerAddedWidgets.begin(), mManagerAddedWidgets.end(), widget),
                                   mManagerAddedWidgets.end());
    }
    if (mSliderInDrag == button) mSliderInDrag.reset();
    mButtons.erase(std::remove(mButtons.begin(), mButtons.end(), button), mButtons.end());
}

Kelm::ButtonWidget* TMenuBase::GetButtonWidget(const std::string& name) const {
    const TButtonPtr button = FindButton(name);
    return button ? button->mWidget.get() : nullptr;
}

TButtonPtr TMenuBase::FindButtonById(int id) const {
    for (const TButtonPtr& button : mButtons)
        if (button->mId == id) return button;
    return TButtonPtr();
}

TButtonPtr TMenuBase::FindButton(const std::string& name) const {
    for (const TButtonPtr& button : mButtons)
        if (button->mName == name) return button;
    return TButtonPtr();
}

// ---- Button notifications ----

Kelm::KelmVector2 TMenuBase::MouseInParentOf(const boost::shared_ptr<Clip>& clip) const {
    const boost::shared_ptr<Kelm::InputManager> input = Kelm::GetInputManager();
    Kelm::KelmVector2 mouse = input ? input->GetMousePosition() : Kelm::KelmVector2(0.0f, 0.0f);
    const boost::shared_ptr<Clip> parent = clip ? clip->GetParent() : boost::shared_ptr<Clip>();
    if (!parent) return mouse;
    Kelm::KelmMatrix3 toParent = parent->GetWorldMatrix();
    toParent.Invert();
    Kelm::KelmVector2 local;
    toParent.TransformPoint(local, mouse);
    return local;
}

void TMenuBase::PlaySound(const std::string& soundId) const {
    if (soundId.empty()) return;
    if (const boost::shared_ptr<IMenuOwner> owner = GetApplication()) owner->PlaySound(soundId);
}

void TMenuBase::ReleaseSlider() {
    if (!mSliderInDrag) return;
    const TButtonPtr slider = mSliderInDrag;
    mSliderInDrag.reset();
    OnSliderRelease(slider);
}

void TMenuBase::ButtonPress(int id, int mouseButton, int /*clicks*/) {
    if (mouseButton != 0) return;
    const TButtonPtr button = FindButtonById(id);
    if (!button) return;
    const boost::shared_ptr<Clip> clip = button->GetClip();
    if (button->mWidget && clip) {
        const Kelm::KelmVector2 p = MouseInParentOf(clip);
        button->mPressX = p.x;
        button->mPressY = p.y;
    }
    if (button->IsEnabled() && button->HasText()) button->SetTextColor(button->mPressColor);
    PlayButtonFrame(button, "Press", TButtonDone());
    ReleaseSlider();
}

void TMenuBase::ButtonDepress(int id, int mouseButton) {
    if (mouseButton != 0) return;
    // A handler may close this screen; it stays alive to the end of the step.
    const boost::shared_ptr<TMenuBase> keep = GetSelf();
    const TButtonPtr button = FindButtonById(id);
    if (button && button != mSliderInDrag && button->mWidget) {
        if (button->IsCheckBox()) {
            button->ToggleChecked();
            OnCheckBoxClick(button);
        } else {
            OnButtonClick(button);
        }
        if (button->IsEnabled() && button->HasText())
            button->SetTextColor(button->mWidget->IsOver() ? button->mOverColor : button->mColor);
        const boost::shared_ptr<IMenuOwner> owner = GetApplication();
        const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : nullptr;
        if (manager && !button->mDialog.empty()) manager->OpenScreenOnTop(button->mDialog, std::string());
        if (manager && !button->mNext.empty()) manager->ShowScreen(button->mNext);
        PlaySound(button->mClickSound);
    }
    ReleaseSlider();
}

void TMenuBase::ButtonMouseEnter(int id) {
    const TButtonPtr button = FindButtonById(id);
    if (!button) return;
    if (button->mWidget) OnButtonEnter(button);
    const bool held = button->mWidget && button->mWidget->IsDown();
    if (button->IsEnabled() && button->HasText()) button->SetTextColor(held ? button->mPressColor : button->mOverColor);
    PlaySound(button->mEnterSound);
    PlayButtonFrame(button, held ? "Press" : "Focus", TButtonDone());
}

void TMenuBase::ButtonMouseLeave(int id) {
    const TButtonPtr button = FindButtonById(id);
    if (!button) return;
    if (button->mWidget) OnButtonLeave(button);
    if (button->IsEnabled() && button->HasText()) button->SetTextColor(button->mColor);
    PlaySound(button->mLeaveSound);
    PlayButtonFrame(button, "Normal", TButtonDone());
    ReleaseSlider();
}

void TMenuBase::ButtonMouseDrag(int id, int /*x*/, int /*y*/) {
    const TButtonPtr button = FindButtonById(id);
    if (!button || button->mSlideMode == TButton::kNoSlide) return;
    const boost::shared_ptr<Clip> clip = button->GetClip();
    if (!clip) return;
    // The widget moves with the clip, so the mouse is followed in the parent's
    // coordinates rather than the widget's.
    const Kelm::KelmVector2 mouse = MouseInParentOf(clip);
    const Kelm::KelmVector2 p = clip->GetLocalPosition();
    const bool horizontal = button->mSlideMode == TButton::kHorizontal;
    float along = horizontal ? p.x + (mouse.x - button->mPressX) : p.y + (mouse.y - button->mPressY);
    along = std::min(std::max(along, button->mSliderMin), button->mSliderMax);
    if (horizontal)
        clip->SetLocalPosition(along, 0.0f);
    else
        clip->SetLocalPosition(0.0f, along);
    button->mPressX = mouse.x;
    button->mPressY = mouse.y;
    if (!mSliderInDrag) {
        OnSliderGrab(button);
        mSliderInDrag = button;
    }
    OnSliderMove(button);
}
