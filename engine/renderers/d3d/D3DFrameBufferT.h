#pragma once
// The frame buffer body both Direct3D versions share: its surfaces, the end of
// a frame into the target and the release of everything it holds. Each version
// makes the surfaces and switches the device to them in its own calls (Create,
// Begin, Restore). Include it after <d3d9.h> or <d3d8.h>.
#include "engine/renderers/d3d/D3DDeviceAccess.h"

namespace Kelm {

template <class Device, class Surface>
class D3DFrameBufferT : public D3DFrameBufferBase {
public:
    explicit D3DFrameBufferT(Device* device) : mDevice(device) {}
    bool End() override {
        if (!mActive) return false;
        const bool ended = SUCCEEDED(mDevice->EndScene());
        Restore();
        mActive = false;
        return ended;
    }
    void Release() override {
        if (mActive) End();
        ReleaseRef(mSavedTarget);
        ReleaseRef(mSavedDepth);
        ReleaseRef(mRenderSurface);
        ReleaseRef(mDepthSurface);
    }
    bool IsActive() const override { return mActive; }
    Surface* GetRenderSurface() const { return mRenderSurface; }

protected:
    // The saved render target and depth surface back on the device, then let go.
    virtual void Restore() = 0;
    static void ReleaseRef(Surface*& p) {
        if (p) p->Release();
        p = nullptr;
    }

    Device* mDevice;  // not owned
    Surface* mRenderSurface = nullptr;
    Surface* mDepthSurface = nullptr;
    Surface* mSavedTarget = nullptr;
    Surface* mSavedDepth = nullptr;
    bool mActive = false;
};

}  // namespace Kelm
