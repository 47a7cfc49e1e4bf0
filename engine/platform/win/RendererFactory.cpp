#include "engine/platform/win/RendererFactory.h"

#include "engine/renderers/d3d9/D3D9Renderer.h"
#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {

boost::shared_ptr<Renderer> CreateRendererD3D9() {
    if (LoadRendererLibrary("d3d9.dll") == nullptr) return boost::shared_ptr<Renderer>();
    return boost::shared_ptr<Renderer>(new D3D9Renderer());
}

boost::shared_ptr<Renderer> CreateRendererD3D8() {
    // No Direct3D 8 renderer is built yet: the library is not even tried.
    return boost::shared_ptr<Renderer>();
}

boost::shared_ptr<Renderer> CreateRendererAuto() {
    if (boost::shared_ptr<Renderer> renderer = CreateRendererD3D9()) return renderer;
    if (boost::shared_ptr<Renderer> renderer = CreateRendererD3D8()) return renderer;
    return boost::shared_ptr<Renderer>(new NullRenderer());
}

}  // namespace Kelm
