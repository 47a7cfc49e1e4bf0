// Draw calls of the playing hotel on OpenGL: title 1's level 0, stage 1 (its
// fourth room in play), guests placed by the start-up pair "place=auto", run
// frame by frame on the real data. Every draw call is recorded with the
// texture bound for it; a frame may make no more calls than the times its
// drawing order changes texture, so guests and floors add pictures to calls
// already made, not calls of their own. The hotel's pictures are packed into
// atlas pages, so the frame changes texture seldom: its fittings, figures and
// bubbles share one page, its HUD another.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageLib.h"
#include "engine/io/UTFReader.h"
#include "engine/io/XMLParser.h"
#include "engine/platform/sdl/GlSdlRenderer.h"
#include "engine/resources/ResourceManager.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

struct Frame {
    int calls = 0;
    int textureChanges = 0;  // draws whose texture differs from the draw before
    int triangles = 0;
    std::set<unsigned> textures;  // every texture drawn from
};

Kelm::GlFunctions gReal;
unsigned gBound[8] = {};
int gUnit = 0;
unsigned gLastDrawn = ~0u;
Frame gFrame;

void BindTexture(Kelm::GlFunctions::Enum target, Kelm::GlFunctions::Uint name) {
    gBound[gUnit] = name;
    gReal.BindTexture(target, name);
}
void ActiveTexture(Kelm::GlFunctions::Enum unit) {
    gUnit = static_cast<int>(unit - GL_TEXTURE0) & 7;
    gReal.ActiveTextureARB(unit);
}
void DrawArrays(Kelm::GlFunctions::Enum mode, int first, int count) {
    ++gFrame.calls;
    if (mode == GL_TRIANGLES) gFrame.triangles += count / 3;
    if (gBound[0] != gLastDrawn) ++gFrame.textureChanges;
    gLastDrawn = gBound[0];
    gFrame.textures.insert(gBound[0]);
    gReal.DrawArrays(mode, first, count);
}

class RecordingGl : public Kelm::GlSdlRenderer {
public:
    bool Init(Kelm::OsData* data, int width, int height) override {
        if (!GlSdlRenderer::Init(data, width, height)) return false;
        gReal = mGl;
        mGl.BindTexture = ::BindTexture;
        mGl.ActiveTextureARB = ::ActiveTexture;
        mGl.DrawArrays = ::DrawArrays;
        return true;
    }
};

class DrawCallsRun : public gamerun::InProcessGame {
protected:
    void SetUp() override {
        makeRenderer = [] { return boost::shared_ptr<Kelm::Renderer>(new RecordingGl); };
        StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=0 stage=1 place=auto", 100,
                  [this]() { app->SetTimeScale(2.5f); });
    }
    // One frame's calls, as the game drew it.
    Frame Next() {
        gFrame = Frame();
        gLastDrawn = ~0u;
        Step();
        return gFrame;
    }
};

TEST_F(DrawCallsRun, ThePlayingHotelMakesOneCallPerTextureChange) {
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, 240));
    Step();
    ClickButton("CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, 8));

    // A minute of play: guests arrive, walk, ride and stay.
    int most = 0, mostTriangles = 0;
    for (int i = 0; i < 240; ++i) {
        const Frame frame = Next();
        EXPECT_LE(frame.calls, frame.textureChanges) << "frame " << i << ": " << frame.calls << " calls, "
                                                     << frame.textureChanges << " texture changes";
        if (frame.calls > most) most = frame.calls, mostTriangles = frame.triangles;
    }
    std::printf("most calls in a frame: %d for %d triangles\n", most, mostTriangles);
    EXPECT_GT(mostTriangles, 2 * most) << "pictures share calls";
    // With a texture per picture the frame makes about 75 calls.
    EXPECT_LE(most, 30) << "the hotel's pictures are drawn from their atlas pages";
}

// Title 1's menus: the main menu, the options dialog over it and the level
// grid, each a frame of backdrop, panels, buttons and text. Their pictures
// share the start-up page with the HUD, so a menu frame draws from that page,
// the font and the cursor: three textures, where with a texture per picture
// the main menu drew from 5, the options dialog 12 and the grid 10. The calls
// follow the drawing order, which moves between pictures and their texts.
class MenuDrawCalls : public gamerun::InProcessGame {
protected:
    void SetUp() override {
        makeRenderer = [] { return boost::shared_ptr<Kelm::Renderer>(new RecordingGl); };
        StartGame("Quister Lodes", "dataQX", std::string(), 100, [this]() {
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            app->GetCurrentGameProfile()->SetDifficultySelected(true);
        });
    }
    // The most textures one of a few frames of what is on screen draws from.
    int MostTextures(const char* what) {
        size_t most = 0;
        for (int i = 0; i < 4; ++i) {
            gFrame = Frame();
            gLastDrawn = ~0u;
            Step();
            EXPECT_LE(gFrame.calls, gFrame.textureChanges) << what;
            most = std::max(most, gFrame.textures.size());
        }
        std::printf("%s: %d calls a frame from %d textures\n", what, gFrame.calls, static_cast<int>(most));
        return static_cast<int>(most);
    }
};

TEST_F(MenuDrawCalls, AMenuFrameDrawsFromItsPageTheFontAndTheCursor) {
    ASSERT_TRUE(StepUntil([&] {
        Press(SDLK_SPACE, SDL_SCANCODE_SPACE);
        return Panel(EMenuId::ID_MAIN) != nullptr;
    }));
    Step();
    EXPECT_LE(MostTextures("main menu"), 3);
    ClickButton("OptionsButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SETTINGS_DIALOG) != nullptr; }, 30));
    Step();
    EXPECT_LE(MostTextures("options"), 3);
    ClickButton("YesButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_MAIN) != nullptr; }, 30));
    Step();
    ClickButton("NewGameButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_SELECT_LEVEL) != nullptr; }, 60));
    Step();
    EXPECT_LE(MostTextures("level grid"), 3);
}

// One entry of an atlas-set file: the picture's path and the ids that use it.
struct PackedPicture {
    std::string path;
    std::vector<std::string> ids;
};

std::vector<PackedPicture> ReadAtlasSet(const std::string& file) {
    std::vector<PackedPicture> entries;
    Kelm::XMLParser parser;
    EXPECT_TRUE(parser.OpenFile(file, Kelm::UTFReader::kSingleByte, true)) << file;
    Kelm::XMLElement e(false);
    std::string value;
    while (parser.NextElement(e)) {
        if (e.mType != Kelm::XMLElement::kStartTag) continue;
        if (e.NameIs("Image") && e.GetAttributeString("path", value)) entries.push_back(PackedPicture{value, {}});
        if (e.NameIs("ID") && e.GetAttributeString("id", value) && !entries.empty()) entries.back().ids.push_back(value);
    }
    return entries;
}

// Every packed id is a cell of its set's one page, as large as its own file,
// and hit tests (the alpha the hit masks read) and pixel reads see the file's
// pixels, not a neighbour's.
TEST_F(DrawCallsRun, PackedPicturesAreCellsOfOnePageWithTheirOwnPixels) {
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, 240));
    const boost::shared_ptr<Kelm::ResourceManager> rm = Kelm::GetResourceManager();
    ASSERT_TRUE(rm);
    for (const char* set : {"CommonGame", "Init"}) {
        SCOPED_TRACE(set);
        const std::vector<PackedPicture> entries =
            ReadAtlasSet(std::string(KELM_SOURCE_DIR) + "/dataQX/properties/atlases/" + set + ".xml");
        ASSERT_FALSE(entries.empty());
        std::set<Kelm::ImageTexture*> pages;
        for (const PackedPicture& entry : entries) {
            Kelm::PixelBuffer own;
            int w = 0, h = 0;
            const std::string file = std::string(KELM_SOURCE_DIR) + "/dataQX/" + entry.path;
            ASSERT_TRUE(Kelm::LoadImageWithAlpha(file, file + "_", own, w, h, true)) << file;
            for (const std::string& id : entry.ids) {
                SCOPED_TRACE(id);
                Kelm::Image* image = rm->GetImagePtr(id);
                ASSERT_NE(image, nullptr);
                EXPECT_TRUE(image->IsAtlasCell());
                pages.insert(image->GetLoadedTexture().get());
                ASSERT_EQ(static_cast<int>(image->GetWidth()), w);
                ASSERT_EQ(static_cast<int>(image->GetHeight()), h);
                std::vector<uint8_t> alpha(own.size());
                ASSERT_TRUE(image->GetAlphaRegion(0, 0, w, h, alpha.data()));
                std::vector<uint32_t> pixels(own.size());
                ASSERT_TRUE(image->GetPixels(pixels.data(), pixels.size() * 4));
                size_t wrongAlpha = 0, wrongPixels = 0;
                for (size_t i = 0; i < own.size(); ++i) {
                    wrongAlpha += alpha[i] != reinterpret_cast<const uint8_t*>(&own[i])[3];
                    wrongPixels += pixels[i] != own[i];
                }
                EXPECT_EQ(wrongAlpha, 0u);
                EXPECT_EQ(wrongPixels, 0u);
            }
        }
        EXPECT_EQ(pages.size(), 1u) << "one page holds the set";
    }
}

}  // namespace
