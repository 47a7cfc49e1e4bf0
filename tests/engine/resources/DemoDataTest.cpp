// The demo data set as the game reads it: its three manifests, the title atlas
// set and the bitmap font load without an error, and every picture they name
// exists: a PNG file whose size fits what refers to it, or a format sample.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/graphics/FontDefinition.h"
#include "engine/graphics/SimpleFont.h"
#include "engine/io/PakInterface.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/io/UTFReader.h"
#include "tests/support/ResourceTestSupport.h"

namespace Kelm {
namespace {

bool PngSize(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

class DemoData : public ::testing::Test {
protected:
    DemoData()
        : cwd(std::string(KELM_SOURCE_DIR) + "/data"),
          renderer(new test::FakeRenderer(loads)),
          resources(new test::TestResourceManager) {
        scoped.system.mRenderer = renderer;
        scoped.system.mResourceManager = resources;
        resources->SetParticleLoader(CreateParticleLoader());
        resources->SetAtlasFolder("properties/atlases");
        resources->SetAtlasTextureFolder("properties/atlases/textures");
    }

    testfiles::ScopedCurrentFolder cwd;
    test::LoadLog loads;
    test::ScopedSystem scoped;
    boost::shared_ptr<test::FakeRenderer> renderer;
    boost::shared_ptr<test::TestResourceManager> resources;
};

TEST_F(DemoData, ManifestsAtlasAndFontLoad) {
    testing::internal::CaptureStderr();
    for (const char* manifest : {"properties/ResourceManifest.xml", "properties/ResourceManifest_fonts.xml",
                                 "properties/ResourceManifest_platform_images.xml"})
        EXPECT_TRUE(resources->LoadManifest(manifest)) << resources->GetErrorText();
    EXPECT_TRUE(resources->LoadAtlasSet("Title"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Init: three loading-screen pictures, the cursor, the two fonts, the click (also
    // under the settings dialog's id) and the three particle textures; the
    // particle descriptions all read.
    EXPECT_EQ(resources->CountGroupResources("Init"), 11);
    for (const char* particle : {"PARTICLE_SPARKS", "PARTICLE_SMOKE", "PARTICLE_GLOW"})
        EXPECT_TRUE(resources->GetParticle(particle)) << particle;
    // TitleScreen: the background, nine atlas cells, four format samples and the
    // notes' frame pictures.
    EXPECT_EQ(resources->CountGroupResources("TitleScreen"), 16);
    EXPECT_EQ(resources->CountGroupResources("GameScreen"), 17);
    const ResourceManager::ImageRes* banner = resources->FindImageRes("IMAGE_TITLE_BANNER");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->mAtlasInfo);
    EXPECT_TRUE(banner->mAtlasInfo->mRotated);

    // Every picture: an atlas cell inside its texture, or a file of its own.
    int textureWidth = 0, textureHeight = 0;
    ASSERT_TRUE(PngSize("properties/atlases/textures/Title1.png", textureWidth, textureHeight));
    for (const char* group : {"Init", "TitleScreen", "GameScreen"}) {
        for (const ResourceManager::BaseRes* record : *resources->GetGroupList(group)) {
            SCOPED_TRACE(record->mId);
            if (record->mKind != ResourceManager::BaseRes::kImage) continue;
            const auto* image = static_cast<const ResourceManager::ImageRes*>(record);
            int w = 0, h = 0;
            if (image->mAtlasInfo) {
                const ResourceManager::AtlasInfo& place = *image->mAtlasInfo;
                EXPECT_EQ(place.mAtlas->mTexturePath, "properties/atlases/textures/Title1");
                const int cw = place.mRotated ? place.mHeight : place.mWidth;
                const int ch = place.mRotated ? place.mWidth : place.mHeight;
                EXPECT_LE(place.mX + cw, textureWidth);
                EXPECT_LE(place.mY + ch, textureHeight);
            } else if (PngSize(image->mPath + ".png", w, h)) {
                loads.sizes[image->mPath] = {w, h};
            } else {
                // The format samples: a file of one of the other kinds.
                bool found = false;
                for (const char* extension : {".jpg", ".tga", ".gif"})
                    found = found || std::filesystem::exists(image->mPath + extension);
                EXPECT_TRUE(found) << image->mPath;
            }
        }
    }

    testing::internal::CaptureStderr();
    for (const char* group : {"Init", "TitleScreen", "GameScreen"}) EXPECT_TRUE(resources->LoadGroupNow(group));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(resources->FindImageRes("IMAGE_LOADING_SPINNER")->mCelWidth, 32.0f);
    // The cursor's hot spot, counted from the picture's centre, is the arrow's point.
    EXPECT_EQ(resources->FindImageRes("IMAGE_CURSOR")->mHotSpotX, -16);
    EXPECT_EQ(resources->FindImageRes("IMAGE_CURSOR")->mHotSpotY, -16);

    // The font: its glyphs lie inside its image, and it measures text.
    SimpleFont* font = static_cast<SimpleFont*>(resources->FindFont("FONT_DEFAULT"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(resources->GetDefaultFont(), font);
    int fontWidth = 0, fontHeight = 0;
    ASSERT_TRUE(PngSize("fonts/_" + font->GetLayerImageName() + ".png", fontWidth, fontHeight));
    for (wchar_t c = 32; c < 127; ++c) {
        const CharData* glyph = font->FindGlyph(c);
        ASSERT_NE(glyph, nullptr) << static_cast<int>(c);
        EXPECT_LE(glyph->mRectX + glyph->mRectWidth, fontWidth);
        EXPECT_LE(glyph->mRectY + glyph->mRectHeight, fontHeight);
        EXPECT_GT(glyph->mAdvance, 0);
    }
    // Beyond ASCII: the ellipsis of the loading text.
    EXPECT_NE(font->FindGlyph(L'\u2026'), nullptr);
    EXPECT_GT(font->StringWidth(L"Morvane Tovin"), 100.0f);
    EXPECT_EQ(font->GetAscent(), 15.0f);
}

// The title atlas of both titles: its cells lie at least two gutters (two
// pixels each) apart, and each gutter repeats its cell's edge, so a scaled,
// filtered cell samples its own edge, never a neighbour (cells drawn clamped).
TEST_F(DemoData, TitleAtlasCellsHaveGuttersRepeatingTheirEdges) {
    const int kGutter = 2;
    EXPECT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
    ASSERT_TRUE(resources->LoadAtlasSet("Title"));
    struct Cell {
        std::string id;
        int x, y, w, h;  // as stored in the texture (a turned cell's sides swapped)
    };
    std::vector<Cell> cells;
    for (const ResourceManager::BaseRes* record : *resources->GetGroupList("TitleScreen")) {
        if (record->mKind != ResourceManager::BaseRes::kImage) continue;
        const auto* image = static_cast<const ResourceManager::ImageRes*>(record);
        if (!image->mAtlasInfo) continue;
        const ResourceManager::AtlasInfo& place = *image->mAtlasInfo;
        cells.push_back({image->mId, place.mX, place.mY, place.mRotated ? place.mHeight : place.mWidth,
                         place.mRotated ? place.mWidth : place.mHeight});
    }
    ASSERT_EQ(cells.size(), 9u);
    // Title 1 ships the same set in its own colours: the same places.
    auto text = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(text(std::string(KELM_SOURCE_DIR) + "/data/properties/atlases/Title.xml"),
              text(std::string(KELM_SOURCE_DIR) + "/dataQX/properties/atlases/Title.xml"));
    for (const char* title : {"data", "dataQX"}) {
        SCOPED_TRACE(title);
        const std::string file = std::string(KELM_SOURCE_DIR) + "/" + title + "/properties/atlases/textures/Title1.png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
        image.format = PNG_FORMAT_RGBA;
        const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
        for (const Cell& a : cells) {
            SCOPED_TRACE(a.id);
            for (const Cell& b : cells) {
                if (&a == &b) continue;
                const bool apart = a.x + a.w + 2 * kGutter <= b.x || b.x + b.w + 2 * kGutter <= a.x ||
                                   a.y + a.h + 2 * kGutter <= b.y || b.y + b.h + 2 * kGutter <= a.y;
                EXPECT_TRUE(apart) << "too near " << b.id;
            }
            int wrong = 0;
            for (int y = a.y - kGutter; y < a.y + a.h + kGutter; ++y)
                for (int x = a.x - kGutter; x < a.x + a.w + kGutter; ++x) {
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    const int ex = std::min(std::max(x, a.x), a.x + a.w - 1);
                    const int ey = std::min(std::max(y, a.y), a.y + a.h - 1);
                    wrong += at(x, y) != at(ex, ey);
                }
            EXPECT_EQ(wrong, 0) << "gutter pixels that do not repeat the edge";
        }
    }
}

}  // namespace
}  // namespace Kelm
