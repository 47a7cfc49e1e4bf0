#pragma once
// A framebuffer object (GL_EXT_framebuffer_object) through which a texture is
// drawn into or read from, with an optional depth renderbuffer. Every operation
// fails when its renderer is gone or the calling thread has no GL context.
#include <cstdint>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {

class GlRenderer;
class GlTexture;

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    bool Create(const boost::shared_ptr<GlRenderer>& renderer);
    bool CreateWithDepth(const boost::shared_ptr<GlRenderer>& renderer, int width, int height);
    // False when it is the bound frame buffer already.
    bool Bind();
    // False unless it is the bound frame buffer.
    bool Unbind();
    // Attaches the texture as the colour buffer (none: nothing is attached); true
    // when the frame buffer is complete. Only while bound.
    bool Attach(GlTexture* texture);
    // glReadPixels in GL's order (rows from the bottom), bytes red, green, blue, alpha.
    bool ReadPixels(int x, int y, int w, int h, uint32_t* out);
    void Destroy();
    bool IsBound() const;
    unsigned GetName() const { return mFramebuffer; }

private:
    // The renderer, when it exists and this thread may call GL.
    boost::shared_ptr<GlRenderer> Usable() const;

    unsigned mFramebuffer = 0;
    unsigned mDepth = 0;
    boost::weak_ptr<GlRenderer> mRenderer;
    int mDepthWidth = -1;
    int mDepthHeight = -1;
};

}  // namespace Kelm
