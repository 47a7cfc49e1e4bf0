/*
 * Keeps one current arena per thread; nested load scopes stack by restoring the outer one.
 */
#include "engine/scene/ClipArena.h"

namespace Kelm {

namespace {
thread_local ClipArena* tCurrent = nullptr;
}  // namespace

ClipArena* ClipArena::Current() { return tCurrent; }

ClipArena::LoadScope::LoadScope() : mArena(ClipArena::Create()), mOuter(tCurrent) {
    mArena->BeginLoad();
    tCurrent = mArena;
}

ClipArena::LoadScope::~LoadScope() {
    tCurrent = mOuter;
    // Must precede Release, which frees the arena only if the load's large count is gone.
    mArena->EndLoad();
    mArena->Release();
}

}  // namespace Kelm
