// Direct3D textures and render targets on a real Direct3D 9 device: first-use
// upload of atlas pages, ".dds" block data, reading back, render targets of other
// sizes and their survival of a device reset.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/engine/renderers/d3d9/D3D9TestSupport.h"
#include "tools/imagegen/ImageWriters.h"

namespace Kelm {
namespace {

using Texture = boost::shared_ptr<D3DTexture>;

class D3D9Textures : public test::D3D9DeviceTest {
protected:
    Texture NewTexture() { return boost::dynamic_pointer_cast<D3DTexture>(renderer->CreateTexture()); }

    // A ".dds" file: the 128-byte header (not read) and the bytes after it.
    std::string WriteDds(const std::string& name, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> bytes(128, 0);
        bytes.insert(bytes.end(), data.begin(), data.end());
        const std::string base = (folder / name).string();
        EXPECT_TRUE(KelmTools::WriteFileBytes(base + ".dds", bytes));
        return base;
    }
};

// One DXT5 block of opaque red: alpha endpoints 255, colour 0 red (5-6-5), every
// index 0.
const std::vector<uint8_t> kRedBlock = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0, 0, 0, 0, 0, 0};

TEST_F(D3D9Textures, DdsDataShorterThanTheTopLevelIsRefusedLongerIsCut) {
    Texture texture = NewTexture();
    EXPECT_FALSE(texture->LoadDds(WriteDds("empty", {}), 4, 4));  // a 128-byte file
    std::vector<uint8_t> half(kRedBlock.begin(), kRedBlock.begin() + 8);
    EXPECT_FALSE(texture->LoadDds(WriteDds("short", half), 4, 4));
    EXPECT_FALSE(texture->HasDeviceTexture());

    // Two 4 x 4 blocks wide and a smaller level after them, which is not read.
    std::vector<uint8_t> data = kRedBlock;
    data.insert(data.end(), kRedBlock.begin(), kRedBlock.end());
    data.insert(data.end(), kRedBlock.begin(), kRedBlock.end());
    ASSERT_TRUE(texture->LoadDds(WriteDds("long", data), 8, 4));
    EXPECT_TRUE(texture->HasDeviceTexture());
    EXPECT_EQ(texture->GetFormat(), ImageTexture::kFormatDxt5);
    // A 3 x 3 rectangle inside the second block decodes to red.
    std::vector<uint32_t> out(9, 0);
    ASSERT_TRUE(texture->ReadPixels(5, 1, 3, 3, out.data()));
    for (uint32_t p : out) EXPECT_EQ(p, 0xFFFF0000u);
}

TEST_F(D3D9Textures, PixelsReadBackOnlyInsideTheTexture) {
    Texture texture = NewTexture();
    ASSERT_TRUE(texture->CreateBlank(8, 8));
    const uint32_t block[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    ASSERT_TRUE(texture->WriteRect(block, 2, 2, 3, 4, false));
    ASSERT_TRUE(texture->Upload());
    ASSERT_TRUE(texture->HasDeviceTexture());
    std::vector<uint32_t> out(4, 0);
    ASSERT_TRUE(texture->ReadPixels(3, 4, 2, 2, out.data()));
    EXPECT_EQ(out, std::vector<uint32_t>(block, block + 4));
    for (auto [x, y, w, h] : {std::tuple<int, int, int, int>{-1, 0, 2, 2}, {0, -2, 2, 2}, {0, 0, -1, 2},
                              {7, 0, 2, 1}, {0, 7, 1, 2}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y << "," << w << "," << h);
        EXPECT_FALSE(texture->ReadPixels(x, y, w, h, out.data()));
    }
}

TEST_F(D3D9Textures, AnAtlasPageUploadsOnceEveryCellIsWritten) {
    Texture page = NewTexture();
    ASSERT_TRUE(page->CreateBlank(16, 16));
    page->SetExpectedCells(3);
    page->AddWrittenCell();
    page->AddWrittenCell();
    EXPECT_TRUE(page->Upload());  // nothing to do yet
    EXPECT_FALSE(page->HasDeviceTexture());
    page->AddWrittenCell();
    EXPECT_TRUE(page->Upload());
    EXPECT_TRUE(page->HasDeviceTexture());
}

TEST_F(D3D9Textures, SizesTheDeviceCannotHold) {
    MutableCapsNonPow2(false);
    Texture texture = NewTexture();
    EXPECT_FALSE(texture->CreateBlank(300, 200));
    EXPECT_TRUE(texture->CreateBlank(256, 256));
    MutableCapsNonPow2(true);
}

TEST_F(D3D9Textures, RenderTargetsUsePartOfAPowerOfTwoTextureAndSurviveAReset) {
    boost::shared_ptr<Image> target = renderer->CreateImage();
    ASSERT_TRUE(target->CreateRenderTarget(300, 200, 0));
    Texture texture = boost::dynamic_pointer_cast<D3DTexture>(target->GetLoadedTexture());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_TRUE(texture->IsRegistered());
    EXPECT_FLOAT_EQ(target->GetTexCoords().mCorners[2].x, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(target->GetTexCoords().mCorners[2].y, 200.0f / 256.0f);
    const uint32_t pixel = kOpaqueWhite;
    EXPECT_FALSE(texture->WriteRect(&pixel, 1, 1, 0, 0, false));  // targets are drawn, not written

    renderer->ResetDevice();
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);  // made again
    renderer->SetClearColor(0xFF0000FFu);
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->FillRect(290, 190, 10, 10, 0xFFFF0000u);
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    std::vector<uint32_t> out(2);
    ASSERT_TRUE(target->ReadPixels(289, 199, 2, 1, out.data()));
    EXPECT_EQ(out[0], 0xFF0000FFu);
    EXPECT_EQ(out[1], 0xFFFF0000u);
}

}  // namespace
}  // namespace Kelm
