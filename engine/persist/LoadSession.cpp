/*
 * Keeps a per-thread chain of load sessions linked through mOuter; the static calls act on the
 * innermost one and change nothing when none is open. Reading a shared pointer takes the edge
 * kind, opens a frame, lets construction report its object through Created and then reports it
 * through Owned. The destructor reopens the outer session and disposes of what was created but not
 * owned.
 */
#include "engine/persist/LoadSession.h"

#include <boost/shared_ptr.hpp>

#include "engine/persist/Callbacks.h"
#include "engine/persist/StoredPointers.h"

namespace Kelm {

namespace {
thread_local ArchiveLoadSession* gSession = nullptr;
// Reading nests one call chain per pointer inside another: a damaged archive
// could nest until the stack runs out. No saved graph comes near this.
constexpr size_t kMaxPointerDepth = 400;
}  // namespace

ArchiveLoadSession::ArchiveLoadSession() : mOuter(gSession) { gSession = this; }

ArchiveLoadSession::~ArchiveLoadSession() {
    gSession = mOuter;
    for (const auto& created : mCreated) {
        if (mOwned.count(created.first) != 0) continue;
        if (mCommitted)
            HoldUntilExit(boost::shared_ptr<void>(created.first, created.second));
        else
            created.second(created.first);
    }
}

void ArchiveLoadSession::Created(void* object, void (*destroy)(void*)) {
    if (gSession == nullptr) return;
    gSession->mCreated.emplace_back(object, destroy);
    // Only an empty innermost frame is filled: frames [A, null] become [A, B] when B is made, and
    // a later object leaves B in place.
    if (!gSession->mFrames.empty() && gSession->mFrames.back() == nullptr) gSession->mFrames.back() = object;
}

bool ArchiveLoadSession::IsOwned(const void* object) {
    return gSession != nullptr && gSession->mOwned.count(object) != 0;
}

ArchiveLoadSession::PointerFrame::PointerFrame() : mSession(gSession) {
    if (mSession == nullptr) return;
    // Thrown before the push: a frame whose constructor throws runs no destructor, so nothing is
    // popped for it.
    if (mSession->mFrames.size() >= kMaxPointerDepth) throw ArchiveRecordError("pointers nested too deep");
    mSession->mFrames.push_back(nullptr);
}

ArchiveLoadSession::PointerFrame::~PointerFrame() {
    if (mSession != nullptr) mSession->mFrames.pop_back();
}

bool ArchiveLoadSession::IsInProgress(const void* object) {
    if (gSession == nullptr || object == nullptr) return false;
    for (const void* open : gSession->mFrames)
        if (open == object) return true;
    return false;
}

void ArchiveLoadSession::MarkWeakEdge() {
    if (gSession != nullptr) gSession->mWeakEdge = true;
}

bool ArchiveLoadSession::TakeEdgeKind() {
    if (gSession == nullptr) return true;
    const bool strong = !gSession->mWeakEdge;
    // Cleared on taking, so pointers nested inside the weak one count as owning again.
    gSession->mWeakEdge = false;
    return strong;
}

void ArchiveLoadSession::Owned(const void* object) {
    if (gSession != nullptr) gSession->mOwned.insert(object);
}

}  // namespace Kelm
