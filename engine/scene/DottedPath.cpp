/*
 * Cuts a dotted path into its parts in place, counting them first so that a path over the limit is
 * refused before anything is written.
 */
#include "engine/scene/DottedPath.h"

#include <cstring>

namespace Kelm {

bool SplitDottedPath(char* path, const char* parts[kMaxPathParts], int& count) {
    count = 0;
    const size_t length = std::strlen(path);
    if (length == 0) return true;
    int needed = path[length - 1] == '.' ? 0 : 1;
    for (size_t i = 0; i < length; ++i)
        if (path[i] == '.') ++needed;
    if (needed > kMaxPathParts) return false;

    parts[0] = path;
    for (size_t i = 0; i < length; ++i) {
        if (path[i] != '.') continue;
        path[i] = '\0';
        ++count;
        // Skipped after a trailing dot, where count may already equal kMaxPathParts and the write
        // would land past the table.
        if (i + 1 < length) parts[count] = path + i + 1;
    }
    if (path[length - 1] != '\0') ++count;
    return true;
}

}  // namespace Kelm
