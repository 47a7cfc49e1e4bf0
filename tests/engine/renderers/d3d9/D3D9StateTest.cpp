// The Direct3D 9 renderer against a recording device: what reaches the device for
// each state change, stage limits, the world-matrix stack, device loss and
// resets, and the indices outside their tables.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/renderers/d3d9/D3D9TestSupport.h"
#include "tests/engine/renderers/d3d9/RecordingDevice9.h"

namespace Kelm {
namespace {

// Serves only to be told apart from null; there is no object at this address, so it must not be
// dereferenced.
IDirect3DTexture9* const kFakeTexture = reinterpret_cast<IDirect3DTexture9*>(0x1000);

// Gives each test a renderer already attached to an empty log. Device settings that are read on
// attaching, such as the caps, need another Attach after a change.
class D3D9State : public ::testing::Test {
protected:
    void Attach() {
        renderer.AttachDevice(nullptr, &device, 256, 256);
        // Forgets what attaching itself sent, so that the counts start from zero.
        device.Forget();
    }
    void SetUp() override { Attach(); }

    // Must outlive the renderer, which keeps a pointer to it; members are destroyed in reverse
    // order.
    test::RecordingDevice9 device;
    test::TestD3D9Renderer renderer;
};

TEST_F(D3D9State, ARepeatedSettingSendsNothing) {
    struct Case {
        const char* name;
        std::function<void(D3D9Renderer&)> set;
        // Device calls expected from the first use of the setter. Blend factors need two, as
        // source and destination are separate states.
        size_t calls;
    } cases[] = {
        {"blend factors", [](D3D9Renderer& r) { r.SetBlendFunc(kBlendOne, kBlendZero); }, 2},
        {"min filter", [](D3D9Renderer& r) { r.SetMinFilter(kFilterLinear); }, 1},
        {"mag filter", [](D3D9Renderer& r) { r.SetMagFilter(kFilterLinear); }, 1},
        {"wrap s", [](D3D9Renderer& r) { r.SetWrapS(kWrapRepeat); }, 1},
        {"wrap t", [](D3D9Renderer& r) { r.SetWrapT(kWrapRepeat); }, 1},
        {"colour op", [](D3D9Renderer& r) { r.SetColorOp(kStageAdd); }, 1},
        {"alpha op", [](D3D9Renderer& r) { r.SetAlphaOp(kStageTexture); }, 1},
        {"fill mode", [](D3D9Renderer& r) { r.SetFillMode(kFillWireframe); }, 1},
        {"alpha func", [](D3D9Renderer& r) { r.SetAlphaFunc(kAlphaGreater); }, 1},
        {"alpha ref", [](D3D9Renderer& r) { r.SetAlphaRef(9); }, 1},
        {"blend colour", [](D3D9Renderer& r) { r.SetBlendColor(0x11223344u); }, 1},
        {"blending", [](D3D9Renderer& r) { r.EnableBlending(false); }, 1},
        {"lighting", [](D3D9Renderer& r) { r.SetLighting(true); }, 1},
        {"alpha test", [](D3D9Renderer& r) { r.EnableAlphaTest(true); }, 1},
        {"texture", [](D3D9Renderer& r) { r.SetStageTexture(kFakeTexture); }, 1},
        {"coordinate index", [](D3D9Renderer& r) { r.SetTexCoordIndex(1); }, 1},
    };
    // The rows share one renderer, and each sets a value that differs from the one in force, or
    // its first call would send nothing. The second call must leave the count unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Forget();
        c.set(renderer);
        EXPECT_EQ(device.calls.size(), c.calls);
        c.set(renderer);
        EXPECT_EQ(device.calls.size(), c.calls);
    }
    // Stage-bound settings go to the current stage.
    ASSERT_TRUE(renderer.SetTextureStage(2));
    device.Forget();
    renderer.SetMinFilter(kFilterLinear);
    // The table has already set stage 0 to the linear filter, yet the call is sent: filters are
    // cached for each stage. The line begins with the stage, 2.
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetSamplerState 2 6 2"});
}

// An index outside its table changes nothing: nothing is sent and nothing cached,
// so a later reapply sends only values of the tables.
TEST_F(D3D9State, IndicesOutsideTheirTablesChangeNothing) {
    // Negative indices and ones past the end, in part the first one past it. In the two
    // SetBlendFunc rows the other factor is valid, and it must be dropped too.
    const std::function<void(D3D9Renderer&)> outside[] = {
        [](D3D9Renderer& r) { r.SetBlendFunc(12, kBlendOne); },
        [](D3D9Renderer& r) { r.SetBlendFunc(kBlendOne, -1); },
        [](D3D9Renderer& r) { r.SetAlphaOp(-1); },
        [](D3D9Renderer& r) { r.SetMinFilter(3); },
        [](D3D9Renderer& r) { r.SetMagFilter(-2); },
        [](D3D9Renderer& r) { r.SetWrapS(2); },
        [](D3D9Renderer& r) { r.SetWrapT(7); },
        [](D3D9Renderer& r) { r.SetFillMode(3); },
        [](D3D9Renderer& r) { r.SetAlphaFunc(8); },
        [](D3D9Renderer& r) { r.SetTexCoordIndex(8); },
    };
    for (const auto& set : outside) set(renderer);
    EXPECT_TRUE(device.calls.empty());
    int source = 0, destination = 0;
    renderer.GetBlendFunc(&source, &destination);
    // Still the starting factors: had the valid half of the second row been taken, the source
    // would now be kBlendOne.
    EXPECT_EQ(source, kBlendSrcAlpha);
    EXPECT_EQ(destination, kBlendInvSrcAlpha);
    EXPECT_EQ(renderer.GetFillMode(), kFillSolid);
    // A reapply sends from the cache, so an index wrongly stored above would come out here.
    renderer.ReapplyRenderState();
    EXPECT_EQ(device.Count("SetTextureStageState 0 1 4"), 1u);  // colour op: modulate
    EXPECT_EQ(device.Count("SetRenderState 8 3"), 1u);          // fill mode: solid
}

// An operation index past the table (above 4) is cached but not sent, here and on
// a reapply: asking for it again sends nothing, going back to 0 sends 0.
TEST_F(D3D9State, AnOperationPastTheTableIsCachedWithoutBeingSent) {
    renderer.SetColorOp(5);
    renderer.SetAlphaOp(7);
    // Equal to the cached 5, so it counts as a repeat.
    renderer.SetColorOp(5);
    EXPECT_TRUE(device.calls.empty());
    renderer.ReapplyRenderState();
    // The space at the end matters: without it, types such as 10 or 17 would be counted as type 1.
    EXPECT_EQ(device.Count("SetTextureStageState 0 1 "), 0u);  // no colour op for stage 0
    EXPECT_EQ(device.Count("SetTextureStageState 0 4 "), 0u);  // nor alpha op
    EXPECT_EQ(device.Count("SetSamplerState 0 "), 4u);  // the stage's samplers are sent
    device.Forget();
    renderer.SetColorOp(0);
    renderer.SetAlphaOp(0);
    // Index 0 stands for device operation 4. Both calls are sent because 0 differs from the cached
    // 5 and 7.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetTextureStageState 0 1 4", "SetTextureStageState 0 4 4"}));
}

// Two limits apply: the device's number of stages while it works, and the eight stages of the
// caches while it is lost.
TEST_F(D3D9State, StagesBelowTheDeviceCountAndNeverBeyondTheCaches) {
    device.caps.MaxSimultaneousTextures = 4;
    Attach();
    EXPECT_TRUE(renderer.SetTextureStage(3));
    EXPECT_FALSE(renderer.SetTextureStage(4));
    // The refused call left the current stage alone.
    EXPECT_EQ(renderer.GetCurrentStage(), 3);
    // While lost any stage the caches hold is taken, but none beyond them.
    device.cooperativeLevel = D3DERR_DEVICELOST;
    ASSERT_TRUE(renderer.BeginFrame());
    ASSERT_TRUE(renderer.EndFrame());
    ASSERT_TRUE(renderer.IsDeviceLost());
    // Past the device's four stages but the last one the caches hold; 8 would be outside them.
    EXPECT_TRUE(renderer.SetTextureStage(7));
    EXPECT_FALSE(renderer.SetTextureStage(8));
    EXPECT_FALSE(renderer.SetTextureStage(200));
    EXPECT_EQ(renderer.GetCurrentStage(), 7);
}

TEST_F(D3D9State, TheWorldMatrixStackHoldsSixtyFour) {
    for (int i = 0; i < 64; ++i) renderer.PushWorldMatrix();
    // The stack starts at index 0, so 63 pushes reach the top and the 64th changes nothing.
    EXPECT_EQ(renderer.GetStackIndex(), 63);
    EXPECT_TRUE(device.calls.empty());  // a push sends nothing
    renderer.PopWorldMatrix();
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetTransform 256"});
    // The pop above went from 63 to 62. Of these 70, 62 reach the bottom and 8 do nothing, which
    // makes 1 + 62 = 63 transforms sent.
    for (int i = 0; i < 70; ++i) renderer.PopWorldMatrix();
    EXPECT_EQ(renderer.GetStackIndex(), 0);
    EXPECT_EQ(device.Count("SetTransform"), 63u);  // nothing at the bottom
}

TEST_F(D3D9State, NonPowerOfTwoSupportAndTextureSizeFromTheCaps) {
    const struct {
        DWORD textureCaps;
        bool nonPow2;
    } cases[] = {{0, true},
                 {D3DPTEXTURECAPS_POW2, false},
                 {D3DPTEXTURECAPS_NONPOW2CONDITIONAL, false},
                 {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL, false}};
    // Either flag alone rules the support out, so only caps with neither give true. The renderer
    // reads them on attaching, hence the Attach for each row.
    for (const auto& c : cases) {
        device.caps.TextureCaps = c.textureCaps;
        Attach();
        EXPECT_EQ(renderer.SupportsNonPow2Textures(), c.nonPow2) << c.textureCaps;
    }
    EXPECT_EQ(renderer.GetMaxTextureSize(), 2048);
}

// Follows a loss through its three levels: lost, when nothing is sent; ready for a reset, when one
// is made; and working, when frames are presented again.
TEST_F(D3D9State, ALostDeviceDrawsAndPresentsNothingAndIsResetWhenItCanBe) {
    device.cooperativeLevel = D3DERR_DEVICELOST;
    ASSERT_TRUE(renderer.BeginFrame());
    ASSERT_TRUE(renderer.EndFrame());  // the loss is seen at the frame's end
    device.Forget();

    ASSERT_TRUE(renderer.BeginFrame());
    renderer.FillRect(0, 0, 10, 10, kOpaqueWhite);
    // A state set while the device is lost is not sent either.
    renderer.SetBlendFunc(kBlendOne, kBlendOne);
    EXPECT_TRUE(renderer.EndFrame());
    EXPECT_EQ(device.Count("DrawPrimitiveUP"), 0u);
    EXPECT_EQ(device.Count("SetRenderState"), 0u);
    EXPECT_EQ(device.Count("Present"), 0u);
    EXPECT_EQ(device.Count("Reset"), 0u);

    device.cooperativeLevel = D3DERR_DEVICENOTRESET;
    ASSERT_TRUE(renderer.BeginFrame());
    EXPECT_TRUE(renderer.EndFrame());
    // The reset comes in this frame, but the frame itself is not presented; that waits for the
    // next one.
    EXPECT_EQ(device.Count("Reset"), 1u);
    EXPECT_EQ(device.Count("Present"), 0u);

    device.cooperativeLevel = D3D_OK;
    ASSERT_TRUE(renderer.BeginFrame());
    EXPECT_TRUE(renderer.EndFrame());
    EXPECT_FALSE(renderer.IsDeviceLost());
    EXPECT_EQ(device.Count("Present"), 1u);
}

TEST_F(D3D9State, AResetForgetsTheBoundTextures) {
    renderer.SetStageTexture(kFakeTexture);
    renderer.ResetDevice();
    // A reset takes the bindings from the device. If the cache kept the pointer, binding the same
    // texture again would look like a repeat and send nothing.
    EXPECT_EQ(renderer.GetCachedTexture(0), nullptr);
    device.Forget();
    renderer.SetStageTexture(kFakeTexture);
    EXPECT_EQ(device.Count("SetTexture 0"), 1u);
}

TEST_F(D3D9State, ARefusedFullScreenResetFallsBackToAWindowAndKeepsAsking) {
    // One refusal only: the full-screen attempt takes it and the attempt in a window succeeds,
    // hence FALSE and then TRUE below.
    device.resetResults = {D3DERR_INVALIDCALL};
    renderer.SetDisplayMode(true, 800, 600);
    EXPECT_EQ(device.resetWindowed, (std::vector<BOOL>{FALSE, TRUE}));
    EXPECT_TRUE(renderer.IsFullscreen());
    EXPECT_EQ(renderer.GetPresentParameters().BackBufferWidth, 800u);
    // The fallback is not remembered as a choice, so the next reset asks for full screen first.
    renderer.ResetDevice();
    EXPECT_EQ(device.resetWindowed.back(), FALSE);

    renderer.SetVSync(true);
    // In full screen the interval follows the setting: one with vertical sync, immediate without.
    EXPECT_EQ(device.resetIntervals.back(), static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
    renderer.SetVSync(false);
    EXPECT_EQ(device.resetIntervals.back(), static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
}

// Changing the target inside a frame would make EndFrame end the wrong frame
// buffer: refused, as on OpenGL. An image without a texture is refused too.
TEST_F(D3D9State, TheRenderTargetChangesOnlyBetweenFrames) {
    ASSERT_TRUE(renderer.BeginFrame());
    EXPECT_FALSE(renderer.SetRenderTarget(nullptr));
    ASSERT_TRUE(renderer.EndFrame());
    // The same call that was refused inside the frame now succeeds.
    EXPECT_TRUE(renderer.SetRenderTarget(nullptr));
    D3D9Image empty;
    EXPECT_FALSE(renderer.SetRenderTarget(&empty));
    // One frame gives one scene and one present, so the target calls added none of their own.
    EXPECT_EQ(device.Count("BeginScene"), 1u);
    EXPECT_EQ(device.Count("Present"), 1u);
}

TEST_F(D3D9State, SpriteBatchesRefillAfter191) {
    ASSERT_TRUE(renderer.BeginFrame());
    std::vector<SpriteRect> rects(400);
    for (SpriteRect& r : rects) r.mWidth = r.mHeight = 1, r.mUWidth = r.mVHeight = 1, r.mColor = kOpaqueWhite;
    D3D9Image image;
    // Drops what BeginFrame sent, leaving the batches alone in the log.
    device.Forget();
    renderer.DrawSpriteRects(&image, rects.data(), 400);
    // The frame ends before the counting, so that a part batch still waiting is included.
    ASSERT_TRUE(renderer.EndFrame());
    // 191 + 191 + 18 sprites, two triangles each.
    EXPECT_EQ(device.Count("DrawPrimitiveUP 4 382"), 2u);
    // 400 - 2 * 191 leaves 18 sprites, which make 36 triangles.
    EXPECT_EQ(device.Count("DrawPrimitiveUP 4 36"), 1u);
}

}  // namespace
}  // namespace Kelm
