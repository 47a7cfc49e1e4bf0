#pragma once
// The Direct3D 8 renderer: the shared Direct3D body (D3DRendererT) on the
// Direct3D 8 interfaces. Where it differs from Direct3D 9: filters and wrapping
// are texture-stage states, the vertex format goes through SetVertexShader,
// there is no constant blend colour (its two factors change nothing), no stage
// at or beyond the device's count is taken even while lost, textures are bound
// while lost, the default material and combiners are not sent while lost, every
// stage is sent again on a reapply, and in a window the presentation interval
// stays the default.
#include <d3d8.h>

#include "engine/renderers/d3d/D3DRendererT.h"
#include "engine/renderers/d3d8/D3D8FrameBuffer.h"

namespace Kelm {

class D3D8Image : public D3DImage {};
class D3D8Combiner : public D3DCombiner {};
class D3D8Texture : public D3DTexture {};

struct D3D8Api {
    typedef IDirect3D8 Direct3D;
    typedef IDirect3DDevice8 Device;
    typedef IDirect3DTexture8 Texture;
    typedef IDirect3DSurface8 Surface;
    typedef D3DCAPS8 Caps;
    typedef D3DMATERIAL8 Material;
    typedef D3DVIEWPORT8 Viewport;
    typedef D3D8FrameBuffer FrameBuffer;
    typedef D3D8Image ImageKind;
    typedef D3D8Combiner CombinerKind;
    typedef D3D8Texture TextureKind;

    static constexpr bool kBlendColor = false;
    static constexpr bool kReapplyEveryStage = true;
    static constexpr bool kAnyStageWhileLost = false;
    static constexpr bool kBindWhileLost = true;
    static constexpr bool kStrictWhileLost = true;

    static Direct3D* Create(HMODULE library);
    static void FillParameters(D3DPRESENT_PARAMETERS& p, int width, int height, HWND window);
    static void MakeWindowed(D3DPRESENT_PARAMETERS& p);
    static void SetInterval(D3DPRESENT_PARAMETERS& p, bool vsync);
    static void SetSampling(Device* device, int stage, SamplingKind kind, DWORD value);
    static void SendFormat(Device* device, DWORD format);
    static void SendBlendColor(Device*, DWORD) {}
    // No constant blend colour on this device: its factors are sent as -1.
    static DWORD ConstantBlendFactor(int) { return static_cast<DWORD>(-1); }
    static HRESULT CreateTexture(Device* device, int width, int height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 Texture** out);
    static bool CopyRenderTarget(Device* device, Surface* target, int width, int height, Surface** out);
};

class D3D8Renderer : public D3DRendererT<D3D8Api> {};

}  // namespace Kelm
