#pragma once
// The OpenGL 2.1 compatibility-profile entry points the renderer uses, loaded at
// run time through the platform's lookup (SDL_GL_GetProcAddress), so that nothing
// links against a GL library and tests can count or replace single calls. Plain
// C types stand in for the GL typedefs, which only .cpp files include.
#include <string>

namespace Kelm {

struct GlFunctions {
    using Enum = unsigned int;
    using Uint = unsigned int;
    using Bitfield = unsigned int;

    // ---- OpenGL 1.1 ----
    Enum (*GetError)() = nullptr;
    const unsigned char* (*GetString)(Enum name) = nullptr;
    void (*GetIntegerv)(Enum name, int* values) = nullptr;
    void (*PixelStorei)(Enum name, int value) = nullptr;
    void (*ClearColor)(float r, float g, float b, float a) = nullptr;
    void (*Clear)(Bitfield mask) = nullptr;
    void (*Viewport)(int x, int y, int w, int h) = nullptr;
    void (*MatrixMode)(Enum mode) = nullptr;
    void (*LoadIdentity)() = nullptr;
    void (*LoadMatrixf)(const float* m) = nullptr;
    void (*MultMatrixf)(const float* m) = nullptr;
    void (*Scalef)(float x, float y, float z) = nullptr;
    void (*Ortho)(double l, double r, double b, double t, double n, double f) = nullptr;
    void (*Enable)(Enum cap) = nullptr;
    void (*Disable)(Enum cap) = nullptr;
    void (*BlendFunc)(Enum source, Enum destination) = nullptr;
    void (*AlphaFunc)(Enum func, float ref) = nullptr;
    void (*PolygonMode)(Enum face, Enum mode) = nullptr;
    void (*GenTextures)(int n, Uint* names) = nullptr;
    void (*DeleteTextures)(int n, const Uint* names) = nullptr;
    void (*BindTexture)(Enum target, Uint name) = nullptr;
    void (*TexImage2D)(Enum target, int level, int internalFormat, int w, int h, int border, Enum format, Enum type,
                       const void* pixels) = nullptr;
    void (*TexParameteri)(Enum target, Enum name, int value) = nullptr;
    void (*TexEnvi)(Enum target, Enum name, int value) = nullptr;
    void (*EnableClientState)(Enum array) = nullptr;
    void (*DisableClientState)(Enum array) = nullptr;
    void (*VertexPointer)(int size, Enum type, int stride, const void* pointer) = nullptr;
    void (*ColorPointer)(int size, Enum type, int stride, const void* pointer) = nullptr;
    void (*TexCoordPointer)(int size, Enum type, int stride, const void* pointer) = nullptr;
    void (*DrawArrays)(Enum mode, int first, int count) = nullptr;
    void (*ReadPixels)(int x, int y, int w, int h, Enum format, Enum type, void* pixels) = nullptr;
    void (*Finish)() = nullptr;

    // ---- Extensions (multitexture, framebuffer objects, blend colour, S3TC) ----
    void (*ActiveTextureARB)(Enum unit) = nullptr;
    void (*ClientActiveTexture)(Enum unit) = nullptr;
    void (*GenFramebuffersEXT)(int n, Uint* names) = nullptr;
    void (*GenRenderbuffersEXT)(int n, Uint* names) = nullptr;
    void (*BindRenderbufferEXT)(Enum target, Uint name) = nullptr;
    void (*RenderbufferStorageEXT)(Enum target, Enum format, int w, int h) = nullptr;
    Enum (*CheckFramebufferStatusEXT)(Enum target) = nullptr;
    void (*BindFramebufferEXT)(Enum target, Uint name) = nullptr;
    void (*FramebufferTexture2DEXT)(Enum target, Enum attachment, Enum texTarget, Uint texture, int level) = nullptr;
    void (*FramebufferRenderbufferEXT)(Enum target, Enum attachment, Enum rbTarget, Uint renderbuffer) = nullptr;
    void (*DeleteRenderbuffersEXT)(int n, const Uint* names) = nullptr;
    void (*DeleteFramebuffersEXT)(int n, const Uint* names) = nullptr;
    void (*BlendColorEXT)(float r, float g, float b, float a) = nullptr;
    void (*CompressedTexImage2DARB)(Enum target, int level, Enum format, int w, int h, int border, int size,
                                    const void* data) = nullptr;
    void (*GetCompressedTexImage)(Enum target, int level, void* data) = nullptr;
};

// Looks a GL entry point up by name; null when the driver has none.
using GlProcLoader = void* (*)(const char* name);

// Fills the OpenGL 1.1 part; false, with the first missing name, when one is missing.
bool LoadGlCoreFunctions(GlFunctions& gl, GlProcLoader loader, std::string& missing);
// Fills the extension part ("glClientActiveTextureARB" stands in for a missing
// "glClientActiveTexture"); false, with the first missing name, when one is missing.
bool LoadGlExtensionFunctions(GlFunctions& gl, GlProcLoader loader, std::string& missing);

}  // namespace Kelm
