// The screen base and its layout buttons: what CreateButton makes of a layout
// object's keys, the refusals, sliders, check images, the click and hover
// handling, state animations, and the layout's life with the widget tree.
#include "game/framework/MenuBase.h"
#include "game/framework/MenuGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/widgets/InputManager.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/framework/MenuTestSupport.h"

// The game's application as this test program knows it: an owner that answers
// for itself (the real one lives above the framework and is not linked here).
class TApplication : public menutest::FakeOwner {
public:
    TApplication* GetGameApplication() override { return this; }
};

namespace {

using Kelm::Clip;
using Kelm::TRenderableString;
using menutest::FakeOwner;

typedef std::map<std::string, std::string> Keys;

bool Texts(const std::string& id, std::wstring& text) {
    if (id != "TEXT_PLAY") return false;
    text = L"Play now";
    return true;
}

struct ScopedTexts {
    ScopedTexts() { Kelm::SetTextLookup(&Texts); }
    ~ScopedTexts() { Kelm::SetTextLookup(nullptr); }
};

// Records what the handlers see.
class RecordingScreen : public TMenuBase {
public:
    void OnButtonClick(const TButtonPtr& b) override { log.push_back("click " + b->mName); }
    void OnCheckBoxClick(const TButtonPtr& b) override {
        log.push_back("check " + b->mName + (b->mChecked ? " on" : " off"));
    }
    void OnSliderGrab(const TButtonPtr& b) override { log.push_back("grab " + b->mName); }
    void OnSliderMove(const TButtonPtr& b) override { log.push_back("move " + b->mName); }
    void OnSliderRelease(const TButtonPtr& b) override { log.push_back("release " + b->mName); }
    void OnButtonEnter(const TButtonPtr& b) override { log.push_back("enter " + b->mName); }
    void OnButtonLeave(const TButtonPtr& b) override { log.push_back("leave " + b->mName); }
    std::vector<std::string> log;
};

struct NoView : Kelm::WidgetViewHost {
    void ApplyWidgetView(Kelm::Widget*) override {}
};

class MenuBaseTest : public Kelm::test::SceneTest {
protected:
    MenuBaseTest() : owner(new FakeOwner) {}

    boost::shared_ptr<RecordingScreen> Screen(const std::string& layout) {
        boost::shared_ptr<RecordingScreen> screen(new RecordingScreen);
        screen->Init(screen, owner, layout);
        return screen;
    }
    // A screen whose layout holds these root objects (no buttons of its own).
    boost::shared_ptr<RecordingScreen> Loaded(const std::string& root) {
        Write("menu.xml", "<scene><root>" + root + "</root></scene>");
        boost::shared_ptr<RecordingScreen> screen = Screen("menu.xml");
        screen->LoadLayout();
        return screen;
    }
    static boost::shared_ptr<Kelm::sVar> Vars(const Keys& keys) {
        boost::shared_ptr<Kelm::sVar> vars(new Kelm::sVar);
        vars->SetSubValue("unused", "");
        for (const auto& k : keys) vars->SetSubValue(k.first, k.second);
        return vars;
    }
    static boost::shared_ptr<TRenderableString> TextOf(const boost::shared_ptr<Clip>& clip) {
        return clip ? boost::dynamic_pointer_cast<TRenderableString>(clip->GetContent())
                    : boost::shared_ptr<TRenderableString>();
    }
    static std::string ChildNames(const boost::shared_ptr<Clip>& clip) {
        std::string out;
        for (const auto& c : clip->GetChildren()) out += (out.empty() ? "" : " ") + c->GetName();
        return out;
    }

    boost::shared_ptr<FakeOwner> owner;
};

TEST_F(MenuBaseTest, SizeHitMaskAndAnchorFromTheKeys) {
    LoadImages();
    struct Row {
        Keys keys;
        int width, height;
        float anchorX, anchorY;
        bool hitMask;
    } rows[] = {
        {{{"normal", "IMAGE_ONE"}}, 64, 32, 0, 0, true},
        {{{"normal", "IMAGE_ONE"}, {"align", "left"}}, 64, 32, 32, 0, true},
        {{{"normal", "IMAGE_ONE"}, {"align", "right"}, {"valign", "top"}}, 64, 32, -32, 16, true},
        {{{"normal", "IMAGE_ONE"}, {"valign", "bottom"}, {"width", "10"}, {"disable_hit_map", "true"}},
         10, 32, 0, -16, false},
        {{{"normal", "IMAGE_MISSING"}}, -1, -1, 0, 0, true},  // a missing image leaves the size alone
        {{{"text", "#Hello"}}, 50, 16, 0, 0, false},
        {{{"text", "#Hello"}, {"font", "FONT_NONE"}}, 64, 64, 0, 0, false},
        {{}, 64, 64, 0, 0, false},
        {{{"width", "10.7"}, {"height", "20"}, {"align", "left"}}, 10, 20, 5.35f, 0, false},
    };
    int n = 0;
    for (const Row& r : rows) {
        const boost::shared_ptr<RecordingScreen> screen = Loaded("");
        const std::string name = "B" + std::to_string(n++);
        const TButtonPtr b = screen->CreateButton(name, -1, -1, Vars(r.keys));
        ASSERT_TRUE(b) << name;
        SCOPED_TRACE(name);
        EXPECT_EQ(b->mWidget->GetWidth(), r.width);
        EXPECT_EQ(b->mWidget->GetHeight(), r.height);
        EXPECT_EQ(b->mWidget->GetUseHitMask(), r.hitMask);
        EXPECT_FLOAT_EQ(b->mAnchorX, r.anchorX);
        EXPECT_FLOAT_EQ(b->mAnchorY, r.anchorY);
        // The button clip is a new root child named for the button; the widget's
        // holder sits at the anchor.
        const boost::shared_ptr<Clip> clip = b->GetClip();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->GetParent()->GetName(), name);
        const boost::shared_ptr<Clip> holder = clip->FindChild("Button");
        ASSERT_TRUE(holder);
        EXPECT_FLOAT_EQ(holder->GetLocalPosition().x, r.anchorX);
        EXPECT_FLOAT_EQ(holder->GetLocalPosition().y, r.anchorY);
        EXPECT_TRUE(b->mWidget->IsDrawnByController());
        EXPECT_EQ(b->mId, 1);
    }
}

TEST_F(MenuBaseTest, TextCopiesOutlineOrShadowAndLiteralOrLookedUp) {
    ScopedTexts texts;
    const boost::shared_ptr<RecordingScreen> screen = Loaded("<clip name=\"Holder\" transx=\"100\" transy=\"50\"/>");
    // Outline wins over the shadow: eight copies, named in the table's order.
    const TButtonPtr outlined = screen->CreateButton(
        "OutlinedButton", -1, -1,
        Vars({{"text", "#Hello"}, {"outline", "2"}, {"outline_color", "-65536"}, {"shadow", "-16777216"}, {"x", "7"}}));
    ASSERT_TRUE(outlined);
    const boost::shared_ptr<Clip> clip = outlined->GetClip();
    EXPECT_EQ(ChildNames(clip),
              "Button TextShadowLeft TextShadowRight TextShadowBottom TextShadowTop TextShadowLeftTop "
              "TextShadowLeftBottom TextShadowRightTop TextShadowRightBottom Text");
    EXPECT_FLOAT_EQ(clip->GetLocalPosition().x, 7);  // "x" given, "y" kept
    EXPECT_FLOAT_EQ(clip->GetLocalPosition().y, 0);
    const boost::shared_ptr<Clip> textClip = clip->FindChild("Text");
    ASSERT_TRUE(textClip) << "no Text";
    const boost::shared_ptr<TRenderableString> string = TextOf(textClip);
    ASSERT_TRUE(string) << "Text holds no text";
    const Kelm::KelmVector2 text = textClip->GetLocalPosition();
    EXPECT_FLOAT_EQ(text.x, -25);  // "Hello": 50 x 16, centred on the anchor
    EXPECT_FLOAT_EQ(text.y, -8);
    const struct {
        const char* name;
        float dx, dy;
    } offsets[] = {{"TextShadowLeft", -2, 0}, {"TextShadowBottom", 0, 2}, {"TextShadowRightTop", 2, -2}};
    for (const auto& o : offsets) {
        const boost::shared_ptr<Clip> copy = clip->FindChild(o.name);
        ASSERT_TRUE(copy && TextOf(copy)) << "no text copy " << o.name;
        EXPECT_FLOAT_EQ(copy->GetLocalPosition().x - text.x, o.dx) << o.name;
        EXPECT_FLOAT_EQ(copy->GetLocalPosition().y - text.y, o.dy) << o.name;
        EXPECT_EQ(TextOf(copy)->GetDrawnColor(), Kelm::Color(0xffff0000u)) << o.name;
    }
    EXPECT_EQ(string->GetWideText(), L"Hello");
    EXPECT_EQ(string->GetText(), "");  // shown literally, not an id
    EXPECT_EQ(string->GetDrawnColor(), Kelm::Color(0xff000000u));

    // One shadow copy, offset along the angle; the text is a looked-up id.
    const TButtonPtr shadowed = screen->CreateButton(
        "ShadowButton", -1, -1,
        Vars({{"text", "TEXT_PLAY"}, {"shadow", "-16777216"}, {"shadow_distance", "4"}, {"shadow_angle", "90"},
              {"clip", "Holder"}}));
    ASSERT_TRUE(shadowed);
    const boost::shared_ptr<Clip> shadowClip = shadowed->GetClip();
    EXPECT_EQ(shadowClip->GetParent()->GetName(), "Holder");
    EXPECT_EQ(ChildNames(shadowClip), "Button TextShadow Text");
    const boost::shared_ptr<Clip> shadowText = shadowClip->FindChild("Text"), shadow = shadowClip->FindChild("TextShadow");
    ASSERT_TRUE(shadowText && shadow) << "no Text or TextShadow";
    const boost::shared_ptr<TRenderableString> label = TextOf(shadowText);
    ASSERT_TRUE(label && TextOf(shadow)) << "Text or TextShadow holds no text";
    EXPECT_EQ(label->GetText(), "TEXT_PLAY");
    EXPECT_EQ(label->GetWideText(), L"Play now");
    EXPECT_EQ(shadowed->mWidget->GetWidth(), 80);  // measured from the looked-up text
    const Kelm::KelmVector2 s = shadow->GetLocalPosition();
    const Kelm::KelmVector2 t = shadowText->GetLocalPosition();
    EXPECT_NEAR(s.x - t.x, 0.0f, 1e-4);
    EXPECT_NEAR(std::fabs(s.y - t.y), 4.0f, 1e-4);
    // A zero outline colour falls back to the shadow.
    const TButtonPtr fallback = screen->CreateButton(
        "FallbackButton", -1, -1,
        Vars({{"text", "#X"}, {"outline", "2"}, {"outline_color", "0"}, {"shadow", "-16777216"}}));
    ASSERT_TRUE(fallback) << "no FallbackButton";
    EXPECT_EQ(ChildNames(fallback->GetClip()), "Button TextShadow Text");

    // A new text keeps the copies in step and stays centred.
    shadowed->SetText(std::wstring(L"Go"));
    const boost::shared_ptr<Clip> newShadow = shadowClip->FindChild("TextShadow"), newText = shadowClip->FindChild("Text");
    ASSERT_TRUE(newShadow && newText && TextOf(newShadow)) << "no TextShadow or Text after the new text";
    EXPECT_EQ(TextOf(newShadow)->GetWideText(), L"Go");
    EXPECT_EQ(shadowed->GetText(), "Go");
    EXPECT_FLOAT_EQ(newText->GetLocalPosition().x, t.x + 30);
}

TEST_F(MenuBaseTest, RefusalsGiveNoButton) {
    LoadImages();
    struct Row {
        Keys keys;
        bool made;
    } rows[] = {
        {{{"restrict", "pc"}}, false},
        {{{"restrict", "PC"}}, false},
        {{{"restrict", "!pc"}}, false},
        {{{"restrict", "console, !Pc"}}, false},
        {{{"restrict", "console,handheld"}}, true},
        {{{"restrict", "!!pc"}}, true},
        {{{"debug", "true"}}, false},
        {{{"debug", "false"}}, true},
        {{{"clip", "NoSuchClip"}}, true},  // a clip of its own under the root instead
    };
    int n = 0;
    for (const Row& r : rows) {
        const boost::shared_ptr<RecordingScreen> screen = Loaded("");
        EXPECT_EQ(static_cast<bool>(screen->CreateButton("B" + std::to_string(n), 0, 0, Vars(r.keys))), r.made) << n;
        EXPECT_EQ(screen->GetButtons().size(), r.made ? 1u : 0u);
        ++n;
    }
    // A second button of the same name, or a second button on one clip.
    const boost::shared_ptr<RecordingScreen> screen = Loaded("<clip name=\"Shared\"/>");
    const TButtonPtr first = screen->CreateButton("OneButton", 0, 0, Vars({{"clip", "Shared"}, {"next", "ID_MAIN"}}));
    ASSERT_TRUE(first);
    EXPECT_FALSE(screen->CreateButton("OneButton", 0, 0, Vars({{"next", "ID_CREDITS"}})));
    EXPECT_FALSE(screen->CreateButton("OtherButton", 0, 0, Vars({{"clip", "Shared"}})));
    ASSERT_EQ(screen->GetButtons().size(), 1u);
    const TButtonPtr one = screen->FindButton("OneButton");
    ASSERT_TRUE(one) << "no OneButton";
    EXPECT_EQ(one->mNext, "ID_MAIN");
    EXPECT_EQ(screen->FindButtonById(1), first);
    EXPECT_FALSE(screen->FindButtonById(2));
    // The next button takes the next id; the refusals took none.
    EXPECT_EQ(screen->CreateButton("ThirdButton", 0, 0, Vars({}))->mId, 2);
    // A variable without "name" makes nothing; with one, that name.
    EXPECT_FALSE(screen->CreateButtonFromVar(Vars({})));
    EXPECT_EQ(screen->CreateButtonFromVar(Vars({{"name", "Named"}}))->mName, "Named");
}

TEST_F(MenuBaseTest, SliderKeysAndTheValueMapping) {
    struct Row {
        Keys keys;
        int mode;
    } rows[] = {
        {{{"slide", "horizontal"}, {"min", "0"}, {"max", "200"}}, TButton::kHorizontal},
        {{{"slide", "horizontal"}, {"min", "0"}}, TButton::kNoSlide},
        {{{"slide", "vertical"}, {"min", "0"}, {"max", "9"}, {"min_value", "1"}, {"max_value", "0"}}, TButton::kNoSlide},
        {{{"slide", "vertical"}, {"min", "10"}, {"max", "110"}, {"max_value", "10"}}, TButton::kVertical},
        {{{"slide", "sideways"}, {"min", "0"}, {"max", "9"}}, TButton::kNoSlide},
    };
    const boost::shared_ptr<RecordingScreen> screen = Loaded("");
    int n = 0;
    std::vector<TButtonPtr> buttons;
    for (const Row& r : rows) {
        buttons.push_back(screen->CreateButton("S" + std::to_string(n), 0, 0, Vars(r.keys)));
        EXPECT_EQ(buttons.back()->mSlideMode, r.mode) << n;
        if (r.mode == TButton::kNoSlide) {
            EXPECT_EQ(buttons.back()->mSliderMax, 0.0f) << n;
        }
        ++n;
    }
    const TButtonPtr h = buttons[0];
    h->GetClip()->SetLocalPosition(100, 0);
    EXPECT_FLOAT_EQ(h->GetSliderValue(), 0.5f);
    h->SetSliderValue(2.0f);  // clamped to the value range
    EXPECT_FLOAT_EQ(h->GetClip()->GetLocalPosition().x, 200);
    h->SetSliderValue(0.25f);
    EXPECT_FLOAT_EQ(h->GetClip()->GetLocalPosition().x, 50);
    h->GetClip()->SetLocalPosition(-40, 0);
    EXPECT_FLOAT_EQ(h->GetSliderValue(), 0.0f);
    const TButtonPtr v = buttons[3];
    v->GetClip()->SetLocalPosition(0, 60);
    EXPECT_FLOAT_EQ(v->GetSliderValue(), 5.0f);
    v->SetSliderValue(10.0f);
    EXPECT_FLOAT_EQ(v->GetClip()->GetLocalPosition().y, 110);
    // Not a slider: the slider min, and setting does nothing.
    buttons[1]->GetClip()->SetLocalPosition(30, 0);
    buttons[1]->SetSliderValue(1.0f);
    EXPECT_FLOAT_EQ(buttons[1]->GetClip()->GetLocalPosition().x, 30);
    EXPECT_FLOAT_EQ(buttons[1]->GetSliderValue(), 0.0f);
}

TEST_F(MenuBaseTest, CheckButtonImagesFollowEnabledAndChecked) {
    LoadImages();  // IMAGE_ONE and IMAGE_SHEET exist: a check button
    struct Row {
        bool enabled, checked, ownDisabledImages;
        const char* image;
    } rows[] = {
        {true, false, true, "IMAGE_ONE"},       {true, true, true, "IMAGE_SHEET"},
        {false, true, true, "CHECK_OFF"},       {false, false, true, "UNCHECK_OFF"},
        {false, true, false, "IMAGE_BORDER"},   {false, false, false, "IMAGE_BORDER"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.enabled) + std::to_string(r.checked) + std::to_string(r.ownDisabledImages));
        const boost::shared_ptr<RecordingScreen> screen = Loaded("");
        Keys keys{{"normal", "IMAGE_ONE"}, {"check", "IMAGE_SHEET"}, {"disabled", "IMAGE_BORDER"}};
        if (r.ownDisabledImages) {
            keys["check_disabled"] = "CHECK_OFF";
            keys["uncheck_disabled"] = "UNCHECK_OFF";
        }
        const TButtonPtr b = screen->CreateButton("CheckButton", 0, 0, Vars(keys));
        ASSERT_TRUE(b->IsCheckBox());
        b->SetChecked(r.checked);
        b->SetEnabled(r.enabled);
        EXPECT_EQ(b->mWidget->GetNormalImage(), r.image);
        EXPECT_EQ(b->mChecked, r.checked);
    }
    // Made checked and enabled: the field is set, the normal image still shows
    // until the images are applied.
    const boost::shared_ptr<RecordingScreen> screen = Loaded("");
    const TButtonPtr b = screen->CreateButton(
        "CheckButton", 0, 0, Vars({{"normal", "IMAGE_ONE"}, {"check", "IMAGE_SHEET"}, {"checked", "true"}}));
    EXPECT_TRUE(b->mChecked);
    EXPECT_EQ(b->mWidget->GetNormalImage(), "IMAGE_ONE");
    b->ToggleChecked();
    b->ToggleChecked();
    EXPECT_EQ(b->mWidget->GetNormalImage(), "IMAGE_SHEET");
    // A check image that is no resource: a plain button, never toggled.
    const TButtonPtr plain =
        screen->CreateButton("PlainButton", 0, 0, Vars({{"normal", "IMAGE_ONE"}, {"check", "IMAGE_NONE"}}));
    EXPECT_FALSE(plain->IsCheckBox());
    plain->ToggleChecked();
    EXPECT_FALSE(plain->mChecked);
    plain->SetEnabled(false);
    EXPECT_EQ(plain->mWidget->GetNormalImage(), "IMAGE_ONE");  // "disabled" empty: the normal image
}

// A layout with a state animation round the "Anim" clip, a check button, a
// button with both targets, a slider and a disabled button.
const char* const kLayout =
    "<scene><root>"
    "<Animation name=\"Anim\" transx=\"200\" transy=\"100\"><clip name=\"PIVOT_Btn\"><clip name=\"Btn\"/></clip>"
    "<Timelines><Timeline Id=\"Btn\"><KeyFrame><Time value=\"0\"/><Position x=\"0\" y=\"0\"/></KeyFrame>"
    "<KeyFrame><Time value=\"60\"/><Position x=\"0\" y=\"0\"/></KeyFrame></Timeline>"
    "<NamedFrames>"
    "<NamedFrame Name=\"Normal\" Time=\"0\" Command=\"play\"/><NamedFrame Name=\"EndNormal\" Time=\"5\" Command=\"stop\"/>"
    "<NamedFrame Name=\"Focus\" Time=\"10\" Command=\"play\"/><NamedFrame Name=\"EndFocus\" Time=\"15\" Command=\"stop\"/>"
    "<NamedFrame Name=\"Press\" Time=\"20\" Command=\"play\"/><NamedFrame Name=\"EndPress\" Time=\"25\" Command=\"stop\"/>"
    "<NamedFrame Name=\"KillNormal\" Time=\"30\" Command=\"play\"/><NamedFrame Name=\"EndKillNormal\" Time=\"35\" Command=\"stop\"/>"
    "</NamedFrames></Timelines></Animation>"
    "</root><variables>"
    "<struct name=\"AnimButton\" clip=\"Anim.PIVOT_Btn.Btn\" text=\"#Go\" color=\"-16777216\" over_color=\"-65536\" "
    "push_color=\"-16711936\"/>"
    "<struct name=\"CheckButton\" normal=\"IMAGE_ONE\" check=\"IMAGE_SHEET\" click=\"SND_CLICK\"/>"
    "<struct name=\"GoButton\" dialog=\"ID_SETTINGS_DIALOG\" next=\"ID_SELECT_LEVEL\" click=\"SND_GO\"/>"
    "<struct name=\"SlideButton\" slide=\"horizontal\" min=\"0\" max=\"100\"/>"
    "<struct name=\"OffButton\" enable=\"false\" visible=\"false\"/>"
    "<struct name=\"ButtonBar\"/><struct name=\"MyButtonX\"/>"
    "</variables></scene>";

TEST_F(MenuBaseTest, ClicksFollowCheckStateTargetsAndSounds) {
    LoadImages();
    Write("menu.xml", kLayout);
    menutest::ScopedIndexedFactories factories;
    owner->manager = TMenuManager::Create(EMenuId::ID_MAIN, owner);
    const boost::shared_ptr<RecordingScreen> screen = Screen("menu.xml");
    screen->LoadLayout();
    // Only names that end in "Button", in name order.
    std::string names;
    for (const TButtonPtr& b : screen->GetButtons()) names += b->mName + " ";
    EXPECT_EQ(names, "AnimButton CheckButton GoButton OffButton SlideButton ");
    const TButtonPtr check = screen->FindButton("CheckButton");
    const TButtonPtr go = screen->FindButton("GoButton");

    // The right button does nothing.
    screen->ButtonPress(check->mId, 1, 1);
    screen->ButtonDepress(check->mId, 1);
    EXPECT_TRUE(screen->log.empty());
    EXPECT_FALSE(check->mChecked);

    owner->log.clear();
    screen->ButtonDepress(check->mId, 0);
    screen->ButtonDepress(check->mId, 0);
    ASSERT_EQ(screen->log.size(), 2u);
    EXPECT_EQ(screen->log[0], "check CheckButton on");  // toggled before the handler
    EXPECT_EQ(screen->log[1], "check CheckButton off");
    EXPECT_EQ(owner->Log(), "sound SND_CLICK sound SND_CLICK");

    // The dialog opens first, then the next screen closes it again.
    owner->log.clear();
    screen->ButtonDepress(go->mId, 0);
    EXPECT_EQ(owner->Log(), "+2 -2 +8 sound SND_GO");
    EXPECT_EQ(screen->log.back(), "click GoButton");
    screen->ButtonDepress(99, 0);  // no such button
    EXPECT_EQ(screen->log.size(), 3u);
    owner->manager.reset();
}

TEST_F(MenuBaseTest, HoverPressAndSliderDrag) {
    LoadImages();
    Write("menu.xml", kLayout);
    // Through the widget tree, which loads the layout: "Go" is 20 x 16 round (200, 100).
    NoView host;
    Kelm::WidgetManager widgets(&host);
    widgets.Resize(Kelm::TRect<int>(0, 0, 1024, 768), Kelm::TRect<int>(0, 0, 1024, 768));
    widgets.GotFocus();
    const boost::shared_ptr<RecordingScreen> screen = Screen("menu.xml");
    widgets.AddWidget(screen.get());
    const TButtonPtr anim = screen->FindButton("AnimButton");
    ASSERT_TRUE(anim);
    EXPECT_EQ(GetButtonState(anim), "Normal");
    EXPECT_EQ(GetButtonState(screen->FindButton("GoButton")), "");  // no animation
    const boost::shared_ptr<TRenderableString> text = TextOf(anim->GetTextClip());
    ASSERT_TRUE(text) << "AnimButton has no text";
    const boost::shared_ptr<Kelm::TTimeAnimation> timeline = FindButtonAnimation(anim->GetClip());
    ASSERT_TRUE(timeline);

    const struct {
        const char* step;
        const char* state;
        uint32_t color;
        int frame;
    } steps[] = {
        {"over", "Focus", 0xffff0000u, 10},  {"down", "Press", 0xff00ff00u, 20}, {"out", "Normal", 0xff000000u, 0},
        {"back held", "Press", 0xff00ff00u, 20}, {"up", "Press", 0xffff0000u, 20},
    };
    for (const auto& s : steps) {
        const std::string step = s.step;
        if (step == "over" || step == "back held") widgets.MouseMove(200, 100);
        if (step == "down") widgets.MouseDown(200, 100, 1);
        if (step == "out") widgets.MouseMove(400, 400);
        if (step == "up") widgets.MouseUp(200, 100, 1);
        EXPECT_EQ(GetButtonState(anim), s.state) << step;
        EXPECT_EQ(text->GetDrawnColor(), Kelm::Color(s.color)) << step;
        EXPECT_EQ(timeline->GetCurrentFrame(), s.frame) << step;
    }
    EXPECT_EQ(screen->log[0], "enter AnimButton");
    EXPECT_EQ(screen->log[1], "leave AnimButton");

    // A disabled button keeps its disabled colour and is hidden with its clip.
    const TButtonPtr off = screen->FindButton("OffButton");
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_FALSE(off->IsShown());

    // Dragging a slider: grab once, move each step, clamped, released on leave.
    Kelm::test::ScopedSystem& system = scoped;
    system.system.mInputManager.reset(new Kelm::InputManager);
    const TButtonPtr slider = screen->FindButton("SlideButton");
    system.system.mInputManager->SetMousePosition(10, 10);
    screen->ButtonPress(slider->mId, 0, 1);
    system.system.mInputManager->SetMousePosition(40, 25);
    screen->ButtonMouseDrag(slider->mId, 0, 0);
    EXPECT_FLOAT_EQ(slider->GetClip()->GetLocalPosition().x, 30);
    EXPECT_FLOAT_EQ(slider->GetClip()->GetLocalPosition().y, 0);
    system.system.mInputManager->SetMousePosition(500, 25);
    screen->ButtonMouseDrag(slider->mId, 0, 0);
    EXPECT_FLOAT_EQ(slider->GetClip()->GetLocalPosition().x, 100);
    EXPECT_EQ(screen->GetSliderInDrag(), slider);
    screen->ButtonDepress(slider->mId, 0);  // the release of a drag is no click
    EXPECT_FALSE(screen->GetSliderInDrag());
    const std::vector<std::string> tail(screen->log.end() - 4, screen->log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"grab SlideButton", "move SlideButton", "move SlideButton",
                                              "release SlideButton"}));
    system.system.mInputManager.reset();
    widgets.RemoveWidget(screen.get());
}

TEST_F(MenuBaseTest, PlayButtonFrameEndsAtItsEndFrameOrAtOnce) {
    Write("menu.xml", kLayout);
    const boost::shared_ptr<RecordingScreen> screen = Screen("menu.xml");
    screen->LoadLayout();
    const TButtonPtr anim = screen->FindButton("AnimButton");
    int done = 0;
    PlayButtonFrame(anim, "Focus", [&] { ++done; });
    EXPECT_EQ(done, 0);
    screen->GetLayoutScene()->Update(2 / 60.0f);
    EXPECT_EQ(done, 0);
    screen->GetLayoutScene()->Update(10 / 60.0f);  // past "EndFocus"
    EXPECT_EQ(done, 1);
    screen->GetLayoutScene()->Update(1.0f);
    EXPECT_EQ(done, 1);  // once
    // A segment without its frames: at once; a button without an animation: never.
    PlayButtonFrame(anim, "Wobble", [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(GetButtonState(anim), "Wobble");
    PlayButtonFrame(screen->FindButton("GoButton"), "Focus", [&] { ++done; });
    EXPECT_EQ(done, 2);
    // A state change: "Kill" + the state, then "Init" + the new one (missing: skipped).
    PlayButtonFrame(anim, "Normal", TButtonDone());
    SetButtonState("Focus", anim, [&] { ++done; });
    EXPECT_EQ(done, 2);
    screen->GetLayoutScene()->Update(10 / 60.0f);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(GetButtonState(anim), "Focus");
}

TEST_F(MenuBaseTest, LayoutLoadsOnceWhenTheScreenFirstEntersTheWidgetTree) {
    LoadImages();
    Write("menu.xml", kLayout);
    NoView host;
    Kelm::WidgetManager widgets(&host);
    const boost::shared_ptr<RecordingScreen> screen = Screen("menu.xml");
    int loaded = 0;
    screen->SetOnLayoutLoaded([&] {
        ++loaded;
        EXPECT_EQ(screen->GetButtons().size(), 5u);
    });
    EXPECT_TRUE(screen->GetButtons().empty());
    widgets.AddWidget(screen.get());
    EXPECT_TRUE(screen->IsLayoutLoaded());
    EXPECT_EQ(loaded, 1);
    const TButtonPtr go = screen->FindButton("GoButton"), off = screen->FindButton("OffButton");
    ASSERT_TRUE(go && off) << "no GoButton or OffButton";
    EXPECT_EQ(go->mWidget->GetWidgetManager(), &widgets);
    EXPECT_TRUE(go->mWidget->IsVisible());
    EXPECT_FALSE(off->mWidget->IsVisible());  // its clip is hidden

    // Hidden screen: every button widget hidden; shown again: back.
    screen->Hide();
    EXPECT_FALSE(go->mWidget->IsVisible());
    screen->SetVisible(true);
    EXPECT_TRUE(go->mWidget->IsVisible());
    go->GetClip()->GetParent()->SetVisible(false);
    screen->Update(0.0f);
    EXPECT_FALSE(go->mWidget->IsVisible());
    go->GetClip()->GetParent()->SetVisible(true);

    widgets.RemoveWidget(screen.get());
    EXPECT_EQ(go->mWidget->GetWidgetManager(), nullptr);
    EXPECT_FALSE(go->mWidget->IsVisible());
    widgets.AddWidget(screen.get());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(screen->GetButtons().size(), 5u);
    EXPECT_EQ(go->mWidget->GetWidgetManager(), &widgets);
    EXPECT_TRUE(go->mWidget->IsVisible());

    // A removed button leaves the tree at once.
    screen->RemoveButtonByName("GoButton");
    EXPECT_EQ(go->mWidget->GetWidgetManager(), nullptr);
    EXPECT_FALSE(screen->FindButton("GoButton"));
    const TButtonPtr check = screen->FindButton("CheckButton");
    ASSERT_TRUE(check) << "no CheckButton";
    EXPECT_EQ(screen->GetButtonWidget("CheckButton"), check->mWidget.get());
    widgets.RemoveWidget(screen.get());
}

TEST_F(MenuBaseTest, MissingOrMalformedLayoutGivesAnEmptyScreen) {
    Write("broken.xml", "<scene><root><clip name=\"A\"");
    NoView host;
    Kelm::WidgetManager widgets(&host);
    Kelm::test::RecordingGraphics graphics;
    for (const char* path : {"nowhere.xml", "broken.xml", ""}) {
        SCOPED_TRACE(path);
        const boost::shared_ptr<RecordingScreen> screen = Screen(path);
        int loaded = 0;
        screen->SetOnLayoutLoaded([&] { ++loaded; });
        widgets.AddWidget(screen.get());
        EXPECT_TRUE(screen->IsLayoutLoaded());
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(screen->GetButtons().empty());
        screen->Update(0.1f);
        screen->Draw(&graphics);
        screen->KeyDown(27);
        widgets.RemoveWidget(screen.get());
    }
}

TEST_F(MenuBaseTest, GameScreenLoadsNoMenuLayout) {
    Write("menu.xml", kLayout);
    boost::shared_ptr<TMenuGame> game(new TMenuGame);
    game->Init(game, owner, "menu.xml");
    EXPECT_EQ(game->GetLayoutPath(), "");
    game->LoadLayout();
    EXPECT_TRUE(game->GetButtons().empty());
}

}  // namespace

namespace {

TEST(MenuBaseOwnerTest, OwnerApplicationSharesTheOwnersLife) {
    boost::shared_ptr<TApplication> application(new TApplication);
    const boost::shared_ptr<TMenuBase> screen = TMenuBase::Create(application, "menu.xml");
    EXPECT_EQ(screen->GetOwnerApplication(), application);
    EXPECT_EQ(screen->GetApplication(), application);
    application.reset();  // the screen holds it weakly
    EXPECT_FALSE(screen->GetOwnerApplication());
    // Another owner is no game application.
    const boost::shared_ptr<menutest::FakeOwner> other(new menutest::FakeOwner);
    EXPECT_FALSE(TMenuBase::Create(other, "")->GetOwnerApplication());
    EXPECT_EQ(TMenuBase::Create(other, "")->GetApplication(), other);
}

}  // namespace
