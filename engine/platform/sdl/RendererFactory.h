#pragma once
// The renderer choice at start-up: the renderer words of the command line, and the
// factories. OpenGL is the automatic choice; when it cannot start, the null
// renderer. The Direct3D words exist on Windows only and fall back to the
// automatic choice here.
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Renderer;

enum RendererChoice { kRendererAuto, kRendererNull, kRendererGl, kRendererDx9, kRendererDx8 };

// Scans the whole command line for "-null_renderer", "-gl", "-dx9" and "-dx8" as
// blank-separated words, compared whole and case-sensitively; the last one wins.
RendererChoice ParseRendererChoice(const std::string& commandLine);

// The OpenGL renderer; empty when there is none.
boost::shared_ptr<Renderer> CreateRendererGl();
// OpenGL, else the null renderer; never empty.
boost::shared_ptr<Renderer> CreateRendererAuto();
// The chosen renderer (constructed, not initialised); an unavailable explicit
// choice falls back to the automatic one. Never empty.
boost::shared_ptr<Renderer> CreateRenderer(RendererChoice choice);

}  // namespace Kelm
