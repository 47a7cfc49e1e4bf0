// The shared scene table drawn on Direct3D 8; the pictures land in
// <build>/scenes/d3d8/.
#include <gtest/gtest.h>

#include "tests/engine/renderers/d3d8/D3D8TestSupport.h"

namespace Kelm {
namespace {

using D3D8Scenes = test::D3DScenes<test::TestD3D8Renderer>;

TEST_P(D3D8Scenes, DrawsTheScene) { test::RunScene(test::FindScene(GetParam()), *this); }

INSTANTIATE_TEST_SUITE_P(Scenes, D3D8Scenes, ::testing::ValuesIn(test::SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Kelm
