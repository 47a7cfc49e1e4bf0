#pragma once
// The Direct3D 9 renderer: the shared Direct3D body (D3DRendererT) on the
// Direct3D 9 interfaces, loaded at run time from the library the factory kept: a
// HAL device on adapter 0 with software vertex processing, sampler states for
// filters and wrapping, a constant blend colour, and any stage the caches hold
// accepted while the device is lost.
#include <d3d9.h>

#include "engine/renderers/d3d/D3DRendererT.h"
#include "engine/renderers/d3d9/D3D9FrameBuffer.h"

namespace Kelm {

class D3D9Image : public D3DImage {};
class D3D9Combiner : public D3DCombiner {};
class D3D9Texture : public D3DTexture {};

struct D3D9Api {
    typedef IDirect3D9 Direct3D;
    typedef IDirect3DDevice9 Device;
    typedef IDirect3DTexture9 Texture;
    typedef IDirect3DSurface9 Surface;
    typedef D3DCAPS9 Caps;
    typedef D3DMATERIAL9 Material;
    typedef D3DVIEWPORT9 Viewport;
    typedef D3DFrameBuffer FrameBuffer;
    typedef D3D9Image ImageKind;
    typedef D3D9Combiner CombinerKind;
    typedef D3D9Texture TextureKind;

    static constexpr bool kBlendColor = true;
    static constexpr bool kReapplyEveryStage = false;
    static constexpr bool kAnyStageWhileLost = true;
    static constexpr bool kBindWhileLost = false;
    static constexpr bool kStrictWhileLost = false;

    static Direct3D* Create(HMODULE library);
    static void FillParameters(D3DPRESENT_PARAMETERS& p, int width, int height, HWND window);
    static void MakeWindowed(D3DPRESENT_PARAMETERS& p);
    static void SetInterval(D3DPRESENT_PARAMETERS& p, bool vsync);
    static void SetSampling(Device* device, int stage, SamplingKind kind, DWORD value);
    static void SendFormat(Device* device, DWORD format);
    static void SendBlendColor(Device* device, DWORD color);
    static DWORD ConstantBlendFactor(int index);
    static HRESULT CreateTexture(Device* device, int width, int height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 Texture** out);
    // A system-memory copy of a render target's surface.
    static bool CopyRenderTarget(Device* device, Surface* target, int width, int height, Surface** out);
};

class D3D9Renderer : public D3DRendererT<D3D9Api> {};

}  // namespace Kelm
