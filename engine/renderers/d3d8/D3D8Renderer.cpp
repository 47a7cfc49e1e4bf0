// The Direct3D 8 forms of the calls the two Direct3D renderers make differently;
// the body is D3DRendererImpl.h.
#include "engine/renderers/d3d8/D3D8Renderer.h"

#include "engine/renderers/d3d/D3DRendererImpl.h"

namespace Kelm {

// Looks the entry point up by name, so the library must be loaded already. Null when the export is
// missing or the runtime refuses the SDK version.
D3D8Api::Direct3D* D3D8Api::Create(HMODULE library) {
    typedef IDirect3D8*(WINAPI * CreateFunction)(UINT);
    CreateFunction create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, "Direct3DCreate8")));
    return create ? create(D3D_SDK_VERSION) : nullptr;
}

void D3D8Api::FillParameters(D3DPRESENT_PARAMETERS& p, int width, int height, HWND window) {
    // Fields not set below must be zero rather than stack contents.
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
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
}

// The interval is reset too, because Direct3D 8 rejects a full-screen interval in a window.
void D3D8Api::MakeWindowed(D3DPRESENT_PARAMETERS& p) {
    p.Windowed = TRUE;
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
}

// Direct3D 8 takes an interval only for full screen.
void D3D8Api::SetInterval(D3DPRESENT_PARAMETERS& p, bool vsync) {
    // Reads p.Windowed, so the window mode must be settled before this call.
    p.FullScreen_PresentationInterval =
        p.Windowed ? D3DPRESENT_INTERVAL_DEFAULT : (vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE);
}

void D3D8Api::SetSampling(Device* device, int stage, SamplingKind kind, DWORD value) {
    // Indexed by SamplingKind, so the order here must match that enumeration.
    static const D3DTEXTURESTAGESTATETYPE kStates[] = {D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_ADDRESSU,
                                                       D3DTSS_ADDRESSV};
    device->SetTextureStageState(static_cast<DWORD>(stage), kStates[kind], value);
}

// Direct3D 8 has no separate call for a vertex format: SetVertexShader takes either a format code
// or a shader handle.
void D3D8Api::SendFormat(Device* device, DWORD format) { device->SetVertexShader(format); }

HRESULT D3D8Api::CreateTexture(Device* device, int width, int height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               Texture** out) {
    // One level only, so no mipmaps are made.
    return device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, usage, format, pool, out);
}

bool D3D8Api::CopyRenderTarget(Device* device, Surface* target, int width, int height, Surface** out) {
    if (FAILED(device->CreateImageSurface(static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_A8R8G8B8, out)))
        return false;
    // CopyRects does not convert formats, so the target must be A8R8G8B8 as well. On success the
    // caller owns the copy and must release it.
    if (FAILED(device->CopyRects(target, nullptr, 0, *out, nullptr))) {
        (*out)->Release();
        *out = nullptr;
        return false;
    }
    return true;
}

// Compiles the shared body for Direct3D 8 in this one place.
template class D3DRendererT<D3D8Api>;

}  // namespace Kelm
