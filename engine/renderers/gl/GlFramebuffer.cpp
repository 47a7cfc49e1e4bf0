/*
 * Owns one GL framebuffer name and an optional depth renderbuffer name, and keeps the renderer's
 * record of the bound framebuffer in step with GL. The operations reach GL through Usable, so a
 * dead renderer or a thread without the context shows up as a false result. Drawing into a texture
 * runs Create, Bind, Attach, the draws or ReadPixels, then Unbind; Attach and ReadPixels refuse to
 * work unless this object is the bound one. Destroy puts the object back into its unused state,
 * after which it can be created again.
 */
#include "engine/renderers/gl/GlFramebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/renderers/gl/GlRenderer.h"
#include "engine/renderers/gl/GlTexture.h"

namespace Kelm {

GlFramebuffer::~GlFramebuffer() { Destroy(); }

// The shared pointer handed back keeps the renderer alive until the calling method is done with
// it.
boost::shared_ptr<GlRenderer> GlFramebuffer::Usable() const {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    if (renderer && renderer->HasCurrentContext()) return renderer;
    return boost::shared_ptr<GlRenderer>();
}

bool GlFramebuffer::IsBound() const {
    boost::shared_ptr<GlRenderer> renderer = mRenderer.lock();
    return renderer && renderer->GetBoundFramebuffer() == this;
}

bool GlFramebuffer::Create(const boost::shared_ptr<GlRenderer>& renderer) {
    // Runs before mRenderer is replaced, so that names made earlier are deleted through the
    // renderer that made them.
    Destroy();
    mRenderer = renderer;
    if (!Usable()) return false;
    const GlFunctions& gl = renderer->Gl();
    // Takes away an error left by earlier calls, so that the check below speaks for
    // GenFramebuffersEXT.
    renderer->CheckError();
    gl.GenFramebuffersEXT(1, &mFramebuffer);
    return renderer->CheckError() && mFramebuffer != 0;
}

// The framebuffer has to be bound while storage is given to the depth buffer and it is attached;
// Bind binds both names. The depth size is stored only on success, and a failed step ends in
// Destroy, which also unbinds.
bool GlFramebuffer::CreateWithDepth(const boost::shared_ptr<GlRenderer>& renderer, int width, int height) {
    if (!Create(renderer)) return false;
    const GlFunctions& gl = renderer->Gl();
    gl.GenRenderbuffersEXT(1, &mDepth);
    if (renderer->CheckError() && Bind()) {
        gl.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
        gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, mDepth);
        if (renderer->CheckError()) {
            mDepthWidth = width;
            mDepthHeight = height;
            Unbind();
            return true;
        }
    }
    Destroy();
    return false;
}

bool GlFramebuffer::Bind() {
    boost::shared_ptr<GlRenderer> renderer = Usable();
    if (!renderer || renderer->GetBoundFramebuffer() == this) return false;
    const GlFunctions& gl = renderer->Gl();
    if (mFramebuffer != 0) {
        gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFramebuffer);
        if (!renderer->CheckError()) return false;
    }
    if (mDepth != 0) {
        gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, mDepth);
        if (!renderer->CheckError()) {
            gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            return false;
        }
    }
    renderer->SetBoundFramebuffer(this);
    return true;
}

bool GlFramebuffer::Unbind() {
    boost::shared_ptr<GlRenderer> renderer = Usable();
    if (!renderer || renderer->GetBoundFramebuffer() != this) return false;
    const GlFunctions& gl = renderer->Gl();
    if (mFramebuffer != 0) gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (mDepth != 0) gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    // The record is cleared only once GL has accepted the calls, so after a failure IsBound still
    // answers true.
    if (!renderer->CheckError()) return false;
    renderer->SetBoundFramebuffer(nullptr);
    return true;
}

bool GlFramebuffer::Attach(GlTexture* texture) {
    boost::shared_ptr<GlRenderer> renderer = Usable();
    if (!renderer || renderer->GetBoundFramebuffer() != this) return false;
    const GlFunctions& gl = renderer->Gl();
    if (texture == nullptr) {
        gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        renderer->BindTexture(nullptr);
        return true;
    }
    // A depth width of -1 means there is no depth buffer and any size will do. Otherwise both
    // attachments must have one size: with a 256 by 256 depth buffer, a 512 by 256 texture is
    // refused.
    if (mDepthWidth >= 0 && (mDepthWidth != texture->GetWidth() || mDepthHeight != texture->GetHeight()))
        return false;
    renderer->BindTexture(texture);
    gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture->GetName(), 0);
    const GLenum status = gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    // Leaves the current stage without a texture, so the attached one is not sampled while it is
    // drawn into. Callers lose whatever that stage had bound.
    renderer->BindTexture(nullptr);
    return renderer->CheckError() && status == GL_FRAMEBUFFER_COMPLETE_EXT;
}

bool GlFramebuffer::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    boost::shared_ptr<GlRenderer> renderer = Usable();
    if (!renderer || renderer->GetBoundFramebuffer() != this || out == nullptr) return false;
    renderer->Gl().ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return renderer->CheckError();
}

void GlFramebuffer::Destroy() {
    boost::shared_ptr<GlRenderer> renderer = Usable();
    if (renderer) {
        if (renderer->GetBoundFramebuffer() == this) Unbind();
        const GlFunctions& gl = renderer->Gl();
        if (mFramebuffer != 0) gl.DeleteFramebuffersEXT(1, &mFramebuffer);
        if (mDepth != 0) gl.DeleteRenderbuffersEXT(1, &mDepth);
    } else if (boost::shared_ptr<GlRenderer> owner = mRenderer.lock()) {
        // Without the context the GL objects go with it; the record must not linger.
        if (owner->GetBoundFramebuffer() == this) owner->SetBoundFramebuffer(nullptr);
    }
    // Reset on every path, so a second Destroy finds no names to delete.
    mFramebuffer = 0;
    mDepth = 0;
    mDepthWidth = -1;
    mDepthHeight = -1;
}

}  // namespace Kelm
