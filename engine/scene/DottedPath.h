#pragma once
// Dotted object paths ("_root.Panel.Title"): the parts are compared exactly with
// clip names. A path is split in a copy of its own, into a table that belongs to
// the one lookup, so lookups may nest.
namespace Kelm {

// The most parts a path may have; a longer path finds nothing.
constexpr int kMaxPathParts = 100;

// Splits the copy in place: every "." becomes a terminating zero and parts[i]
// points at part i. A trailing "." adds no empty last part; a leading or doubled
// one gives empty parts (which match no name). An empty path gives 0 parts; a
// path of more than kMaxPathParts parts gives 0 parts and false, leaving the
// copy untouched.
bool SplitDottedPath(char* path, const char* parts[kMaxPathParts], int& count);

}  // namespace Kelm
