#pragma once
// Writing one object graph to an archive and reading it back, as the scene
// archive entry points do, for the record tests.
#include <sstream>
#include <string>

#include "engine/io/BinaryArchive.h"
#include "engine/persist/LoadSession.h"
#include "engine/persist/Records.h"

namespace Kelm {
namespace test {

template <class T>
std::string SaveArchive(const T& value) {
    RegisterArchiveExportKeys();
    std::stringbuf buffer;
    {
        BinaryOArchive ar(buffer);
        ar << value;
    }
    return buffer.str();
}

// Reads into value; what the load made is held until exit like a real load.
template <class T>
void LoadArchive(const std::string& bytes, T& value) {
    ArchiveLoadSession session;
    {
        std::stringbuf buffer(bytes, std::ios::in);
        BinaryIArchive ar(buffer);
        ar >> value;
    }
    session.Commit();
}

template <class T>
T RoundTrip(const T& value) {
    T back;
    LoadArchive(SaveArchive(value), back);
    return back;
}

// The bytes after the archive header.
inline std::string Body(const std::string& bytes) { return bytes.substr(35); }

}  // namespace test
}  // namespace Kelm
