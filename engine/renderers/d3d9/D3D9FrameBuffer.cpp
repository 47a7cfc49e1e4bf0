/*
 * Create takes level 0 of the texture as the target and makes a 16-bit depth surface of its size.
 * Begin saves the device's target and depth surface, switches and opens a scene; Restore undoes
 * the switch and drops the saved references.
 */
#include "engine/renderers/d3d9/D3D9FrameBuffer.h"

namespace Kelm {

bool D3DFrameBuffer::Create(IUnknown* texture) {
    if (mRenderSurface != nullptr || mDevice == nullptr || texture == nullptr) return false;
    IDirect3DTexture9* t = static_cast<IDirect3DTexture9*>(texture);
    D3DSURFACE_DESC desc;
    if (FAILED(t->GetSurfaceLevel(0, &mRenderSurface)) || FAILED(mRenderSurface->GetDesc(&desc)) ||
        FAILED(mDevice->CreateDepthStencilSurface(desc.Width, desc.Height, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                  &mDepthSurface, nullptr))) {
        ReleaseRef(mRenderSurface);
        mDepthSurface = nullptr;
        return false;
    }
    return true;
}

bool D3DFrameBuffer::Begin() {
    if (mActive || mRenderSurface == nullptr) return false;
    if (FAILED(mDevice->GetRenderTarget(0, &mSavedTarget))) {
        mSavedTarget = nullptr;
        return false;
    }
    // Direct3D 9 reports an error when no depth surface is set, so Begin needs the device to have
    // one.
    if (FAILED(mDevice->GetDepthStencilSurface(&mSavedDepth))) {
        mSavedDepth = nullptr;
        ReleaseRef(mSavedTarget);
        return false;
    }
    if (FAILED(mDevice->SetRenderTarget(0, mRenderSurface))) {
        ReleaseRef(mSavedTarget);
        ReleaseRef(mSavedDepth);
        return false;
    }
    // Setting a target leaves the depth surface bound in Direct3D 9, so it is detached separately.
    // From here on a failure has to go through Restore, as the device is already switched.
    if (FAILED(mDevice->SetDepthStencilSurface(nullptr)) || FAILED(mDevice->BeginScene())) {
        Restore();
        return false;
    }
    mActive = true;
    return true;
}

void D3DFrameBuffer::Restore() {
    if (mSavedTarget) mDevice->SetRenderTarget(0, mSavedTarget);
    if (mSavedDepth) mDevice->SetDepthStencilSurface(mSavedDepth);
    ReleaseRef(mSavedTarget);
    ReleaseRef(mSavedDepth);
}

}  // namespace Kelm
