#pragma once
// The render surface of a Direct3D 8 render-target texture, and the switch of the
// device to it for a frame: the device's render target and depth surface are
// saved at the start and restored at the end. Frames into a target run without a
// depth buffer.
#include <d3d8.h>

#include "engine/renderers/d3d/D3DFrameBufferT.h"

namespace Kelm {

class D3D8FrameBuffer : public D3DFrameBufferT<IDirect3DDevice8, IDirect3DSurface8> {
public:
    explicit D3D8FrameBuffer(IDirect3DDevice8* device) : D3DFrameBufferT(device) {}
    ~D3D8FrameBuffer() override { Release(); }
    bool Create(IUnknown* texture) override;
    bool Begin() override;

protected:
    void Restore() override;
};

}  // namespace Kelm
