// Every shipped layout of both titles as a person meets it: each text id a
// layout or the code asks for is in the title's text tables, each text drawn
// in a box fits it in the box's font (the bitmap font's own widths), each
// shown button lies on the 1024 x 768 screen, no two shown buttons of one
// screen overlap (nor touch, when both have labels), a button's label is drawn at full size with room
// on both sides inside its picture, text that rolls over a screen never
// passes a fixed text of it, and typed text starts inside its field's frame.
// Dark typed letters and a label's outline copies are never drawn in a font
// whose glyphs carry a dark outline of their own (they run into a blot or a box).
// Screens whose buttons show by state (the summary) are checked in each
// state. A hint panel, wherever its code places it, covers no button of the
// panel open with it nor a tutorial step's panel, in the upgrade shop over
// every level and in the garden's item and buy panels. A failure names the
// file, the object and the id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageLib.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/ScreenTable.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/widgets/EditWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuCutscene.h"
#include "game/menus/MenuUpgradeDialog.h"
#include "game/model/Config.h"
#include "game/model/ProfileValues.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/menus/MenusTestSupport.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PngSizes.h"

namespace {

namespace fs = std::filesystem;
using Kelm::Clip;

const float kScreenWidth = 1024.0f;
const float kScreenHeight = 768.0f;
// Shown buttons stand at least this far apart: buttons that touch read as one.
const float kButtonGap = 8.0f;
// A label keeps this much of its button's picture free on each side: the
// picture's rounded ends are no place for letters.
const float kLabelRoom = 16.0f;
// Typed text starts at least this far inside its field's picture; the edit
// field itself draws its text this far inside its own left edge.
const float kFieldTextInset = 12.0f;
const float kEditTextMargin = 4.0f;

// Text ids the code looks up itself, in both titles and in title 1 only (the
// boarding house is title 1's).
const char* const kCodeTextIds[] = {"COMMON_TITLE",   "COMMON_WELCOME", "EXTRAS_TITLE", "EXTRAS_MESSAGE",
                                    "EXTRAS_OK",      "EXTRAS_CANCEL",  "URL_MORE_GAMES", "URL_EXTRAS",
                                    "RATE_TITLE",     "RATE_MESSAGE",   "RATE_OK",      "RATE_CANCEL",
                                    "URL_RATE_MY_APP", "SETTINGS_NOT_KEPT", "MENU_LEAVE_CONFIRM"};
const char* const kTitleOneCodeTextIds[] = {"COMMON_LEVEL", "COMMON_ENDLESS_LEVEL", "BH_PROGRESS_TEXT_FINAL",
                                            "LEVEL_SELECT_GARDEN_NOTE", "LEVEL_SELECT_GARDEN_DUE"};

struct Box {
    std::string name;
    float left, top, right, bottom;
    // A slider's knob rides on its track: both sit in the slider's group clip.
    Clip* sliderGroup;
    bool slider;
    bool labelled = false;  // a button with a text of its own
};

// The clip two levels above a button's own clip: the group of its holder;
// null when that is the scene's root, which groups nothing.
Clip* GroupOf(const boost::shared_ptr<Clip>& clip) {
    const boost::shared_ptr<Clip> holder = clip ? clip->GetParent() : boost::shared_ptr<Clip>();
    const boost::shared_ptr<Clip> group = holder ? holder->GetParent() : boost::shared_ptr<Clip>();
    return group && group->GetParent() ? group.get() : nullptr;
}

bool KnobOnItsTrack(const Box& a, const Box& b) {
    return (a.slider || b.slider) && a.sliderGroup != nullptr && a.sliderGroup == b.sliderGroup;
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Overlapping, or (two buttons with labels) touching or nearly so; the rows
// of a list (slots without labels of their own) may touch.
bool TooClose(const Box& a, const Box& b) {
    if (!a.labelled || !b.labelled) return Overlap(a, b);
    const Box grown{a.name, a.left - kButtonGap, a.top - kButtonGap, a.right + kButtonGap, a.bottom + kButtonGap,
                    a.sliderGroup, a.slider};
    return Overlap(grown, b);
}

// The clip's scale as drawn: its own times its holders'.
float WorldScale(const boost::shared_ptr<Clip>& clip) {
    float scale = 1.0f;
    for (boost::shared_ptr<Clip> c = clip; c; c = c->GetParent()) scale *= c->GetScale().x;
    return scale;
}

// A picture as drawn: centred on its clip, at the clip's drawn scale; false
// for a clip without a picture.
bool PictureBox(const boost::shared_ptr<Clip>& clip, Box& box) {
    const auto image = clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                            : boost::shared_ptr<Kelm::TImageExRenderable>();
    if (!image || image->GetWidth() <= 0) return false;
    const Kelm::KelmVector2 at = clip->GetWorldPosition();
    const float w = image->GetWidth() * WorldScale(clip) / 2, h = image->GetHeight() * WorldScale(clip) / 2;
    box = Box{clip->GetFullPath(), at.x - w, at.y - h, at.x + w, at.y + h, nullptr, false};
    return true;
}

// What a panel draws: the pictures below it that show with it (the panel's
// own visibility aside), as one box named after the panel; false when none.
bool PanelBox(const boost::shared_ptr<Clip>& panel, Box& box) {
    bool any = false;
    std::function<void(const boost::shared_ptr<Clip>&)> walk = [&](const boost::shared_ptr<Clip>& clip) {
        if (clip != panel && !clip->IsVisible()) return;
        Box picture;
        if (PictureBox(clip, picture)) {
            if (!any) box = picture;
            box.left = std::min(box.left, picture.left);
            box.top = std::min(box.top, picture.top);
            box.right = std::max(box.right, picture.right);
            box.bottom = std::max(box.bottom, picture.bottom);
            any = true;
        }
        for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) walk(child);
    };
    walk(panel);
    box.name = panel->GetFullPath();
    return any;
}

// A button as its widget stands: centred on its clip and its anchor.
Box ButtonBox(const TButtonPtr& button) {
    const Kelm::KelmVector2 at = button->GetClip()->GetWorldPosition();
    const float w = button->mWidget->GetWidth() / 2.0f, h = button->mWidget->GetHeight() / 2.0f;
    const float x = at.x + button->mAnchorX, y = at.y + button->mAnchorY;
    return Box{button->mName, x - w, y - h, x + w, y + h, nullptr, false};
}

std::string BoxText(const Box& b) {
    std::ostringstream out;
    out << b.name << " (" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
    return out.str();
}

// The tutorial's step panels under the layout's "Tutorial" clip, and the
// places its next button moves to (a step's "Next" anchor).
void TutorialPanels(const boost::shared_ptr<Clip>& root, std::vector<Box>& panels,
                    std::vector<Kelm::KelmVector2>& nextAnchors) {
    const boost::shared_ptr<Clip> tutorial = root ? root->FindChild("Tutorial") : boost::shared_ptr<Clip>();
    if (!tutorial) return;
    for (const boost::shared_ptr<Clip>& step : tutorial->GetChildren()) {
        Box box;
        if (PanelBox(step, box)) panels.push_back(box);
        if (const boost::shared_ptr<Clip> next = step->FindChild("Next")) nextAnchors.push_back(next->GetWorldPosition());
    }
}

// A button that draws something: a picture or a label. An upgrade record
// without a button description gets an empty one.
bool Drawn(const TButtonPtr& button) {
    return button->GetClip() && button->mWidget && (!button->mNormalImage.empty() || !button->GetWideText().empty());
}

// The tutorial's next button where its steps move it (it shows only there).
void NextButtonPlaces(const TButtonPtr& next, const std::vector<Kelm::KelmVector2>& anchors, std::vector<Box>& boxes) {
    if (!next || !Drawn(next)) return;
    const float w = next->mWidget->GetWidth() / 2.0f, h = next->mWidget->GetHeight() / 2.0f;
    for (const Kelm::KelmVector2& anchor : anchors) {
        const float x = anchor.x + next->mAnchorX, y = anchor.y + next->mAnchorY;
        boxes.push_back(Box{next->mName + " at its step", x - w, y - h, x + w, y + h, nullptr, false});
    }
}

// Whether the bitmap font's glyphs carry a dark outline of their own: its
// picture (named by the definition's "LayerSetImage", "_" + name + ".png"
// beside it) holds opaque dark pixels. Such glyphs stand edge to edge, so
// dark letters in it, or dark outline copies of a label, run together into a
// blot or a box.
bool GlyphsCarryDarkOutline(Kelm::Font& font) {
    const fs::path definition = font.GetPath();
    std::ifstream in(definition);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "LayerSetImage Main '";
    const size_t at = text.find(key);
    if (at == std::string::npos) return false;
    const std::string name = text.substr(at + key.size(), text.find('\'', at + key.size()) - at - key.size());
    const std::unique_ptr<Kelm::ImageLib::Image> picture =
        Kelm::ImageLib::LoadPNG((definition.parent_path() / ("_" + name + ".png")).string());
    EXPECT_TRUE(picture) << definition << ": no picture " << name;
    if (!picture) return false;
    const uint32_t* bits = picture->GetBits();
    for (int i = 0; i < picture->GetWidth() * picture->GetHeight(); ++i) {
        const uint32_t p = bits[i];  // ARGB
        const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a > 128 && r < 96 && g < 96 && b < 96) return true;
    }
    return false;
}

// Sets a widget's pointer-over flag as the widget manager does on entry.
struct LayoutOverFlag : Kelm::Widget {
    static void Set(Kelm::Widget& widget, bool on) { widget.*(&LayoutOverFlag::mIsOver) = on; }
};

// One frame of the garden's item panel with the pointer on `button`: its hint
// and its item's preview shown.
void PointAtGardenItem(TBoardingHouseImpl& house, const TButtonPtr& button) {
    LayoutOverFlag::Set(*button->mWidget, true);
    house.UpdateItemHover();
    LayoutOverFlag::Set(*button->mWidget, false);
}

// The garden's item panel turned to the page of item `index`; that item's slot button.
TButtonPtr ShowGardenItem(TBoardingHouseImpl& house, int index) {
    const int pageSize = static_cast<int>(house.GetItemSlots().size());
    house.SetScroll(index - index % pageSize);
    house.RefreshItemPanel();
    return house.GetItemSlots()[index % pageSize]->mButton;
}

class LayoutNoView : public Kelm::WidgetViewHost {
public:
    void ApplyWidgetView(Kelm::Widget*) override {}
};

class LayoutCheckTest : public menustest::MenusTest {
protected:
    void TearDown() override {
        scoped.system.mApplication.reset();
        inData.reset();
        scoped.system.mResourceManager.reset();
        realResources.reset();
    }

    // The title's application with its own text tables, in its data folder,
    // with every picture at its real size and the real bitmap font.
    void EnterTitle(const std::string& folderName, const std::string& gameName) {
        MakeApplication(gameName);
        inData.reset(new Kelm::testfiles::ScopedCurrentFolder(fs::path(KELM_SOURCE_DIR) / folderName));
        ASSERT_TRUE(app->LoadTextTables());
        // Button labels are looked up through the platform's application: the
        // label measured is the text a person reads, not its id.
        scoped.system.mApplication = app;
        Kelm::testfiles::AddPngSizes(".", loads.sizes);
        realResources.reset(new Kelm::test::TestResourceManager);
        scoped.system.mResourceManager = realResources;
        for (const char* manifest : {"properties/ResourceManifest.xml", "properties/ResourceManifest_fonts.xml",
                                     "properties/ResourceManifest_platform_images.xml",
                                     "properties/ResourceManifest_menu.xml"})
            ASSERT_TRUE(realResources->LoadManifest(manifest)) << realResources->GetErrorText();
        testing::internal::CaptureStderr();  // sounds without a sound manager say so
        realResources->LoadGroupNow("Init");
        testing::internal::GetCapturedStderr();
        defaultFont = realResources->FindFont("FONT_DEFAULT");
        ASSERT_NE(defaultFont, nullptr);
        title = folderName;
    }

    // Title 1's garden with 100 stars and its tutorials on, its layout loaded.
    boost::shared_ptr<TBoardingHouseGame> OpenTitleOnesGarden() {
        profile->SetSpecialPointCount(100);
        profile->SetAllTutorialsState(true, true);
        const boost::shared_ptr<TBoardingHouseGame> screen =
            boost::dynamic_pointer_cast<TBoardingHouseGame>(TBoardingHouseGame::Create(app, ""));
        if (!screen) return screen;
        testing::internal::CaptureStderr();
        screen->LoadLayout();
        testing::internal::GetCapturedStderr();
        return screen;
    }

    bool HasText(const std::string& id) const {
        std::wstring text;
        return app->FindLocalizedText(id, text);
    }

    void CheckCodeTexts(bool titleOne) {
        for (const char* id : kCodeTextIds) EXPECT_TRUE(HasText(id)) << title << ": the code's text id " << id;
        if (!titleOne) return;
        for (const char* id : kTitleOneCodeTextIds) EXPECT_TRUE(HasText(id)) << title << ": the code's text id " << id;
    }

    // The widest line the text is drawn in, and its height, wrapped as drawn.
    static void Measure(Kelm::TRenderableString& text, float& widest, float& height) {
        Kelm::test::RecordingGraphics g;
        g.SetFont(text.GetFont());
        std::vector<std::wstring> lines;
        g.WrapText(text.GetWideText(), text.GetWrapWidth(), lines);
        widest = 0.0f;
        for (const std::wstring& line : lines) widest = std::max(widest, text.GetFont()->StringWidth(line));
        height = Kelm::Graphics::MeasureWrappedTextHeight(text.GetFont(), text.GetWideText(), text.GetWrapWidth());
    }

    // Text objects: ids resolve, texts fit their boxes ("width"/"height", or the
    // "WordWrap" width when the object sets one below the screen's).
    void CheckTexts(const std::string& file, const boost::shared_ptr<Clip>& clip, float defaultWrap) {
        if (!clip) return;
        const boost::shared_ptr<Kelm::TRenderableString> text =
            boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent());
        if (text && text->GetFont()) {
            const std::string& id = text->GetText();
            if (!id.empty()) {
                EXPECT_TRUE(HasText(id)) << file << ": " << clip->GetFullPath() << " asks for " << id;
            }
            if (!text->GetWideText().empty()) {
                float boxWidth = 0, boxHeight = 0, widest = 0, height = 0;
                text->GetSize(boxWidth, boxHeight);
                Measure(*text, widest, height);
                float limit = boxWidth > 1.0f ? boxWidth : 0.0f;
                if (text->GetWrapWidth() < defaultWrap)
                    limit = limit > 0.0f ? std::min(limit, text->GetWrapWidth()) : text->GetWrapWidth();
                if (limit > 0.0f) {
                    EXPECT_LE(widest, limit) << file << ": " << clip->GetFullPath() << " (" << id << ", \""
                                             << Kelm::WideToUtf8(text->GetWideText()) << "\") is wider than its box";
                }
                if (boxHeight > 1.0f) {
                    EXPECT_LE(height, boxHeight) << file << ": " << clip->GetFullPath() << " (" << id << ", \""
                                                 << Kelm::WideToUtf8(text->GetWideText())
                                                 << "\") is taller than its box";
                }
            }
        }
        for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) CheckTexts(file, child, defaultWrap);
    }

    // Buttons: text ids resolve, texts fit the button's picture, the shown ones
    // lie on the screen and do not overlap.
    void CheckButtons(const std::string& file, TMenuBase& screen) {
        std::vector<Box> shown;
        for (const TButtonPtr& button : screen.GetButtons()) {
            const boost::shared_ptr<Clip> clip = button->GetClip();
            if (!clip) continue;
            const float width = static_cast<float>(button->mWidget->GetWidth());
            const float height = static_cast<float>(button->mWidget->GetHeight());
            const std::wstring label = button->GetWideText();
            if (!button->mNormalImage.empty() && !label.empty() && defaultFont) {
                EXPECT_LE(defaultFont->StringWidth(label), width - 2 * kLabelRoom)
                    << file << ": the text \"" << Kelm::WideToUtf8(label) << "\" of " << button->mName
                    << " leaves less than " << kLabelRoom << " of its picture free on a side";
            }
            // Outline copies of a label in a font whose glyphs carry their own
            // outline fill the gaps between the letters: a dark box.
            if (!label.empty() && clip->FindChild("TextShadowLeft") && button->mWidget->GetFont()) {
                EXPECT_FALSE(GlyphsCarryDarkOutline(*button->mWidget->GetFont()))
                    << file << ": the label of " << button->mName << " is outlined in "
                    << button->mWidget->GetFont()->GetResourceId() << ", whose glyphs carry an outline of their own";
            }
            if (!IsObjectShown(clip)) continue;
            if (!label.empty()) {
                EXPECT_GE(WorldScale(clip), 1.0f) << file << ": the label of " << button->mName
                                                  << " is drawn shrunk (scale " << WorldScale(clip) << ")";
            }
            const Kelm::KelmVector2 at = clip->GetWorldPosition();
            const float x = at.x + button->mAnchorX, y = at.y + button->mAnchorY;
            const Box box{button->mName,   x - width / 2, y - height / 2, x + width / 2, y + height / 2,
                          GroupOf(clip), button->mSlideMode != TButton::kNoSlide, !label.empty()};
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= kScreenWidth && box.bottom <= kScreenHeight)
                << file << ": " << button->mName << " (" << box.left << ", " << box.top << ") - (" << box.right
                << ", " << box.bottom << ") leaves the 1024 x 768 screen";
            for (const Box& other : shown)
                EXPECT_FALSE(TooClose(box, other) && !KnobOnItsTrack(box, other))
                    << file << ": " << button->mName << " overlaps or touches " << other.name << " (less than "
                    << kButtonGap << " apart)";
            shown.push_back(box);
        }
    }

    // A text object's box as drawn: from its clip, its box's width (or its
    // widest line) and its wrapped height.
    static bool TextBox(const boost::shared_ptr<Clip>& clip, Box& box) {
        const boost::shared_ptr<Kelm::TRenderableString> text =
            boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent());
        if (!text || !text->GetFont() || text->GetWideText().empty()) return false;
        float boxWidth = 0, boxHeight = 0, widest = 0, height = 0;
        text->GetSize(boxWidth, boxHeight);
        Measure(*text, widest, height);
        const Kelm::KelmVector2 at = clip->GetWorldPosition();
        box = Box{clip->GetFullPath(), at.x, at.y, at.x + std::max(boxWidth, widest), at.y + height, nullptr, false};
        return true;
    }
    static void CollectTexts(const boost::shared_ptr<Clip>& clip, std::vector<Box>& boxes) {
        if (!clip || !clip->IsVisible()) return;
        Box box;
        if (TextBox(clip, box)) boxes.push_back(box);
        for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) CollectTexts(child, boxes);
    }
    static bool Animates(const boost::shared_ptr<Clip>& clip) {
        return boost::dynamic_pointer_cast<Kelm::TTimeAnimation>(clip->GetContent()) != nullptr;
    }

    // Text that an animation moves (a roll of names) never slides under a
    // fixed text of the screen (a heading), nor under the opaque band drawn
    // over the roll that holds that text: a line cut off under the heading
    // reads as one garbled line. The motion is followed every other frame
    // (linear between keys) while the roll is seen; the labels of buttons are
    // the buttons' own check.
    void CheckRollingTexts(const std::string& file, TMenuBase& screen) {
        const boost::shared_ptr<Clip> root = screen.GetLayoutScene()->GetRoot();
        std::set<Clip*> buttonClips;
        for (const TButtonPtr& button : screen.GetButtons())
            if (button->GetClip()) buttonClips.insert(button->GetClip().get());
        std::vector<Box> fixed, bands;
        std::vector<boost::shared_ptr<Kelm::TTimeAnimation> > animations;
        std::function<void(const boost::shared_ptr<Clip>&)> walk = [&](const boost::shared_ptr<Clip>& clip) {
            if (!clip || !clip->IsVisible() || buttonClips.count(clip.get())) return;
            if (Animates(clip)) {
                animations.push_back(boost::dynamic_pointer_cast<Kelm::TTimeAnimation>(clip->GetContent()));
                return;
            }
            Box box;
            if (TextBox(clip, box)) fixed.push_back(box);
            // An opaque band drawn after a roll hides the part of it below.
            if (const auto rect = boost::dynamic_pointer_cast<Kelm::TRectRenderable>(clip->GetContent()))
                if (!animations.empty() && rect->GetBaseColor().mAlpha == 255) {
                    const Kelm::KelmVector2 at = clip->GetWorldPosition();
                    // Its clip stands at its centre, whatever its alignment.
                    const float w = rect->GetWidth() / 2, h = rect->GetHeight() / 2;
                    bands.push_back(Box{clip->GetFullPath(), at.x - w, at.y - h, at.x + w, at.y + h, nullptr, false});
                }
            for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) walk(child);
        };
        walk(root);
        // Where rolling text may not come: each fixed text, grown to the band that holds it.
        std::vector<Box> keepOut;
        for (const Box& text : fixed) {
            Box zone = text;
            for (const Box& band : bands)
                if (Overlap(text, band)) zone = band;
            zone.name = text.name;
            keepOut.push_back(zone);
        }
        for (const boost::shared_ptr<Kelm::TTimeAnimation>& animation : animations) {
            const boost::shared_ptr<Clip> owner = animation->GetOwner();
            if (!owner) continue;
            for (const Kelm::Timeline& timeline : animation->GetTimelines()) {
                const boost::shared_ptr<Clip> pivot = owner->FindChild("PIVOT_" + timeline.name);
                if (!pivot || timeline.keys.empty()) continue;
                std::vector<Box> moving;
                CollectTexts(pivot, moving);
                const Kelm::KelmVector2 rest = pivot->GetLocalPosition();
                // Position and opacity at a frame, linear between the keys that set them.
                const auto at = [&](int frame, Kelm::KelmVector2& position, float& opacity) {
                    position = rest;
                    opacity = 1.0f;
                    const Kelm::KeyFrame *before = nullptr, *after = nullptr, *fadeBefore = nullptr, *fadeAfter = nullptr;
                    for (const Kelm::KeyFrame& key : timeline.keys) {
                        if (key.position && key.time <= frame) before = &key;
                        if (key.position && key.time >= frame && !after) after = &key;
                        if (key.opacity && key.time <= frame) fadeBefore = &key;
                        if (key.opacity && key.time >= frame && !fadeAfter) fadeAfter = &key;
                    }
                    const auto mix = [frame](const Kelm::KeyFrame* a, const Kelm::KeyFrame* b) {
                        return a && b && b->time > a->time ? static_cast<float>(frame - a->time) / (b->time - a->time) : 0.0f;
                    };
                    if (before || after) {
                        const Kelm::KelmVector2 a = *(before ? before : after)->position, b = *(after ? after : before)->position;
                        const float t = mix(before, after);
                        position = Kelm::KelmVector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                    }
                    if (fadeBefore || fadeAfter) {
                        const float a = *(fadeBefore ? fadeBefore : fadeAfter)->opacity, b = *(fadeAfter ? fadeAfter : fadeBefore)->opacity;
                        opacity = a + (b - a) * mix(fadeBefore, fadeAfter);
                    }
                };
                const int last = timeline.keys.back().time;
                for (int frame = 0; frame <= last; frame += 2) {
                    Kelm::KelmVector2 position;
                    float opacity = 1.0f;
                    at(frame, position, opacity);
                    if (opacity <= 0.0f) continue;
                    const float dx = position.x - rest.x, dy = position.y - rest.y;
                    for (const Box& m : moving) {
                        const Box line{m.name, m.left + dx, m.top + dy, m.right + dx, m.bottom + dy, nullptr, false};
                        for (const Box& zone : keepOut)
                            if (Overlap(line, zone)) {
                                ADD_FAILURE() << file << ": " << m.name << " slides under " << zone.name << " at frame "
                                              << frame << " of " << timeline.name;
                                return;
                            }
                    }
                }
            }
        }
    }

    // Typed text starts inside the frame of its field's picture: the narrowest
    // picture drawn under the edit field (pictures are centred on their clips).
    void CheckEditField(const std::string& file, TMenuBase& screen) {
        auto* dialog = dynamic_cast<TMenuCreateProfileDialog*>(&screen);
        if (!dialog) return;
        screen.Update(0.0f);  // the field takes its place from its button's
        ASSERT_TRUE(dialog->GetEditWidget()) << file;
        const Kelm::EditWidget& edit = *dialog->GetEditWidget();
        const float x = edit.GetX() + edit.GetWidth() / 2.0f, y = edit.GetY() + edit.GetHeight() / 2.0f;
        Box field{std::string(), 0, 0, 0, 0, nullptr, false};
        std::function<void(const boost::shared_ptr<Clip>&)> look = [&](const boost::shared_ptr<Clip>& clip) {
            if (!clip || !clip->IsVisible()) return;
            const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent());
            if (image && image->GetWidth() > 0) {
                const Kelm::KelmVector2 at = clip->GetWorldPosition();
                const float w = image->GetWidth() * WorldScale(clip), h = image->GetHeight() * WorldScale(clip);
                const Box box{clip->GetFullPath(), at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2, nullptr, false};
                if (box.left <= x && x <= box.right && box.top <= y && y <= box.bottom &&
                    (field.name.empty() || box.right - box.left < field.right - field.left))
                    field = box;
            }
            for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) look(child);
        };
        look(screen.GetLayoutScene()->GetRoot());
        // A field button drawing a picture of its own: that picture is the field.
        const TButtonPtr button = screen.FindButton("EditButton");
        if (button && button->GetClip() && !button->mNormalImage.empty()) {
            const Kelm::KelmVector2 at = button->GetClip()->GetWorldPosition();
            const float w = button->mWidget->GetWidth() / 2.0f, h = button->mWidget->GetHeight() / 2.0f;
            const float cx = at.x + button->mAnchorX, cy = at.y + button->mAnchorY;
            field = Box{"EditButton's picture", cx - w, cy - h, cx + w, cy + h, nullptr, false};
        }
        ASSERT_FALSE(field.name.empty()) << file << ": no picture under the name field";
        // Typed letters are dark on a light field: in a font of outlined
        // glyphs they ran into one another.
        ASSERT_NE(edit.GetFont(), nullptr) << file;
        const Kelm::Color ink = const_cast<Kelm::EditWidget&>(edit).GetColor(2);
        if (ink.mRed + ink.mGreen + ink.mBlue < 3 * 128) {
            EXPECT_FALSE(GlyphsCarryDarkOutline(*edit.GetFont()))
                << file << ": the name field writes dark letters in " << edit.GetFont()->GetResourceId()
                << ", whose glyphs carry a dark outline";
        }
        EXPECT_GE(edit.GetX() + kEditTextMargin - field.left, kFieldTextInset)
            << file << ": typed text starts " << edit.GetX() + kEditTextMargin - field.left << " inside the left edge of "
            << field.name;
        EXPECT_GE(field.right - (edit.GetX() + edit.GetWidth()), kFieldTextInset - kEditTextMargin)
            << file << ": the typed text runs up to the right edge of " << field.name;
    }

    void CheckScreen(const std::string& file, const boost::shared_ptr<TMenuBase>& screen) {
        ASSERT_TRUE(screen) << file;
        const boost::shared_ptr<Kelm::Scene> scene = screen->GetLayoutScene();
        ASSERT_TRUE(scene && scene->GetRoot()) << file;
        Kelm::TRenderableString probe;
        CheckTexts(file, scene->GetRoot(), probe.GetWrapWidth());
        CheckButtons(file, *screen);
        CheckRollingTexts(file, *screen);
        CheckEditField(file, *screen);
    }

    // Each row's own screen on the title's layout, as it stands once loaded.
    void CheckMenuLayouts() {
        int count = 0;
        const ScreenDescriptor* rows = GetScreenTable(count);
        for (int i = 0; i < count; ++i) {
            const ScreenDescriptor& row = rows[i];
            if (row.layout[0] == '\0' || !fs::exists(row.layout)) continue;
            // The upgrade shop lists a running level's records: its layout alone is checked.
            const bool plain = row.index == EMenuId::ID_UPGRADE_DIALOG;
            const boost::shared_ptr<TMenuBase> screen =
                plain ? MakePlain(row.layout) : row.factory(app, row.layout);
            if (!screen) continue;
            testing::internal::CaptureStderr();
            screen->LoadLayout();
            testing::internal::GetCapturedStderr();
            CheckScreen(title + "/" + row.layout, screen);
            ++checked;
        }
    }

    boost::shared_ptr<TMenuBase> MakePlain(const std::string& layout) { return MakeScreen<TMenuBase>(app, layout); }

    // A shown hint covers none of the buttons and tutorial panels that can
    // show with it.
    static void CheckHint(const std::string& where, const Box& hint, const std::vector<Box>& buttons,
                          const std::vector<Box>& panels) {
        for (const Box& button : buttons)
            EXPECT_FALSE(Overlap(hint, button)) << where << ": the hint " << BoxText(hint) << " covers the button "
                                                << BoxText(button);
        for (const Box& panel : panels)
            EXPECT_FALSE(Overlap(hint, panel)) << where << ": the hint " << BoxText(hint)
                                               << " and the tutorial's panel " << BoxText(panel) << " overlap";
    }

    std::unique_ptr<Kelm::testfiles::ScopedCurrentFolder> inData;
    boost::shared_ptr<Kelm::test::TestResourceManager> realResources;
    Kelm::Font* defaultFont = nullptr;
    std::string title;
    int checked = 0;
};

TEST_F(LayoutCheckTest, TitleZerosMenus) {
    EnterTitle("data", "Morvane Tovin");
    CheckCodeTexts(false);
    CheckMenuLayouts();
    EXPECT_GE(checked, 10);
}

TEST_F(LayoutCheckTest, TitleOnesMenus) {
    EnterTitle("dataQX", "Quister Lodes");
    CheckCodeTexts(true);
    CheckMenuLayouts();
    EXPECT_GE(checked, 15);
}

TEST_F(LayoutCheckTest, TitleOnesCutscenesOnEverySlide) {
    EnterTitle("dataQX", "Quister Lodes");
    int files = 0;
    for (const auto& entry : fs::directory_iterator("properties/cutscene")) {
        const std::string path = entry.path().generic_string();
        const boost::shared_ptr<TMenuCutscene> c =
            boost::dynamic_pointer_cast<TMenuCutscene>(TMenuCutscene::Create(app, std::string()));
        ASSERT_TRUE(c);
        c->SetCutscene(path, TMenuCutsceneBase::kPreLevel);
        c->LoadLayout();
        const boost::shared_ptr<Clip> slides = c->GetLayoutScene()->GetRoot()->FindChild("Slides");
        ASSERT_TRUE(slides) << path;
        const int count = static_cast<int>(slides->GetChildren().size());
        for (int slide = 0; slide < count; ++slide) {
            c->ShowSlide(slide);
            CheckScreen(path + " slide " + std::to_string(slide), c);
        }
        ++files;
    }
    EXPECT_GE(files, 1);
}

// The garden's screen buttons in its two panel states: the item panel shows
// Play and Reset, the buy panel Back in Play's place; the tutorial's two
// buttons may show over either.
TEST_F(LayoutCheckTest, TitleOnesBoardingHouseInBothPanels) {
    EnterTitle("dataQX", "Quister Lodes");
    const boost::shared_ptr<TMenuBase> screen = MakePlain("properties/level/BoardingHouse.xml");
    testing::internal::CaptureStderr();
    screen->LoadLayout();
    testing::internal::GetCapturedStderr();
    const struct {
        const char* panel;
        std::vector<const char*> hidden;
    } states[] = {{"item panel", {"BackButton"}}, {"buy panel", {"PlayButton", "ResetButton"}}};
    for (const auto& state : states) {
        for (const TButtonPtr& button : screen->GetButtons()) button->SetVisible(true);
        for (const char* name : state.hidden) {
            const TButtonPtr button = screen->FindButton(name);
            ASSERT_TRUE(button) << "no " << name;
            button->SetVisible(false);
        }
        CheckScreen(std::string("dataQX/properties/level/BoardingHouse.xml, ") + state.panel, screen);
    }
}

// The level-end summary in each of its states: won with the expert goal (the
// win row and the expert offer), and failed (the fail row). Its rows are hidden
// until the level fills the panel, so the plain check sees none of them.
TEST_F(LayoutCheckTest, TitleOnesSummaryInEachState) {
    EnterTitle("dataQX", "Quister Lodes");
    const char* const file = "properties/menu/MenuSummary.xml";
    const boost::shared_ptr<TMenuBase> screen = MakePlain(file);
    testing::internal::CaptureStderr();
    screen->LoadLayout();
    testing::internal::GetCapturedStderr();
    const boost::shared_ptr<Clip> panel = screen->GetLayoutScene()->GetRoot()->FindChild("Panel");
    ASSERT_TRUE(panel);
    const struct {
        const char* state;
        std::vector<const char*> shown;
    } states[] = {{"won with the expert goal", {"WinImage", "WinButtons", "MotivationTextExpert"}},
                  {"failed", {"FailImage", "FailButtons", "MotivationText"}}};
    for (const auto& state : states) {
        for (const char* group :
             {"WinImage", "FailImage", "WinButtons", "FailButtons", "MotivationText", "MotivationTextExpert"}) {
            const boost::shared_ptr<Clip> clip = panel->FindChild(group);
            ASSERT_TRUE(clip) << group;
            clip->SetVisible(std::find_if(state.shown.begin(), state.shown.end(), [&](const char* name) {
                                 return std::string(name) == group;
                             }) != state.shown.end());
        }
        CheckScreen(std::string("dataQX/") + file + ", " + state.state, screen);
    }
}

// The upgrade shop's buttons of every level, labelled as the shop labels them
// at their last step ("... (3/3)"), keep their pictures' ends free as every
// other button does. The shop lists a running level's records, which the
// layout check above never sees: the rooms' star labels ran from one end of
// their picture to the other.
TEST_F(LayoutCheckTest, TitleOnesUpgradeButtonsOnEveryLevel) {
    EnterTitle("dataQX", "Quister Lodes");
    int buttons = 0;
    for (const auto& entry : fs::directory_iterator("properties/level")) {
        const std::string path = entry.path().generic_string();
        if (entry.path().extension() != ".xml") continue;
        Kelm::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(path, Kelm::UTFReader::kSingleByte, true)) << path;
        Kelm::XMLElement record;
        while (parser.NextElement(record)) {
            std::string upgrades, text, normal, fontId = "FONT_DEFAULT";
            if (record.mType != Kelm::XMLElement::kStartTag || !record.GetAttributeString("Upgrades", upgrades) ||
                !record.GetAttributeString("text", text) || !record.GetAttributeString("normal", normal))
                continue;
            record.GetAttributeString("font", fontId);
            std::string name;
            record.GetAttributeString("name", name);
            // A step is a price and its group: count the groups.
            int steps = 0, depth = 0;
            for (const char c : upgrades) {
                if (c == '(' && depth++ == 0) ++steps;
                if (c == ')') --depth;
            }
            std::wstring label;
            ASSERT_TRUE(app->FindLocalizedText(text, label)) << path << ": " << name << "'s text " << text;
            label += Kelm::WidenString(" (" + std::to_string(steps) + "/" + std::to_string(steps) + ")");
            Kelm::Font* font = realResources->FindFont(fontId);
            ASSERT_NE(font, nullptr) << path << ": " << name << "'s font " << fontId;
            const boost::shared_ptr<Kelm::Image> picture = realResources->GetImage(normal);
            ASSERT_TRUE(picture) << path << ": " << name << "'s picture " << normal;
            EXPECT_LE(font->StringWidth(label), picture->GetWidth() - 2 * kLabelRoom)
                << path << ": the text \"" << Kelm::WideToUtf8(label) << "\" of " << name << " leaves less than "
                << kLabelRoom << " of its picture free on a side";
            ++buttons;
        }
    }
    EXPECT_GE(buttons, 25);
}

// The upgrade shop over every level's records: the hint of each listed
// upgrade, placed as the shop places it beside its button, covers no other
// button of the shop (the tutorial's next button also where its steps move
// it) and no panel of the shop's tutorial. The hint of the first row hid the
// tutorial's "Skip tutorial" button.
TEST_F(LayoutCheckTest, TitleOnesUpgradeHintsCoverNoButtonOfTheShop) {
    EnterTitle("dataQX", "Quister Lodes");
    SetProfileBool("UpgradeDialog.Tutorial.Enable", false);  // its panels are measured in the layout
    LayoutNoView host;
    Kelm::WidgetManager widgets(&host);
    widgets.Resize(Kelm::TRect<int>(0, 0, 1024, 768), Kelm::TRect<int>(0, 0, 1024, 768));
    const std::string file = "dataQX/properties/menu/MenuUpgradeDialog.xml";
    int hints = 0;
    for (int level = 0; level < 5; ++level) {
        char name[48];
        std::snprintf(name, sizeof name, "properties/level/Level_%02d.xml", level);
        SCOPED_TRACE(name);
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        scene->SetActiveGroups(1);
        testing::internal::CaptureStderr();
        const bool loaded = scene->Load(name);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
        const boost::shared_ptr<Kelm::testing_support::FakeGame> game =
            Kelm::testing_support::MakeConfiguredGame<THotelConfig>(scene);
        ASSERT_TRUE(game->config);
        app->SetCurrentGame(game);
        const boost::shared_ptr<TMenuUpgradeDialog> shop = boost::dynamic_pointer_cast<TMenuUpgradeDialog>(
            TMenuUpgradeDialog::Create(app, "properties/menu/MenuUpgradeDialog.xml"));
        ASSERT_TRUE(shop);
        testing::internal::CaptureStderr();
        widgets.AddWidget(shop.get());  // loads the layout, lists the level's upgrades
        testing::internal::GetCapturedStderr();
        ASSERT_FALSE(shop->GetUpgradeButtons().empty());

        std::vector<std::pair<TButtonPtr, Box> > buttons;
        for (const TButtonPtr& button : shop->GetButtons()) {
            if (!Drawn(button) || button->mName == "TutorialNextButton") continue;
            const Box box = ButtonBox(button);
            // The widget where the scene's drawing puts it: the shop places the hint from it.
            button->mWidget->Resize(box.left, box.top, button->mWidget->GetWidth(), button->mWidget->GetHeight());
            buttons.emplace_back(button, box);
        }
        std::vector<Box> panels, nextPlaces;
        std::vector<Kelm::KelmVector2> nextAnchors;
        TutorialPanels(shop->GetLayoutScene()->GetRoot(), panels, nextAnchors);
        EXPECT_GE(panels.size(), 1u);
        NextButtonPlaces(shop->FindButton("TutorialNextButton"), nextAnchors, nextPlaces);
        for (const Box& place : nextPlaces) buttons.emplace_back(TButtonPtr(), place);

        for (const TButtonPtr& button : shop->GetUpgradeButtons()) {
            if (!Drawn(button)) continue;  // nothing to point at
            const auto record = game->config->upgradeConfigs.find(button->mName);
            ASSERT_NE(record, game->config->upgradeConfigs.end()) << button->mName;
            const boost::shared_ptr<TUpgrade> step = record->second->GetNextUpgrade();
            if (!step) continue;
            shop->ShowUpgradeHint(true, button, step);
            boost::shared_ptr<Clip> panel;
            for (const char* hintName : {"UpgradeEnabled", "UpgradeDisabled"}) {
                const boost::shared_ptr<Clip> candidate = shop->GetLayoutScene()->GetRoot()->FindChild(hintName);
                if (candidate && candidate->IsVisible()) panel = candidate;
            }
            ASSERT_TRUE(panel) << button->mName << "'s hint did not show";
            Box hint;
            ASSERT_TRUE(PanelBox(panel, hint));
            std::vector<Box> others;
            for (const auto& other : buttons)
                if (other.first != button) others.push_back(other.second);
            CheckHint(file + ", " + name + ", the hint of " + button->mName, hint, others, panels);
            ++hints;
        }
        widgets.RemoveWidget(shop.get());
        app->SetCurrentGame(boost::shared_ptr<IGame>());
    }
    EXPECT_GE(hints, 25);
}

// Where the shown arrow of a garden hint points: its "Pivot".
bool ArrowTip(const boost::shared_ptr<Clip>& panel, Kelm::KelmVector2& tip) {
    for (const char* name : {"BottomArrow", "LeftArrow", "RightArrow"}) {
        const boost::shared_ptr<Clip> arrow = panel ? panel->FindChild(name) : boost::shared_ptr<Clip>();
        const boost::shared_ptr<Clip> pivot = arrow && arrow->IsVisible() ? arrow->FindChild("Pivot") : nullptr;
        if (!pivot) continue;
        tip = pivot->GetWorldPosition();
        return true;
    }
    return false;
}

// The garden's hints as its shop places them: over each item slot of both
// pages (the item panel's buttons and the tutorial's shown with it), and
// beside each kind of every item's buy panel (the buy panel's buttons). No
// hint and tutorial panel overlap: the first step's panel, drawn above the
// hint, covered the bench's hint that the step asks a person to read.
TEST_F(LayoutCheckTest, TitleOnesGardenHintsCoverNoButtonNorTutorialPanel) {
    EnterTitle("dataQX", "Quister Lodes");
    const std::string file = "dataQX/properties/level/BoardingHouse.xml";
    const boost::shared_ptr<TBoardingHouseGame> screen = OpenTitleOnesGarden();  // tutorial panels measured too
    ASSERT_TRUE(screen);
    const boost::shared_ptr<TBoardingHouseImpl> house = screen->GetBoardingHouse();
    ASSERT_TRUE(house);
    const boost::shared_ptr<Clip> root = screen->GetScene()->GetRoot();
    std::vector<Box> panels;
    std::vector<Kelm::KelmVector2> nextAnchors;
    TutorialPanels(root, panels, nextAnchors);
    EXPECT_GE(panels.size(), 2u);
    // The buttons drawn now, but for the pointed one; the tutorial's skip
    // button shows over either panel while it runs, its next button where a
    // step moves it.
    std::vector<Box> nextPlaces;
    NextButtonPlaces(screen->FindButton("TutorialNextButton"), nextAnchors, nextPlaces);
    const auto shownButtons = [&](const TButtonPtr& pointed) {
        std::vector<Box> boxes = nextPlaces;
        for (const TButtonPtr& button : screen->GetButtons()) {
            if (button == pointed || !Drawn(button) || button->mName == "TutorialNextButton") continue;
            if (IsObjectShown(button->GetClip()) || button->mName == "TutorialSkipButton")
                boxes.push_back(ButtonBox(button));
        }
        return boxes;
    };
    const auto shownHint = [&](Box& hint) {
        const boost::shared_ptr<Clip> panel = house->GetItemHintPanel();
        return panel && panel->IsVisible() && PanelBox(panel, hint);
    };

    int hints = 0;
    const int pageSize = static_cast<int>(house->GetItemSlots().size());
    const int items = static_cast<int>(house->GetItems().size());
    ASSERT_GT(pageSize, 0);
    for (int first = 0; first < items; first += pageSize) {
        house->SetScroll(first);
        house->RefreshItemPanel();
        for (const auto& slot : house->GetItemSlots()) {
            if (!slot->mButton) continue;
            PointAtGardenItem(*house, slot->mButton);
            Box hint;
            ASSERT_TRUE(shownHint(hint)) << slot->mButton->mName;
            CheckHint(file + ", item panel, the hint of " + slot->mButton->mName, hint, shownButtons(slot->mButton),
                      panels);
            ++hints;
        }
    }
    for (int i = 0; i < items; ++i) {
        const TButtonPtr itemButton = ShowGardenItem(*house, i);
        ASSERT_TRUE(itemButton);
        house->OnButton(itemButton);
        ASSERT_EQ(house->GetState(), TBoardingHouseImpl::kStateBuyPanel) << itemButton->mName;
        for (const auto& slot : house->GetBuySlots()) {
            if (!slot->mButton || !slot->mStep) continue;
            house->ShowBuyHint(slot);
            Box hint;
            ASSERT_TRUE(shownHint(hint)) << slot->mButton->mName;
            CheckHint(file + ", buy panel, the hint of " + slot->mButton->mName, hint, shownButtons(slot->mButton),
                      panels);
            // Its arrow points at the kind it tells of: the arrow of a hint
            // pinned at the panel's end pointed at the last kind whichever
            // kind the hint described.
            Kelm::KelmVector2 tip;
            ASSERT_TRUE(ArrowTip(house->GetItemHintPanel(), tip)) << slot->mButton->mName;
            for (const auto& other : house->GetBuySlots()) {
                if (!other->mButton || !other->mStep) continue;
                const Box kind = ButtonBox(other->mButton);
                const bool at = tip.x >= kind.left - 1 && tip.x <= kind.right + 1 && tip.y >= kind.top - 1 &&
                                tip.y <= kind.bottom + 1;
                EXPECT_EQ(at, other == slot) << file << ": the hint of " << slot->mButton->mName << " points at ("
                                             << tip.x << ", " << tip.y << "), " << BoxText(kind);
            }
            ++hints;
        }
        house->SetState(TBoardingHouseImpl::kStateItemPanel);
    }
    EXPECT_GE(hints, 10);

    // The hint's pictures hide what lies under them: drawn see-through, the
    // buy panel's edge and a visitor's head showed through the text.
    for (const char* picture : {"images/boardinghouse/HintPanel.png", "images/boardinghouse/Arrow.png"}) {
        const std::unique_ptr<Kelm::ImageLib::Image> image = Kelm::ImageLib::LoadPNG(picture);
        ASSERT_TRUE(image) << picture;
        const uint32_t* bits = image->GetBits();
        int seeThrough = 0;
        for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i) {
            const uint32_t alpha = bits[i] >> 24;  // ARGB
            if (alpha != 0 && alpha != 0xFF) ++seeThrough;
        }
        EXPECT_EQ(seeThrough, 0) << picture << ": pixels neither opaque nor clear (the rounded corners' cut)";
    }
}

// The kind a person points at shows in the garden where it would stand (its
// preview), and the panels that offer it stand clear of it: the buy panel,
// placed at the item's record, covered the bench, the lamp, the table and the
// swing it offered, so a person chose between kinds they could not see; the
// item panel's hint, over the pointed slot, hid the bench it previewed.
TEST_F(LayoutCheckTest, TitleOnesGardenPreviewsStandClearOfTheirBuyPanelAndHint) {
    EnterTitle("dataQX", "Quister Lodes");
    const boost::shared_ptr<TBoardingHouseGame> screen = OpenTitleOnesGarden();
    ASSERT_TRUE(screen);
    const boost::shared_ptr<TBoardingHouseImpl> house = screen->GetBoardingHouse();
    ASSERT_TRUE(house);
    const boost::shared_ptr<Clip> root = screen->GetScene()->GetRoot();
    const boost::shared_ptr<Clip> buyPanel = root->FindChild("BuyPanel");
    ASSERT_TRUE(buyPanel);
    const int pageSize = static_cast<int>(house->GetItemSlots().size());
    const int items = static_cast<int>(house->GetItems().size());
    ASSERT_GT(pageSize, 0);
    int previews = 0;
    // Nothing is bought yet, so pointing at an item slot previews the item's
    // first kind under the hint.
    for (int i = 0; i < items; ++i) {
        const TButtonPtr itemButton = ShowGardenItem(*house, i);
        ASSERT_TRUE(itemButton);
        const auto& steps = house->GetItems()[i]->mConfig->steps;
        ASSERT_FALSE(steps.empty()) << itemButton->mName;
        PointAtGardenItem(*house, itemButton);
        Box hint;
        ASSERT_TRUE(house->GetItemHintPanel() && house->GetItemHintPanel()->IsVisible() &&
                    PanelBox(house->GetItemHintPanel(), hint))
            << itemButton->mName;
        for (const std::string& path : steps.front()->GetClipSet()->clips) {
            const boost::shared_ptr<Clip> shown = root->FindChild(path);
            Box preview;
            ASSERT_TRUE(shown && shown->IsVisible() && PanelBox(shown, preview)) << path;
            EXPECT_FALSE(Overlap(hint, preview))
                << itemButton->mName << ": the item panel's hint " << BoxText(hint) << " covers " << BoxText(preview);
            ++previews;
        }
    }
    house->UpdateItemHover();
    for (int i = 0; i < items; ++i) {
        const TButtonPtr itemButton = ShowGardenItem(*house, i);
        ASSERT_TRUE(itemButton);
        house->OnButton(itemButton);
        ASSERT_EQ(house->GetState(), TBoardingHouseImpl::kStateBuyPanel) << itemButton->mName;
        for (const auto& slot : house->GetBuySlots()) {
            if (!slot->mButton || !slot->mStep) continue;
            house->ShowBuyHint(slot);
            Box panel, hint;
            ASSERT_TRUE(PanelBox(buyPanel, panel)) << slot->mButton->mName;
            const bool hinted = house->GetItemHintPanel() && house->GetItemHintPanel()->IsVisible() &&
                                PanelBox(house->GetItemHintPanel(), hint);
            for (const std::string& path : slot->mStep->GetClipSet()->clips) {
                const boost::shared_ptr<Clip> shown = root->FindChild(path);
                Box preview;
                ASSERT_TRUE(shown && shown->IsVisible() && PanelBox(shown, preview)) << path;
                EXPECT_FALSE(Overlap(panel, preview))
                    << slot->mButton->mName << ": the buy panel " << BoxText(panel) << " covers " << BoxText(preview);
                if (hinted) {
                    EXPECT_FALSE(Overlap(hint, preview))
                        << slot->mButton->mName << ": the hint " << BoxText(hint) << " covers " << BoxText(preview);
                }
                ++previews;
            }
        }
        house->SetState(TBoardingHouseImpl::kStateItemPanel);
    }
    EXPECT_GE(previews, 15);
}

}  // namespace
