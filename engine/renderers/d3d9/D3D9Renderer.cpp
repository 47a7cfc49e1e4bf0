// Sections: tables; life; frames and device loss; state; matrices; factories and
// capabilities; device access; drawing.
#include "engine/renderers/d3d9/D3D9Renderer.h"

#include <cstring>

#include "engine/graphics/DxtBlocks.h"
#include "engine/graphics/OsData.h"
#include "engine/renderers/d3d/RendererLibrary.h"
#include "engine/renderers/d3d9/D3D9FrameBuffer.h"

namespace Kelm {

// ---- Tables ----

namespace {

const DWORD kOperations[] = {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_SUBTRACT, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
const DWORD kBlendFactors[] = {D3DBLEND_ZERO,         D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,     D3DBLEND_INVSRCCOLOR,
                               D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA,
                               D3DBLEND_DESTCOLOR,    D3DBLEND_INVDESTCOLOR, D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR};
const DWORD kAddressModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP};
const DWORD kFilters[] = {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR};
const DWORD kComparisons[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                              D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
const int kFillModeCount = 3;

template <size_t N>
bool InTable(const DWORD (&)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N;
}

// The default material: diffuse white, everything else zero.
const D3DMATERIAL9& DefaultMaterial() {
    static const D3DMATERIAL9 material = []() {
        D3DMATERIAL9 m;
        std::memset(&m, 0, sizeof m);
        m.Diffuse.r = m.Diffuse.g = m.Diffuse.b = m.Diffuse.a = 1.0f;
        return m;
    }();
    return material;
}

const D3DMATRIX* AsD3D(const Matrix4x4* m) { return reinterpret_cast<const D3DMATRIX*>(m->m); }

}  // namespace

static_assert(sizeof(Matrix4x4) == sizeof(D3DMATRIX), "matrices are sent as they are");

// ---- Life ----

D3D9Renderer::D3D9Renderer() {
    std::memset(&mParams, 0, sizeof mParams);
    std::memset(&mCaps, 0, sizeof mCaps);
    static const float kQuadUv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        mQuadBuffer[i].z = 0.0f;
        mQuadBuffer[i].u = kQuadUv[i][0];
        mQuadBuffer[i].v = kQuadUv[i][1];
    }
}

D3D9Renderer::~D3D9Renderer() { mRegistry.clear(); }

bool D3D9Renderer::Init(OsData* platform, int width, int height) {
    OsWinData* win = dynamic_cast<OsWinData*>(platform);
    if (win == nullptr || win->GetWindow() == nullptr || mD3D != nullptr) return false;
    HWND window = win->GetWindow();
    ::SetFocus(window);
    HMODULE library = GetRendererLibrary();
    if (library == nullptr) return false;
    typedef IDirect3D9*(WINAPI * CreateFunction)(UINT);
    CreateFunction create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, "Direct3DCreate9")));
    IDirect3D9* d3d = create ? create(D3D_SDK_VERSION) : nullptr;
    if (d3d == nullptr) {
        FreeRendererLibrary();
        return false;
    }
    std::memset(&mParams, 0, sizeof mParams);
    mParams.BackBufferWidth = static_cast<UINT>(width);
    mParams.BackBufferHeight = static_cast<UINT>(height);
    mParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    mParams.BackBufferCount = 0;
    mParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    mParams.SwapEffect = D3DSWAPEFFECT_FLIP;
    mParams.hDeviceWindow = window;
    mParams.Windowed = TRUE;
    mParams.EnableAutoDepthStencil = TRUE;
    mParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    mParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    mVSync = false;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mParams, &device))) {
        d3d->Release();
        FreeRendererLibrary();
        return false;
    }
    AttachDevice(d3d, device, width, height);
    return true;
}

void D3D9Renderer::AttachDevice(IDirect3D9* d3d, IDirect3DDevice9* device, int width, int height) {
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

void D3D9Renderer::ApplyDefaultState() {
    const int stages = static_cast<int>(mCaps.MaxSimultaneousTextures < kMaxStages ? mCaps.MaxSimultaneousTextures
                                                                                 : kMaxStages);
    for (int s = 0; s < stages; ++s) {
        mStages[s] = Stage();
        mDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        mDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        mDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        mDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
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
    mMaterial = &DefaultMaterial();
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

bool D3D9Renderer::Shutdown() {
    const bool had = mD3D != nullptr;
    if (mDevice) mDevice->Release();
    if (mD3D) mD3D->Release();
    mDevice = nullptr;
    mD3D = nullptr;
    if (had) FreeRendererLibrary();
    return had;
}

// ---- Frames and device loss ----

D3DTexture* D3D9Renderer::TargetTexture() const {
    D3DImage* image = dynamic_cast<D3DImage*>(mRenderTarget);
    return image ? image->GetD3DTexture().get() : nullptr;
}

bool D3D9Renderer::SetRenderTarget(Image* target) {
    // Changing the target inside a frame would end the wrong frame buffer.
    if (mFrameOpen) return false;
    if (target != nullptr && !target->HoldsTexture()) return false;
    mRenderTarget = target;
    mTargetChanged = true;
    return true;
}

bool D3D9Renderer::BeginFrame() {
    if (mDevice == nullptr) return false;
    Lock();
    mFrameOpen = true;
    int x = mViewportX, y = mViewportY, w = mViewportWidth, h = mViewportHeight;
    bool begun;
    if (mRenderTarget != nullptr) {
        D3DTexture* texture = TargetTexture();
        begun = texture && texture->GetFrameBuffer() && texture->GetFrameBuffer()->Begin();
        x = y = 0;
        w = static_cast<int>(mRenderTarget->GetWidth() + 0.5f);
        h = static_cast<int>(mRenderTarget->GetHeight() + 0.5f);
    } else {
        begun = SUCCEEDED(mDevice->BeginScene());
    }
    if (!begun) return false;  // the lock is held until EndFrame
    D3DVIEWPORT9 viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(w),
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

bool D3D9Renderer::EndFrame() {
    if (mDevice == nullptr) return false;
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
    if (level == D3DERR_DEVICENOTRESET) Reset();
    ++mFrameNumber;
    return true;
}

void D3D9Renderer::Reset() {
    if (mDevice == nullptr) return;
    ScopedLock lock(mLock);
    for (size_t i = 0; i < mRegistry.size();) {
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
        windowed.Windowed = TRUE;
        mDevice->Reset(&windowed);
    }
    for (Stage& stage : mStages) stage.texture = nullptr;
    for (const boost::weak_ptr<D3DTexture>& entry : mRegistry)
        if (boost::shared_ptr<D3DTexture> texture = entry.lock()) texture->RecreateDeviceResources();
}

void D3D9Renderer::ResetDevice() { Reset(); }

void D3D9Renderer::SetDisplayMode(bool fullscreen, int w, int h) {
    mParams.BackBufferWidth = static_cast<UINT>(w);
    mParams.BackBufferHeight = static_cast<UINT>(h);
    mParams.Windowed = fullscreen ? FALSE : TRUE;
    Reset();
}

bool D3D9Renderer::IsFullscreen() { return !mParams.Windowed; }

bool D3D9Renderer::SetVSync(bool on) {
    mVSync = on;
    mParams.PresentationInterval = on ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    Reset();
    return true;
}

// ---- State ----

void D3D9Renderer::ReapplyRenderState() {
    if (!Usable()) return;
    if (mCaps.MaxSimultaneousTextures >= 1) {
        const Stage& s = mStages[0];
        mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, kFilters[s.minFilter]);
        mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, kFilters[s.magFilter]);
        mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, kAddressModes[s.wrapS]);
        mDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, kAddressModes[s.wrapT]);
        mDevice->SetTextureStageState(0, D3DTSS_COLOROP, kOperations[s.colorOp]);
        mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, kOperations[s.alphaOp]);
    }
    mDevice->SetMaterial(mMaterial);
    mDevice->SetRenderState(D3DRS_SRCBLEND, kBlendFactors[mSrcBlend]);
    mDevice->SetRenderState(D3DRS_DESTBLEND, kBlendFactors[mDstBlend]);
    mDevice->SetRenderState(D3DRS_FILLMODE, static_cast<DWORD>(mFillMode + 1));
    mDevice->SetRenderState(D3DRS_BLENDFACTOR, mBlendColor);
    mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, mBlending);
    mDevice->SetRenderState(D3DRS_LIGHTING, mLighting);
    mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, mAlphaTest);
    mDevice->SetRenderState(D3DRS_ALPHAREF, mAlphaRef);
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, kComparisons[mAlphaFunc]);
    mDevice->SetFVF(mFormat);
}

void D3D9Renderer::SetDrawScale(float sx, float sy) {
    mScaleX = sx;
    mScaleY = sy;
}

void D3D9Renderer::SetViewport(int x, int y, int w, int h) {
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = w;
    mViewportHeight = h;
    if (mDevice == nullptr) return;
    D3DVIEWPORT9 viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(w),
                             static_cast<DWORD>(h), 0.0f, 1.0f};
    mDevice->SetViewport(&viewport);
    SetOrthoSize(static_cast<float>(w), static_cast<float>(h));
    SetPerspective(45.0f, static_cast<float>(w), static_cast<float>(h));
    ApplyCustomProjection();
}

void D3D9Renderer::ClearTarget() {
    if (mDevice) mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, mClearColor, 1.0f, 0);
}

void D3D9Renderer::ClearDepth() {
    if (mDevice) mDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

void D3D9Renderer::SetRenderStateCached(D3DRENDERSTATETYPE type, bool& cached, bool on) {
    if (!Usable() || cached == on) return;
    cached = on;
    mDevice->SetRenderState(type, on ? TRUE : FALSE);
}

void D3D9Renderer::SetBlendColor(uint32_t color) {
    if (!Usable() || mBlendColor == color) return;
    mBlendColor = color;
    mDevice->SetRenderState(D3DRS_BLENDFACTOR, color);
}

void D3D9Renderer::SetAlphaFunc(int comparison) {
    if (!Usable() || comparison == mAlphaFunc || !InTable(kComparisons, comparison)) return;
    mAlphaFunc = comparison;
    mDevice->SetRenderState(D3DRS_ALPHAFUNC, kComparisons[comparison]);
}

void D3D9Renderer::SetAlphaRef(uint8_t reference) {
    if (!Usable() || reference == mAlphaRef) return;
    mAlphaRef = reference;
    mDevice->SetRenderState(D3DRS_ALPHAREF, reference);
}

void D3D9Renderer::SetLighting(bool on) { SetRenderStateCached(D3DRS_LIGHTING, mLighting, on); }
void D3D9Renderer::EnableBlending(bool on) { SetRenderStateCached(D3DRS_ALPHABLENDENABLE, mBlending, on); }
void D3D9Renderer::EnableAlphaTest(bool on) { SetRenderStateCached(D3DRS_ALPHATESTENABLE, mAlphaTest, on); }

void D3D9Renderer::SetBlendFunc(int source, int destination) {
    if (!InTable(kBlendFactors, source) || !InTable(kBlendFactors, destination) || !Usable()) return;
    if (source != mSrcBlend) mDevice->SetRenderState(D3DRS_SRCBLEND, kBlendFactors[source]);
    if (destination != mDstBlend) mDevice->SetRenderState(D3DRS_DESTBLEND, kBlendFactors[destination]);
    mSrcBlend = source;
    mDstBlend = destination;
}

void D3D9Renderer::GetBlendFunc(int* source, int* destination) {
    if (source) *source = mSrcBlend;
    if (destination) *destination = mDstBlend;
}

void D3D9Renderer::SetFillMode(int mode) {
    if (!Usable() || mode == mFillMode || mode < 0 || mode >= kFillModeCount) return;
    mFillMode = mode;
    mDevice->SetRenderState(D3DRS_FILLMODE, static_cast<DWORD>(mode + 1));
}

bool D3D9Renderer::SetTextureStage(uint8_t stage) {
    // The caches hold eight stages: a stage beyond them is refused even while lost.
    if (stage >= kMaxStages) return false;
    if (!mLost && stage >= mCaps.MaxSimultaneousTextures) return false;
    mStage = stage;
    return true;
}

void D3D9Renderer::SetSampler(DWORD type, int Stage::*field, int value, int tableSize, const DWORD* table) {
    if (!Usable() || value < 0 || value >= tableSize) return;
    int& cached = mStages[mStage].*field;
    if (cached == value) return;
    cached = value;
    mDevice->SetSamplerState(mStage, static_cast<D3DSAMPLERSTATETYPE>(type), table[value]);
}

void D3D9Renderer::SetStageState(D3DTEXTURESTAGESTATETYPE type, int Stage::*field, int value, int tableSize,
                                 const DWORD* table) {
    if (!Usable() || value < 0 || value >= tableSize) return;
    int& cached = mStages[mStage].*field;
    if (cached == value) return;
    cached = value;
    mDevice->SetTextureStageState(mStage, type, table ? table[value] : static_cast<DWORD>(value));
}

void D3D9Renderer::SetMinFilter(int filter) { SetSampler(D3DSAMP_MINFILTER, &Stage::minFilter, filter, 3, kFilters); }
void D3D9Renderer::SetMagFilter(int filter) { SetSampler(D3DSAMP_MAGFILTER, &Stage::magFilter, filter, 3, kFilters); }
void D3D9Renderer::SetWrapS(int wrap) { SetSampler(D3DSAMP_ADDRESSU, &Stage::wrapS, wrap, 2, kAddressModes); }
void D3D9Renderer::SetWrapT(int wrap) { SetSampler(D3DSAMP_ADDRESSV, &Stage::wrapT, wrap, 2, kAddressModes); }
void D3D9Renderer::SetColorOp(int op) { SetStageState(D3DTSS_COLOROP, &Stage::colorOp, op, 5, kOperations); }
void D3D9Renderer::SetAlphaOp(int op) { SetStageState(D3DTSS_ALPHAOP, &Stage::alphaOp, op, 5, kOperations); }

void D3D9Renderer::SetTexCoordIndex(int index) {
    SetStageState(D3DTSS_TEXCOORDINDEX, &Stage::texCoordIndex, index, kMaxStages, nullptr);
}

void D3D9Renderer::SetTexture(Image* image) {
    IDirect3DTexture9* device = nullptr;
    D3DImage* d3dImage = dynamic_cast<D3DImage*>(image);
    if (d3dImage != nullptr) {
        d3dImage->GetLoadedTexture();  // made on first use
        const boost::shared_ptr<D3DTexture>& texture = d3dImage->GetD3DTexture();
        if (texture && texture->HasDeviceTexture()) {
            device = static_cast<IDirect3DTexture9*>(texture->GetDeviceTexture());
            if (texture->mLastFrameUsed != mFrameNumber) {
                texture->mLastFrameUsed = mFrameNumber;
                CountTextureUse(texture->GetDataSize(), texture->GetExpectedCells() > 1);
            }
        }
    }
    if (!Usable() || device == mStages[mStage].texture) return;
    if (image != nullptr) {
        const int wrap = image->IsTileable() ? kWrapRepeat : kWrapClamp;
        SetWrapS(wrap);
        SetWrapT(wrap);
    }
    SetStageTexture(device);
}

void D3D9Renderer::SetStageTexture(IDirect3DTexture9* texture) {
    if (!Usable() || texture == mStages[mStage].texture) return;
    mStages[mStage].texture = texture;
    mDevice->SetTexture(mStage, texture);
}

void D3D9Renderer::UnbindTextures(uint8_t firstStage) {
    if (mDevice == nullptr) return;
    const int stages = static_cast<int>(mCaps.MaxSimultaneousTextures < kMaxStages ? mCaps.MaxSimultaneousTextures
                                                                                 : kMaxStages);
    for (int s = firstStage; s < stages; ++s) {
        if (mStages[s].texture == nullptr) continue;
        mStages[s].texture = nullptr;
        mDevice->SetTexture(s, nullptr);
    }
}

void D3D9Renderer::ApplyDefaultMaterial() {
    if (mDevice == nullptr || mMaterial == &DefaultMaterial()) return;
    mMaterial = &DefaultMaterial();
    mDevice->SetMaterial(mMaterial);
}

// ---- Matrices ----

void D3D9Renderer::PushWorldMatrix() {
    if (mStackIndex >= kStackSize - 1) return;
    mWorld[mStackIndex + 1] = mWorld[mStackIndex];
    ++mStackIndex;
}

void D3D9Renderer::PopWorldMatrix() {
    if (mStackIndex == 0) return;
    --mStackIndex;
    if (mDevice) mDevice->SetTransform(D3DTS_WORLD, AsD3D(&mWorld[mStackIndex]));
}

void D3D9Renderer::SetViewMatrix(const Matrix4x4* m) {
    if (m == nullptr) return;
    mView = *m;
    if (mDevice) mDevice->SetTransform(D3DTS_VIEW, AsD3D(&mView));
}

void D3D9Renderer::SetProjectionMatrix(const Matrix4x4* m) {
    RendererCommon::SetProjectionMatrix(m);
    if (mDevice) mDevice->SetTransform(D3DTS_PROJECTION, AsD3D(&mProjection));
}

void D3D9Renderer::SetWorldMatrix(const Matrix4x4* m) {
    if (m == nullptr) return;
    mWorld[mStackIndex] = *m;
    if (mDevice) mDevice->SetTransform(D3DTS_WORLD, AsD3D(&mWorld[mStackIndex]));
}

// ---- Factories and capabilities ----

boost::shared_ptr<Image> D3D9Renderer::CreateImage() { return boost::shared_ptr<Image>(new D3D9Image()); }

boost::shared_ptr<Combiner> D3D9Renderer::CreateCombiner() { return boost::shared_ptr<Combiner>(new D3D9Combiner()); }

boost::shared_ptr<ImageTexture> D3D9Renderer::CreateTexture() {
    boost::shared_ptr<D3D9Texture> texture(new D3D9Texture());
    texture->SetSelf(texture);
    return texture;
}

int D3D9Renderer::GetMaxTextureSize() {
    return static_cast<int>(mCaps.MaxTextureWidth < mCaps.MaxTextureHeight ? mCaps.MaxTextureWidth
                                                                           : mCaps.MaxTextureHeight);
}

bool D3D9Renderer::SupportsNonPow2Textures() {
    return (mCaps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) == 0;
}

int D3D9Renderer::GetCombinerStageCount(Combiner* combiner) {
    Image* first = combiner ? dynamic_cast<Image*>(combiner->GetFirst()) : nullptr;
    return (first != nullptr && first->IsReady() ? 1 : 0) + 2;
}

// ---- Device access ----

IUnknown* D3D9Renderer::CreateDeviceTexture(int width, int height, D3DTextureKind kind) {
    if (mDevice == nullptr) return nullptr;
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr;
    switch (kind) {
        case D3DTextureKind::kRenderTarget:
            hr = mDevice->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        &texture, nullptr);
            break;
        case D3DTextureKind::kDxt5:
            hr = mDevice->CreateTexture(width, height, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr);
            break;
        default:
            hr = mDevice->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
            break;
    }
    return SUCCEEDED(hr) ? texture : nullptr;
}

bool D3D9Renderer::LockTexture(IUnknown* texture, const TRect<int>* rect, bool discard, D3DLockedBits& out) {
    if (texture == nullptr) return false;
    RECT r;
    if (rect) r = RECT{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    D3DLOCKED_RECT locked;
    if (FAILED(static_cast<IDirect3DTexture9*>(texture)->LockRect(0, &locked, rect ? &r : nullptr,
                                                                  discard ? D3DLOCK_DISCARD : 0)))
        return false;
    out.pitch = locked.Pitch;
    out.bits = locked.pBits;
    return true;
}

bool D3D9Renderer::UnlockTexture(IUnknown* texture) {
    return texture != nullptr && SUCCEEDED(static_cast<IDirect3DTexture9*>(texture)->UnlockRect(0));
}

bool D3D9Renderer::ReadDeviceTexture(D3DTexture& texture, int x, int y, int w, int h, uint32_t* out) {
    if (mDevice == nullptr || texture.GetDeviceTexture() == nullptr) return false;
    IDirect3DSurface9* surface = nullptr;
    D3DFrameBuffer* frameBuffer = dynamic_cast<D3DFrameBuffer*>(texture.GetFrameBuffer());
    if (texture.IsRenderTarget() && frameBuffer && frameBuffer->GetRenderSurface()) {
        if (FAILED(mDevice->CreateOffscreenPlainSurface(texture.GetWidth(), texture.GetHeight(), D3DFMT_A8R8G8B8,
                                                        D3DPOOL_SYSTEMMEM, &surface, nullptr)))
            return false;
        if (FAILED(mDevice->GetRenderTargetData(frameBuffer->GetRenderSurface(), surface))) {
            surface->Release();
            return false;
        }
    } else if (FAILED(static_cast<IDirect3DTexture9*>(texture.GetDeviceTexture())->GetSurfaceLevel(0, &surface))) {
        return false;
    }
    const int format = texture.GetFormat();
    const TRect<int> requested(x, y, w, h);
    TRect<int> region = requested;
    RECT r{x, y, x + w, y + h};
    D3DLOCKED_RECT locked;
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
            for (int row = 0; row < h; ++row)
                std::memcpy(out + static_cast<size_t>(row) * w,
                            bits + static_cast<size_t>(y - region.y + row) * locked.Pitch +
                                static_cast<size_t>(x - region.x) * 4,
                            static_cast<size_t>(w) * 4);
            copied = true;
        } else if (IsDxtFormat(format)) {
            copied = ReadDxtRect(bits, format, locked.Pitch, requested, region, out);
        }
        copied = SUCCEEDED(surface->UnlockRect()) && copied;
    }
    surface->Release();
    return copied;
}

std::unique_ptr<D3DFrameBufferBase> D3D9Renderer::NewFrameBuffer() {
    return std::unique_ptr<D3DFrameBufferBase>(new D3DFrameBuffer(mDevice));
}

void D3D9Renderer::RegisterTexture(const boost::weak_ptr<D3DTexture>& texture) {
    boost::shared_ptr<D3DTexture> live = texture.lock();
    if (!live) return;
    ScopedLock lock(mLock);
    UnregisterTexture(live.get());
    mRegistry.push_back(texture);
}

void D3D9Renderer::UnregisterTexture(const D3DTexture* texture) {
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

void D3D9Renderer::BuildQuad(BatchVertex* b, float x, float y, float w, float h, uint32_t color,
                             const TexCoordQuad& c) const {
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

void D3D9Renderer::BuildQuadTransformed(BatchVertex* b, const Matrix3x3& m, float w, float h, uint32_t color,
                                        const TexCoordQuad& c) const {
    BuildQuad(b, -w / 2.0f, -h / 2.0f, w, h, color, c);
    for (int i = 0; i < 6; ++i) {
        const KelmVector2 p = m.TransformPoint(KelmVector2(b[i].x, b[i].y));
        b[i].x = p.x;
        b[i].y = p.y;
    }
}

void D3D9Renderer::SendFormat(DWORD format) {
    if (!Usable() || mFormat == format) return;
    mFormat = format;
    mDevice->SetFVF(format);
}

void D3D9Renderer::DrawLines2D(LineVertex* vertices, int count) {
    if (vertices == nullptr) return;
    for (int i = 0; i < count; ++i) {
        vertices[i].x *= mScaleX;
        vertices[i].y *= mScaleY;
    }
    DrawLines3D(vertices, count);
}

void D3D9Renderer::DrawLines3D(LineVertex* vertices, int count) {
    if (mDevice == nullptr || vertices == nullptr || count < 2) return;
    SendFormat(kLineFormat);
    UnbindTextures(0);
    mDevice->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(count / 2), vertices, sizeof(LineVertex));
}

void D3D9Renderer::FillRectImpl(float x, float y, float w, float h, uint32_t color) {
    if (!Usable()) return;
    BuildQuad(mQuadBuffer, x, y, w, h, color, mDefaultTexCoords);
    DrawTriangles(mQuadBuffer, 6);
}

void D3D9Renderer::FillRectTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color) {
    if (!Usable()) return;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, mDefaultTexCoords);
    DrawTriangles(mQuadBuffer, 6);
}

void D3D9Renderer::DrawImageImpl(Image*, float x, float y, float w, float h, uint32_t color,
                                 const TexCoordQuad* corners) {
    if (!Usable()) return;
    BuildQuad(mQuadBuffer, x, y, w, h, color, *corners);
    DrawTriangles(mQuadBuffer, 6);
}

void D3D9Renderer::DrawImageTransformedImpl(Image*, const Matrix3x3* m, float w, float h, uint32_t color,
                                            const TexCoordQuad* corners) {
    if (!Usable()) return;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, *corners);
    DrawTriangles(mQuadBuffer, 6);
}

// Up to 191 sprites per batch: a batch is drawn when the next sprite would reach
// the buffer's capacity.
void D3D9Renderer::DrawSpritesImpl(const TexCoordQuad* corners, const SpriteQuad* items, int count) {
    if (!Usable()) return;
    BatchVertex* batch = mBatchBuffer.data();
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        const SpriteQuad& s = items[i];
        BuildQuadTransformed(batch + filled * 6, s.mMatrix, s.mWidth, s.mHeight, s.mColor,
                             MapTexCoords(*corners, s.mU, s.mV, s.mUWidth, s.mVHeight));
        ++filled;
        if ((filled + 1) * 6 + 6 > kBatchCapacity) {
            DrawTriangles(batch, filled * 6);
            filled = 0;
        }
    }
    if (filled > 0) DrawTriangles(batch, filled * 6);
}

void D3D9Renderer::DrawSpriteRectsImpl(const TexCoordQuad* corners, const SpriteRect* items, int count) {
    if (!Usable()) return;
    BatchVertex* batch = mBatchBuffer.data();
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        const SpriteRect& s = items[i];
        BuildQuad(batch + filled * 6, s.mX, s.mY, s.mWidth, s.mHeight, s.mColor,
                  MapTexCoords(*corners, s.mU, s.mV, s.mUWidth, s.mVHeight));
        ++filled;
        if ((filled + 1) * 6 + 6 > kBatchCapacity) {
            DrawTriangles(batch, filled * 6);
            filled = 0;
        }
    }
    if (filled > 0) DrawTriangles(batch, filled * 6);
}

void D3D9Renderer::DrawCombinerImpl(float x, float y, float w, float h, uint32_t color, const TexCoordQuad* corners,
                                    int stageCount) {
    if (mDevice == nullptr) return;
    BuildQuad(mQuadBuffer, x, y, w, h, color, *corners);
    DrawTrianglesDirect(mQuadBuffer, 6);
    RestoreStagesAfterCombiner(stageCount);
}

// The stages above 0 back to modulating nothing, so no later draw is tinted by
// what a combiner left there.
void D3D9Renderer::RestoreStagesAfterCombiner(int stageCount) {
    const uint8_t current = mStage;
    for (int s = 1; s < stageCount && s < kMaxStages; ++s) {
        if (!SetTextureStage(static_cast<uint8_t>(s))) break;
        SetColorOp(kStageModulate);
        SetAlphaOp(kStageModulate);
    }
    mStage = current;
    UnbindTextures(1);
}

void D3D9Renderer::DrawCombinerTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color,
                                               const TexCoordQuad* corners, int stageCount) {
    if (mDevice == nullptr) return;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, *corners);
    DrawTrianglesDirect(mQuadBuffer, 6);
    RestoreStagesAfterCombiner(stageCount);
}

void D3D9Renderer::DrawTriangles(BatchVertex* vertices, int count) {
    if (!mClipping) {
        DrawTrianglesDirect(vertices, count);
        return;
    }
    if (count % 3 != 0) return;
    std::vector<BatchVertex> clipped;
    ClipTriangles(vertices, count / 3, clipped);
    if (!clipped.empty()) DrawTrianglesDirect(clipped.data(), static_cast<int>(clipped.size()));
}

void D3D9Renderer::DrawTrianglesDirect(BatchVertex* vertices, int count) {
    if (mDevice == nullptr || vertices == nullptr || count < 3) return;
    for (int i = 0; i < count; ++i) {
        vertices[i].x = vertices[i].x * mScaleX - 0.5f;
        vertices[i].y = vertices[i].y * mScaleY - 0.5f;
    }
    SendFormat(kTriangleFormat);
    mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(count / 3), vertices, sizeof(BatchVertex));
}

}  // namespace Kelm
