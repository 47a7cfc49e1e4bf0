/*
 * Makes the Direct3D 9 renderer once d3d9.dll has loaded, else returns an empty pointer.
 */
#include "engine/platform/win/RendererFactory.h"

#include "engine/renderers/d3d9/D3D9Renderer.h"

namespace Kelm {

boost::shared_ptr<Renderer> CreateRendererD3D9() {
    if (LoadRendererLibrary("d3d9.dll") == nullptr) return boost::shared_ptr<Renderer>();
    return boost::shared_ptr<Renderer>(new D3D9Renderer());
}

}  // namespace Kelm
