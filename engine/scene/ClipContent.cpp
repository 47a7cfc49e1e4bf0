#include "engine/scene/ClipContent.h"

namespace Kelm {

namespace {
// A kind that keeps every base operation: its table holds the base's own.
class ContentWithBaseOperations final : public TClipContent {
public:
    TClipContent* Clone() override { return nullptr; }
};

// Whether the content's operation is its kind's own rather than the base's
// empty one. g++ reads the function a virtual call would reach from a bound
// member pointer (its documented extension), without calling it. Two addresses
// that differ only ever mean "call it", which is what holders did before.
template <class Function, class Operation>
bool HasOwn(const TClipContent& content, Operation operation) {
#if defined(__GNUC__) && !defined(__clang__)
    TClipContent& held = const_cast<TClipContent&>(content);
    ContentWithBaseOperations plain;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    const Function own = (Function)(held.*operation);
    const Function base = (Function)(plain.*operation);
#pragma GCC diagnostic pop
    return own != base;
#else
    (void)content;
    (void)operation;
    return true;
#endif
}

}  // namespace

bool TakesWorldTransform(const TClipContent& content) {
    return HasOwn<void (*)(TClipContent*, const KelmMatrix3&)>(content, &TClipContent::SetWorldTransform);
}

bool RendersItself(const TClipContent& content) {
    return HasOwn<void (*)(TClipContent*, Graphics*, const KelmMatrix3&)>(content, &TClipContent::Render);
}

bool UpdatesItself(const TClipContent& content) {
    return HasOwn<void (*)(TClipContent*, float)>(content, &TClipContent::Update);
}

}  // namespace Kelm
