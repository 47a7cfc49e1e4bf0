#include "engine/graphics/Renderer.h"

#include "engine/graphics/Image.h"
#include "engine/core/Services.h"

namespace Kelm {

boost::shared_ptr<Image> Renderer::CreateFailedImage() {
    boost::shared_ptr<Image> image = CreateImage();
    if (image) {
        image->SetLoaded(true);
        image->SetFailed(true);
    }
    return image;
}

RendererLock::RendererLock() : mRenderer(GetRenderer()) {
    if (mRenderer) mRenderer->Lock();
}

RendererLock::~RendererLock() {
    if (mRenderer) mRenderer->Unlock();
}

}  // namespace Kelm
