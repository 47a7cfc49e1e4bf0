/*
 * Makes the Direct3D 8 renderer once d3d8.dll has loaded, else returns an empty pointer.
 */
#include "engine/platform/win/RendererFactory.h"

#include "engine/renderers/d3d8/D3D8Renderer.h"

namespace Kelm {

boost::shared_ptr<Renderer> CreateRendererD3D8() {
    if (LoadRendererLibrary("d3d8.dll") == nullptr) return boost::shared_ptr<Renderer>();
    return boost::shared_ptr<Renderer>(new D3D8Renderer());
}

}  // namespace Kelm
