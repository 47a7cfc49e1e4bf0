/*
 * Keeps one replaceable screen callback in an atomic and loads it once per query, so check and
 * call agree.
 */
#include "engine/graphics/ScreenInfo.h"

#include <atomic>

namespace Kelm {

namespace {

std::atomic<ScreenInfoSource> gSource{nullptr};

}  // namespace

void SetScreenInfoSource(ScreenInfoSource source) { gSource.store(source); }

bool GetScreenInfo(ScreenInfo& info) {
    const ScreenInfoSource source = gSource.load();
    return source != nullptr && source(info);
}

}  // namespace Kelm
