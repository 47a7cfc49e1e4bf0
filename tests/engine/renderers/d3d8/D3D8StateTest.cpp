// Where the Direct3D 8 renderer differs from the Direct3D 9 one, against a
// recording device: no constant blend colour, the presentation interval in a
// window, every stage sent again on a reapply, and the rules while lost.
#include <gtest/gtest.h>

#include "tests/engine/renderers/d3d8/D3D8TestSupport.h"
#include "tests/engine/renderers/d3d8/RecordingDevice8.h"

namespace Kelm {
namespace {

// Gives each n its own non-null pointer, 0x1200 for 2, to be compared and printed. No object lies
// behind it, so nothing on the tested path may dereference it.
IDirect3DTexture8* FakeTexture(int n) { return reinterpret_cast<IDirect3DTexture8*>(0x1000 + 0x100 * n); }

// Puts the renderer on the recording device before each test. A test that changes the caps calls
// Attach again, so that the renderer takes up the new values.
class D3D8State : public ::testing::Test {
protected:
    void Attach() {
        renderer.AttachDevice(nullptr, &device, 256, 256);
        // Attaching sends calls of its own; dropping them lets a test compare the log with just
        // what it caused.
        device.Forget();
    }
    void SetUp() override { Attach(); }
    // Runs one empty frame on a device scripted as lost, after which the renderer knows of the
    // loss. The cooperative level stays lost, so later frames find it so too.
    void LoseTheDevice() {
        device.cooperativeLevel = D3DERR_DEVICELOST;
        ASSERT_TRUE(renderer.BeginFrame());
        ASSERT_TRUE(renderer.EndFrame());
        ASSERT_TRUE(renderer.IsDeviceLost());
        device.Forget();
    }

    // Declared before the renderer and therefore destroyed after it, as the renderer holds a
    // pointer to it.
    test::RecordingDevice8 device;
    test::TestD3D8Renderer renderer;
};

// Direct3D 8 has no constant blend colour: its two factors are sent as -1 and
// cached; the colour itself is never sent.
TEST_F(D3D8State, TheConstantBlendColourFactorsSendMinusOne) {
    renderer.SetBlendFunc(kBlendConstantColor, kBlendInvSrcAlpha);
    // State 19 is the source factor and 20 the destination. The destination asked for is already
    // in force, so only the source is sent.
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetRenderState 19 -1"});
    renderer.SetBlendFunc(kBlendConstantColor, kBlendInvConstantColor);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetRenderState 19 -1", "SetRenderState 20 -1"}));
    int source = 0, destination = 0;
    renderer.GetBlendFunc(&source, &destination);
    EXPECT_EQ(source, kBlendConstantColor);
    EXPECT_EQ(destination, kBlendInvConstantColor);
    device.Forget();
    renderer.SetBlendFunc(kBlendConstantColor, kBlendInvConstantColor);  // cached: nothing
    renderer.SetBlendColor(0x80808080u);
    EXPECT_TRUE(device.calls.empty());
    // The colour set above is not even stored, so the getter still gives 0.
    EXPECT_EQ(renderer.GetBlendColor(), 0u);
    renderer.SetBlendFunc(kBlendOne, kBlendZero);
    EXPECT_EQ(device.Count("SetRenderState"), 2u);
}

TEST_F(D3D8State, InAWindowTheIntervalStaysTheDefault) {
    renderer.SetDisplayMode(false, 256, 256);
    // Drops the reset made by SetDisplayMode, leaving one entry for each of the two SetVSync
    // calls.
    device.resetIntervals.clear();
    renderer.SetVSync(true);
    renderer.SetVSync(false);
    EXPECT_EQ(device.resetIntervals, (std::vector<UINT>{D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_DEFAULT}));
    EXPECT_TRUE(renderer.IsVSync() == false);

    renderer.SetDisplayMode(true, 640, 480);
    renderer.SetVSync(true);
    EXPECT_EQ(device.resetIntervals.back(), static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
    // A refused full-screen reset retries in a window with the default interval.
    device.resetResults = {D3DERR_INVALIDCALL};
    // The one scripted refusal meets the full-screen attempt; the second attempt, in a window,
    // goes through. The wish for full screen is kept all the same.
    renderer.ResetDevice();
    EXPECT_EQ(device.resetWindowed.back(), TRUE);
    EXPECT_EQ(device.resetIntervals.back(), static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));
    EXPECT_TRUE(renderer.IsFullscreen());
}

TEST_F(D3D8State, AReapplySendsEveryStageWithItsTexture) {
    device.caps.MaxSimultaneousTextures = 4;
    Attach();
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(renderer.SetTextureStage(static_cast<uint8_t>(s)));
        renderer.SetStageTexture(FakeTexture(s));
    }
    device.Forget();
    renderer.ReapplyRenderState();
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        char expected[64];
        std::snprintf(expected, sizeof expected, "SetTexture %d %p", s, static_cast<void*>(FakeTexture(s)));
        EXPECT_EQ(device.Count(expected), 1u);
        EXPECT_EQ(device.Count("SetTextureStageState " + std::to_string(s) + " 1 4"), 1u);  // colour op modulate
        EXPECT_EQ(device.Count("SetTextureStageState " + std::to_string(s) + " 17 1"), 1u);  // min filter: point
    }
    // Stages run from 0 to 3 here, so a fifth would be past the device's count.
    EXPECT_EQ(device.Count("SetTexture 4"), 0u);
    // Direct3D 8 takes the vertex format through SetVertexShader. It belongs to the device and not
    // to a stage, so it is sent once.
    EXPECT_EQ(device.Count("SetVertexShader 322"), 1u);
}

TEST_F(D3D8State, WhileLostTexturesBindButNothingIsDrawnAndNoStageBeyondTheDevice) {
    device.caps.MaxSimultaneousTextures = 2;
    Attach();
    LoseTheDevice();
    // With two stages only 0 and 1 are taken, and the loss does not widen that.
    EXPECT_FALSE(renderer.SetTextureStage(2));
    EXPECT_TRUE(renderer.SetTextureStage(1));
    renderer.SetStageTexture(FakeTexture(1));
    EXPECT_EQ(device.Count("SetTexture 1"), 1u);
    ASSERT_TRUE(renderer.SetTextureStage(0));

    ASSERT_TRUE(renderer.BeginFrame());
    device.Forget();
    // A plain fill and a combiner go into the same lost frame, so the zero counts below cover both
    // ways of drawing.
    renderer.FillRect(0, 0, 4, 4, kOpaqueWhite);
    D3D8Image first, second;
    boost::shared_ptr<Combiner> combiner = renderer.CreateCombiner();
    combiner->SetMaterials(&first, &second);
    renderer.DrawCombiner(combiner.get(), 0, 0, kOpaqueWhite);
    EXPECT_EQ(device.Count("DrawPrimitiveUP"), 0u);
    EXPECT_EQ(device.Count("SetMaterial"), 0u);
    EXPECT_TRUE(renderer.EndFrame());
    EXPECT_EQ(device.Count("Present"), 0u);
}

}  // namespace
}  // namespace Kelm
