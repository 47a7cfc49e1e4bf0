// The automatic choice. Each Direct3D factory has a file of its own: <d3d9.h>
// and <d3d8.h> cannot share a translation unit.
#include "engine/platform/win/RendererFactory.h"

#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {

boost::shared_ptr<Renderer> CreateRendererAuto() {
    if (boost::shared_ptr<Renderer> renderer = CreateRendererD3D9()) return renderer;
    if (boost::shared_ptr<Renderer> renderer = CreateRendererD3D8()) return renderer;
    return boost::shared_ptr<Renderer>(new NullRenderer());
}

}  // namespace Kelm
