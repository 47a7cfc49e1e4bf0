#pragma once
// The Windows build's renderer factories. Each Direct3D factory loads its library
// (freeing whatever an earlier attempt kept) and makes its renderer, or gives an
// empty pointer when the library does not load; the automatic choice tries
// Direct3D 9, then Direct3D 8, then takes the null renderer. Neither <d3d9.h> nor
// <d3d8.h> is included, so one program can make both renderers.
#include <boost/shared_ptr.hpp>

#include "engine/renderers/d3d/RendererLibrary.h"

namespace Kelm {

class Renderer;

boost::shared_ptr<Renderer> CreateRendererD3D9();
boost::shared_ptr<Renderer> CreateRendererD3D8();
// Never empty, never OpenGL.
boost::shared_ptr<Renderer> CreateRendererAuto();

}  // namespace Kelm
