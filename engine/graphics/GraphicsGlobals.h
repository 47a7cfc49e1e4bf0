#pragma once
// Program-wide graphics objects made before the entry function runs.
#include "engine/core/Threads.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {

// The identity transform used by drawing calls that are given none.
extern const KelmMatrix3 IdentityTransform;

// Held for the whole load of one image resource, on the main thread or on the
// background loader thread.
CriticalSection& ImageLoadLock();

}  // namespace Kelm
