// The Windows renderer factories under Wine, which has both Direct3D libraries:
// each factory keeps only its own library, the automatic choice takes Direct3D 9.
#include <gtest/gtest.h>

#include "engine/graphics/Renderer.h"
#include "engine/platform/win/RendererFactory.h"

namespace Kelm {
namespace {

TEST(RendererFactory, EachFactoryKeepsOnlyItsLibraryAndTheChainStartsWithDirect3D9) {
    boost::shared_ptr<Renderer> d3d8 = CreateRendererD3D8();
    ASSERT_TRUE(d3d8) << "no d3d8.dll";
    HINSTANCE__* library8 = GetRendererLibrary();
    EXPECT_NE(library8, nullptr);
    EXPECT_EQ(d3d8->GetApiKind(), kApiDirect3D);

    boost::shared_ptr<Renderer> chosen = CreateRendererAuto();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->GetApiKind(), kApiDirect3D);
    EXPECT_NE(GetRendererLibrary(), nullptr);
    EXPECT_NE(GetRendererLibrary(), library8);  // d3d8.dll was freed for d3d9.dll

    EXPECT_TRUE(FreeRendererLibrary());
    EXPECT_EQ(GetRendererLibrary(), nullptr);
    EXPECT_FALSE(FreeRendererLibrary());
}

}  // namespace
}  // namespace Kelm
