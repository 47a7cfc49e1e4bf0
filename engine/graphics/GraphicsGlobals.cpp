#include "engine/graphics/GraphicsGlobals.h"

#include "engine/core/Color.h"

namespace Kelm {

const Color kWhiteColor(255, 255, 255, 255);
const KelmMatrix3 IdentityTransform;

CriticalSection& ImageLoadLock() {
    // A function-local static: ready for any static initialiser that loads images.
    static CriticalSection lock;
    return lock;
}

}  // namespace Kelm
