#include "engine/renderers/null/NullRenderer.h"

#include "engine/graphics/ImageTexture.h"

namespace Kelm {

namespace {
// Answered as the view, projection and world matrix.
const Matrix4x4 kNullIdentity;
}  // namespace

const Matrix4x4* NullRenderer::GetViewMatrix() { return &kNullIdentity; }
const Matrix4x4* NullRenderer::GetProjectionMatrix() { return &kNullIdentity; }
const Matrix4x4* NullRenderer::GetWorldMatrix() { return &kNullIdentity; }

boost::shared_ptr<Image> NullRenderer::CreateImage() { return boost::shared_ptr<Image>(new NullImage()); }

boost::shared_ptr<Combiner> NullRenderer::CreateCombiner() {
    return boost::shared_ptr<Combiner>(new NullCombiner());
}

boost::shared_ptr<ImageTexture> NullRenderer::CreateTexture() { return boost::shared_ptr<ImageTexture>(); }

}  // namespace Kelm
