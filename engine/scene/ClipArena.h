#pragma once
// The block a scene load makes its clips, their contents and their child
// lists in: memory handed out by bumping a pointer through a few large chunks,
// never given back piece by piece, and freed in one go once nothing made in it
// is held any more.
//
// The arena counts what it has handed out and not yet had back, plus the
// loader's own hold while a load runs. Shared pointers made through an
// ArenaAllocator keep the allocator in their count block, so a clip (or a
// weak pointer to it) that outlives its scene keeps the whole arena, and the
// clip stays valid: the price is memory, never a dangling pointer.
//
// Made and released on the thread that loads; the count is atomic because the
// last holder of a clip may let it go on another one. While its load runs, the
// pieces handed out are counted by the loading thread alone and join the
// shared count when the load ends (a locked instruction for each of a load's
// thousands of pieces shows in its time); meanwhile the
// load holds a count larger than any number of pieces, so that pieces let go
// on any thread cannot bring it to zero.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace Kelm {

class ClipArena {
public:
    // A new arena with the caller's hold on it.
    static ClipArena* Create() { return new ClipArena; }
    ClipArena(const ClipArena&) = delete;
    ClipArena& operator=(const ClipArena&) = delete;

    void* Allocate(size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (static_cast<size_t>(mEnd - mNext) < bytes) NewChunk(bytes);
        void* p = mNext;
        mNext += bytes;
        if (mLoading)
            ++mLoadPieces;
        else
            mHolds.fetch_add(1, std::memory_order_relaxed);
        return p;
    }
    // Memory that holds nothing: for an object whose count block, made in the
    // arena after it and outliving it, holds the arena for both.
    void* AllocateUnheld(size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (static_cast<size_t>(mEnd - mNext) < bytes) NewChunk(bytes);
        void* p = mNext;
        mNext += bytes;
        return p;
    }
    // One allocation given back; the last hold frees every chunk.
    void Deallocate() { Release(); }

    void Retain() { mHolds.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (mHolds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // What the chunks hold in all, for tests and benchmarks.
    size_t GetReservedBytes() const { return mReserved; }
    // Allocations not given back plus holds (on the loading thread while a
    // load runs).
    size_t GetHolds() const {
        const size_t holds = mHolds.load(std::memory_order_relaxed);
        return mLoading ? holds - kLoadBias + mLoadPieces : holds;
    }

    // The arena new clips and scene contents of this thread go to: set by a
    // scene load for its duration (nested loads set their own), null outside.
    static ClipArena* Current();

    // Makes an arena current for its lifetime and holds it meanwhile.
    class LoadScope {
    public:
        LoadScope();
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;
        ClipArena* Get() const { return mArena; }

    private:
        ClipArena* mArena;
        ClipArena* mOuter;
    };

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kFirstChunk = 16 * 1024;
    static constexpr size_t kLargestChunk = 1024 * 1024;
    // More than the pieces any load hands out or lets go.
    static constexpr size_t kLoadBias = size_t(1) << 48;

    struct Chunk {
        Chunk* next;
        size_t size;
    };
    static constexpr size_t kHeader = (sizeof(Chunk) + kAlign - 1) & ~(kAlign - 1);

    ClipArena() = default;
    // The load's count: the pieces it hands out are counted on its thread.
    void BeginLoad() {
        mHolds.fetch_add(kLoadBias, std::memory_order_relaxed);
        mLoading = true;
    }
    // The pieces counted join the shared count, the load's large count goes.
    void EndLoad() {
        mLoading = false;
        const size_t pieces = mLoadPieces;
        mLoadPieces = 0;
        // Modulo arithmetic: adds the pieces and takes the large count off at once.
        mHolds.fetch_add(pieces - kLoadBias, std::memory_order_acq_rel);
    }
    ~ClipArena() {
        while (mChunks != nullptr) {
            Chunk* next = mChunks->next;
            ::operator delete(mChunks);
            mChunks = next;
        }
    }
    void NewChunk(size_t bytes) {
        // Each chunk twice the last up to a limit, so that a menu's few clips
        // take a little and a level's thousands take few chunks.
        mNextChunk = mNextChunk == 0 ? kFirstChunk : std::min(mNextChunk * 2, kLargestChunk);
        const size_t size = std::max(mNextChunk, bytes + kHeader);
        Chunk* chunk = static_cast<Chunk*>(::operator new(size));
        chunk->next = mChunks;
        chunk->size = size;
        mChunks = chunk;
        mReserved += size;
        mNext = reinterpret_cast<char*>(chunk) + kHeader;
        mEnd = reinterpret_cast<char*>(chunk) + size;
    }

    std::atomic<size_t> mHolds{1};
    Chunk* mChunks = nullptr;
    char* mNext = nullptr;
    char* mEnd = nullptr;
    size_t mNextChunk = 0;
    size_t mReserved = 0;
    bool mLoading = false;
    size_t mLoadPieces = 0;
};

// Allocates from an arena, or from the heap without one. Copies are free; each
// allocation holds the arena until it is given back. A container copied from
// one that uses an arena gets the heap (a temporary copy of a child list must
// not grow the arena); moves and swaps take the allocator along.
template <class T>
class ArenaAllocator {
public:
    typedef T value_type;
    typedef std::true_type propagate_on_container_move_assignment;
    typedef std::true_type propagate_on_container_swap;
    typedef std::false_type propagate_on_container_copy_assignment;
    typedef std::false_type is_always_equal;
    template <class U>
    struct rebind {
        typedef ArenaAllocator<U> other;
    };

    ArenaAllocator() noexcept = default;
    explicit ArenaAllocator(ClipArena* arena) noexcept : mArena(arena) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : mArena(other.GetArena()) {}

    T* allocate(size_t n) {
        if (mArena != nullptr) return static_cast<T*>(mArena->Allocate(n * sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept {
        if (mArena != nullptr)
            mArena->Deallocate();
        else
            ::operator delete(p);
    }
    ArenaAllocator select_on_container_copy_construction() const { return ArenaAllocator(); }

    ClipArena* GetArena() const noexcept { return mArena; }

private:
    ClipArena* mArena = nullptr;
};

template <class T, class U>
bool operator==(const ArenaAllocator<T>& a, const ArenaAllocator<U>& b) noexcept {
    return a.GetArena() == b.GetArena();
}
template <class T, class U>
bool operator!=(const ArenaAllocator<T>& a, const ArenaAllocator<U>& b) noexcept {
    return !(a == b);
}

// Ends an arena object's life; its memory goes with the arena.
template <class T>
struct ArenaObjectDeleter {
    void operator()(T* p) const noexcept { p->~T(); }
};

// A shared object in the current load's arena, or on the heap outside a load.
// The object and its count block are two neighbouring pieces of the arena, and
// only the block holds it (the block outlives the object). The pointer is made
// straight from the two: allocate_shared would take and give back a count of a
// temporary owner, two locked instructions a clip that a load makes thousands of.
template <class T, class... Args>
boost::shared_ptr<T> MakeInLoadArena(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "arena pieces are aligned for max_align_t");
    if (ClipArena* arena = ClipArena::Current()) {
        T* object = new (arena->AllocateUnheld(sizeof(T))) T(std::forward<Args>(args)...);
        return boost::shared_ptr<T>(object, ArenaObjectDeleter<T>(), ArenaAllocator<T>(arena));
    }
    return boost::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace Kelm
