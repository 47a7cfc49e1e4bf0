// The shared scene table drawn on Direct3D 9; the pictures land in
// <build>/scenes/d3d9/.
#include <gtest/gtest.h>

#include "tests/engine/renderers/d3d9/D3D9TestSupport.h"
#include "tests/support/SceneTable.h"

namespace Kelm {
namespace {

class D3D9Scenes : public test::D3D9DeviceTest,
                   public test::SceneHost,
                   public ::testing::WithParamInterface<std::string> {
public:
    Renderer& GetSceneRenderer() override { return *renderer; }
    std::string BackEndName() override { return "d3d9"; }
    bool Draws() override { return true; }
    void SetNonPow2Supported(bool on) override { MutableCapsNonPow2(on); }
    test::SceneColor ToColor(uint32_t word) override {  // 0xAARRGGBB
        return test::SceneColor{static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                                static_cast<int>(word & 0xFF), static_cast<int>(word >> 24)};
    }
    std::string WorkFolder() override { return folder.string(); }
};

TEST_P(D3D9Scenes, DrawsTheScene) { test::RunScene(test::FindScene(GetParam()), *this); }

INSTANTIATE_TEST_SUITE_P(Scenes, D3D9Scenes, ::testing::ValuesIn(test::SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Kelm
