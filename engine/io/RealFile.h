#pragma once
// The one opener of real files. Data paths come from files written on a system
// whose file names ignore case and that separates folders with "\", so:
//   - every "\" becomes "/";
//   - the exact name is tried first;
//   - otherwise each path component is matched without regard to (ASCII) case,
//     through the cached folder listings (engine/io/FolderListings.h), looked
//     at before each use so that a changed folder is read again.
// Text reads ("r" or "rt", no "b" and no "+") drop every carriage return, as the
// archive layer's text reads do; such a stream holds the whole file in memory.
#include <cstdio>
#include <string>

namespace Kelm {

// path: UTF-8 bytes; mode: an fopen mode, where "t" is accepted and ignored.
// No file on any failure.
FILE* OpenRealFile(const std::string& path, const std::string& mode);

// The name under which the path exists, after the case-insensitive resolution of
// each component ("\" already turned into "/"); empty when a component is missing.
// With allowMissingLast, a last component that matches nothing is kept as given
// (the name a new file would get).
std::string ResolveRealPath(const std::string& path, bool allowMissingLast = false);

}  // namespace Kelm
