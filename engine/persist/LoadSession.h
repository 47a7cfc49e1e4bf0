#pragma once
// The objects one archive load creates. The archive library leaves an object
// it made through a raw pointer to the caller, and after a failed load nobody
// owns the objects whose shared pointer was never made: a session records every
// object the load constructs and every one a shared pointer took over. A
// committed session hands the others (raw callback targets, for example) to
// HoldUntilExit; a session that ends without Commit deletes them.
//
// The archive must be destroyed before the session (it holds shared pointers
// of its own until then): declare the session first.
#include <utility>
#include <vector>
#include <unordered_set>

namespace Kelm {

class ArchiveLoadSession {
public:
    ArchiveLoadSession();
    ~ArchiveLoadSession();
    ArchiveLoadSession(const ArchiveLoadSession&) = delete;
    ArchiveLoadSession& operator=(const ArchiveLoadSession&) = delete;

    void Commit() { mCommitted = true; }

    // Called by the records while a session is open on this thread.
    static void Created(void* object, void (*destroy)(void*));
    static void Owned(const void* object);
    static bool IsOwned(const void* object);

    // One pointer being read: the first object created while it is open is the
    // pointer's object, in progress until the frame closes.
    class PointerFrame {
    public:
        PointerFrame();
        ~PointerFrame();
        PointerFrame(const PointerFrame&) = delete;
        PointerFrame& operator=(const PointerFrame&) = delete;

    private:
        ArchiveLoadSession* mSession;
    };
    // True when the object is one whose pointer is still being read.
    static bool IsInProgress(const void* object);
    // The next shared pointer read is the inside of a weak pointer.
    static void MarkWeakEdge();
    // True for an owning pointer; clears the weak mark.
    static bool TakeEdgeKind();

private:
    std::vector<std::pair<void*, void (*)(void*)>> mCreated;
    std::unordered_set<const void*> mOwned;
    // The objects of the open pointer frames, innermost last (null until made).
    std::vector<const void*> mFrames;
    bool mWeakEdge = false;
    ArchiveLoadSession* mOuter;
    bool mCommitted = false;
};

}  // namespace Kelm
