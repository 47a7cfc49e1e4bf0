// Draw calls of the playing hotel on OpenGL: title 1's level 0, stage 1 (its
// fourth room in play), guests placed by the start-up pair "place=auto", run
// frame by frame on the real data. Every draw call is recorded with the
// texture bound for it; a frame may make no more calls than the times its
// drawing order changes texture, so guests and floors add pictures to calls
// already made, not calls of their own.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "engine/platform/sdl/GlSdlRenderer.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

struct Frame {
    int calls = 0;
    int textureChanges = 0;  // draws whose texture differs from the draw before
    int triangles = 0;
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
}

}  // namespace
