#pragma once
// The Direct3D 9 renderer with its test hooks, on a real device or on the
// recording one.
#include "engine/renderers/d3d9/D3D9Renderer.h"
#include "tests/support/D3DDeviceTest.h"

namespace Kelm {
namespace test {

class TestD3D9Renderer : public D3D9Renderer {
public:
    static constexpr const char* kLibrary = "d3d9.dll";
    static constexpr const char* kName = "d3d9";
    using D3D9Renderer::AttachDevice;
    using D3D9Renderer::MutableCaps;
};

using D3D9DeviceTest = D3DDeviceTest<TestD3D9Renderer>;

}  // namespace test
}  // namespace Kelm
