// The shared scene table drawn on Direct3D 9; the pictures land in
// <build>/scenes/d3d9/.
#include <gtest/gtest.h>

#include "tests/engine/renderers/d3d9/D3D9TestSupport.h"

namespace Kelm {
namespace {

using D3D9Scenes = test::D3DScenes<test::TestD3D9Renderer>;

TEST_P(D3D9Scenes, DrawsTheScene) { test::RunScene(test::FindScene(GetParam()), *this); }

INSTANTIATE_TEST_SUITE_P(Scenes, D3D9Scenes, ::testing::ValuesIn(test::SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Kelm
