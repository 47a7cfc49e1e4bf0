#include "engine/scene/ClipArena.h"

namespace Kelm {

namespace {
thread_local ClipArena* tCurrent = nullptr;
}  // namespace

ClipArena* ClipArena::Current() { return tCurrent; }

ClipArena::LoadScope::LoadScope() : mArena(ClipArena::Create()), mOuter(tCurrent) { tCurrent = mArena; }

ClipArena::LoadScope::~LoadScope() {
    tCurrent = mOuter;
    mArena->Release();
}

}  // namespace Kelm
