// The errand icon's number as the shipped data draws it: the icon template of
// title 1's levels with its "Number" text in the shipped font, every number
// from 1 to 20. The glyphs the font hands the renderer are painted from the
// font's own picture onto the icon's pictures, pixel for pixel, so what is
// checked is what a player sees at icon size: each number on the plate, clear
// of the tick and the cross, and no two numbers alike (the old slashed zero
// made "10" look like "18").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageLib.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace {

namespace fs = std::filesystem;

// What the number inks on the icon, one flag a pixel over a margin round the
// 28 x 28 icon (so a number that runs off the plate still shows).
struct IconInk {
    static const int kMargin = 16;
    int size = 0;  // the icon's side plus both margins
    std::vector<bool> ink;

    bool At(int x, int y) const {  // in icon pixels, 0 at the icon's left or top edge
        const int cx = x + kMargin, cy = y + kMargin;
        return cx >= 0 && cy >= 0 && cx < size && cy < size && ink[static_cast<size_t>(cy * size + cx)];
    }
    int Differences(const IconInk& other) const {
        int n = 0;
        for (size_t i = 0; i < ink.size(); ++i) n += ink[i] != other.ink[i] ? 1 : 0;
        return n;
    }
};

// A shipped picture's pixels.
struct IconPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int Alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return static_cast<int>(pixels[static_cast<size_t>(y * width + x)] >> 24);
    }
};

IconPicture ReadIconPicture(const std::string& path) {
    IconPicture picture;
    const std::unique_ptr<Kelm::ImageLib::Image> image = Kelm::ImageLib::LoadPNG(path);
    EXPECT_TRUE(image) << path;
    if (!image) return picture;
    picture.width = image->GetWidth();
    picture.height = image->GetHeight();
    picture.pixels.assign(image->GetBits(), image->GetBits() + picture.width * picture.height);
    return picture;
}

class HotelIconNumber : public Kelm::test::SceneTest {
protected:
    void SetUp() override {
        Kelm::RegisterAnimationObjectKinds();  // particles, as the game's start-up does
        fs::current_path(fs::path(KELM_SOURCE_DIR) / "dataQX");
        resources->SetParticleLoader(Kelm::CreateParticleLoader());
        // The fake pictures take their sizes from here; a font's texture
        // places are fractions of its picture's size.
        for (const char* font : {"Default", "IconDigits"}) {
            const IconPicture picture = ReadIconPicture(std::string("fonts/_") + font + ".png");
            loads.sizes[std::string("fonts/_") + font] = {picture.width, picture.height};
        }
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_fonts.xml")) << resources->GetErrorText();
        for (const char* group : {"Init", "CommonGame"}) ASSERT_TRUE(resources->LoadGroupNow(group)) << group;
        // The scene finds its fonts through the test's table: the real ones go in.
        for (const char* id : {"FONT_DEFAULT", "FONT_ICON_DIGITS"})
            if (Kelm::Font* real = resources->ResourceManager::FindFont(id)) resources->fonts[id] = real;
        scene = Kelm::Scene::Create();
        ASSERT_TRUE(scene->Load("properties/level/Level_00_Hand.xml"));
        icon = scene->GetObject("_library.RequestQueueTemplate");
        ASSERT_TRUE(icon);
        number = icon->FindChild("Number");
        ASSERT_TRUE(number);
        text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(number->GetRenderable());
        ASSERT_TRUE(text);
    }
    void TearDown() override { fs::current_path(folder); }

    // The number drawn on the icon at the screen's origin, as its glyphs land.
    IconInk Draw(int value) {
        Kelm::Font* const font = text->GetFont();
        const std::string name = font == resources->fonts["FONT_ICON_DIGITS"] ? "IconDigits" : "Default";
        if (glyphsOf != name) glyphs = ReadIconPicture("fonts/_" + name + ".png"), glyphsOf = name;
        text->SetWideText(std::to_wstring(value));
        renderer->lastRects.clear();
        Kelm::Graphics g;
        number->GetParent()->DrawAt(&g);
        IconInk drawn;
        drawn.size = 28 + 2 * IconInk::kMargin;
        drawn.ink.assign(static_cast<size_t>(drawn.size * drawn.size), false);
        EXPECT_EQ(renderer->lastRects.size(), std::to_string(value).size()) << value;
        for (const Kelm::SpriteRect& r : renderer->lastRects) {
            EXPECT_NEAR(r.mUWidth * static_cast<float>(glyphs.width), r.mWidth, 0.01f);  // the picture's own size
            const int u = static_cast<int>(r.mU * static_cast<float>(glyphs.width) + 0.5f);
            const int v = static_cast<int>(r.mV * static_cast<float>(glyphs.height) + 0.5f);
            for (int y = 0; y < static_cast<int>(r.mHeight); ++y)
                for (int x = 0; x < static_cast<int>(r.mWidth); ++x) {
                    if (glyphs.Alpha(u + x, v + y) < 128) continue;
                    const int cx = static_cast<int>(r.mX) + x + IconInk::kMargin,
                              cy = static_cast<int>(r.mY) + y + IconInk::kMargin;
                    EXPECT_TRUE(cx >= 0 && cy >= 0 && cx < drawn.size && cy < drawn.size) << value;
                    if (cx >= 0 && cy >= 0 && cx < drawn.size && cy < drawn.size)
                        drawn.ink[static_cast<size_t>(cy * drawn.size + cx)] = true;
                }
        }
        return drawn;
    }

    IconPicture glyphs;  // the picture of the font the number is written in
    std::string glyphsOf;
    boost::shared_ptr<Kelm::Scene> scene;
    Kelm::Clip::Ptr icon, number;
    boost::shared_ptr<Kelm::TRenderableString> text;
};

TEST_F(HotelIconNumber, EveryNumberUpToTwentyStandsOnThePlateClearOfTheTickAndTheCross) {
    // The template's pictures (all of one size) lie on each other, their top
    // left corners at the icon's: a picture's pixel is the icon's.
    for (const char* part : {"Checked", "Canceled"}) {
        const Kelm::KelmVector2 at = icon->FindChild(part)->GetAbsolutePosition();
        EXPECT_EQ(at.x, icon->FindChild("Background")->GetAbsolutePosition().x) << part;
        EXPECT_EQ(at.y, icon->FindChild("Background")->GetAbsolutePosition().y) << part;
    }
    const IconPicture plate = ReadIconPicture("images/hand/QueueBackground.png");
    const IconPicture tick = ReadIconPicture("images/hand/QueueChecked.png");
    const IconPicture cross = ReadIconPicture("images/hand/QueueCanceled.png");
    ASSERT_EQ(plate.width, 28);  // the placement lays icons out by this size
    ASSERT_EQ(plate.height, 28);
    // Within a pixel of a mark's stroke.
    auto nearMark = [](const IconPicture& mark, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (mark.Alpha(x + dx, y + dy) > 0) return true;
        return false;
    };
    for (int value = 1; value <= 20; ++value) {
        SCOPED_TRACE("number " + std::to_string(value));
        const IconInk drawn = Draw(value);
        int inked = 0, offPlate = 0, onTick = 0, onCross = 0;
        std::vector<bool> column(28 + 2 * IconInk::kMargin, false);
        for (int y = -IconInk::kMargin; y < 28 + IconInk::kMargin; ++y)
            for (int x = -IconInk::kMargin; x < 28 + IconInk::kMargin; ++x) {
                if (!drawn.At(x, y)) continue;
                ++inked;
                column[static_cast<size_t>(x + IconInk::kMargin)] = true;
                offPlate += plate.Alpha(x, y) < 255 ? 1 : 0;
                onTick += nearMark(tick, x, y) ? 1 : 0;
                onCross += nearMark(cross, x, y) ? 1 : 0;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(offPlate, 0);
        EXPECT_EQ(onTick, 0);
        EXPECT_EQ(onCross, 0);
        // Each digit stands apart: as many runs of inked columns as digits.
        int runs = 0;
        for (size_t x = 0; x < column.size(); ++x) runs += column[x] && (x == 0 || !column[x - 1]) ? 1 : 0;
        EXPECT_EQ(runs, static_cast<int>(std::to_string(value).size()));
    }
}

TEST_F(HotelIconNumber, NoTwoNumbersUpToTwentyLookAlikeAtIconSize) {
    std::map<int, IconInk> drawn;
    for (int value = 1; value <= 20; ++value) drawn[value] = Draw(value);
    // Two dots of a digit (2 x 2 pixels each) at least: "10" and "18" were
    // told apart by the slash of the old zero alone, which read as an eight.
    for (int a = 1; a <= 20; ++a)
        for (int b = a + 1; b <= 20; ++b)
            EXPECT_GE(drawn[a].Differences(drawn[b]), 8) << a << " and " << b;
    EXPECT_GE(drawn[10].Differences(drawn[18]), 12);
}

}  // namespace
