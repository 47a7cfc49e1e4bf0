#include "engine/renderers/null/NullRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/ImageTexture.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/imagegen/ImageWriters.h"

namespace Kelm {
namespace {

TEST(NullRenderer, AnswersEveryQueryWithItsFixedValue) {
    NullRenderer r;
    EXPECT_EQ(r.GetApiKind(), -1);
    EXPECT_EQ(r.GetFillMode(), 2);
    EXPECT_EQ(r.GetMaxTextureSize(), 2048);
    EXPECT_EQ(r.GetTextureBytesUsed(), 0);
    EXPECT_EQ(r.GetTexturesUsed(), 0);
    EXPECT_EQ(r.GetClearColor(), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetBlendColor(), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetAlphaRef(), 255);
    EXPECT_EQ(r.GetDrawOffset(), KelmVector2(1, 1));
    EXPECT_EQ(r.GetDrawScale(), KelmVector2(1, 1));
    EXPECT_EQ(r.GetClipRect(), TRect<float>());
    EXPECT_FALSE(r.IsFullscreen());
    EXPECT_FALSE(r.IsVSync());
    EXPECT_FALSE(r.IsPixelSnapping());
    EXPECT_FALSE(r.SupportsRenderTargets());
    EXPECT_TRUE(r.SupportsNonPow2Textures());
    // Frame and start-up report success so the application runs as with a device.
    EXPECT_TRUE(r.Init(nullptr, 1024, 768));
    EXPECT_TRUE(r.BeginFrame());
    EXPECT_TRUE(r.EndFrame());
    EXPECT_TRUE(r.SetRenderTarget(nullptr));
    EXPECT_TRUE(r.SetTextureStage(7));
    EXPECT_TRUE(r.Shutdown());
    // One identity matrix answers for view, projection and world.
    EXPECT_EQ(r.GetViewMatrix(), r.GetWorldMatrix());
    EXPECT_EQ(r.GetProjectionMatrix(), r.GetWorldMatrix());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(r.GetWorldMatrix()->m[i][j], i == j ? 1.0f : 0.0f);
    // Getters that write through pointers leave them alone.
    int a = 7, b = 8;
    r.GetBlendFunc(&a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
}

TEST(NullRenderer, MakesNullImagesAndCombinersButNoTextures) {
    NullRenderer r;
    EXPECT_FALSE(r.CreateTexture());

    boost::shared_ptr<Image> image = r.CreateImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelWidth(), 1);
    EXPECT_EQ(image->GetPixelHeight(), 1);
    // A fresh image is not loaded until its files are read (a kept departure:
    // an atlas set's fresh cell image must still be loaded on its first lookup).
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_FALSE(image->HasFailed());
    EXPECT_TRUE(image->LoadFiles("images/a.png", "images/a_.png"));
    EXPECT_TRUE(image->IsLoaded());
    EXPECT_TRUE(image->CreateRenderTarget(1024, 768, 0));
    EXPECT_TRUE(image->Apply(0));
    EXPECT_FALSE(image->HoldsTexture());
    EXPECT_FALSE(image->GetLoadedTexture());
    // Reset does nothing on a null image.
    image->FinishLoad("a", "b");
    image->Reset();
    EXPECT_TRUE(image->IsReady());

    boost::shared_ptr<Combiner> combiner = r.CreateCombiner();
    ASSERT_TRUE(combiner);
    EXPECT_EQ(combiner->GetKind(), Material::kCombinerKind);
    EXPECT_TRUE(combiner->Apply(0));

    boost::shared_ptr<Image> failed = r.CreateFailedImage();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->HasFailed());
    EXPECT_TRUE(failed->IsLoaded());
}

// Headless runs size buttons and hit areas from their pictures: a null image
// takes its files' size (the alpha file's mask included) and reads their pixels
// again when asked; a file that does not decode leaves it 1 x 1, still loaded.
TEST(NullRenderer, ImagesTakeTheSizeOfTheirFiles) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(KELM_TEST_WORK_DIR) / "null_images";
    fs::create_directories(folder);
    KelmTools::Picture picture(6, 3, 0xFF336699u);
    picture.At(5, 2) = 0x00000000u;
    const std::string color = (folder / "pic.png").string();
    ASSERT_TRUE(KelmTools::WriteFileBytes(color, KelmTools::EncodePng(picture, KelmTools::PngKind::kRgba8, false)));
    KelmTools::Picture mask(6, 3, 0xFF000000u);  // every mask value 0: alpha 0
    mask.At(0, 0) = 0xFFC8C8C8u;
    const std::string alpha = (folder / "pic_.png").string();
    ASSERT_TRUE(KelmTools::WriteFileBytes(alpha, KelmTools::EncodePng(mask, KelmTools::PngKind::kRgba8, false)));

    NullRenderer r;
    boost::shared_ptr<Image> image = r.CreateImage();
    EXPECT_TRUE(image->LoadFiles(color, ""));
    EXPECT_EQ(image->GetPixelWidth(), 6);
    EXPECT_EQ(image->GetPixelHeight(), 3);
    EXPECT_TRUE(image->IsReady());
    int w = 0, h = 0;
    EXPECT_TRUE(image->GetLoadedSize(w, h));
    EXPECT_EQ(w * 10 + h, 63);
    uint32_t pixels[2] = {};
    ASSERT_TRUE(image->GetPixelRegion(4, 2, 2, 1, pixels));
    EXPECT_EQ(pixels[0], 0xFF336699u);
    EXPECT_EQ(pixels[1], 0x00000000u);

    boost::shared_ptr<Image> masked = r.CreateImage();
    EXPECT_TRUE(masked->LoadFiles(color, alpha));
    uint8_t bytes[2] = {};
    ASSERT_TRUE(masked->GetAlphaRegion(0, 0, 2, 1, bytes));
    EXPECT_EQ(bytes[0], 0xC8);
    EXPECT_EQ(bytes[1], 0);

    boost::shared_ptr<Image> missing = r.CreateImage();
    EXPECT_TRUE(missing->LoadFiles((folder / "none.png").string(), ""));
    EXPECT_EQ(missing->GetPixelWidth(), 1);
    EXPECT_FALSE(missing->GetLoadedSize(w, h));
    EXPECT_FALSE(missing->GetPixelRegion(0, 0, 1, 1, pixels));
}

TEST(RendererLock, LocksTheInstalledRendererForItsScope) {
    {
        // No renderer: nothing to lock, nothing fails.
        test::ScopedSystem none;
        RendererLock lock;
    }
    test::ScopedSystem scoped;
    boost::shared_ptr<test::RecordingRenderer> renderer(new test::RecordingRenderer);
    scoped.system.mRenderer = renderer;
    {
        RendererLock lock;
        EXPECT_EQ(renderer->locks, 1);
        // Unlocked on the renderer it was taken on, even when the renderer changes.
        scoped.system.mRenderer.reset();
    }
    EXPECT_EQ(renderer->unlocks, 1);
}

TEST(RendererRecords, VertexLayoutsAndColourOrders) {
    LineVertex line;
    line.SetColor(0x80112233u);
    EXPECT_EQ(line.mColor, 0x80112233u);
    // The OpenGL form swaps red and blue, so its bytes read red, green, blue, alpha.
    EXPECT_EQ(line.mGlColor, 0x80332211u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&line.mGlColor);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(sizeof(BatchVertex), 28u);
    EXPECT_TRUE(IsValidBlendFactor(0));
    EXPECT_TRUE(IsValidBlendFactor(11));
    EXPECT_FALSE(IsValidBlendFactor(12));
    EXPECT_FALSE(IsValidBlendFactor(-1));
}

}  // namespace
}  // namespace Kelm
