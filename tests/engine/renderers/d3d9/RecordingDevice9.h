/*
 * Turns calls on the IDirect3DDevice9 interface into text entries that a test can compare in
 * order. A caller uses it through the plain interface; most overrides build a string, hand it to
 * the inherited Note and pass its result back as the HRESULT. The reference count, the cooperative
 * level and the handling of Reset also come from RecordingDeviceLog, while the capabilities live
 * here. Nothing set through one method can be read back through its getter, so the log is the
 * place to look for what was sent.
 */
#pragma once
// A Direct3D 9 device that draws nothing and records what it is sent, for the
// renderer's state tests: every call is noted by name ("SetRenderState 27 1",
// "SetTexture 0 <texture>", "DrawPrimitiveUP 4 2"); the cooperative level, the
// result of Reset and the capabilities are the test's to script. The methods
// without a line of their own below were written from the interface's method
// list: they only note their name.
#include <d3d9.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/RecordingDeviceLog.h"

namespace Kelm {
namespace test {

// The interface's methods are pure virtual, so the class can be instantiated only while each of
// them has an override, and "override" makes the compiler reject a signature that differs from the
// one in d3d9.h. To let a test check the arguments of a call that is noted by name only, name its
// parameters and append them to the text, as the first group does.
class RecordingDevice9 : public IDirect3DDevice9, public RecordingDeviceLog {
public:
    // Gives a test usable limits without any setup; the test can change caps afterwards.
    RecordingDevice9() {
        // This has to come before the limits below, or it would wipe them. Zero clears each
        // capability bit, which is not always the restrictive answer: with D3DPTEXTURECAPS_POW2
        // clear, the device reports no power-of-two restriction on textures.
        std::memset(&caps, 0, sizeof caps);
        caps.MaxSimultaneousTextures = 8;
        // The two limits differ, so the order matters to a caller: 4096 x 2048 fits and 2048 x
        // 4096 does not.
        caps.MaxTextureWidth = 4096;
        caps.MaxTextureHeight = 2048;
    }
    // The COM interface has no virtual destructor of its own, so an object must not be deleted
    // through an IDirect3DDevice9 pointer. This one makes deleting a derived object through
    // RecordingDevice9 well defined.
    virtual ~RecordingDevice9() = default;

    // Public so that a test can edit it directly. GetDeviceCaps hands out a copy, so a change made
    // here reaches a caller only when it asks again.
    D3DCAPS9 caps;

    // ---- Recorded with their arguments ----
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        // COM requires the out pointer to be null when the query fails. Every interface id is
        // refused, IUnknown included, and no reference is added.
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // Counts without adding a log entry, so taking and dropping references does not disturb the
    // recorded sequence.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero does not delete the object: its lifetime belongs to whoever created it, and
    // the count can still be read after the last Release.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // Answers with whatever the test stored last and adds no entry, so polling for a lost device
    // leaves the log unchanged.
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return cooperativeLevel; }
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* p) override {
        // Only the window mode and the presentation interval are passed on; the back buffer size
        // and the other parameters leave no trace. The pointer is read unconditionally and so must
        // not be null.
        return RecordReset(p->Windowed, p->PresentationInterval);
    }
    // Copies the whole structure and adds no entry to the log. The out pointer must be valid.
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* out) override {
        *out = caps;
        // Succeeds whatever the test has scripted for the cooperative level or for Reset.
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        // The value is written as a signed int, so large DWORDs come out negative: 0xFFFFFFFF
        // reads "-1" and the colour 0xFF000000 reads "-16777216". Expected strings must use the
        // same form.
        return Note("SetRenderState " + std::to_string(state) + " " + std::to_string(static_cast<int>(value)));
    }
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value) override {
        // Here the value stays unsigned, unlike in SetRenderState, so 0xFFFFFFFF reads
        // "4294967295". Linear magnification on stage 0 (D3DSAMP_MAGFILTER is 5, D3DTEXF_LINEAR is
        // 2) gives "SetSamplerState 0 5 2".
        return Note("SetSamplerState " + std::to_string(stage) + " " + std::to_string(type) + " " +
                    std::to_string(value));
    }
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        // The order is stage, state, value: D3DTSS_COLOROP (1) set to D3DTOP_MODULATE (4) on stage
        // 0 gives "SetTextureStageState 0 1 4".
        return Note("SetTextureStageState " + std::to_string(stage) + " " + std::to_string(type) + " " +
                    std::to_string(value));
    }
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
        // Room for the longest entry: 11 characters of name and space, at most 10 digits of stage,
        // a space and a 64-bit pointer stay well under 64.
        char text[64];
        // The texture is identified by its address alone and is never dereferenced, so a test may
        // pass any pointer value. How %p prints an address, null included, depends on the C
        // library, so an expected string should be built with the same format.
        std::snprintf(text, sizeof text, "SetTexture %lu %p", static_cast<unsigned long>(stage),
                      static_cast<void*>(texture));
        // "SetTexture" is also the start of "SetTextureStageState", so a search by prefix needs
        // the space after the name to tell them apart.
        return Note(text);
    }
    // The format is logged in decimal: D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 is 0x144 and
    // reads "SetFVF 324".
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD format) override { return Note("SetFVF " + std::to_string(format)); }
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void*, UINT) override {
        // The count is of primitives, not vertices: "4 2" is a triangle list (D3DPT_TRIANGLELIST
        // is 4) of two triangles, six vertices. The vertex data and stride are neither read nor
        // logged.
        return Note("DrawPrimitiveUP " + std::to_string(type) + " " + std::to_string(count));
    }
    HRESULT STDMETHODCALLTYPE Present(const RECT*, const RECT*, HWND, const RGNDATA*) override {
        return Note("Present");
    }
    // Pairing with EndScene is not enforced. A second BeginScene is simply noted again, where a
    // real device would fail it, so a test has to check the order in the log.
    HRESULT STDMETHODCALLTYPE BeginScene() override { return Note("BeginScene"); }
    HRESULT STDMETHODCALLTYPE EndScene() override { return Note("EndScene"); }
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX*) override {
        // Only the matrix slot is logged, for example 3 for D3DTS_PROJECTION or 256 for
        // D3DTS_WORLD; the matrix itself is not.
        return Note("SetTransform " + std::to_string(state));
    }
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9*) override { return Note("SetMaterial"); }
    HRESULT STDMETHODCALLTYPE Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR, float, DWORD) override {
        // Logs which buffers are cleared, so target and depth together (1 | 2) read "Clear 3". The
        // colour, the depth value and the rectangles are left out.
        return Note("Clear " + std::to_string(flags));
    }
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9*) override { return Note("SetViewport"); }

    // ---- Noted by name only ----
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override { Note("GetAvailableTextureMem"); return 0; }
    // From here on the parameters are unnamed and unused. Out parameters therefore keep what the
    // caller put in them, whatever result Note returns.
    HRESULT STDMETHODCALLTYPE EvictManagedResources() override { return Note("EvictManagedResources"); }
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9**) override { return Note("GetDirect3D"); }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return Note("GetDisplayMode"); }
    HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS *) override { return Note("GetCreationParameters"); }
    HRESULT STDMETHODCALLTYPE SetCursorProperties(UINT, UINT, IDirect3DSurface9*) override { return Note("SetCursorProperties"); }
    void STDMETHODCALLTYPE SetCursorPosition(int, int, DWORD) override { Note("SetCursorPosition"); }
    // The return type rules out passing on Note's result, so a fixed 0 is returned, meaning that
    // the cursor was hidden before.
    WINBOOL STDMETHODCALLTYPE ShowCursor(WINBOOL) override { Note("ShowCursor"); return 0; }
    HRESULT STDMETHODCALLTYPE CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain9**) override { return Note("CreateAdditionalSwapChain"); }
    HRESULT STDMETHODCALLTYPE GetSwapChain(UINT, IDirect3DSwapChain9**) override { return Note("GetSwapChain"); }
    // With 0 returned, a caller that loops over the swap chains does not enter its loop.
    UINT STDMETHODCALLTYPE GetNumberOfSwapChains() override { Note("GetNumberOfSwapChains"); return 0; }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return Note("GetBackBuffer"); }
    HRESULT STDMETHODCALLTYPE GetRasterStatus(UINT, D3DRASTER_STATUS*) override { return Note("GetRasterStatus"); }
    HRESULT STDMETHODCALLTYPE SetDialogBoxMode(WINBOOL) override { return Note("SetDialogBoxMode"); }
    void STDMETHODCALLTYPE SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP *) override { Note("SetGammaRamp"); }
    void STDMETHODCALLTYPE GetGammaRamp(UINT, D3DGAMMARAMP*) override { Note("GetGammaRamp"); }
    // No texture object is made: a caller that starts with a null pointer still holds null
    // afterwards. The size, format and pool asked for are not in the log either.
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override { return Note("CreateTexture"); }
    HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture9**, HANDLE*) override { return Note("CreateVolumeTexture"); }
    HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**, HANDLE*) override { return Note("CreateCubeTexture"); }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override { return Note("CreateVertexBuffer"); }
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override { return Note("CreateIndexBuffer"); }
    HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, WINBOOL, IDirect3DSurface9**, HANDLE*) override { return Note("CreateRenderTarget"); }
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, WINBOOL, IDirect3DSurface9**, HANDLE*) override { return Note("CreateDepthStencilSurface"); }
    HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9 *, const RECT *, IDirect3DSurface9 *, const POINT *) override { return Note("UpdateSurface"); }
    HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return Note("UpdateTexture"); }
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return Note("GetRenderTargetData"); }
    HRESULT STDMETHODCALLTYPE GetFrontBufferData(UINT, IDirect3DSurface9*) override { return Note("GetFrontBufferData"); }
    HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9 *, const RECT *, IDirect3DSurface9 *, const RECT *, D3DTEXTUREFILTERTYPE) override { return Note("StretchRect"); }
    HRESULT STDMETHODCALLTYPE ColorFill(IDirect3DSurface9 *, const RECT *, D3DCOLOR) override { return Note("ColorFill"); }
    HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*) override { return Note("CreateOffscreenPlainSurface"); }
    // The entry shows when the target changed relative to clears and draws, but not which surface
    // was set or on which index.
    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD, IDirect3DSurface9*) override { return Note("SetRenderTarget"); }
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD, IDirect3DSurface9**) override { return Note("GetRenderTarget"); }
    HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9*) override { return Note("SetDepthStencilSurface"); }
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9**) override { return Note("GetDepthStencilSurface"); }
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return Note("GetTransform"); }
    HRESULT STDMETHODCALLTYPE MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX *) override { return Note("MultiplyTransform"); }
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9*) override { return Note("GetViewport"); }
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9*) override { return Note("GetMaterial"); }
    HRESULT STDMETHODCALLTYPE SetLight(DWORD, const D3DLIGHT9 *) override { return Note("SetLight"); }
    HRESULT STDMETHODCALLTYPE GetLight(DWORD, D3DLIGHT9*) override { return Note("GetLight"); }
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD, WINBOOL) override { return Note("LightEnable"); }
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD, WINBOOL*) override { return Note("GetLightEnable"); }
    HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD, const float *) override { return Note("SetClipPlane"); }
    HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD, float*) override { return Note("GetClipPlane"); }
    // Does not return what SetRenderState was given; the caller's variable stays as it was.
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return Note("GetRenderState"); }
    HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE, IDirect3DStateBlock9**) override { return Note("CreateStateBlock"); }
    HRESULT STDMETHODCALLTYPE BeginStateBlock() override { return Note("BeginStateBlock"); }
    HRESULT STDMETHODCALLTYPE EndStateBlock(IDirect3DStateBlock9**) override { return Note("EndStateBlock"); }
    HRESULT STDMETHODCALLTYPE SetClipStatus(const D3DCLIPSTATUS9 *) override { return Note("SetClipStatus"); }
    HRESULT STDMETHODCALLTYPE GetClipStatus(D3DCLIPSTATUS9*) override { return Note("GetClipStatus"); }
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD, IDirect3DBaseTexture9**) override { return Note("GetTexture"); }
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return Note("GetTextureStageState"); }
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return Note("GetSamplerState"); }
    HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD*) override { return Note("ValidateDevice"); }
    HRESULT STDMETHODCALLTYPE SetPaletteEntries(UINT, const PALETTEENTRY *) override { return Note("SetPaletteEntries"); }
    HRESULT STDMETHODCALLTYPE GetPaletteEntries(UINT, PALETTEENTRY*) override { return Note("GetPaletteEntries"); }
    HRESULT STDMETHODCALLTYPE SetCurrentTexturePalette(UINT) override { return Note("SetCurrentTexturePalette"); }
    HRESULT STDMETHODCALLTYPE GetCurrentTexturePalette(UINT *) override { return Note("GetCurrentTexturePalette"); }
    // The rectangle is not logged, so a test can see that the scissor was set and when, but not
    // where.
    HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT *) override { return Note("SetScissorRect"); }
    HRESULT STDMETHODCALLTYPE GetScissorRect(RECT*) override { return Note("GetScissorRect"); }
    HRESULT STDMETHODCALLTYPE SetSoftwareVertexProcessing(WINBOOL) override { return Note("SetSoftwareVertexProcessing"); }
    // 0 stands for hardware vertex processing, whatever SetSoftwareVertexProcessing was given
    // before.
    WINBOOL STDMETHODCALLTYPE GetSoftwareVertexProcessing() override { Note("GetSoftwareVertexProcessing"); return 0; }
    HRESULT STDMETHODCALLTYPE SetNPatchMode(float) override { return Note("SetNPatchMode"); }
    float STDMETHODCALLTYPE GetNPatchMode() override { Note("GetNPatchMode"); return 0; }
    // Unlike DrawPrimitiveUP, this carries no type or count. Its text is also the beginning of
    // "DrawPrimitiveUP 4 2", so only a comparison of the whole entry separates the two.
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return Note("DrawPrimitive"); }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return Note("DrawIndexedPrimitive"); }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void *, D3DFORMAT, const void *, UINT) override { return Note("DrawIndexedPrimitiveUP"); }
    HRESULT STDMETHODCALLTYPE ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer9*, IDirect3DVertexDeclaration9*, DWORD) override { return Note("ProcessVertices"); }
    HRESULT STDMETHODCALLTYPE CreateVertexDeclaration(const D3DVERTEXELEMENT9 *, IDirect3DVertexDeclaration9 **) override { return Note("CreateVertexDeclaration"); }
    HRESULT STDMETHODCALLTYPE SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return Note("SetVertexDeclaration"); }
    HRESULT STDMETHODCALLTYPE GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return Note("GetVertexDeclaration"); }
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD*) override { return Note("GetFVF"); }
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const DWORD *, IDirect3DVertexShader9 **) override { return Note("CreateVertexShader"); }
    // Setting a shader and clearing it with null give the same entry; the same holds for
    // SetPixelShader.
    HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9*) override { return Note("SetVertexShader"); }
    HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9**) override { return Note("GetVertexShader"); }
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantF(UINT, const float *, UINT) override { return Note("SetVertexShaderConstantF"); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstantF(UINT, float*, UINT) override { return Note("GetVertexShaderConstantF"); }
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantI(UINT, const int *, UINT) override { return Note("SetVertexShaderConstantI"); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstantI(UINT, int*, UINT) override { return Note("GetVertexShaderConstantI"); }
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantB(UINT, const WINBOOL *, UINT) override { return Note("SetVertexShaderConstantB"); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstantB(UINT, WINBOOL*, UINT) override { return Note("GetVertexShaderConstantB"); }
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return Note("SetStreamSource"); }
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return Note("GetStreamSource"); }
    HRESULT STDMETHODCALLTYPE SetStreamSourceFreq(UINT, UINT) override { return Note("SetStreamSourceFreq"); }
    HRESULT STDMETHODCALLTYPE GetStreamSourceFreq(UINT, UINT*) override { return Note("GetStreamSourceFreq"); }
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9*) override { return Note("SetIndices"); }
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9**) override { return Note("GetIndices"); }
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD *, IDirect3DPixelShader9 **) override { return Note("CreatePixelShader"); }
    HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9*) override { return Note("SetPixelShader"); }
    HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9**) override { return Note("GetPixelShader"); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantF(UINT, const float *, UINT) override { return Note("SetPixelShaderConstantF"); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstantF(UINT, float*, UINT) override { return Note("GetPixelShaderConstantF"); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantI(UINT, const int *, UINT) override { return Note("SetPixelShaderConstantI"); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstantI(UINT, int*, UINT) override { return Note("GetPixelShaderConstantI"); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantB(UINT, const WINBOOL *, UINT) override { return Note("SetPixelShaderConstantB"); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstantB(UINT, WINBOOL*, UINT) override { return Note("GetPixelShaderConstantB"); }
    HRESULT STDMETHODCALLTYPE DrawRectPatch(UINT, const float *, const D3DRECTPATCH_INFO *) override { return Note("DrawRectPatch"); }
    HRESULT STDMETHODCALLTYPE DrawTriPatch(UINT, const float *, const D3DTRIPATCH_INFO *) override { return Note("DrawTriPatch"); }
    HRESULT STDMETHODCALLTYPE DeletePatch(UINT) override { return Note("DeletePatch"); }
    // Asking whether a query type is supported, by passing a null out pointer, and asking for a
    // query object look the same in the log, and no object is made.
    HRESULT STDMETHODCALLTYPE CreateQuery(D3DQUERYTYPE, IDirect3DQuery9**) override { return Note("CreateQuery"); }

};

}  // namespace test
}  // namespace Kelm
