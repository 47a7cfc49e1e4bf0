/*
 * Stands in for a graphics device so that a renderer's state handling can be checked without a
 * driver. Calls from the renderer become lines of text in the inherited log, in the order of their
 * arrival, and a test compares or counts them afterwards. In the other direction the test prepares
 * the answers: it fills the caps before the renderer is attached, and sets the cooperative level
 * or the Reset results before the call that is to meet them. Nothing sent is kept as device state,
 * so the getters cannot read it back.
 */
#pragma once
// A Direct3D 8 device that draws nothing and records what it is sent, for the
// renderer's state tests: every call is noted by name ("SetRenderState 27 1",
// "SetTexture 0 <texture>", "DrawPrimitiveUP 4 2"); the cooperative level, the
// result of Reset and the capabilities are the test's to script. The methods
// without a line of their own below were written from the interface's method
// list: they only note their name.
#include <d3d8.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/RecordingDeviceLog.h"

namespace Kelm {
namespace test {

// The line formats are a contract with the state tests, which compare whole strings: another space
// or number format here breaks them. The class must override each pure virtual method of the
// interface, or tests could not hold it as a plain member.
class RecordingDevice8 : public IDirect3DDevice8, public RecordingDeviceLog {
public:
    // Zeroes the whole structure first, so that capabilities not set below read as absent instead
    // of varying from run to run. Width and height limits differ on purpose of comparison: code
    // that takes the larger one gets 4096, not 2048.
    RecordingDevice8() {
        std::memset(&caps, 0, sizeof caps);
        // The default number of texture stages; tests lower it to 2 or 4 to reach the limit.
        caps.MaxSimultaneousTextures = 8;
        caps.MaxTextureWidth = 4096;
        caps.MaxTextureHeight = 2048;
    }
    // A COM interface has no virtual destructor of its own. This object ends with the test that
    // owns it, not through Release.
    virtual ~RecordingDevice8() = default;

    // Open to the test. A change reaches the renderer only when it asks for the caps again, which
    // is why tests attach once more after it.
    D3DCAPS8 caps;

    // ---- Recorded with their arguments ----
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        // COM asks for a null result along with a refusal. No interface is handed out, not even
        // the device's own.
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // Gives back the new count, as COM does; the call leaves no line in the log.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero deletes nothing: the device is a member of the test fixture, and deleting it
    // here would destroy it twice.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // Leaves no line, so polling it does not disturb a comparison of the log. The answer holds
    // until the test changes it; going from D3DERR_DEVICELOST to D3DERR_DEVICENOTRESET to D3D_OK
    // plays a loss and its recovery.
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return cooperativeLevel; }
    // Passes on just the windowed flag and the interval, which tests read back as resetWindowed
    // and resetIntervals; the back buffer size is not recorded. Direct3D 8 names the interval
    // field for full screen. The parameters must not be null.
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* p) override {
        return RecordReset(p->Windowed, p->FullScreen_PresentationInterval);
    }
    // Copies the scripted caps as they are at this moment. The target must not be null, and the
    // query is not noted.
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* out) override {
        *out = caps;
        return D3D_OK;
    }
    // The value is written as a signed number, so 0xFFFFFFFF reads "-1" as in "SetRenderState 19
    // -1". A colour with its top bit set turns negative as well: 0x80808080 reads -2139062144.
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return Note("SetRenderState " + std::to_string(state) + " " + std::to_string(static_cast<int>(value)));
    }
    // Stage, type and value in this order, as in "SetTextureStageState 2 1 4". The value stays
    // unsigned here, unlike in SetRenderState. Direct3D 8 has no separate sampler call, so filters
    // and wrap modes arrive here too.
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        return Note("SetTextureStageState " + std::to_string(stage) + " " + std::to_string(type) + " " +
                    std::to_string(value));
    }
    // The pointer is printed for its identity and never followed, which lets tests pass made-up
    // textures. The text of %p depends on the C library, so a test has to build its expected line
    // with %p as well.
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override {
        char text[64];
        // The cast fits %lu whatever type DWORD has. Name, a stage of up to ten digits and a
        // pointer stay well below 64 characters.
        std::snprintf(text, sizeof text, "SetTexture %lu %p", static_cast<unsigned long>(stage),
                      static_cast<void*>(texture));
        return Note(text);
    }
    // In Direct3D 8 this call takes either a vertex format or a shader handle, so a fixed-function
    // format shows up under this name, as in "SetVertexShader 322".
    HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD format) override {
        return Note("SetVertexShader " + std::to_string(format));
    }
    // The count is of primitives, not vertices: two separate triangles read 2 for six vertices.
    // The vertex data is neither read nor kept, so tests cannot check positions or colours.
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void*, UINT) override {
        return Note("DrawPrimitiveUP " + std::to_string(type) + " " + std::to_string(count));
    }
    // Tests go by the number of these lines: a frame on a lost device must add none.
    HRESULT STDMETHODCALLTYPE Present(const RECT*, const RECT*, HWND, const RGNDATA*) override {
        return Note("Present");
    }
    // Noted in order with the draws, so the log shows whether a scene encloses them.
    HRESULT STDMETHODCALLTYPE BeginScene() override { return Note("BeginScene"); }
    HRESULT STDMETHODCALLTYPE EndScene() override { return Note("EndScene"); }
    // Tells which transform was set but not to what, so updates can be counted while their values
    // stay unchecked.
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX*) override {
        return Note("SetTransform " + std::to_string(state));
    }
    // The material's colours are dropped; a count is enough to show that a draw was skipped.
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL8*) override { return Note("SetMaterial"); }
    // Keeps only the flags, a bit mask in decimal: target and depth buffer together, 1 | 2, read
    // "Clear 3". Colour, depth and rectangles are lost.
    HRESULT STDMETHODCALLTYPE Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR, float, DWORD) override {
        return Note("Clear " + std::to_string(flags));
    }
    // The rectangle is not in the line, so two different viewports look alike.
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8*) override { return Note("SetViewport"); }

    // ---- Noted by name only ----
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override { Note("GetAvailableTextureMem"); return 0; }
    HRESULT STDMETHODCALLTYPE ResourceManagerDiscardBytes(DWORD) override { return Note("ResourceManagerDiscardBytes"); }
    // The parameters in this group have no names because none is used. An out pointer is therefore
    // left as the caller had it, whatever result comes back.
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D8 **) override { return Note("GetDirect3D"); }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE *) override { return Note("GetDisplayMode"); }
    HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS *) override { return Note("GetCreationParameters"); }
    HRESULT STDMETHODCALLTYPE SetCursorProperties(UINT, UINT, IDirect3DSurface8 *) override { return Note("SetCursorProperties"); }
    // The interface gives no result here, so the line in the log is the only trace.
    void STDMETHODCALLTYPE SetCursorPosition(UINT, UINT, DWORD) override { Note("SetCursorPosition"); }
    // The result stands for the cursor's earlier state, and 0 says that it was hidden.
    WINBOOL STDMETHODCALLTYPE ShowCursor(WINBOOL) override { Note("ShowCursor"); return 0; }
    HRESULT STDMETHODCALLTYPE CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS *, IDirect3DSwapChain8 **) override { return Note("CreateAdditionalSwapChain"); }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8 **) override { return Note("GetBackBuffer"); }
    HRESULT STDMETHODCALLTYPE GetRasterStatus(D3DRASTER_STATUS *) override { return Note("GetRasterStatus"); }
    void STDMETHODCALLTYPE SetGammaRamp(DWORD, const D3DGAMMARAMP *) override { Note("SetGammaRamp"); }
    void STDMETHODCALLTYPE GetGammaRamp(D3DGAMMARAMP *) override { Note("GetGammaRamp"); }
    // No texture comes into being and the caller's pointer is not set. Tests that need one bind a
    // made-up pointer instead.
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture8 **) override { return Note("CreateTexture"); }
    HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture8 **) override { return Note("CreateVolumeTexture"); }
    HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture8 **) override { return Note("CreateCubeTexture"); }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8 **) override { return Note("CreateVertexBuffer"); }
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer8 **) override { return Note("CreateIndexBuffer"); }
    HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, WINBOOL, IDirect3DSurface8 **) override { return Note("CreateRenderTarget"); }
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, IDirect3DSurface8 **) override { return Note("CreateDepthStencilSurface"); }
    HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT, UINT, D3DFORMAT, IDirect3DSurface8 **) override { return Note("CreateImageSurface"); }
    // No pixels move; the same holds for UpdateTexture.
    HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8 *, const RECT *, UINT, IDirect3DSurface8 *, const POINT *) override { return Note("CopyRects"); }
    HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture8 *, IDirect3DBaseTexture8 *) override { return Note("UpdateTexture"); }
    HRESULT STDMETHODCALLTYPE GetFrontBuffer(IDirect3DSurface8 *) override { return Note("GetFrontBuffer"); }
    // Shows that a target was set but not which surface.
    HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8 *, IDirect3DSurface8 *) override { return Note("SetRenderTarget"); }
    // A real device adds a reference to the surface it returns; here there is neither a surface
    // nor a reference to give back.
    HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8 **) override { return Note("GetRenderTarget"); }
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8 **) override { return Note("GetDepthStencilSurface"); }
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX *) override { return Note("GetTransform"); }
    // No matrix is kept, so there is no product to read back through GetTransform.
    HRESULT STDMETHODCALLTYPE MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX *) override { return Note("MultiplyTransform"); }
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8 *) override { return Note("GetViewport"); }
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL8 *) override { return Note("GetMaterial"); }
    HRESULT STDMETHODCALLTYPE SetLight(DWORD, const D3DLIGHT8 *) override { return Note("SetLight"); }
    HRESULT STDMETHODCALLTYPE GetLight(DWORD, D3DLIGHT8 *) override { return Note("GetLight"); }
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD, WINBOOL) override { return Note("LightEnable"); }
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD, WINBOOL *) override { return Note("GetLightEnable"); }
    HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD, const float *) override { return Note("SetClipPlane"); }
    HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD, float *) override { return Note("GetClipPlane"); }
    // Values exist only as text in the log, so a renderer has to answer from its own cache.
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE, DWORD *) override { return Note("GetRenderState"); }
    // State blocks capture nothing, and applying one changes nothing; no handle is given out
    // either.
    HRESULT STDMETHODCALLTYPE BeginStateBlock() override { return Note("BeginStateBlock"); }
    HRESULT STDMETHODCALLTYPE EndStateBlock(DWORD *) override { return Note("EndStateBlock"); }
    HRESULT STDMETHODCALLTYPE ApplyStateBlock(DWORD) override { return Note("ApplyStateBlock"); }
    HRESULT STDMETHODCALLTYPE CaptureStateBlock(DWORD) override { return Note("CaptureStateBlock"); }
    HRESULT STDMETHODCALLTYPE DeleteStateBlock(DWORD) override { return Note("DeleteStateBlock"); }
    HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD *) override { return Note("CreateStateBlock"); }
    HRESULT STDMETHODCALLTYPE SetClipStatus(const D3DCLIPSTATUS8 *) override { return Note("SetClipStatus"); }
    HRESULT STDMETHODCALLTYPE GetClipStatus(D3DCLIPSTATUS8 *) override { return Note("GetClipStatus"); }
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD, IDirect3DBaseTexture8 **) override { return Note("GetTexture"); }
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD *) override { return Note("GetTextureStageState"); }
    // The number of passes is not written.
    HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD *) override { return Note("ValidateDevice"); }
    HRESULT STDMETHODCALLTYPE GetInfo(DWORD, void *, DWORD) override { return Note("GetInfo"); }
    HRESULT STDMETHODCALLTYPE SetPaletteEntries(UINT, const PALETTEENTRY *) override { return Note("SetPaletteEntries"); }
    HRESULT STDMETHODCALLTYPE GetPaletteEntries(UINT, PALETTEENTRY *) override { return Note("GetPaletteEntries"); }
    HRESULT STDMETHODCALLTYPE SetCurrentTexturePalette(UINT) override { return Note("SetCurrentTexturePalette"); }
    HRESULT STDMETHODCALLTYPE GetCurrentTexturePalette(UINT *) override { return Note("GetCurrentTexturePalette"); }
    // Unlike DrawPrimitiveUP, this line carries no type or count. Count matches partial text, so
    // counting "DrawPrimitive" also takes in the DrawPrimitiveUP lines.
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return Note("DrawPrimitive"); }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT, UINT, UINT, UINT) override { return Note("DrawIndexedPrimitive"); }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void *, D3DFORMAT, const void *, UINT) override { return Note("DrawIndexedPrimitiveUP"); }
    HRESULT STDMETHODCALLTYPE ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer8 *, DWORD) override { return Note("ProcessVertices"); }
    // The handle is not written, so a shader made here cannot be told from another.
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const DWORD *, const DWORD *, DWORD *, DWORD) override { return Note("CreateVertexShader"); }
    HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD *) override { return Note("GetVertexShader"); }
    HRESULT STDMETHODCALLTYPE DeleteVertexShader(DWORD) override { return Note("DeleteVertexShader"); }
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstant(DWORD, const void *, DWORD) override { return Note("SetVertexShaderConstant"); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstant(DWORD, void *, DWORD) override { return Note("GetVertexShaderConstant"); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderDeclaration(DWORD, void *, DWORD *) override { return Note("GetVertexShaderDeclaration"); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderFunction(DWORD, void *, DWORD *) override { return Note("GetVertexShaderFunction"); }
    // Neither buffer nor stride is noted, so a test sees only that a stream was set.
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT, IDirect3DVertexBuffer8 *, UINT) override { return Note("SetStreamSource"); }
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT, IDirect3DVertexBuffer8 **, UINT *) override { return Note("GetStreamSource"); }
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer8 *, UINT) override { return Note("SetIndices"); }
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer8 **, UINT *) override { return Note("GetIndices"); }
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD *, DWORD *) override { return Note("CreatePixelShader"); }
    // The handle is left out, so setting a shader and clearing it give the same line.
    HRESULT STDMETHODCALLTYPE SetPixelShader(DWORD) override { return Note("SetPixelShader"); }
    HRESULT STDMETHODCALLTYPE GetPixelShader(DWORD *) override { return Note("GetPixelShader"); }
    HRESULT STDMETHODCALLTYPE DeletePixelShader(DWORD) override { return Note("DeletePixelShader"); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstant(DWORD, const void *, DWORD) override { return Note("SetPixelShaderConstant"); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstant(DWORD, void *, DWORD) override { return Note("GetPixelShaderConstant"); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderFunction(DWORD, void *, DWORD *) override { return Note("GetPixelShaderFunction"); }
    // Patches are noted like the other draws of this group, without their handle or segments.
    HRESULT STDMETHODCALLTYPE DrawRectPatch(UINT, const float *, const D3DRECTPATCH_INFO *) override { return Note("DrawRectPatch"); }
    HRESULT STDMETHODCALLTYPE DrawTriPatch(UINT, const float *, const D3DTRIPATCH_INFO *) override { return Note("DrawTriPatch"); }
    HRESULT STDMETHODCALLTYPE DeletePatch(UINT) override { return Note("DeletePatch"); }
};

}  // namespace test
}  // namespace Kelm
