/*
 * Keeps the installed lookup function in one process-wide atomic pointer, null until set, and
 * forwards lookups to it.
 */
#include "engine/io/TextTable.h"

#include <atomic>

namespace Kelm {

namespace {

std::atomic<TextLookup> gLookup{nullptr};

}  // namespace

void SetTextLookup(TextLookup lookup) { gLookup.store(lookup); }

bool LookupText(const std::string& id, std::wstring& text) {
    // Loaded once, so the null test and the call use the same pointer.
    const TextLookup lookup = gLookup.load();
    return lookup != nullptr && lookup(id, text);
}

}  // namespace Kelm
