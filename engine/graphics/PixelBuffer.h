#pragma once
// The pixel store that image decoders hand to the back ends. Sizing it
// (constructing or resizing with a count alone) leaves the new pixels
// uninitialised, so that a decoder which writes every pixel does not pay for
// clearing the buffer first; ask for the value (PixelBuffer(n, 0u),
// assign(n, 0u)) wherever a pixel may be read before it is written.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Kelm {

// std::allocator, except that value-less construction default-initialises.
template <class T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* place) noexcept(noexcept(::new (static_cast<void*>(place)) U)) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<uint32_t, DefaultInitAllocator<uint32_t>>;

}  // namespace Kelm
