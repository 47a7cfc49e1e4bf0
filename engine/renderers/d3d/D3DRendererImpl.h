/*
 * Drives a Direct3D 8 or 9 device for 2D drawing, with what differs between the two left to the
 * Api parameter. Setters compare a request with a cached value and send changes alone, so the
 * caches have to match the device; ApplyDefaultState and ReapplyRenderState bring the two
 * together. BeginFrame takes the lock; EndFrame presents, unlocks and resets a device that asks
 * for it. Quad draws build vertices in shared buffers, pass through DrawTriangles for clipping and
 * end in DrawTrianglesDirect, which scales and sends them. mRegistry lists the textures to rebuild
 * around a reset.
 */
#pragma once
// The member definitions of D3DRendererT (D3DRendererT.h). Included only by the
// .cpp files of the two Direct3D renderers, after their Direct3D header.
//
// Sections: tables; life; frames and device loss; state; matrices; factories and
// capabilities; device access; drawing.
#include <cstring>

#include "engine/graphics/DxtBlocks.h"
#include "engine/graphics/OsData.h"
#include "engine/renderers/d3d/D3DRendererT.h"
#include "engine/renderers/d3d/RendererLibrary.h"

namespace Kelm {

// ---- Tables ----

namespace d3d_detail {

// Indexed by the engine's stage operation, so the order must follow those constants. Argument 1 is
// the incoming value and argument 2 the texture, which makes index 3 pass the incoming value
// through and index 4 take the texture's.
inline const DWORD kOperations[] = {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_SUBTRACT, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
// Indices 10 and 11 (the constant blend colour) are the back-end's: Api::BlendFactor.
inline const DWORD kBlendFactors[10] = {D3DBLEND_ZERO,      D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
                               D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
                               D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR};
inline const DWORD kAddressModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP};
inline const DWORD kFilters[] = {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR};
inline const DWORD kComparisons[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                              D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
// Fill modes 0, 1 and 2 are point, wireframe and solid; Direct3D numbers them 1 to 3, hence the +
// 1 where one is sent.
inline const int kFillModeCount = 3;

template <size_t N>
inline bool InTable(const DWORD (&)[N], int index) {
    // N is deduced from the table, so a longer table needs no change here. The sign is tested
    // before the cast, which would turn -1 into a huge size_t.
    return index >= 0 && static_cast<size_t>(index) < N;
}

// The default material: diffuse white, everything else zero.
template <class Material>
const Material& DefaultMaterial() {
    // One static object per material type: ApplyDefaultMaterial compares its address with
    // mMaterial to see that nothing has to be sent, so this must keep returning the same
    // reference.
    static const Material material = []() {
        Material m;
        std::memset(&m, 0, sizeof m);
        m.Diffuse.r = m.Diffuse.g = m.Diffuse.b = m.Diffuse.a = 1.0f;
        return m;
    }();
    return material;
}

inline const D3DMATRIX* AsD3D(const Matrix4x4* m) { return reinterpret_cast<const D3DMATRIX*>(m->m); }

}  // namespace d3d_detail

using namespace d3d_detail;

// This checks the size alone. The element order must agree too, because AsD3D hands the engine's
// floats to Direct3D without converting them.
static_assert(sizeof(Matrix4x4) == sizeof(D3DMATRIX), "matrices are sent as they are");

template <class Api>
DWORD D3DRendererT<Api>::BlendFactor(int index) {
    return index < kBlendConstantColor ? kBlendFactors[index] : Api::ConstantBlendFactor(index);
}

// ---- Life ----

template <class Api>
D3DRendererT<Api>::D3DRendererT() {
    std::memset(&mParams, 0, sizeof mParams);
    std::memset(&mCaps, 0, sizeof mCaps);
    static const float kQuadUv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        mQuadBuffer[i].z = 0.0f;
        mQuadBuffer[i].u = kQuadUv[i][0];
        mQuadBuffer[i].v = kQuadUv[i][1];
    }
}

template <class Api>
D3DRendererT<Api>::~D3DRendererT() { mRegistry.clear(); }

template <class Api>
bool D3DRendererT<Api>::Init(OsData* platform, int width, int height) {
    OsWinData* win = dynamic_cast<OsWinData*>(platform);
    if (win == nullptr || win->GetWindow() == nullptr || mD3D != nullptr) return false;
    HWND window = win->GetWindow();
    ::SetFocus(window);
    // The library has to be loaded before Init, as the renderer factories do. Once it is found
    // here, each failure below gives it back, and after success Shutdown does.
    HMODULE library = GetRendererLibrary();
    if (library == nullptr) return false;
    typename Api::Direct3D* d3d = Api::Create(library);
    if (d3d == nullptr) {
        FreeRendererLibrary();
        return false;
    }
    Api::FillParameters(mParams, width, height, window);
    mVSync = false;
    typename Api::Device* device = nullptr;
    // Vertices are processed in software, so no transform hardware is required, and the
    // multithreaded flag makes the runtime guard the device against calls from several threads.
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mParams, &device))) {
        d3d->Release();
        FreeRendererLibrary();
        return false;
    }
    AttachDevice(d3d, device, width, height);
    return true;
}

// Takes over both references, which Shutdown releases, and brings matrices, render states and
// caches to a known start. A fresh device has culling and lighting on; both are turned off, since
// a quad mirrored by its matrix would be culled and the vertices carry their own colours.
template <class Api>
void D3DRendererT<Api>::AttachDevice(typename Api::Direct3D* d3d, typename Api::Device* device, int width,
                                     int height) {
    mD3D = d3d;
    mDevice = device;
    mViewportWidth = width;
    mViewportHeight = height;
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetOrthoSize(static_cast<float>(width), static_cast<float>(height));
    SetPerspective(45.0f, static_cast<float>(width), static_cast<float>(height));
    mProjectionMode = kProjectionCustom;
    Use2DProjection();
    mStackIndex = 0;
    mWorld[0] = Matrix4x4();
    mView = Matrix4x4();
    mDevice->SetTransform(D3DTS_WORLD, AsD3D(&mWorld[0]));
    mDevice->SetTransform(D3DTS_VIEW, AsD3D(&mView));
    mDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    mDevice->GetDeviceCaps(&mCaps);
    ApplyDefaultState();
}

// Sets caches and device to the same start values. The stage loop sends its states at once unless
// the back-end's reapply covers every stage; the values after it go into the caches first and
// reach the device through ReapplyRenderState.
template <class Api>
void D3DRendererT<Api>::ApplyDefaultState() {
    for (int s = 0; s < StageCount(); ++s) {
        mStages[s] = Stage();
        // The reapply below sends every stage when the back-end's does.
        if (Api::kReapplyEveryStage) continue;
        Api::SetSampling(mDevice, s, kSampleMag, D3DTEXF_POINT);
        Api::SetSampling(mDevice, s, kSampleMin, D3DTEXF_POINT);
        Api::SetSampling(mDevice, s, kSampleWrapS, D3DTADDRESS_CLAMP);
        Api::SetSampling(mDevice, s, kSampleWrapT, D3DTADDRESS_CLAMP);
        mDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
        // The caches say modulate for every stage; the device starts its stages
        // above 0 disabled, so the operations are sent too, or a later modulate
        // on such a stage would be taken as already set and never reach it.
        mDevice->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
        mDevice->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        mDevice->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_CURRENT);
        mDevice->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        mDevice->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        mDevice->SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        mDevice->SetTexture(s, nullptr);
    }
    mMaterial = &DefaultMaterial<typename Api::Material>();
    mSrcBlend = kBlendSrcAlpha;
    mDstBlend = kBlendInvSrcAlpha;
    mFillMode = kFillSolid;
    mBlending = true;
    mLighting = false;
    mAlphaTest = false;
    mLost = false;
    mStage = 0;
    mBlendColor = 0;
    mAlphaRef = 0;
    mFormat = kTriangleFormat;
    mAlphaFunc = kAlphaAlways;
    ReapplyRenderState();
}

// Returns true when there was something to shut down. A second call finds null pointers, so it
// neither releases nor frees the library twice. The device goes before the Direct3D object that
// made it.
template <class Api>
bool D3DRendererT<Api>::Shutdown() {
    const bool had = mD3D != nullptr;
    if (mDevice) mDevice->Release();
    if (mD3D) mD3D->Release();
    mDevice = nullptr;
    mD3D = nullptr;
    if (had) FreeRendererLibrary();
    return had;
}

// ---- Frames and device loss ----

template <class Api>
D3DTexture* D3DRendererT<Api>::TargetTexture() const {
    D3DImage* image = dynamic_cast<D3DImage*>(mRenderTarget);
    return image ? image->GetD3DTexture().get() : nullptr;
}

template <class Api>
bool D3DRendererT<Api>::SetRenderTarget(Image* target) {
    // Changing the target inside a frame would end the wrong frame buffer.
    if (mFrameOpen) return false;
    if (target != nullptr && !target->HoldsTexture()) return false;
    // The image is kept as a plain pointer, so it has to outlive its time as the target. The flag
    // makes the next BeginFrame send the render state again.
    mRenderTarget = target;
    mTargetChanged = true;
    return true;
}

// Call EndFrame after this even when it returns false: without a device both return before
// touching the lock, and otherwise the lock taken here stays held until EndFrame lets it go. The
// stored viewport serves the back buffer; a render target is used over its whole size.
template <class Api>
bool D3DRendererT<Api>::BeginFrame() {
    if (mDevice == nullptr) return false;
    Lock();
    mFrameOpen = true;
    int x = mViewportX, y = mViewportY, w = mViewportWidth, h = mViewportHeight;
    bool begun;
    if (mRenderTarget != nullptr) {
        D3DTexture* texture = TargetTexture();
        begun = texture && texture->GetFrameBuffer() && texture->GetFrameBuffer()->Begin();
        x = y = 0;
        // Adding 0.5 before the cast rounds to the nearest pixel: 127.6 becomes 128, not 127.
        w = static_cast<int>(mRenderTarget->GetWidth() + 0.5f);
        h = static_cast<int>(mRenderTarget->GetHeight() + 0.5f);
    } else {
        begun = SUCCEEDED(mDevice->BeginScene());
    }
    if (!begun) return false;  // the lock is held until EndFrame
    typename Api::Viewport viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(w),
                             static_cast<DWORD>(h), 0.0f, 1.0f};
    mDevice->SetViewport(&viewport);
    SetOrthoSize(static_cast<float>(w), static_cast<float>(h));
    SetPerspective(45.0f, static_cast<float>(w), static_cast<float>(h));
    ApplyCustomProjection();
    ClearTarget();
    if (mTargetChanged) {
        ReapplyRenderState();
        mTargetChanged = false;
    }
    return true;
}

template <class Api>
bool D3DRendererT<Api>::EndFrame() {
    if (mDevice == nullptr) return false;
    // The device is asked for its condition before the scene ends. While it is lost, a failing
    // EndScene on the back buffer is expected and not reported as an error, and nothing is
    // presented.
    const HRESULT level = mDevice->TestCooperativeLevel();
    mLost = level != D3D_OK;
    bool ok = true;
    if (mRenderTarget != nullptr) {
        D3DTexture* texture = TargetTexture();
        ok = texture && texture->GetFrameBuffer() && texture->GetFrameBuffer()->End();
    } else {
        const bool ended = SUCCEEDED(mDevice->EndScene());
        if (!ended && level == D3D_OK) ok = false;
        if (ended && level == D3D_OK) mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }
    mFrameOpen = false;
    Unlock();
    if (!ok) return false;
    // This code means the device can be reset now; a device that is still lost is left for a later
    // frame. Reset comes after Unlock and takes mLock itself.
    if (level == D3DERR_DEVICENOTRESET) Reset();
    ++mFrameNumber;
    return true;
}

// Resets the device with the stored parameters. Direct3D refuses a reset while default-pool
// resources exist, so registered textures give theirs up first and make new ones afterwards.
template <class Api>
void D3DRendererT<Api>::Reset() {
    if (mDevice == nullptr) return;
    ScopedLock lock(mLock);
    for (size_t i = 0; i < mRegistry.size();) {
        // An expired entry is erased without advancing i, because the next entry moves into its
        // place.
        if (boost::shared_ptr<D3DTexture> texture = mRegistry[i].lock()) {
            texture->ReleaseDeviceResources();
            ++i;
        } else {
            mRegistry.erase(mRegistry.begin() + static_cast<long>(i));
        }
    }
    if (FAILED(mDevice->Reset(&mParams)) && !mParams.Windowed) {
        // Full screen refused: a window of the same size; the stored parameters
        // still ask for full screen, so the next reset tries it again.
        D3DPRESENT_PARAMETERS windowed = mParams;
        Api::MakeWindowed(windowed);
        mDevice->Reset(&windowed);
    }
    // A reset unbinds the textures on the device; a cache that still named one would make
    // SetStageTexture skip the next bind.
    for (Stage& stage : mStages) stage.texture = nullptr;
    for (const boost::weak_ptr<D3DTexture>& entry : mRegistry)
        if (boost::shared_ptr<D3DTexture> texture = entry.lock()) texture->RecreateDeviceResources();
}

template <class Api>
void D3DRendererT<Api>::ResetDevice() { Reset(); }

template <class Api>
void D3DRendererT<Api>::SetDisplayMode(bool fullscreen, int w, int h) {
    mParams.BackBufferWidth = static_cast<UINT>(w);
    mParams.BackBufferHeight = static_cast<UINT>(h);
    mParams.Windowed = fullscreen ? FALSE : TRUE;
    Reset();
}

template <class Api>
bool D3DRendererT<Api>::IsFullscreen() { return !mParams.Windowed; }

template <class Api>
bool D3DRendererT<Api>::SetVSync(bool on) {
    mVSync = on;
    // The interval is a presentation parameter, which Direct3D takes up through a reset.
    Api::SetInterval(mParams, on);
    Reset();
    return true;
}

// ---- State ----

template <class Api>
void D3DRendererT<Api>::ReapplyRenderState() {
    if (!Usable()) return;
    // One kind of back-end reapplies every stage with its arguments and textures; for the other,
    // stage 0 alone gets its sampling and operations.
    const int stages = Api::kReapplyEveryStage ? StageCount() : (StageCount() >= 1 ? 1 : 0);
    for (int i = 0; i < stages; ++i) {
        const Stage& s = mStages[i];
        // Filters and wraps index their tables unchecked because SetSampler lets no value past the
        // table into the cache.
        Api::SetSampling(mDevice, i, kSampleMin, kFilters[s.minFilter]);
        Api::SetSampling(mDevice, i, kSampleMag, kFilters[s.magFilter]);
        Api::SetSampling(mDevice, i, kSampleWrapS, kAddressModes[s.wrapS]);
        Api::SetSampling(mDevice, i, kSampleWrapT, kAddressModes[s.wrapT]);
        if (Api::kReapplyEveryStage) mDevice->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, s.texCoordIndex);
        // An operation past the table is kept in the cache only.
        if (InTable(kOperations, s.colorOp)) mDevice->SetTextureStageState(i, D3DTSS_COLOROP, kOperations[s.colorOp]);
        if (InTable(kOperations, s.alphaOp)) mDevice->SetTextureStageState(i, D3DTSS_ALPHAOP, kOperations[s.alphaOp]);
        if (!Api::kReapplyEveryStage) continue;
        mDevice->SetTextureStageState(i, D3DTSS_COLORARG1, D3DTA_CURRENT);
        mDevice->SetTextureStageState(i, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        mDevice->SetTextureStageState(i, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        mDevice->SetTextureStageState(i, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        mDevice->SetTexture(i, s.texture);
    }
    mDevice->SetMaterial(mMaterial);
    mDevice->SetRenderState(D3DRS_SRCBLEND, BlendFactor(mSrcBlend));
    mDevice->SetRenderState(D3DRS_DESTBLEND, BlendFactor(mDstBlend));
    mDevice->SetRenderState(D3DRS_FILLMODE, static_cast<DWORD>(mFillMode + 1));
    if (Api::kBlendColor) Api::SendBlendColor(mDevice, mBlendColor);
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, mBlending);
    mDevice->SetRenderState(D3DRS_LIGHTING, mLighting);
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, mAlphaTest);
    mDevice->SetRenderState(D3DRS_ALPHAREF, mAlphaRef);
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, kComparisons[mAlphaFunc]);
    Api::SendFormat(mDevice, mFormat);
}

template <class Api>
void D3DRendererT<Api>::SetDrawScale(float sx, float sy) {
    mScaleX = sx;
    mScaleY = sy;
}

template <class Api>
void D3DRendererT<Api>::SetViewport(int x, int y, int w, int h) {
    // Kept even without a device, and used again by BeginFrame when it draws to the back buffer
    // after a render target.
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = w;
    mViewportHeight = h;
    if (mDevice == nullptr) return;
    typename Api::Viewport viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(w),
                             static_cast<DWORD>(h), 0.0f, 1.0f};
    mDevice->SetViewport(&viewport);
    SetOrthoSize(static_cast<float>(w), static_cast<float>(h));
    SetPerspective(45.0f, static_cast<float>(w), static_cast<float>(h));
    ApplyCustomProjection();
}

template <class Api>
void D3DRendererT<Api>::ClearTarget() {
    if (mDevice) mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, mClearColor, 1.0f, 0);
}

template <class Api>
void D3DRendererT<Api>::ClearDepth() {
    if (mDevice) mDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

template <class Api>
void D3DRendererT<Api>::SetRenderStateCached(D3DRENDERSTATETYPE type, bool& cached, bool on) {
    // A request the device cannot take now is dropped, not remembered: the cache keeps the old
    // value, so it still matches what was last sent.
    if (!Usable() || cached == on) return;
    cached = on;
    mDevice->SetRenderState(type, on ? TRUE : FALSE);
}

template <class Api>
void D3DRendererT<Api>::SetBlendColor(uint32_t color) {
    if (!Api::kBlendColor || !Usable() || mBlendColor == color) return;
    mBlendColor = color;
    Api::SendBlendColor(mDevice, color);
}

template <class Api>
void D3DRendererT<Api>::SetAlphaFunc(int comparison) {
    if (!Usable() || comparison == mAlphaFunc || !InTable(kComparisons, comparison)) return;
    mAlphaFunc = comparison;
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, kComparisons[comparison]);
}

template <class Api>
void D3DRendererT<Api>::SetAlphaRef(uint8_t reference) {
    if (!Usable() || reference == mAlphaRef) return;
    mAlphaRef = reference;
    mDevice->SetRenderState(D3DRS_ALPHAREF, reference);
}

template <class Api>
void D3DRendererT<Api>::SetLighting(bool on) { SetRenderStateCached(D3DRS_LIGHTING, mLighting, on); }
template <class Api>
void D3DRendererT<Api>::EnableBlending(bool on) { SetRenderStateCached(D3DRS_ALPHABLENDENABLE, mBlending, on); }
template <class Api>
void D3DRendererT<Api>::EnableAlphaTest(bool on) { SetRenderStateCached(D3DRS_ALPHATESTENABLE, mAlphaTest, on); }

template <class Api>
void D3DRendererT<Api>::SetBlendFunc(int source, int destination) {
    // Without a constant blend colour (Direct3D 8) its two factors send -1.
    if (source < 0 || source >= kBlendFactorCount || destination < 0 || destination >= kBlendFactorCount ||
        !Usable())
        return;
    if (source != mSrcBlend) mDevice->SetRenderState(D3DRS_SRCBLEND, BlendFactor(source));
    if (destination != mDstBlend) mDevice->SetRenderState(D3DRS_DESTBLEND, BlendFactor(destination));
    mSrcBlend = source;
    mDstBlend = destination;
}

template <class Api>
void D3DRendererT<Api>::GetBlendFunc(int* source, int* destination) {
    if (source) *source = mSrcBlend;
    if (destination) *destination = mDstBlend;
}

template <class Api>
void D3DRendererT<Api>::SetFillMode(int mode) {
    if (!Usable() || mode == mFillMode || mode < 0 || mode >= kFillModeCount) return;
    mFillMode = mode;
    mDevice->SetRenderState(D3DRS_FILLMODE, static_cast<DWORD>(mode + 1));
}

// Selects the stage for the setters that follow; nothing goes to the device. With
// MaxSimultaneousTextures at 2, stages 0 and 1 are accepted and 2 is refused, except that a
// back-end with kAnyStageWhileLost takes any of the cached stages while the device is lost. A
// refusal leaves the old stage selected.
template <class Api>
bool D3DRendererT<Api>::SetTextureStage(uint8_t stage) {
    // The caches hold eight stages: a stage beyond them is refused even while lost.
    if (stage >= kMaxStages) return false;
    if ((!mLost || !Api::kAnyStageWhileLost) && stage >= mCaps.MaxSimultaneousTextures) return false;
    mStage = stage;
    return true;
}

// Shared path of the filter and wrap setters: the member pointer picks the cache field of the
// current stage. SetMinFilter(2) on stage 1 stores 2 in mStages[1].minFilter and sends
// D3DTEXF_LINEAR; the same call again finds 2 there and sends nothing.
template <class Api>
void D3DRendererT<Api>::SetSampler(SamplingKind kind, int Stage::*field, int value, int tableSize,
                                   const DWORD* table) {
    if (!Usable() || value < 0 || value >= tableSize) return;
    int& cached = mStages[mStage].*field;
    if (cached == value) return;
    cached = value;
    Api::SetSampling(mDevice, mStage, kind, table[value]);
}

template <class Api>
void D3DRendererT<Api>::SetStageState(D3DTEXTURESTAGESTATETYPE type, int Stage::*field, int value, int tableSize,
                                 const DWORD* table) {
    if (!Usable() || value < 0 || value >= tableSize) return;
    int& cached = mStages[mStage].*field;
    if (cached == value) return;
    cached = value;
    mDevice->SetTextureStageState(mStage, type, table ? table[value] : static_cast<DWORD>(value));
}

template <class Api>
void D3DRendererT<Api>::SetMinFilter(int filter) { SetSampler(kSampleMin, &Stage::minFilter, filter, 3, kFilters); }
template <class Api>
void D3DRendererT<Api>::SetMagFilter(int filter) { SetSampler(kSampleMag, &Stage::magFilter, filter, 3, kFilters); }
template <class Api>
void D3DRendererT<Api>::SetWrapS(int wrap) { SetSampler(kSampleWrapS, &Stage::wrapS, wrap, 2, kAddressModes); }
template <class Api>
void D3DRendererT<Api>::SetWrapT(int wrap) { SetSampler(kSampleWrapT, &Stage::wrapT, wrap, 2, kAddressModes); }
template <class Api>
void D3DRendererT<Api>::SetColorOp(int op) { SetOperation(D3DTSS_COLOROP, &Stage::colorOp, op); }
template <class Api>
void D3DRendererT<Api>::SetAlphaOp(int op) { SetOperation(D3DTSS_ALPHAOP, &Stage::alphaOp, op); }

// An index past the operation table is cached, so that asking for it again sends
// nothing, but there is nothing to send for it.
template <class Api>
void D3DRendererT<Api>::SetOperation(D3DTEXTURESTAGESTATETYPE type, int Stage::*field, int op) {
    if (!Usable() || op < 0) return;
    int& cached = mStages[mStage].*field;
    if (cached == op) return;
    cached = op;
    if (InTable(kOperations, op)) mDevice->SetTextureStageState(mStage, type, kOperations[op]);
}

template <class Api>
void D3DRendererT<Api>::SetTexCoordIndex(int index) {
    SetStageState(D3DTSS_TEXCOORDINDEX, &Stage::texCoordIndex, index, kMaxStages, nullptr);
}

// Binds the image's texture to the current stage. A null image, one of another kind or one whose
// texture did not reach the device binds null, which clears the stage. The upload and the use
// count come before the BindingAllowed check, so they happen even when the bind itself is refused.
template <class Api>
void D3DRendererT<Api>::SetTexture(Image* image) {
    typename Api::Texture* device = nullptr;
    D3DImage* d3dImage = dynamic_cast<D3DImage*>(image);
    if (d3dImage != nullptr) {
        d3dImage->GetLoadedTexture();  // made on first use
        const boost::shared_ptr<D3DTexture>& texture = d3dImage->GetD3DTexture();
        if (texture && texture->HasDeviceTexture()) {
            device = static_cast<typename Api::Texture*>(texture->GetDeviceTexture());
            if (texture->mLastFrameUsed != mFrameNumber) {
                texture->mLastFrameUsed = mFrameNumber;
                CountTextureUse(texture->GetDataSize(), texture->GetExpectedCells() > 1);
            }
        }
    }
    if (!BindingAllowed() || device == mStages[mStage].texture) return;
    if (image != nullptr) {
        // Repeating is for tileable images; clamping keeps linear filtering from blending in the
        // opposite edge. Unbinding leaves the wrap modes as they were.
        const int wrap = image->IsTileable() ? kWrapRepeat : kWrapClamp;
        SetWrapS(wrap);
        SetWrapT(wrap);
    }
    SetStageTexture(device);
}

template <class Api>
void D3DRendererT<Api>::SetStageTexture(typename Api::Texture* texture) {
    if (!BindingAllowed() || texture == mStages[mStage].texture) return;
    mStages[mStage].texture = texture;
    mDevice->SetTexture(mStage, texture);
}

// Clears the stages from firstStage up without changing mStage, so a caller's selected stage
// survives. Stages whose cache is already null cost no device call.
template <class Api>
void D3DRendererT<Api>::UnbindTextures(uint8_t firstStage) {
    if (mDevice == nullptr) return;
    for (int s = firstStage; s < StageCount(); ++s) {
        if (mStages[s].texture == nullptr) continue;
        mStages[s].texture = nullptr;
        mDevice->SetTexture(s, nullptr);
    }
}

template <class Api>
void D3DRendererT<Api>::ApplyDefaultMaterial() {
    if (mDevice == nullptr || (mLost && Api::kStrictWhileLost) ||
        mMaterial == &DefaultMaterial<typename Api::Material>())
        return;
    mMaterial = &DefaultMaterial<typename Api::Material>();
    mDevice->SetMaterial(mMaterial);
}

// ---- Matrices ----

template <class Api>
void D3DRendererT<Api>::PushWorldMatrix() {
    // kStackSize - 1 pushes can be open at once. A further push is ignored but its pop is not, so
    // callers have to stay within that depth. A push sends nothing, since the new top equals the
    // current matrix.
    if (mStackIndex >= kStackSize - 1) return;
    mWorld[mStackIndex + 1] = mWorld[mStackIndex];
    ++mStackIndex;
}

template <class Api>
void D3DRendererT<Api>::PopWorldMatrix() {
    if (mStackIndex == 0) return;
    --mStackIndex;
    if (mDevice) mDevice->SetTransform(D3DTS_WORLD, AsD3D(&mWorld[mStackIndex]));
}

template <class Api>
void D3DRendererT<Api>::SetViewMatrix(const Matrix4x4* m) {
    if (m == nullptr) return;
    mView = *m;
    if (mDevice) mDevice->SetTransform(D3DTS_VIEW, AsD3D(&mView));
}

template <class Api>
void D3DRendererT<Api>::SetProjectionMatrix(const Matrix4x4* m) {
    RendererCommon::SetProjectionMatrix(m);
    if (mDevice) mDevice->SetTransform(D3DTS_PROJECTION, AsD3D(&mProjection));
}

template <class Api>
void D3DRendererT<Api>::SetWorldMatrix(const Matrix4x4* m) {
    if (m == nullptr) return;
    mWorld[mStackIndex] = *m;
    if (mDevice) mDevice->SetTransform(D3DTS_WORLD, AsD3D(&mWorld[mStackIndex]));
}

// ---- Factories and capabilities ----

template <class Api>
boost::shared_ptr<Image> D3DRendererT<Api>::CreateImage() {
    return boost::shared_ptr<Image>(new typename Api::ImageKind());
}

template <class Api>
boost::shared_ptr<Combiner> D3DRendererT<Api>::CreateCombiner() {
    return boost::shared_ptr<Combiner>(new typename Api::CombinerKind());
}

template <class Api>
boost::shared_ptr<ImageTexture> D3DRendererT<Api>::CreateTexture() {
    boost::shared_ptr<typename Api::TextureKind> texture(new typename Api::TextureKind());
    // The texture gets its own shared pointer here because its constructor runs before a
    // shared_ptr owns it.
    texture->SetSelf(texture);
    return texture;
}

// The smaller side limit, so a square of this size is accepted: 4096 x 2048 gives 2048.
template <class Api>
int D3DRendererT<Api>::GetMaxTextureSize() {
    return static_cast<int>(mCaps.MaxTextureWidth < mCaps.MaxTextureHeight ? mCaps.MaxTextureWidth
                                                                           : mCaps.MaxTextureHeight);
}

template <class Api>
bool D3DRendererT<Api>::SupportsNonPow2Textures() {
    // Both bits must be clear. NONPOW2CONDITIONAL marks support with limits, on wrapping and
    // mipmaps for example, and counts here as no support.
    return (mCaps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) == 0;
}

// The stages D3DCombiner::Apply will use from stage 0: two, or three when the first material is a
// ready image.
template <class Api>
int D3DRendererT<Api>::GetCombinerStageCount(Combiner* combiner) {
    Image* first = combiner ? dynamic_cast<Image*>(combiner->GetFirst()) : nullptr;
    return (first != nullptr && first->IsReady() ? 1 : 0) + 2;
}

// ---- Device access ----

template <class Api>
IUnknown* D3DRendererT<Api>::CreateDeviceTexture(int width, int height, D3DTextureKind kind) {
    if (mDevice == nullptr) return nullptr;
    typename Api::Texture* texture = nullptr;
    HRESULT hr;
    switch (kind) {
        // Direct3D allows render targets in the default pool alone, whose contents a device reset
        // destroys; the managed textures below are kept and restored by the runtime.
        case D3DTextureKind::kRenderTarget:
            hr = Api::CreateTexture(mDevice, width, height, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture);
            break;
        case D3DTextureKind::kDxt5:
            hr = Api::CreateTexture(mDevice, width, height, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture);
            break;
        default:
            hr = Api::CreateTexture(mDevice, width, height, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
            break;
    }
    return SUCCEEDED(hr) ? texture : nullptr;
}

template <class Api>
bool D3DRendererT<Api>::LockTexture(IUnknown* texture, const TRect<int>* rect, bool discard, D3DLockedBits& out) {
    if (texture == nullptr) return false;
    RECT r;
    // RECT holds edges, not sizes: (10, 20, 30, 40) becomes left 10, top 20, right 40, bottom 60.
    if (rect) r = RECT{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    D3DLOCKED_RECT locked;
    if (FAILED(static_cast<typename Api::Texture*>(texture)->LockRect(0, &locked, rect ? &r : nullptr,
                                                                  discard ? D3DLOCK_DISCARD : 0)))
        return false;
    out.pitch = locked.Pitch;
    out.bits = locked.pBits;
    return true;
}

template <class Api>
bool D3DRendererT<Api>::UnlockTexture(IUnknown* texture) {
    return texture != nullptr && SUCCEEDED(static_cast<typename Api::Texture*>(texture)->UnlockRect(0));
}

// Copies a rectangle of the texture into out, packed at w pixels per row; out must hold w * h
// words. The rectangle must lie inside the texture, as no bounds are checked here.
template <class Api>
bool D3DRendererT<Api>::ReadDeviceTexture(D3DTexture& texture, int x, int y, int w, int h, uint32_t* out) {
    if (mDevice == nullptr || texture.GetDeviceTexture() == nullptr) return false;
    typename Api::Surface* surface = nullptr;
    auto* frameBuffer = dynamic_cast<typename Api::FrameBuffer*>(texture.GetFrameBuffer());
    // A render target in the default pool cannot be locked, so its pixels are copied to a lockable
    // surface first. Both branches leave a reference in surface that has to be released at the
    // end.
    if (texture.IsRenderTarget() && frameBuffer && frameBuffer->GetRenderSurface()) {
        if (!Api::CopyRenderTarget(mDevice, frameBuffer->GetRenderSurface(), texture.GetWidth(), texture.GetHeight(),
                                   &surface))
            return false;
    } else if (FAILED(static_cast<typename Api::Texture*>(texture.GetDeviceTexture())->GetSurfaceLevel(0, &surface))) {
        return false;
    }
    const int format = texture.GetFormat();
    const TRect<int> requested(x, y, w, h);
    TRect<int> region = requested;
    RECT r{x, y, x + w, y + h};
    D3DLOCKED_RECT locked;
    // Three tries, from small to large: the exact rectangle, the rectangle widened to whole
    // blocks, then the entire surface. Compressed textures skip the first since they are locked in
    // 4 x 4 blocks.
    bool isLocked = !IsDxtFormat(format) && SUCCEEDED(surface->LockRect(&locked, &r, D3DLOCK_READONLY));
    if (!isLocked) {
        region = AlignToBlocks(requested);
        r = RECT{region.x, region.y, region.x + region.width, region.y + region.height};
        isLocked = SUCCEEDED(surface->LockRect(&locked, &r, D3DLOCK_READONLY));
    }
    if (!isLocked) {
        region = TRect<int>(0, 0, texture.GetWidth(), texture.GetHeight());
        isLocked = SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    }
    bool copied = false;
    if (isLocked) {
        const uint8_t* bits = static_cast<const uint8_t*>(locked.pBits);
        if (format == ImageTexture::kFormat32Bit) {
            // The bits start at the locked region's corner, not the requested one: with y = 6 and
            // region.y = 4, row 0 is read two rows down, and x is offset by 4 bytes a pixel.
            for (int row = 0; row < h; ++row)
                std::memcpy(out + static_cast<size_t>(row) * w,
                            bits + static_cast<size_t>(y - region.y + row) * locked.Pitch +
                                static_cast<size_t>(x - region.x) * 4,
                            static_cast<size_t>(w) * 4);
            copied = true;
        } else if (IsDxtFormat(format)) {
            copied = ReadDxtRect(bits, format, locked.Pitch, requested, region, out);
        }
        // UnlockRect stands first in the condition so that it runs even when nothing was copied.
        copied = SUCCEEDED(surface->UnlockRect()) && copied;
    }
    surface->Release();
    return copied;
}

template <class Api>
std::unique_ptr<D3DFrameBufferBase> D3DRendererT<Api>::NewFrameBuffer() {
    return std::unique_ptr<D3DFrameBufferBase>(new typename Api::FrameBuffer(mDevice));
}

template <class Api>
void D3DRendererT<Api>::RegisterTexture(const boost::weak_ptr<D3DTexture>& texture) {
    boost::shared_ptr<D3DTexture> live = texture.lock();
    if (!live) return;
    ScopedLock lock(mLock);
    // UnregisterTexture takes mLock again while it is held here, so the lock must be recursive.
    UnregisterTexture(live.get());
    mRegistry.push_back(texture);
}

template <class Api>
void D3DRendererT<Api>::UnregisterTexture(const D3DTexture* texture) {
    ScopedLock lock(mLock);
    for (auto it = mRegistry.begin(); it != mRegistry.end(); ++it) {
        boost::shared_ptr<D3DTexture> live = it->lock();
        if (!live || live.get() == texture) {
            mRegistry.erase(it);
            return;
        }
    }
}

// ---- Drawing ----

template <class Api>
void D3DRendererT<Api>::BuildQuad(BatchVertex* b, float x, float y, float w, float h, uint32_t color,
                             const TexCoordQuad& c) const {
    // Two triangles, corners 0, 1, 3 and 1, 2, 3. For x = 10, y = 5, w = 20, h = 4 they are (10,
    // 5), (30, 5), (10, 9) and (30, 5), (30, 9), (10, 9); kCorner gives the texture corners in the
    // same order.
    const float px[6] = {x, x + w, x, x + w, x + w, x};
    const float py[6] = {y, y, y + h, y, y + h, y + h};
    static const int kCorner[6] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        b[i].x = px[i];
        b[i].y = py[i];
        b[i].z = 0.0f;
        b[i].u = c.mCorners[kCorner[i]].x;
        b[i].v = c.mCorners[kCorner[i]].y;
        b[i].SetColor(color);
    }
}

template <class Api>
void D3DRendererT<Api>::BuildQuadTransformed(BatchVertex* b, const Matrix3x3& m, float w, float h, uint32_t color,
                                        const TexCoordQuad& c) const {
    // The quad is built around the origin so the matrix turns and scales it about its centre: 20 x
    // 4 runs from (-10, -2) to (10, 2) before the transform.
    BuildQuad(b, -w / 2.0f, -h / 2.0f, w, h, color, c);
    for (int i = 0; i < 6; ++i) {
        const KelmVector2 p = m.TransformPoint(KelmVector2(b[i].x, b[i].y));
        b[i].x = p.x;
        b[i].y = p.y;
    }
}

template <class Api>
void D3DRendererT<Api>::SendFormat(DWORD format) {
    if (!Usable() || mFormat == format) return;
    mFormat = format;
    Api::SendFormat(mDevice, format);
}

template <class Api>
void D3DRendererT<Api>::DrawLines2D(LineVertex* vertices, int count) {
    if (vertices == nullptr) return;
    for (int i = 0; i < count; ++i) {
        // Scales the caller's array in place, so the vertices have to be filled again before
        // another call.
        vertices[i].x *= mScaleX;
        vertices[i].y *= mScaleY;
    }
    DrawLines3D(vertices, count);
}

template <class Api>
void D3DRendererT<Api>::DrawLines3D(LineVertex* vertices, int count) {
    if (mDevice == nullptr || vertices == nullptr || count < 2) return;
    SendFormat(kLineFormat);
    UnbindTextures(0);
    // Two vertices make a line, so an odd last vertex is left out: 5 vertices draw 2 lines.
    mDevice->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(count / 2), vertices, sizeof(LineVertex));
    CountDrawCall();
}

template <class Api>
void D3DRendererT<Api>::FillRectImpl(float x, float y, float w, float h, uint32_t color) {
    if (!Usable()) return;
    // mQuadBuffer is shared by the single-quad draws and changed in place when drawn, so it is
    // built anew for each.
    BuildQuad(mQuadBuffer, x, y, w, h, color, mDefaultTexCoords);
    DrawTriangles(mQuadBuffer, 6);
}

template <class Api>
void D3DRendererT<Api>::FillRectTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color) {
    if (!Usable()) return;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, mDefaultTexCoords);
    DrawTriangles(mQuadBuffer, 6);
}

template <class Api>
void D3DRendererT<Api>::DrawImageImpl(Image*, float x, float y, float w, float h, uint32_t color,
                                 const TexCoordQuad* corners) {
    // The image is not looked at: the quad shows the texture bound by then, and corners must not
    // be null.
    if (!Usable()) return;
    BuildQuad(mQuadBuffer, x, y, w, h, color, *corners);
    DrawTriangles(mQuadBuffer, 6);
}

template <class Api>
void D3DRendererT<Api>::DrawImageTransformedImpl(Image*, const Matrix3x3* m, float w, float h, uint32_t color,
                                            const TexCoordQuad* corners) {
    if (!Usable()) return;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, *corners);
    DrawTriangles(mQuadBuffer, 6);
}

// Up to 191 sprites per batch: a batch is drawn when the next sprite would reach
// the buffer's capacity. build writes one sprite's six vertices.
template <class Api>
template <class Item, class Build>
void D3DRendererT<Api>::DrawBatch(const Item* items, int count, Build build) {
    if (!Usable()) return;
    BatchVertex* batch = mBatchBuffer.data();
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        build(batch + filled * 6, items[i]);
        ++filled;
        // Checked after each sprite, so the next build has room. The sum is 1152 with 190 sprites
        // in the batch and 1158 with 191, and the second is what passes the capacity. The buffer
        // can be refilled at once because DrawPrimitiveUP is done with the vertices when it
        // returns.
        if ((filled + 1) * 6 + 6 > kBatchCapacity) {
            DrawTriangles(batch, filled * 6);
            filled = 0;
        }
    }
    if (filled > 0) DrawTriangles(batch, filled * 6);
}

template <class Api>
void D3DRendererT<Api>::DrawSpritesImpl(const TexCoordQuad* corners, const SpriteQuad* items, int count) {
    DrawBatch(items, count, [this, corners](BatchVertex* b, const SpriteQuad& s) {
        BuildQuadTransformed(b, s.mMatrix, s.mWidth, s.mHeight, s.mColor,
                             MapTexCoords(*corners, s.mU, s.mV, s.mUWidth, s.mVHeight));
    });
}

template <class Api>
void D3DRendererT<Api>::DrawSpriteRectsImpl(const TexCoordQuad* corners, const SpriteRect* items, int count) {
    DrawBatch(items, count, [this, corners](BatchVertex* b, const SpriteRect& s) {
        BuildQuad(b, s.mX, s.mY, s.mWidth, s.mHeight, s.mColor, MapTexCoords(*corners, s.mU, s.mV, s.mUWidth, s.mVHeight));
    });
}

template <class Api>
void D3DRendererT<Api>::DrawCombinerImpl(float x, float y, float w, float h, uint32_t color, const TexCoordQuad* corners,
                                    int stageCount) {
    // The test differs from the Usable() of the other quad draws: a lost device stops this one
    // only for back-ends with kStrictWhileLost.
    if (mDevice == nullptr || (mLost && Api::kStrictWhileLost)) return;
    BuildQuad(mQuadBuffer, x, y, w, h, color, *corners);
    DrawCombinerQuad(stageCount);
}

// Drawn unclipped; then the stages above 0 go back to modulating nothing, so no
// later draw is tinted by what the combiner left there.
template <class Api>
void D3DRendererT<Api>::DrawCombinerQuad(int stageCount) {
    DrawTrianglesDirect(mQuadBuffer, 6);
    const uint8_t current = mStage;
    // With stageCount 3, stages 1 and 2 are set back; stage 0 keeps its settings. Going through
    // SetColorOp and SetAlphaOp keeps the caches in step.
    for (int s = 1; s < stageCount && s < kMaxStages; ++s) {
        if (!SetTextureStage(static_cast<uint8_t>(s))) break;
        SetColorOp(kStageModulate);
        SetAlphaOp(kStageModulate);
    }
    mStage = current;
    UnbindTextures(1);
}

template <class Api>
void D3DRendererT<Api>::DrawCombinerTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color,
                                               const TexCoordQuad* corners, int stageCount) {
    if (mDevice == nullptr || (mLost && Api::kStrictWhileLost)) return;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, *corners);
    DrawCombinerQuad(stageCount);
}

// Sends triangles as they are, or clipped when clipping is on. ClipTriangles sees the coordinates
// before mScaleX and mScaleY are applied, and its result can hold a different number of vertices,
// even none.
template <class Api>
void D3DRendererT<Api>::DrawTriangles(BatchVertex* vertices, int count) {
    if (!mClipping) {
        DrawTrianglesDirect(vertices, count);
        return;
    }
    // The clipper takes whole triangles, so a count such as 7 draws nothing here, while the
    // unclipped path would draw the first 2.
    if (count % 3 != 0) return;
    std::vector<BatchVertex> clipped;
    ClipTriangles(vertices, count / 3, clipped);
    if (!clipped.empty()) DrawTrianglesDirect(clipped.data(), static_cast<int>(clipped.size()));
}

template <class Api>
void D3DRendererT<Api>::DrawTrianglesDirect(BatchVertex* vertices, int count) {
    if (mDevice == nullptr || vertices == nullptr || count < 3) return;
    for (int i = 0; i < count; ++i) {
        // Direct3D 8 and 9 put pixel centres at whole coordinates, so the half-pixel shift lines
        // texels up with pixels: x = 10 at scale 2 becomes 19.5. The shift comes after the scale
        // and is not scaled. The vertices are changed in place and must not be sent twice.
        vertices[i].x = vertices[i].x * mScaleX - 0.5f;
        vertices[i].y = vertices[i].y * mScaleY - 0.5f;
    }
    SendFormat(kTriangleFormat);
    mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(count / 3), vertices, sizeof(BatchVertex));
    CountDrawCall();
}

}  // namespace Kelm
