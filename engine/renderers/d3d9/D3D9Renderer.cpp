// The Direct3D 9 forms of the calls the two Direct3D renderers make differently;
// the body is D3DRendererImpl.h.
#include "engine/renderers/d3d9/D3D9Renderer.h"

#include "engine/renderers/d3d/D3DRendererImpl.h"

namespace Kelm {

// Finds the entry point by name in a library that must be loaded already. The result is null when
// the export is missing or the runtime refuses the SDK version; otherwise the caller owns the
// interface.
D3D9Api::Direct3D* D3D9Api::Create(HMODULE library) {
    typedef IDirect3D9*(WINAPI * CreateFunction)(UINT);
    CreateFunction create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, "Direct3DCreate9")));
    return create ? create(D3D_SDK_VERSION) : nullptr;
}

void D3D9Api::FillParameters(D3DPRESENT_PARAMETERS& p, int width, int height, HWND window) {
    // Clears the fields that are not set below, which would otherwise hold stack contents.
    std::memset(&p, 0, sizeof p);
    p.BackBufferWidth = static_cast<UINT>(width);
    p.BackBufferHeight = static_cast<UINT>(height);
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 0;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Presentation starts without waiting for the display; SetInterval changes that.
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

// The interval can stay as it is, since Direct3D 9 accepts both values used here in a window too.
void D3D9Api::MakeWindowed(D3DPRESENT_PARAMETERS& p) { p.Windowed = TRUE; }

// Works the same in a window and in full screen, so unlike the Direct3D 8 form it does not depend
// on p.Windowed.
void D3D9Api::SetInterval(D3DPRESENT_PARAMETERS& p, bool vsync) {
    p.PresentationInterval = vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

void D3D9Api::SetSampling(Device* device, int stage, SamplingKind kind, DWORD value) {
    // Indexed by SamplingKind, so the order must match it. Filters and wrapping are sampler states
    // in Direct3D 9, not texture-stage states.
    static const D3DSAMPLERSTATETYPE kStates[] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_ADDRESSU,
                                                  D3DSAMP_ADDRESSV};
    device->SetSamplerState(static_cast<DWORD>(stage), kStates[kind], value);
}

void D3D9Api::SendFormat(Device* device, DWORD format) { device->SetFVF(format); }

void D3D9Api::SendBlendColor(Device* device, DWORD color) { device->SetRenderState(D3DRS_BLENDFACTOR, color); }

DWORD D3D9Api::ConstantBlendFactor(int index) {
    // Any index other than kBlendConstantColor gives the inverse factor, so callers should pass
    // only the two constant-colour factors.
    return index == kBlendConstantColor ? D3DBLEND_BLENDFACTOR : D3DBLEND_INVBLENDFACTOR;
}

HRESULT D3D9Api::CreateTexture(Device* device, int width, int height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               Texture** out) {
    // A single level, without mipmaps. The last argument is the shared handle, which is not used.
    return device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, usage, format, pool, out,
                                 nullptr);
}

bool D3D9Api::CopyRenderTarget(Device* device, Surface* target, int width, int height, Surface** out) {
    if (FAILED(device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                   D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, out, nullptr)))
        return false;
    // GetRenderTargetData copies into system memory without scaling or converting, so width,
    // height and format must equal the target's. On failure the new surface is released and *out
    // is null; on success the caller must release it.
    if (FAILED(device->GetRenderTargetData(target, *out))) {
        (*out)->Release();
        *out = nullptr;
        return false;
    }
    return true;
}

// Compiles the shared body for Direct3D 9 in this one place.
template class D3DRendererT<D3D9Api>;

}  // namespace Kelm
