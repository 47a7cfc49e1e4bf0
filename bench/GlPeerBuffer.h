#pragma once
// What the plain-GL peers of the drawing benchmarks share: one vertex buffer
// object with the entry points it needs (the renderer uses none of them), the
// peer's vertex, and the vertex arrays pointed into that buffer.
//
// The entry points belong to the context current when the buffer is made: make
// it after the context and let it go before the context goes. Letting go
// forgets the entry points too, so a later context loads its own.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstdint>

#include "engine/renderers/gl/GlFunctions.h"

namespace Kelm {
namespace bench {

// Position, texture coordinates, colour bytes.
struct PeerVertex {
    float x, y, u, v;
    uint32_t rgba;
};

struct GlPeerBuffer {
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    unsigned buffer = 0;

    // Loads the entry points of the current context and makes the buffer; false
    // when either is missing.
    bool Make() {
        Release();
        GenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
        DeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
        BindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
        BufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
        BufferSubData = reinterpret_cast<PFNGLBUFFERSUBDATAPROC>(SDL_GL_GetProcAddress("glBufferSubData"));
        if (!GenBuffers || !DeleteBuffers || !BindBuffer || !BufferData || !BufferSubData) return false;
        GenBuffers(1, &buffer);
        return buffer != 0;
    }

    void Release() {
        if (buffer != 0) DeleteBuffers(1, &buffer);
        *this = GlPeerBuffer();
    }

    // With the buffer bound: the vertex, colour and first texture coordinate
    // arrays pointed into it, laid out as PeerVertex.
    static void PointArrays(const GlFunctions& gl) {
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ClientActiveTexture(GL_TEXTURE0);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.VertexPointer(2, GL_FLOAT, sizeof(PeerVertex), reinterpret_cast<const void*>(0));
        gl.TexCoordPointer(2, GL_FLOAT, sizeof(PeerVertex), reinterpret_cast<const void*>(8));
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(PeerVertex), reinterpret_cast<const void*>(16));
    }
};

}  // namespace bench
}  // namespace Kelm
