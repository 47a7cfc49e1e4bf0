// Every shipped layout of both titles as a person meets it: each text id a
// layout or the code asks for is in the title's text tables, each text drawn
// in a box fits it in the box's font (the bitmap font's own widths), each
// shown button lies on the 1024 x 768 screen and no two shown buttons of one
// screen overlap. A failure names the file, the object and the id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/ScreenTable.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuCutscene.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Kelm::Clip;

const float kScreenWidth = 1024.0f;
const float kScreenHeight = 768.0f;

// Text ids the code looks up itself, in both titles and in title 1 only (the
// boarding house is title 1's).
const char* const kCodeTextIds[] = {"COMMON_TITLE",   "COMMON_WELCOME", "EXTRAS_TITLE", "EXTRAS_MESSAGE",
                                    "EXTRAS_OK",      "EXTRAS_CANCEL",  "URL_MORE_GAMES", "URL_EXTRAS",
                                    "RATE_TITLE",     "RATE_MESSAGE",   "RATE_OK",      "RATE_CANCEL",
                                    "URL_RATE_MY_APP"};
const char* const kTitleOneCodeTextIds[] = {"COMMON_LEVEL", "BH_PROGRESS_TEXT_FINAL", "LEVEL_SELECT_GARDEN_NOTE"};

bool PngSize(const fs::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    width = be32(16);
    height = be32(20);
    return header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

struct Box {
    std::string name;
    float left, top, right, bottom;
    // A slider's knob rides on its track: both sit in the slider's group clip.
    Clip* sliderGroup;
    bool slider;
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

class LayoutCheckTest : public menustest::MenusTest {
protected:
    void TearDown() override {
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
        for (const auto& entry : fs::recursive_directory_iterator(".")) {
            int w = 0, h = 0;
            if (entry.path().extension() != ".png" || !PngSize(entry.path(), w, h)) continue;
            std::string path = entry.path().lexically_relative(".").replace_extension().generic_string();
            loads.sizes[path] = {w, h};
        }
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
                EXPECT_LE(defaultFont->StringWidth(label), width)
                    << file << ": the text \"" << Kelm::WideToUtf8(label) << "\" of " << button->mName
                    << " is wider than its picture";
            }
            if (!IsObjectShown(clip)) continue;
            const Kelm::KelmVector2 at = clip->GetWorldPosition();
            const float x = at.x + button->mAnchorX, y = at.y + button->mAnchorY;
            const Box box{button->mName,   x - width / 2, y - height / 2, x + width / 2, y + height / 2,
                          GroupOf(clip), button->mSlideMode != TButton::kNoSlide};
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= kScreenWidth && box.bottom <= kScreenHeight)
                << file << ": " << button->mName << " (" << box.left << ", " << box.top << ") - (" << box.right
                << ", " << box.bottom << ") leaves the 1024 x 768 screen";
            for (const Box& other : shown)
                EXPECT_FALSE(Overlap(box, other) && !KnobOnItsTrack(box, other)) << file << ": " << button->mName << " overlaps " << other.name;
            shown.push_back(box);
        }
    }

    void CheckScreen(const std::string& file, const boost::shared_ptr<TMenuBase>& screen) {
        ASSERT_TRUE(screen) << file;
        const boost::shared_ptr<Kelm::Scene> scene = screen->GetLayoutScene();
        ASSERT_TRUE(scene && scene->GetRoot()) << file;
        Kelm::TRenderableString probe;
        CheckTexts(file, scene->GetRoot(), probe.GetWrapWidth());
        CheckButtons(file, *screen);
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
        for (const char* name : state.hidden) screen->FindButton(name)->SetVisible(false);
        CheckScreen(std::string("dataQX/properties/level/BoardingHouse.xml, ") + state.panel, screen);
    }
}

}  // namespace
