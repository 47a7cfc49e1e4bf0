#pragma once
// The render surface of a Direct3D 8 render-target texture, and the switch of the
// device to it for a frame: the device's render target and depth surface are
// saved at the start and restored at the end. Frames into a target run without a
// depth buffer.
#include <d3d8.h>

#include "engine/renderers/d3d/D3DDeviceAccess.h"

namespace Kelm {

class D3D8FrameBuffer : public D3DFrameBufferBase {
public:
    explicit D3D8FrameBuffer(IDirect3DDevice8* device) : mDevice(device) {}
    ~D3D8FrameBuffer() override { Release(); }
    bool Create(IUnknown* texture) override;
    bool Begin() override;
    bool End() override;
    void Release() override;
    bool IsActive() const override { return mActive; }
    IDirect3DSurface8* GetRenderSurface() const { return mRenderSurface; }

private:
    void Restore();

    IDirect3DDevice8* mDevice;  // not owned; null while it holds nothing
    IDirect3DSurface8* mRenderSurface = nullptr;
    IDirect3DSurface8* mDepthSurface = nullptr;
    IDirect3DSurface8* mSavedTarget = nullptr;
    IDirect3DSurface8* mSavedDepth = nullptr;
    bool mActive = false;
};

}  // namespace Kelm
