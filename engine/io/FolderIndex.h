#pragma once
// Every file below a search folder by its name in lower case, read once, so
// that a data lookup costs one table look-up instead of a failed open and a
// case-insensitive walk of the folders per search folder. The real-file opener's
// rules hold: "\" or "/" separate folders, the exact name wins over a case twin,
// and other names match without regard to (ASCII) case.
//
// The listings are the real-file opener's own (engine/io/FolderListings.h), so a
// folder is listed once for both. A hit is answered from memory; a name the
// listing does not hold is checked against the folder that would hold it: when
// that folder (or the nearest one above it that exists) has changed since it was
// read, it is read again; so files added while the program runs are found as
// before.
#include <string>

namespace Kelm {

enum class FolderLookup {
    kFound,     // real: the name under which the file exists below the folder
    kMissing,   // no such file below the folder
    kNotIndexed  // a name the index does not answer (".." in it, an absolute name,
                 // a folder that cannot be read): open it as a plain path
};

// folder: a search folder as added ("../data/Game/", with its separator); name:
// relative to it. Safe to call from any thread.
FolderLookup LookUpInFolder(const std::string& folder, const std::string& name, std::string& real);

// Forgets every folder's index (tests that rewrite folders in the same tick).
void ForgetFolderIndexes();

}  // namespace Kelm
