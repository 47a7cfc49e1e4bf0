#include "engine/scene/ClipContent.h"

namespace Kelm {

namespace {
// A kind that keeps every base operation: its table holds the base's own.
class ContentWithBaseOperations final : public TClipContent {
public:
    TClipContent* Clone() override { return nullptr; }
};
}  // namespace

bool TakesWorldTransform(const TClipContent& content) {
#if defined(__GNUC__) && !defined(__clang__)
    // g++ reads the function a virtual call would reach from a bound member
    // pointer (its documented extension), without calling it. Two addresses
    // that differ only ever mean "tell it", which is what holders did before.
    typedef void (*WorldFunction)(TClipContent*, const KelmMatrix3&);
    TClipContent& held = const_cast<TClipContent&>(content);
    ContentWithBaseOperations plain;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    const WorldFunction own = (WorldFunction)(held.*(&TClipContent::SetWorldTransform));
    const WorldFunction base = (WorldFunction)(plain.*(&TClipContent::SetWorldTransform));
#pragma GCC diagnostic pop
    return own != base;
#else
    (void)content;
    return true;
#endif
}

}  // namespace Kelm
