/*
 * Fills the GlFunctions table by asking the platform's lookup for one name after another. Both
 * public functions clear the missing name, turn away a null lookup and run a Loader over their
 * part of the table. The Loader carries on past a failure but keeps the first name it could not
 * find, and the result is true only if that name stayed empty. After a false result some entries
 * may be null, so the table must not be used for drawing.
 */
#include "engine/renderers/gl/GlFunctions.h"

namespace Kelm {

namespace {

// Holds a reference to the caller's string and uses it as the success flag, so the string must be
// empty before the first lookup.
class Loader {
public:
    Loader(GlProcLoader loader, std::string& missing) : mLoader(loader), mMissing(missing) {}

    // The pointer type is deduced from the table member, so the cast follows the member's
    // signature. Nothing checks it against the name: each pair has to be right by hand.
    template <typename F>
    void operator()(F& function, const char* name, const char* fallback = nullptr) {
        function = reinterpret_cast<F>(mLoader(name));
        if (function == nullptr && fallback != nullptr) function = reinterpret_cast<F>(mLoader(fallback));
        // Reports the main name even when a fallback was tried. If glClear and glOrtho are both
        // absent, the result is "glClear".
        if (function == nullptr && mMissing.empty()) mMissing = name;
    }
    bool Ok() const { return mMissing.empty(); }

private:
    GlProcLoader mLoader;
    std::string& mMissing;
};

}  // namespace

bool LoadGlCoreFunctions(GlFunctions& gl, GlProcLoader loader, std::string& missing) {
    missing.clear();
    if (loader == nullptr) {
        // With no lookup at all, the first name of the list is reported as missing.
        missing = "glGetError";
        return false;
    }
    Loader load(loader, missing);
    load(gl.GetError, "glGetError");
    load(gl.GetString, "glGetString");
    load(gl.GetIntegerv, "glGetIntegerv");
    load(gl.PixelStorei, "glPixelStorei");
    load(gl.ClearColor, "glClearColor");
    load(gl.Clear, "glClear");
    load(gl.Viewport, "glViewport");
    load(gl.MatrixMode, "glMatrixMode");
    load(gl.LoadIdentity, "glLoadIdentity");
    load(gl.LoadMatrixf, "glLoadMatrixf");
    load(gl.MultMatrixf, "glMultMatrixf");
    load(gl.Scalef, "glScalef");
    load(gl.Ortho, "glOrtho");
    load(gl.Enable, "glEnable");
    load(gl.Disable, "glDisable");
    load(gl.BlendFunc, "glBlendFunc");
    load(gl.AlphaFunc, "glAlphaFunc");
    load(gl.PolygonMode, "glPolygonMode");
    load(gl.GenTextures, "glGenTextures");
    load(gl.DeleteTextures, "glDeleteTextures");
    load(gl.BindTexture, "glBindTexture");
    load(gl.TexImage2D, "glTexImage2D");
    load(gl.TexParameteri, "glTexParameteri");
    load(gl.TexEnvi, "glTexEnvi");
    load(gl.EnableClientState, "glEnableClientState");
    load(gl.DisableClientState, "glDisableClientState");
    load(gl.VertexPointer, "glVertexPointer");
    load(gl.ColorPointer, "glColorPointer");
    load(gl.TexCoordPointer, "glTexCoordPointer");
    load(gl.DrawArrays, "glDrawArrays");
    load(gl.ReadPixels, "glReadPixels");
    load(gl.Finish, "glFinish");
    return load.Ok();
}

// Separate from the core part so that a caller can use glGetString in between, to see whether the
// extensions exist before asking for their functions.
bool LoadGlExtensionFunctions(GlFunctions& gl, GlProcLoader loader, std::string& missing) {
    missing.clear();
    if (loader == nullptr) {
        missing = "glActiveTextureARB";
        return false;
    }
    Loader load(loader, missing);
    load(gl.ActiveTextureARB, "glActiveTextureARB");
    load(gl.ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
    load(gl.GenFramebuffersEXT, "glGenFramebuffersEXT");
    load(gl.GenRenderbuffersEXT, "glGenRenderbuffersEXT");
    load(gl.BindRenderbufferEXT, "glBindRenderbufferEXT");
    load(gl.RenderbufferStorageEXT, "glRenderbufferStorageEXT");
    load(gl.CheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    load(gl.BindFramebufferEXT, "glBindFramebufferEXT");
    load(gl.FramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    load(gl.FramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    load(gl.DeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    load(gl.DeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    load(gl.BlendColorEXT, "glBlendColorEXT");
    load(gl.CompressedTexImage2DARB, "glCompressedTexImage2DARB");
    load(gl.GetCompressedTexImage, "glGetCompressedTexImage");
    return load.Ok();
}

}  // namespace Kelm
