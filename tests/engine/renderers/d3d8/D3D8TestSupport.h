#pragma once
// The Direct3D 8 renderer with its test hooks, on a real device or on the
// recording one.
#include "engine/renderers/d3d8/D3D8Renderer.h"
#include "tests/support/D3DDeviceTest.h"

namespace Kelm {
namespace test {

class TestD3D8Renderer : public D3D8Renderer {
public:
    static constexpr const char* kLibrary = "d3d8.dll";
    static constexpr const char* kName = "d3d8";
    using D3D8Renderer::AttachDevice;
    using D3D8Renderer::MutableCaps;
};

using D3D8DeviceTest = D3DDeviceTest<TestD3D8Renderer>;

}  // namespace test
}  // namespace Kelm
