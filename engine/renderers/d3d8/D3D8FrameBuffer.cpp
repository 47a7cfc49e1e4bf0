/*
 * Create takes level 0 of the texture as the target and makes a 16-bit depth surface of the same
 * size. Begin saves the device's current surfaces, switches to the target and opens a scene;
 * Restore puts the saved ones back and drops their references.
 */
#include "engine/renderers/d3d8/D3D8FrameBuffer.h"

namespace Kelm {

bool D3D8FrameBuffer::Create(IUnknown* texture) {
    if (mRenderSurface != nullptr || mDevice == nullptr || texture == nullptr) return false;
    IDirect3DTexture8* t = static_cast<IDirect3DTexture8*>(texture);
    D3DSURFACE_DESC desc;
    if (FAILED(t->GetSurfaceLevel(0, &mRenderSurface)) || FAILED(mRenderSurface->GetDesc(&desc)) ||
        FAILED(mDevice->CreateDepthStencilSurface(desc.Width, desc.Height, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                  &mDepthSurface))) {
        ReleaseRef(mRenderSurface);
        mDepthSurface = nullptr;
        return false;
    }
    return true;
}

// Direct3D 8 sets the target and the depth surface in one call: none while a
// target is drawn.
bool D3D8FrameBuffer::Begin() {
    // A second Begin would overwrite the saved surfaces, so it is refused while active.
    if (mActive || mRenderSurface == nullptr) return false;
    if (FAILED(mDevice->GetRenderTarget(&mSavedTarget))) {
        mSavedTarget = nullptr;
        return false;
    }
    if (FAILED(mDevice->GetDepthStencilSurface(&mSavedDepth))) {
        mSavedDepth = nullptr;
        ReleaseRef(mSavedTarget);
        return false;
    }
    if (FAILED(mDevice->SetRenderTarget(mRenderSurface, nullptr))) {
        // The getters added a reference to each surface; the device was not switched, so releasing
        // them is enough.
        ReleaseRef(mSavedTarget);
        ReleaseRef(mSavedDepth);
        return false;
    }
    if (FAILED(mDevice->BeginScene())) {
        Restore();
        return false;
    }
    mActive = true;
    return true;
}

void D3D8FrameBuffer::Restore() {
    if (mSavedTarget) mDevice->SetRenderTarget(mSavedTarget, mSavedDepth);
    ReleaseRef(mSavedTarget);
    ReleaseRef(mSavedDepth);
}

}  // namespace Kelm
