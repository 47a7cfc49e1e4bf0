#pragma once
// Heap memory made resident ahead of the GL driver's first large allocations.
// A software driver (Mesa's llvmpipe) keeps its context's buffers, render
// targets and textures in memory it takes with malloc on the main thread and
// clears at once; on a fresh heap every page of that is a first touch, a page
// fault each (about 12 us a page on a virtual machine: the GL context, the back
// render target and the 8 MB menu page took about 55 ms more for it). A thread
// of its own touches one block of the main thread's heap while the main thread
// makes the window (and, full screen, waits for the switch); the block is freed
// into the heap before the GL context exists, so the driver's allocations take
// pages that are already there. Nothing drawn or read changes.
//
// For that the process's malloc keeps blocks below 32 MB on the heap and keeps
// up to 64 MB freed at its top (mallopt), the values glibc's own sliding
// thresholds reach once a block of that size is freed. The block asks for
// transparent huge pages where the kernel offers them on request (a fault per
// 2 MB instead of per 4 KB page).
#include <atomic>
#include <cstddef>
#include <thread>

namespace Kelm {

class HeapWarmup {
public:
    // The block: the GL context's buffers, the 1024 x 768 back render target
    // and the first frame's textures (16 MB left most of the menu page on fresh
    // pages), below the heap's 32 MB limit.
    static const size_t kDefaultBytes = 30u << 20;

    HeapWarmup() = default;
    ~HeapWarmup();
    HeapWarmup(const HeapWarmup&) = delete;
    HeapWarmup& operator=(const HeapWarmup&) = delete;

    // On the thread whose later allocations are to find the pages (the main
    // thread): takes the block from its heap and starts touching it on a thread
    // of its own. Nothing when a warm-up runs or ran already, or for 0 bytes.
    void Start(size_t bytes = kDefaultBytes);
    // Returns once every page of the block was touched (at once when none runs).
    void Wait();
    // Stops the touching where it is, then frees the block on the calling thread
    // (the one that started it). The pages stay with the heap. Later calls do
    // nothing.
    void Finish();
    // How many bytes of the block were touched (for tests).
    size_t GetTouchedBytes() const { return mTouched.load(); }

private:
    void Touch();

    std::thread mThread;
    char* mBlock = nullptr;
    size_t mBytes = 0;
    std::atomic<bool> mStop{false};
    std::atomic<size_t> mTouched{0};
    bool mStarted = false;
};

}  // namespace Kelm
