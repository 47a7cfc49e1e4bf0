// Sections: enum tables; set-up and shutdown; frames; state setters; textures and
// stages; matrices and viewport; objects; texture queue; device draws; snapping.
#include "engine/renderers/gl/GlRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/graphics/Image.h"
#include "engine/renderers/gl/GlFramebuffer.h"
#include "engine/renderers/gl/GlImage.h"
#include "engine/renderers/gl/GlTexture.h"

namespace Kelm {

namespace {

// ---- Enum tables (index -> GL value) ----

const GLenum kBlendTable[kBlendFactorCount] = {
    GL_ZERO,      GL_ONE,           GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,      GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR};
// Indexed by the alpha comparison, which SetAlphaFunc keeps between kAlphaNever and kAlphaAlways.
const GLenum kCompareTable[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// The last two operations are both GL_REPLACE, which returns source 0. What tells them apart is
// the source that ApplyColorOp and ApplyAlphaOp put first.
const GLenum kCombineTable[5] = {GL_MODULATE, GL_ADD, GL_SUBTRACT, GL_REPLACE, GL_REPLACE};
// The first two filter indices both give nearest sampling, and only the last one blends texels. No
// entry uses mipmaps.
const GLint kFilterTable[3] = {GL_NEAREST, GL_NEAREST, GL_LINEAR};
// Clamping samples the edge texels: GL_CLAMP would blend scaled pictures with the
// (transparent black) border colour at their edges.
const GLint kWrapTable[2] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
const GLenum kPolygonModeTable[3] = {GL_POINT, GL_LINE, GL_FILL};

const char kDriverMessage[] =
    "OpenGL drivers on your desktop are not up to date. Please update your graphics card drivers.";
const char kMultitextureMessage[] = "GL_ARB_multitexture extension was not found";

const int kMissingTextureSide = 32;

// Guards the index into kCombineTable. The value -1, which marks a forgotten operation, fails this
// test.
bool IsValidOp(int op) { return op >= kStageModulate && op <= kStageTexture; }

// Operations for which a white texel gives what no texture gives: the incoming
// colour, times one or taken as it is.
bool WhiteIsNoTexture(int op) { return op == kStageModulate || op == kStageIncoming; }

// Changes ASCII letters only, whatever the locale. Both the driver's names and the wanted name
// pass through here, so GL_EXT_FRAMEBUFFER_OBJECT matches GL_EXT_framebuffer_object.
std::string UpperCase(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

// ---- Set-up and shutdown ----

GlRenderer::GlRenderer() : mDefaultFramebuffer(new GlFramebuffer()), mPending(kBatchCapacity) {}

GlRenderer::~GlRenderer() {
    for (Stage& stage : mStages) stage.texture.reset();
    mMissingTexture.reset();
    mWhiteTexture.reset();
    mTarget.reset();
}

// Needs a current GL context. The core functions come first because the extension string is read
// with one of them, and the viewport is stored before InitContextState, which builds the matrices
// from it. On failure driverMessage holds the text for the user, while the name of a missing
// function goes to stderr.
bool GlRenderer::StartContext(GlProcLoader loader, int width, int height, std::string& driverMessage) {
    driverMessage.clear();
    std::string missing;
    if (!LoadGlCoreFunctions(mGl, loader, missing)) {
        std::fprintf(stderr, "GlRenderer: the driver has no %s\n", missing.c_str());
        driverMessage = kDriverMessage;
        return false;
    }
    const char* extensions = reinterpret_cast<const char*>(Dev().GetString(GL_EXTENSIONS));
    // Searches the driver's string directly, because mExtensions is not filled until
    // InitContextState runs.
    if (extensions == nullptr || std::strstr(extensions, "GL_ARB_multitexture") == nullptr) {
        driverMessage = kMultitextureMessage;
        return false;
    }
    if (!LoadGlExtensionFunctions(mGl, loader, missing)) {
        std::fprintf(stderr, "GlRenderer: the driver has no %s\n", missing.c_str());
        driverMessage = kDriverMessage;
        return false;
    }
    mViewportX = 0;
    mViewportY = 0;
    mViewportWidth = width;
    mViewportHeight = height;
    InitContextState();
    return true;
}

void GlRenderer::InitContextState() {
    // Set before anything else, since the methods called below skip their GL work while it is
    // false.
    mContextReady = true;
    Dev().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Dev().PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL starts with (one, zero); the cache says source alpha, inverse source alpha.
    Dev().BlendFunc(kBlendTable[mBlendSource], kBlendTable[mBlendDest]);
    GetUnpackAlignment();

    // Stays in force if the query writes nothing.
    mMaxTextureSize = 1024;
    Dev().GetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);

    SetOrthoSize(static_cast<float>(mViewportWidth), static_cast<float>(mViewportHeight));
    SetPerspective(45.0f, static_cast<float>(mViewportWidth), static_cast<float>(mViewportHeight));
    RebuildOrientation();
    mOrientationInUse = mOrientation;

    Dev().ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Dev().MatrixMode(GL_MODELVIEW);
    Dev().LoadIdentity();

    // Must come before the HasExtension calls, which search the list it fills.
    ReadExtensions();
    mVSync = GetSwapInterval() != 0;
    mNonPow2 = HasExtension("GL_ARB_texture_non_power_of_two");
    mCompressedTextures = HasExtension("GL_EXT_texture_compression_s3tc");
    mRenderTargets = HasExtension("GL_ARB_FRAMEBUFFER_OBJECT") || HasExtension("GL_EXT_FRAMEBUFFER_OBJECT") ||
                     HasExtension("GL_OES_FRAMEBUFFER_OBJECT");

    // The number of usable stages is what the driver offers for texture coordinates, at most
    // kMaxStages and at least one. Loops over stages stop at mStageCount, not at the size of
    // mStages.
    const int coords = GetMaxTextureCoords();
    mStageCount = std::max(1, std::min(kMaxStages, coords));

    // Works only when the renderer is already owned by a shared pointer; otherwise weak_from_this
    // has nothing to lock and the framebuffer is not created.
    mDefaultFramebuffer->Create(weak_from_this().lock());

    // Red and green single-pixel squares (bytes red, green, blue, alpha).
    PixelBuffer pixels(kMissingTextureSide * kMissingTextureSide);
    // Squares with an odd sum of row and column are red, the others green. On a little-endian
    // machine 0xFF0000FF lies in memory as FF 00 00 FF, which GL reads as opaque red.
    for (int row = 0; row < kMissingTextureSide; ++row)
        for (int column = 0; column < kMissingTextureSide; ++column)
            pixels[row * kMissingTextureSide + column] = (row + column) % 2 ? 0xFF0000FFu : 0xFF00FF00u;
    mMissingTexture = boost::static_pointer_cast<GlTexture>(CreateTexture());
    if (mMissingTexture->AdoptPixels(pixels, kMissingTextureSide, kMissingTextureSide)) mMissingTexture->Upload();

    PixelBuffer white(1, 0xFFFFFFFFu);
    mWhiteTexture = boost::static_pointer_cast<GlTexture>(CreateTexture());
    // If the white texel cannot be made the pointer is left null, and SetTexture then falls back
    // to binding no texture.
    if (!mWhiteTexture->AdoptPixels(white, 1, 1) || !mWhiteTexture->Upload()) mWhiteTexture.reset();
}

// Belongs before ForgetContext and on the thread that has the context, because the framebuffer
// deletes its GL name only when it can call GL.
void GlRenderer::ReleaseDefaultObjects() {
    for (Stage& stage : mStages) stage.texture.reset();
    mMissingTexture.reset();
    mWhiteTexture.reset();
    mTarget.reset();
    if (mDefaultFramebuffer) mDefaultFramebuffer->Destroy();
}

// Makes no GL calls, since the context may be gone already. Triangles not yet sent are dropped,
// the function table goes back to null and the stages go back to their starting values. Names
// waiting for deletion are discarded because they went with the context.
void GlRenderer::ForgetContext() {
    mContextReady = false;
    mFrameOpen = false;
    mPendingCount = 0;
    mGl = GlFunctions();
    for (Stage& stage : mStages) stage = Stage();
    mCurrentStage = 0;
    mClientStage = 0;
    mBoundFramebuffer = nullptr;
    ScopedLock lock(mLock);
    mDeferredDeletions.clear();
}

// Splits the text at spaces. The end of the string closes the last word as a space would, and
// empty words from doubled spaces are left out, so "A  B" gives "A" and "B".
void GlRenderer::ReadExtensions() {
    mExtensions.clear();
    const char* text = reinterpret_cast<const char*>(Dev().GetString(GL_EXTENSIONS));
    if (text == nullptr) return;
    std::string current;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!current.empty()) mExtensions.push_back(UpperCase(current));
            current.clear();
            if (*p == '\0') break;
        } else {
            current += *p;
        }
    }
}

bool GlRenderer::HasExtension(const std::string& name) const {
    const std::string wanted = UpperCase(name);
    return std::find(mExtensions.begin(), mExtensions.end(), wanted) != mExtensions.end();
}

int GlRenderer::GetMaxTextureCoords() {
    // A driver that does not know the query writes nothing; the -1 then shows through and becomes
    // one set of coordinates.
    GLint value = -1;
    if (mContextReady) Dev().GetIntegerv(GL_MAX_TEXTURE_COORDS, &value);
    return value < 0 ? 1 : value;
}

// Asks GL only outside a frame and with the context current; at other times it returns the last
// value read.
int GlRenderer::GetUnpackAlignment() {
    if (!mFrameOpen && mContextReady && HasCurrentContext()) Dev().GetIntegerv(GL_UNPACK_ALIGNMENT, &mUnpackAlignment);
    return mUnpackAlignment;
}

// Reading the error also clears it, so a second call in a row does not report the same one.
// Without a context nothing can have failed, and the answer is true.
bool GlRenderer::CheckError() { return !mContextReady || Dev().GetError() == GL_NO_ERROR; }

// ---- Frames ----

bool GlRenderer::BeginFrame() {
    // Frames do not nest. If the target's framebuffer cannot be bound the result is false, but the
    // frame is open all the same and still has to be closed with EndFrame.
    if (mFrameOpen || !mContextReady) return false;
    FlushPending();
    bool ok = true;
    if (mTarget) {
        GlTexture* texture = mTarget->GetGlTexture().get();
        ok = texture != nullptr && texture->GetFramebuffer().Bind();
        // The viewport covers the picture, not the whole texture. A 300 by 200 picture in a 512 by
        // 256 texture fills texture rows 0 to 199, which is the part GlImage::CreateRenderTarget
        // maps.
        Dev().Viewport(0, 0, mTarget->GetPixelWidth(), mTarget->GetPixelHeight());
    } else {
        ResetClipRect();
    }
    ClearTarget();
    LoadModelView();
    mFrameOpen = true;
    // Run at the start of each frame, so a frame begins with GL holding what the caches say.
    ReapplyRenderState();
    ++mFrameNumber;
    return ok;
}

bool GlRenderer::EndFrame() {
    if (!mFrameOpen) return false;
    // Comes before the framebuffer is unbound, or the last triangles of a target pass would land
    // in the window.
    FlushPending();
    const bool shown = !mTarget;
    if (mTarget) {
        if (GlTexture* texture = mTarget->GetGlTexture().get()) texture->GetFramebuffer().Unbind();
        Dev().Viewport(mViewportX, mViewportY, mViewportWidth, mViewportHeight);
    } else {
        Present();
        ++mFramesShown;
    }
    mFrameOpen = false;
    // Queued textures and held pixels wait for a shown frame's end: a pass into
    // a render target is part of the frame that shows it.
    ProcessPendingTextures(shown);
    return true;
}

// ---- State setters ----

void GlRenderer::ReapplyRenderState() {
    // Sends cached state without comparing it first, bringing GL back in line with the caches.
    // Array pointers are forgotten and the arrays switched off, so the next draw sets them all up
    // again.
    if (!mContextReady) return;
    FlushPending();
    const int current = mCurrentStage;
    for (int s = 0; s < mStageCount; ++s) {
        SelectTextureUnit(s);
        Stage& stage = mStages[s];
        // Filters and wrapping belong to the bound texture object in GL, so the binding has to
        // come before the four parameters.
        Dev().BindTexture(GL_TEXTURE_2D, stage.name);
        if (stage.name != 0)
            Dev().Enable(GL_TEXTURE_2D);
        else
            Dev().Disable(GL_TEXTURE_2D);
        stage.textureEnabled = stage.name != 0;
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kFilterTable[stage.appliedMin]);
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, kFilterTable[stage.appliedMag]);
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kWrapTable[stage.appliedWrapS]);
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kWrapTable[stage.appliedWrapT]);
        stage.texCoordPointer = nullptr;
        stage.texCoordStride = 0;
        // ApplyColorOp and not SetColorOp, which would skip an operation equal to the cached one.
        ApplyColorOp(stage.colorOp);
        ApplyAlphaOp(stage.alphaOp);
        // Coordinate arrays follow the client unit, which GL keeps apart from the unit chosen by
        // ActiveTextureARB; both have to be moved.
        Dev().ClientActiveTexture(GL_TEXTURE0 + s);
        Dev().DisableClientState(GL_TEXTURE_COORD_ARRAY);
        stage.texCoordArray = false;
    }
    Dev().ClientActiveTexture(GL_TEXTURE0);
    mClientStage = 0;
    SelectTextureUnit(current);

    // The blend factors go back to the default pair, so a pair chosen with SetBlendFunc does not
    // outlast the frame it was set in. Whether blending is on does carry over.
    mBlendSource = mDefaultBlendSource;
    mBlendDest = mDefaultBlendDest;
    Dev().BlendFunc(kBlendTable[mBlendSource], kBlendTable[mBlendDest]);
    if (mBlending)
        Dev().Enable(GL_BLEND);
    else
        Dev().Disable(GL_BLEND);
    Dev().DisableClientState(GL_COLOR_ARRAY);
    Dev().DisableClientState(GL_VERTEX_ARRAY);
    mColorArray = false;
    mVertexArray = false;
    float a, r, g, b;
    ArgbToFloats(mBlendColor, a, r, g, b);
    Dev().BlendColorEXT(r, g, b, a);
    mVertexPointer = nullptr;
    mVertexStride = 0;
    mVertexSize = 0;
    mColorPointer = nullptr;
    mColorStride = 0;
}

void GlRenderer::SetDrawOffset(float x, float y) { mDrawOffset = KelmVector2(x, y); }

// Keeps the inverse along with the scale, with 0 as the inverse of 0 to avoid dividing by it. A
// scale of 2 and 0.5 gives inverses 0.5 and 2. mScaled lets the draws skip the multiplication when
// both factors are 1.
void GlRenderer::SetDrawScale(float sx, float sy) {
    mDrawScale = KelmVector2(sx, sy);
    mDrawScaleInverse = KelmVector2(sx != 0.0f ? 1.0f / sx : 0.0f, sy != 0.0f ? 1.0f / sy : 0.0f);
    mScaled = sx != 1.0f || sy != 1.0f;
}

void GlRenderer::SetDisplayMode(bool fullscreen, int /*w*/, int /*h*/) { mFullscreen = fullscreen; }

// The interval is read back after it is set, because a driver may not honour the request. The
// result is the state in effect, not the one asked for.
bool GlRenderer::SetVSync(bool on) {
    if (on != mVSync && mContextReady) {
        SetSwapInterval(on ? 1 : 0);
        mVSync = GetSwapInterval() != 0;
    }
    return mVSync;
}

uint32_t GlRenderer::GetClearColor() {
    return FloatsToArgb(mClearColor[3], mClearColor[0], mClearColor[1], mClearColor[2]);
}

void GlRenderer::SetClearColor(uint32_t color) {
    // The packed colour starts with alpha, while mClearColor is kept in the order glClearColor
    // wants, with alpha at index 3.
    ArgbToFloats(color, mClearColor[3], mClearColor[0], mClearColor[1], mClearColor[2]);
    if (mContextReady) Dev().ClearColor(mClearColor[0], mClearColor[1], mClearColor[2], mClearColor[3]);
}

void GlRenderer::ClearTarget() {
    if (mContextReady) Dev().Clear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::ClearDepth() {
    if (mContextReady) Dev().Clear(GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::SetBlendColor(uint32_t color) {
    if (color == mBlendColor) return;
    // Stored even without a context; ReapplyRenderState sends it when a frame begins.
    mBlendColor = color;
    if (!mContextReady) return;
    float a, r, g, b;
    ArgbToFloats(color, a, r, g, b);
    Dev().BlendColorEXT(r, g, b, a);
}

void GlRenderer::SetAlphaFunc(int comparison) {
    if (comparison < kAlphaNever || comparison > kAlphaAlways || comparison == mAlphaFunc) return;
    mAlphaFunc = comparison;
    // GL takes the comparison and the reference in one call, so each of the two setters sends the
    // other's cached value along. A reference of 128 becomes 128/255, about 0.502.
    if (mContextReady) Dev().AlphaFunc(kCompareTable[mAlphaFunc], mAlphaRef / 255.0f);
}

void GlRenderer::SetAlphaRef(uint8_t reference) {
    if (reference == mAlphaRef) return;
    mAlphaRef = reference;
    if (mContextReady) Dev().AlphaFunc(kCompareTable[mAlphaFunc], mAlphaRef / 255.0f);
}

void GlRenderer::EnableBlending(bool on) {
    if (on == mBlending) return;
    mBlending = on;
    if (!mContextReady) return;
    if (on)
        Dev().Enable(GL_BLEND);
    else
        Dev().Disable(GL_BLEND);
}

void GlRenderer::EnableAlphaTest(bool on) {
    if (on == mAlphaTest) return;
    mAlphaTest = on;
    if (!mContextReady) return;
    if (on)
        Dev().Enable(GL_ALPHA_TEST);
    else
        Dev().Disable(GL_ALPHA_TEST);
}

// A pair with an invalid factor is ignored as a whole, so the old pair stays in use. The check
// also guards the index into kBlendTable.
void GlRenderer::SetBlendFunc(int source, int destination) {
    if (!IsValidBlendFactor(source) || !IsValidBlendFactor(destination)) return;
    if (source == mBlendSource && destination == mBlendDest) return;
    mBlendSource = source;
    mBlendDest = destination;
    if (mContextReady) Dev().BlendFunc(kBlendTable[source], kBlendTable[destination]);
}

void GlRenderer::GetBlendFunc(int* source, int* destination) {
    if (source) *source = mBlendSource;
    if (destination) *destination = mBlendDest;
}

// Not cached: GetFillMode asks GL for the mode, and without a context the request is dropped.
void GlRenderer::SetFillMode(int mode) {
    if (mode < kFillPoints || mode > kFillSolid || !mContextReady) return;
    Dev().PolygonMode(GL_FRONT_AND_BACK, kPolygonModeTable[mode]);
}

int GlRenderer::GetFillMode() {
    if (!mContextReady) return kFillSolid;
    // GL writes two values for this query, front and back, so the array needs both places. Only
    // the front one is read, since SetFillMode sets both alike.
    GLint modes[2] = {0, 0};
    Dev().GetIntegerv(GL_POLYGON_MODE, modes);
    for (int i = 0; i < 3; ++i)
        if (static_cast<GLenum>(modes[0]) == kPolygonModeTable[i]) return i;
    return kFillSolid;
}

// ---- Textures and stages ----

bool GlRenderer::SetTextureStage(uint8_t stage) {
    if (stage >= mStageCount) return false;
    if (stage != mCurrentStage) SelectTextureUnit(stage);
    return true;
}

// Sends the unit even if it is already the current one. ReapplyRenderState depends on that;
// SetTextureStage is the variant that skips a repeated choice.
void GlRenderer::SelectTextureUnit(int stage) {
    if (stage < 0 || stage >= mStageCount) return;
    mCurrentStage = stage;
    if (mContextReady) Dev().ActiveTextureARB(GL_TEXTURE0 + stage);
}

void GlRenderer::SetMinFilter(int filter) {
    if (filter < kFilterPoint || filter > kFilterLinear) return;
    // The request is kept on the stage even when no texture is there. SetTexture compares it with
    // the sampler state of the next texture bound and sends the difference.
    mStages[mCurrentStage].requestedMin = filter;
    if (mStages[mCurrentStage].texture) ApplyStageSampler();
}

void GlRenderer::SetMagFilter(int filter) {
    if (filter < kFilterPoint || filter > kFilterLinear) return;
    mStages[mCurrentStage].requestedMag = filter;
    if (mStages[mCurrentStage].texture) ApplyStageSampler();
}

void GlRenderer::SetWrapS(int wrap) {
    if (wrap != kWrapRepeat && wrap != kWrapClamp) return;
    mStages[mCurrentStage].requestedWrapS = wrap;
    if (mStages[mCurrentStage].texture) ApplyStageSampler();
}

void GlRenderer::SetWrapT(int wrap) {
    if (wrap != kWrapRepeat && wrap != kWrapClamp) return;
    mStages[mCurrentStage].requestedWrapT = wrap;
    if (mStages[mCurrentStage].texture) ApplyStageSampler();
}

void GlRenderer::SetColorOp(int op) {
    if (IsValidOp(op) && op != mStages[mCurrentStage].colorOp) ApplyColorOp(op);
}

void GlRenderer::SetAlphaOp(int op) {
    if (IsValidOp(op) && op != mStages[mCurrentStage].alphaOp) ApplyAlphaOp(op);
}

void GlRenderer::ForgetStageOperations(int stage) {
    if (stage < 0 || stage >= kMaxStages) return;
    // No valid operation equals -1, so the next setter call on this stage is sure to be sent.
    mStages[stage].colorOp = -1;
    mStages[stage].alphaOp = -1;
}

void GlRenderer::ApplyColorOp(int op) {
    Stage& stage = mStages[mCurrentStage];
    // A white texel stands for no texture only under modulate and incoming. Under add, for
    // example, it would push each colour to full white, so it is unbound before the operation
    // changes.
    if (!WhiteIsNoTexture(op)) UnbindWhiteTexture();
    stage.colorOp = op;
    if (!IsValidOp(op) || !mContextReady) return;
    const bool textureAlone = op == kStageTexture;
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // The order matters for subtract, which gives the vertex colour minus the texture, and for
    // replace, which returns source 0: the texture for kStageTexture, the vertex colour otherwise.
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, textureAlone ? GL_TEXTURE : GL_PRIMARY_COLOR);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, textureAlone ? GL_PRIMARY_COLOR : GL_TEXTURE);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(kCombineTable[op]));
}

void GlRenderer::ApplyAlphaOp(int op) {
    Stage& stage = mStages[mCurrentStage];
    if (!WhiteIsNoTexture(op)) UnbindWhiteTexture();
    // Handled like the colour half in ApplyColorOp, but cached separately, so a stage can multiply
    // its colour and still take its alpha from one source alone.
    stage.alphaOp = op;
    if (!IsValidOp(op) || !mContextReady) return;
    const bool textureAlone = op == kStageTexture;
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, textureAlone ? GL_TEXTURE : GL_PRIMARY_COLOR);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, textureAlone ? GL_PRIMARY_COLOR : GL_TEXTURE);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    Dev().TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(kCombineTable[op]));
}

void GlRenderer::UnbindWhiteTexture() {
    Stage& stage = mStages[mCurrentStage];
    // Recognised by name, so a stage that holds a real picture or nothing is left alone.
    if (mWhiteTexture && stage.name != 0 && stage.name == mWhiteTexture->GetName()) BindTexture(nullptr);
}

// No image gives no texture. An image of another kind, one without a texture or one whose upload
// fails gives the red and green pattern. Otherwise the upload happens here, on first use, without
// waiting for the texture's turn in the queue.
boost::shared_ptr<GlTexture> GlRenderer::GetImageTexture(Image* image) {
    if (image == nullptr) return boost::shared_ptr<GlTexture>();
    GlImage* glImage = dynamic_cast<GlImage*>(image);
    const boost::shared_ptr<GlTexture> texture = glImage ? glImage->GetGlTexture() : boost::shared_ptr<GlTexture>();
    if (!texture || !texture->Upload()) return mMissingTexture;
    // A texture is counted once per frame however many pictures are drawn from it. More than one
    // expected cell marks it as an atlas page.
    if (texture->mLastFrameUsed != mFrameNumber) {
        texture->mLastFrameUsed = mFrameNumber;
        CountTextureUse(texture->GetDataSize(), texture->GetExpectedCells() > 1);
    }
    return texture;
}

void GlRenderer::SetTexture(Image* image) {
    // No texture on the first stage, under an operation that only passes the
    // incoming colour on, is drawn from a white texel instead: the draw then
    // shares the device state of textured pictures (each distinct state costs a
    // software driver a shader compile, the first frame about 10 ms each), and
    // fills batch like pictures.
    const Stage& current = mStages[mCurrentStage];
    const bool white = image == nullptr && mCurrentStage == 0 && WhiteIsNoTexture(current.colorOp) &&
                       WhiteIsNoTexture(current.alphaOp);
    const boost::shared_ptr<GlTexture> texture = white ? mWhiteTexture : GetImageTexture(image);
    const unsigned name = texture ? texture->GetName() : 0;
    Stage& stage = mStages[mCurrentStage];
    // Skips the binding when the name has not changed. Filter and wrap requests are not lost by
    // this, because their setters apply them at once to a bound texture.
    if (name == stage.name) return;
    if (!BindTexture(texture.get())) return;
    if (name != 0) {
        // GL keeps sampler state with the texture, so after a switch the stage takes over what
        // this texture last had. ApplyStageSampler then sends only what differs: if the texture
        // was last drawn linear and the stage asks for point sampling, only the filters are sent.
        stage.appliedMin = texture->GetMinFilter();
        stage.appliedMag = texture->GetMagFilter();
        stage.appliedWrapS = texture->GetWrapS();
        stage.appliedWrapT = texture->GetWrapT();
        ApplyStageSampler();
    }
}

void GlRenderer::UnbindTextures(uint8_t firstStage) {
    const int current = mCurrentStage;
    for (int s = firstStage; s < mStageCount; ++s) {
        if (mStages[s].name == 0) continue;
        SelectTextureUnit(s);
        BindTextureName(0);
        mStages[s].texture.reset();
    }
    // Callers find the same current stage as before; the unit is switched back only if the loop
    // moved it.
    if (mCurrentStage != current) SelectTextureUnit(current);
}

bool GlRenderer::BindTexture(GlTexture* texture) {
    if (!BindTextureName(texture ? texture->GetName() : 0)) return false;
    boost::shared_ptr<GlTexture> keep;
    if (texture) keep = texture->GetSelf();
    // The swap leaves the stage's former texture in keep, which lets go of it on return. If that
    // was the last reference, the texture dies after GL has already moved to the new binding.
    mStages[mCurrentStage].texture.swap(keep);
    return true;
}

bool GlRenderer::BindTextureName(unsigned name) {
    if (!mContextReady) return false;
    // Empties all waiting errors, so that the check after the call tells about this binding only.
    // On failure the cached name stays as it was.
    while (Dev().GetError() != GL_NO_ERROR) {
    }
    Dev().BindTexture(GL_TEXTURE_2D, name);
    if (Dev().GetError() != GL_NO_ERROR) return false;
    Stage& stage = mStages[mCurrentStage];
    stage.name = name;
    const bool enable = name != 0;
    if (enable != stage.textureEnabled) {
        if (enable)
            Dev().Enable(GL_TEXTURE_2D);
        else
            Dev().Disable(GL_TEXTURE_2D);
        stage.textureEnabled = enable;
    }
    return true;
}

// GL changes the texture bound on the current unit, so any other texture is refused. The stage's
// requested filters are not touched: the next ApplyStageSampler puts them back if they differ.
// Both values index kFilterTable and must lie between 0 and 2.
bool GlRenderer::SetTextureFilters(GlTexture* texture, int minFilter, int magFilter) {
    Stage& stage = mStages[mCurrentStage];
    if (texture == nullptr || texture->GetName() == 0 || texture->GetName() != stage.name) return false;
    stage.appliedMin = minFilter;
    stage.appliedMag = magFilter;
    Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kFilterTable[minFilter]);
    Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, kFilterTable[magFilter]);
    texture->RecordFilters(minFilter, magFilter);
    return true;
}

// Follows the same rule as SetTextureFilters: the texture must be bound on the current stage. Both
// values index kWrapTable and must be 0 or 1.
bool GlRenderer::SetTextureWrap(GlTexture* texture, int wrapS, int wrapT) {
    Stage& stage = mStages[mCurrentStage];
    if (texture == nullptr || texture->GetName() == 0 || texture->GetName() != stage.name) return false;
    stage.appliedWrapS = wrapS;
    stage.appliedWrapT = wrapT;
    Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kWrapTable[wrapS]);
    Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kWrapTable[wrapT]);
    texture->RecordWrap(wrapS, wrapT);
    return true;
}

void GlRenderer::ApplyStageSampler() {
    Stage& stage = mStages[mCurrentStage];
    GlTexture* texture = stage.texture.get();
    if (texture == nullptr || stage.name == 0) return;
    // Forcing linear filters overwrites the stage's request, so it also holds for textures bound
    // there later. Both sides must be above 4 texels: a 256 by 4 strip or the single white texel
    // keeps the filters asked for.
    if (mForceLinear && texture->GetWidth() > 4 && texture->GetHeight() > 4) {
        stage.requestedMin = kFilterLinear;
        stage.requestedMag = kFilterLinear;
    }
    if (stage.requestedMin != stage.appliedMin || stage.requestedMag != stage.appliedMag) {
        stage.appliedMin = stage.requestedMin;
        stage.appliedMag = stage.requestedMag;
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kFilterTable[stage.appliedMin]);
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, kFilterTable[stage.appliedMag]);
    }
    if (stage.requestedWrapS != stage.appliedWrapS || stage.requestedWrapT != stage.appliedWrapT) {
        stage.appliedWrapS = stage.requestedWrapS;
        stage.appliedWrapT = stage.requestedWrapT;
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kWrapTable[stage.appliedWrapS]);
        Dev().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kWrapTable[stage.appliedWrapT]);
    }
    // Stored on the texture as well, because SetTexture reads these values when the texture is
    // bound again.
    texture->RecordFilters(stage.appliedMin, stage.appliedMag);
    texture->RecordWrap(stage.appliedWrapS, stage.appliedWrapT);
}

// ---- Matrices and viewport ----

void GlRenderer::SetOrientation(int quarterTurns) {
    // The remainder keeps the sign in C++: 5 becomes 1, but -1 stays -1. A negative remainder
    // leaves the matrix as it was.
    mOrientationTurns = quarterTurns % 4;
    if (mOrientationTurns < 0) return;
    RebuildOrientation();
    if (!mTarget) {
        mOrientationInUse = mOrientation;
        if (mContextReady) LoadModelView();
    }
}

// Points are multiplied as rows, with the shift in row 3 of the matrix. In an 800 by 600 viewport
// one quarter turn takes (100, 50) to (50, 500). The shift depends on the viewport size, so a new
// size calls for a rebuild.
void GlRenderer::RebuildOrientation() {
    if (mOrientationTurns < 0) return;
    const float w = static_cast<float>(mViewportWidth), h = static_cast<float>(mViewportHeight);
    Matrix4x4 m;
    switch (mOrientationTurns) {
        case 1:  // (x, y) -> (y, H - x)
            m.m[0][0] = 0.0f, m.m[0][1] = -1.0f, m.m[1][0] = 1.0f, m.m[1][1] = 0.0f, m.m[3][1] = h;
            break;
        case 2:  // (x, y) -> (W - x, H - y)
            m.m[0][0] = -1.0f, m.m[1][1] = -1.0f, m.m[3][0] = w, m.m[3][1] = h;
            break;
        case 3:  // (x, y) -> (W - y, x)
            m.m[0][0] = 0.0f, m.m[0][1] = 1.0f, m.m[1][0] = -1.0f, m.m[1][1] = 0.0f, m.m[3][0] = w;
            break;
        default:
            break;
    }
    mOrientation = m;
}

void GlRenderer::SetViewport(int x, int y, int w, int h) {
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = w;
    mViewportHeight = h;
    if (!mContextReady) return;
    Dev().Viewport(x, y, w, h);
    SetOrthoSize(static_cast<float>(w), static_cast<float>(h));
    RebuildOrientation();
    // While a render target is set, the rebuilt matrix only waits in mOrientation; SetRenderTarget
    // takes it up on the way back to the window.
    if (!mTarget) mOrientationInUse = mOrientation;
    LoadModelView();
    SetProjectionMatrix(&mOrtho);
}

void GlRenderer::LoadModelView() {
    // Points go through world first, then view, then orientation. Changing the order would turn
    // the picture before it is placed.
    mModelView = mWorld * mView * mOrientationInUse;
    if (!mContextReady) return;
    Dev().LoadIdentity();
    // GL looks along negative z, so depth is mirrored. Being sent before the matrix, the scale
    // acts on the vertices after it. Both calls rely on the model-view stack being current.
    Dev().Scalef(1.0f, 1.0f, -1.0f);
    Dev().MultMatrixf(mModelView);
}

void GlRenderer::SetViewMatrix(const Matrix4x4* m) {
    if (m == nullptr) return;
    mView = *m;
    LoadModelView();
}

void GlRenderer::SetWorldMatrix(const Matrix4x4* m) {
    if (m == nullptr) return;
    mWorld = *m;
    LoadModelView();
}

void GlRenderer::SetProjectionMatrix(const Matrix4x4* m) {
    RendererCommon::SetProjectionMatrix(m);
    if (m == nullptr || !mContextReady) return;
    // The model-view stack is the one left current everywhere else.
    Dev().MatrixMode(GL_PROJECTION);
    Dev().LoadMatrixf(mProjection);
    Dev().MatrixMode(GL_MODELVIEW);
}

bool GlRenderer::SetRenderTarget(Image* target) {
    // Targets change only between frames: BeginFrame binds the framebuffer of mTarget and EndFrame
    // has to unbind the same one.
    if (mFrameOpen) return false;
    FlushPending();
    boost::shared_ptr<GlImage> image;
    if (target != nullptr) {
        GlImage* glImage = dynamic_cast<GlImage*>(target);
        // The new target is checked before anything is changed, so a refused image leaves the old
        // target in place.
        if (glImage == nullptr || !glImage->IsRenderTarget()) return false;
        image = glImage->GetSelf();
        if (!image) return false;
    }
    if (mTarget && mTarget->GetGlTexture()) mTarget->GetGlTexture()->SetInUseAsTarget(false);
    mTarget = image;
    if (mTarget) {
        const float w = static_cast<float>(mTarget->GetPixelWidth()), h = static_cast<float>(mTarget->GetPixelHeight());
        SetPerspective(45.0f, w, h);
        SetOrthoSize(w, h);
        mTarget->GetGlTexture()->SetInUseAsTarget(true);
        // Drawing into a target is not turned. The orientation applies when its picture is drawn
        // in the window, and would otherwise act twice.
        mOrientationInUse = Matrix4x4();
    } else {
        SetPerspective(45.0f, static_cast<float>(mViewportWidth), static_cast<float>(mViewportHeight));
        SetOrthoSize(static_cast<float>(mViewportWidth), static_cast<float>(mViewportHeight));
        mOrientationInUse = mOrientation;
    }
    LoadModelView();
    // Passes a copy, so the argument does not point at the member that the call sets.
    const Matrix4x4 projection = mProjection;
    SetProjectionMatrix(&projection);
    return true;
}

// ---- Objects ----

boost::shared_ptr<Image> GlRenderer::CreateImage() {
    boost::shared_ptr<GlImage> image(new GlImage(weak_from_this()));
    // The image needs a weak reference to itself, which can be given only once a shared pointer
    // owns it. SetRenderTarget refuses an image without one.
    image->SetSelf(image);
    return image;
}

boost::shared_ptr<Combiner> GlRenderer::CreateCombiner() {
    return boost::shared_ptr<Combiner>(new GlCombiner(weak_from_this()));
}

boost::shared_ptr<ImageTexture> GlRenderer::CreateTexture() {
    boost::shared_ptr<GlTexture> texture(new GlTexture(weak_from_this()));
    // BindTexture uses this self reference to keep a bound texture alive on its stage.
    texture->SetSelf(texture);
    return texture;
}

// Repeats the stage choice of GlCombiner::Apply: two stages when the first material is a ready
// image, otherwise one, also for a null combiner.
int GlRenderer::GetCombinerStageCount(Combiner* combiner) {
    Image* first = combiner ? dynamic_cast<Image*>(combiner->GetFirst()) : nullptr;
    return (first != nullptr && first->IsReady() ? 1 : 0) + 1;
}

// ---- Texture queue ----

void GlRenderer::QueueTextureUpload(const boost::shared_ptr<GlTexture>& texture) {
    if (!texture) return;
    ScopedLock lock(mLock);
    // The queue holds only a weak reference, so waiting does not keep a texture alive. The raw
    // pointer serves for comparison in CancelTextureUpload and is not followed.
    mUploadQueue.push_back(PendingUpload{texture.get(), texture});
}

void GlRenderer::NoteUpload(GlTexture& texture, bool pixelsHeld) {
    ScopedLock lock(mLock);
    // Counts four bytes a pixel whatever the stored format, so a 1024 by 1024 texture counts as
    // 4,194,304. ProcessPendingTextures measures its budget by this sum.
    mBytesSinceShown += static_cast<size_t>(texture.GetWidth()) * static_cast<size_t>(texture.GetHeight()) * 4;
    if (pixelsHeld) mHeldPixels.push_back(HeldPixels{texture.GetSelf(), mFramesShown});
}

void GlRenderer::CancelTextureUpload(const GlTexture* texture) {
    ScopedLock lock(mLock);
    mUploadQueue.erase(std::remove_if(mUploadQueue.begin(), mUploadQueue.end(),
                                      [texture](const PendingUpload& entry) {
                                          // Entries whose texture has died are cleared out in the
                                          // same pass.
                                          return entry.raw == texture || entry.texture.expired();
                                      }),
                       mUploadQueue.end());
}

void GlRenderer::ReleaseTextureName(unsigned& name) {
    if (name == 0) return;
    ScopedLock lock(mLock);
    std::vector<unsigned> names(1, name);
    // The caller's name is cleared on every path, so it cannot be deleted twice. A thread without
    // the context leaves the deletion to ProcessPendingTextures, which runs at a frame's end.
    name = 0;
    // With no context the name went with the one that made it.
    if (!mContextReady) return;
    if (HasCurrentContext())
        DeleteNames(names);
    else
        mDeferredDeletions.push_back(names[0]);
}

// Needs the context and empties the list it is given. Stages that had one of the names bound
// forget it; if GL gave the number out again, SetTexture would otherwise take the new texture for
// the one already bound.
void GlRenderer::DeleteNames(std::vector<unsigned>& names) {
    if (names.empty()) return;
    Dev().DeleteTextures(static_cast<int>(names.size()), names.data());
    // GL unbinds a deleted texture; the name may be handed out again.
    for (Stage& stage : mStages)
        if (std::find(names.begin(), names.end(), stage.name) != names.end()) stage.name = 0;
    names.clear();
}

void GlRenderer::ProcessPendingTextures(bool shown) {
    ScopedLock lock(mLock);
    std::vector<unsigned> names;
    names.swap(mDeferredDeletions);
    // Waiting deletions are carried out after target passes too; only the uploads and held pixels
    // below depend on a shown frame.
    DeleteNames(names);
    if (!shown) return;
    // A frame that sent everything a start-up or a group load queued would come
    // late (the first menu frame waited for every picture loaded, not only those
    // it draws); what a frame draws is uploaded as it is drawn, the rest a
    // little each frame.
    size_t taken = 0;
    // The budget is tested before each upload, so the last one may go past it and a texture larger
    // than the whole budget still gets its turn. Dead and already uploaded entries are passed over
    // at no cost.
    for (; taken < mUploadQueue.size() && mBytesSinceShown < kUploadBytesPerFrame; ++taken) {
        const boost::shared_ptr<GlTexture> texture = mUploadQueue[taken].texture.lock();
        if (!texture || texture->HasDeviceTexture()) continue;
        texture->Upload();
    }
    // An entry leaves the queue whether or not its upload worked; GetImageTexture tries again when
    // the picture is drawn.
    mUploadQueue.erase(mUploadQueue.begin(), mUploadQueue.begin() + static_cast<std::ptrdiff_t>(taken));
    mBytesSinceShown = 0;
    // Pixels uploaded before the previous shown frame are let go; those of the
    // frame just shown (a large page it drew) wait one more frame.
    std::vector<boost::shared_ptr<GlTexture>> drop;
    auto kept = std::remove_if(mHeldPixels.begin(), mHeldPixels.end(), [&](const HeldPixels& held) {
        // Pixels noted while mFramesShown was 10 are kept when that frame ends and the count is
        // 11, since 10 >= 10. One shown frame later the count is 12 and they are let go.
        if (held.shownBefore >= mFramesShown - 1) return false;
        if (const boost::shared_ptr<GlTexture> texture = held.texture.lock()) drop.push_back(texture);
        return true;
    });
    mHeldPixels.erase(kept, mHeldPixels.end());
    // Done after the list has been cleaned up, so no loop over mHeldPixels is running while the
    // textures do their work.
    for (const boost::shared_ptr<GlTexture>& texture : drop) texture->DropUploadedPixels();
}

// ---- Device draws ----

void GlRenderer::BuildQuad(BatchVertex* b, float x, float y, float w, float h, uint32_t color,
                           const TexCoordQuad& c) const {
    // Two triangles from corners 0, 1, 3 and 1, 2, 3, counted clockwise from the top left with y
    // downwards. For x 10, y 20, w 4, h 2 they are (10,20), (14,20), (10,22) and (14,20), (14,22),
    // (10,22). DrawTrianglesDirect writes snapped positions in the same order, so the two must
    // change together.
    const float px[6] = {x, x + w, x, x + w, x + w, x};
    const float py[6] = {y, y, y + h, y, y + h, y + h};
    static const int kCorner[6] = {0, 1, 3, 1, 2, 3};
    const uint32_t glColor = ToGlByteOrder(color);
    for (int i = 0; i < 6; ++i) {
        b[i].x = px[i];
        b[i].y = py[i];
        b[i].z = 0.0f;
        b[i].u = c.mCorners[kCorner[i]].x;
        b[i].v = c.mCorners[kCorner[i]].y;
        b[i].mColor = color;
        b[i].mGlColor = glColor;
    }
}

void GlRenderer::BuildQuadTransformed(BatchVertex* b, const Matrix3x3& m, float w, float h, uint32_t color,
                                      const TexCoordQuad& c) const {
    // The quad is built around the origin, so the matrix turns and scales it about its centre, and
    // its shift says where the centre goes.
    BuildQuad(b, -w / 2.0f, -h / 2.0f, w, h, color, c);
    for (int i = 0; i < 6; ++i) {
        const KelmVector2 p = m.TransformPoint(KelmVector2(b[i].x, b[i].y));
        b[i].x = p.x;
        b[i].y = p.y;
    }
}

void GlRenderer::FillRectImpl(float x, float y, float w, float h, uint32_t color) {
    // Snapping is for single images. Left over from an earlier one, it would move this rectangle
    // to that image's place, as both have six vertices.
    mSnapActive = false;
    BuildQuad(mQuadBuffer, x, y, w, h, color, mDefaultTexCoords);
    DrawTriangles(mQuadBuffer, 6);
}

void GlRenderer::FillRectTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color) {
    mSnapActive = false;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, mDefaultTexCoords);
    DrawTriangles(mQuadBuffer, 6);
}

void GlRenderer::DrawImageImpl(Image* image, float x, float y, float w, float h, uint32_t color,
                               const TexCoordQuad* corners) {
    // Only prepares the snapped rectangle; the quad is still built from the unsnapped values,
    // which clipping and plain scaling work on.
    ComputeSnap(image, x, y, w, h);
    BuildQuad(mQuadBuffer, x, y, w, h, color, *corners);
    DrawTriangles(mQuadBuffer, 6);
}

void GlRenderer::DrawImageTransformedImpl(Image* image, const Matrix3x3* m, float w, float h, uint32_t color,
                                          const TexCoordQuad* corners) {
    ComputeSnapTransformed(image, *m, w, h);
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, *corners);
    DrawTriangles(mQuadBuffer, 6);
}

// Up to 191 sprites per batch: the counter starts at 6 and a batch is drawn when
// it reaches the capacity.
void GlRenderer::DrawSpritesImpl(const TexCoordQuad* corners, const SpriteQuad* items, int count) {
    // A batch holding a single sprite has six vertices and would be taken for a snapped image if
    // this stayed on.
    mSnapActive = false;
    BatchVertex* batch = mBatchBuffer.data();
    int counter = 6, filled = 0;
    for (int i = 0; i < count; ++i) {
        const SpriteQuad& s = items[i];
        // The sprite's own coordinates are mapped into the given corners, so a part of a picture
        // is found correctly inside an atlas page.
        BuildQuadTransformed(batch + filled * 6, s.mMatrix, s.mWidth, s.mHeight, s.mColor,
                             MapTexCoords(*corners, s.mU, s.mV, s.mUWidth, s.mVHeight));
        ++filled;
        counter += 6;
        if (counter >= kBatchCapacity) {
            DrawTriangles(batch, filled * 6);
            filled = 0;
            counter = 6;
        }
    }
    // Sends the last, partly filled batch. After a batch that came out exactly full there is
    // nothing left and no call is made.
    if (filled > 0 || count == 0) DrawTriangles(batch, filled * 6);
}

void GlRenderer::DrawSpriteRectsImpl(const TexCoordQuad* corners, const SpriteRect* items, int count) {
    mSnapActive = false;
    BatchVertex* batch = mBatchBuffer.data();
    int counter = 6, filled = 0;
    for (int i = 0; i < count; ++i) {
        const SpriteRect& s = items[i];
        // Placed by its top left corner and without a matrix, unlike the sprites in
        // DrawSpritesImpl; the batching is the same.
        BuildQuad(batch + filled * 6, s.mX, s.mY, s.mWidth, s.mHeight, s.mColor,
                  MapTexCoords(*corners, s.mU, s.mV, s.mUWidth, s.mVHeight));
        ++filled;
        counter += 6;
        if (counter >= kBatchCapacity) {
            DrawTriangles(batch, filled * 6);
            filled = 0;
            counter = 6;
        }
    }
    if (filled > 0 || count == 0) DrawTriangles(batch, filled * 6);
}

void GlRenderer::DrawCombinerImpl(float x, float y, float w, float h, uint32_t color, const TexCoordQuad* corners,
                                  int stageCount) {
    mSnapActive = false;
    BuildQuad(mQuadBuffer, x, y, w, h, color, *corners);
    // Drawn at once and not added to the pending list, because the flush sets up coordinates for
    // the first stage only.
    DrawCombinerQuad(mQuadBuffer, stageCount);
}

void GlRenderer::DrawCombinerTransformedImpl(const Matrix3x3* m, float w, float h, uint32_t color,
                                             const TexCoordQuad* corners, int stageCount) {
    mSnapActive = false;
    BuildQuadTransformed(mQuadBuffer, *m, w, h, color, *corners);
    DrawCombinerQuad(mQuadBuffer, stageCount);
}

void GlRenderer::DrawTriangles(BatchVertex* vertices, int count) {
    if (!mClipping) {
        DrawTrianglesDirect(vertices, count);
        return;
    }
    if (count % 3 != 0) return;
    // When ClipTriangles returns true, snapping is dropped: the snapped rectangle would replace
    // the clipped shape if that also had six vertices.
    if (ClipTriangles(vertices, count / 3, mClipResult)) mSnapActive = false;
    if (!mClipResult.empty()) DrawTrianglesDirect(mClipResult.data(), static_cast<int>(mClipResult.size()));
}

void GlRenderer::EnableVertexArrays() {
    if (!mVertexArray) {
        Dev().EnableClientState(GL_VERTEX_ARRAY);
        mVertexArray = true;
    }
    if (!mColorArray) {
        Dev().EnableClientState(GL_COLOR_ARRAY);
        mColorArray = true;
    }
}

void GlRenderer::SetVertexPointer(int size, int stride, const void* pointer) {
    // GL reads the vertices from this memory when it draws, so new contents at the same address
    // need no new call. When mPending grows and moves, the address differs and is sent.
    if (pointer == mVertexPointer && stride == mVertexStride && size == mVertexSize) return;
    mVertexPointer = pointer;
    mVertexStride = stride;
    mVertexSize = size;
    Dev().VertexPointer(size, GL_FLOAT, stride, pointer);
}

void GlRenderer::SetColorPointer(int stride, const void* pointer) {
    if (pointer == mColorPointer && stride == mColorStride) return;
    mColorPointer = pointer;
    mColorStride = stride;
    Dev().ColorPointer(4, GL_UNSIGNED_BYTE, stride, pointer);
}

void GlRenderer::SetTexCoordArray(int stage, const void* pointer, int stride) {
    if (stage < 0 || stage >= mStageCount) return;
    Stage& s = mStages[stage];
    if (s.texCoordArray && s.texCoordPointer == pointer && s.texCoordStride == stride) return;
    // The enable and pointer calls below act on the current client unit, so it has to be moved to
    // this stage first.
    if (mClientStage != stage) {
        Dev().ClientActiveTexture(GL_TEXTURE0 + stage);
        mClientStage = stage;
    }
    if (!s.texCoordArray) {
        Dev().EnableClientState(GL_TEXTURE_COORD_ARRAY);
        s.texCoordArray = true;
    }
    if (s.texCoordPointer != pointer || s.texCoordStride != stride) {
        s.texCoordPointer = pointer;
        s.texCoordStride = stride;
        Dev().TexCoordPointer(2, GL_FLOAT, stride, pointer);
    }
}

// GL reads every enabled array for as many vertices as a draw has, so arrays of
// stages the draw does not use are switched off.
void GlRenderer::DisableTexCoordArrays(int firstStage) {
    for (int s = firstStage; s < mStageCount; ++s) {
        if (!mStages[s].texCoordArray) continue;
        if (mClientStage != s) {
            Dev().ClientActiveTexture(GL_TEXTURE0 + s);
            mClientStage = s;
        }
        Dev().DisableClientState(GL_TEXTURE_COORD_ARRAY);
        mStages[s].texCoordArray = false;
    }
}

// Triangles join the pending list; the list goes to the device in one call when
// anything else is sent (a texture, blend or array change, a query, the frame's
// end), so consecutive pictures of one texture cost one draw.
void GlRenderer::DrawTrianglesDirect(BatchVertex* v, int count) {
    // The vertices are copied, so the caller may reuse its buffer straight away. That is why all
    // single quads can share mQuadBuffer.
    if (!mContextReady || count <= 0) return;
    // Flushing first keeps a draw within kPendingLimit unless one call alone brings more than
    // that.
    if (mPendingCount + count > kPendingLimit) FlushPending();
    // Grows to at least twice the size, so copying the list stays rare. The write position is
    // taken afterwards, because growing may move the memory.
    if (mPending.size() < static_cast<size_t>(mPendingCount + count))
        mPending.resize(std::max(mPending.size() * 2, static_cast<size_t>(mPendingCount + count)));
    BatchVertex* out = mPending.data() + mPendingCount;
    std::copy(v, v + count, out);
    // The snapped corners already include the draw scale, so this replaces the scaling below. Only
    // positions change; colours and texture coordinates stay as copied.
    if (mSnapActive && count == 6) {
        const float px[6] = {mSnapX, mSnapX + mSnapW, mSnapX, mSnapX + mSnapW, mSnapX + mSnapW, mSnapX};
        const float py[6] = {mSnapY, mSnapY, mSnapY + mSnapH, mSnapY, mSnapY + mSnapH, mSnapY + mSnapH};
        for (int i = 0; i < 6; ++i) {
            out[i].x = px[i];
            out[i].y = py[i];
        }
    } else if (mScaled) {
        for (int i = 0; i < count; ++i) {
            out[i].x *= mDrawScale.x;
            out[i].y *= mDrawScale.y;
        }
    }
    mPendingCount += count;
}

void GlRenderer::FlushPending() {
    if (mPendingCount == 0) return;
    // Emptied first: the array setters below reach the device through Dev().
    const int count = mPendingCount;
    mPendingCount = 0;
    // Without a context the collected triangles are simply dropped.
    if (!mContextReady) return;
    EnableVertexArrays();
    // Pending triangles use one texture, so only the first stage keeps a coordinate array.
    DisableTexCoordArrays(1);
    BatchVertex* v = mPending.data();
    SetColorPointer(sizeof(BatchVertex), &v[0].mGlColor);
    SetVertexPointer(2, sizeof(BatchVertex), &v[0].x);
    SetTexCoordArray(0, &v[0].u, sizeof(BatchVertex));
    mGl.DrawArrays(GL_TRIANGLES, 0, count);
    CountDrawCall();
}

void GlRenderer::DrawCombinerQuad(BatchVertex* quad, int stages) {
    if (!mContextReady) return;
    // Triangles collected earlier go out first, which keeps the drawing order.
    FlushPending();
    EnableVertexArrays();
    DisableTexCoordArrays(stages);
    if (mScaled) {
        for (int i = 0; i < 6; ++i) {
            quad[i].x *= mDrawScale.x;
            quad[i].y *= mDrawScale.y;
        }
    }
    SetColorPointer(sizeof(BatchVertex), &quad[0].mGlColor);
    SetVertexPointer(2, sizeof(BatchVertex), &quad[0].x);
    // All stages read the same coordinates, those of the first material.
    for (int s = 0; s < stages; ++s) SetTexCoordArray(s, &quad[0].u, sizeof(BatchVertex));
    mGl.DrawArrays(GL_TRIANGLES, 0, 6);
    CountDrawCall();
    // The later stages belong to this draw only.
    UnbindTextures(1);
}

void GlRenderer::DrawLines2D(LineVertex* v, int count) {
    if (!mContextReady || v == nullptr || count <= 0) return;
    FlushPending();
    mSnapActive = false;
    Use2DProjection();
    // Without textures the lines take their vertex colours alone.
    UnbindTextures(0);
    DisableTexCoordArrays(0);
    EnableVertexArrays();
    if (mScaled) {
        for (int i = 0; i < count; ++i) {
            // Scales the caller's vertices in place, so the same array cannot be passed twice:
            // with a scale of 2, (10, 5) becomes (20, 10) and on a second call (40, 20).
            v[i].x *= mDrawScale.x;
            v[i].y *= mDrawScale.y;
        }
    }
    SetColorPointer(sizeof(LineVertex), &v[0].mGlColor);
    SetVertexPointer(2, sizeof(LineVertex), &v[0].x);
    mGl.DrawArrays(GL_LINES, 0, count);
    CountDrawCall();
}

void GlRenderer::DrawLines3D(LineVertex* v, int count) {
    if (!mContextReady || v == nullptr || count <= 0) return;
    FlushPending();
    // Three-dimensional lines are placed by the matrices, so the 2D draw scale is not applied to
    // them.
    Use3DProjection();
    UnbindTextures(0);
    DisableTexCoordArrays(0);
    EnableVertexArrays();
    SetColorPointer(sizeof(LineVertex), &v[0].mGlColor);
    SetVertexPointer(3, sizeof(LineVertex), &v[0].x);
    mGl.DrawArrays(GL_LINES, 0, count);
    CountDrawCall();
}

// ---- Pixel snapping ----

void GlRenderer::SnapToCel(Image* image) {
    int columns = 1, rows = 1;
    if (image != nullptr) {
        if (const ImageRecord* record = image->GetResourceRecord()) {
            columns = std::max(1, record->mCols);
            rows = std::max(1, record->mRows);
        }
    }
    // The size of one cel: 256 pixels in 4 columns give 64. A scaled width of 63.4 lies within 0.9
    // of that and becomes 64, so texels fall on whole pixels; 62 is too far off and stays.
    const int celWidth = image ? static_cast<int>(image->GetWidth()) / columns : 0;
    const int celHeight = image ? static_cast<int>(image->GetHeight()) / rows : 0;
    if (std::fabs(mSnapW - static_cast<float>(celWidth)) < 0.9f) mSnapW = static_cast<float>(celWidth);
    if (std::fabs(mSnapH - static_cast<float>(celHeight)) < 0.9f) mSnapH = static_cast<float>(celHeight);
}

void GlRenderer::ComputeSnap(Image* image, float x, float y, float w, float h) {
    // Without a draw scale the positions are left exactly as the caller gave them, even if
    // snapping was asked for.
    mSnapActive = mSnapRequested && mScaled;
    if (!mSnapActive) return;
    // Adding a half and cutting off the fraction rounds to the nearest pixel for positions from
    // zero up: 10.3 at a scale of 1.5 is 15.45 and becomes 15.
    mSnapX = static_cast<float>(static_cast<int>(x * mDrawScale.x + 0.5f));
    mSnapY = static_cast<float>(static_cast<int>(y * mDrawScale.y + 0.5f));
    mSnapW = w * mDrawScale.x;
    mSnapH = h * mDrawScale.y;
    SnapToCel(image);
}

void GlRenderer::ComputeSnapTransformed(Image* image, const Matrix3x3& m, float w, float h) {
    // The snapped rectangle has upright sides, so a matrix that turns or scales cannot use it.
    mSnapActive = mSnapRequested && mScaled && IsTranslationOnly(m);
    if (!mSnapActive) return;
    const float px = m.m[2][0] * mDrawScale.x, py = m.m[2][1] * mDrawScale.y;
    mSnapW = w * mDrawScale.x;
    mSnapH = h * mDrawScale.y;
    SnapToCel(image);
    // Worked out after SnapToCel, because the corner depends on the final size: a centre at 100
    // and a width snapped from 63.4 to 64 give 100 - 32 + 0.5 = 68.5, cut to 68.
    mSnapX = static_cast<float>(static_cast<int>(px - mSnapW / 2.0f + 0.5f));
    mSnapY = static_cast<float>(static_cast<int>(py - mSnapH / 2.0f + 0.5f));
}

}  // namespace Kelm
