#pragma once
// Asking the caches ahead for what a walk will read: every line of a byte
// range. Asking for its first and last bytes alone skips a line between them
// whenever the range starts late in its first line.

namespace Kelm {

constexpr int kCacheLine = 64;

// Only warms the caches; [begin, end) must not be empty.
inline void PrefetchLines(const void* begin, const void* end) {
    const char* const first = static_cast<const char*>(begin);
    const char* const last = static_cast<const char*>(end) - 1;
    for (const char* p = first; p < last; p += kCacheLine) __builtin_prefetch(p);
    __builtin_prefetch(last);
}

}  // namespace Kelm
