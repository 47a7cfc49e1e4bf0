#include "engine/persist/LoadSession.h"

#include <boost/shared_ptr.hpp>

#include "engine/persist/StoredPointers.h"

namespace Kelm {

namespace {
thread_local ArchiveLoadSession* gSession = nullptr;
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
    if (gSession != nullptr) gSession->mCreated.emplace_back(object, destroy);
}

void ArchiveLoadSession::Owned(const void* object) {
    if (gSession != nullptr) gSession->mOwned.insert(object);
}

}  // namespace Kelm
