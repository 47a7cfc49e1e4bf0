#include "engine/graphics/Material.h"

namespace Kelm {

bool Combiner::IsSameMaterial(const Material* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    return (mFirst != nullptr && mFirst->IsSameMaterial(other)) ||
           (mSecond != nullptr && mSecond->IsSameMaterial(other));
}

}  // namespace Kelm
