#include "engine/scene/ClipContent.h"

namespace Kelm {

namespace {
// A kind that keeps every base operation: its table holds the base's own.
class ContentWithBaseOperations final : public TClipContent {
public:
    TClipContent* Clone() override { return nullptr; }
};

}  // namespace

unsigned OwnOperations(const TClipContent& content) {
#if defined(__GNUC__) && !defined(__clang__)
    // g++ reads the function a virtual call would reach from a bound member
    // pointer (its documented extension), without calling it. Two addresses
    // that differ only ever mean "call it", which is what holders did before.
    typedef void (*WorldFunction)(TClipContent*, const KelmMatrix3&);
    typedef void (*RenderFunction)(TClipContent*, Graphics*, const KelmMatrix3&);
    typedef void (*UpdateFunction)(TClipContent*, float);
    TClipContent& held = const_cast<TClipContent&>(content);
    ContentWithBaseOperations plain;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    unsigned own = 0;
    if ((WorldFunction)(held.*(&TClipContent::SetWorldTransform)) !=
        (WorldFunction)(plain.*(&TClipContent::SetWorldTransform)))
        own |= kOwnWorldTransform;
    if ((RenderFunction)(held.*(&TClipContent::Render)) != (RenderFunction)(plain.*(&TClipContent::Render)))
        own |= kOwnRender;
    if ((UpdateFunction)(held.*(&TClipContent::Update)) != (UpdateFunction)(plain.*(&TClipContent::Update)))
        own |= kOwnUpdate;
#pragma GCC diagnostic pop
    return own;
#else
    (void)content;
    return kOwnWorldTransform | kOwnRender | kOwnUpdate;
#endif
}

}  // namespace Kelm
