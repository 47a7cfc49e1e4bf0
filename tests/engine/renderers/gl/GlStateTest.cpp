// The OpenGL renderer's state caching, counted at the GL entry points, and its
// frame protocol.
#include <gtest/gtest.h>

#include "tests/engine/renderers/gl/GlTestSupport.h"

namespace Kelm {
namespace {

using KelmTools::Picture;
using test::GlTest;

// Calls reaching GL, by entry point.
struct Counts {
    int bindTexture = 0, texEnv = 0, texParameter = 0, blendFunc = 0, enable = 0, disable = 0, activeTexture = 0,
        clientActive = 0, clientState = 0, pointers = 0, drawArrays = 0, alphaFunc = 0;
    int textureSwitches = 0;  // GL_TEXTURE_2D enabled or disabled (counted in enable and disable too)
    int Total() const {
        return bindTexture + texEnv + texParameter + blendFunc + enable + disable + activeTexture + clientActive +
               clientState + pointers + drawArrays + alphaFunc;
    }
};

Counts gCounts;
GlFunctions gStateReal;

void CBindTexture(GlFunctions::Enum t, GlFunctions::Uint n) { ++gCounts.bindTexture, gStateReal.BindTexture(t, n); }
void CTexEnvi(GlFunctions::Enum t, GlFunctions::Enum n, int v) { ++gCounts.texEnv, gStateReal.TexEnvi(t, n, v); }
void CTexParameteri(GlFunctions::Enum t, GlFunctions::Enum n, int v) {
    ++gCounts.texParameter, gStateReal.TexParameteri(t, n, v);
}
void CBlendFunc(GlFunctions::Enum s, GlFunctions::Enum d) { ++gCounts.blendFunc, gStateReal.BlendFunc(s, d); }
void CEnable(GlFunctions::Enum c) {
    ++gCounts.enable, gCounts.textureSwitches += c == GL_TEXTURE_2D, gStateReal.Enable(c);
}
void CDisable(GlFunctions::Enum c) {
    ++gCounts.disable, gCounts.textureSwitches += c == GL_TEXTURE_2D, gStateReal.Disable(c);
}
void CActiveTexture(GlFunctions::Enum u) { ++gCounts.activeTexture, gStateReal.ActiveTextureARB(u); }
void CClientActive(GlFunctions::Enum u) { ++gCounts.clientActive, gStateReal.ClientActiveTexture(u); }
void CEnableClient(GlFunctions::Enum a) { ++gCounts.clientState, gStateReal.EnableClientState(a); }
void CDisableClient(GlFunctions::Enum a) { ++gCounts.clientState, gStateReal.DisableClientState(a); }
void CVertexPointer(int s, GlFunctions::Enum t, int st, const void* p) {
    ++gCounts.pointers, gStateReal.VertexPointer(s, t, st, p);
}
void CColorPointer(int s, GlFunctions::Enum t, int st, const void* p) {
    ++gCounts.pointers, gStateReal.ColorPointer(s, t, st, p);
}
void CTexCoordPointer(int s, GlFunctions::Enum t, int st, const void* p) {
    ++gCounts.pointers, gStateReal.TexCoordPointer(s, t, st, p);
}
void CDrawArrays(GlFunctions::Enum m, int f, int c) { ++gCounts.drawArrays, gStateReal.DrawArrays(m, f, c); }
void CAlphaFunc(GlFunctions::Enum f, float r) { ++gCounts.alphaFunc, gStateReal.AlphaFunc(f, r); }

class GlState : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (!renderer) return;
        GlFunctions& gl = renderer->Table();
        gStateReal = gl;
        gl.BindTexture = CBindTexture;
        gl.TexEnvi = CTexEnvi;
        gl.TexParameteri = CTexParameteri;
        gl.BlendFunc = CBlendFunc;
        gl.Enable = CEnable;
        gl.Disable = CDisable;
        gl.ActiveTextureARB = CActiveTexture;
        gl.ClientActiveTexture = CClientActive;
        gl.EnableClientState = CEnableClient;
        gl.DisableClientState = CDisableClient;
        gl.VertexPointer = CVertexPointer;
        gl.ColorPointer = CColorPointer;
        gl.TexCoordPointer = CTexCoordPointer;
        gl.DrawArrays = CDrawArrays;
        gl.AlphaFunc = CAlphaFunc;
        target = MakeTarget(256, 256);
    }
    void Reset() { gCounts = Counts(); }

    boost::shared_ptr<GlImage> target;
};

TEST_F(GlState, RepeatedDrawsOfOneImageSendOnlyTheDraw) {
    auto a = LoadPicture("a", Picture(8, 8, 0xFFFF0000u));
    auto b = LoadPicture("b", Picture(8, 8, 0xFF00FF00u));
    // The end of a frame uploads both.
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(b->GetGlTexture()->HasDeviceTexture());
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImagePlain(a.get(), 0, 0, kOpaqueWhite);
    renderer->Gl();  // sends it: the arrays now point at the pending list

    // Two more of the same image: nothing reaches the device until something else
    // does; then the two go in one draw, with no other call.
    Reset();
    renderer->DrawImagePlain(a.get(), 20, 0, kOpaqueWhite);
    renderer->DrawImagePlain(a.get(), 40, 0, 0x80FFFFFFu);
    EXPECT_EQ(gCounts.Total(), 0);
    renderer->Gl();
    EXPECT_EQ(gCounts.drawArrays, 1);
    EXPECT_EQ(gCounts.Total(), 1) << "binds " << gCounts.bindTexture << ", env " << gCounts.texEnv << ", pointers "
                                  << gCounts.pointers << ", enable/disable " << gCounts.enable << "/"
                                  << gCounts.disable;

    // Another image: one bind, nothing else but the draw.
    Reset();
    renderer->DrawImagePlain(b.get(), 60, 0, kOpaqueWhite);
    renderer->Gl();
    EXPECT_EQ(gCounts.bindTexture, 1);
    EXPECT_EQ(gCounts.drawArrays, 1);
    EXPECT_EQ(gCounts.texEnv + gCounts.blendFunc + gCounts.pointers + gCounts.activeTexture, 0);

    // Blending off, then a draw without the blending flag: drawn blended again.
    renderer->EnableBlending(false);
    Reset();
    DrawParams p;
    renderer->DrawImage(b.get(), 80, 0, &p);
    EXPECT_EQ(gCounts.enable, 1);

    // Blend factors: an invalid index changes nothing; a repeat sends nothing.
    Reset();
    renderer->SetBlendFunc(kBlendSrcAlpha, 12);
    int source = -1, destination = -1;
    renderer->GetBlendFunc(&source, &destination);
    EXPECT_EQ(source, kBlendSrcAlpha);
    EXPECT_EQ(destination, kBlendInvSrcAlpha);
    renderer->SetBlendFunc(kBlendSrcAlpha, kBlendOne);
    renderer->SetBlendFunc(kBlendSrcAlpha, kBlendOne);
    renderer->SetAlphaRef(10);
    renderer->SetAlphaRef(10);
    renderer->SetAlphaFunc(kAlphaGreater);
    renderer->SetAlphaFunc(kAlphaGreater);
    EXPECT_EQ(gCounts.blendFunc, 1);
    EXPECT_EQ(gCounts.alphaFunc, 2);

    // Sampler requests reach GL once per change of the bound texture's sampling.
    Reset();
    renderer->SetMinFilter(kFilterLinear);
    renderer->SetMagFilter(kFilterLinear);
    renderer->SetMinFilter(kFilterLinear);
    EXPECT_EQ(gCounts.texParameter, 4);  // min and mag, twice: once per change
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(renderer->GetTexturesUsed(), 0);
    EXPECT_EQ(renderer->GetTextureBytesUsed(), 2 * 8 * 8 * 4);  // each texture counted once per frame
}

// A fill is drawn from a white texel: the same device state as a picture (no
// texturing switched off and on between them, each state a shader compile on a
// software driver), the same colours as drawn without a texture, and fills in a
// row go in one draw. An operation that would show the texel takes it away.
TEST_F(GlState, FillsShareThePicturesStateAndKeepTheirColours) {
    auto picture = LoadPicture("p", Picture(8, 8, 0xFF00FF00u));
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    renderer->SetClearColor(0xFF000000u);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImagePlain(picture.get(), 0, 0, kOpaqueWhite);
    renderer->Gl();
    Reset();
    renderer->FillRect(10, 0, 8, 8, 0xFF336699u);
    renderer->FillRect(20, 0, 8, 8, 0x80336699u);
    renderer->FillRect(30, 0, 8, 8, 0x00FFFFFFu);
    renderer->DrawImagePlain(picture.get(), 40, 0, kOpaqueWhite);
    renderer->Gl();
    EXPECT_EQ(gCounts.textureSwitches, 0);
    EXPECT_EQ(gCounts.drawArrays, 2) << "the fills in one draw, the picture in another";
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    const std::vector<uint32_t> s = Pixels(*target);
    EXPECT_TRUE(Near(At(s, 256, 12, 2), test::Rgba{0x33, 0x66, 0x99, 255}, 0));
    EXPECT_TRUE(Near(At(s, 256, 22, 2), test::Rgba{26, 51, 77, 191}, 0));
    EXPECT_TRUE(Near(At(s, 256, 32, 2), test::Rgba{0, 0, 0, 255}, 0)) << "a transparent fill shows nothing";
    EXPECT_TRUE(Near(At(s, 256, 42, 2), test::Rgba{0, 255, 0, 255}, 0));

    // Adding the texture to the colour would show the texel as white: off it goes.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->SetTexture(nullptr);
    renderer->SetColorOp(kStageAdd);
    GLint bound = -1;
    renderer->Gl().GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    renderer->SetColorOp(kStageModulate);
    ASSERT_TRUE(renderer->EndFrame());
}

TEST_F(GlState, StagesVSyncAndForcedLinearFiltering) {
    const int stages = renderer->GetStageCount();
    ASSERT_GE(stages, 2);
    ASSERT_TRUE(renderer->SetTextureStage(1));
    EXPECT_FALSE(renderer->SetTextureStage(static_cast<uint8_t>(stages)));
    EXPECT_EQ(renderer->GetCurrentStage(), 1);
    Reset();
    renderer->SetTextureStage(1);
    EXPECT_EQ(gCounts.activeTexture, 0);
    renderer->SetTextureStage(0);

    const bool initial = renderer->IsVSync();
    renderer->swapIntervalCalls = 0;
    renderer->SetVSync(!initial);
    renderer->SetVSync(!initial);
    EXPECT_EQ(renderer->swapIntervalCalls, 1);
    EXPECT_EQ(renderer->IsVSync(), !initial);
    renderer->SetVSync(initial);

    auto small = LoadPicture("small", Picture(4, 8, 0xFFFFFFFFu));
    auto large = LoadPicture("large", Picture(8, 8, 0xFFFFFFFFu));
    renderer->SetForceLinearFiltering(true);
    renderer->SetMinFilter(kFilterPoint);
    renderer->SetMagFilter(kFilterPoint);
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImagePlain(small.get(), 0, 0, kOpaqueWhite);
    EXPECT_EQ(small->GetGlTexture()->GetMinFilter(), kFilterPoint);
    renderer->DrawImagePlain(large.get(), 0, 0, kOpaqueWhite);
    EXPECT_EQ(large->GetGlTexture()->GetMinFilter(), kFilterLinear);
    EXPECT_EQ(large->GetGlTexture()->GetMagFilter(), kFilterLinear);
    ASSERT_TRUE(renderer->EndFrame());
    renderer->SetForceLinearFiltering(false);
}

// The common layer builds sprites in batches of at most 191; consecutive batches
// of one image still reach the device as one call.
TEST_F(GlState, SpriteBatchesOfAnySizeAreOneDeviceCall) {
    auto image = LoadPicture("sprite", Picture(4, 4, 0xFFFFFFFFu));
    std::vector<SpriteRect> sprites(400);
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].mX = static_cast<float>(i % 50) * 4, sprites[i].mY = static_cast<float>(i / 50) * 4;
        sprites[i].mWidth = sprites[i].mHeight = 4;
        sprites[i].mUWidth = sprites[i].mVHeight = 1;
        sprites[i].mColor = kOpaqueWhite;
    }
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    struct Case {
        int count, draws;
    } cases[] = {{191, 1}, {192, 1}, {382, 1}, {383, 1}, {0, 0}};
    for (const Case& c : cases) {
        Reset();
        renderer->DrawSpriteRects(image.get(), sprites.data(), c.count);
        renderer->Gl();
        EXPECT_EQ(gCounts.drawArrays, c.draws) << c.count << " sprites";
    }
    ASSERT_TRUE(renderer->EndFrame());
}

TEST_F(GlState, FrameProtocol) {
    auto plain = LoadPicture("plain", Picture(4, 4, 0xFFFFFFFFu));
    EXPECT_FALSE(renderer->EndFrame()) << "no frame is open";
    EXPECT_FALSE(renderer->SetRenderTarget(plain.get())) << "not a render target";
    ASSERT_TRUE(renderer->BeginFrame());
    EXPECT_FALSE(renderer->BeginFrame()) << "a frame is already open";
    EXPECT_FALSE(renderer->SetRenderTarget(target.get())) << "only between frames";
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_FALSE(renderer->EndFrame());
    EXPECT_TRUE(renderer->SetRenderTarget(target.get()));
    EXPECT_TRUE(renderer->SetRenderTarget(nullptr));
}

}  // namespace
}  // namespace Kelm
